#pragma once
// The game's question bank as the listing of reports reads it: the shipped SQLite database
// (tables Settings, Questions, Final), opened read-only, never changed.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

#include "protocol/Forms.h"

namespace server {

class QuestionBank {
 public:
  // Throws std::runtime_error, saying which file and why, when it cannot be read as a bank.
  explicit QuestionBank(const std::filesystem::path& file);
  // The settings row's Version: the version the bank's ids belong to.
  int Version() const { return version; }

  struct Entry {
    std::string question;
    std::string answer;  // the right one; a final's accepted answers, comma-separated
  };
  // The question of the kind with the id, or nothing when the bank has none.
  std::optional<Entry> Find(protocol::QuestionKind kind, int id) const;

 private:
  // The reason, with the file's name and the database's last error.
  std::runtime_error Unreadable(const std::string& what) const;

  struct Close {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
  };
  std::filesystem::path file;
  std::unique_ptr<sqlite3, Close> db;
  int version = 0;
};

}  // namespace server
