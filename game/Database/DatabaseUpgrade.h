#pragma once
// Carries the player's data from the working copy into a newly shipped database: the music
// and effects switches, the daily total, the profile, the day mark, the seen marks of questions
// and final questions (by position: the i-th row read gives its mark to Id i + 1), the won games
// that wait in the outbox for the score service and the history of finished games with their
// answers (every row as it was, its id too).
//
// The new copy is prepared in a file beside the working copy and renamed over it only when
// complete, so an app killed at any moment leaves either the old working copy untouched or the
// new one with every carried value.
#include <filesystem>
#include <functional>

#include "platform/Database.h"

namespace DatabaseUpgrade {

// The points the upgrade passes, in this order; MarkCarried once per seen mark written.
enum class Step {
  Read,              // the old values are in memory
  Copied,            // the shipped file is copied beside the working copy and open
  SettingsCarried,
  MarkCarried,
  FinalCarried,      // its transaction committed
  QuestionsCarried,  // its transaction committed
  OutboxCarried,     // its transaction committed
  HistoryCarried,    // its transaction committed
  Synced,            // the prepared file is closed and on disk
  Closed,            // the connection on the old working copy is closed
  Replaced,          // the prepared file now is the working copy
  FolderSynced,
  Reopened,
};

// Called at every step; a test may end the process there. Production passes nothing.
using Progress = std::function<void(Step)>;

// True for a working copy made from an older bank than the shipped one: its Version is at least
// the first and below the shipped file's (ShippedVersion).
bool IsDue(int workingVersion);

// Runs when the upgrade is due for the working copy's Version and otherwise reads, closes and
// copies nothing.
// The connection is open on the working copy afterwards either way. True when the new copy
// with the carried values became the working copy; false when the upgrade did not run or gave
// up before the replacement, which leaves the old copy as it was (the next start tries again).
bool Run(platform::Database& db, const Progress& progress = {});

// Where the new copy is prepared: beside the working copy, so that renaming it is atomic.
std::filesystem::path PreparedFile(const std::filesystem::path& workingFile);

}  // namespace DatabaseUpgrade
