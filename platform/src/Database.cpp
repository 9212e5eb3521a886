// SQL access layer over one SQLite file.
//
//   Statement   prepare (one statement per text), bind, step, read cells, reset
//   Database    the working copy (made or replaced from the shipped file), open and check,
//               the statement cache, execute, transactions
#include "platform/Database.h"

#include <sqlite3.h>

#include <random>
#include <system_error>

#include "platform/Log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Statements built with spliced values would otherwise pile up for the connection's life.
constexpr std::size_t kMaxCachedStatements = 64;

void LogSqlError(std::string_view what, sqlite3* db, std::string_view sql) {
  LogError(std::string(what) + ": " + sqlite3_errmsg(db) + " in \"" + std::string(sql) + "\"");
}

// True when the text after the first statement holds another one (not just blanks or comments).
bool HoldsAnotherStatement(sqlite3* db, std::string_view rest) {
  sqlite3_stmt* next = nullptr;
  const int rc = sqlite3_prepare_v2(db, rest.data(), static_cast<int>(rest.size()), &next, nullptr);
  sqlite3_finalize(next);
  return rc != SQLITE_OK || next != nullptr;
}

}  // namespace

// ---- Statement ----

Statement::Statement(sqlite3* db, std::string_view sql) : db(db) {
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
    LogSqlError("SQL cannot be prepared", db, sql);
    sqlite3_finalize(stmt);
    stmt = nullptr;
    return;
  }
  if (!stmt) {
    LogError("SQL holds no statement: \"" + std::string(sql) + "\"");
    return;
  }
  // Only the first statement of a text would run; refuse rather than drop the rest unseen.
  const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
  if (HoldsAnotherStatement(db, rest)) {
    LogError("SQL holds more than one statement: \"" + std::string(sql) + "\"");
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt); }

bool Statement::Bind(const SqlArgs& args) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (static_cast<int>(args.size()) != expected) {
    LogError("SQL takes " + std::to_string(expected) + " values, " + std::to_string(args.size()) + " given: \"" +
             sqlite3_sql(stmt) + "\"");
    return false;
  }
  for (int i = 0; i < expected; ++i) {
    const SqlValue& value = args[static_cast<std::size_t>(i)];
    const int rc = std::holds_alternative<int>(value)
                       ? sqlite3_bind_int(stmt, i + 1, std::get<int>(value))
                       : sqlite3_bind_text(stmt, i + 1, std::get<std::string>(value).data(),
                                           static_cast<int>(std::get<std::string>(value).size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) {
      LogSqlError("SQL value " + std::to_string(i + 1) + " cannot be bound", db, sqlite3_sql(stmt));
      return false;
    }
  }
  return true;
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed = true;
    LogSqlError("SQL failed", db, sqlite3_sql(stmt));
  }
  return false;
}

int Statement::ColumnCount() const { return sqlite3_column_count(stmt); }

SqlCell Statement::Cell(int column) const {
  SqlCell cell;
  const char* name = sqlite3_column_name(stmt, column);
  cell.name = name ? name : "";
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return cell;
  cell.isNull = false;
  // The number first: reading the text of a number converts the value in place, not back.
  cell.integer = sqlite3_column_int64(stmt, column);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text) cell.text = std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
  return cell;
}

void Statement::Reset() {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  failed = false;
}

// ---- Database ----

Database::Database(fs::path shippedFile, fs::path workingFile)
    : shippedFile(std::move(shippedFile)), workingFile(std::move(workingFile)) {}

Database::~Database() { Close(); }

namespace {

bool CopyShipped(const fs::path& shipped, const fs::path& working) {
  std::error_code ec;
  if (working.has_parent_path()) {
    fs::create_directories(working.parent_path(), ec);
    if (ec) {
      LogError("the data folder cannot be made: " + working.parent_path().string() + ": " + ec.message());
      return false;
    }
  }
  // A journal left by the old copy would be rolled into the new one at its first read.
  for (const char* suffix : {"-journal", "-wal"}) fs::remove(fs::path(working.string() + suffix), ec);
  fs::copy_file(shipped, working, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    LogError("the shipped database " + shipped.string() + " cannot be copied to " + working.string() + ": " +
             ec.message());
    return false;
  }
  return true;
}

std::optional<std::mt19937_64>& SeededRandom() {
  static std::optional<std::mt19937_64> generator;
  return generator;
}

// random() as SQLite defines it, a signed 64-bit integer, from the seeded generator.
void DrawSeededRandom(sqlite3_context* context, int, sqlite3_value**) {
  sqlite3_result_int64(context, static_cast<sqlite3_int64>((*SeededRandom())()));
}

// Opens an existing database file for reading and writing; null (logged) when it is unusable.
sqlite3* OpenExisting(const fs::path& file) {
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
  std::string problem;
  if (rc != SQLITE_OK) {
    problem = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
  } else if (sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A file that is not a database opens without complaint and fails at its first read.
    problem = sqlite3_errmsg(handle);
  }
  if (problem.empty() && SeededRandom() &&
      sqlite3_create_function(handle, "random", 0, SQLITE_UTF8, nullptr, DrawSeededRandom, nullptr, nullptr) !=
          SQLITE_OK)
    problem = sqlite3_errmsg(handle);
  if (problem.empty()) return handle;
  LogError("the database " + file.string() + " cannot be opened: " + problem);
  sqlite3_close_v2(handle);
  return nullptr;
}

}  // namespace

void Database::SeedRandom(std::optional<std::uint64_t> seed) {
  if (seed) SeededRandom().emplace(*seed);
  else SeededRandom().reset();
}

bool Database::Init(bool force) {
  if (IsOpen()) {
    if (!force) return true;
    Close();
  }
  std::error_code ec;
  const bool replace = force && overwrite;
  if (replace || !fs::exists(workingFile, ec)) {
    if (!CopyShipped(shippedFile, workingFile)) return false;
  }
  db = OpenExisting(workingFile);
  return db != nullptr;
}

void Database::Close() {
  statements.clear();  // every statement is finalised before its connection closes
  sqlite3_close_v2(db);
  db = nullptr;
}

Statement* Database::Prepare(std::string_view sql, const SqlArgs& args) {
  if (!db) {
    LogError("the database is not open: \"" + std::string(sql) + "\"");
    return nullptr;
  }
  auto found = statements.find(sql);
  if (found == statements.end()) {
    auto statement = std::make_unique<Statement>(db, sql);
    if (!statement->Ok()) return nullptr;
    if (statements.size() >= kMaxCachedStatements) statements.clear();
    found = statements.emplace(std::string(sql), std::move(statement)).first;
  }
  Statement* statement = found->second.get();
  if (!statement->Bind(args)) {
    statement->Reset();
    return nullptr;
  }
  return statement;
}

bool Database::Execute(std::string_view sql, const SqlArgs& args) {
  Statement* statement = Prepare(sql, args);
  if (!statement) return false;
  while (statement->Step()) {
  }
  const bool ok = !statement->Failed();
  statement->Reset();
  return ok;
}

bool Database::BeginTransaction() { return Execute("BEGIN TRANSACTION"); }
bool Database::Commit() { return Execute("COMMIT"); }
bool Database::Rollback() { return Execute("ROLLBACK"); }

void Database::LogNoRow(std::string_view sql) const { LogError("no row came from \"" + std::string(sql) + "\""); }

}  // namespace platform
