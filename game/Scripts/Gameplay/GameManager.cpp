// GameManager: creation, Instance, every-frame handler, set-up and seating, the start sequence,
// the console's fields and the named delayed calls.
//
//   tables        opponents' names and signatures, the user's hand-writing fonts
//   lifecycle     constructor, Instance, Wire, DescribeFields, DescribeOperations
//   creation      OnCreate, SetupGame, SetPlayers
//   start         StartGame, StartGameAsync, HideBlockers
//   frame         OnFrame
//   helpers       Draw, CurrentTime, FadeIn
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/SceneController.h"

#include "Database/DataFiles.h"
#include "Scripts/BackKey.h"
#include "Scripts/Boot/BootScene.h"
#include "Scripts/RandomRange.h"
#include "engine/App.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "platform/Json.h"
#include "platform/Log.h"

// The final question reads as null on the console while none has been drawn.
namespace nlohmann {
template <>
struct adl_serializer<std::optional<Final>> {
  // Writes null for an empty optional; otherwise the value goes through Final's own JSON
  // conversion.
  static void to_json(json& j, const std::optional<Final>& value) {
    if (value) j = *value;
    else j = nullptr;
  }
  // Null empties the optional. Otherwise the conversion to Final finishes before the assignment,
  // so if it throws, the previous question stays in place.
  static void from_json(const json& j, std::optional<Final>& value) {
    if (j.is_null()) value.reset();
    else value = j.get<Final>();
  }
};
}  // namespace nlohmann

// ---------------------------------------------------------------------------------------------
// tables

const std::array<std::string, 20> GameManager::npcNamesMale{
    "Karol",     "Tomasz",   "Witold",    "Radosław",   "Lech",    "Marcin",  "Darek",
    "Wojciech",  "Piotr",    "Kuba",      "Bogusław",   "Krzysztof", "Sławomir", "Bartłomiej",
    "Wiesław",   "Dominik",  "Mirosław",  "Jacek",      "Maciej",  "Tadeusz"};
// Picture names under "signs/", paired by index with the names: entry 0 gives "Karol" and
// "signs/1". Reorder both tables together. SetPlayers has the bounds 19 and 18 written out, so a
// change of length must be carried there too.
const std::array<std::string, 20> GameManager::npcSignsMale{
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"};
const std::array<std::string, 20> GameManager::npcNamesFemale{
    "Aldona",     "Dorota",  "Paulina",  "Patrycja", "Klaudia",    "Joanna", "Wanda",
    "Barbara",    "Anastazja", "Lucyna", "Olga",     "Małgorzata", "Krystyna", "Maria",
    "Elżbieta",   "Aleksandra", "Kinga", "Urszula",  "Marta",      "Alicja"};
const std::array<std::string, 20> GameManager::npcSignsFemale{
    "b1",  "b2",  "b3",  "b4",  "b5",  "b6",  "b7",  "b8",  "b9",  "b10",
    "b11", "b12", "b13", "b14", "b15", "b16", "b17", "b18", "b19", "b20"};
// SetPlayers picks one with Draw(0, 5), so that bound has to follow the number of entries.
const std::array<std::string, 6> GameManager::fontz{
    "XtreemFat", "ThrowMyHandsUpintheAir", "Signerica_Fat", "SaithikHandwritten", "Notera", "DESYREL"};

// Weak, so this static does not keep the controller alive once its scene is gone. OnCreate sets it
// and Instance() reads it.
engine::WeakRef<GameManager> GameManager::gameManager;

// ---------------------------------------------------------------------------------------------
// lifecycle

GameManager::GameManager()
    : r(engine::App::Current().NewSeed()), dbManager(DataFiles::ShippedDatabase(), DataFiles::WorkingDatabase()) {}

GameManager::~GameManager() = default;

GameManager* GameManager::Instance() {
  return FindSceneController(gameManager, "The game scene needs exactly one active GameManager.");
}

// Binds each screen pointer to its key in the scene layout; an array is bound whole under a single
// key. The strings are independent of the member names, so renaming a member must not change its
// key unless the layout changes too. The pointers have to be filled before OnCreate, which uses
// them without null checks.
void GameManager::Wire(engine::Wiring& w) {
  w.Field("canvasGrzybek", canvasGrzybek);
  w.Field("grzybek", grzybek);
  w.Field("textGrzybek", textGrzybek);
  w.Field("blockerGrzybek", blockerGrzybek);
  w.Field("startCloud", startCloud);
  w.Field("textStart", textStart);
  w.Field("canvasCategory", canvasCategory);
  w.Field("textCategory", textCategory);
  w.Field("buttonsQuestions", buttonsQuestions);
  w.Field("textQScore", textQScore);
  w.Field("blockerCategory", blockerCategory);
  w.Field("blockerNPC", blockerNPC);
  w.Field("canvasQuestion", canvasQuestion);
  w.Field("questionCategory", questionCategory);
  w.Field("questionScore", questionScore);
  w.Field("questionHelp", questionHelp);
  w.Field("textQuestion", textQuestion);
  w.Field("quote", quote);
  w.Field("canvasAnswer", canvasAnswer);
  w.Field("answerA", answerA);
  w.Field("answerB", answerB);
  w.Field("answerC", answerC);
  w.Field("answerD", answerD);
  w.Field("answerSeleted", answerSeleted);
  w.Field("blockerAnswer", blockerAnswer);
  w.Field("timerBar", timerBar);
  w.Field("timerBarWhite", timerBarWhite);
  w.Field("textScore", textScore);
  w.Field("lightStatus", lightStatus);
  w.Field("lightQuestion", lightQuestion);
  w.Field("lifeLight", lifeLight);
  w.Field("playerLoader", playerLoader);
  w.Field("playerNameImage", playerNameImage);
  w.Field("playerAvatarImage", playerAvatarImage);
  w.Field("textUserName", textUserName);
  w.Field("canvasCloud", canvasCloud);
  w.Field("npcCloudName", npcCloudName);
  w.Field("canvasBonus", canvasBonus);
  w.Field("bonusSlider", bonusSlider);
  w.Field("bonusInfo", bonusInfo);
  w.Field("canvasWin", canvasWin);
  w.Field("winAvatar", winAvatar);
  w.Field("winScore", winScore);
  w.Field("winLight", winLight);
  w.Field("textWinUserName", textWinUserName);
  w.Field("winSubmission", winSubmission);
  w.Field("canvasGameOver", canvasGameOver);
  w.Field("gameOverUsername", gameOverUsername);
  w.Field("gameOverScore", gameOverScore);
  w.Field("gameOverNames", gameOverNames);
  w.Field("gameOverLight", gameOverLight);
  w.Field("textGameOverInfo", textGameOverInfo);
  w.Field("canvasExit", canvasExit);
  w.Field("canvasLoader", canvasLoader);
  w.Field("background", background);
  w.Field("canvasFinal", canvasFinal);
  w.Field("canvasFinalHeader", canvasFinalHeader);
  w.Field("canvasFinalBody", canvasFinalBody);
  w.Field("canvasFinalUserAnswer", canvasFinalUserAnswer);
  w.Field("canvasFinalAnswer", canvasFinalAnswer);
  w.Field("buttonsFinal", buttonsFinal);
  w.Field("finalDelete", finalDelete);
  w.Field("finalEnd", finalEnd);
  w.Field("imageFinalZuchwal", imageFinalZuchwal);
  w.Field("textFinalScoreStake", textFinalScoreStake);
  w.Field("textFinalCategory", textFinalCategory);
  w.Field("textFinalScore", textFinalScore);
  w.Field("textFinalQuestion", textFinalQuestion);
  w.Field("textFinalAnswer", textFinalAnswer);
  w.Field("textFinalEndAnswer", textFinalEndAnswer);
  w.Field("textFinalEndUserAnswer", textFinalEndUserAnswer);
}

// Names the state that the console can show. The optional finalQuestion is why the JSON conversion
// at the top is needed.
void GameManager::DescribeFields(engine::Fields& f) {
  f.Add("stage", stage);
  f.Add("gameStage", gameStage);
  f.Add("questionCounter", questionCounter);
  f.Add("score", score);
  f.Add("currentQuestion", currentQuestion);
  f.Add("currentChooser", currentChooser);
  f.Add("currentPlayer", currentPlayer);
  f.Add("timerActive", timerActive);
  f.Add("timeStart", timeStart);
  f.Add("timeEnd", timeEnd);
  f.Add("rowAnswer", rowAnswer);
  f.Add("answersArray", answersArray);
  f.Add("arrayAnswers", arrayAnswers);
  f.Add("tS", tS);
  f.Add("tE", tE);
  f.Add("playerScore", playerScore);
  f.Add("playerLife", playerLife);
  f.Add("playerTime", playerTime);
  f.Add("playerAvatar", playerAvatar);
  f.Add("playerName", playerName);
  f.Add("playerSign", playerSign);
  f.Add("playerGender", playerGender);
  f.Add("npcFinalScore", npcFinalScore);
  f.Add("finalQuestion", finalQuestion);
  f.Add("finalAnswer", finalAnswer);
  f.Add("tiles", tiles);
}

// Invoke finds a delayed call by these strings, as in Invoke("ShowStageTwo", 1.5) on the board, so
// each name must match its callers exactly. ShowBonus is overloaded, and the lambda selects the
// form without a button.
void GameManager::DescribeOperations(engine::Operations& o) {
  o.Add("ShowAdLoader", [this] { ShowAdLoader(); });
  o.Add("ShowStageTwo", [this] { ShowStageTwo(); });
  o.Add("ShowGameOver", [this] { ShowGameOver(); });
  o.Add("ShowFinal", [this] { ShowFinal(); });
  o.Add("ShowBonus", [this] { ShowBonus(); });
  o.Add("ShowFinalUserAnswer", [this] { ShowFinalUserAnswer(); });
  o.Add("UpdateScore", [this] { UpdateScore(); });
  o.Add("ShowWin", [this] { ShowWin(); });
}

// ---------------------------------------------------------------------------------------------
// creation

void GameManager::OnCreate() {
  // Stored first, before any of the set-up below can lead to a call of Instance().
  gameManager = engine::WeakRef<GameManager>(this);
  // The engine's tween runner belongs to the scene and needs no start of its own.
  dbManager.Init();
  // The database must be initialised by now: ResetGame updates the Game table and SetPlayers reads
  // the user's profile.
  SetupGame();
  ResetGame();
  SetPlayers();
  tS = CurrentTime();
  // There may be no BootScene. The game then starts normally, without the sound, the final-only
  // entry or the interstitial request.
  BootScene* boot = BootScene::Instance();
  if (boot) boot->PlayGameSound();
  // Final-only entry skips both board stages: each player gets 1000 points, the labels are
  // refreshed, and the final opens at once instead of waiting for START.
  if (boot && boot->GetOnlyFinal()) {
    playerScore = {1000, 1000, 1000};
    UpdateScore();
    ShowFinal();
  }
  if (boot) boot->RequestInterstitial();
  // The loader covers the set-up for 0.4 s, then fades out over 0.1 s.
  engine::FadeOutAndHide(*canvasLoader, 0.1).Delay(0.4);
}

// Resets turn and stage state only. Scores and lives are not touched here; they begin with the
// values given in the class, 200/100/100 points and three lives each.
void GameManager::SetupGame() {
  playerTime = {noTime, noTime, noTime};
  score = 0;
  currentQuestion = 0;
  currentChooser = 0;
  currentPlayer = 0;
  // ShowCategory adds 1 on each showing, so the first board counts as 1, and 10 means that nine
  // questions have been played.
  questionCounter = 0;
  // The stage number is also the points unit: cells are worth 100, 200 and 300 here, and 200, 400
  // and 600 in stage 200. Stage 300 is the final.
  stage = 100;
  gameStage = "START";
  timerActive = false;
  timeStart = 0;
  timeEnd = 0;
}

void GameManager::SetPlayers() {
  // Taking the next number keeps the two opponents' avatars different: a draw of 4 gives 4 and 5,
  // so pictures 1 to 5 are needed for both genders.
  playerAvatar[1] = Draw(1, 4);
  playerAvatar[2] = playerAvatar[1] + 1;
  playerGender[1] = GetNPCGender();
  playerGender[2] = GetNPCGender();

  // Working copies, because the tables are constant and drawn entries are removed below.
  std::vector<std::string> namesMale(npcNamesMale.begin(), npcNamesMale.end());
  std::vector<std::string> signsMale(npcSignsMale.begin(), npcSignsMale.end());
  std::vector<std::string> namesFemale(npcNamesFemale.begin(), npcNamesFemale.end());
  std::vector<std::string> signsFemale(npcSignsFemale.begin(), npcSignsFemale.end());
  // Opponent 2 draws from 0 to 18 even from a full list: it never gets the last entry then.
  for (int p : {1, 2}) {
    // "k" selects the female tables; any other value selects the male ones.
    const bool female = playerGender[p] == "k";
    auto& names = female ? namesFemale : namesMale;
    auto& signs = female ? signsFemale : signsMale;
    // If both opponents share a gender, the first draw leaves 19 entries, so 18 is the highest
    // valid index for the second.
    const int i = Draw(0, p == 1 ? 19 : 18);
    playerName[p] = names[i];
    playerSign[p] = signs[i];
    // Removing the same index from both lists keeps names and signatures paired and prevents a
    // repeat. After a male draw of 0, index 0 holds "Tomasz" and "2".
    names.erase(names.begin() + i);
    signs.erase(signs.begin() + i);
  }

  // The user's name goes straight to the labels; playerName[0] is not filled here.
  const std::string userName = GetPlayerName();
  textUserName->SetText(userName);
  textWinUserName->SetText(userName);
  gameOverUsername->SetText(userName);

  // One draw serves both labels, so the name has the same handwriting during play and on the win
  // panel.
  const std::string font = "fonts/hand/" + fontz[Draw(0, 5)];
  textUserName->SetFont(font);
  textWinUserName->SetFont(font);

  // Opponents' names appear as signature pictures, not as text in a font.
  for (int p : {1, 2}) {
    playerNameImage[p]->SetPicture("signs/" + playerSign[p]);
    gameOverNames[p]->SetPicture("signs/" + playerSign[p]);
  }

  // Gender and avatar number form the file name, for example "player_k_3". Opponents' pictures
  // follow the same pattern.
  const std::string userPicture = "game/player/player_" + GetPlayerGender() + "_" + GetPlayerAvatar();
  playerAvatarImage[0]->SetPicture(userPicture);
  for (int p : {1, 2})
    playerAvatarImage[p]->SetPicture("game/player/player_" + playerGender[p] + "_" + std::to_string(playerAvatar[p]));
  winAvatar->SetPicture(userPicture);
}

// ---------------------------------------------------------------------------------------------
// start

void GameManager::StartGame() { StartSequence(StartGameAsync()); }

// Runs the START press for every stage. Stages 100 and 200 deal a fresh board; any other stage
// goes on to the final round.
engine::Task GameManager::StartGameAsync() {
  gameStage = "PLAY";
  if (stage == 100 || stage == 200) {
    // The order matters: ResetGame clears the wager marks and question ids, so it must come before
    // SetBonus and GetCategory write them. ShowCategory follows once the cells and category names
    // are ready.
    ResetGame();
    ResetCategory();
    SetButtonsScore();
    SetBonus();
    GetCategory();
    ShowCategory();
    SetLightCurrentChooser(currentChooser);
    startCloud->SetActive(false);
    textStart->SetActive(false);
    blockerGrzybek->SetActive(false);
    UpdateScore();
  } else {
    ShowFinalFinal();
  }
  // Nothing follows this wait, but the co_await makes the function a coroutine, as its Task return
  // type requires.
  co_await engine::Wait(0.2);
}

void GameManager::HideBlockers() {
  blockerGrzybek->SetActive(false);
  blockerAnswer->SetActive(false);
  blockerCategory->SetActive(false);
  blockerNPC->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// frame

void GameManager::OnFrame() {
  engine::App& app = GetApp();
  // The back key toggles the exit panel, so a second press closes it. Opening it leaves
  // timerActive alone, and a running countdown continues behind it.
  if (AndroidBackKeyDown(app)) canvasExit->SetActive(!canvasExit->IsActive());
  if (timerActive) {
    // timeStart accumulates the frame time while the countdown runs. It is advanced before the
    // checks so that they see the current frame's value.
    timeStart += static_cast<float>(app.DeltaTime());
    RunTimerChecks();
  }
  // Polled each frame because the outbox may get the service's answer while the win panel is
  // already open.
  if (canvasWin->IsActive()) ShowSubmissionState();
}

// ---------------------------------------------------------------------------------------------
// helpers

int GameManager::Draw(int from, int to) { return UniformWhole(r, from, to); }

std::int64_t GameManager::CurrentTime() { return engine::App::Current().WallClock(); }

// Alpha is zeroed before activation so the group never flashes at full opacity. Calling this on a
// visible group restarts it from transparent.
void GameManager::FadeIn(engine::Element& group, double seconds) {
  group.SetAlpha(0);
  group.SetActive(true);
  engine::Fade(group, 1, seconds);
}

