#pragma once
// SQL access layer over one SQLite file.
//
//   Database      a connection to the writable working copy, made from the shipped file on
//                 first use; query into records, execute with bound values, transactions,
//                 close, and re-initialise from the shipped file (with the overwrite option).
//   Transaction   begun on a connection, rolled back on scope exit unless committed
//   Record rule   each result column fills the record property of the same name (or alias);
//                 a record type describes its columns with a static Columns(ColumnMap<R>&).
//
// Errors are logged at error level and never thrown: a failed query returns no rows.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// A positional "?" argument: a 32-bit integer or a text.
using SqlValue = std::variant<int, std::string>;
using SqlArgs = std::vector<SqlValue>;

// One column's value as SQLite returned it.
struct SqlCell {
  std::string_view name;
  bool isNull = true;
  std::int64_t integer = 0;
  std::string_view text;  // valid only while the row is being read
};

// Maps column names to a record's members. Records list their columns once:
//   static void Columns(platform::ColumnMap<Final>& m) { m.Add("Id", &Final::Id); ... }
template <class Record>
class ColumnMap {
 public:
  void Add(std::string_view name, int Record::*member) { ints.push_back({name, member}); }
  void Add(std::string_view name, std::string Record::*member) { texts.push_back({name, member}); }

  // Fills the member named like the cell's column; unknown columns are ignored.
  void Fill(Record& record, const SqlCell& cell) const {
    for (const auto& c : ints)
      if (c.name == cell.name) { record.*(c.member) = cell.isNull ? 0 : static_cast<int>(cell.integer); return; }
    for (const auto& c : texts)
      if (c.name == cell.name) { record.*(c.member) = cell.isNull ? std::string() : std::string(cell.text); return; }
  }

  static const ColumnMap& Of() {
    static const ColumnMap map = [] { ColumnMap m; Record::Columns(m); return m; }();
    return map;
  }

 private:
  template <class M> struct Column { std::string_view name; M member; };
  std::vector<Column<int Record::*>> ints;
  std::vector<Column<std::string Record::*>> texts;
};

// RAII prepared statement, kept by the connection for reuse by its SQL text.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt != nullptr; }
  bool Bind(const SqlArgs& args);
  // Steps once: true while a row is available.
  bool Step();
  // The last Step ended in an error (logged) rather than at the end of the rows.
  bool Failed() const { return failed; }
  int ColumnCount() const;
  SqlCell Cell(int column) const;
  void Reset();

 private:
  sqlite3* db;
  sqlite3_stmt* stmt = nullptr;
  bool failed = false;
};

class Database {
 public:
  // Nothing is opened until Init().
  Database(std::filesystem::path shippedFile, std::filesystem::path workingFile);

  // With a seed, every connection's random() ("order by random()") draws from one generator
  // started on it, so that a seeded run deals the same rows; without, SQLite's own random().
  static void SeedRandom(std::optional<std::uint64_t> seed);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the working copy, first copying the shipped file when there is none. With the
  // overwrite option set and force true, the shipped file replaces the working copy.
  bool Init(bool force = false);
  void SetOverwrite(bool overwrite) { this->overwrite = overwrite; }
  void Close();
  bool IsOpen() const { return db != nullptr; }

  template <class Record>
  std::vector<Record> Query(std::string_view sql, const SqlArgs& args = {}) {
    std::vector<Record> rows;
    Statement* s = Prepare(sql, args);
    if (!s) return rows;
    const auto& map = ColumnMap<Record>::Of();
    const int columns = s->ColumnCount();
    while (s->Step()) {
      Record& record = rows.emplace_back();
      for (int c = 0; c < columns; ++c) map.Fill(record, s->Cell(c));
    }
    if (s->Failed()) rows.clear();
    s->Reset();
    return rows;
  }

  // The first record of a query, or a default record (logged) when none came.
  template <class Record>
  Record QueryFirst(std::string_view sql, const SqlArgs& args = {}) {
    auto rows = Query<Record>(sql, args);
    if (rows.empty()) {
      LogNoRow(sql);
      return Record{};
    }
    return std::move(rows.front());
  }

  bool Execute(std::string_view sql, const SqlArgs& args = {});
  // Prefer a Transaction, which cannot be left open on an early return.
  bool BeginTransaction();
  bool Commit();
  bool Rollback();

  const std::filesystem::path& WorkingFile() const { return workingFile; }
  const std::filesystem::path& ShippedFile() const { return shippedFile; }

 private:
  Statement* Prepare(std::string_view sql, const SqlArgs& args);
  void LogNoRow(std::string_view sql) const;

  std::filesystem::path shippedFile;
  std::filesystem::path workingFile;
  bool overwrite = false;
  sqlite3* db = nullptr;
  // Looked up by the SQL text as given, without making a string of it first.
  struct SqlTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
  };
  std::unordered_map<std::string, std::unique_ptr<Statement>, SqlTextHash, std::equal_to<>> statements;
};

// A transaction that rolls back unless it was committed, so that no return path leaves one
// open on the connection:
//   platform::Transaction transaction(db);
//   if (!transaction.Began() || !db.Execute(...)) return false;
//   return transaction.Commit();
class Transaction {
 public:
  explicit Transaction(Database& db) : db(db), open(db.BeginTransaction()) {}
  ~Transaction() {
    if (open) db.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Began() const { return open; }
  // False when none began or the commit failed; a failed commit is rolled back.
  bool Commit() {
    if (!open) return false;
    open = false;
    if (db.Commit()) return true;
    db.Rollback();
    return false;
  }

 private:
  Database& db;
  bool open;
};

}  // namespace platform
