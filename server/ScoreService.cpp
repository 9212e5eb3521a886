/*
 * Turns the text of a form or query into a Reply. Each request is decoded, its fields are read and
 * checked by the rules, and only then is the store asked, whose outcome becomes the message; the
 * first refusal ends the call, so the store sees only what passed. The three writing calls run
 * this whole path inside Answered, while the reading ones wrap just the store call and the
 * building of the reply.
 */
#include "server/ScoreService.h"

#include <cmath>

#include "server/Form.h"
#include "server/RankingPage.h"
#include "server/Rules.h"

namespace server {

namespace {

// Outcomes decided by the rules or the store go out as HTTP 200 and are told apart by msg alone.
// Leave refusal empty only for a success, since a filled one marks the request as turned down.
Reply Message(const std::string& msg, const std::string& refusal = {}) {
  return Reply{200, {{"msg", msg}}, refusal};
}

Reply TooManyProfiles() { return Reply{429, {{"msg", "too_many_profiles"}}, "too_many_profiles"}; }

// The reply of a request whose store failed: the service never throws to its caller.
template <typename Handle>
Reply Answered(Handle handle) {
  // Handlers are tried in order, so StoreUnavailable has to stay ahead of the broader ones or a
  // missed deadline would lose its 503.
  try {
    return handle();
  } catch (const StoreUnavailable&) {
    return Reply{503, {{"msg", "unavailable"}}, "unavailable"};
  } catch (const StoreError&) {
    // The error's text stays out of the log line: a database's message may quote stored values.
    return Reply{500, {{"msg", "error"}}, "store_error"};
  } catch (...) {
    // The client gets the same body as for a store error; only the refusal differs, so the log can
    // tell the two apart.
    return Reply{500, {{"msg", "error"}}, "error"};
  }
}

Reply BadRequest(const std::string& field) {
  // BadRequest("time") answers with field "time" and logs "bad_request time": the field's name,
  // never its value.
  return Reply{400, {{"msg", "bad_request"}, {"field", field}}, "bad_request " + field};
}

// The form's fields, or the refusal of a body that does not decode.
std::variant<std::vector<FormField>, Reply> Decode(std::string_view body) {
  DecodedForm form = DecodeForm(body);
  // With no field name to blame, the reply names "form" instead.
  if (form.malformed) return BadRequest(form.malformedField.empty() ? "form" : form.malformedField);
  // A member of a local is not moved implicitly, so without std::move the whole vector would be
  // copied.
  return std::move(form.fields);
}

}  // namespace

// The parameter has been moved from by the time calendar is built, hence this->settings. It also
// needs settings declared before calendar in the class, as members are initialised in that order.
ScoreService::ScoreService(Store& store, const Clock& clock, ServiceSettings settings)
    : store(store),
      clock(clock),
      settings(std::move(settings)),
      calendar(this->settings.timeZone) {}

std::int64_t ScoreService::Now() const { return static_cast<std::int64_t>(std::floor(clock.Now())); }

NewProfileQuota ScoreService::NewProfilesOf(std::string_view clientAddress) const {
  return {std::string(clientAddress), Now(), settings.newProfilesPerHour};
}

Reply ScoreService::SaveUser(std::string_view formBody, std::string_view clientAddress) {
  return Answered([&] { return Register(formBody, clientAddress); });
}

Reply ScoreService::SaveScore(std::string_view formBody, std::string_view clientAddress) {
  return Answered([&] { return Submit(formBody, clientAddress); });
}

Reply ScoreService::ReportQuestion(std::string_view formBody) {
  return Answered([&] { return Report(formBody); });
}

Reply ScoreService::Register(std::string_view formBody, std::string_view clientAddress) {
  auto form = Decode(formBody);
  if (auto* refused = std::get_if<Reply>(&form)) return *refused;
  auto read = ReadRegistration(std::get<std::vector<FormField>>(form));
  if (auto* bad = std::get_if<BadField>(&read)) return BadRequest(bad->field);
  // A repeated registration with the same id and name key gets "ok" like the first, so a client
  // that lost the reply can simply send it again.
  switch (store.Register(std::get<Profile>(read), NewProfilesOf(clientAddress))) {
    case RegisterOutcome::Registered:
      return Message("ok");
    case RegisterOutcome::AlreadyRegistered:
      return Message("ok");
    case RegisterOutcome::NameTaken:
      return Message("user_exists", "user_exists");
    case RegisterOutcome::IdTaken:
      // The app makes a new identifier on every press, so the next attempt can pass.
      return Message("id_exists", "id_exists");
    case RegisterOutcome::QuotaFull:
      return TooManyProfiles();
  }
  return Message("error", "error");
}

Reply ScoreService::Submit(std::string_view formBody, std::string_view clientAddress) {
  auto form = Decode(formBody);
  if (auto* refused = std::get_if<Reply>(&form)) return *refused;
  auto read = ReadScoreForm(std::get<std::vector<FormField>>(form));
  if (auto* bad = std::get_if<BadField>(&read)) return BadRequest(bad->field);
  const ScoreForm& score = std::get<ScoreForm>(read);
  // One reading of the clock both judges the submission and becomes its acceptance time.
  const std::int64_t now = Now();
  if (const auto reason = JudgeSubmission(score, now, settings.signatureMultiplier)) return Message(*reason, *reason);

  // The game counts in the periods that hold its end: won yesterday and sent today, yesterday's.
  const Submission submission{score.profile.id, score.signedValues.score, score.signedValues.start, score.signedValues.end,
                              score.hash, now, calendar.PeriodsOf(score.signedValues.end)};
  // A submission from a profile the store does not know registers it: a new profile of the
  // address.
  switch (store.Record(submission, score.profile, NewProfilesOf(clientAddress))) {
    case RecordOutcome::Recorded:
      return Message("ok");
    // The store reports a replay for a repeated signature and also for a second game of the
    // profile with the same start.
    case RecordOutcome::Replay:
      return Message("replay", "replay");
    // With a stored game from 100 to 160, one from 150 to 210 overlaps, while one from 160 to 220
    // does not.
    case RecordOutcome::Overlap:
      return Message("overlap", "overlap");
    case RecordOutcome::NameTaken:
      return Message("user_exists", "user_exists");
    case RecordOutcome::ProfileMismatch:
      // A known profile's login name is its own; a submission under another name is not its.
      return Message("profile_mismatch", "profile_mismatch");
    // Comes up only for a profile the store does not know; known players can go on submitting when
    // their address has used up its new profiles.
    case RecordOutcome::QuotaFull:
      return TooManyProfiles();
  }
  return Message("error", "error");
}

Reply ScoreService::Report(std::string_view formBody) {
  auto form = Decode(formBody);
  if (auto* refused = std::get_if<Reply>(&form)) return *refused;
  auto read = ReadQuestionReport(std::get<std::vector<FormField>>(form));
  if (auto* bad = std::get_if<BadField>(&read)) return BadRequest(bad->field);
  const protocol::QuestionReport& report = std::get<protocol::QuestionReport>(read);
  const std::int64_t now = Now();
  if (const auto reason = JudgeReportTime(report, now)) return Message(*reason, *reason);
  switch (store.Report(report, now)) {
    case ReportOutcome::Reported:
      return Message("ok");
    // The reason is not part of what makes a report unique, so a second report of the same
    // question with another reason also lands here, and the first one stays.
    case ReportOutcome::AlreadyReported:
      return Message("already_reported", "already_reported");
    // Unlike a score, a report does not register its sender.
    case ReportOutcome::UnknownProfile:
      return Message("unknown_profile", "unknown_profile");
  }
  return Message("error", "error");
}

Reply ScoreService::Top(std::string_view query) {
  auto fields = Decode(query);
  if (auto* refused = std::get_if<Reply>(&fields)) return *refused;
  if (const auto bad = ReadTopQuery(std::get<std::vector<FormField>>(fields))) return BadRequest(bad->field);
  // Dereferenced unchecked because the tag is fixed here: PeriodOf must go on knowing "d".
  return Scores(*calendar.PeriodOf("d", Now()), 3);
}

Reply ScoreService::Ranking(std::string_view query) {
  auto fields = Decode(query);
  if (auto* refused = std::get_if<Reply>(&fields)) return *refused;
  auto read = ReadRankingQuery(std::get<std::vector<FormField>>(fields));
  if (auto* bad = std::get_if<BadField>(&read)) return BadRequest(bad->field);
  const auto period = calendar.PeriodOf(std::get<std::string>(read), Now());
  if (!period) return BadRequest("time");
  return Scores(*period, settings.rankingSize);
}

Reply ScoreService::RankingPage(std::string_view query) {
  auto fields = Decode(query);
  if (auto* refused = std::get_if<Reply>(&fields)) return *refused;
  auto read = ReadPageQuery(std::get<std::vector<FormField>>(fields));
  if (auto* bad = std::get_if<BadField>(&read)) return BadRequest(bad->field);
  const std::string& tag = std::get<std::string>(read);
  const auto period = calendar.PeriodOf(tag, Now());
  if (!period) return BadRequest("time");
  // The lambda runs before this call returns, so its references to tag and period stay valid. If
  // rendering throws, the unfinished reply is dropped and the JSON error goes out instead.
  return Answered([&] {
    Reply reply;
    reply.page = RankingPageHtml(tag, store.Ranking(*period, settings.rankingSize));
    return reply;
  });
}

Reply ScoreService::Scores(const std::string& period, int limit) const {
  return Answered([&] {
    const auto entries = store.Ranking(period, limit);
    // An empty period is not a refusal: the status stays 200, nothing is marked for the log, and
    // scores is still present as an empty array.
    if (entries.empty()) return Reply{200, {{"msg", "error_no_score"}, {"scores", platform::Json::array()}}, {}};
    platform::Json scores = platform::Json::array();
    // Rank is the position in the store's order, so equal totals do not share one: 500, 500 and
    // 300 get 1, 2 and 3, the total reached earlier coming first.
    int rank = 0;
    for (const RankingEntry& e : entries)
      scores.push_back({{"username", e.username}, {"score", e.score}, {"gender", e.gender}, {"avatar", e.avatar}, {"rank", ++rank}});
    return Reply{200, {{"msg", "ok"}, {"scores", std::move(scores)}}, {}};
  });
}

}  // namespace server
