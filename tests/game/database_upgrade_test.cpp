// The database upgrade at start: what it carries into the newly shipped file, and what a kill at
// any moment leaves behind.
//
//   UpgradeFolder          a shipped file and a working copy in a temp folder
//   DatabaseUpgrade.*      the versions it runs for; carried values; failures that keep the old copy
//   DatabaseUpgradeKill    the app killed at every step, then started again
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "../tools/UpgradeFiles.h"
#include "Database/DatabaseUpgrade.h"
#include "Database/ShippedVersion.h"
#include "TempFolder.h"

namespace {

using DatabaseUpgrade::Step;
using upgradefiles::DatabaseContents;
using upgradefiles::EveryNth;

// The shipped file sits in the temp folder itself and the working copy in its data subfolder, so a
// listing of the data folder shows just the working copy and whatever an upgrade leaves beside it.
class UpgradeFolder {
 public:
  UpgradeFolder(const DatabaseContents& old, const DatabaseContents& shippedContents) {
    // The data folder has to exist before the working copy is written into it; the shipped file's
    // folder is the temp folder itself.
    std::filesystem::create_directories(working.parent_path());
    upgradefiles::WriteDatabase(shipped, shippedContents);
    upgradefiles::WriteDatabase(working, old);
  }

  // The files of the data folder, by name.
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(working.parent_path()))
      names.push_back(item.path().filename().string());
    // A directory iterator gives its entries in no set order, so the names are sorted to compare
    // equal to a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay declared before the two paths: members are initialised in declaration order, and
  // both initialisers call temp.Path().
  TempFolder temp;
  std::filesystem::path shipped = temp.Path() / "teleturniej.db";
  std::filesystem::path working = temp.Path() / "data" / "teleturniej.db";
};

// Several values are chosen to differ from what the upgraded row must show: Rodo 1, QVersion 7,
// Lang "en" and IsPopup 1 come out as 0, 3, "pl" and 0, which proves that those columns are the
// shipped ones.
Settings OldSettings() {
  Settings s;
  s.Id = 1;
  s.Rodo = 1;
  s.Version = 1;
  s.QVersion = 7;
  s.IsSound = 0;
  s.Lang = "en";
  s.Total_score = 1234;
  s.User_name = "Anna Nowak";
  s.User_username = "anna77";
  s.User_avatar = "3";
  s.User_gender = "k";
  s.User_id = "1700000000";
  s.Day = "05-03-2026";
  s.IsPopup = 1;
  return s;
}

DatabaseContents Old(std::vector<int> finalMarks, std::vector<int> questionMarks) {
  DatabaseContents contents;
  contents.settings = OldSettings();
  contents.finalMarks = std::move(finalMarks);
  contents.questionMarks = std::move(questionMarks);
  contents.cellQuestion = 7;  // a board in play, which the shipped file's cells replace
  contents.tag = "old";
  return contents;
}

DatabaseContents Shipped(std::vector<int> finalMarks, std::vector<int> questionMarks) {
  DatabaseContents contents;
  // Differs from the 7 of the old settings, so a 3 in the upgraded row can only have come from
  // this file.
  contents.settings.QVersion = 3;
  contents.finalMarks = std::move(finalMarks);
  contents.questionMarks = std::move(questionMarks);
  return contents;
}

// Appends to first what second holds from index from onwards. With 50 old marks, 60 shipped ones
// and from = 50 the result has 60: the 50 old, then the shipped marks at indexes 50 to 59. from
// must not exceed second's size.
std::vector<int> Concat(std::vector<int> first, const std::vector<int>& second, std::size_t from) {
  first.insert(first.end(), second.begin() + from, second.end());
  return first;
}

// count must not exceed the number of marks, or the end iterator would lie past the vector's end.
std::vector<int> Prefix(const std::vector<int>& marks, std::size_t count) {
  return std::vector<int>(marks.begin(), marks.begin() + count);
}

// The columns that are never carried: they must come from the shipped file unchanged.
std::vector<std::string> ShippedContent(const std::filesystem::path& file) {
  // The lists below leave out IsSeen, the mark that is carried, and the Settings table, whose row
  // mixes old and shipped values. Both are checked separately by the tests.
  upgradefiles::SqliteFile db(file);
  std::vector<std::string> rows;
  for (const char* sql : {"select * from Game",
                          "select Id, Question, QuestionHelp, A, B, C, D, Category, Level, IdCategory from Questions",
                          "select Id, Question, Answer, Tiles, TilesCount, Category from Final"})
    for (auto& row : db.Rows(sql)) rows.push_back(std::move(row));
  return rows;
}

// One upgrade: the two files before it and what the working copy must hold after it. The marks are
// listed by position, so index 0 is the first question's.
struct CarryCase {
  const char* name;
  DatabaseContents old;
  DatabaseContents shipped;
  std::string settings;  // the settings row afterwards
  std::vector<int> finalMarks;
  std::vector<int> questionMarks;
};

// The settings row afterwards: Id, Rodo, the shipped Version and QVersion, then the given columns,
// then the effects switch, on for an old copy made before it existed.
std::string UpgradedSettings(const std::string& rest) {
  return "1|0|" + std::to_string(ShippedVersion::current) + "|3|" + rest + "|1";
}

// What OldSettings turns into: sound switch 0, total, profile and day from the old copy, but "pl"
// and the IsPopup 0 from the shipped file. Cases that change one of the old values spell out their
// own row.
const std::string carriedSettings = UpgradedSettings("0|pl|1234|Anna Nowak|anna77|3|k|1700000000|05-03-2026|0");

std::vector<CarryCase> CarryCases() {
  std::vector<CarryCase> cases;
  {
    // Both files hold equally many questions here, so the result must be the old marks throughout.
    // The shipped question marks follow another step, so that keeping or merging them would show.
    auto oldFinals = EveryNth(3, 2), oldQuestions = EveryNth(6, 3);
    cases.push_back({"the profile, total, music switch and day; the shipped version, language and flags",
                     Old(oldFinals, oldQuestions), Shipped({0, 0, 0}, EveryNth(6, 2)), carriedSettings, oldFinals,
                     oldQuestions});
  }
  {
    // A "-" is carried like any other text and a total of 0 like any other number. The shipped
    // file holds "x" and 90 in those places, so an upgrade that took "-" or 0 for a missing value
    // would be caught.
    DatabaseContents old = Old({1}, {1, 1, 1});
    old.settings.IsSound = 1;
    old.settings.Total_score = 0;
    old.settings.User_name = old.settings.User_username = old.settings.User_avatar = old.settings.User_gender =
        old.settings.User_id = old.settings.Day = "-";
    DatabaseContents shipped = Shipped({0}, {0, 0, 0});
    shipped.settings.IsSound = 0;
    shipped.settings.Total_score = 90;
    shipped.settings.User_name = shipped.settings.User_username = shipped.settings.User_avatar =
        shipped.settings.User_gender = shipped.settings.User_id = shipped.settings.Day = "x";
    cases.push_back({"a profile of '-' values", old, shipped, UpgradedSettings("1|pl|0|-|-|-|-|-|-|0"), {1}, {1, 1, 1}});
  }
  {
    // The total goes below zero and must keep its sign. Neither file has questions, so this case
    // also runs the upgrade with no marks to carry.
    DatabaseContents old = Old({}, {});
    old.settings.Total_score = -300;
    cases.push_back({"a negative total", old, Shipped({}, {}),
                     UpgradedSettings("0|pl|-300|Anna Nowak|anna77|3|k|1700000000|05-03-2026|0"), {}, {}});
  }
  {
    // The new file is longer: its first 50 questions take the old marks and the last 10 keep the
    // shipped ones.
    auto oldFinals = EveryNth(50, 2), shippedFinals = EveryNth(60, 3, 1);
    cases.push_back({"50 old final questions, 60 new ones", Old(oldFinals, {}), Shipped(shippedFinals, {}),
                     carriedSettings, Concat(oldFinals, shippedFinals, 50), {}});
  }
  {
    // The new file is shorter: the first 50 old marks are carried and the last 10 are dropped,
    // having no question to go to.
    auto oldFinals = EveryNth(60, 2), shippedFinals = EveryNth(50, 3, 1);
    cases.push_back({"60 old final questions, 50 new ones", Old(oldFinals, {}), Shipped(shippedFinals, {}),
                     carriedSettings, Prefix(oldFinals, 50), {}});
  }
  {
    // With nothing to carry, the shipped marks stay as they are.
    auto shippedFinals = EveryNth(5, 2);
    cases.push_back({"no old final questions", Old({}, {}), Shipped(shippedFinals, {}), carriedSettings,
                     shippedFinals, {}});
  }
  {
    auto oldQuestions = EveryNth(30, 4), shippedQuestions = EveryNth(45, 1);
    cases.push_back({"30 old questions, 45 new ones", Old({}, oldQuestions), Shipped({}, shippedQuestions),
                     carriedSettings, {}, Concat(oldQuestions, shippedQuestions, 30)});
  }
  {
    // Marks are matched by stored position and not by Id: the first stored row has Id 4, and its
    // mark 1 goes to the first shipped question.
    DatabaseContents old = Old({}, {1, 0, 0, 1, 0, 1});
    old.questionIds = {4, 2, 6, 1, 5, 3};  // by Id the marks would read 1, 0, 1, 1, 0, 0
    cases.push_back({"old questions stored out of Id order", old, Shipped({}, EveryNth(6, 6)), carriedSettings, {},
                     {1, 0, 0, 1, 0, 1}});
  }
  {
    // Ids 11 to 13 must land on the first three questions. The shipped mark 1 of the first is
    // overwritten by the old 0, and the fourth, with no old counterpart, keeps its shipped 0.
    DatabaseContents old = Old({}, {0, 1, 1});
    old.questionIds = {11, 12, 13};
    cases.push_back({"old question ids not starting at 1", old, Shipped({}, {1, 0, 0, 0}), carriedSettings, {},
                     {0, 1, 1, 0}});
  }
  return cases;
}

TEST(DatabaseUpgrade, CarriesThePlayersValuesIntoTheShippedFile) {
  for (const CarryCase& c : CarryCases()) {
    UpgradeFolder folder(c.old, c.shipped);
    platform::Database db(folder.shipped, folder.working);
    ASSERT_TRUE(db.Init()) << c.name;

    EXPECT_TRUE(DatabaseUpgrade::Run(db)) << c.name;

    // The caller goes on using the same Database object, so after the swap it must be open on the
    // new file, as the version read through it shows.
    EXPECT_TRUE(db.IsOpen()) << c.name;
    EXPECT_EQ(db.QueryFirst<Settings>("SELECT Version FROM Settings WHERE Id = 1;").Version, ShippedVersion::current)
        << c.name;
    // Closed before the file is read over a connection of its own, so that what is compared is
    // what reached the disk.
    db.Close();
    upgradefiles::SqliteFile result(folder.working);
    EXPECT_EQ(result.Rows("select * from Settings"), std::vector<std::string>{c.settings}) << c.name;
    EXPECT_EQ(upgradefiles::Marks(folder.working, "Final"), c.finalMarks) << c.name;
    EXPECT_EQ(upgradefiles::Marks(folder.working, "Questions"), c.questionMarks) << c.name;
    // Covers the board too: the old copy's cell question 7 must have given way to the shipped
    // cells.
    EXPECT_EQ(ShippedContent(folder.working), ShippedContent(folder.shipped)) << c.name;
    EXPECT_EQ(folder.DataFiles(), std::vector<std::string>{"teleturniej.db"}) << c.name;
  }
}

// The history of finished games (with their ids, which the answers refer to) and an effects
// switch turned off travel into the new file; so does a switch on.
TEST(DatabaseUpgrade, KeepsTheHistoryAndTheEffectsSwitch) {
  // Since 1 is also what a copy without the column gets, the run with 0 is the one that proves the
  // value is carried.
  for (int isEffects : {0, 1}) {
    UpgradeFolder folder(Old({1}, {1, 0, 1}), Shipped({0}, {0, 0, 0}));
    {
      // The old copy is written without the effects column and the history tables, so they are
      // added here. The block ends this connection's life before the Database opens the same file.
      upgradefiles::SqliteFile old(folder.working);
      old.Run("ALTER TABLE Settings ADD COLUMN IsEffects INTEGER NOT NULL DEFAULT 1");
      old.Run("UPDATE Settings SET IsEffects = " + std::to_string(isEffects));
      old.Run("CREATE TABLE History (Id INTEGER PRIMARY KEY AUTOINCREMENT, Time INTEGER NOT NULL, Day TEXT NOT NULL, "
              "Won INTEGER NOT NULL, Score INTEGER NOT NULL)");
      old.Run("CREATE TABLE HistoryAnswer (Id INTEGER PRIMARY KEY AUTOINCREMENT, GameId INTEGER NOT NULL, "
              "QuestionId INTEGER NOT NULL, Category TEXT NOT NULL, Level INTEGER NOT NULL, Correct INTEGER NOT NULL)");
      // The ids have gaps on purpose: renumbering the games 1 and 2 would part them from the
      // answers, which refer to 4 and 9.
      old.Run("INSERT INTO History VALUES (4, 1700000000, '2023-11-14', 1, 2400), (9, 1700090000, '2023-11-15', 0, -100)");
      old.Run("INSERT INTO HistoryAnswer VALUES (1, 4, 12, 'Historia', 2, 1), (2, 4, 3, 'Literatura', 0, 0), "
              "(7, 9, 30, 'Sport', 3, 0)");
    }
    platform::Database db(folder.shipped, folder.working);
    ASSERT_TRUE(db.Init());

    ASSERT_TRUE(DatabaseUpgrade::Run(db)) << isEffects;

    db.Close();
    upgradefiles::SqliteFile result(folder.working);
    EXPECT_EQ(result.Rows("select IsEffects, Version from Settings"),
              std::vector<std::string>{std::to_string(isEffects) + "|" + std::to_string(ShippedVersion::current)});
    EXPECT_EQ(result.Rows("select * from History order by Id"),
              (std::vector<std::string>{"4|1700000000|2023-11-14|1|2400", "9|1700090000|2023-11-15|0|-100"}));
    EXPECT_EQ(result.Rows("select * from HistoryAnswer order by Id"),
              (std::vector<std::string>{"1|4|12|Historia|2|1", "2|4|3|Literatura|0|0", "7|9|30|Sport|3|0"}));
    // A game written after the upgrade takes the next id.
    result.Run("INSERT INTO History (Time, Day, Won, Score) VALUES (1700100000, '2023-11-16', 0, 50)");
    // The highest carried id is 9, and the insert names no Id, so SQLite hands out 10.
    EXPECT_EQ(result.Rows("select max(Id) from History"), std::vector<std::string>{"10"});
  }
}

// A working copy made from any older bank, the one before this bank's included, is upgraded.
TEST(DatabaseUpgrade, RunsForEveryOlderVersion) {
  for (int version = ShippedVersion::first; version < ShippedVersion::current; ++version) {
    DatabaseContents old = Old({1}, {1, 0, 1});
    old.settings.Version = version;
    UpgradeFolder folder(old, Shipped({0}, {0, 0, 0}));
    platform::Database db(folder.shipped, folder.working);
    ASSERT_TRUE(db.Init());

    EXPECT_TRUE(DatabaseUpgrade::IsDue(version)) << version;
    EXPECT_TRUE(DatabaseUpgrade::Run(db)) << version;

    db.Close();
    upgradefiles::SqliteFile result(folder.working);
    EXPECT_EQ(result.Rows("select * from Settings"), std::vector<std::string>{carriedSettings}) << version;
    EXPECT_EQ(upgradefiles::Marks(folder.working, "Questions"), (std::vector<int>{1, 0, 1})) << version;
  }
}

TEST(DatabaseUpgrade, LeavesAWorkingCopyOfTheShippedOrAnUnknownVersionUntouched) {
  // The current version needs nothing, 0 and -1 lie outside the known range, and a copy four
  // versions ahead must not be taken back to an older one.
  for (int version : {ShippedVersion::current, 0, -1, ShippedVersion::current + 4}) {
    DatabaseContents old = Old({1}, {1, 0, 1});
    old.settings.Version = version;
    UpgradeFolder folder(old, Shipped({0}, {0, 0, 0}));
    // Bytes and write time are both taken before the database is opened, so a write by Init would
    // be noticed as well. The time also catches a rewrite with identical bytes.
    const std::string before = upgradefiles::ReadBytes(folder.working);
    const auto modified = std::filesystem::last_write_time(folder.working);
    platform::Database db(folder.shipped, folder.working);
    ASSERT_TRUE(db.Init());

    EXPECT_FALSE(DatabaseUpgrade::IsDue(version)) << version;
    EXPECT_FALSE(DatabaseUpgrade::Run(db)) << version;

    EXPECT_TRUE(db.IsOpen()) << version;
    EXPECT_EQ(db.QueryFirst<Settings>("select User_name from Settings Where id = 1;").User_name, "Anna Nowak");
    db.Close();
    EXPECT_EQ(upgradefiles::ReadBytes(folder.working), before) << version;
    EXPECT_EQ(std::filesystem::last_write_time(folder.working), modified) << version;
    EXPECT_EQ(folder.DataFiles(), std::vector<std::string>{"teleturniej.db"}) << version;
  }
}

// breakIt runs once both files are written and before the database is opened; upgraded is what Run
// must then return.
struct FailureCase {
  const char* name;
  std::function<void(const UpgradeFolder&)> breakIt;
  bool upgraded;
};

TEST(DatabaseUpgrade, AShippedFileThatCannotServeKeepsTheOldCopy) {
  const FailureCase cases[] = {
      {"no shipped file", [](const UpgradeFolder& f) { std::filesystem::remove(f.shipped); }, false},
      {"a shipped file that is no database",
       [](const UpgradeFolder& f) { std::ofstream(f.shipped, std::ios::trunc) << "not a database"; }, false},
      {"a shipped file without the settings table",
       [](const UpgradeFolder& f) { upgradefiles::SqliteFile(f.shipped).Run("DROP TABLE Settings"); }, false},
      {"a prepared file left by an upgrade cut short",
       [](const UpgradeFolder& f) {
         // Neither leftover is a usable database. The second has the name SQLite gives a rollback
         // journal, the database's path plus "-journal", so both must be out of the way for the
         // new prepared file.
         std::ofstream(DatabaseUpgrade::PreparedFile(f.working)) << "half a copy";
         std::ofstream(DatabaseUpgrade::PreparedFile(f.working).string() + "-journal") << "its journal";
       },
       true},
  };
  for (const auto& c : cases) {
    UpgradeFolder folder(Old({1, 0}, {1, 1, 0}), Shipped({0, 0}, {0, 0, 0}));
    const std::string before = upgradefiles::Dump(folder.working);
    c.breakIt(folder);
    platform::Database db(folder.shipped, folder.working);
    ASSERT_TRUE(db.Init()) << c.name;

    EXPECT_EQ(DatabaseUpgrade::Run(db), c.upgraded) << c.name;

    EXPECT_TRUE(db.IsOpen()) << c.name;
    // After a failure the version read is still the 1 of OldSettings, through a database that is
    // open again or still open.
    EXPECT_EQ(db.QueryFirst<Settings>("SELECT Version FROM Settings WHERE Id = 1;").Version,
              c.upgraded ? ShippedVersion::current : 1)
        << c.name;
    db.Close();
    if (!c.upgraded) {
      EXPECT_EQ(upgradefiles::Dump(folder.working), before) << c.name;
    }
    // Holds for failed upgrades as well as the successful one: no prepared file or journal may
    // stay behind.
    EXPECT_EQ(folder.DataFiles(), std::vector<std::string>{"teleturniej.db"}) << c.name;
  }
}

// ---- Kills

std::string IntegrityCheck(const std::filesystem::path& file) {
  upgradefiles::SqliteFile db(file);
  // SQLite answers with the single row "ok" for a sound file and with descriptions of the problems
  // otherwise. No rows at all gives "", which fails the comparison with "ok" too.
  const auto rows = db.Rows("PRAGMA integrity_check");
  return rows.empty() ? "" : rows.front();
}

// Runs the upgrade in a child process that kills itself with SIGKILL when it reaches the given
// progress point (counting from 1); returns whether it died there.
bool RunKilledAt(const UpgradeFolder& folder, std::size_t point) {
  const pid_t child = fork();
  if (child == 0) {
    // Opened in the child, after the fork, because an SQLite connection must not be carried across
    // one.
    platform::Database db(folder.shipped, folder.working);
    db.Init();
    std::size_t reached = 0;
    DatabaseUpgrade::Run(db, [&](Step) {
      // The count is raised before it is compared, so point 1 is the first step reported. SIGKILL
      // cannot be caught: no destructor or cleanup runs, just as when the system kills the app.
      if (++reached == point) kill(getpid(), SIGKILL);
    });
    // Reached when the upgrade ends before the given point, which makes the function return false.
    // Leaving by _exit keeps the child from returning into the test and running the rest of it a
    // second time.
    _exit(0);
  }
  int status = 0;
  // Waits until the child is gone, so that the files are no longer in use when the caller inspects
  // them.
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(DatabaseUpgradeKill, AKillAtAnyStepLeavesTheOldOrTheWholeNewCopy) {
  // The new file has more questions of both kinds, 5 against 4 and 9 against 6, so the expected
  // copy mixes carried and shipped marks.
  const DatabaseContents old = Old({1, 0, 1, 1}, {1, 1, 1, 0, 0, 0});
  const DatabaseContents shipped = Shipped({0, 0, 0, 0, 1}, EveryNth(9, 4));

  // An upgrade that runs through tells the steps and the new copy to expect.
  std::vector<Step> steps;
  std::string newData;
  std::string oldData;
  {
    UpgradeFolder folder(old, shipped);
    oldData = upgradefiles::Dump(folder.working);
    platform::Database db(folder.shipped, folder.working);
    db.Init();
    ASSERT_TRUE(DatabaseUpgrade::Run(db, [&](Step step) { steps.push_back(step); }));
    db.Close();
    newData = upgradefiles::Dump(folder.working);
  }
  // Were the two dumps equal, the checks below could not tell the old copy from the new one.
  ASSERT_NE(oldData, newData);
  // One step for each old mark, zeros included: 4 final questions and 6 others. This makes sure
  // that kills also fall between the marks.
  ASSERT_EQ(std::count(steps.begin(), steps.end(), Step::MarkCarried), 10);
  // The index, from 0, of the step reported once the new file has taken the old one's place.
  const auto replaced = std::find(steps.begin(), steps.end(), Step::Replaced) - steps.begin();

  for (std::size_t point = 1; point <= steps.size(); ++point) {
    UpgradeFolder folder(old, shipped);
    ASSERT_TRUE(RunKilledAt(folder, point)) << "point " << point;

    // Points count from 1 and indexes from 0. If Replaced were at index 12, a kill at point 12
    // would leave the old copy and one at point 13 the new, since the swap is already done when
    // that step is reported.
    const bool pastTheSwap = static_cast<std::ptrdiff_t>(point - 1) >= replaced;
    EXPECT_EQ(IntegrityCheck(folder.working), "ok") << "point " << point;
    EXPECT_EQ(upgradefiles::Dump(folder.working), pastTheSwap ? newData : oldData) << "point " << point;

    // The next start finishes what the killed one began.
    platform::Database db(folder.shipped, folder.working);
    db.Init();
    // Before the swap the old version is still in place and the upgrade runs again in full; after
    // it the version is current, and Run has nothing to do and returns false.
    EXPECT_EQ(DatabaseUpgrade::Run(db), !pastTheSwap) << "point " << point;
    db.Close();
    EXPECT_EQ(upgradefiles::Dump(folder.working), newData) << "point " << point;
    // What the killed run left must be cleared away even when the second Run returns false.
    EXPECT_EQ(folder.DataFiles(), std::vector<std::string>{"teleturniej.db"}) << "point " << point;
  }
}

}  // namespace
