// The shipped database: writing it, then checking it.
//
//   Insert*          one table each, in the order the game's ids follow
//   WriteDatabase    temp file beside the output, schema, rows, check, rename
//   Verify*          one table each, read back without ordering, as the game reads it
#include "DatabaseWriter.h"

#include <fstream>
#include <sstream>

#include "Sqlite.h"

namespace bank {
namespace {

constexpr int boardCellCount = 9;
// Must match the size of Category::questions, which InsertQuestions walks while VerifyQuestions
// counts with this number.
constexpr int levelsPerCategory = 3;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened throws SqlError,
// which WriteDatabase turns into a fault.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SqlError("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The ten placeholders follow the column order: four shipped values, then the unset mark for the
// five User_ columns and for Day. The other columns are literals, and VerifySettings expects the
// same values.
void InsertSettings(Connection& db) {
  const char* unset = ShippedSettings::unset;
  Statement(db,
            "INSERT INTO Settings (Id, Rodo, Version, QVersion, IsSound, Lang, Total_score, User_name, User_username, "
            "User_avatar, User_gender, User_id, Day, IsPopup) VALUES (1, 0, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, 0)")
      .Bind(ShippedSettings::version, ShippedSettings::questionsVersion, ShippedSettings::sound,
            ShippedSettings::language, unset, unset, unset, unset, unset, unset)
      .Execute();
}

void InsertBoardCells(Connection& db) {
  Statement insert(db, "INSERT INTO Game (Id, Level, Category, IdQuestion, IsDone, IsBonus) VALUES (?, ?, ?, 0, 0, 0)");
  // Level changes fastest and Category counts from 0: id 5 gets Level 2 and Category 1, id 9 gets
  // Level 3 and Category 2.
  for (int id = 1; id <= boardCellCount; ++id) insert.Bind(id, (id - 1) % 3 + 1, (id - 1) / 3).Execute();
}

void InsertQuestions(Connection& db, const Bank& bank) {
  Statement insert(db,
                   "INSERT INTO Questions "
                   "(Id, Question, QuestionHelp, A, B, C, D, Category, Level, IsSeen, IdCategory, CategoryGroup) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
  // The question id runs on across categories, while IdCategory is the category's position counted
  // from 1. The third category gets ids 7 to 9 and IdCategory 3, and VerifyQuestions repeats this
  // arithmetic.
  int id = 0;
  int idCategory = 0;
  for (const Category& category : bank.categories) {
    ++idCategory;
    for (const BoardQuestion& q : category.questions)
      insert.Bind(++id, q.question, q.help, q.a, q.b, q.c, q.d, category.name, q.level, idCategory, category.group)
          .Execute();
  }
}

void InsertFinals(Connection& db, const Bank& bank) {
  Statement insert(db,
                   "INSERT INTO Final (Id, Question, Answer, Tiles, TilesCount, Category, IsSeen) "
                   "VALUES (?, ?, ?, ?, ?, ?, 0)");
  int id = 0;
  for (const FinalQuestion& q : bank.finals)
    insert.Bind(++id, q.question, q.answer, q.tiles, q.tilesCount, q.category).Execute();
}

void RemoveDatabaseFiles(const std::filesystem::path& file) {
  // The error_code overload keeps cleanup from throwing when a file cannot be removed; a file that
  // is not there is no error at all. SQLite may leave the journal behind after an interrupted
  // transaction.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  std::filesystem::remove(file.string() + "-journal", ignored);
}

// Collects the faults of one file under its name.
class Checker {
 public:
  Checker(const std::filesystem::path& file, Diagnostics& diagnostics) : file(file), diagnostics(diagnostics) {}

  void Expect(bool condition, const std::string& message) {
    if (!condition) diagnostics.push_back({file, 0, message});
  }

 private:
  const std::filesystem::path& file;
  Diagnostics& diagnostics;
};

// Takes a zero-based position and prints it from 1: Row("Game", 0) gives "Game row 1: ".
std::string Row(std::string_view table, int position) {
  return std::string(table) + " row " + std::to_string(position + 1) + ": ";
}

void VerifySettings(Connection& db, Checker& check) {
  Statement rows(db,
                 "SELECT Id, Rodo, Version, QVersion, IsSound, Lang, Total_score, User_name, User_username, "
                 "User_avatar, User_gender, User_id, Day, IsPopup FROM Settings");
  int count = 0;
  while (rows.Step()) {
    ++count;
    check.Expect(rows.Integer(0) == 1, "Settings: Id is not 1");
    check.Expect(rows.Integer(1) == 0, "Settings: Rodo is not 0");
    check.Expect(rows.Integer(2) == ShippedSettings::version, "Settings: wrong Version");
    // Tested apart from the equality above, which would still pass if the shipped constant itself
    // were 1.
    check.Expect(rows.Integer(2) != 1, "Settings: Version 1 would upgrade at every start");
    check.Expect(rows.Integer(3) == ShippedSettings::questionsVersion, "Settings: wrong QVersion");
    check.Expect(rows.Integer(4) == ShippedSettings::sound, "Settings: IsSound is not on");
    check.Expect(rows.Text(5) == ShippedSettings::language, "Settings: wrong Lang");
    check.Expect(rows.Integer(6) == 0, "Settings: Total_score is not 0");
    const char* unsetColumns[] = {"User_name", "User_username", "User_avatar", "User_gender", "User_id", "Day"};
    for (int k = 0; k < 6; ++k)
      check.Expect(rows.Text(7 + k) == ShippedSettings::unset, "Settings: " + std::string(unsetColumns[k]) +
                                                                   " is not '-'");
    check.Expect(rows.Integer(13) == 0, "Settings: IsPopup is not 0");
  }
  check.Expect(count == 1, "Settings: " + std::to_string(count) + " rows, exactly 1 needed");
}

void VerifyBoardCells(Connection& db, Checker& check) {
  Statement rows(db, "SELECT Id, Level, Category, IdQuestion, IsDone, IsBonus FROM Game");
  int count = 0;
  for (; rows.Step(); ++count) {
    // The expected id comes from the row's place as read, so a gap shows: without cell 4, id 5
    // would come fourth and be reported, and so would the rows after it.
    const int id = count + 1;
    check.Expect(rows.Integer(0) == id, Row("Game", count) + "Id is not " + std::to_string(id));
    check.Expect(rows.Integer(1) == (id - 1) % 3 + 1 && rows.Integer(2) == (id - 1) / 3,
                 Row("Game", count) + "wrong Level or Category");
    check.Expect(rows.Integer(3) == 0 && rows.Integer(4) == 0 && rows.Integer(5) == 0,
                 Row("Game", count) + "not a cleared cell");
  }
  check.Expect(count == boardCellCount, "Game: " + std::to_string(count) + " rows, exactly 9 needed");
}

void VerifyQuestions(Connection& db, const Bank& bank, Checker& check) {
  Statement rows(db, "SELECT Id, Level, IdCategory, Category, IsSeen, CategoryGroup FROM Questions");
  int count = 0;
  for (; rows.Step(); ++count) {
    // Integer division gives the zero-based category: at count 7 the row must have Id 8, Level 2,
    // IdCategory 3 and the name and group of categories[2].
    const int categoryIndex = count / levelsPerCategory;
    check.Expect(rows.Integer(0) == count + 1, Row("Questions", count) + "Id is not " + std::to_string(count + 1));
    check.Expect(rows.Integer(1) == count % levelsPerCategory + 1, Row("Questions", count) + "wrong Level");
    check.Expect(rows.Integer(2) == categoryIndex + 1, Row("Questions", count) + "wrong IdCategory");
    // The bound is tested first, so a surplus row is reported as a wrong category instead of
    // indexing past the end of the vector.
    check.Expect(static_cast<std::size_t>(categoryIndex) < bank.categories.size() &&
                     rows.Text(3) == bank.categories[categoryIndex].name,
                 Row("Questions", count) + "wrong Category");
    check.Expect(static_cast<std::size_t>(categoryIndex) < bank.categories.size() &&
                     rows.Text(5) == bank.categories[categoryIndex].group,
                 Row("Questions", count) + "wrong CategoryGroup");
    check.Expect(rows.Integer(4) == 0, Row("Questions", count) + "already seen");
  }
  check.Expect(static_cast<std::size_t>(count) == bank.categories.size() * levelsPerCategory,
               "Questions: " + std::to_string(count) + " rows, one per level of every category needed");
}

// Commas plus one: "ab,cd,e" gives 3, and an empty list gives 1.
int PieceCount(std::string_view list) {
  int count = 1;
  for (char c : list) count += c == ',';
  return count;
}

void VerifyFinals(Connection& db, const Bank& bank, Checker& check) {
  Statement rows(db, "SELECT Id, Tiles, TilesCount, IsSeen FROM Final");
  int count = 0;
  for (; rows.Step(); ++count) {
    const int tiles = PieceCount(rows.Text(1));
    check.Expect(rows.Integer(0) == count + 1, Row("Final", count) + "Id is not " + std::to_string(count + 1));
    check.Expect(rows.Integer(2) == tiles, Row("Final", count) + "TilesCount differs from the tiles");
    check.Expect(tiles >= dealtTileCount, Row("Final", count) + "fewer than 12 tiles");
    check.Expect(rows.Integer(3) == 0, Row("Final", count) + "already seen");
  }
  // The loop sees only rows that exist; this total is what notices rows absent from the end or an
  // empty table.
  check.Expect(static_cast<std::size_t>(count) == bank.finals.size(),
               "Final: " + std::to_string(count) + " rows, one per final question needed");
}

}  // namespace

bool WriteDatabase(const Bank& bank, const std::filesystem::path& schema, const std::filesystem::path& out,
                   Diagnostics& diagnostics) {
  const std::filesystem::path temp = out.string() + ".tmp";
  // The caller's earlier faults stay in the list, so success means no growth since this count, not
  // an empty list.
  const std::size_t faultsBefore = diagnostics.size();
  RemoveDatabaseFiles(temp);
  try {
    {
      // The inner scope closes the connection before the check opens the file again and before the
      // rename moves it.
      Connection db(temp, Connection::Mode::Create);
      db.Run(ReadText(schema));
      // One transaction holds all the rows; otherwise SQLite would commit each insert on its own,
      // which is far slower.
      db.Run("BEGIN");
      InsertSettings(db);
      InsertBoardCells(db);
      InsertQuestions(db, bank);
      InsertFinals(db, bank);
      db.Run("COMMIT");
    }
    VerifyDatabase(bank, temp, diagnostics);
    // One fault from the check is enough to leave an existing output untouched. The temp name only
    // adds a suffix, so both paths share a directory and the rename needs no copying; if it fails
    // it throws and is reported below.
    if (diagnostics.size() == faultsBefore) std::filesystem::rename(temp, out);
  } catch (const std::exception& error) {
    diagnostics.push_back({out, 0, error.what()});
  }
  RemoveDatabaseFiles(temp);
  return diagnostics.size() == faultsBefore;
}

void VerifyDatabase(const Bank& bank, const std::filesystem::path& file, Diagnostics& diagnostics) {
  Checker check(file, diagnostics);
  // An SqlError ends the check where it occurs, but faults found before it stay in the list.
  try {
    Connection db(file, Connection::Mode::ReadOnly);
    VerifySettings(db, check);
    VerifyBoardCells(db, check);
    VerifyQuestions(db, bank, check);
    VerifyFinals(db, bank, check);
  } catch (const SqlError& error) {
    diagnostics.push_back({file, 0, error.what()});
  }
}

}  // namespace bank
