// A won game's submission, received by a score service on loopback over HTTPS: the saveScore
// form's eleven fields in order and their encoding, and the signature checked against a
// computation of the test's own (its own MD5 through OpenSSL, its own 32-bit wrap); failures
// of every kind change nothing on the screen.
//
//   the form       fields, order, encoding, s and e, the signature; a negative score, a check
//                  value that wraps, the same second, another multiplier
//   failures       refused, unreachable, never answered, not text: the screen as with a reply
//                  but for the win panel's line (saved, waiting, or nothing), the game kept in
//                  the outbox unless the service decided about it, a refusal's reason logged
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FinalRoundTesting.h"
#include "LogCapture.h"
#include "SubmissionTesting.h"

namespace game_testing {
namespace {

using submission_testing::CheckValue;
using submission_testing::DecodeForm;
using submission_testing::ExpectedForm;

class GameScore : public FinalRoundTest {
 protected:
  Profile Player() {
    return {.name = "Ala & Ola = Łucja", .gender = "k", .avatar = "3", .username = "żółw z Łodzi", .id = "1700000000123"};
  }

  // A final won with 1000 + the stake: the opponents have 0 and stake nothing.
  void WinFinal() {
    Composing({1000, 0, 0}, 5, {}, Player());
    Compose("Adam Mickiewicz");
    EndPress();
    Tick(4.05);
  }

  // The element's text left out of a dump of the screen.
  static void ForgetText(Json& element, const std::string& id) {
    if (element.value("id", "") == id) element.erase("text");
    for (Json& child : element["children"]) ForgetText(child, id);
  }

  // The one submission received: its path, type and fields, signed as the test computes it.
  void ExpectSignedSubmission(int score, std::int32_t multiplier) {
    AwaitSubmissions(1);
    const LoopbackServer::Request request = Submissions().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/zuchwal/API_TEST/saveScore.php");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    // Blanks, "&", "=" and Polish letters are encoded: the body holds eleven pairs exactly.
    EXPECT_NE(request.body.find("name=Ala+%26+Ola+%3D+%C5%81ucja&"), std::string::npos) << request.body;
    const auto fields = DecodeForm(request.body);
    const Json s = State();
    const std::int64_t start = s["tS"], end = s["tE"];
    EXPECT_LE(start, end);
    const Profile p = Player();
    const auto expected = ExpectedForm({p.gender, p.avatar, p.name, p.username, score, p.id, start, end}, multiplier);
    EXPECT_EQ(fields, expected) << request.body;
    ASSERT_TRUE(AwaitOutcome());
    EXPECT_EQ(Waiting(), 0) << "answered, the game no longer waits";
  }
};

// ---------------------------------------------------------------------------------------------
// the form

TEST_F(GameScore, AWonGameSendsElevenFieldsInOrderSignedOverItsOwnValues) {
  WinFinal();
  const Json s = State();
  // s is the game's start: the scene's creation at the app's wall clock.
  EXPECT_EQ(s["tS"], 1'700'000'000);
  // e is the moment of sending, on the same clock, 4 s after the end press.
  EXPECT_GT(s["tE"], s["tS"]);
  EXPECT_LE(s["tE"], GameManager::CurrentTime());
  ExpectSignedSubmission(1500, protocol::builtInSignatureMultiplier);
}

TEST_F(GameScore, TheSignatureFollowsTheNumbersAtTheirEdges) {
  struct Case {
    const char* name;
    int score;
    std::int64_t secondsBeforeSending;  // the game's start, before the moment of sending
    std::int32_t multiplier;
  };
  const Case cases[] = {
      {"a negative score", -300, 25, protocol::builtInSignatureMultiplier},
      {"sent in the second it started: a check value of 0", 700, 0, protocol::builtInSignatureMultiplier},
      {"a long game: the check value wraps below 0", 1200, 3000, protocol::builtInSignatureMultiplier},
      {"another multiplier, as --signature-multiplier sets it", 1200, 40, -987'654'321},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::SetSignatureMultiplier(c.multiplier);
    OpenGame(1, Player());
    Tick(0.6);
    Set("tS", GameManager::CurrentTime() - c.secondsBeforeSending);
    if (c.secondsBeforeSending == 3000) {
      ASSERT_LT(CheckValue(0, 3000, c.multiplier), 0);
    }
    Gm().SendScore(c.score);
    EXPECT_EQ(State()["tE"], GameManager::CurrentTime());
    ExpectSignedSubmission(c.score, c.multiplier);
    service.Clear();
  }
}

// ---------------------------------------------------------------------------------------------
// failures

// Whatever becomes of the request, the result panel comes, the total has risen once, and the
// screen shows exactly what it shows when the service replies, but for the panel's line about
// the submission. The outbox keeps the game until the service has decided about it: a reply
// with a `msg`, whatever it says, ends it.
TEST_F(GameScore, AFailedOrUnansweredSubmissionChangesNothingOnTheScreenAndIsKept) {
  struct Case {
    const char* name;
    LoopbackServer::Reply reply;
    bool kept;
    std::string line;  // the win panel's line about the submission
    bool unreachable = false;
  };
  const std::string saved = "WYNIK ZAPISANY W RANKINGU", waiting = "WYNIK CZEKA NA WYSŁANIE";
  const Case cases[] = {
      {"accepted", {.body = R"({"msg": "ok"})"}, false, saved},
      {"held already from an earlier attempt", {.body = R"({"msg": "replay"})"}, false, saved},
      {"refused by the service", {.body = R"({"msg": "bad_signature"})"}, false, ""},
      {"refused as a bad request", {.status = 400, .body = R"({"msg": "bad_request", "field": "id"})"}, false, ""},
      {"refused with an error status", {.status = 500, .body = "błąd"}, true, waiting},
      {"an error status with a message", {.status = 503, .body = R"({"msg": "unavailable"})"}, true, waiting},
      {"too many requests", {.status = 429, .body = R"({"msg": "too_many_requests"})"}, true, waiting},
      {"a reply without a message", {.body = R"({"status": "ok"})"}, true, waiting},
      {"a reply that is not text", {.body = std::string("\xff\xfe\x00", 3)}, true, waiting},
      {"never answered", {.body = "", .never = true}, true, ""},  // no answer yet: nothing to tell
      {"nobody listening", {.body = ""}, true, waiting, true},
  };
  Json reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serviceReply = c.reply;
    if (c.unreachable) Config::SetServiceBaseAddress("https://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()));
    const int totalBefore = TotalScore();
    const LogCapture log;
    WinFinal();
    if (!c.unreachable) AwaitSubmissions(1);
    if (!c.reply.never) {
      ASSERT_TRUE(AwaitOutcome()) << "the outcome never reached the app";
    }
    Tick(10.0);
    EXPECT_TRUE(Visible("canvasWin"));
    EXPECT_EQ(TotalScore(), totalBefore + 1500);
    EXPECT_EQ(Text("winSubmission"), c.line);
    Json screen = Do({{"dump", true}})["element"];
    ForgetText(screen, "winSubmission");
    if (reference.is_null()) reference = screen;
    EXPECT_EQ(screen, reference);
    EXPECT_LE(service.Requests(), 1);
    EXPECT_EQ(Waiting(), c.kept ? 1 : 0);
    const bool refused = !c.kept;
    if (refused && c.line.empty()) {
      EXPECT_PRED_FORMAT2(testing::IsSubstring, "the score service refused a won game: bad_", log.Errors());
    }
    Execute("DELETE FROM Outbox");
    service.Clear();
  }
}
}  // namespace
}  // namespace game_testing
