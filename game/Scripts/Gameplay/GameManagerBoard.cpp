// GameManager: the board of a stage. Cell n (1 to 9) of column c and level l is n = 3c + l; its
// Game row has Id n, its button is buttonsQuestions[n - 1].
//
//   dealing        ResetGame, ResetCategory, SetButtonsScore, SetBonus, GetCategory (one category per
//                  look-alike group) and its queries
//   cells          GetGameDetails, GetQuestion, GetRandomQuestion, SetDone, isBonus, SetCurrentQuestion
//   showing        ShowCategory, ShowCategoryWithDelay
#include <array>
#include <string>
#include <vector>

#include "Scripts/Gameplay/GameManager.h"
#include "engine/Tween.h"

// ---------------------------------------------------------------------------------------------
// dealing

void GameManager::ResetGame() { dbManager.Execute("UPDATE Game SET IsDone = 0, IsBonus = 0, IdQuestion = 0"); }

void GameManager::ResetCategory() {
  for (int j = 0; j < 9; ++j) {
    textQScore[j]->SetActive(true);
    buttonsQuestions[j]->SetActive(true);
    buttonsQuestions[j]->SetPicture("game/kafelek01");
  }
}

void GameManager::SetButtonsScore() {
  for (int j = 0; j < 9; ++j) textQScore[j]->SetText(std::to_string((j % 3 + 1) * stage));
}

void GameManager::SetBonus() {
  // Draws above 9 name no cell, and a repeated draw marks the same cell: 0 to 5 wager cells.
  for (int k = 0; k < 5; ++k)
    dbManager.Execute("UPDATE Game SET IsBonus = 1 WHERE Id = ?", {Draw(1, 16)});
}

namespace {

// A random unseen category whose look-alike group is not yet on the board (a category without
// a group is a group of its own). When every unseen category shares a group with the board, any
// unseen one will do: a board must always be dealt. So will it in a working copy from before
// the groups, whose Questions table has no CategoryGroup and fails the first query.
int DrawCategory(platform::Database& db, const std::array<int, 3>& dealt) {
  const std::vector<Questions> apart = db.Query<Questions>(
      "select distinct IdCategory from Questions where IsSeen = 0 and (CategoryGroup = '' or CategoryGroup not in "
      "(select CategoryGroup from Questions where IdCategory in (?, ?))) order by random() limit 1;",
      {dealt[0], dealt[1]});
  if (!apart.empty()) return apart.front().IdCategory;
  return db.QueryFirst<Questions>("select distinct IdCategory from Questions where IsSeen = 0 order by random() limit 1;")
      .IdCategory;
}

}  // namespace

void GameManager::GetCategory() {
  if (GetCategoryUnseenCount() <= 32) ResetSeen();
  std::array<int, 3> dealt{};  // 0 names no category
  for (int c = 0; c < 3; ++c) {
    const int IdCategory = DrawCategory(dbManager, dealt);
    dealt[c] = IdCategory;
    SetSeen(IdCategory);
    textCategory[c]->SetText(GetCategoryName(IdCategory));
    GetRandomQuestionsByCategory(IdCategory, c);
  }
}

int GameManager::GetCategoryUnseenCount() {
  // The count comes back under the alias IdCategory: it counts rows, not categories.
  return dbManager.QueryFirst<Questions>("select distinct count(*) IdCategory from Questions where IsSeen = 0").IdCategory;
}

std::string GameManager::GetCategoryName(int IdCategory) {
  return dbManager.QueryFirst<Questions>("select Category from Questions where IdCategory = ?", {IdCategory}).Category;
}

void GameManager::GetRandomQuestionsByCategory(int IdCategory, int columnId) {
  for (int level = 1; level <= 3; ++level) {
    const Questions row =
        dbManager.QueryFirst<Questions>("select Id,Level from Questions where Level = ? and IdCategory = ?", {level, IdCategory});
    SetGameData(columnId, row.Id, level);
  }
}

void GameManager::SetGameData(int columntId, int idQuestion, int level) {
  dbManager.Execute("UPDATE Game SET IdQuestion = ? where Id = ?", {idQuestion, level + 3 * columntId});
}

void GameManager::ResetSeen() { dbManager.Execute("UPDATE Questions SET IsSeen = 0"); }

void GameManager::SetSeen(int IdCategory) { dbManager.Execute("UPDATE Questions SET IsSeen = 1 where IdCategory = ?", {IdCategory}); }

// ---------------------------------------------------------------------------------------------
// cells

Game GameManager::GetGameDetails(int id) {
  return dbManager.QueryFirst<Game>("select * from Game where Id = ?", {id});
}

Questions GameManager::GetQuestion(int id) {
  return dbManager.QueryFirst<Questions>("select * from Questions where Id = ?", {id});
}

int GameManager::GetRandomQuestion() {
  return dbManager.QueryFirst<Game>("select Id from Game Where IsDone = 0 order by random() limit 1").Id;
}

void GameManager::SetDone(int pos) { dbManager.Execute("UPDATE Game SET IsDone = 1 WHERE Id = ?", {pos}); }

bool GameManager::isBonus(int pos) {
  // Only the user wagers, only with more than 100 points, and only after the user's own buzz.
  if (currentPlayer != 0 || playerScore[0] <= 100 || GetGameDetails(pos).IsBonus != 1) return false;
  textQScore[pos - 1]->SetActive(false);
  return true;
}

void GameManager::SetCurrentQuestion(int pos) {
  currentQuestion = pos;
  blockerCategory->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// showing

void GameManager::ShowCategory() {
  questionCounter += 1;
  blockerCategory->SetActive(false);
  timerBar->SetActive(false);
  canvasGrzybek->SetActive(false);
  canvasQuestion->SetActive(false);
  canvasAnswer->SetActive(false);
  canvasAnswer->SetAlpha(0);
  FadeIn(*canvasCategory, 0.3);
  ClearLight();
  if (questionCounter == 3) Invoke("ShowAdLoader", 0);
  if (questionCounter == 10) {
    if (stage == 200) {
      blockerCategory->SetActive(true);
      if (playerScore[0] < 200) {
        RecordGame(false);
        Invoke("ShowGameOver", 1.5);
      } else {
        ResetPlayerLoader();
        blockerNPC->SetActive(false);
        Invoke("ShowFinal", 1.5);
      }
      return;
    }
    if (stage == 100) {
      ResetPlayerLoader();
      blockerNPC->SetActive(false);
      blockerCategory->SetActive(true);
      Invoke("ShowAdLoader", 1.3);
      Invoke("ShowStageTwo", 1.5);
      return;
    }
  }
  SetLightCurrentChooser(currentChooser);
}

engine::Task GameManager::ShowCategoryWithDelay(bool hideBlocker) {
  co_await engine::Wait(3);
  WithdrawReport();
  HideNPCCloud();
  if (hideBlocker && currentChooser == 0) {
    blockerNPC->SetActive(false);
    blockerGrzybek->SetActive(false);
    engine::Fade(*playerLoader[currentPlayer], 0, 0.2);
    engine::Fade(*playerNameImage[currentPlayer], 1, 0.2);
  }
  // An opponent that is the chooser picks while at least one cell remains after this return.
  if (currentChooser > 0 && questionCounter <= 8) {
    blockerNPC->SetActive(true);
    ResetPlayerLoader();
    SetPlayerLoader(currentChooser);
    StartSequence(OnNPCSeleted());
  }
  grzybek->SetActive(true);
  blockerGrzybek->SetActive(false);
  ShowCategory();
  ResetSelected();
}
