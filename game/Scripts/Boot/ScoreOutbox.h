#pragma once
// Requests on their way to the score service: won games and players' reports of questions, each
// kept with the service's path it goes to. A request is written to the working database before
// it is sent and removed only once the service has answered it: any reply with a JSON `msg`
// (accepted, a replay or a repeated report, a refusal) ends it; no answer, HTTP 5xx or 429
// keeps it for a later attempt. What waits goes one at a time, oldest first whatever its kind:
// at start, whenever the menu opens, and, after a failed attempt, again after a pause that
// doubles with each failure while the app runs. The outbox lives outside every scene, so
// leaving a screen never ends its transfer; quitting or a crash leaves the row for the next
// start. A request that the database cannot take (a data folder that cannot be written) waits
// in memory for this run. Each submission of this run can be asked what became of it, for the
// win panel's line.
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database/Model/Outbox.h"
#include "platform/Database.h"
#include "platform/Http.h"
#include "protocol/Endpoints.h"

namespace engine {
class App;
}

// What became of one submission of this run: no attempt ended yet, kept for a later attempt (no
// answer, 5xx, 429: the whole outbox waits, so also one behind it), taken by the service
// (`msg` "ok", or the one that says it already holds it), or refused by it (any other `msg`;
// the log says which).
enum class SubmissionState { Sending, Waiting, Saved, Refused };

class ScoreOutbox {
 public:
  using SubmissionId = int;

  // The first pause after a failed attempt, and the longest.
  static constexpr double firstPause = 120;
  static constexpr double longestPause = 1920;

  ScoreOutbox(std::filesystem::path shippedDatabase, std::filesystem::path workingDatabase);
  ScoreOutbox(const ScoreOutbox&) = delete;
  ScoreOutbox& operator=(const ScoreOutbox&) = delete;

  // Keeps the form for the path (on disk when this returns), then sends what waits: a won
  // game's by default, or a question's report (protocol::reportQuestionPath). Returns the id by
  // which State tells what became of it.
  SubmissionId Submit(const platform::FormFields& form, std::string_view path = protocol::saveScorePath);
  // A submission's state; Sending for an id this run never gave.
  SubmissionState State(SubmissionId id) const;
  // Sends the oldest that waits now, unless a transfer is under way.
  void SendPending();

  // Frame phase 2 on the app's clock: a finished transfer's answer, the next one to send.
  void Step(engine::App& app, double now);
  // The moment of the clock at which Step has work of its own; none while it waits for nothing.
  std::optional<double> NextDue() const;

  // Requests waiting, the transfer under way (for the console).
  int Waiting();
  bool Sending() const { return transfer != nullptr; }

 private:
  struct Unkept {
    std::string path;
    platform::FormFields form;
  };

  platform::Database& Db();
  std::optional<Outbox> OldestKept();
  void SendOldest(engine::App& app);
  void Send(engine::App& app, const std::string& path, const platform::FormFields& form);
  void Answered(engine::App& app, double now);
  void Track(const std::string& formText, SubmissionState state);
  // What waits, by kind, for the log: "1 won game, 2 question reports".
  std::string WaitingSummary();

  struct Tracked {
    std::string formText;  // as the table keeps it: what identifies the row when it is answered
    SubmissionState state = SubmissionState::Sending;
  };

  platform::Database dbManager;
  bool tableReady = false;  // the working database has the Outbox table
  std::deque<Unkept> unkept;  // the requests the database could not take
  std::shared_ptr<platform::HttpTransfer> transfer;
  int sendingId = 0;  // the row on its way; 0 for the first of `unkept`
  std::string sendingForm;  // its form as the table keeps it
  std::string sendingPath;
  // The latest of this run, oldest first: the result panel asks only about its own game, so
  // the memory of older ones goes (a long run wins without bound).
  static constexpr std::size_t tracked = 16;
  std::deque<Tracked> submissions;
  SubmissionId firstTracked = 1;  // the id of submissions.front()
  bool sendWanted = true;  // at the first frame: what an earlier run left
  std::optional<double> retryAt;
  double pause = firstPause;
};
