// The service object's creation, its start-up sequences and its console state.
//
//   creation     OnCreate: log, frame rate, screen sleep, singleton rule, survival, analytics,
//                the UpdateDB and LoadMenu sequences
//   sequences    UpdateDB (database upgrade, then the advertising SDK 0.4 s later) and
//                LoadMenu (the menu at 1.5 s unless the consent path opened it first)
//   state        the data fields and the music, interstitial, consent and outbox views of the
//                console
#include "Scripts/Boot/BootScene.h"

#include <string>

#include "Database/DataFiles.h"
#include "Database/DatabaseUpgrade.h"
#include "Database/SettingsEffects.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/ScenePositions.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Scene.h"
#include "engine/ShortestFloat.h"
#include "platform/Json.h"
#include "platform/Log.h"

engine::WeakRef<BootScene> BootScene::_instance;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kAdsStartDelay = 0.4;
constexpr double kMenuDelay = 1.5;

}  // namespace

BootScene::BootScene() : dbManager(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase()) {}

BootScene::~BootScene() = default;

BootScene* BootScene::Instance() { return _instance.Get(); }

void BootScene::OnCreate() {
  platform::SetLogEnabled(true);
  GetApp().SetTargetFrameRate(kFramesPerSecond);
  GetApp().SetScreenNeverSleeps(true);
  if (BootScene* live = _instance.Get(); live && live != this) {
    OwnerScene().Destroy(*this);
    return;
  }
  _instance = engine::WeakRef<BootScene>(this);
  GetApp().KeepAcrossScenes(Host());
  AppServices::Current().Analytics().SetCollectionEnabled(true);
  // The music source belongs to the app and outlives every scene already.
  dbManager.Init();
  StartSequence(UpdateDB());
  StartSequence(LoadMenu());
}

void BootScene::UpdateDatabase() {
  if (DatabaseUpgrade::IsDue(DBGetVersion())) DatabaseUpgrade::Run(dbManager);
  // A working copy made before the effects switch existed gets it, switched on.
  effectsColumn = SettingsEffects::Ensure(dbManager);
}

engine::Task BootScene::UpdateDB() {
  UpdateDatabase();
  co_await engine::Wait(kAdsStartDelay);
  InitAds();
}

engine::Task BootScene::LoadMenu() {
  co_await engine::Wait(kMenuDelay);
  if (GetApp().ActiveScene().BuildIndex() == ScenePosition::boot) GetApp().OpenScene(ScenePosition::menu);
}

void BootScene::SetRandomTiles() { debugRandomTiles = !debugRandomTiles; }

void BootScene::SetOnlyFinal() { debugOnlyFinal = !debugOnlyFinal; }

void BootScene::DescribeFields(engine::Fields& fields) {
  fields.Add("onChangeSceneAction", onChangeSceneAction);
  fields.Add("rodo", rodo);
  fields.Add("currentAudioClip", currentAudioClip);
  fields.Add("isSound", isSound);
  fields.Add("debugRandomTiles", debugRandomTiles);
  fields.Add("debugOnlyFinal", debugOnlyFinal);
  fields.Computed("music", [this] {
    const auto& source = SoundSource();
    return platform::Json{{"playing", source.IsPlaying()},
                          {"clip", source.Clip() ? platform::Json(*source.Clip()) : platform::Json(nullptr)},
                          {"volume", engine::ShortestDouble(source.Volume())}};
  });
  fields.Computed("effects", [this] {
    platform::Json played = platform::Json::array();
    for (const std::string& clip : GetApp().Effects().Played()) played.push_back(clip);
    return platform::Json{{"on", GetEffects()}, {"played", played}};
  });
  fields.Computed("interstitial", [this] { return platform::Json(InterstitialState()); });
  fields.Computed("consent", [this] {
    return platform::Json{{"status", ConsentStatusName()}, {"form", ConsentFormState()}};
  });
  fields.Computed("outbox", [] {
    ScoreOutbox& outbox = AppServices::Current().Outbox();
    return platform::Json{{"waiting", outbox.Waiting()}, {"sending", outbox.Sending()}};
  });
}
