// GameManager: the final round. One final question for all three players; the user stakes
// through the wager panel and then composes the answer from twelve tiles.
//
//   ShowFinal         the final is announced and waits for the START press
//   ShowFinalFinal    the START press: the question is drawn and shown, the wager panel follows
//   OnFinalStart      the stake is set: the 62-s bar runs and the tiles are dealt
//   composing         OnAnswerFinal (a tile), OnFinalDelete, DisableFinalControls
//   stakes            AI_GetFinalScore, ShowFinalStake, ShowFinalLoaders (called by the end press)
#include <algorithm>
#include <string>

#include "Scripts/Gameplay/GameManager.h"
#include "engine/App.h"
#include "engine/Tween.h"

void GameManager::ShowFinal() {
  HideBlockers();
  blockerGrzybek->SetActive(false);
  AwaitStart(300, "Rozpoczynamy finał!");
}

void GameManager::ShowFinalFinal() {
  finalQuestion = GetFinalQuestion();
  textFinalCategory->SetText(finalQuestion->Category);
  textFinalScore->SetText("?");
  textFinalQuestion->SetText(finalQuestion->Question);
  SetSeenFinal(finalQuestion->Id);

  // Every comma splits, empty pieces included; pieces after the twelfth are never dealt.
  const std::string& all = finalQuestion->Tiles;
  std::size_t start = 0;
  for (int piece = 0; piece < 12; ++piece) {
    const std::size_t comma = all.find(',', start);
    tiles.push_back(all.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }

  canvasFinal->SetActive(true);
  engine::Fade(*canvasFinal, 1, 0.3);
  engine::Fade(*canvasFinalHeader, 1, 0.6).Delay(0.3);
  engine::MoveScreenY(*canvasFinalHeader, static_cast<float>(GetApp().ScreenHeight() * 1200 / 1280), 0.6)
      .Delay(0.6)
      .Ease(engine::EaseOutBounce);
  Invoke("ShowBonus", 1.5);
}

Final GameManager::GetFinalQuestion() {
  static constexpr const char* draw = "select * from Final Where IsSeen = 0 order by random() limit 1";
  std::vector<Final> unseen = dbManager.Query<Final>(draw);
  if (!unseen.empty()) return std::move(unseen.front());
  // Every final question has been played: they all come round again, as the board's do.
  ResetSeenFinal();
  return dbManager.QueryFirst<Final>(draw);
}

void GameManager::ResetSeenFinal() { dbManager.Execute("UPDATE Final SET IsSeen = 0"); }

void GameManager::SetSeenFinal(int id) { dbManager.Execute("UPDATE Final SET IsSeen = 1 where Id = ?", {id}); }

void GameManager::OnFinalStart() {
  // The 62-s bar only shows the time: its end changes nothing.
  StartTimer(62, true);
  canvasFinalBody->SetActive(true);
  textFinalScore->SetText(std::to_string(score));
  engine::Fade(*canvasFinalBody, 1, 0.4);
  for (int i = 0; i < 12; ++i) {
    engine::Button& tile = *buttonsFinal[i];
    engine::Text& label = *FinalTileLabel(tile);
    // White and transparent, then faded in one after another, 0.1 s apart.
    tile.SetColor({1, 1, 1, 1});
    label.SetColor({1, 1, 1, 1});
    tile.SetAlpha(0);
    label.SetAlpha(0);
    engine::Fade(tile, 1, 0.4).From(0).Delay(0.4 + 0.1 * i);
    engine::Fade(label, 1, 0.4).From(0).Delay(0.4 + 0.1 * i);
    // A final question of fewer than twelve pieces leaves the other tiles blank.
    if (tiles.empty()) {
      label.SetText("");
      continue;
    }
    const int k = Draw(0, static_cast<int>(tiles.size()) - 1);
    label.SetText(tiles[k]);
    tiles.erase(tiles.begin() + k);
  }
}

// ---------------------------------------------------------------------------------------------
// composing

void GameManager::OnAnswerFinal(engine::Button* btn) {
  engine::Text& endLabel = *FinalTileLabel(*finalEnd);
  // An empty answer means the buttons are hidden or still fading out after a delete; a fade
  // left running would hide them under the new answer.
  if (!finalEnd->IsActive() || !finalEnd->IsEnabled() || finalAnswer.empty()) {
    for (engine::Element* control : {static_cast<engine::Element*>(finalEnd), static_cast<engine::Element*>(&endLabel),
                                     static_cast<engine::Element*>(finalDelete)}) {
      engine::KillTweens(*control);
      control->SetActive(true);
      engine::Fade(*control, 1, 0.5).From(0);
    }
  }
  finalAnswer += " " + FinalTileLabel(*btn)->Content();
  std::erase(finalAnswer, '?');
  finalAnswer += "?";
  textFinalAnswer->SetText(finalAnswer);
}

void GameManager::OnFinalDelete() {
  finalAnswer.clear();
  textFinalAnswer->SetText("");
  for (engine::Button* tile : buttonsFinal) {
    tile->SetEnabled(true);
    tile->SetPicture("final/tile_answer");
  }
  engine::Fade(*FinalTileLabel(*finalEnd), 0, 0.5);
  engine::FadeOutAndHide(*finalEnd, 0.5);
  engine::FadeOutAndHide(*finalDelete, 0.5);
}

void GameManager::DisableFinalControls() {
  for (engine::Button* tile : buttonsFinal) tile->SetEnabled(false);
  finalDelete->SetEnabled(false);
  finalEnd->SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// stakes

void GameManager::AI_GetFinalScore() {
  // An opponent's scores are whole hundreds: with s of 100 or more it stakes all with chance 100 / s.
  for (int p : {1, 2}) npcFinalScore[p] = playerScore[p] >= 100 ? Draw(1, playerScore[p] / 100) * 100 : 0;
}

void GameManager::ShowFinalStake() {
  for (int p = 0; p < 3; ++p) {
    const int stake = p == 0 ? score : npcFinalScore[p];
    if (stake == playerScore[p]) {
      imageFinalZuchwal[p]->SetActive(true);
    } else {
      textFinalScoreStake[p]->SetText(std::to_string(stake));
      textFinalScoreStake[p]->SetActive(true);
    }
  }
}

void GameManager::ShowFinalLoaders() {
  for (int p = 0; p < 3; ++p) {
    engine::Image& loader = *playerLoader[p];
    // An opponent's marker may still turn from its last board turn: one endless turn, not two.
    engine::KillTweens(loader);
    loader.SetActive(true);
    engine::Fade(loader, 1, 0.2).From(0);
    engine::Fade(*playerNameImage[p], 0, 0.2);
    engine::RotateForever(loader, 5);
    engine::MoveY(loader, -81, 0);
  }
  textUserName->SetActive(false);
}

engine::Text* GameManager::FinalTileLabel(engine::Button& tile) {
  for (const auto& child : tile.Children())
    if (auto* label = dynamic_cast<engine::Text*>(child.get())) return label;
  return nullptr;
}
