// `teleturniej-server reports` as the program others run: its table after reports sent through
// the service's endpoint on two days, the reports of a day on, the texts of a question bank
// beside them, a store with none, and a store, a bank or an option it cannot use.
#include <sqlite3.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "InProcessServer.h"
#include "ScoreServiceProcess.h"

namespace {

constexpr std::int64_t firstListedDay = 1'798'113'600;   // 2026-12-24 13:00 in Warsaw, 12:00 UTC
constexpr std::int64_t secondListedDay = 1'798'155'000;  // 2026-12-25 00:30 in Warsaw, still the 24th in UTC

struct CommandRun {
  int status = -1;
  std::string out, err;
};

// The program with the arguments, what it printed on each stream, and its exit status.
CommandRun RunCommand(const std::string& arguments) {
  TempFolder errors;
  const std::filesystem::path errFile = errors.Path() / "stderr";
  CommandRun run;
  FILE* pipe = popen((std::string(TELETURNIEJ_SERVER_BINARY) + " " + arguments + " 2>" + errFile.string()).c_str(), "r");
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ostringstream err;
  err << std::ifstream(errFile).rdbuf();
  run.err = err.str();
  return run;
}

// A service on the data folder at the day's clock, the players registered, the reports sent
// through its endpoint, each answered as expected.
void ReportOn(const std::filesystem::path& data, std::int64_t now,
              const std::vector<std::pair<server_testing::QuestionReport, std::string>>& reports) {
  ScoreServiceProcess service({"--clock", std::to_string(now)}, data);
  auto client = server_testing::Client(service.Port(), service.CaFile());
  for (const char* id : {"1", "2"})
    ASSERT_EQ(server_testing::PostForm(*client, server_testing::saveUser,
                                       server_testing::RegistrationForm({.username = std::string("Gracz") + id, .id = id}))
                  .second,
              R"({"msg":"ok"})");
  for (auto [report, expected] : reports) {
    report.time = now;
    EXPECT_EQ(server_testing::PostForm(*client, server_testing::reportQuestion, server_testing::ReportForm(report)).second,
              R"({"msg":")" + expected + R"("})");
  }
}

class ReportsCommandTest : public testing::Test {
 protected:
  // Reports of two days in Warsaw: the 24th and the 25th of December.
  void SetUp() override {
    ReportOn(data.Path(), firstListedDay,
             {{{.id = "1", .question = "17", .reason = "typo"}, "ok"},
              {{.id = "2", .question = "17", .reason = "wrong_answer"}, "ok"},
              {{.id = "1", .kind = "final", .question = "5", .reason = "unclear"}, "ok"}});
    ReportOn(data.Path(), secondListedDay,
             {{{.id = "2", .kind = "final", .question = "5", .reason = "other"}, "ok"},
              {{.id = "1", .question = "17", .reason = "other"}, "already_reported"},
              {{.id = "1", .question = "8", .bank = "2", .reason = "typo"}, "ok"}});
  }
  std::string DataOption() const { return "--data " + data.Path().string(); }

  TempFolder data;
};

TEST_F(ReportsCommandTest, ListsTheReportedQuestionsMostReportedFirst) {
  const CommandRun all = RunCommand("reports " + DataOption());
  EXPECT_EQ(all.status, 0) << all.err;
  // Two reports each, the latest first; then one.
  EXPECT_EQ(all.out,
            "bank  kind   question  wrong_answer  unclear  typo  other  all  latest\n"
            "   3  final         5             0        1     0      1    2  2026-12-25\n"
            "   3  board        17             1        0     1      0    2  2026-12-24\n"
            "   2  board         8             0        0     1      0    1  2026-12-25\n");
  EXPECT_EQ(all.err, "");

  const CommandRun since = RunCommand("reports --since 2026-12-25 " + DataOption());
  EXPECT_EQ(since.status, 0) << since.err;
  EXPECT_EQ(since.out,
            "bank  kind   question  wrong_answer  unclear  typo  other  all  latest\n"
            "   2  board         8             0        0     1      0    1  2026-12-25\n"
            "   3  final         5             0        0     0      1    1  2026-12-25\n");
  EXPECT_EQ(RunCommand("reports --since 2026-12-26 " + DataOption()).out, "No reports of questions since 2026-12-26.\n");
  // In UTC the second day's reports came on the 24th too.
  EXPECT_EQ(RunCommand("reports --since 2026-12-25 --time-zone UTC " + DataOption()).out,
            "No reports of questions since 2026-12-25.\n");
  EXPECT_EQ(RunCommand("reports --time-zone UTC " + DataOption()).out,
            "bank  kind   question  wrong_answer  unclear  typo  other  all  latest\n"
            "   3  final         5             0        1     0      1    2  2026-12-24\n"
            "   3  board        17             1        0     1      0    2  2026-12-24\n"
            "   2  board         8             0        0     1      0    1  2026-12-24\n");
}

// The question bank as the game ships it: its tables as the bank compiler makes them, a few rows.
TEST_F(ReportsCommandTest, ABankAddsTheQuestionsTextsAndAnswersOfItsVersion) {
  std::ifstream schemaFile(std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets/questions/schema.sql");
  std::ostringstream schema;
  schema << schemaFile.rdbuf();
  const std::filesystem::path bank = data.Path() / "bank.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(bank.c_str(), &db), SQLITE_OK);
  const std::string rows = schema.str() + R"sql(
      INSERT INTO Settings (Id, Version) VALUES (1, 3);
      INSERT INTO Questions (Id, Question, QuestionHelp, A, B, C, D, Category, Level, IdCategory) VALUES
        (17, 'Które zwierzę jest najszybsze na lądzie?' || char(10) || 'Gepard, lew, antylopa czy żółw — wybierz jedno z nich.',
         '', 'Gepard', 'Lew', 'Antylopa', 'Żółw', 'Przyroda', 1, 1);
      INSERT INTO Final (Id, Question, Answer, Tiles, TilesCount, Category) VALUES
        (5, 'Stolica Polski?', 'Warszawa,W-wa', '', 0, 'Geografia');)sql";
  ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);

  const CommandRun run = RunCommand("reports --bank " + bank.string() + " " + DataOption());
  EXPECT_EQ(run.status, 0) << run.err;
  // The long text on one line and cut, the other version's question without one.
  EXPECT_EQ(run.out,
            "Texts and answers of the bank's version 3 (" + bank.string() + ").\n\n"
            "bank  kind   question  wrong_answer  unclear  typo  other  all  latest      text"
            "                                                          answer\n"
            "   3  final         5             0        1     0      1    2  2026-12-25  Stolica Polski?"
            "                                               Warszawa,W-wa\n"
            "   3  board        17             1        0     1      0    2  2026-12-24  Które zwierzę jest najszybsze"
            " na lądzie? Gepard, lew, antyl…  Gepard\n"
            "   2  board         8             0        0     1      0    1  2026-12-25  (another version)\n");
}

TEST(ReportsCommandRefusalTest, NoReportsIsALineAndWhatCannotBeUsedAnError) {
  TempFolder empty;
  { ScoreServiceProcess ran({}, empty.Path()); }  // a store, and no report in it
  const CommandRun none = RunCommand("reports --data " + empty.Path().string());
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "No reports of questions.\n");

  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  const std::string data = " --data " + empty.Path().string();
  const Case cases[] = {
      {"reports --since 2026-02-30" + data, 2, "--since 2026-02-30: give a day as YYYY-MM-DD"},
      {"reports --since 26-12-2026" + data, 2, "--since 26-12-2026: give a day as YYYY-MM-DD"},
      {"reports --since", 2, "--since needs a value"},
      {"reports --listen 127.0.0.1:0" + data, 2, "unknown option --listen of reports"},
      {"reports --time-zone Mars/Olympus" + data, 2, "--time-zone Mars/Olympus: unknown time zone"},
      {"--since 2026-12-25" + data, 2, "unknown option --since"},
      {"reports --data " + (empty.Path() / "nowhere").string(), 1, "no store at " + (empty.Path() / "nowhere").string()},
      {"reports --bank " + (empty.Path() / "nowhere.db").string() + data, 1, "cannot read the question bank"},
      {"reports --bank " + (empty.Path() / "scores.sqlite3").string() + data, 1, "no settings"},
  };
  for (const Case& c : cases) {
    const CommandRun run = RunCommand(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.arguments;
  }
  EXPECT_FALSE(std::filesystem::exists(empty.Path() / "nowhere")) << "a listing makes no store";

  const CommandRun help = RunCommand("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* listed : {"teleturniej-server reports", "--since YYYY-MM-DD", "--bank FILE"})
    EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
}

}  // namespace
