// The ranking screen.
//
//   rows         what a row shows of an entry: its number and name, its score, its avatar
//   Rank         Instance, creation, the Back key, the loader, the request, the rows, the tabs
//   buttons      the tabs and the back button
#include "Scripts/Rank/Rank.h"
#include "Scripts/SceneController.h"

#include <cstdint>
#include <limits>

#include "Config.h"
#include "Scripts/AvatarPicture.h"
#include "Scripts/BackKey.h"
#include "Scripts/Boot/BootScene.h"
#include "Scripts/ServiceMessages.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "protocol/Forms.h"
#include "protocol/ServiceReply.h"

using engine::operator co_await;  // a web transfer awaited in a sequence

namespace {

// ---------------------------------------------------------------------------------------------
// rows

const std::string kOpeningPeriod = "d";
const std::string kTabOn = "rank/ranking_btn_on";
const std::string kTabOff = "rank/ranking_btn_of";
const std::string kRow = "rank/row";
const std::string kOwnRow = "rank/row_own";
// Stands in for an avatar that the entry does not name as the app knows them.
const std::string kUnknownAvatar = "rank/player_guest";
constexpr double kLoaderFade = 0.1;
// The line about the service: in the middle of an empty box, under what the box shows.
constexpr float kLineOverEmptyBox = -104;
constexpr float kLineUnderRows = -540;

std::string RowName(std::size_t index, const std::string& username) {
  return platform::ToUpper(std::to_string(index + 1) + ".   " + username);
}

// The score as a 32-bit number; one beyond that range reads as 0, like one that is missing.
std::string ScoreText(std::int64_t score) {
  if (score < std::numeric_limits<std::int32_t>::min() || score > std::numeric_limits<std::int32_t>::max()) score = 0;
  return platform::FormatGroupedNumber(score);
}

// The entry's own picture when its gender and avatar are ones the app has.
std::string RowAvatar(const std::string& gender, const std::string& avatar) {
  std::string picture = AvatarPicture(AvatarSet::ranking, gender, avatar);
  return picture.empty() ? kUnknownAvatar : picture;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rank

engine::WeakRef<Rank> Rank::rankManager;

Rank* Rank::Instance() {
  return FindSceneController(rankManager, "The ranking scene needs exactly one active Rank.");
}

void Rank::Wire(engine::Wiring& w) {
  w.Field("error", error);
  w.Field("connectionError", connectionError);
  w.Field("connectionErrorText", connectionErrorText);
  w.Field("scrollView", scrollView);
  w.Field("canvasLoader", canvasLoader);
  w.Field("contentPanel", contentPanel);
  w.Field("tabs", tabs);
}

void Rank::OnCreate() {
  connectionErrorText->SetText(kNoConnectionMessage);
  ShowLoader();
  StartSequence(GetRank(kOpeningPeriod));
}

void Rank::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) GetApp().OpenSceneInBackground("menu");
}

// A new fade replaces a running one, so that a hide that ends after a later show cannot leave
// the loader switched off while a fetch runs.
void Rank::ShowLoader() {
  engine::KillTweens(*canvasLoader);
  canvasLoader->SetActive(true);
  engine::Fade(*canvasLoader, 1, kLoaderFade);
}

void Rank::HideLoader() {
  engine::KillTweens(*canvasLoader);
  engine::FadeOutAndHide(*canvasLoader, kLoaderFade);
}

engine::Task Rank::GetRank(std::string t) {
  auto transfer = GetApp().Web().Get(Config::ServiceBaseAddress() + protocol::RankingTarget(t));
  const platform::HttpResult& result = co_await transfer;
  ShowReply(result);
  HideLoader();
}

// A failure leaves the rows as they were and says so in a line, so that a list that never came
// is not mistaken for an empty one.
void Rank::ShowReply(const platform::HttpResult& result) {
  const auto j = result.outcome == platform::HttpOutcome::Success ? protocol::ServiceReply::Parse(result.body)
                                                                   : std::nullopt;
  if (!j) {
    const bool boxEmpty = !error->IsActive() && (!scrollView->IsActive() || contentPanel->RowCount() == 0);
    connectionError->SetY(boxEmpty ? kLineOverEmptyBox : kLineUnderRows);
    connectionError->SetActive(true);
    return;
  }
  connectionError->SetActive(false);
  if (j->Msg() == "error_no_score") {
    error->SetActive(true);
    scrollView->SetActive(false);
    return;
  }
  error->SetActive(false);
  scrollView->SetActive(true);
  GenerateRanking(*j);
}

void Rank::GenerateRanking(const protocol::ServiceReply& j) {
  contentPanel->ClearRows();  // at once: old and new rows never stand together
  const std::string own = OwnLogin();
  for (std::size_t i = 0; i < j.EntryCount(); ++i) {
    engine::Element& row = contentPanel->AddRow();
    RankItem* item = OwnerScene().FindBehaviourOn<RankItem>(row);
    if (!item) continue;  // a row template without its RankItem: blank rows
    item->userName->SetText(RowName(i, j.EntryText(i, "username")));
    item->score->SetText(ScoreText(j.EntryNumber(i, "score")));
    item->avatar->SetPicture(RowAvatar(j.EntryText(i, "gender"), j.EntryText(i, "avatar")));
    const bool isOwn = !own.empty() && j.EntryText(i, "username") == own;
    if (auto* plate = dynamic_cast<engine::Image*>(&row)) plate->SetPicture(isOwn ? kOwnRow : kRow);
    item->you->SetActive(isOwn);
  }
}

std::string Rank::OwnLogin() {
  BootScene* boot = BootScene::Instance();
  if (!boot) return "";
  const std::string login = boot->GetUserName();
  return login == "-" ? "" : login;
}

void Rank::ChangeTime(engine::Button& btn) {
  for (engine::Button* tab : tabs) tab->SetPicture(kTabOff);
  btn.SetPicture(kTabOn);
  ShowLoader();
  StartSequence(GetRank(btn.Name()));
}

void RankItem::Wire(engine::Wiring& w) {
  w.Field("avatar", avatar);
  w.Field("userName", userName);
  w.Field("score", score);
  w.Field("you", you);
}

// ---------------------------------------------------------------------------------------------
// buttons

void ButtonRankChangeTime::Change() {
  if (Rank* rank = Rank::Instance()) rank->ChangeTime(*btn);
}

void ButtonRankBack::Back() { GetApp().OpenSceneInBackground("menu"); }
