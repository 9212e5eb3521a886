#pragma once
// A working copy of the database for the service object's tests: the shipped schema with one
// settings row, written through the app's own SQL layer into a file of a temp folder.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Database/Model/Settings.h"
#include "platform/Database.h"

namespace settingsdb {

inline void WriteDatabase(const std::filesystem::path& file, const Settings& s) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc).close();  // an empty file is an empty database
  platform::Database db(file.string() + ".none", file);
  db.Init();
  // The schema's statements, without its "--" comments (which may hold a ';').
  std::ifstream schema(std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets" / "questions" / "schema.sql");
  std::stringstream statements;
  for (std::string line; std::getline(schema, line);) statements << line.substr(0, line.find("--")) << '\n';
  for (std::string statement; std::getline(statements, statement, ';');)
    if (statement.find("CREATE") != std::string::npos) db.Execute(statement);
  db.Execute(
      "INSERT INTO Settings (Id, Rodo, Version, QVersion, IsSound, Lang, Total_score, User_name, User_username, "
      "User_avatar, User_gender, User_id, Day, IsPopup) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {s.Id, s.Rodo, s.Version, s.QVersion, s.IsSound, s.Lang, s.Total_score, s.User_name, s.User_username,
       s.User_avatar, s.User_gender, s.User_id, s.Day, s.IsPopup});
}

// The whole row, read through a connection of its own.
inline Settings ReadRow(const std::filesystem::path& file) {
  platform::Database db(file.string() + ".none", file);
  db.Init();
  return db.QueryFirst<Settings>("select * FROM Settings where Id = 1");
}

}  // namespace settingsdb
