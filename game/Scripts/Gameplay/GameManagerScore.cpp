// GameManager: a won game's submission to the score service's saveScore endpoint. The signed
// text joins the submission's own values, the game's start and end and a check value made
// with the multiplier that the app and the service share; its MD5 digest is the form's `hash`.
// The form, exactly as built here, goes to the app's outbox, which keeps it on disk until the
// service has answered it: a failure, leaving the screen or quitting never loses a win. The win
// panel tells the player what became of it.
#include <string>

#include "Config.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/Gameplay/GameManager.h"
#include "protocol/Forms.h"

void GameManager::SendScore(int score) {
  const std::int64_t e = CurrentTime();
  tE = e;
  const protocol::SignedScore values{.gender = GetPlayerGender(),
                                     .avatar = GetPlayerAvatar(),
                                     .name = GetPlayerName(),
                                     .username = GetPlayerUserName(),
                                     .score = score,
                                     .id = GetPlayerId(),
                                     .start = tS,
                                     .end = e};
  submission = AppServices::Current().Outbox().Submit(protocol::SaveScoreForm(values, Config::SignatureMultiplier()));
}

void GameManager::ShowSubmissionState() {
  const SubmissionState state =
      submission ? AppServices::Current().Outbox().State(*submission) : SubmissionState::Sending;
  switch (state) {
    case SubmissionState::Saved: winSubmission->SetText("WYNIK ZAPISANY W RANKINGU"); break;
    case SubmissionState::Waiting: winSubmission->SetText("WYNIK CZEKA NA WYSŁANIE"); break;
    case SubmissionState::Sending:
    case SubmissionState::Refused: winSubmission->SetText(""); break;
  }
}
