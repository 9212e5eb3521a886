// The service object's operations on the settings row, on a real database file: what each read
// returns for the stored values, what each write stores, and that nothing is cached.
//
//   SettingsRow        a temp data folder with a working copy and a service object on it
//   reads              a table of stored values and the answers of the reads
//   writes             a table of writes and the row they leave
//   no cache           writes through a second connection are seen by the next read
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Database/DataFiles.h"
#include "Scripts/Boot/BootScene.h"
#include "SettingsDatabase.h"
#include "ShippedSettings.h"
#include "TempFolder.h"
#include "platform/Json.h"

namespace {

class SettingsRow : public ::testing::Test {
 protected:
  void Open(const Settings& row) {
    DataFiles::SetDataFolder(temp.Path());
    settingsdb::WriteDatabase(DataFiles::WorkingDatabase(), row);
    boot = std::make_unique<BootScene>();
    ASSERT_TRUE(boot->dbManager.Init());
  }
  Settings Stored() const { return settingsdb::ReadRow(DataFiles::WorkingDatabase()); }

  TempFolder temp;
  std::unique_ptr<BootScene> boot;
};

// --- reads ----------------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::function<void(Settings&)> store;
  std::function<std::string(BootScene&)> read;
  std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

std::string Flag(bool value) { return value ? "true" : "false"; }

const ReadCase kReads[] = {
    {"SoundOn", [](Settings& s) { s.IsSound = 1; }, [](BootScene& b) { return Flag(b.GetSound()); }, "true"},
    {"SoundOff", [](Settings& s) { s.IsSound = 0; }, [](BootScene& b) { return Flag(b.GetSound()); }, "false"},
    {"SoundOtherValueIsOff", [](Settings& s) { s.IsSound = 2; }, [](BootScene& b) { return Flag(b.GetSound()); },
     "false"},
    {"PopupDueWhenZero", [](Settings& s) { s.IsPopup = 0; }, [](BootScene& b) { return Flag(b.GetPopup()); },
     "true"},
    {"PopupNotDueWhenOne", [](Settings& s) { s.IsPopup = 1; }, [](BootScene& b) { return Flag(b.GetPopup()); },
     "false"},
    {"ScorePositive", [](Settings& s) { s.Total_score = 12345; }, [](BootScene& b) { return b.GetScore(); },
     "12345"},
    {"ScoreNegative", [](Settings& s) { s.Total_score = -250; }, [](BootScene& b) { return b.GetScore(); },
     "-250"},
    {"ScoreZero", [](Settings& s) { s.Total_score = 0; }, [](BootScene& b) { return b.GetScore(); }, "0"},
    {"Version", [](Settings& s) { s.Version = 7; }, [](BootScene& b) { return std::to_string(b.DBGetVersion()); },
     "7"},
    {"Rodo", [](Settings& s) { s.Rodo = 1; }, [](BootScene& b) { return std::to_string(b.GetRODO()); }, "1"},
    {"Day", [](Settings& s) { s.Day = "24-12-2025"; }, [](BootScene& b) { return b.GetDay(); }, "24-12-2025"},
    {"DayNotStored", [](Settings&) {}, [](BootScene& b) { return b.GetDay(); }, "-"},
    {"Gender", [](Settings& s) { s.User_gender = "k"; }, [](BootScene& b) { return b.GetPlayerGender(); }, "k"},
    {"Avatar", [](Settings& s) { s.User_avatar = "4"; }, [](BootScene& b) { return b.GetPlayerAvatar(); }, "4"},
    // The login name, not the display name.
    {"UserNameIsTheLoginName",
     [](Settings& s) {
       s.User_username = "zosia_k";
       s.User_name = "Zofia Kowalska";
     },
     [](BootScene& b) { return b.GetUserName(); }, "zosia_k"},
};

class SettingsReads : public SettingsRow, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReads, AnswerFromTheStoredRow) {
  Settings row = ShippedSettings();
  GetParam().store(row);
  Open(row);
  EXPECT_EQ(GetParam().read(*boot), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsReads, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// --- writes ---------------------------------------------------------------------------------

Settings WithProfile() {
  Settings s = ShippedSettings();
  s.Rodo = 1;
  s.Version = 3;
  s.QVersion = 5;
  s.IsSound = 0;
  s.Lang = "en";
  s.Total_score = 900;
  s.User_name = "Jan Nowak";
  s.User_username = "janek";
  s.User_avatar = "2";
  s.User_gender = "m";
  s.User_id = "1712345678";
  s.Day = "01-02-2026";
  s.IsPopup = 1;
  return s;
}

struct WriteCase {
  const char* name;
  std::function<void(BootScene&)> write;
  std::function<void(Settings&)> change;  // what the write does to the row
};

const WriteCase kWrites[] = {
    {"SetDay", [](BootScene& b) { b.SetDay("15-08-2026"); }, [](Settings& s) { s.Day = "15-08-2026"; }},
    {"SetSoundOn", [](BootScene& b) { b.SetSound(1); }, [](Settings& s) { s.IsSound = 1; }},
    {"SetSoundOff", [](BootScene& b) { b.SetSound(0); }, [](Settings& s) { s.IsSound = 0; }},
    // The bool overload only sets the in-memory copy.
    {"SetSoundInMemoryStoresNothing", [](BootScene& b) { b.SetSound(true); }, [](Settings&) {}},
    {"ResetScore", [](BootScene& b) { b.ResetScore(); }, [](Settings& s) { s.Total_score = 0; }},
    // The total and the five profile columns; music, day, versions, language and flags stay.
    {"ResetUser", [](BootScene& b) { b.ResetUser(); },
     [](Settings& s) {
       s.Total_score = 0;
       s.User_name = s.User_username = s.User_avatar = s.User_gender = s.User_id = "-";
     }},
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class SettingsWrites : public SettingsRow, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SettingsWrites, StoreExactlyTheirChange) {
  Open(WithProfile());
  GetParam().write(*boot);
  Settings expected = WithProfile();
  GetParam().change(expected);
  EXPECT_EQ(platform::Json(Stored()), platform::Json(expected));
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsRow, SoundSwitchReadsBackWhatWasStored) {
  Open(ShippedSettings());
  boot->SetSound(0);
  EXPECT_FALSE(boot->GetSound());
  boot->SetSound(false);  // in memory only: the stored switch stays off
  boot->SetSound(true);
  EXPECT_FALSE(boot->GetSound());
  boot->SetSound(1);
  EXPECT_TRUE(boot->GetSound());
}

// --- no cache -------------------------------------------------------------------------------

TEST_F(SettingsRow, WritesThroughAnotherConnectionAreSeenByTheNextRead) {
  Settings row = ShippedSettings();
  row.Total_score = 100;
  Open(row);
  EXPECT_EQ(boot->GetScore(), "100");  // the service object's connection has read the row once

  platform::Database game(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase());
  ASSERT_TRUE(game.Init());
  game.Execute("UPDATE Settings SET Total_score = Total_score + 450 WHERE Id = 1");
  EXPECT_EQ(boot->GetScore(), "550");
  game.Execute("UPDATE Settings SET Total_score = Total_score + -600 WHERE Id = 1");
  EXPECT_EQ(boot->GetScore(), "-50");

  game.Execute("UPDATE Settings SET IsSound = 0, Day = '02-01-2026' WHERE Id = 1");
  EXPECT_FALSE(boot->GetSound());
  EXPECT_EQ(boot->GetDay(), "02-01-2026");
}

}  // namespace
