// The outbox of won games: keeping a submission, sending the oldest, reading the answer.
#include "Scripts/Boot/ScoreOutbox.h"

#include <algorithm>
#include <string>

#include "Config.h"
#include "Database/OutboxTable.h"
#include "engine/App.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

const std::string saveScorePath = "/zuchwal/API_TEST/saveScore.php";

// The service has decided about the submission: a reply that carries a JSON `msg`, unless its
// status says the service is overloaded or broken (429, 5xx) and may decide otherwise later.
bool Decided(const platform::HttpResult& result) {
  if (result.outcome != platform::HttpOutcome::Success && result.outcome != platform::HttpOutcome::HttpError)
    return false;
  if (result.status == 429 || result.status >= 500) return false;
  const platform::Json reply = platform::Json::parse(result.body, nullptr, false);
  return reply.is_object() && reply.contains("msg") && reply["msg"].is_string();
}

}  // namespace

ScoreOutbox::ScoreOutbox(std::filesystem::path shippedDatabase, std::filesystem::path workingDatabase)
    : dbManager(std::move(shippedDatabase), std::move(workingDatabase)) {}

// Opened at the first use, which comes after the boot scene's database upgrade: a connection
// opened before would hold the replaced file.
platform::Database& ScoreOutbox::Db() {
  if (!dbManager.IsOpen()) dbManager.Init();
  return dbManager;
}

void ScoreOutbox::Submit(const platform::FormFields& form) {
  if (!OutboxTable::Add(Db(), form)) {
    platform::LogError("a won game cannot be written to the database; it waits for the score service until the app ends");
    unkept.push_back(form);
  }
  SendPending();
}

void ScoreOutbox::SendPending() {
  if (transfer) return;  // the rest follows its answer
  if (engine::App::HasCurrent()) SendOldest(engine::App::Current());
  else sendWanted = true;
}

int ScoreOutbox::Waiting() { return OutboxTable::Count(Db()) + static_cast<int>(unkept.size()); }

void ScoreOutbox::Step(engine::App& app, double now) {
  if (transfer) {
    if (transfer->Done()) Answered(app, now);
    return;
  }
  if (sendWanted || (retryAt && now >= *retryAt)) SendOldest(app);
}

std::optional<double> ScoreOutbox::NextDue() const {
  if (transfer) return std::nullopt;  // the transfer keeps the frames coming
  if (sendWanted) return 0;
  return retryAt;
}

void ScoreOutbox::SendOldest(engine::App& app) {
  sendWanted = false;
  retryAt.reset();
  for (std::optional<Outbox> row; (row = OutboxTable::Oldest(Db()));) {
    const std::optional<platform::FormFields> form = OutboxTable::FormOf(row->Form);
    if (!form) {  // no service can ever decide about it
      platform::LogError("a kept submission is not a form and is dropped: " + row->Form);
      if (OutboxTable::Remove(Db(), row->Id)) continue;
      break;
    }
    sendingId = row->Id;
    Send(app, *form);
    return;
  }
  if (!unkept.empty()) {
    sendingId = 0;
    Send(app, unkept.front());
  }
}

void ScoreOutbox::Send(engine::App& app, const platform::FormFields& form) {
  transfer = app.Web().PostForm(Config::ServiceBaseAddress() + saveScorePath, form);
}

void ScoreOutbox::Answered(engine::App& app, double now) {
  const platform::HttpResult result = transfer->Result();
  transfer.reset();
  if (Decided(result)) {
    if (sendingId == 0) unkept.pop_front();
    else OutboxTable::Remove(Db(), sendingId);
    pause = firstPause;
    SendOldest(app);
    return;
  }
  retryAt = now + pause;
  platform::LogInfo("a won game waits for the score service (" + (result.error.empty() ? "no decision" : result.error) +
                    "); next attempt in " + std::to_string(static_cast<int>(pause)) + " s");
  pause = std::min(pause * 2, longestPause);
}
