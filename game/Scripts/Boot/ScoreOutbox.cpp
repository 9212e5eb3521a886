// The outbox of won games: keeping a submission, sending the oldest, reading the answer.
#include "Scripts/Boot/ScoreOutbox.h"

#include <algorithm>
#include <string>

#include "Config.h"
#include "Database/OutboxTable.h"
#include "engine/App.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "protocol/Endpoints.h"

namespace {

// The service's `msg`, when the reply carries one as JSON.
std::optional<std::string> ReplyMsg(const platform::HttpResult& result) {
  const platform::Json reply = platform::Json::parse(result.body, nullptr, false);
  if (!reply.is_object() || !reply.contains("msg") || !reply["msg"].is_string()) return std::nullopt;
  return reply["msg"].get<std::string>();
}

// The service has decided about the submission: a reply that carries a JSON `msg`, unless its
// status says the service is overloaded or broken (429, 5xx) and may decide otherwise later.
bool Decided(const platform::HttpResult& result) {
  if (result.outcome != platform::HttpOutcome::Success && result.outcome != platform::HttpOutcome::HttpError)
    return false;
  if (result.status == 429 || result.status >= 500) return false;
  return ReplyMsg(result).has_value();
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

ScoreOutbox::SubmissionId ScoreOutbox::Submit(const platform::FormFields& form) {
  if (!OutboxTable::Add(Db(), form)) {
    platform::LogError("a won game cannot be written to the database; it waits for the score service until the app ends");
    unkept.push_back(form);
  }
  // Sending until an attempt ends: a new game tries the ones before it again at once.
  submissions.push_back({OutboxTable::FormText(form), SubmissionState::Sending});
  if (submissions.size() > tracked) {
    submissions.pop_front();
    ++firstTracked;
  }
  SendPending();
  return firstTracked + static_cast<SubmissionId>(submissions.size()) - 1;
}

SubmissionState ScoreOutbox::State(SubmissionId id) const {
  const SubmissionId index = id - firstTracked;
  if (index < 0 || index >= static_cast<SubmissionId>(submissions.size())) return SubmissionState::Sending;
  return submissions[static_cast<std::size_t>(index)].state;
}

void ScoreOutbox::Track(const std::string& formText, SubmissionState state) {
  for (Tracked& t : submissions)
    if (t.formText == formText) t.state = state;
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
    sendingForm = row->Form;
    Send(app, *form);
    return;
  }
  if (!unkept.empty()) {
    sendingId = 0;
    sendingForm = OutboxTable::FormText(unkept.front());
    Send(app, unkept.front());
  }
}

void ScoreOutbox::Send(engine::App& app, const platform::FormFields& form) {
  transfer = app.Web().PostForm(Config::ServiceBaseAddress() + std::string(protocol::saveScorePath), form);
}

void ScoreOutbox::Answered(engine::App& app, double now) {
  const platform::HttpResult result = transfer->Result();
  transfer.reset();
  if (Decided(result)) {
    const std::string msg = *ReplyMsg(result);
    // A replay is a game the service already holds: an earlier attempt reached it and only
    // its reply was lost.
    if (msg == "ok" || msg == "replay") Track(sendingForm, SubmissionState::Saved);
    else {
      Track(sendingForm, SubmissionState::Refused);
      platform::LogError("the score service refused a won game: " + msg);
    }
    if (sendingId == 0) unkept.pop_front();
    else OutboxTable::Remove(Db(), sendingId);
    pause = firstPause;
    SendOldest(app);
    return;
  }
  retryAt = now + pause;
  for (Tracked& t : submissions)  // the whole outbox pauses, not only the one that was sent
    if (t.state == SubmissionState::Sending) t.state = SubmissionState::Waiting;
  platform::LogInfo("a won game waits for the score service (" + (result.error.empty() ? "no decision" : result.error) +
                    "); next attempt in " + std::to_string(static_cast<int>(pause)) + " s");
  pause = std::min(pause * 2, longestPause);
}
