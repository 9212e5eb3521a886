// GameManager: a won game's submission to the score service's saveScore endpoint. The signed
// text joins the submission's own values, the game's start and end and a check value made
// with the multiplier that the app and the service share; its MD5 digest is the form's `hash`.
// The reply is not looked at, and a failure changes nothing: the result is never sent again.
#include <string>

#include "Config.h"
#include "Scripts/Gameplay/GameManager.h"
#include "engine/App.h"
#include "platform/Md5.h"

std::string GameManager::Md5Sum(const std::string& strToEncrypt) { return platform::Md5Hex(strToEncrypt); }

platform::FormFields GameManager::ScoreForm(const platform::SignedScore& values, std::int32_t multiplier) {
  const std::string hash = Md5Sum(platform::SignedScoreText(values, multiplier));
  return {{"lang", "pl"},
          {"gender", values.gender},
          {"avatar", values.avatar},
          {"name", values.name},
          {"username", values.username},
          {"system", "a"},
          {"score", std::to_string(values.score)},
          {"id", values.id},
          {"hash", hash},
          {"s", std::to_string(values.start)},
          {"e", std::to_string(values.end)}};
}

engine::Task GameManager::SendScore(int score) {
  const std::int64_t e = CurrentTime();
  tE = e;
  const platform::SignedScore values{.gender = GetPlayerGender(),
                                     .avatar = GetPlayerAvatar(),
                                     .name = GetPlayerName(),
                                     .username = GetPlayerUserName(),
                                     .score = score,
                                     .id = GetPlayerId(),
                                     .start = tS,
                                     .end = e};
  const std::string url = Config::ServiceBaseAddress() + "/zuchwal/API_TEST/saveScore.php";
  using engine::operator co_await;
  // The client reads the whole reply; nothing in the game depends on it, whatever came.
  co_await GetApp().Web().PostForm(url, ScoreForm(values, Config::SignatureMultiplier()));
}
