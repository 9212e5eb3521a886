#pragma once
// The sound-effects switch of the settings row (IsEffects: 1 on, 0 off), a column that working
// copies made before it existed lack. Ensure adds it with the switch on and leaves every stored
// value as it was; the boot runs it on the working copy, the upgrade on the new one.
#include "platform/Database.h"

namespace SettingsEffects {

bool Ensure(platform::Database& db);

// The stored switch, from a working copy of any age: 1 where the column is not there yet.
int Stored(platform::Database& db);
// The stored switch of a copy known to have the column (Ensure said so): without the look at the
// table's columns, which costs many times the read and would come at every press.
int Read(platform::Database& db);
bool Set(platform::Database& db, int isEffects);

}  // namespace SettingsEffects
