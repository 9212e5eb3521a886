// The ranking screen through the whole app, opened from the menu, against a score service on
// loopback.
//
//   opening      the loader, the day's list asked for, rows in the reply's order
//   rows         number and name in upper case, scores grouped, avatars only from the app's own;
//                an odd entry read key by key among entries shown as sent
//   tabs         the pressed tab marked and its period fetched, again when already chosen
//   no scores    the error label over a hidden list; an empty list without it
//   own row      the profile's row marked (its plate, "TY"), no other; none without a profile;
//                a long name kept whole in the row
//   failures     each hides the loader, leaves rows, label and tabs as they were and says that
//                the service was not reached; the next usable reply takes the line away
//   concurrency  the reply that arrives last decides, and the first hides the loader; a
//                loader shown again while it fades out stays
//   leaving      the back button and the Back key; a reply after leaving finds nobody
//   controller   Instance: the live one, never one of a screen that is gone
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "SettingsDatabase.h"
#include "ShippedSettings.h"
#include "SideScreenTesting.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "platform/Json.h"
#include "protocol/ServiceReply.h"

namespace {

using side_screens::Entry;
using side_screens::kRankingPath;
using side_screens::Ranking;
using Reply = LoopbackServer::Reply;

// The no-break space the rows put between groups of three digits. A plain space in an expected
// score would look the same in a failure message and still not match.
const std::string kNbsp = "\u00A0";
// Picture names of a marked and an unmarked tab. The single f in the second belongs to the name,
// so correcting it would break the match with the layout's picture.
const std::string kOn = "rank/ranking_btn_on";
const std::string kOff = "rank/ranking_btn_of";

using side_screens::RankRow;

class RankScreen : public side_screens::SideScreenTest {
 protected:
  // The ranking opened from the menu, its first list shown.
  void OpenRanking(engine::PlatformId platform = engine::PlatformId::Desktop, platform::HttpSettings web = {}) {
    StartAtMenu(platform, web);
    Open("ButtonMenuRank", "rank");
    AwaitReplies();
  }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const RankRow& row : RankRows()) names.push_back(row.name);
    return names;
  }
  // The rows' plates, and whether each carries the "TY" tag.
  std::vector<std::pair<std::string, bool>> RowMarks() {
    std::vector<std::pair<std::string, bool>> marks;
    const Json list = Get("contentPanel");
    for (const Json& row : list["children"]) {
      bool you = false;
      for (const Json& part : row["children"])
        if (part["id"] == "you") you = part["visible"].get<bool>();
      marks.emplace_back(row["picture"].get<std::string>(), you);
    }
    return marks;
  }
  // The settings row holds a profile with that login name.
  void WithLogin(const std::string& login) {
    Settings row = ShippedSettings();
    row.User_name = "Ktoś";
    row.User_username = login;
    row.User_gender = "k";
    row.User_avatar = "2";
    row.User_id = "1700000000123";
    settingsdb::WriteDatabase(DataFiles::WorkingDatabase(), row);
  }
  std::vector<std::string> TabPictures() { return {Picture("tabs[0]"), Picture("tabs[1]"), Picture("tabs[2]")}; }
  std::vector<std::string> RankingPaths() {
    std::vector<std::string> paths;
    for (const std::string& path : service.Paths())
      if (path.starts_with(kRankingPath)) paths.push_back(path);
    return paths;
  }
};

// --- opening ----------------------------------------------------------------------------------

TEST_F(RankScreen, OpensUnderTheLoaderAndShowsTheDaysListInTheReplysOrder) {
  service.AnswerRanking("d", Ranking({Entry("ala", 300), Entry("bartek", 200, "m", "2"), Entry("celina", 100)}));
  StartAtMenu();
  Open("ButtonMenuRank", "rank");
  // Has to be checked before the replies are awaited, since the reply is what hides the loader.
  EXPECT_TRUE(Visible("canvasLoader"));
  AwaitReplies();
  EXPECT_EQ(RankingPaths(), std::vector<std::string>{kRankingPath + "d"});
  EXPECT_FALSE(Visible("canvasLoader"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"1.   ALA", "2.   BARTEK", "3.   CELINA"}));
  EXPECT_TRUE(Visible("scrollView"));
  EXPECT_FALSE(Visible("error"));
  EXPECT_EQ(TabPictures(), (std::vector<std::string>{kOn, kOff, kOff}));
}

// --- rows -------------------------------------------------------------------------------------

TEST_F(RankScreen, RowsShowTheirNumberNameScoreAndAvatar) {
  struct Case {
    Json entry;
    RankRow row;  // its number comes from its place in the table
  };
  const std::string guest = "rank/player_guest";
  const Case cases[] = {
      {Entry("ala", 999), {"ALA", "999", "rank/player_k_1"}},  // no separator below a thousand
      {Entry("łukasz żółć", 1234567, "m", 5), {"ŁUKASZ ŻÓŁĆ", "1" + kNbsp + "234" + kNbsp + "567", "rank/player_m_5"}},
      {Entry("Ola", "2500", "k", "2"), {"OLA", "2" + kNbsp + "500", "rank/player_k_2"}},  // digits as text
      {Entry("minus", -1500, "m", "3"), {"MINUS", "-1" + kNbsp + "500", "rank/player_m_3"}},
      {Entry("top", 2147483647), {"TOP", "2" + kNbsp + "147" + kNbsp + "483" + kNbsp + "647", "rank/player_k_1"}},
      {Entry("za duży", 2147483648LL), {"ZA DUŻY", "0", "rank/player_k_1"}},  // beyond 32 bits
      {{{"username", "bez wyniku"}, {"gender", "k"}, {"avatar", 4}}, {"BEZ WYNIKU", "0", "rank/player_k_4"}},
      {Entry("a&b=c", 10, "../../menu", "1"), {"A&B=C", "10", guest}},  // a gender the app does not have
      {Entry("szósty", 10, "k", "6"), {"SZÓSTY", "10", guest}},
      {Entry("dwunasty", 10, "m", 12), {"DWUNASTY", "10", guest}},
      {{{"score", 5}}, {"", "5", guest}},  // neither name nor avatar
      // Odd entries among the others: each key of the kind the row reads, the rest as sent.
      {Entry("dużo", "dużo"), {"DUŻO", "0", "rank/player_k_1"}},
      {Entry("ułamek", 2.5, "m", 2.5), {"UŁAMEK", "0", guest}},
      {Entry("ponad 64 bity", 18446744073709551615ULL), {"PONAD 64 BITY", "0", "rank/player_k_1"}},
      {{{"username", 42}, {"score", 7}, {"gender", "m"}, {"avatar", "3"}}, {"42", "7", "rank/player_m_3"}},
      {{{"username", {{"imię", "Ala"}}}, {"score", 7}, {"gender", 1}, {"avatar", "3"}}, {"", "7", guest}},
      {"sam tekst", {"", "0", guest}},
      {nullptr, {"", "0", guest}},
  };
  std::vector<Json> entries;
  for (const Case& c : cases) entries.push_back(c.entry);
  service.AnswerRanking("d", Ranking(entries));
  OpenRanking();
  const std::vector<RankRow> rows = RankRows();
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RankRow expected = cases[i].row;
    expected.name = std::to_string(i + 1) + ".   " + expected.name;
    EXPECT_EQ(rows[i], expected) << cases[i].entry.dump();
  }
  EXPECT_TRUE(rows[9].name.starts_with("10.   ")) << rows[9].name;
}

TEST_F(RankScreen, AHundredRowsScrollWithinTheirLength) {
  std::vector<Json> entries;
  // Scores fall from 10000 to 9901, so the reply is already in ranking order and gracz99 comes
  // last.
  for (int i = 0; i < 100; ++i) entries.push_back(Entry("gracz" + std::to_string(i), 10000 - i));
  service.AnswerRanking("d", Ranking(entries));
  OpenRanking();
  // A cast to a reference throws std::bad_cast if the element is of another type, so the test
  // fails here rather than further on.
  auto& list = dynamic_cast<engine::ScrollList&>(*app->ActiveScene().Find("contentPanel"));
  ASSERT_EQ(list.RowCount(), 100u);
  // Asks for far more than the rows' length, so the list itself has to stop at its end.
  list.ScrollBy(1e6);
  const engine::Element& last = *list.Children().back();
  // Positions are taken from the centre, with y growing upwards, so the foot lies half the height
  // below zero. In a list 800 high that is -400, and a last row 100 high would have to sit at
  // -350.
  const float listBottom = -list.Size().y / 2;
  EXPECT_FLOAT_EQ(last.Position().y - last.Size().y / 2, listBottom) << "the last row ends at the list's foot";
  EXPECT_EQ(Names().back(), "100.   GRACZ99");
}

// --- tabs -------------------------------------------------------------------------------------

TEST_F(RankScreen, ATabPressMarksItAndFetchesItsPeriodEvenWhenAlreadyChosen) {
  // The three lists differ in names and in length (two, one and three rows), so a wrong period or
  // a row left over from the one before shows up in the names.
  service.AnswerRanking("d", Ranking({Entry("ala", 300), Entry("bartek", 200)}));
  service.AnswerRanking("w", Ranking({Entry("wiesia", 900)}));
  service.AnswerRanking("m", Ranking({Entry("marek", 3000), Entry("magda", 2000), Entry("mietek", 1000)}));
  OpenRanking();
  struct Step {
    int tab;
    std::vector<std::string> pictures;
    std::vector<std::string> names;
  };
  // The steps run one after another on the same screen, each starting from what the previous one
  // left.
  const Step steps[] = {
      {1, {kOff, kOn, kOff}, {"1.   WIESIA"}},
      {1, {kOff, kOn, kOff}, {"1.   WIESIA"}},  // rebuilt, not added to
      {2, {kOff, kOff, kOn}, {"1.   MAREK", "2.   MAGDA", "3.   MIETEK"}},
      {0, {kOn, kOff, kOff}, {"1.   ALA", "2.   BARTEK"}},
  };
  for (const Step& step : steps) {
    const std::string tab = "tabs[" + std::to_string(step.tab) + "]";
    SCOPED_TRACE(tab);
    ASSERT_EQ(Press(tab), tab);
    // The mark and the loader are checked before any reply is awaited: both follow from the press
    // itself.
    EXPECT_EQ(TabPictures(), step.pictures);
    EXPECT_TRUE(Visible("canvasLoader"));
    AwaitReplies();
    EXPECT_FALSE(Visible("canvasLoader"));
    EXPECT_EQ(Names(), step.names);
  }
  // Five requests for four presses, as the first d comes from opening the screen. The two w's in a
  // row are the press on the tab already chosen.
  EXPECT_EQ(RankingPaths(), (std::vector<std::string>{kRankingPath + "d", kRankingPath + "w", kRankingPath + "w",
                                                      kRankingPath + "m", kRankingPath + "d"}));
}

// --- no scores --------------------------------------------------------------------------------

TEST_F(RankScreen, NoScoresShowsTheErrorOverTheHiddenListAndAnEmptyListHidesIt) {
  service.AnswerRanking("d", Ranking({Entry("ala", 300), Entry("bartek", 200)}));
  // This reply and the next both carry no entries; only the message differs, and it decides
  // between the label and a plain empty list.
  service.AnswerRanking("w", Ranking({}, "error_no_score"));
  service.AnswerRanking("m", Ranking({}, "ok"));
  OpenRanking();

  Press("tabs[1]");
  AwaitReplies();
  EXPECT_TRUE(Visible("error"));
  EXPECT_FALSE(Visible("scrollView"));
  EXPECT_EQ(RankRows().size(), 2u) << "the old rows wait inside the hidden list";

  // Pressed while the label is up and the list hidden, so an "ok" reply must undo both as well as
  // clear the two old rows.
  Press("tabs[2]");
  AwaitReplies();
  EXPECT_FALSE(Visible("error"));
  EXPECT_TRUE(Visible("scrollView"));
  EXPECT_TRUE(RankRows().empty());
}

// --- own row ----------------------------------------------------------------------------------

TEST_F(RankScreen, TheProfilesOwnRowIsMarkedAndNoOther) {
  const std::string row = "rank/row", own = "rank/row_own";
  struct Case {
    const char* name;
    std::optional<std::string> login;
    std::vector<std::pair<std::string, bool>> marks;
  };
  const Case cases[] = {
      {"in the list", "Ola", {{row, false}, {own, true}, {row, false}}},
      // Names are compared as the service keeps them: another case is another player.
      {"not in the list", "Zenek", {{row, false}, {row, false}, {row, false}}},
      {"no profile", std::nullopt, {{row, false}, {row, false}, {row, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.login) WithLogin(*c.login);
    else settingsdb::WriteDatabase(DataFiles::WorkingDatabase(), ShippedSettings());
    service.AnswerRanking("d", Ranking({Entry("ala", 300), Entry("Ola", 200), Entry("OLA", 100)}));
    service.AnswerRanking("w", Ranking({Entry("Ola", 900), Entry("bartek", 200)}));
    OpenRanking();
    EXPECT_EQ(RowMarks(), c.marks);
    // The rows of the next period are marked afresh.
    Press("tabs[1]");
    AwaitReplies();
    EXPECT_EQ(RowMarks()[0].first, c.login == "Ola" ? own : row);
    EXPECT_EQ(RowMarks()[1], std::make_pair(row, false));
    Stop();
  }
}

// A name of any length stays whole in the row; the label cuts it on screen, on one line.
TEST_F(RankScreen, ALongNameIsKeptWholeInItsRow) {
  const std::string name = "bardzo długa nazwa gracza, która nie mieści się w wierszu";
  service.AnswerRanking("d", Ranking({Entry(name, 300)}));
  OpenRanking();
  EXPECT_EQ(Names(), std::vector<std::string>{"1.   BARDZO DŁUGA NAZWA GRACZA, KTÓRA NIE MIEŚCI SIĘ W WIERSZU"});
}

// --- failures ---------------------------------------------------------------------------------

// The first list never came: the screen says so instead of showing an empty box, and a later
// usable reply takes the line away.
TEST_F(RankScreen, AServiceThatCannotBeReachedIsSaidInALine) {
  service.AnswerRanking("d", {500, ""});
  service.AnswerRanking("w", Ranking({Entry("ala", 300)}));
  OpenRanking();
  EXPECT_TRUE(Visible("connectionError"));
  EXPECT_EQ(Text("connectionErrorText"), "BRAK POŁĄCZENIA Z SERWEREM");
  EXPECT_EQ(Get("connectionError")["y"], -104) << "in the middle of the empty box";
  EXPECT_TRUE(Names().empty());
  Press("tabs[1]");
  AwaitReplies();
  EXPECT_FALSE(Visible("connectionError"));
  EXPECT_EQ(Names(), std::vector<std::string>{"1.   ALA"});
}

TEST_F(RankScreen, AFailedFetchHidesTheLoaderAndChangesNothingElse) {
  std::vector<Json> tooMany(protocol::ServiceReply::maxEntries + 1, Entry("ktoś", 1));
  struct Failure {
    const char* what;
    Reply reply;
    bool noService = false;
  };
  const Failure failures[] = {
      {"server error", {500, Ranking({Entry("inny", 1)}).body}},
      {"missing page", {404, "nie ma"}},
      {"connection closed", {.status = 0, .body = "", .hangUp = true}},
      {"no reply in time", {.status = 0, .body = "", .never = true}},
      {"no service", {}, true},
      {"garbage", {200, "<html>Błąd</html>"}},
      {"not UTF-8", {200, "\xff\xfe{}"}},
      {"a list where the object is due", {200, "[]"}},
      {"an object where the entries are due", {200, R"({"msg": "ok", "scores": {"username": "x"}})"}},
      {"a list longer than any ranking", Ranking(tooMany)},
  };
  const platform::HttpSettings quick{.connectTimeoutSeconds = 1, .totalTimeoutSeconds = 1, .caFile = ""};
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.what);
    service.AnswerRanking("d", Ranking({Entry("ala", 300), Entry("bartek", 200)}));
    service.AnswerRanking("m", failure.reply);
    OpenRanking(engine::PlatformId::Desktop, quick);
    EXPECT_FALSE(Visible("connectionError"));
    if (failure.noService) Config::SetServiceBaseAddress("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()));

    ASSERT_EQ(Press("tabs[2]"), "tabs[2]");
    EXPECT_TRUE(Visible("canvasLoader"));
    AwaitReplies();
    EXPECT_FALSE(Visible("canvasLoader"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"1.   ALA", "2.   BARTEK"}));
    EXPECT_TRUE(Visible("scrollView"));
    EXPECT_FALSE(Visible("error"));
    EXPECT_TRUE(Visible("connectionError"));
    EXPECT_EQ(Get("connectionError")["y"], -540) << "under the rows";
    EXPECT_EQ(TabPictures(), (std::vector<std::string>{kOff, kOff, kOn})) << "the pressed tab stays marked";

    Stop();
    Config::SetServiceBaseAddress(service.Address());
  }
}

// The counterpart of the test above: here the state to be kept is the label over the hidden list,
// so a failure must not bring the list back either.
TEST_F(RankScreen, AFailureAfterNoScoresKeepsTheErrorLabel) {
  service.AnswerRanking("d", Ranking({}, "error_no_score"));
  service.AnswerRanking("w", {500, ""});
  OpenRanking();
  Press("tabs[1]");
  AwaitReplies();
  EXPECT_TRUE(Visible("error"));
  EXPECT_FALSE(Visible("scrollView"));
}

// --- concurrency ------------------------------------------------------------------------------

TEST_F(RankScreen, TheReplyThatArrivesLastDecidesAndTheFirstHidesTheLoader) {
  Reply day = Ranking({Entry("ala", 300), Entry("bartek", 200)});
  // The server stores this reply until ReleaseHeld, which lets the day's list arrive after the
  // week's although it was asked for first.
  day.held = true;
  service.AnswerRanking("d", day);
  service.AnswerRanking("w", Ranking({Entry("wiesia", 900)}));
  StartAtMenu();
  Open("ButtonMenuRank", "rank");
  // Makes sure the day's request has reached the server before the tab is pressed, so that the
  // order of the two requests is fixed.
  AwaitHeld(1);

  Press("tabs[1]");
  AwaitReplies(1);  // the week's reply is in, the day's still held
  EXPECT_EQ(Names(), std::vector<std::string>{"1.   WIESIA"});
  EXPECT_FALSE(Visible("canvasLoader"));

  ASSERT_EQ(service.Server().ReleaseHeld(), 1u);
  AwaitReplies();
  // The late reply replaces the week's rows, yet the week's tab stays marked: rows follow the last
  // arrival, the mark follows the last press.
  EXPECT_EQ(Names(), (std::vector<std::string>{"1.   ALA", "2.   BARTEK"}));
  EXPECT_EQ(TabPictures(), (std::vector<std::string>{kOff, kOn, kOff}));
}

TEST_F(RankScreen, ALoaderShownAgainWhileItFadesOutStaysShown) {
  service.AnswerRanking("d", Ranking({Entry("ala", 300)}));
  OpenRanking();
  // The controller is driven directly, without replies, so that the time between hiding and
  // showing is exact.
  Rank& rank = *Rank::Instance();
  rank.ShowLoader();
  Tick(0.2);
  rank.HideLoader();  // a reply arrives...
  Frame(0.05);
  rank.ShowLoader();  // ...and a tab is pressed before the loader has gone
  // Leaves time for a fade begun by HideLoader to finish, had ShowLoader not stopped it. The alpha
  // of 1 below also rules out a loader stuck partway.
  Tick(0.3);
  EXPECT_TRUE(Visible("canvasLoader"));
  EXPECT_FLOAT_EQ(Get("canvasLoader")["alpha"].get<float>(), 1);
}

// --- leaving ----------------------------------------------------------------------------------

TEST_F(RankScreen, TheBackButtonAndTheAndroidBackKeyLeadToTheMenu) {
  struct Case {
    const char* how;
    engine::PlatformId platform;
    bool button;
    std::string scene;
  };
  const Case cases[] = {
      {"back button", engine::PlatformId::Desktop, true, "menu"},
      {"Back key on Android", engine::PlatformId::Android, false, "menu"},
      {"Back key elsewhere", engine::PlatformId::Desktop, false, "rank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    service.AnswerRanking("d", Ranking({Entry("ala", 300)}));
    OpenRanking(c.platform);
    // The ASSERT_EQ macro brings a complete if and else of its own, so the else that follows still
    // pairs with this if.
    if (c.button) ASSERT_EQ(Press("ButtonRankBack"), "ButtonRankBack");
    else Do({{"key", "back"}});
    Tick(0.1);
    EXPECT_EQ(Scene(), c.scene);
    // Each case needs its own app, because the platform is given when the app starts.
    Stop();
  }
}

TEST_F(RankScreen, AReplyAfterLeavingFindsNobody) {
  Reply day = Ranking({Entry("ala", 300)});
  day.held = true;
  service.AnswerRanking("d", day);
  StartAtMenu();
  Open("ButtonMenuRank", "rank");
  AwaitHeld(1);
  Press("ButtonRankBack");
  Tick(0.1);
  ASSERT_EQ(Scene(), "menu");
  ASSERT_EQ(service.Server().ReleaseHeld(), 1u);
  // Until the web client has nothing left running (bounded: each pass blocks in its poll).
  for (int pass = 0; pass < 300; ++pass) {
    Frame(1.0 / 60);
    if (Web().ActiveTransfers() == 0) break;
    Web().Wait(20);
  }
  EXPECT_EQ(Scene(), "menu");
  EXPECT_EQ(Web().ActiveTransfers(), 0);
}

// --- controller -------------------------------------------------------------------------------

TEST_F(RankScreen, InstanceIsTheLiveControllerAndNoneElsewhere) {
  service.AnswerRanking("d", Ranking({Entry("ala", 300)}));
  OpenRanking();
  // The controller belongs to its scene, so this pointer must not be used once the screen has been
  // left below.
  const Rank* first = Rank::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, app->ActiveScene().FindBehaviour<Rank>());

  Press("ButtonRankBack");
  Tick(0.1);
  {
    // Starts after the move to the menu, so the captured errors come from the lookup alone, and
    // its scope ends before the ranking opens again.
    LogCapture log;
    EXPECT_EQ(Rank::Instance(), nullptr) << "the cached one went with its screen";
    EXPECT_EQ(log.ErrorLines(), std::vector<std::string>{"The ranking scene needs exactly one active Rank."});
  }
  // A second opening makes a new controller; having found none in between must not keep Instance
  // from finding it.
  Open("ButtonMenuRank", "rank");
  EXPECT_EQ(Rank::Instance(), app->ActiveScene().FindBehaviour<Rank>());
}

}  // namespace
