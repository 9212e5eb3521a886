#pragma once
// The one row of the Settings table (Id 1): profile, music switch, daily total, day mark.
#include <string>

#include "platform/Database.h"
#include "platform/Json.h"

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
  }
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Settings, Id, Rodo, Version, QVersion, IsSound, Lang, Total_score, User_name,
                                   User_username, User_avatar, User_gender, User_id, Day, IsPopup)
