// Avatar pictures: a gender letter and a number name a picture of the set; anything else, from
// a reply or a damaged settings row, names none, so that no path leaves the set's folder.
#include <gtest/gtest.h>

#include "Scripts/AvatarPicture.h"

namespace {

TEST(AvatarPicture, OnlyAKnownGenderAndNumberNameAPicture) {
  struct Case {
    const char* gender;
    const char* avatar;
    const char* picture;
  };
  const Case cases[] = {
      {"k", "1", "player/avatar/player_k_1"}, {"m", "5", "player/avatar/player_m_5"},
      {"m", "0", ""},  {"k", "6", ""},  {"k", "12", ""}, {"K", "1", ""},  {"x", "1", ""},
      {"-", "-", ""},  {"", "", ""},    {"../../..", "1", ""}, {"k", "1/../../../etc/passwd", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AvatarPicture(AvatarSet::profile, c.gender, c.avatar), c.picture) << c.gender << " " << c.avatar;
  EXPECT_EQ(AvatarPicture(AvatarSet::game, "k", "2"), "game/player/player_k_2");
  EXPECT_EQ(AvatarPicture(AvatarSet::ranking, "m", "3"), "rank/player_m_3");
}

}  // namespace
