// The shipped database the bank compiler writes.
//
//   BankDatabase        the good folder's rows; a failed write leaves no file behind
//   VerifyDatabase      a written file that breaks what the game relies on is refused
//   ShippedBank         the real bank under assets/questions compiles
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "BankFixture.h"
#include "DatabaseWriter.h"
#include "Sqlite.h"

namespace {

using bankfixture::BankFolder;
using bankfixture::Lines;

// Writes bank databases into temporary folders and checks them by reading the rows back with plain
// SQL. LoadGood turns the fixture's folder into a bank, WriteDatabase stores that bank under the
// shipped schema, and Rows returns the stored rows as text that can be compared. The failure tests
// start from the same good bank and spoil one thing: the schema before the write, or the finished
// file before VerifyDatabase reads it. The last test sends the real question folder down the same
// path. A write that must succeed is a fatal check, since the steps after it need the file.
const std::filesystem::path questionsFolder = std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets" / "questions";
// Built from questionsFolder, which must stay above it: objects at this level are initialised in
// the order they are written.
const std::filesystem::path schemaFile = questionsFolder / "schema.sql";

// Binary mode returns the bytes unchanged, so comparing two contents is exact. A file that cannot
// be opened gives an empty string and no error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every row of the query, its columns joined by '|'.
std::vector<std::string> Rows(const std::filesystem::path& file, const std::string& sql) {
  bank::Connection db(file, bank::Connection::Mode::ReadOnly);
  bank::Statement query(db, sql);
  std::vector<std::string> rows;
  while (query.Step()) {
    std::string row;
    // The separator goes before each column but the first, so an empty last column still shows:
    // category 1 without a group reads "1|".
    for (int c = 0; c < query.ColumnCount(); ++c) row += (c ? "|" : "") + query.Text(c);
    rows.push_back(row);
  }
  return rows;
}

bank::Bank LoadGood(const BankFolder& folder) {
  bank::Diagnostics diagnostics;
  bank::Bank loaded = folder.Load(diagnostics);
  // The non-fatal form, because a fatal ASSERT cannot stand in a function that returns a value.
  // The text after << is evaluated only when the check fails, so diagnostics[0] is never read from
  // an empty list.
  EXPECT_TRUE(diagnostics.empty()) << diagnostics[0].Text();
  return loaded;
}

TEST(BankDatabase, TheGoodFolderGivesTheShippedRows) {
  BankFolder folder;
  Lines grouped = bankfixture::GoodCategory(bankfixture::goodCategoryNames[2]);
  // Index 2 is the line just below 'category:', the one place where a group line is accepted.
  grouped.insert(grouped.begin() + 2, "group: zwierzeta");
  folder.WriteCategory(2, grouped);
  TempFolder out;
  const auto file = out.Path() / "teleturniej.db";
  bank::Diagnostics diagnostics;
  ASSERT_TRUE(bank::WriteDatabase(LoadGood(folder), schemaFile, file, diagnostics)) << diagnostics[0].Text();

  EXPECT_EQ(Rows(file, "select * from Settings"),
            (std::vector<std::string>{"1|0|2|1|1|pl|0|-|-|-|-|-|-|0"}));
  // The second column runs from 1 to 3 within each value of the third, so the id is 3 * third +
  // second: row 6 has 3 * 1 + 3.
  EXPECT_EQ(Rows(file, "select * from Game"),
            (std::vector<std::string>{"1|1|0|0|0|0", "2|2|0|0|0|0", "3|3|0|0|0|0", "4|1|1|0|0|0", "5|2|1|0|0|0",
                                      "6|3|1|0|0|0", "7|1|2|0|0|0", "8|2|2|0|0|0", "9|3|2|0|0|0"}));
  // Ids count through the levels of one category before the next begins: Id = 3 * (IdCategory - 1)
  // + Level, so level 2 of category 2 is question 5.
  EXPECT_EQ(Rows(file, "select Id, IdCategory, Category, Level, IsSeen from Questions"),
            (std::vector<std::string>{"1|1|Zwierzęta świata|1|0", "2|1|Zwierzęta świata|2|0",
                                      "3|1|Zwierzęta świata|3|0", "4|2|Przyroda|1|0", "5|2|Przyroda|2|0",
                                      "6|2|Przyroda|3|0", "7|3|Ptaki|1|0", "8|3|Ptaki|2|0", "9|3|Ptaki|3|0"}));
  EXPECT_EQ(Rows(file, "select distinct IdCategory, CategoryGroup from Questions"),
            (std::vector<std::string>{"1|", "2|", "3|zwierzeta"}));
  EXPECT_EQ(Rows(file, "select Question, QuestionHelp, A, B, C, D from Questions where Id = 1"),
            (std::vector<std::string>{"Ile nóg ma pająk? (Zwierzęta świata)|Pająki to nie owady.|Osiem|Sześć|Dziesięć|"
                                      "Cztery (Zwierzęta świata)"}));
  // The number after the tiles must equal the tiles in the list: 12 for the first row, 13 for the
  // second, whose extra tile is 'ork'.
  EXPECT_EQ(Rows(file, "select * from Final"),
            (std::vector<std::string>{
                "1|Kto napisał „Pana Tadeusza”?|Adam Mickiewicz,Mickiewicz|Adam,Mickiewicz,Juliusz,Słowacki,Cyprian,"
                "Norwid,Henryk,Sienkiewicz,Bolesław,Prus,Jan,Kochanowski|12|Literatura|0",
                "2|Które miasto nazywano Nowym Amsterdamem?|Nowy Jork|Nowy J,Nowy,Jork,Paryż,Rzym,Oslo,Ateny,Praga,"
                "Wiedeń,Berlin,Madryt,Konstantynopol,ork|13|Miasta|0"}));
}

struct FailedWriteCase {
  const char* name;
  std::string schema;  // written to schema.sql; nothing means no schema file at all
  std::string message;
};

// The shipped schema with each (from, to) text replaced once.
std::string ShippedSchemaWith(std::initializer_list<std::pair<std::string, std::string>> changes) {
  std::string schema = ReadFile(schemaFile);
  // Each change works on the result of the one before. A text that is not in the schema makes find
  // return npos and replace throw, so a case cannot run by accident on an unchanged schema.
  for (const auto& [from, to] : changes) schema.replace(schema.find(from), from.size(), to);
  return schema;
}

TEST(BankDatabase, AFailedWriteLeavesTheOldFileAndNoTempFile) {
  // The last case keys Questions on (Category, Id) without a rowid, so the table is walked by
  // category name. 'Przyroda' then comes before 'Ptaki' and 'Zwierzęta świata', and as the second
  // category it owns ids 4 to 6: the first row read has Id 4, not 1.
  const FailedWriteCase cases[] = {
      {"no schema", "", "cannot read"},
      {"a broken schema", "CREATE TABLE Settings (", "incomplete input"},
      {"a schema that stores questions by category name",
       ShippedSchemaWith({{"Id INTEGER PRIMARY KEY,\n  Question TEXT", "Id INTEGER NOT NULL,\n  Question TEXT"},
                          {"CategoryGroup TEXT NOT NULL DEFAULT ''\n)",
                           "CategoryGroup TEXT NOT NULL DEFAULT '', PRIMARY KEY (Category, Id)\n) WITHOUT ROWID"}}),
       "Questions row 1: Id is not 1"},
  };
  for (const auto& c : cases) {
    BankFolder folder;
    TempFolder out;
    const auto file = out.Path() / "teleturniej.db";
    const auto schema = out.Path() / "schema.sql";
    // Stands for an earlier build. It is plain text and no database, so any write to it would show
    // in the comparison below.
    bankfixture::WriteFile(file, "the database of the last good build");
    if (!c.schema.empty()) bankfixture::WriteFile(schema, c.schema);

    bank::Diagnostics diagnostics;
    EXPECT_FALSE(bank::WriteDatabase(LoadGood(folder), schema, file, diagnostics)) << c.name;
    ASSERT_FALSE(diagnostics.empty()) << c.name;
    EXPECT_NE(diagnostics[0].message.find(c.message), std::string::npos) << c.name << ": " << diagnostics[0].Text();
    EXPECT_EQ(ReadFile(file), "the database of the last good build") << c.name;
    // Only the old database may remain, plus the schema when the case wrote one. One entry more
    // would be a temporary file left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Path()), {}), c.schema.empty() ? 1 : 2) << c.name;
  }
}

struct DriftCase {
  const char* name;
  const char* change;  // SQL run on a good file
  std::string message;
};

TEST(VerifyDatabase, RefusesAFileTheGameCannotRelyOn) {
  // Each change breaks one rule and leaves its neighbours intact where it can. Moving question 9
  // to id 100 keeps nine rows, so the count alone would not notice. The two-tile case also sets
  // TilesCount to 2, so the count agrees and the minimum of 12 has to catch it.
  const DriftCase cases[] = {
      {"a second settings row", "INSERT INTO Settings (Id, Version) VALUES (2, 2)", "Settings: 2 rows"},
      {"version 1", "UPDATE Settings SET Version = 1", "Version 1 would upgrade at every start"},
      {"a profile set", "UPDATE Settings SET User_name = ''", "User_name is not '-'"},
      {"a day set", "UPDATE Settings SET Day = '01-01-2025'", "Day is not '-'"},
      {"sound off", "UPDATE Settings SET IsSound = 0", "IsSound is not on"},
      {"a total", "UPDATE Settings SET Total_score = 5", "Total_score is not 0"},
      {"a tenth cell", "INSERT INTO Game VALUES (10, 1, 3, 0, 0, 0)", "Game: 10 rows"},
      {"eight cells", "DELETE FROM Game WHERE Id = 9", "Game: 8 rows"},
      {"a dealt cell", "UPDATE Game SET IdQuestion = 4 WHERE Id = 2", "Game row 2: not a cleared cell"},
      {"a cell of the wrong level", "UPDATE Game SET Level = 1 WHERE Id = 6", "Game row 6: wrong Level"},
      {"a gap in the question ids", "UPDATE Questions SET Id = 100 WHERE Id = 9", "Questions row 9: Id is not 9"},
      {"a missing question", "DELETE FROM Questions WHERE Id = 9", "Questions: 8 rows"},
      {"a question in the wrong category", "UPDATE Questions SET IdCategory = 1 WHERE Id = 4",
       "Questions row 4: wrong IdCategory"},
      {"a level out of place", "UPDATE Questions SET Level = 3 WHERE Id = 1", "Questions row 1: wrong Level"},
      {"a seen question", "UPDATE Questions SET IsSeen = 1 WHERE Id = 2", "Questions row 2: already seen"},
      {"a renamed category", "UPDATE Questions SET Category = 'Inna' WHERE Id = 5", "Questions row 5: wrong Category"},
      {"a category put in a group", "UPDATE Questions SET CategoryGroup = 'ptaki' WHERE Id = 7",
       "Questions row 7: wrong CategoryGroup"},
      {"a wrong tile count", "UPDATE Final SET TilesCount = 12 WHERE Id = 2", "Final row 2: TilesCount"},
      {"too few tiles", "UPDATE Final SET Tiles = 'a,b', TilesCount = 2 WHERE Id = 1", "fewer than 12 tiles"},
      {"final ids from 0", "UPDATE Final SET Id = Id - 1", "Final row 1: Id is not 1"},
      {"a final question lost", "DELETE FROM Final WHERE Id = 2", "Final: 1 rows"},
  };
  BankFolder folder;
  // The bank is loaded once and only read, while each case writes its own database, so damage from
  // one case cannot reach the next.
  const bank::Bank loaded = LoadGood(folder);
  for (const auto& c : cases) {
    TempFolder out;
    const auto file = out.Path() / "teleturniej.db";
    bank::Diagnostics diagnostics;
    ASSERT_TRUE(bank::WriteDatabase(loaded, schemaFile, file, diagnostics));
    // The connection is a temporary that is destroyed at the end of this statement, before
    // VerifyDatabase opens the file.
    bank::Connection(file, bank::Connection::Mode::Create).Run(c.change);

    bank::VerifyDatabase(loaded, file, diagnostics);
    // One change may break several rules at once, so the expected message may stand anywhere in
    // the list.
    const bool found = std::any_of(diagnostics.begin(), diagnostics.end(),
                                   [&](const auto& d) { return d.message.find(c.message) != std::string::npos; });
    EXPECT_TRUE(found) << c.name << (diagnostics.empty() ? ": no fault" : ": " + diagnostics[0].Text());
  }
}

TEST(ShippedBank, TheRealBankCompiles) {
  bank::Diagnostics diagnostics;
  const bank::Bank loaded = bank::LoadBank(questionsFolder, bank::shippedMinimums, diagnostics);
  // Each fault becomes a failure of its own, so one run shows them all.
  for (const auto& d : diagnostics) ADD_FAILURE() << d.Text();
  TempFolder out;
  ASSERT_TRUE(bank::WriteDatabase(loaded, schemaFile, out.Path() / "teleturniej.db", diagnostics));
  // Each category brings one question for each of its three levels. Rows returns text, hence
  // to_string.
  EXPECT_EQ(Rows(out.Path() / "teleturniej.db", "select count(*) from Questions"),
            std::vector<std::string>{std::to_string(3 * loaded.categories.size())});
}

}  // namespace
