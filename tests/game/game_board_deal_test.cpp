// The board's deal and look-alike groups: a board never holds two categories of one group, the
// categories passed over stay available, and a bank left with one group, or a working copy from
// before the groups, still deals a board.
#include <algorithm>
#include <map>
#include <set>

#include "GameScreenTesting.h"

namespace game_testing {
namespace {

class BoardDeal : public GameScreenTest {
 protected:
  // Leaves categories 1 to 12 unseen (36 rows: no reset of the marks) and gives them these groups.
  void LeaveTwelveUnseen(const std::map<int, std::string>& groups) {
    Execute("UPDATE Questions SET IsSeen = CASE WHEN IdCategory <= 12 THEN 0 ELSE 1 END, CategoryGroup = ''");
    for (const auto& [idCategory, group] : groups)
      Execute("UPDATE Questions SET CategoryGroup = '" + group + "' WHERE IdCategory = " + std::to_string(idCategory));
  }

  // The categories behind the nine cells, column by column.
  std::vector<Questions> Board() {
    return Rows<Questions>(
        "select distinct q.IdCategory, q.CategoryGroup from Game g join Questions q on q.Id = g.IdQuestion order by g.Id");
  }
};

struct DealCase {
  const char* name;
  std::map<int, std::string> groups;
  bool groupsApart;  // false: every unseen category shares a group, the board is dealt anyway
};

std::map<int, std::string> Grouped(int first, int last, const std::string& group,
                                   std::map<int, std::string> groups = {}) {
  for (int id = first; id <= last; ++id) groups[id] = group;
  return groups;
}

TEST_F(BoardDeal, DealsOneCategoryOfAGroupAtMost) {
  const DealCase cases[] = {
      {"ten of twelve in one group", Grouped(1, 10, "ptaki"), true},
      {"two groups and two without", Grouped(1, 5, "kino", Grouped(6, 10, "fizyka")), true},
      {"all twelve in one group", Grouped(1, 12, "ptaki"), false},
  };
  for (const auto& c : cases) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      OpenGame(seed);
      Tick(0.6);
      LeaveTwelveUnseen(c.groups);
      Start();
      const std::vector<Questions> board = Board();
      ASSERT_EQ(board.size(), 3u) << c.name << ", seed " << seed;
      std::set<std::string> groupsOnBoard;
      for (const Questions& column : board) {
        EXPECT_LE(column.IdCategory, 12) << c.name;
        if (!column.CategoryGroup.empty()) groupsOnBoard.insert(column.CategoryGroup);
      }
      const std::size_t grouped =
          std::count_if(board.begin(), board.end(), [](const Questions& q) { return !q.CategoryGroup.empty(); });
      if (c.groupsApart) {
        EXPECT_EQ(groupsOnBoard.size(), grouped) << c.name << ", seed " << seed;
      }
      // The seen marks are the deal's as ever: the three dealt categories, nothing passed over.
      EXPECT_EQ(Rows<Questions>("select distinct IdCategory from Questions where IsSeen = 0").size(), 9u)
          << c.name << ", seed " << seed;
    }
  }
}

// A working copy made before the groups has no CategoryGroup column: the board is dealt anyway.
TEST_F(BoardDeal, AWorkingCopyWithoutGroupsStillDealsABoard) {
  OpenGame();
  Tick(0.6);
  Execute("ALTER TABLE Questions DROP COLUMN CategoryGroup");
  Start();
  std::set<int> categories;
  for (const Game& cell : Rows<Game>("select * from Game"))
    categories.insert(Rows<Questions>("select IdCategory from Questions where Id = " + std::to_string(cell.IdQuestion))
                          .at(0)
                          .IdCategory);
  EXPECT_EQ(categories.size(), 3u);
}

}  // namespace
}  // namespace game_testing
