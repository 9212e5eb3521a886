// The report of a question: the flag offered at the game screen's moments, the panel of reasons
// and the report handed to the app's outbox.
//
//   lifecycle  Instance, Wire, DescribeFields, OnCreate (the settings row, the press handlers)
//   offer      Offer, Withdraw, the flag shown
//   panel      OpenPanel, Choose, Cancel
#include "Scripts/Gameplay/ReportManager.h"

#include <algorithm>

#include "Database/DataFiles.h"
#include "Database/Model/Settings.h"
#include "Scripts/Boot/AppServices.h"
#include "Scripts/SceneController.h"
#include "engine/App.h"
#include "platform/Json.h"
#include "protocol/Endpoints.h"

engine::WeakRef<ReportManager> ReportManager::reportManager;

// ---------------------------------------------------------------------------------------------
// lifecycle

ReportManager::ReportManager() : dbManager(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase()) {}

ReportManager* ReportManager::Instance() {
  return FindSceneController(reportManager, "The game scene needs exactly one active ReportManager.");
}

void ReportManager::Wire(engine::Wiring& w) {
  w.Field("reportFlag", reportFlag);
  w.Field("reportFlagText", reportFlagText);
  w.Field("reportPanel", reportPanel);
  w.Field("reportReason", reportReason);
  w.Field("reportCancel", reportCancel);
}

void ReportManager::DescribeFields(engine::Fields& f) {
  f.Add("profileId", profileId);
  f.Add("bankVersion", bankVersion);
  f.Computed("offeredKind", [this] { return platform::Json(offered ? std::string(NameOf(offered->kind)) : ""); });
  f.Computed("offeredQuestion", [this] { return platform::Json(offered ? offered->question : 0); });
  f.Add("reported", reported);
}

// Init comes before the query that reads through the same database object. With no settings row
// the fields keep their defaults, an empty profileId and bankVersion 0.
void ReportManager::OnCreate() {
  reportManager = engine::WeakRef<ReportManager>(this);
  dbManager.Init();
  const std::vector<Settings> rows = dbManager.Query<Settings>("SELECT User_id, Version FROM Settings WHERE Id = 1");
  if (!rows.empty()) {
    profileId = rows.front().User_id;
    bankVersion = rows.front().Version;
  }
  for (engine::Button* flag : reportFlag) {
    flag->SetActive(false);
    flag->AddPressHandler([this] { OpenPanel(); });
  }
  // The index is captured by value, so each button keeps its own reason: entry 2 calls Choose with
  // the enum's value 2.
  for (std::size_t i = 0; i < reportReason.size(); ++i)
    reportReason[i]->AddPressHandler([this, i] { Choose(static_cast<protocol::ReportReason>(i)); });
  reportCancel->AddPressHandler([this] { Cancel(); });
  // Starts closed, because Choose takes the panel's active state as proof that a report was
  // opened.
  reportPanel->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// offer

void ReportManager::Offer(Flag flag, protocol::QuestionKind kind, int question) {
  // A refused call returns before Withdraw, so an offer already on screen stays as it is.
  if (!protocol::IsProfileId(profileId) || question <= 0) return;
  // The earlier offer may sit at another place; its flag and any open panel must go before offered
  // is overwritten.
  Withdraw();
  offered = Offered{kind, question, flag};
  ShowFlag(*offered);
}

// The flag is hidden before the reset, since its place is read from offered. Cancel then closes
// the panel, so no panel outlives its offer.
void ReportManager::Withdraw() {
  if (!offered) return;
  reportFlag[static_cast<std::size_t>(offered->flag)]->SetActive(false);
  offered.reset();
  Cancel();
}

// The kind is part of the key because ids are compared as text: "board 17" and "final 17" count as
// two different questions.
std::string ReportManager::Key(protocol::QuestionKind kind, int question) {
  return std::string(NameOf(kind)) + " " + std::to_string(question);
}

bool ReportManager::Reported(const Offered& offer) const {
  return std::find(reported.begin(), reported.end(), Key(offer.kind, offer.question)) != reported.end();
}

// Once reported, the flag stays on screen as the confirmation and takes no press.
void ReportManager::ShowFlag(const Offered& offer) {
  // The enum's order is the index into both arrays: Board 0, Win 1, GameOver 2.
  const std::size_t i = static_cast<std::size_t>(offer.flag);
  const bool done = Reported(offer);
  reportFlagText[i]->SetText(done ? "ZGŁOSZONO" : "ZGŁOŚ PYTANIE");
  // Set on both paths, as one button serves many questions: disabled after a report, it must be
  // enabled again for the next unreported one.
  reportFlag[i]->SetEnabled(!done);
  reportFlag[i]->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// panel

void ReportManager::OpenPanel() {
  if (!offered || Reported(*offered)) return;
  reportPanel->SetActive(true);
}

// Reported is not tested here: OpenPanel refuses a reported question, and the first accepted
// reason closes the panel, so a second press fails the IsActive test.
void ReportManager::Choose(protocol::ReportReason reason) {
  if (!offered || !reportPanel->IsActive()) return;
  const protocol::QuestionReport report{.kind = offered->kind,
                                        .question = offered->question,
                                        .bankVersion = bankVersion,
                                        .reason = reason,
                                        .id = profileId,
                                        .time = engine::App::Current().WallClock()};
  AppServices::Current().Outbox().Submit(protocol::ReportQuestionForm(report), protocol::reportQuestionPath);
  // Must precede ShowFlag, which looks the key up to switch the flag to its confirmation. The
  // offer itself stays set, so the flag remains until Withdraw.
  reported.push_back(Key(offered->kind, offered->question));
  reportPanel->SetActive(false);
  ShowFlag(*offered);
}

void ReportManager::Cancel() { reportPanel->SetActive(false); }
