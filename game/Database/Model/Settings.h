#pragma once
// The one row of the Settings table (Id 1): profile, music and effects switches, daily total,
// day mark. IsEffects is added to older working copies at start (SettingsEffects).
#include <string>

#include "platform/Database.h"
#include "platform/JsonFwd.h"

struct Settings {
  int Id = 0;
  int Rodo = 0;
  int Version = 0;
  int QVersion = 0;
  int IsSound = 0;
  std::string Lang;
  int Total_score = 0;
  std::string User_name;
  std::string User_username;
  std::string User_avatar;
  std::string User_gender;
  std::string User_id;
  std::string Day;
  int IsPopup = 0;
  int IsEffects = 0;

  static void Columns(platform::ColumnMap<Settings>& m) {
    m.Add("Id", &Settings::Id);
    m.Add("Rodo", &Settings::Rodo);
    m.Add("Version", &Settings::Version);
    m.Add("QVersion", &Settings::QVersion);
    m.Add("IsSound", &Settings::IsSound);
    m.Add("Lang", &Settings::Lang);
    m.Add("Total_score", &Settings::Total_score);
    m.Add("User_name", &Settings::User_name);
    m.Add("User_username", &Settings::User_username);
    m.Add("User_avatar", &Settings::User_avatar);
    m.Add("User_gender", &Settings::User_gender);
    m.Add("User_id", &Settings::User_id);
    m.Add("Day", &Settings::Day);
    m.Add("IsPopup", &Settings::IsPopup);
    m.Add("IsEffects", &Settings::IsEffects);
  }
};
// The record as the console shows and sets it, a key per column (RecordJson.cpp).
void to_json(platform::Json& json, const Settings& record);
void from_json(const platform::Json& json, Settings& record);
