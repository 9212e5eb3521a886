// GameManager: into the final round. One final question for all three players; the user
// stakes through the wager panel and then composes the answer from twelve tiles.
//
//   ShowFinal         the final is announced and waits for the START press
//   ShowFinalFinal    the START press: the question is drawn and shown, the wager panel follows
//   OnFinalStart      the stake is set: the 62-s bar runs and the tiles are dealt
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
  return dbManager.QueryFirst<Final>("select * from Final Where IsSeen = 0 order by random() limit 1");
}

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
    // Past the last final question, or on one of fewer pieces, the other tiles stay blank.
    if (tiles.empty()) {
      label.SetText("");
      continue;
    }
    const int k = Draw(0, static_cast<int>(tiles.size()) - 1);
    label.SetText(tiles[k]);
    tiles.erase(tiles.begin() + k);
  }
}

engine::Text* GameManager::FinalTileLabel(engine::Button& tile) {
  for (const auto& child : tile.Children())
    if (auto* label = dynamic_cast<engine::Text*>(child.get())) return label;
  return nullptr;
}
