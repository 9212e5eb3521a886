// The SQL access layer against real SQLite files in a temp folder.
//
//   fixture        a shipped file made from the game's schema with a few rows
//   working copy   made on first Init, kept after, replaced by overwrite re-initialisation
//   records        filled by column name or alias, other fields left at their defaults
//   binding        int and text values, never spliced; wrong counts refused
//   reuse          the same SQL text again and again, with other statements between
//   transactions   commit, and roll-back when the connection closes first
//   errors         bad SQL, constraints, failures while stepping: logged, never thrown
//   unusable copy  a folder or a corrupt file in its place, a missing shipped file
#include "platform/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "../../game/Database/Model/Game.h"
#include "../../game/Database/Model/Questions.h"
#include "../../game/Database/Model/Settings.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "platform/Json.h"

using platform::Database;
using platform::Json;

namespace {

// ---- fixture ----

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a whole script, as sqlite3_exec goes through all statements in the text. It returns void
// because ASSERT_EQ can only leave a void function, and a failure here ends this helper, not the
// test that called it.
void RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The message is copied, and the error text and connection released, before the assertion below,
  // which returns early when the script failed.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The value of one integer expression, read with a connection of its own.
int ReadInt(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  // A failed prepare leaves stmt null. Stepping it then reports misuse rather than a row, so bad
  // SQL gives -1 just as an empty result does, and finalising null does nothing.
  const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

// Expected values across the tests rest on these rows. Each pair of IdCategory and Level has
// exactly one question, with Id = (IdCategory - 1) * 2 + Level, and only question 3 is marked as
// seen. Adding or changing a row means checking the counts and Ids in the tests.
constexpr const char* kRows = R"sql(
INSERT INTO Settings (Id, Version, IsSound, User_name, Total_score) VALUES (1, 7, 1, 'Zażółć', 120);
INSERT INTO Questions (Id, Question, QuestionHelp, A, B, C, D, Category, Level, IsSeen, IdCategory) VALUES
  (1, 'Stolica Polski?', 'Nad Wisłą', 'Warszawa', 'Kraków', 'Gdańsk', 'Poznań', 'Geografia', 1, 0, 1),
  (2, 'Najdłuższa rzeka Polski?', 'Płynie przez stolicę', 'Wisła', 'Odra', 'Warta', 'Bug', 'Geografia', 2, 0, 1),
  (3, 'Rok chrztu Polski?', 'Mieszko I', '966', '1025', '1410', '1066', 'Historia', 1, 1, 2),
  (4, 'Pierwszy król Polski?', 'Syn Mieszka', 'Bolesław Chrobry', 'Kazimierz Wielki', 'Mieszko I', 'Jagiełło',
   'Historia', 2, 0, 2);
INSERT INTO Game (Id, Level, Category) VALUES (1, 1, 1), (2, 2, 1), (3, 3, 2);
)sql";

class DatabaseTest : public testing::Test {
 protected:
  // The schema has to run first, since the inserts need its tables. GoogleTest builds a new
  // fixture object for each test, so changes made by one test do not reach the next.
  void SetUp() override {
    RunSql(shipped, ReadText(std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets/questions/schema.sql"));
    RunSql(shipped, kRows);
  }

  // A connection opened on the fixture's files.
  std::unique_ptr<Database> Open() {
    // Connections opened in one test share one working file, which lets a test look at another
    // connection's changes. The check is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    auto db = std::make_unique<Database>(shipped, working);
    EXPECT_TRUE(db->Init());
    return db;
  }

  // Must stay the first member: the two paths below are initialised from it, and members are
  // initialised in order of declaration.
  TempFolder temp;
  std::filesystem::path shipped = temp.Path() / "shipped.db";
  // Neither of the two folders exists at the start, so the first Init has to create the whole
  // chain.
  std::filesystem::path working = temp.Path() / "data" / "nested" / "working.db";
};

// A default record of type R with some fields changed, as JSON.
template <class R>
Json With(const Json& fields) {
  // Starts from all fields of a default R and overwrites the named ones, so a comparison with the
  // result also proves that the fields not named kept their defaults.
  Json record = R{};
  record.update(fields);
  return record;
}

// ---- working copy ----

TEST_F(DatabaseTest, FirstInitCopiesTheShippedFileIntoNewFolders) {
  // Constructing touches no file; the copy is made and opened by Init alone.
  Database db(shipped, working);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(std::filesystem::exists(working));

  ASSERT_TRUE(db.Init());
  EXPECT_TRUE(db.IsOpen());
  EXPECT_TRUE(std::filesystem::exists(working));
  EXPECT_EQ(db.QueryFirst<Settings>("SELECT Version FROM Settings WHERE Id = 1").Version, 7);
}

TEST_F(DatabaseTest, ALaterInitKeepsTheWorkingCopy) {
  // The temporary connection is destroyed at the end of this statement, so the next Open starts
  // from a closed file that already holds 555.
  Open()->Execute("UPDATE Settings SET Total_score = 555 WHERE Id = 1");
  auto again = Open();
  EXPECT_EQ(again->QueryFirst<Settings>("SELECT Total_score FROM Settings").Total_score, 555);
  EXPECT_EQ(ReadInt(shipped, "SELECT Total_score FROM Settings"), 120) << "the shipped file is never written";
}

TEST_F(DatabaseTest, ReinitialisationReplacesTheCopyOnlyWithOverwriteAndForce) {
  struct Case {
    bool overwrite;
    bool force;
    int expectedScore;
  };
  // The cases share one working file, but each one writes 555 again before its Init, so the
  // outcome of an earlier case does not matter. Only overwrite and force together bring back the
  // shipped 120.
  const Case cases[] = {{false, false, 555}, {false, true, 555}, {true, false, 555}, {true, true, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "overwrite " << c.overwrite << ", force " << c.force);
    auto db = Open();
    auto other = Open();  // a screen's connection that stays open meanwhile
    ASSERT_TRUE(db->Execute("UPDATE Settings SET Total_score = 555 WHERE Id = 1"));
    // This read happens before the re-initialisation, so the later one through the same connection
    // shows that it does not go on serving the old content. A replacement has to reach connections
    // that are already open, not just new ones.
    EXPECT_EQ(other->QueryFirst<Settings>("SELECT Total_score FROM Settings").Total_score, 555);
    db->SetOverwrite(c.overwrite);
    ASSERT_TRUE(db->Init(c.force));
    EXPECT_TRUE(db->IsOpen());
    EXPECT_EQ(db->QueryFirst<Settings>("SELECT Total_score FROM Settings").Total_score, c.expectedScore);
    EXPECT_EQ(other->QueryFirst<Settings>("SELECT Total_score FROM Settings").Total_score, c.expectedScore);
    EXPECT_EQ(ReadInt(working, "SELECT Total_score FROM Settings"), c.expectedScore) << "as a new connection sees it";
  }
}

TEST_F(DatabaseTest, CloseEndsQueriesAndInitOpensAgain) {
  auto db = Open();
  db->Close();
  db->Close();  // twice is harmless
  EXPECT_FALSE(db->IsOpen());
  {
    LogCapture log;
    EXPECT_TRUE(db->Query<Settings>("SELECT * FROM Settings").empty());
    EXPECT_FALSE(db->Execute("UPDATE Settings SET IsSound = 0"));
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "not open", log.Errors());
  }
  // The same object can be opened again after Close, and the row is still there.
  ASSERT_TRUE(db->Init());
  EXPECT_EQ(db->Query<Settings>("SELECT * FROM Settings").size(), 1u);
}

// ---- records ----

TEST_F(DatabaseTest, ResultColumnsFillTheRecordFieldsOfTheirNameOrAlias) {
  Questions first;
  // IsSeen is not set here, so its default must equal the 0 stored for question 1.
  first.Id = 1;
  first.Question = "Stolica Polski?";
  first.QuestionHelp = "Nad Wisłą";
  first.A = "Warszawa";
  first.B = "Kraków";
  first.C = "Gdańsk";
  first.D = "Poznań";
  first.Category = "Geografia";
  first.Level = 1;
  first.IdCategory = 1;

  struct Case {
    const char* sql;
    Json expected;  // the records, all fields, in order
  };
  // The count goes into IdCategory through its alias: questions 1, 2 and 4 are unseen, which gives
  // 3. In the alias case the text of A, 966, lands in B while A stays at its default, and the
  // column Unknown, which has no field, is ignored. NULL leaves a field at its default, and no
  // rows give an empty list, not one default record.
  const Case cases[] = {
      {"select * from Questions where Id = 1", Json::array({first})},
      {"select distinct count(*) IdCategory from Questions where IsSeen = 0",
       Json::array({With<Questions>({{"IdCategory", 3}})})},
      {"select Category from Questions where IdCategory = 2 order by Id",
       Json::array({With<Questions>({{"Category", "Historia"}}), With<Questions>({{"Category", "Historia"}})})},
      {"select Id, Level from Questions where Level = 2 and IdCategory = 1",
       Json::array({With<Questions>({{"Id", 2}, {"Level", 2}})})},
      {"select A as B, 'x' as Unknown from Questions where Id = 3", Json::array({With<Questions>({{"B", "966"}})})},
      {"select NULL as Id, NULL as Question", Json::array({Json(Questions{})})},
      {"select Id from Questions where Id > 100", Json::array()},
  };
  auto db = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(Json(db->Query<Questions>(c.sql)), c.expected);
  }
}

TEST_F(DatabaseTest, RowsComeInTheOrderSqliteGivesThem) {
  auto db = Open();
  // Descending order is the reverse of how the rows were inserted. Level is stored as 3 for the
  // first record but not selected, so the expected records leave it at its default.
  const auto cells = db->Query<Game>("select Id, Category from Game order by Id desc");
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(Json(cells),
            Json::array({With<Game>({{"Id", 3}, {"Category", 2}}), With<Game>({{"Id", 2}, {"Category", 1}}),
                         With<Game>({{"Id", 1}, {"Category", 1}})}));
}

TEST_F(DatabaseTest, QueryFirstGivesADefaultRecordWhenNoRowCame) {
  auto db = Open();
  // Begun after Open, so that it holds only what the query logs. The default record looks like any
  // other to the caller; the log entry with the SQL text is what tells that no row came.
  LogCapture log;
  EXPECT_EQ(Json(db->QueryFirst<Questions>("select * from Questions where Id = 99")), Json(Questions{}));
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "select * from Questions where Id = 99", log.Errors());
}

// ---- binding ----

TEST_F(DatabaseTest, ValuesAreBoundNeverSpliced) {
  auto db = Open();
  // Spliced into the statement, the quote after the O would end the literal and the rest could run
  // as SQL. Bound, it is plain data, and the count of 4 questions below shows that the table is
  // still there.
  const std::string hostile = "O'Brien'); DROP TABLE Questions; --";
  const std::string polish = "Zażółć gęślą jaźń";
  ASSERT_TRUE(db->Execute("UPDATE Settings SET User_name = ?, User_username = ?, Total_score = ? WHERE Id = ?",
                          {hostile, polish, -42, 1}));

  const Settings row = db->QueryFirst<Settings>("SELECT User_name, User_username, Total_score FROM Settings");
  EXPECT_EQ(row.User_name, hostile);
  EXPECT_EQ(row.User_username, polish);
  EXPECT_EQ(row.Total_score, -42);
  EXPECT_EQ(ReadInt(working, "SELECT count(*) FROM Questions"), 4);
  // Stored as UTF-8 text: SQLite counts its characters, not its bytes.
  EXPECT_EQ(ReadInt(working, "SELECT length(User_username) FROM Settings"), 17);
  // Text bound as a blob would keep that type, and its length would be its 26 bytes. The lookup
  // that follows depends on this too, as SQLite never finds a text equal to a blob.
  EXPECT_EQ(ReadInt(working, "SELECT typeof(User_username) = 'text' FROM Settings"), 1);
  EXPECT_EQ(db->Query<Settings>("SELECT Id FROM Settings WHERE User_username = ?", {polish}).size(), 1u);
}

TEST_F(DatabaseTest, AWrongNumberOfValuesIsRefused) {
  auto db = Open();
  LogCapture log;
  // SQLite treats an unbound placeholder as NULL, which would match no row either, so the empty
  // result alone proves little. The logged count of values is what shows the refusal.
  EXPECT_TRUE(db->Query<Questions>("select Id from Questions where Level = ? and IdCategory = ?", {1}).empty());
  EXPECT_FALSE(db->Execute("UPDATE Settings SET IsSound = 0", {1}));
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "takes 2 values, 1 given", log.Errors());
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "takes 0 values, 1 given", log.Errors());
  // Still the 1 from the fixture, so the update with a value too many did not run at all.
  EXPECT_EQ(ReadInt(working, "SELECT IsSound FROM Settings"), 1);
  // The refused statement is still usable with the right values.
  EXPECT_EQ(db->Query<Questions>("select Id from Questions where Level = ? and IdCategory = ?", {1, 2}).at(0).Id, 3);
}

// ---- reuse ----

TEST_F(DatabaseTest, TheSameSqlTextRunsAgainWithNewValues) {
  auto db = Open();
  const char* byLevel = "select Id, Level from Questions where Level = ? and IdCategory = ?";
  const char* mark = "UPDATE Game SET IdQuestion = ? where Id = ?";
  for (int round = 0; round < 3; ++round) {
    for (int level = 1; level <= 2; ++level) {
      for (int category = 1; category <= 2; ++category) {
        const auto rows = db->Query<Questions>(byLevel, {level, category});
        ASSERT_EQ(rows.size(), 1u);
        // For level 1 and category 2 this is (2 - 1) * 2 + 1 = 3, the question with that pair.
        // Values left over from the previous use would give another Id.
        EXPECT_EQ(rows[0].Id, (category - 1) * 2 + level);
        ASSERT_TRUE(db->Execute(mark, {rows[0].Id + round, level}));
        // A statement that stopped early must not keep the next use from starting afresh.
        EXPECT_EQ(db->QueryFirst<Game>("select * from Game order by Id").Id, 1);
      }
    }
  }
  // The last write to game 2 comes from round 2, level 2, category 2: question 4 plus the round,
  // so 6.
  EXPECT_EQ(ReadInt(working, "SELECT IdQuestion FROM Game WHERE Id = 2"), 4 + 2);
}

TEST_F(DatabaseTest, ManyDistinctSqlTextsAllRun) {
  auto db = Open();
  // Statements with spliced values, as the game writes some, far beyond what is kept prepared.
  for (int i = 0; i < 300; ++i) {
    // The Ids go round 1 to 4, while the condition i = i is true each time and serves only to make
    // each of the 300 texts different.
    const int id = 1 + i % 4;
    ASSERT_EQ(db->QueryFirst<Questions>("select Id from Questions where Id = " + std::to_string(id) + " and " +
                                        std::to_string(i) + " = " + std::to_string(i))
                  .Id,
              id);
  }
}

TEST(StatementTest, ResetClearsTheBoundValues) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  {
    // Works on the statement class directly, without Database. The inner scope matters: the
    // statement has to be destroyed before the connection is checked and closed below.
    platform::Statement statement(db, "select ? is null, ?");
    ASSERT_TRUE(statement.Ok());
    ASSERT_TRUE(statement.Bind({5, std::string("pięć")}));
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Cell(0).integer, 0);
    EXPECT_EQ(statement.Cell(1).text, "pięć");
    // Step gives false both at the end of the rows and on an error; Failed tells the two apart.
    EXPECT_FALSE(statement.Step());
    EXPECT_FALSE(statement.Failed());
    statement.Reset();

    // Stepped with no new Bind: both placeholders are NULL again, so the first cell turns from 0
    // to 1. In plain SQLite a reset alone would keep the old 5 and text.
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Cell(0).integer, 1);
    EXPECT_TRUE(statement.Cell(1).isNull);
    statement.Reset();
  }
  EXPECT_EQ(sqlite3_next_stmt(db, nullptr), nullptr) << "the statement is finalised with its owner";
  // sqlite3_close answers SQLITE_BUSY while a statement is still unfinalised, so this confirms the
  // check above.
  EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}

// ---- transactions ----

TEST_F(DatabaseTest, ACommittedTransactionIsSeenByOtherConnections) {
  auto db = Open();
  ASSERT_TRUE(db->BeginTransaction());
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(db->Execute("UPDATE Game SET IsDone = 1 WHERE Id = ?", {i}));
  // ReadInt uses its own connection and so sees only committed data, even though the three updates
  // have already succeeded on db.
  EXPECT_EQ(ReadInt(working, "SELECT count(*) FROM Game WHERE IsDone = 1"), 0) << "not before the commit";
  ASSERT_TRUE(db->Commit());
  EXPECT_EQ(ReadInt(working, "SELECT count(*) FROM Game WHERE IsDone = 1"), 3);
}

TEST_F(DatabaseTest, ATransactionLeftOpenIsRolledBackWhenTheConnectionCloses) {
  {
    auto db = Open();
    ASSERT_TRUE(db->BeginTransaction());
    // With no WHERE this marks all three games, and the connection goes out of scope before any
    // Commit.
    ASSERT_TRUE(db->Execute("UPDATE Game SET IsDone = 1"));
  }
  EXPECT_EQ(ReadInt(working, "SELECT count(*) FROM Game WHERE IsDone = 1"), 0);
}

TEST_F(DatabaseTest, ATransactionNotCommittedRollsBackAtScopeExitAndTheConnectionGoesOn) {
  auto db = Open();
  {
    // Unlike the test above, db outlives this scope, so the roll-back must come from the
    // destructor of the guard and not from closing the connection.
    platform::Transaction transaction(*db);
    ASSERT_TRUE(transaction.Began());
    ASSERT_TRUE(db->Execute("UPDATE Game SET IsDone = 1"));
  }  // an early return
  EXPECT_EQ(ReadInt(working, "SELECT count(*) FROM Game WHERE IsDone = 1"), 0);
  platform::Transaction next(*db);
  ASSERT_TRUE(next.Began()) << "nothing was left open";
  // Marks one game only, so the final count of 1 also proves that the three marks from the first
  // scope did not slip in with this commit.
  ASSERT_TRUE(db->Execute("UPDATE Game SET IsDone = 1 WHERE Id = ?", {2}));
  EXPECT_TRUE(next.Commit());
  EXPECT_FALSE(next.Commit()) << "a transaction commits once";
  EXPECT_EQ(ReadInt(working, "SELECT count(*) FROM Game WHERE IsDone = 1"), 1);
}

TEST_F(DatabaseTest, TransactionMisuseIsLogged) {
  auto db = Open();
  LogCapture log;
  EXPECT_FALSE(db->Commit());
  ASSERT_TRUE(db->BeginTransaction());
  EXPECT_FALSE(db->BeginTransaction());
  // The refused second begin leaves the first transaction open, so this commit succeeds.
  EXPECT_TRUE(db->Commit());
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "no transaction is active", log.Errors());
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "within a transaction", log.Errors());
}

// ---- errors ----

TEST_F(DatabaseTest, FailingStatementsAreLoggedWithTheirTextAndSqlitesMessage) {
  struct Case {
    const char* sql;
    const char* message;
  };
  // In the overflow case the inner value for Id 1 and 2 is -9223372036854775806 and
  // -9223372036854775807, which abs can turn positive. Id 3 gives -9223372036854775808, which has
  // no positive counterpart in 64 bits, so the third step fails after two good rows, and those
  // must be dropped.
  const Case cases[] = {
      {"selec Id from Questions", "syntax error"},
      {"select Id from Nope", "no such table: Nope"},
      {"select Nope from Questions", "no such column: Nope"},
      {"INSERT INTO Game (Id, Level, Category) VALUES (1, 1, 1)", "UNIQUE constraint failed: Game.Id"},
      {"INSERT INTO Final (Id) VALUES (9)", "NOT NULL constraint failed"},
      {"select Id from Questions; select Id from Game", "more than one statement"},
      {"  -- nothing but a comment", "no statement"},
      // Fails while stepping, after rows may have come: still no rows.
      {"select Id, abs(-9223372036854775807 - (Id - 2)) as Level from Questions order by Id", "integer overflow"},
  };
  auto db = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // A new capture for each case, so that a message from an earlier one cannot satisfy the
    // checks.
    LogCapture log;
    EXPECT_TRUE(db->Query<Questions>(c.sql).empty());
    EXPECT_FALSE(db->Execute(c.sql));
    EXPECT_PRED_FORMAT2(testing::IsSubstring, c.message, log.Errors());
    EXPECT_PRED_FORMAT2(testing::IsSubstring, c.sql, log.Errors());
  }
  // The duplicate insert was tried by both Query and Execute, and neither left a row behind.
  EXPECT_EQ(ReadInt(working, "SELECT count(*) FROM Game"), 3);
  EXPECT_EQ(db->Query<Questions>("select Id from Questions").size(), 4u) << "the connection still works";
}

// ---- unusable working copy ----

TEST_F(DatabaseTest, AWorkingCopyThatCannotBeOpenedLeavesTheConnectionClosed) {
  struct Case {
    const char* what;
    void (*spoil)(const std::filesystem::path& working);
  };
  // Creating x below the path makes the path itself a folder that is not empty. The second case
  // needs the parent folder first, as ofstream does not create it, and its temporary stream closes
  // at the end of the statement, so the bytes are on disk before Init reads them.
  const Case cases[] = {
      {"a folder in its place", [](const std::filesystem::path& w) { std::filesystem::create_directories(w / "x"); }},
      {"a file that is no database",
       [](const std::filesystem::path& w) {
         std::filesystem::create_directories(w.parent_path());
         std::ofstream(w, std::ios::binary) << std::string(4096, '\x5a');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left, be it a folder or a file; on the first pass nothing is
    // there, which is no error.
    std::filesystem::remove_all(working);
    c.spoil(working);
    LogCapture log;
    Database db(shipped, working);
    EXPECT_FALSE(db.Init());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_PRED_FORMAT2(testing::IsSubstring, working.string(), log.Errors());
    // After a failed Init the calls behave as on a closed connection: no rows, false, or a default
    // record.
    EXPECT_TRUE(db.Query<Settings>("SELECT * FROM Settings").empty());
    EXPECT_FALSE(db.Execute("UPDATE Settings SET IsSound = 0"));
    EXPECT_EQ(Json(db.QueryFirst<Settings>("SELECT * FROM Settings")), Json(Settings{}));
  }
}

TEST_F(DatabaseTest, AMissingShippedFileIsLogged) {
  LogCapture log;
  Database db(temp.Path() / "absent.db", working);
  EXPECT_FALSE(db.Init());
  EXPECT_FALSE(db.IsOpen());
  // A leftover file would matter, because a later Init keeps a working copy that it finds.
  EXPECT_FALSE(std::filesystem::exists(working));
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "absent.db", log.Errors());
}

}  // namespace
