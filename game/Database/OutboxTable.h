#pragma once
// The Outbox table of the working database: won games' submissions kept until the score
// service has answered them. The shipped database has no such table; it is made on first use,
// and the database upgrade carries its rows into the new copy with their ids.
#include <optional>
#include <vector>

#include "Database/Model/Outbox.h"
#include "platform/Http.h"

namespace OutboxTable {

// Makes the table when the database has none yet.
bool Ensure(platform::Database& db);

// Keeps a form, in a transaction of its own: it is on disk when this returns true.
bool Add(platform::Database& db, const platform::FormFields& form);
// The oldest waiting row, if any.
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
