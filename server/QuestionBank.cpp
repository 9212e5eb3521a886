#include "server/QuestionBank.h"

namespace server {

namespace {

// One statement, its value bound, finalized when it goes.
class BankQuery {
 public:
  BankQuery(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement, nullptr); }
  ~BankQuery() { sqlite3_finalize(statement); }
  BankQuery(const BankQuery&) = delete;
  BankQuery& operator=(const BankQuery&) = delete;

  bool Prepared() const { return statement != nullptr; }
  void Bind(int id) { sqlite3_bind_int(statement, 1, id); }
  // SQLITE_ROW, SQLITE_DONE, or the error.
  int Step() { return sqlite3_step(statement); }
  int Integer(int column) const { return sqlite3_column_int(statement, column); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
  }

 private:
  sqlite3_stmt* statement = nullptr;
};

}  // namespace

QuestionBank::QuestionBank(const std::filesystem::path& file) : file(file) {
  // Read-only, and never made: a mistyped path is an error, not an empty bank.
  sqlite3* opened = nullptr;
  const int status = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  db.reset(opened);
  if (status != SQLITE_OK) throw Unreadable("cannot open it");
  BankQuery settings(db.get(), "SELECT Version FROM Settings WHERE Id = 1");
  if (!settings.Prepared()) throw Unreadable("no settings");
  const int step = settings.Step();
  if (step == SQLITE_DONE) throw std::runtime_error("cannot read the question bank " + file.string() + ": no settings row");
  if (step != SQLITE_ROW) throw Unreadable("no settings");
  version = settings.Integer(0);
}

std::runtime_error QuestionBank::Unreadable(const std::string& what) const {
  return std::runtime_error("cannot read the question bank " + file.string() + ": " + what + " (" +
                            (db ? sqlite3_errmsg(db.get()) : "out of memory") + ")");
}

std::optional<QuestionBank::Entry> QuestionBank::Find(protocol::QuestionKind kind, int id) const {
  BankQuery query(db.get(), kind == protocol::QuestionKind::Board ? "SELECT Question, A FROM Questions WHERE Id = ?"
                                                                  : "SELECT Question, Answer FROM Final WHERE Id = ?");
  if (!query.Prepared()) throw Unreadable("no table of its questions");
  query.Bind(id);
  const int step = query.Step();
  if (step == SQLITE_DONE) return std::nullopt;
  if (step != SQLITE_ROW) throw Unreadable("its questions");
  return Entry{query.Text(0), query.Text(1)};
}

}  // namespace server
