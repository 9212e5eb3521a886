// GameManager: the profile reads and the running total on the settings row, each through the
// game's own connection with its literal statement.
#include <string>

#include "Database/Model/Settings.h"
#include "Scripts/Gameplay/GameManager.h"

std::string GameManager::GetPlayerName() {
  return dbManager.QueryFirst<Settings>("select User_name from Settings Where id = 1;").User_name;
}

std::string GameManager::GetPlayerUserName() {
  return dbManager.QueryFirst<Settings>("select User_username from Settings Where id = 1;").User_username;
}

std::string GameManager::GetPlayerId() {
  return dbManager.QueryFirst<Settings>("select User_id from Settings Where id = 1;").User_id;
}

std::string GameManager::GetPlayerGender() {
  return dbManager.QueryFirst<Settings>("select User_gender from Settings Where id = 1;").User_gender;
}

std::string GameManager::GetPlayerAvatar() {
  return dbManager.QueryFirst<Settings>("select User_avatar from Settings Where id = 1;").User_avatar;
}

void GameManager::SetTotalScore(int score) {
  // The database adds: no read comes first.
  dbManager.Execute("UPDATE Settings SET Total_score = Total_score + ? WHERE Id = 1", {score});
}
