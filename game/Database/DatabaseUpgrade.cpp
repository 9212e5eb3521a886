// The database upgrade: read the old values, prepare the new copy beside the working copy,
// swap it in atomically.
//
//   Files        fsync of a file or folder; SQLite's companion files
//   Saved        the values read from the old working copy
//   Prepare      the shipped file copied, the saved values written into it, on disk
//   Run          the whole upgrade, and the order that keeps a kill harmless
#include "Database/DatabaseUpgrade.h"
#include "Database/HistoryTable.h"
#include "Database/OutboxTable.h"
#include "Database/SettingsEffects.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "Database/Model/Final.h"
#include "Database/Model/Outbox.h"
#include "Database/Model/Questions.h"
#include "Database/Model/Settings.h"
#include "Database/ShippedVersion.h"

namespace DatabaseUpgrade {
namespace {

// ---- Files

// Flushes a file's data, or a folder's entries, to the disk.
bool Sync(const std::filesystem::path& path, bool folder) {
  const int fd = open(path.c_str(), O_RDONLY | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

std::filesystem::path Companion(const std::filesystem::path& database, const char* suffix) {
  return database.string() + suffix;
}

// The rollback journal and the write-ahead log with its index: SQLite applies any of them that it
// finds beside a database to that database, whichever file it belonged to.
constexpr const char* companionSuffixes[] = {"-journal", "-wal", "-shm"};

void RemoveCompanions(const std::filesystem::path& database) {
  std::error_code ignored;
  for (const char* suffix : companionSuffixes) std::filesystem::remove(Companion(database, suffix), ignored);
}

void RemoveWithCompanions(const std::filesystem::path& database) {
  std::error_code ignored;
  std::filesystem::remove(database, ignored);
  RemoveCompanions(database);
}

// ---- Saved

struct Saved {
  Settings settings;
  std::vector<Final> finals;
  std::vector<Questions> questions;
  std::vector<Outbox> outbox;
  HistoryTable::Rows history;
};

bool Read(platform::Database& db, Saved& saved) {
  auto settings = db.Query<Settings>("select * FROM Settings where Id = 1");
  if (settings.empty()) return false;
  saved.settings = std::move(settings.front());
  saved.settings.IsEffects = SettingsEffects::Stored(db);  // older copies lack the column
  saved.finals = db.Query<Final>("select * FROM Final");
  saved.questions = db.Query<Questions>("select * FROM Questions");
  saved.outbox = OutboxTable::All(db);
  saved.history = HistoryTable::All(db);
  return true;
}

// ---- Prepare

// Marks travel by position: the row read at position i marks the row with Id i + 1.
template <class Record>
bool CarryMarks(platform::Database& db, const std::vector<Record>& rows, std::string_view update,
                const Progress& progress) {
  platform::Transaction transaction(db);
  if (!transaction.Began()) return false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!db.Execute(update, {rows[i].IsSeen, static_cast<int>(i + 1)})) return false;
    progress(Step::MarkCarried);
  }
  return transaction.Commit();
}

bool Carry(platform::Database& db, const Saved& saved, const Progress& progress) {
  const Settings& s = saved.settings;
  if (!db.Execute("UPDATE Settings SET IsSound = ?, Total_score = ?, User_name = ?, User_username = ?, "
                  "User_avatar = ?, User_gender = ?, User_id = ?, Day = ?",
                  {s.IsSound, s.Total_score, s.User_name, s.User_username, s.User_avatar, s.User_gender, s.User_id,
                   s.Day}))
    return false;
  if (!SettingsEffects::Set(db, s.IsEffects)) return false;
  progress(Step::SettingsCarried);
  if (!CarryMarks(db, saved.finals, "Update Final Set IsSeen = ? Where Id = ?", progress)) return false;
  progress(Step::FinalCarried);
  if (!CarryMarks(db, saved.questions, "Update Questions Set IsSeen = ? Where Id = ?", progress)) return false;
  progress(Step::QuestionsCarried);
  if (!OutboxTable::Restore(db, saved.outbox)) return false;
  progress(Step::OutboxCarried);
  if (!HistoryTable::Restore(db, saved.history)) return false;
  progress(Step::HistoryCarried);
  return true;
}

// The new copy, complete and on disk in `prepared`. A connection on a file that does not exist
// yet makes it from the shipped file.
bool Prepare(const std::filesystem::path& shipped, const std::filesystem::path& prepared, const Saved& saved,
             const Progress& progress) {
  RemoveWithCompanions(prepared);  // left by an upgrade that was cut short
  {
    platform::Database copy(shipped, prepared);
    if (!copy.Init()) return false;
    progress(Step::Copied);
    if (!Carry(copy, saved, progress)) return false;
  }
  return Sync(prepared, false);
}

// Opens the file now at the working path; the overwrite option must not copy the shipped file
// over it.
void Reopen(platform::Database& db) {
  db.SetOverwrite(false);
  db.Init(true);
}

}  // namespace

std::filesystem::path PreparedFile(const std::filesystem::path& workingFile) {
  return workingFile.string() + ".upgrade";
}

bool IsDue(int workingVersion) {
  return workingVersion >= ShippedVersion::first && workingVersion < ShippedVersion::current;
}

// ---- Run

bool Run(platform::Database& db, const Progress& progress) {
  const Progress report = progress ? progress : Progress([](Step) {});
  const auto version = db.Query<Settings>("SELECT Version FROM Settings WHERE Id = 1;");
  if (version.empty() || !IsDue(version.front().Version)) return false;

  Saved saved;
  if (!Read(db, saved)) return false;
  report(Step::Read);

  const std::filesystem::path working = db.WorkingFile();
  const std::filesystem::path prepared = PreparedFile(working);
  if (!Prepare(db.ShippedFile(), prepared, saved, report)) {
    RemoveWithCompanions(prepared);
    return false;
  }
  report(Step::Synced);

  // Until the rename the old working copy is whole and in place; from it on, the new one is.
  db.Close();
  report(Step::Closed);
  RemoveCompanions(working);  // closed cleanly, the old copy needs none of them; the new one must not get them
  std::error_code renameError;
  std::filesystem::rename(prepared, working, renameError);
  if (renameError) {
    RemoveWithCompanions(prepared);
    Reopen(db);
    return false;
  }
  report(Step::Replaced);
  Sync(working.has_parent_path() ? working.parent_path() : ".", true);
  report(Step::FolderSynced);

  Reopen(db);
  report(Step::Reopened);
  return true;
}

}  // namespace DatabaseUpgrade
