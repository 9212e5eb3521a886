#pragma once
// Owning handles over the sqlite3 C API for the build-time tool. Every failure throws SqlError
// carrying SQLite's message.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace bank {

struct SqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  enum class Mode { ReadOnly, Create };
  Connection(const std::filesystem::path& path, Mode mode);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs one or more statements that return no rows.
  void Run(std::string_view sql);
  sqlite3* Handle() const { return db; }

 private:
  sqlite3* db = nullptr;
};

class Statement {
 public:
  Statement(Connection& connection, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the values to the "?" placeholders in order.
  template <class... Values>
  Statement& Bind(const Values&... values) {
    int position = 0;
    (BindOne(++position, values), ...);
    return *this;
  }
  // Steps once: true while a row is available.
  bool Step();
  // Runs to completion and makes the statement ready for new values.
  void Execute();
  int ColumnCount() const;
  long long Integer(int column) const;
  std::string Text(int column) const;

 private:
  void BindOne(int position, long long value);
  void BindOne(int position, int value) { BindOne(position, static_cast<long long>(value)); }
  void BindOne(int position, std::string_view value);
  void BindOne(int position, const std::string& value) { BindOne(position, std::string_view(value)); }
  void BindOne(int position, const char* value) { BindOne(position, std::string_view(value)); }

  sqlite3* db;
  sqlite3_stmt* stmt = nullptr;
};

}  // namespace bank
