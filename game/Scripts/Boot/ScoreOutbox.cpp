// The outbox of the score service's requests: keeping one, sending the oldest, reading the
// answer.
//
//   kinds       the paths it carries, what the log calls each, the replies that mean "held"
//   replies     the service's `msg`, and whether it decides
//   ScoreOutbox keeping, tracking, sending, answers
#include "Scripts/Boot/ScoreOutbox.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "Config.h"
#include "Database/OutboxTable.h"
#include "engine/App.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace {

// ---------------------------------------------------------------------------------------------
// kinds

// A path the outbox carries. Besides "ok", the service says it already holds the request when
// an earlier attempt reached it and only the reply was lost.
struct Carried {
  std::string_view path;
  std::string_view single, plural;  // the log's words for it
  std::string_view alreadyHeld;
};
constexpr std::array<Carried, 2> carried{{
    {protocol::saveScorePath, "won game", "won games", "replay"},
    {protocol::reportQuestionPath, "question report", "question reports", "already_reported"},
}};

// None for a path that no request of this app goes to (a row that is not the app's own).
const Carried* CarriedTo(std::string_view path) {
  const auto it = std::find_if(carried.begin(), carried.end(), [&](const Carried& c) { return c.path == path; });
  return it == carried.end() ? nullptr : &*it;
}

std::string Counted(std::string_view path, int count) {
  const Carried* kind = CarriedTo(path);
  const std::string_view words =
      kind ? (count == 1 ? kind->single : kind->plural) : (count == 1 ? "request of no known path" : "requests of no known path");
  return (count == 1 ? std::string("a") : std::to_string(count)) + " " + std::string(words);
}

// ---------------------------------------------------------------------------------------------
// replies

// The service's `msg`, when the reply carries one as JSON.
std::optional<std::string> ReplyMsg(const platform::HttpResult& result) {
  const platform::Json reply = platform::Json::parse(result.body, nullptr, false);
  if (!reply.is_object() || !reply.contains("msg") || !reply["msg"].is_string()) return std::nullopt;
  return reply["msg"].get<std::string>();
}

// The service has decided about the request: a reply that carries a JSON `msg`, unless its
// status says the service is overloaded or broken (429, 5xx) and may decide otherwise later.
bool Decided(const platform::HttpResult& result) {
  if (result.outcome != platform::HttpOutcome::Success && result.outcome != platform::HttpOutcome::HttpError)
    return false;
  if (result.status == 429 || result.status >= 500) return false;
  return ReplyMsg(result).has_value();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScoreOutbox

ScoreOutbox::ScoreOutbox(std::filesystem::path shippedDatabase, std::filesystem::path workingDatabase)
    : dbManager(std::move(shippedDatabase), std::move(workingDatabase)) {}

// Opened at the first use, which comes after the boot scene's database upgrade: a connection
// opened before would hold the replaced file. The table is made sure of once, then.
platform::Database& ScoreOutbox::Db() {
  if (!dbManager.IsOpen()) tableReady = dbManager.Init() && OutboxTable::Ensure(dbManager);
  return dbManager;
}

std::optional<Outbox> ScoreOutbox::OldestKept() {
  platform::Database& db = Db();
  return tableReady ? OutboxTable::Oldest(db) : std::nullopt;
}

ScoreOutbox::SubmissionId ScoreOutbox::Submit(const platform::FormFields& form, std::string_view path) {
  if (!OutboxTable::Add(Db(), path, form)) {
    platform::LogError(Counted(path, 1) +
                       " cannot be written to the database; it waits for the score service until the app ends");
    unkept.push_back({std::string(path), form});
  }
  // Sending until an attempt ends: a new request tries the ones before it again at once.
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

int ScoreOutbox::Waiting() {
  platform::Database& db = Db();
  return (tableReady ? OutboxTable::Count(db) : 0) + static_cast<int>(unkept.size());
}

std::string ScoreOutbox::WaitingSummary() {
  std::map<std::string, int> counts;  // by path
  for (const Outbox& row : OutboxTable::All(Db())) ++counts[row.Path];
  for (const Unkept& request : unkept) ++counts[request.path];
  std::string summary;
  for (const auto& [path, count] : counts) summary += (summary.empty() ? "" : ", ") + Counted(path, count);
  return summary;
}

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
  for (std::optional<Outbox> row; (row = OldestKept());) {
    const std::optional<platform::FormFields> form = OutboxTable::FormOf(row->Form);
    // No service can ever decide about it: it is not a form, or goes nowhere the app sends to.
    if (!form || !CarriedTo(row->Path)) {
      platform::LogError("a kept request is dropped: " + std::string(form ? "no path of the service: " + row->Path
                                                                          : "not a form: " + row->Form));
      if (OutboxTable::Remove(Db(), row->Id)) continue;
      break;
    }
    sendingId = row->Id;
    sendingForm = row->Form;
    Send(app, row->Path, *form);
    return;
  }
  if (!unkept.empty()) {
    sendingId = 0;
    sendingForm = OutboxTable::FormText(unkept.front().form);
    Send(app, unkept.front().path, unkept.front().form);
  }
}

void ScoreOutbox::Send(engine::App& app, const std::string& path, const platform::FormFields& form) {
  sendingPath = path;
  transfer = app.Web().PostForm(Config::ServiceBaseAddress() + path, form);
}

void ScoreOutbox::Answered(engine::App& app, double now) {
  const platform::HttpResult result = transfer->Result();
  transfer.reset();
  const std::string what = Counted(sendingPath, 1);
  if (Decided(result)) {
    const std::string msg = *ReplyMsg(result);
    const Carried* kind = CarriedTo(sendingPath);
    if (msg == "ok" || (kind && msg == kind->alreadyHeld)) Track(sendingForm, SubmissionState::Saved);
    else {
      Track(sendingForm, SubmissionState::Refused);
      platform::LogError("the score service refused " + what + ": " + msg);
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
  platform::LogInfo(what + " waits for the score service (" + (result.error.empty() ? "no decision" : result.error) +
                    "); waiting: " + WaitingSummary() + "; next attempt in " + std::to_string(static_cast<int>(pause)) +
                    " s");
  pause = std::min(pause * 2, longestPause);
}
