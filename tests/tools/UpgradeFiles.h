#pragma once
// Database files for the upgrade's tests and benchmark, written and read with the sqlite3 C API
// so that they do not depend on the layer under test.
//
//   SqliteFile        an open connection, closed on scope exit
//   DatabaseContents  what a file holds: the settings row, the seen marks, the stored question ids
//   WriteDatabase     the shipped schema and the rows of a DatabaseContents
//   Dump, Marks       a file's rows as text, its seen marks by Id
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database/Model/Settings.h"
#include "ShippedSettings.h"

namespace upgradefiles {

inline const std::filesystem::path schemaFile =
    std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets" / "questions" / "schema.sql";

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SqliteFile {
 public:
  explicit SqliteFile(const std::filesystem::path& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
  }
  ~SqliteFile() { sqlite3_close(db); }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  void Run(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(text + " in: " + sql);
    }
  }

  // Every row of the query, its columns joined by '|'.
  std::vector<std::string> Rows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        row += (c ? "|" : "") + std::string(text ? text : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  sqlite3* db = nullptr;
};

// A text value for SQL, quoted.
inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

struct DatabaseContents {
  Settings settings = ShippedSettings();
  std::vector<int> finalMarks;     // IsSeen of Final rows with Id 1, 2, ...
  std::vector<int> questionMarks;  // IsSeen of the Questions rows in stored order
  // The stored Questions ids when they are not 1, 2, ...; the table then has a plain Id column,
  // as an older bank might, so that rows are read in the order they were stored.
  std::vector<int> questionIds;
  int cellQuestion = 0;  // IdQuestion of every board cell
  std::string tag = "shipped";  // marks the texts, so that two files never look alike
};

inline void WriteDatabase(const std::filesystem::path& path, const DatabaseContents& contents) {
  std::filesystem::remove(path);
  SqliteFile db(path);
  std::string schema = ReadBytes(schemaFile);
  if (!contents.questionIds.empty()) {
    const std::string keyed = "Id INTEGER PRIMARY KEY,\n  Question TEXT NOT NULL,\n  QuestionHelp";
    schema.replace(schema.find(keyed), keyed.size(), "Id INTEGER NOT NULL,\n  Question TEXT NOT NULL,\n  QuestionHelp");
  }
  db.Run(schema);
  db.Run("BEGIN");
  const Settings& s = contents.settings;
  db.Run("INSERT INTO Settings VALUES (" + std::to_string(s.Id) + "," + std::to_string(s.Rodo) + "," +
         std::to_string(s.Version) + "," + std::to_string(s.QVersion) + "," + std::to_string(s.IsSound) + "," +
         Quote(s.Lang) + "," + std::to_string(s.Total_score) + "," + Quote(s.User_name) + "," +
         Quote(s.User_username) + "," + Quote(s.User_avatar) + "," + Quote(s.User_gender) + "," + Quote(s.User_id) +
         "," + Quote(s.Day) + "," + std::to_string(s.IsPopup) + ")");
  for (int id = 1; id <= 9; ++id)
    db.Run("INSERT INTO Game VALUES (" + std::to_string(id) + "," + std::to_string((id - 1) % 3 + 1) + "," +
           std::to_string((id - 1) / 3) + "," + std::to_string(contents.cellQuestion) + ",0,0)");
  for (std::size_t i = 0; i < contents.questionMarks.size(); ++i) {
    const int id = contents.questionIds.empty() ? static_cast<int>(i + 1) : contents.questionIds[i];
    const std::string text = Quote(contents.tag + " " + std::to_string(id));
    db.Run("INSERT INTO Questions (Id, Question, QuestionHelp, A, B, C, D, Category, Level, IsSeen, IdCategory) "
           "VALUES (" + std::to_string(id) + "," + text + "," + text +
           ",'A','B','C','D'," + Quote("Kategoria " + std::to_string(i / 3 + 1)) + "," +
           std::to_string(i % 3 + 1) + "," + std::to_string(contents.questionMarks[i]) + "," +
           std::to_string(i / 3 + 1) + ")");
  }
  for (std::size_t i = 0; i < contents.finalMarks.size(); ++i)
    db.Run("INSERT INTO Final VALUES (" + std::to_string(i + 1) + "," + Quote(contents.tag + " " + std::to_string(i + 1)) +
           ",'Jan','Jan,a,b,c,d,e,f,g,h,i,j,k',12,'Rozmaitości'," + std::to_string(contents.finalMarks[i]) + ")");
  db.Run("COMMIT");
}

// Every row of every table, in stored order.
inline std::string Dump(const std::filesystem::path& path) {
  SqliteFile db(path);
  std::string dump;
  for (const char* table : {"Settings", "Game", "Questions", "Final"})
    for (const auto& row : db.Rows(std::string("select * from ") + table))
      dump += std::string(table) + ":" + row + "\n";
  return dump;
}

// The seen marks of a table, by ascending Id.
inline std::vector<int> Marks(const std::filesystem::path& path, const std::string& table) {
  SqliteFile db(path);
  std::vector<int> marks;
  for (const auto& row : db.Rows("select IsSeen from " + table + " order by Id")) marks.push_back(std::stoi(row));
  return marks;
}

// 0/1 marks: every `period`-th row from `first` on is seen.
inline std::vector<int> EveryNth(std::size_t count, std::size_t period, std::size_t first = 0) {
  std::vector<int> marks(count, 0);
  for (std::size_t i = first; i < count; i += period) marks[i] = 1;
  return marks;
}

}  // namespace upgradefiles
