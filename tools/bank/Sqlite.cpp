/*
 * Wraps a database connection and a prepared statement so that destructors release their handles
 * and failures to open, prepare, bind, step or run become SqlError. A statement is prepared once,
 * then bound and executed for each row, or stepped and read column by column. It borrows the
 * connection's handle, so it must be destroyed before the connection.
 */
#include "Sqlite.h"

#include <sqlite3.h>

namespace bank {
namespace {

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  throw SqlError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

Connection::Connection(const std::filesystem::path& path, Mode mode) {
  const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    // SQLite may hand out a handle even when opening fails, and the destructor does not run after
    // a throwing constructor, so it is closed here, once its message is copied.
    sqlite3_close(db);
    throw SqlError("cannot open " + path.string() + ": " + message);
  }
}

Connection::~Connection() { sqlite3_close(db); }

void Connection::Run(std::string_view sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw SqlError(text);
  }
}

Statement::Statement(Connection& connection, std::string_view sql) : db(connection.Handle()) {
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
    Fail(db, sql);
}

Statement::~Statement() { sqlite3_finalize(stmt); }

void Statement::BindOne(int position, long long value) {
  if (sqlite3_bind_int64(stmt, position, value) != SQLITE_OK) Fail(db, "bind");
}

void Statement::BindOne(int position, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Step.
  if (sqlite3_bind_text(stmt, position, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    Fail(db, "bind");
}

bool Statement::Step() {
  const int result = sqlite3_step(stmt);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) Fail(db, sqlite3_sql(stmt));
  return false;
}

void Statement::Execute() {
  while (Step()) {
  }
  // SQLite refuses new values on a statement that has run until it is reset; clearing sets the old
  // ones to NULL.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
}

int Statement::ColumnCount() const { return sqlite3_column_count(stmt); }

// Columns count from 0, while placeholders count from 1; a NULL reads as 0.
long long Statement::Integer(int column) const { return sqlite3_column_int64(stmt, column); }

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, sqlite3_column_bytes(stmt, column)) : std::string();
}

}  // namespace bank
