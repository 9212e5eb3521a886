// The profile screen's registration: the saveUser form posted in order and encoded, what each
// reply leads to (the game with the profile stored, the taken-name message, or the form again
// with nothing said), the line under the next button when the service cannot be reached, a new
// identifier for every attempt, names stored exactly as registered.
#include <gtest/gtest.h>

#include <memory>

#include "PlayerScreenTesting.h"
#include "platform/Http.h"

namespace {

using player_testing::Json;
using player_testing::PlayerScreenTest;

// Sends the profile form to a loopback server and follows each reply to its end: the stored
// settings row, the scene, and the texts on the form. A test queues its replies with Answer, opens
// the form, fills it with Fill and sends it with Register, or with Next when it has to act before
// the reply is handled. Only the login travels as username; the display name is kept in the
// settings row alone. Values of an attempt are read from the manager before the ticks that may
// replace the screen with the game.
class PlayerRegistration : public PlayerScreenTest {};

TEST_F(PlayerRegistration, TheFormIsPostedInOrderEncodedWithTheGenderAndAvatarChosen) {
  Answer(R"({"msg": "user_exists"})");
  OpenForm();
  Fill("Ala", "Zażółć & Co=1 + 50%", 4);
  // Fill leaves the gender at "k", so this press is what makes the posted gender "m", while avatar
  // index 4 must still go out as "5".
  ASSERT_EQ(Press("ButtonGender[1]"), "ButtonGender[1]");  // after the avatar: the choice stays
  Register();
  ASSERT_EQ(Requests().size(), 1u);
  const auto request = Requests()[0];
  // The identifier is random, so the expected body below is built with the one the manager holds.
  const std::string id = Manager()["user_id"];
  EXPECT_TRUE(IsClockTimesFactor(id, 5999)) << id;
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/zuchwal/API_TEST/saveUser.php");
  EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
  // Comparing the whole body fixes the order of the fields as well as their values.
  EXPECT_EQ(request.body, platform::HttpClient::EncodeForm({{"lang", "pl"},
                                                            {"edit", "false"},
                                                            {"username", "Zażółć & Co=1 + 50%"},
                                                            {"gender", "m"},
                                                            {"avatar", "5"},
                                                            {"id", id},
                                                            {"system", "a"}}));
  // The comparison above encodes its expected text with the client's own EncodeForm, so a mistake
  // there would pass unseen. This line checks literal bytes: ż is C5 BC, ó C3 B3, ł C5 82 and ć C4
  // 87 in UTF-8.
  EXPECT_NE(request.body.find("username=Za%C5%BC%C3%B3%C5%82%C4%87"), std::string::npos) << request.body;
}

struct ReplyCase {
  const char* name;
  LoopbackServer::Reply reply;
  const char* message;  // on the form afterwards
  bool accepted;        // stored, and on to the game
  bool unreached = false;  // the service says it cannot take the request now
};

const std::string kNoConnection = "BRAK POŁĄCZENIA Z SERWEREM. SPRÓBUJ PONOWNIE.";

TEST_F(PlayerRegistration, EachReplyLeadsToTheGameTheTakenNameMessageOrTheFormAgain) {
  // The status counts before the body: a 500 that says ok stores nothing. 500, 503 and 429 bring
  // up the connection line, while a 400, or a 200 with a body of no use, leaves the form without a
  // word.
  const ReplyCase cases[] = {
      {"ok", {200, R"({"msg": "ok"})"}, "", true},
      {"ok with more keys", {200, R"({"msg": "ok", "id": 7})"}, "", true},
      {"the name taken", {200, R"({"msg": "user_exists"})"}, "TA NAZWA JEST JUŻ ZAJĘTA", false},
      {"ok in another case", {200, R"({"msg": "OK"})"}, "", false},
      {"another message", {200, R"({"msg": "bad_request", "field": "username"})"}, "", false},
      {"no message", {200, "{}"}, "", false},
      {"a message that is no text", {200, R"({"msg": 1})"}, "", false},
      {"an array", {200, R"([{"msg": "ok"}])"}, "", false},
      {"garbage", {200, "<html>ok</html>"}, "", false},
      {"an empty body", {200, ""}, "", false},
      {"a server error saying ok", {500, R"({"msg": "ok"})"}, "", false, true},
      {"a service unavailable", {503, R"({"msg": "unavailable"})"}, "", false, true},
      {"too many requests", {429, R"({"msg": "too_many_requests"})"}, "", false, true},
      {"a refused form", {400, R"({"msg": "bad_request", "field": "username"})"}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer({c.reply});
    OpenForm();
    Fill("Ala");
    Register();
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(Visible("connectionError"), c.unreached);
    // Read before any further tick, so an accepted profile must be in the row by the time its
    // reply has been handled, not only once the game opens.
    const Settings row = StoredRow();
    if (c.accepted) {
      EXPECT_TRUE(Loader()) << "the loader covers the form until the game replaces it";
      // A copy taken now, because the tick below replaces the profile screen and its manager's
      // values are needed after that.
      const Json registered = Manager();
      Tick(0.2);
      EXPECT_EQ(Scene(), "game");
      EXPECT_EQ(row.User_id, registered["user_id"]);
      EXPECT_EQ(row.User_username, registered["user_username"]);
      EXPECT_EQ(row.User_name, "Ala");
      EXPECT_EQ(row.User_gender, "k");
      EXPECT_EQ(row.User_avatar, "3");
    } else {
      Tick(0.2);
      EXPECT_FALSE(Loader()) << "the form is usable again";
      EXPECT_EQ(Scene(), "player");
      // "-" is what the row holds while no profile is stored.
      EXPECT_EQ(row.User_name, "-");
      EXPECT_EQ(row.User_id, "-");
    }
  }
}

// The form stays as it was, and one line under the next button says that the service was not
// reached; the next press takes it away.
TEST_F(PlayerRegistration, ARefusedOrClosedConnectionOrNoServiceLeavesTheFormAndSaysSo) {
  enum class Failure { Refused, ClosedMidRequest, NoService };
  for (Failure failure : {Failure::Refused, Failure::ClosedMidRequest, Failure::NoService}) {
    SCOPED_TRACE(static_cast<int>(failure));
    // A server of its own that holds the request until it goes, closing the connection.
    auto holder = std::make_unique<LoopbackServer>([](const LoopbackServer::Request&) {
      return LoopbackServer::Reply{200, "", true};
    });
    const bool closedMidRequest = failure == Failure::ClosedMidRequest;
    // An empty address stands for no service at all; the refused case points at a port where
    // nobody listens.
    Config::SetServiceBaseAddress(closedMidRequest            ? holder->Url("")
                                  : failure == Failure::Refused ? "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort())
                                                                : "");
    OpenForm();
    Fill("Ala");
    Next();
    // Runs only for the connection closed midway. The request has to reach the server before it
    // goes, or the case would turn into a refused connection; 300 passes bound the wait.
    for (int pass = 0; closedMidRequest && pass < 300 && holder->Received().empty(); ++pass) {
      Web().Wait(10);
      Frame(1.0 / 60);
    }
    // Destroying the server drops the request it holds. In the other two cases nothing was sent to
    // it.
    holder.reset();
    AwaitReply();
    Tick(0.2);
    EXPECT_FALSE(Loader());
    EXPECT_EQ(Message(), "");
    EXPECT_TRUE(Visible("connectionError"));
    EXPECT_EQ(Text("connectionError"), kNoConnection);
    EXPECT_EQ(Text("InputName"), "Ala");
    EXPECT_EQ(StoredRow().User_name, "-");
    Next();
    EXPECT_FALSE(Visible("connectionError")) << "a new attempt takes the line away";
  }
}

TEST_F(PlayerRegistration, AReplyThatNeverComesKeepsTheLoaderAndLeavingStoresNothing) {
  Answer({{200, "", true}});
  OpenProfile(1, std::nullopt, engine::PlatformId::Android);
  Tick(0.2);
  Fill("Ala");
  Next();
  Tick(3);
  EXPECT_TRUE(Loader());
  EXPECT_EQ(Press("ButtonNext"), "canvasLoader") << "the loader covers the form";
  // The loader blocks presses but not the Back key, so a player can still leave while the service
  // keeps silent.
  Do({{"key", "back"}});
  Tick(0.1);
  EXPECT_EQ(Scene(), "menu");
  EXPECT_EQ(StoredRow().User_name, "-");
}

TEST_F(PlayerRegistration, EveryAttemptCarriesANewIdentifierAndTheProfileStoredIsTheOneAccepted) {
  Answer({{200, R"({"msg": "user_exists"})"}, {200, R"({"msg": "ok"})"}});
  OpenForm(7);
  Fill("Ala", "ala");
  Register();
  ASSERT_EQ(Message(), "TA NAZWA JEST JUŻ ZAJĘTA");
  // Copied now, since the second attempt overwrites the manager's identifier.
  const std::string firstId = Manager()["user_id"];
  // Gives the loader time to fade, so that the form can be used again for the second attempt.
  Tick(0.2);
  Do({{"type", "InputUserName"}, {"text", "ala2"}});
  Register();
  const std::string secondId = Manager()["user_id"];
  Tick(0.2);
  EXPECT_EQ(Scene(), "game");
  EXPECT_NE(secondId, firstId);
  const Settings row = StoredRow();
  // The row must carry the second attempt's identifier and login; those of the refused first
  // attempt must leave no trace.
  EXPECT_EQ(row.User_id, secondId);
  EXPECT_EQ(row.User_username, "ala2");
  EXPECT_EQ(row.User_name, "Ala");
  EXPECT_EQ(row.User_gender, "k");
  EXPECT_EQ(row.User_avatar, "3");
  EXPECT_EQ(Text("textUserName"), "Ala") << "the game seats the profile just stored";
  EXPECT_EQ(Picture("playerAvatarImage[0]"), "game/player/player_k_3");
}

TEST_F(PlayerRegistration, NamesAreStoredExactlyAsRegisteredQuotesAndAllEvenWhenTypingGoesOnUnderTheLoader) {
  const std::string name = R"(O'Brien "Al"; DROP TABLE x;--)";
  // Quotes in both names would break a statement made by pasting them into SQL, so an exact match
  // shows that they are stored as plain values.
  const std::string login = "Łoś' OR '1'='1";
  Answer({{200, R"({"msg": "ok"})"}});
  OpenForm();
  Fill(name, login);
  Press("InputName");  // the display name's field has the focus
  Next();
  // Typed after Next, while the reply is still awaited. The row must hold the name as it was when
  // Next was pressed, so storing must not read the field again.
  Do({{"type", "InputName"}, {"text", "Changed"}});
  AwaitReply();
  const Settings row = StoredRow();
  EXPECT_EQ(row.User_name, name);
  EXPECT_EQ(row.User_username, login);
  EXPECT_EQ(Requests().at(0).body.find("Changed"), std::string::npos);
}

}  // namespace
