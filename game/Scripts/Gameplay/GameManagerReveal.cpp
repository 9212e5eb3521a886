// GameManager: the final round's end press and its timed reveal. After the end press (0 s):
// opponent 2 at 2 s, opponent 1 at 3 s, the user's question at 4 s with the game decided and a
// win recorded, the user's answer at 6 s, the right answer at 8 s, the answer panel's drop at
// 10 s, the user's light and score at 10.2 s, the result panel at 13 s.
//
//   matching      MatchFinalAnswer, FinalAnswerShown: blanks ignored, "?" appended
//   end press     OnFinalEnd
//   opponents     ShowFinalNPCScore, AI_GetAnswerFinal
//   user          ShowFinalUserAnswer, PlayVerdictAfter
#include <algorithm>
#include <string>
#include <vector>

#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/SoundEffects.h"
#include "engine/Tween.h"

namespace {

// The text with every blank (U+0020) removed; nothing else changes.
std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The pieces between commas, empty ones kept.
std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    pieces.push_back(text.substr(start, comma - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// matching

std::optional<std::string> GameManager::MatchFinalAnswer(const std::string& composed) const {
  // Letter case, diacritics and every character but the blank must agree.
  const std::string given = WithoutBlanks(composed);
  std::optional<std::string> matched;
  for (const std::string& accepted : SplitAtCommas(finalQuestion->Answer))
    if (WithoutBlanks(accepted + "?") == given) matched = accepted;
  return matched;
}

std::string GameManager::FinalAnswerShown(const std::string& composed) const {
  return MatchFinalAnswer(composed).value_or(SplitAtCommas(finalQuestion->Answer).front()) + "?";
}

// ---------------------------------------------------------------------------------------------
// end press

void GameManager::OnFinalEnd() {
  // While a delete fades the end button out it can still be pressed: an empty answer is no
  // answer to hand in.
  if (finalAnswer.empty()) return;
  // The panel fades for 0.4 s: a second end press, a tile or delete in that time must not
  // change the answer or start the reveal again.
  DisableFinalControls();
  background->SetPicture("final/background_final");
  StopTimer();
  timerBar->SetActive(false);
  AI_GetFinalScore();
  ShowFinalLoaders();
  ShowFinalStake();
  textStart->SetText("Sprawdźmy kto udzielił poprawnej odpowiedzi!");
  blockerGrzybek->SetAlpha(1);
  blockerGrzybek->SetActive(true);
  engine::FadeOutAndHide(*canvasFinal, 0.4);
  textFinalEndAnswer->SetText(FinalAnswerShown(finalAnswer));
  textFinalEndUserAnswer->SetText(finalAnswer);
  StartSequence(ShowFinalNPCScore(2, 2));
  StartSequence(ShowFinalNPCScore(1, 3));
  Invoke("ShowFinalUserAnswer", 4);
}

// ---------------------------------------------------------------------------------------------
// opponents

engine::Task GameManager::ShowFinalNPCScore(int pos, float delay) {
  co_await engine::Wait(delay);
  const bool right = AI_GetAnswerFinal(pos) == 1;
  PlaySoundEffect(right ? "right" : "wrong");
  lightQuestion[pos]->SetPicture(right ? "game/light_green" : "game/light_red");
  playerScore[pos] += right ? npcFinalScore[pos] : -npcFinalScore[pos];
  lightQuestion[pos]->SetColor({1, 1, 1, 1});
  lightQuestion[pos]->SetAlpha(0);
  lightQuestion[pos]->SetActive(true);
  engine::Fade(*lightQuestion[pos], 1, 0.3).From(0);
  UpdateScore();
}

int GameManager::AI_GetAnswerFinal(int /*player*/) {
  // 69 chances in 101: the draw is from 0 to 100 inclusive.
  return Draw(0, 100) < 69 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// user

engine::Task GameManager::PlayVerdictAfter(double seconds, bool right) {
  co_await engine::Wait(seconds);
  PlaySoundEffect(right ? "right" : "wrong");
}

void GameManager::ShowFinalUserAnswer() {
  engine::FadeOutAndHide(*canvasGrzybek, 0.3);
  textQuestion->SetText(finalQuestion->Question);
  questionCategory->SetText(finalQuestion->Category);
  questionScore->SetText(std::to_string(score));
  // The panel still holds the last board question's hint, which belongs to no final question.
  questionHelp->SetText("");
  quote->SetActive(false);
  // The announcement cloud is taller than the panel that comes over it: it goes, so that no
  // edge of it shows below the question.
  engine::FadeOutAndHide(*startCloud, 0.3);
  engine::FadeOutAndHide(*textStart, 0.3);
  canvasQuestion->SetActive(true);
  engine::Fade(*canvasQuestion, 1, 0.3);
  canvasFinalUserAnswer->SetActive(true);
  engine::Fade(*canvasFinalUserAnswer, 1, 0.3).Delay(2);
  canvasFinalAnswer->SetActive(true);
  engine::Fade(*canvasFinalAnswer, 1, 0.3).Delay(4);
  engine::MoveY(*canvasFinalUserAnswer, -530, 0.4).Delay(6).Ease(engine::EaseOutBounce);

  finalAnswer = WithoutBlanks(finalAnswer);
  const bool right = MatchFinalAnswer(finalAnswer).has_value();
  NoteFinalAnswer(right);
  if (right) {
    lightQuestion[0]->SetPicture("game/light_green");
    playerScore[0] += score;
  } else {
    winLight->SetPicture("game/swiatlo-jezusa-czerwone");
    lightQuestion[0]->SetPicture("game/light_red");
    playerScore[0] -= score;
  }
  lightQuestion[0]->SetColor({1, 1, 1, 1});
  lightQuestion[0]->SetAlpha(0);
  lightQuestion[0]->SetActive(true);
  engine::Fade(*lightQuestion[0], 1, 0.3).From(0).Delay(6.2);
  engine::Fade(*winLight, 1, 0.1).From(0).Delay(6.2);
  Invoke("UpdateScore", 6.2);
  StartSequence(PlayVerdictAfter(6.2, right));

  // Decided and recorded now; the user sees the new score with the light, 6.2 s later.
  const int userScore = playerScore[0];
  const bool won = userScore > playerScore[1] && userScore > playerScore[2];
  RecordGame(won);
  if (won) {
    SendScore(userScore);
    SetTotalScore(userScore);
    Invoke("ShowWin", 9);
  } else {
    Invoke("ShowGameOver", 9);
  }
}
