#pragma once
// The Outbox table of the working database: requests kept until the score service has answered
// them (won games, question reports), each with the path it goes to. The shipped database has
// no such table; it is made on first use. A table made by an older app has no Path column: it
// gets one whose default is the won games' path, so that the rows it kept stay won games. The
// database upgrade carries the rows into the new copy with their ids and paths.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database/Model/Outbox.h"
#include "platform/Http.h"

namespace OutboxTable {

// Makes the table when the database has none yet, and the Path column when it lacks one.
bool Ensure(platform::Database& db);

// Keeps a form for the path, in a transaction of its own: it is on disk when this returns true.
bool Add(platform::Database& db, std::string_view path, const platform::FormFields& form);
// The oldest waiting row, if any, and the rows' count: of a table that Ensure has made. They come
// at every frame that asks, and Ensure's look at the table costs many times a count.
std::optional<Outbox> Oldest(platform::Database& db);
int Count(platform::Database& db);
bool Remove(platform::Database& db, int id);

// Every row, oldest first; and writing such rows back, ids kept, in one transaction (the
// upgrade).
std::vector<Outbox> All(platform::Database& db);
bool Restore(platform::Database& db, const std::vector<Outbox>& rows);

// A form as the table keeps it, and back; none when the text is not a form.
std::string FormText(const platform::FormFields& form);
std::optional<platform::FormFields> FormOf(const std::string& text);

}  // namespace OutboxTable
