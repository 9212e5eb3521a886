#pragma once
// The settings row of a freshly shipped database file: nothing chosen, no user yet.
#include "Database/Model/Settings.h"
#include "Database/ShippedVersion.h"

inline Settings ShippedSettings() {
  Settings s;
  s.Id = 1;
  s.Rodo = 0;
  s.Version = ShippedVersion::current;
  s.QVersion = 1;
  s.IsSound = 1;
  s.Lang = "pl";
  s.Total_score = 0;
  s.User_name = s.User_username = s.User_avatar = s.User_gender = s.User_id = s.Day = "-";
  s.IsPopup = 0;
  return s;
}
