// PlayerManager.
//
//   messages      the form's message line
//   lifecycle     constructor, Instance, Wire, DescribeFields
//   creation      OnCreate (the offered login name, straight on with a stored profile), OnFrame
//   loader        ShowLoader, HideLoader
//   form          OnGender, OnEdit, OnAvatar, OnNext
//   registration  CheckUser
//   settings row  GetUser, SaveUser
#include "Scripts/Player/PlayerManager.h"
#include "Scripts/SceneController.h"
#include "Scripts/ServiceMessages.h"

#include <memory>
#include <vector>

#include "Config.h"
#include "Database/DataFiles.h"
#include "Database/Model/Settings.h"
#include "Scripts/AvatarPicture.h"
#include "Scripts/BackKey.h"
#include "Scripts/RandomRange.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Json.h"  // the controller's fields
#include "protocol/Endpoints.h"
#include "protocol/Forms.h"
#include "protocol/Names.h"
#include "protocol/ServiceReply.h"

// ---------------------------------------------------------------------------------------------
// messages

namespace {

const std::string minimumLengthMessage = "MINIMALNA DŁUGOŚĆ TO 3 ZNAKI";
const std::string chooseAvatarMessage = "WYBIERZ AWATAR";
const std::string nameTakenMessage = "TA NAZWA JEST JUŻ ZAJĘTA";
const std::string noConnectionMessage = kNoConnectionMessage + ". SPRÓBUJ PONOWNIE.";

// The form keeps a name as the service does and counts it the same way (the input fields take
// no more than the longest), so that no name it sends is refused in silence.
bool LongEnough(const std::string& name) { return protocol::NameLength(name) >= protocol::shortestName; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// lifecycle

engine::WeakRef<PlayerManager> PlayerManager::menuManager;

PlayerManager::PlayerManager()
    : dbManager(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase()), r(engine::App::Current().NewSeed()) {}

PlayerManager* PlayerManager::Instance() {
  return FindSceneController(menuManager, "The player scene needs exactly one active PlayerManager.");
}

void PlayerManager::Wire(engine::Wiring& w) {
  w.Field("gender", gender);
  w.Field("avatar", avatar);
  w.Field("edit", edit);
  w.Field("error", error);
  w.Field("connectionError", connectionError);
  w.Field("InputUserName", InputUserName);
  w.Field("InputName", InputName);
  w.Field("canvasLoader", canvasLoader);
}

void PlayerManager::DescribeFields(engine::Fields& f) {
  f.Add("selectedGender", selectedGender);
  f.Add("selectedAvatar", selectedAvatar);
  f.Add("user_id", user_id);
  f.Add("user_username", user_username);
  f.Add("user_name", user_name);
  f.Add("lang", lang);
  f.Add("system", system);
  f.Add("editUser", editUser);
}

// ---------------------------------------------------------------------------------------------
// creation

void PlayerManager::OnCreate() {
  menuManager = engine::WeakRef<PlayerManager>(this);
  dbManager.Init();
  connectionError->SetText(noConnectionMessage);
  InputUserName->SetText("GRACZ" + std::to_string(CurrentTime() * UniformWhole(r, 0, 599)));
  // A settings row that cannot be read holds no profile: the form shows, so that registering
  // comes before any game.
  const std::optional<std::string> stored = GetUser();
  if (!stored || *stored == "-") HideLoader();
  else GetApp().OpenSceneInBackground("game");  // the loader keeps covering the form
}

void PlayerManager::OnFrame() {
  if (AndroidBackKeyDown(GetApp())) GetApp().OpenSceneInBackground("menu");
}

std::int64_t PlayerManager::CurrentTime() { return engine::App::Current().WallClock(); }

// ---------------------------------------------------------------------------------------------
// loader

// Each ends what the other started: a show right after a hide must not be undone when the
// hide's fade completes and deactivates the loader.
void PlayerManager::ShowLoader() {
  engine::KillTweens(*canvasLoader);
  canvasLoader->MoveToFront();
  canvasLoader->SetActive(true);
  engine::Fade(*canvasLoader, 1, 0.1);
}

void PlayerManager::HideLoader() {
  engine::KillTweens(*canvasLoader);
  engine::FadeOutAndHide(*canvasLoader, 0.1);
}

// ---------------------------------------------------------------------------------------------
// form

void PlayerManager::OnGender(const std::string& g) {
  selectedGender = g;
  const engine::Color chosen{0.93f, 0.18f, 0.44f, 1}, other{1, 1, 1, 1};
  const bool man = g == "m";
  gender[1]->SetColor(man ? chosen : other);
  gender[0]->SetColor(man ? other : chosen);
  for (std::size_t i = 0; i < avatar.size(); ++i)
    avatar[i]->SetPicture(AvatarPicture(AvatarSet::profile, g, std::to_string(i + 1)));
  OnEdit();
}

// Spreads the avatars out for choosing; the middle one stays where it is.
void PlayerManager::OnEdit() {
  engine::KillTweens(*edit);  // a fade-in still running would show it again
  edit->SetActive(true);
  edit->SetAlpha(0);
  const std::array<float, 5> spread{-240, -120, 0, 120, 240};
  for (std::size_t i : {0u, 4u, 1u, 3u}) {
    engine::KillTweens(*avatar[i]);
    engine::MoveX(*avatar[i], spread[i], 0.3).Ease(engine::EaseOutQuad);
  }
}

// Stacks the avatars in the middle with the chosen one on top; the chosen one pressed again
// clears the choice.
void PlayerManager::OnAvatar(engine::Button* btn) {
  if (selectedAvatar == btn->Name()) {
    selectedAvatar = "0";
    OnEdit();
    return;
  }
  selectedAvatar = btn->Name();
  btn->MoveToFront();
  for (engine::Button* a : avatar) {
    engine::KillTweens(*a);
    engine::MoveX(*a, 0, 0.3).Ease(engine::EaseOutQuad);
  }
  edit->MoveToFront();
  edit->SetActive(true);
  engine::KillTweens(*edit);
  engine::Fade(*edit, 1, 0.4);
}

void PlayerManager::OnNext() {
  error->SetActive(false);
  connectionError->SetActive(false);
  // The form shows and registers the names as the service keeps them.
  InputName->SetText(protocol::TypedName(InputName->Content()));
  InputUserName->SetText(protocol::TypedName(InputUserName->Content()));
  const bool namesLongEnough = LongEnough(InputName->Content()) && LongEnough(InputUserName->Content());
  if (!namesLongEnough || selectedAvatar == "0") {
    ShowError(namesLongEnough ? chooseAvatarMessage : minimumLengthMessage);
    return;
  }
  // From 1: an identifier of 0 would be the same for every player who drew it.
  user_id = std::to_string(CurrentTime() * UniformWhole(r, 1, 5999));
  user_name = InputName->Content();
  user_username = InputUserName->Content();
  lang = "pl";
  system = "a";
  editUser = "false";
  ShowLoader();
  StartSequence(CheckUser());
}

void PlayerManager::ShowError(const std::string& message) {
  error->SetText(message);
  error->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// registration

engine::Task PlayerManager::CheckUser() {
  const platform::FormFields form = protocol::SaveUserForm(
      {.username = user_username, .gender = selectedGender, .avatar = selectedAvatar, .id = user_id});
  std::shared_ptr<platform::HttpTransfer> transfer =
      GetApp().Web().PostForm(Config::ServiceBaseAddress() + std::string(protocol::saveUserPath), form);
  using engine::operator co_await;  // the transfer's own namespaces do not hold it
  co_await transfer;
  HideLoader();
  const platform::HttpResult& result = transfer->Result();
  // No answer, or a service that says it cannot take the request now: the player is told.
  if (result.outcome == platform::HttpOutcome::ConnectionError || result.status == 429 || result.status >= 500)
    connectionError->SetActive(true);
  if (result.outcome != platform::HttpOutcome::Success) co_return;
  // A body of another shape is no decision, like a failed transfer.
  const std::optional<protocol::ServiceReply> reply = protocol::ServiceReply::Parse(transfer->Result().body);
  if (!reply) co_return;
  const std::string msg = reply->Msg();
  if (msg == "user_exists") {
    ShowError(nameTakenMessage);
    co_return;
  }
  if (msg != "ok") co_return;
  ShowLoader();
  // The names registered, which typing into a field under the loader cannot have changed.
  SaveUser(user_id, user_name, user_username, selectedGender, selectedAvatar);
  GetApp().OpenSceneInBackground("game");
}

// ---------------------------------------------------------------------------------------------
// settings row

std::optional<std::string> PlayerManager::GetUser() {
  std::vector<Settings> rows = dbManager.Query<Settings>("SELECT User_name FROM Settings WHERE Id = 1;");
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front().User_name);
}

// Every value is bound: two of them are typed by the user.
void PlayerManager::SaveUser(const std::string& hash, const std::string& name, const std::string& username,
                             const std::string& gender, const std::string& avatar) {
  dbManager.Execute(
      "UPDATE Settings SET User_id = ?, User_gender = ?, User_username = ?, User_name = ?, User_avatar = ? "
      "WHERE Id = 1;",
      {hash, gender, username, name, avatar});
}
