// The service object's operations on the settings row (Id 1). Each one is a single statement
// on the object's own connection and nothing is cached, so every read sees every earlier write,
// through whichever connection it was made.
//
//   reads    DBGetVersion, GetSound, GetDay, GetRODO, GetScore, GetPopup, GetPlayerGender,
//            GetPlayerAvatar, GetUserName
//   writes   SetDay, SetSound(int), ResetUser, ResetScore
#include <string>

#include "Database/Model/Settings.h"
#include "Scripts/Boot/BootScene.h"

namespace {

Settings ReadRow(platform::Database& db, const char* query) { return db.QueryFirst<Settings>(query); }

}  // namespace

int BootScene::DBGetVersion() { return ReadRow(dbManager, "SELECT Version FROM Settings WHERE Id = 1;").Version; }

bool BootScene::GetSound() { return ReadRow(dbManager, "SELECT IsSound FROM Settings WHERE Id = 1;").IsSound == 1; }

std::string BootScene::GetDay() { return ReadRow(dbManager, "SELECT Day FROM Settings WHERE Id = 1;").Day; }

int BootScene::GetRODO() { return ReadRow(dbManager, "SELECT Rodo FROM Settings WHERE Id = 1;").Rodo; }

std::string BootScene::GetScore() {
  return std::to_string(ReadRow(dbManager, "SELECT Total_score FROM Settings WHERE Id = 1;").Total_score);
}

bool BootScene::GetPopup() { return ReadRow(dbManager, "SELECT IsPopup FROM Settings WHERE Id = 1;").IsPopup == 0; }

std::string BootScene::GetPlayerGender() {
  return ReadRow(dbManager, "select User_gender from Settings Where id = 1;").User_gender;
}

std::string BootScene::GetPlayerAvatar() {
  return ReadRow(dbManager, "select User_avatar from Settings Where id = 1;").User_avatar;
}

std::string BootScene::GetUserName() {
  return ReadRow(dbManager, "SELECT User_username FROM Settings WHERE Id = 1;").User_username;
}

void BootScene::SetDay(const std::string& day) { dbManager.Execute("UPDATE Settings SET Day = ? WHERE Id = 1;", {day}); }

void BootScene::SetSound(int isSound) {
  dbManager.Execute("UPDATE Settings SET IsSound = ? WHERE id = 1;", {isSound});
}

void BootScene::ResetUser() {
  dbManager.Execute(
      "UPDATE Settings SET Total_score = 0, User_name = '-', User_username = '-', User_avatar = '-', "
      "User_gender = '-', User_id = '-'  WHERE id = 1;");
}

void BootScene::ResetScore() { dbManager.Execute("UPDATE Settings SET Total_score = 0 WHERE id = 1;"); }
