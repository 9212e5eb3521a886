// The effects switch of the settings row on a working copy made before the switch existed: read
// as on, added (switched on) by the step that keeps every stored value, then stored as set.
#include <gtest/gtest.h>

#include "Database/SettingsEffects.h"
#include "SettingsDatabase.h"
#include "ShippedSettings.h"
#include "TempFolder.h"
#include "platform/Json.h"

namespace {

TEST(SettingsEffects, AnOlderCopyGainsTheSwitchOnAndKeepsEveryStoredValue) {
  TempFolder folder;
  const auto file = folder.Path() / "teleturniej.db";
  Settings before = ShippedSettings();
  before.IsSound = 0;
  before.Total_score = -70;
  before.User_name = "Zofia Kowalczyk";
  before.Day = "29-12-2026";
  before.IsPopup = 1;
  settingsdb::WriteDatabase(file, before);
  platform::Database db(file.string() + ".none", file);
  ASSERT_TRUE(db.Init());

  EXPECT_EQ(SettingsEffects::Stored(db), 1);  // no column yet: on
  ASSERT_TRUE(SettingsEffects::Ensure(db));
  ASSERT_TRUE(SettingsEffects::Ensure(db));  // a second start finds it there

  Settings after = settingsdb::ReadRow(file);
  EXPECT_EQ(after.IsEffects, 1);
  after.IsEffects = before.IsEffects;
  EXPECT_EQ(platform::Json(after), platform::Json(before));

  ASSERT_TRUE(SettingsEffects::Set(db, 0));
  EXPECT_EQ(SettingsEffects::Stored(db), 0);
  EXPECT_EQ(settingsdb::ReadRow(file).IsEffects, 0);
  ASSERT_TRUE(SettingsEffects::Set(db, 1));
  EXPECT_EQ(SettingsEffects::Stored(db), 1);
}

}  // namespace
