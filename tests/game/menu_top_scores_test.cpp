// The menu's top three: the `top` request, the podium filled from the reply (the best in the
// middle), the fade-in after a usable reply only, and every reply that is no use.
//
//   request        the path and method
//   podium         places from entries, scores as sent, avatars, the fade, fewer entries
//   odd entries    one shows its score as "0" and its name as sent or empty, the others as sent
//   no use         failures and replies of another shape leave the podium hidden and as it was
//   avatars        an entry's odd gender or number shows no picture
//   later fetches  the delete-profile fetch refills in place; a reply that never comes
#include <gtest/gtest.h>

#include "MenuScreenTesting.h"

namespace {

using menu_testing::MenuScreenTest;
using menu_testing::NoReply;
using menu_testing::Reply;
using menu_testing::TopReply;
using menu_testing::WithProfile;

// The entries stand best first and mix the forms a value may arrive in: the middle score is text
// while the others are numbers, and the middle avatar is a number while the others are text. One
// podium check then shows that both forms come out as the same plain text.
const std::string kThree =
    R"({"username": "Żaneta Wróbel", "score": 12840, "gender": "k", "avatar": "3"},)"
    R"({"username": "Łukasz & Syn", "score": "9150", "gender": "m", "avatar": 2},)"
    R"({"username": "Ola", "score": 770, "gender": "k", "avatar": "5"})";

class TopScoresTest : public MenuScreenTest {
 protected:
  struct Place {
    std::string name, score, picture;
  };
  // A hidden avatar reads as an empty picture name, so a single text comparison tells both whether
  // a picture shows and which one.
  Place At(int place) {
    const std::string i = "[" + std::to_string(place) + "]";
    const bool shown = Visible("playerAvatar" + i);
    return {Text("playerName" + i), Text("playerScore" + i), shown ? Picture("playerAvatar" + i) : ""};
  }
  // Places are numbered as they stand on the screen, not by rank: place 1 is the middle. The loop
  // reads three elements without looking at the size, so a caller must pass three even when some
  // are empty.
  void ExpectPlaces(const std::vector<Place>& places) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("place " + std::to_string(i));
      const Place shown = At(i);
      EXPECT_EQ(shown.name, places[i].name);
      EXPECT_EQ(shown.score, places[i].score);
      EXPECT_EQ(shown.picture, places[i].picture);
    }
  }
};

TEST_F(TopScoresTest, TheMenuAsksForTheTopThreeOnceAtItsCreation) {
  // The replies have to be queued before the menu opens, since the request goes out as the menu is
  // created.
  ServeTop({TopReply(kThree)});
  OpenMenu();
  AwaitTopScores();
  const auto received = server->Received();
  // This one must stop the test on failure, because the next checks index the first request.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, menu_testing::kTopPath);
}

TEST_F(TopScoresTest, TheBestStandsInTheMiddleWithTheScoresAsSentAndTheGroupFadesIn) {
  ServeTop({TopReply(kThree)});
  OpenMenu();
  EXPECT_EQ(Alpha("canvasTopScores"), 0);
  AwaitTopRequests(1);
  for (int pass = 0; pass < 100 && MenuManager::Instance()->PendingSequences() > 0; ++pass) {
    Web().Wait(100);
    Frame(1.0 / 60);
  }
  // From the frame that handled the reply, the fade waits 0.2 s, then takes 0.2 s.
  Tick(0.18);
  EXPECT_EQ(Alpha("canvasTopScores"), 0);
  Tick(0.1);
  EXPECT_GT(Alpha("canvasTopScores"), 0);
  EXPECT_LT(Alpha("canvasTopScores"), 1);
  Tick(0.2);
  EXPECT_EQ(Alpha("canvasTopScores"), 1);
  ExpectPlaces({{"Łukasz & Syn", "9150", "game/player/player_m_2"},
                {"Żaneta Wróbel", "12840", "game/player/player_k_3"},
                {"Ola", "770", "game/player/player_k_5"}});
}

TEST_F(TopScoresTest, FewerThanThreeEntriesLeaveTheOtherPlacesEmptyWithoutAPicture) {
  ServeTop({TopReply(R"({"username": "Ola", "score": 770, "gender": "k", "avatar": "5"})")});
  OpenMenu();
  AwaitTopScores();
  EXPECT_EQ(Alpha("canvasTopScores"), 1);
  // A lone entry is the best one, so it takes the middle and both sides stay blank.
  ExpectPlaces({{"", "", ""}, {"Ola", "770", "game/player/player_k_5"}, {"", "", ""}});
}

// The list is as empty as in the "no scores yet" case below, yet here the podium fades in: the
// reply's message decides, not the number of entries.
TEST_F(TopScoresTest, AnEmptyListThatIsNoErrorShowsThreeEmptyPlaces) {
  ServeTop({TopReply("")});
  OpenMenu();
  AwaitTopScores();
  EXPECT_EQ(Alpha("canvasTopScores"), 1);
  ExpectPlaces({{"", "", ""}, {"", "", ""}, {"", "", ""}});
}

// The odd entry is the second best, on place 0; the best and the third stand as sent.
TEST_F(TopScoresTest, AnOddEntryShowsAsZeroOrEmptyAndTheOthersAsSent) {
  struct Case {
    const char* what;
    std::string entry;
    Place place0;
  };
  const Case cases[] = {
      {"a score that is no number", R"({"username": "Ela", "score": "dużo", "gender": "k", "avatar": "1"})",
       {"Ela", "0", "game/player/player_k_1"}},
      {"a score with a fraction", R"({"username": "Ela", "score": 2.5, "gender": "k", "avatar": "1"})",
       {"Ela", "0", "game/player/player_k_1"}},
      {"a score above 64 signed bits", R"({"username": "Ela", "score": 18446744073709551615, "gender": "k", "avatar": 1})",
       {"Ela", "18446744073709551615", "game/player/player_k_1"}},
      {"a name that is a number", R"({"username": 7, "score": 40, "gender": "m", "avatar": "2"})",
       {"7", "40", "game/player/player_m_2"}},
      {"a name that is a list", R"({"username": ["Ela"], "score": 40, "gender": "m", "avatar": "2"})",
       {"", "40", "game/player/player_m_2"}},
      {"no name", R"({"score": 40, "gender": "m", "avatar": "2"})", {"", "40", "game/player/player_m_2"}},
      {"an avatar that is an object", R"({"username": "Ela", "score": 40, "gender": "k", "avatar": {}})",
       {"Ela", "40", ""}},
      {"an entry that is text", R"("Ela")", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServeTop({TopReply(R"({"username": "Żaneta Wróbel", "score": 12840, "gender": "k", "avatar": "3"},)" + c.entry +
                       R"(, {"username": "Ola", "score": "770", "gender": "k", "avatar": 5})")});
    OpenMenu();
    AwaitTopScores();
    EXPECT_EQ(Alpha("canvasTopScores"), 1);
    ExpectPlaces({c.place0, {"Żaneta Wróbel", "12840", "game/player/player_k_3"}, {"Ola", "770", "game/player/player_k_5"}});
  }
}

TEST_F(TopScoresTest, AReplyThatIsNoUseLeavesThePodiumHiddenAndTheMenuWorking) {
  struct Case {
    const char* what;
    Reply reply;
  };
  const Case cases[] = {
      {"no scores yet", TopReply("", "error_no_score")},
      {"a server error", {500, R"({"msg": "ok", "scores": [])" "]}"}},
      {"a missing page", {404, "Not Found"}},
      {"not JSON", {200, "<html>przerwa techniczna</html>"}},
      {"an object where the list is due", {200, R"({"msg": "ok", "scores": {"username": "Ola"}})"}},
      {"a list too long for any screen",
       TopReply([] {
         std::string entries;
         for (int i = 0; i <= 1000; ++i) entries += std::string(i ? "," : "") + R"({"username": "a"})";
         return entries;
       }())},
      {"a body that is not text", {200, std::string("\xff\xfe\x00garbage", 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServeTop({c.reply});
    OpenMenu();
    AwaitTopScores();
    EXPECT_EQ(Alpha("canvasTopScores"), 0);
    EXPECT_EQ(Text("playerName[1]"), "");
    EXPECT_EQ(Press("ButtonMenuRules"), "ButtonMenuRules");
    Tick(0.1);
    EXPECT_EQ(Scene(), "rules");
  }
}

TEST_F(TopScoresTest, ARefusedOrClosedConnectionLeavesThePodiumHidden) {
  // Refused: nobody listens on the port.
  Config::SetServiceBaseAddress("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()));
  OpenMenu();
  AwaitTopScores();
  EXPECT_EQ(Alpha("canvasTopScores"), 0);
  // Closed: the server takes the request and goes away without a word.
  Config::SetServiceBaseAddress(server->Url(""));
  ServeTop({NoReply()});
  ReopenMenu();
  // The request must have arrived before the server goes; otherwise this would only repeat the
  // refused connection.
  AwaitTopRequests(1);
  server.reset();
  AwaitTopScores();
  EXPECT_EQ(Alpha("canvasTopScores"), 0);
}

TEST_F(TopScoresTest, AReplyThatNeverComesLeavesTheMenuWorking) {
  ServeTop({NoReply()});
  OpenMenu();
  AwaitTopRequests(1);
  Tick(5);
  EXPECT_EQ(Alpha("canvasTopScores"), 0);
  EXPECT_EQ(Press("ButtonMenuGame"), "ButtonMenuGame");
  Tick(0.1);
  EXPECT_NE(Scene(), "menu");  // the waiting sequence ended with the menu
}

// The first entry fails by its gender and the second by its number, 9, as the pictures end at 5.
// Names and scores still show, so a bad picture does not cost the player the place.
TEST_F(TopScoresTest, AnEntryWhoseAvatarWouldLeaveThePictureFolderShowsNoPicture) {
  ServeTop({TopReply(R"({"username": "Ola", "score": 1, "gender": "../../../../etc", "avatar": "1"},)"
                     R"({"username": "Ela", "score": 1, "gender": "k", "avatar": "9"})")});
  OpenMenu();
  AwaitTopScores();
  ExpectPlaces({{"Ela", "1", ""}, {"Ola", "1", ""}, {"", "", ""}});
}

TEST_F(TopScoresTest, TheDeleteProfileFetchRefillsThePlacesInPlace) {
  ServeTop({TopReply(kThree), TopReply(R"({"username": "Ola", "score": 770, "gender": "k", "avatar": "5"})")});
  OpenMenu(WithProfile());
  AwaitTopScores();
  Press("ButtonSettings");
  Press("delete");
  Press("ButtonDeleteUser");
  AwaitTopScores();
  EXPECT_EQ(server->Received().size(), 2u);
  EXPECT_EQ(Alpha("canvasTopScores"), 1);
  ExpectPlaces({{"", "", ""}, {"Ola", "770", "game/player/player_k_5"}, {"", "", ""}});
}

TEST_F(TopScoresTest, AFailedLaterFetchKeepsWhatThePlacesShowed) {
  ServeTop({TopReply(kThree), {500, ""}});
  OpenMenu(WithProfile());
  AwaitTopScores();
  Press("ButtonSettings");
  Press("delete");
  Press("ButtonDeleteUser");
  AwaitTopScores();
  EXPECT_EQ(server->Received().size(), 2u);
  EXPECT_EQ(Alpha("canvasTopScores"), 1);
  EXPECT_EQ(Text("playerName[1]"), "Żaneta Wróbel");
}

TEST_F(TopScoresTest, ASecondFetchAnswersWhileTheFirstStillWaits) {
  ServeTop({NoReply(), TopReply(kThree)});
  OpenMenu(WithProfile());
  AwaitTopRequests(1);
  Press("ButtonSettings");
  Press("delete");
  Press("ButtonDeleteUser");
  AwaitTopRequests(2);
  for (int pass = 0; pass < 100 && Text("playerName[1]").empty(); ++pass) {
    Web().Wait(100);
    Frame(1.0 / 60);
  }
  Tick(0.5);
  EXPECT_EQ(Alpha("canvasTopScores"), 1);
  EXPECT_EQ(Text("playerName[1]"), "Żaneta Wróbel");
}

}  // namespace
