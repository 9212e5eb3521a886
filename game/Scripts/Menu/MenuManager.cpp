// The main menu's controller.
//
//   creation      singleton, music, sound toggle, day mark, top three, consent form
//   every frame   the Back key, the count-up
//   top three     the `top` request and the podium (place 1 in the middle is the best)
#include "Scripts/Menu/MenuManager.h"

#include <cmath>
#include <string>

#include "Config.h"
#include "Scripts/AvatarPicture.h"
#include "Scripts/BackKey.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/Boot/BootScene.h"
#include "Scripts/SoundEffects.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "platform/Json.h"  // the controller's fields
#include "platform/Text.h"
#include "protocol/Forms.h"
#include "protocol/ServiceReply.h"

namespace {

constexpr int kCountUpFrames = 60;
// Entry of the service's list shown at each place: the best in the middle.
constexpr std::array<std::size_t, 3> kEntryOfPlace = {1, 0, 2};
constexpr double kTopScoresFade = 0.2;

}  // namespace

engine::WeakRef<MenuManager> MenuManager::_instance;

void MenuManager::Wire(engine::Wiring& wiring) {
  wiring.Field("panelSettings", panelSettings);
  wiring.Field("canvasTopScores", canvasTopScores);
  wiring.Field("canvasPlayer", canvasPlayer);
  wiring.Field("toggleSound", toggleSound);
  wiring.Field("playerAvatar", playerAvatar);
  wiring.Field("playerLight", playerLight);
  wiring.Field("trophy", trophy);
  wiring.Field("playerScore", playerScore);
  wiring.Field("playerName", playerName);
  wiring.Field("textTodayScore", textTodayScore);
}

void MenuManager::DescribeFields(engine::Fields& fields) {
  fields.Add("score", score);
  fields.Add("tempScore", tempScore);
  fields.Add("step", step);
  fields.Add("animate", animate);
}

// ---------------------------------------------------------------------------------------------
// Creation

void MenuManager::OnCreate() {
  if (MenuManager* live = _instance.Get(); live && live != this) {
    OwnerScene().Destroy(*this);
    return;
  }
  _instance = engine::WeakRef<MenuManager>(this);
  BootScene* boot = BootScene::Instance();
  boot->PlayMenuSound();
  // The toggle's own class, made earlier in the layout, hears the change and stores the
  // switch again.
  if (!boot->GetSound()) toggleSound->SetOn(false);
  CheckDay();
  ShowTodayScore();
  AppServices::Current().Outbox().SendPending();  // won games that wait try again on each visit
  StartSequence(GetTopScores());
  // Last: the consent form shows over the finished menu.
  boot->ShowConsentForm();
}

// The total counts from 0 each calendar day of the device's zone; a date that moves backwards
// is a new day too.
void MenuManager::CheckDay() {
  BootScene* boot = BootScene::Instance();
  const std::string today = platform::LocalDate(GetApp().WallClock());
  const std::string day = boot->GetDay();
  if (day == "-") {
    boot->SetDay(today);
  } else if (day != today) {
    boot->ResetScore();
    boot->SetDay(today);
  }
}

void MenuManager::ShowTodayScore() {
  score = std::stof(BootScene::Instance()->GetScore());
  tempScore = 0;
  AnimateScore();
  ShowCountedScore();
}

// ---------------------------------------------------------------------------------------------
// Every frame

void MenuManager::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) {
    if (panelSettings->IsActive()) panelSettings->SetActive(false);
    else GetApp().Quit();
  }
  if (animate) {
    if (std::fabs(tempScore) >= std::fabs(score)) {
      tempScore = score;
      animate = false;
    } else {
      tempScore += step;
    }
    ShowCountedScore();
  }
}

void MenuManager::AnimateScore() {
  step = score / kCountUpFrames;
  animate = true;
  if (score != 0) PlaySoundEffect("countup");
}

void MenuManager::ShowCountedScore() {
  // A step can pass the end by a little before the last frame sets it exactly.
  const float shown = std::fabs(tempScore) > std::fabs(score) ? score : tempScore;
  textTodayScore->SetText(platform::FormatGroupedNumber(std::lround(shown)));
}

// ---------------------------------------------------------------------------------------------
// Top three

void MenuManager::ShowTopScores() { StartSequence(GetTopScores()); }

engine::Task MenuManager::GetTopScores() {
  using engine::operator co_await;
  auto transfer = GetApp().Web().Get(Config::ServiceBaseAddress() + protocol::TopTarget());
  const platform::HttpResult& result = co_await transfer;
  if (result.outcome != platform::HttpOutcome::Success) co_return;
  const auto reply = protocol::ServiceReply::Parse(result.body);
  if (!reply || reply->Msg() == "error_no_score") co_return;
  for (std::size_t place = 0; place < kEntryOfPlace.size(); ++place) {
    const std::size_t entry = kEntryOfPlace[place];
    playerName[place]->SetText(reply->EntryText(entry, "username"));
    // As the service sent it: the podium shows the digits ungrouped.
    playerScore[place]->SetText(reply->EntryNumberText(entry, "score"));
    const std::string picture =
        AvatarPicture(AvatarSet::game, reply->EntryText(entry, "gender"), reply->EntryText(entry, "avatar"));
    playerAvatar[place]->SetPicture(picture);
    playerAvatar[place]->SetActive(!picture.empty());
  }
  engine::Fade(*canvasTopScores, 1, kTopScoresFade).Delay(kTopScoresFade);
}
