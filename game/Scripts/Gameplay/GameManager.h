#pragma once
// The game screen's controller: every piece of state of the game in progress (players, scores,
// board stage, turn, the one countdown, the final round). One class in several files:
//
//   GameManager.cpp           creation, Instance, every-frame handler, set-up, seating, start
//                             sequence, the console's fields and the named delayed calls
//   GameManagerBoard.cpp      the board: dealing categories and questions, wager cells, cells
//                             chosen, the board shown between questions
//   GameManagerTurn.cpp       a question turn: buzz window, countdown, user's answer, timeout,
//                             score labels, lights, highlights, lives
//   GameManagerOpponents.cpp  the two computer opponents: buzz times, answers, cell choice,
//                             speech cloud, turning markers
//   GameManagerWager.cpp      the wager panel
//   GameManagerStages.cpp     second stage, advertisement breaks, game-over and win panels
//   GameManagerFinal.cpp      the final round: entry, question, tiles, delete, stakes, markers
//   GameManagerReveal.cpp     the final's end press, the timed reveal, answer check and result
//   GameManagerScore.cpp      a won game's submission to the score service, with its signature
//   GameManagerSettings.cpp   the profile reads and the running total on the settings row
//   GameManagerHistory.cpp    the user's answers noted, the finished game written to the history,
//                             and the same answers as the short text the user shares
//   GameManagerReport.cpp     the moments at which the report flag (ReportManager) is offered
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Database/Model/Final.h"
#include "Database/Model/Game.h"
#include "Database/Model/History.h"
#include "Database/Model/Questions.h"
#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "platform/Database.h"
#include "platform/Http.h"

class GameManager : public engine::Behaviour {
 public:
  GameManager();
  ~GameManager() override;

  // The one controller of the game scene; null (and an error in the log) when there is none.
  static GameManager* Instance();

  void Wire(engine::Wiring& wiring) override;
  void DescribeFields(engine::Fields& fields) override;
  void DescribeOperations(engine::Operations& operations) override;
  void OnCreate() override;
  void OnFrame() override;

  // A whole number drawn uniformly from the closed range [from, to] with the generator r.
  int Draw(int from, int to);
  // Whole seconds since 1970-01-01 00:00:00 UTC on the app's clock.
  static std::int64_t CurrentTime();

  // --- Start of a game and of a stage
  void SetupGame();
  void SetPlayers();
  void StartGame();
  engine::Task StartGameAsync();
  const std::string& GetStage() const { return gameStage; }
  void HideBlockers();

  // --- Board
  void ResetGame();
  void ResetCategory();
  void SetButtonsScore();
  void SetBonus();
  void GetCategory();
  int GetCategoryUnseenCount();
  std::string GetCategoryName(int IdCategory);
  void GetRandomQuestionsByCategory(int IdCategory, int columnId);
  void SetGameData(int columntId, int idQuestion, int level);
  void ResetSeen();
  void SetSeen(int IdCategory);
  Game GetGameDetails(int id);
  Questions GetQuestion(int id);
  int GetRandomQuestion();
  void SetDone(int pos);
  bool isBonus(int pos);
  void SetCurrentQuestion(int pos);
  void ShowCategory();
  engine::Task ShowCategoryWithDelay(bool hideBlocker);

  // --- Question turn
  void OnQuestionSelected();
  void StartTimer(float time, bool show);
  void StopTimer();
  void ShowUserAnswer();
  void OnAnswer(const std::string& answer, engine::Image* seleted);
  engine::Task ShowAnswerCorrect(engine::Image* seleted);
  engine::Task ShowAnswerIncorrect(std::string answer, engine::Image* seleted);
  void ShowNoAnswer();
  int GetCorrectSelectedByAnswerText(const std::string& text) const;
  void UpdateScore();
  void ClearLight();
  void ResetSelected();
  void UpdateLife(int pos);

  // --- Computer opponents
  void GetNPCTimes();
  void ShowNPCAnswer();
  void OnNPCAnswer();
  int AI_GetAnswer(int player, int questionPos);
  engine::Task OnNPCSeleted();
  engine::Task OnNPCChoose();
  void ShowNPCCloud();
  void HideNPCCloud();
  void SetPlayerLoader(int pos);
  void ResetPlayerLoader();
  void SetLightCurrentChooser(int pos);
  std::string GetNPCGender();

  // --- Wager
  void ShowBonus(engine::Button* btn);
  void ShowBonus();
  engine::Task ShowBonusWithDelay(engine::Button* btn);
  void BonusValueChange();
  bool isFinal() const { return stage == 300; }

  // --- Stages and end of game
  void ShowStageTwo();
  void ShowAdLoader();
  engine::Task ShowAd();
  void ShowGameOver();
  void ShowWin();

  // --- Final round
  void ShowFinal();
  void ShowFinalFinal();
  Final GetFinalQuestion();
  void SetSeenFinal(int id);
  void ResetSeenFinal();
  void OnFinalStart();
  void OnAnswerFinal(engine::Button* btn);
  void OnFinalDelete();
  void AI_GetFinalScore();
  void ShowFinalStake();
  void ShowFinalLoaders();

  // --- Final round: reveal and result
  void OnFinalEnd();
  engine::Task ShowFinalNPCScore(int pos, float delay);
  // The sound of a revealed final answer, when its light shows.
  engine::Task PlayVerdictAfter(double seconds, bool right);
  int AI_GetAnswerFinal(int player);
  void ShowFinalUserAnswer();
  // The accepted answer that the composed one matches (the last such), or none.
  std::optional<std::string> MatchFinalAnswer(const std::string& composed) const;
  // The right answer shown at the reveal: the matched one, else the first, with "?" appended.
  std::string FinalAnswerShown(const std::string& composed) const;

  // --- Score submission
  // Hands the won game's signed form to the app's outbox, which keeps it until the service
  // has answered it.
  void SendScore(int score);
  // The win panel's line about the submission: saved, waiting for a later attempt, or (no
  // answer yet, or refused) nothing.
  void ShowSubmissionState();

  // --- Report of a question (ReportManager): offered while its right answer is on screen
  // The board question on screen, from its verdict until the board returns.
  void OfferBoardReport();
  void WithdrawReport();
  // The final question, on its result panel.
  void OfferFinalReport(bool won);

  // --- Settings row
  std::string GetPlayerName();
  std::string GetPlayerUserName();
  std::string GetPlayerId();
  std::string GetPlayerGender();
  std::string GetPlayerAvatar();
  void SetTotalScore(int score);

  // --- History: a game counts once it reaches its result; one left before leaves nothing
  // A board question comes on screen; the user's answer to it, if any, follows.
  void NotePlayedQuestion();
  // The user's answer to the question on screen (a board question, or the final's).
  void NoteAnswer(bool right);
  void NoteFinalAnswer(bool right);
  // The game with its noted answers, in one transaction; once per game.
  void RecordGame(bool won);
  // A board question put on screen: its stage, and the entry of `answered` that the user gave
  // to it (none when an opponent took it).
  struct PlayedQuestion {
    int stage = 100;
    std::optional<std::size_t> answer;
  };
  // The result for sharing, on two lines: the local date, won or lost, the score as the app
  // writes it, then one mark per question in order (✓ right, ✗ wrong, · not the user's),
  // grouped by stage, and the final's mark when the user answered it.
  std::string ShareText() const;

  // --- Game and turn state
  int stage = 100;
  std::string gameStage = "START";
  int questionCounter = 0;
  int score = 0;
  int currentQuestion = 0;
  int currentChooser = 0;
  int currentPlayer = 0;
  bool timerActive = false;
  float timeStart = 0;
  float timeEnd = 0;
  std::string rowAnswer;
  std::array<std::string, 4> answersArray;
  std::vector<std::string> arrayAnswers;
  std::mt19937_64 r;
  std::int64_t tS = 0;
  std::int64_t tE = 0;

  // --- Per player: 0 the user, 1 and 2 the opponents
  static constexpr float noTime = 1000000;
  std::array<int, 3> playerScore{200, 100, 100};
  std::array<int, 3> playerLife{3, 3, 3};
  std::array<float, 3> playerTime{noTime, noTime, noTime};
  std::array<int, 3> playerAvatar{1, 1, 1};
  std::array<std::string, 3> playerName;
  std::array<std::string, 3> playerSign;
  std::array<std::string, 3> playerGender;
  std::array<int, 3> npcFinalScore{0, 0, 0};

  // --- Final round
  std::optional<Final> finalQuestion;
  std::string finalAnswer;
  std::vector<std::string> tiles;

  // --- History
  Questions askedQuestion;  // the board question on screen
  std::vector<HistoryAnswer> answered;
  std::vector<PlayedQuestion> played;  // in the order they came
  bool gameRecorded = false;
  std::optional<bool> recordedWin;  // the result, once the game has reached it

  // --- Opponent tables: entry i of a sign table belongs to entry i of the names
  static const std::array<std::string, 20> npcNamesMale;
  static const std::array<std::string, 20> npcSignsMale;
  static const std::array<std::string, 20> npcNamesFemale;
  static const std::array<std::string, 20> npcSignsFemale;
  // Hand-writing fonts for the user's name, under "fonts/hand/".
  static const std::array<std::string, 6> fontz;

  platform::Database dbManager;

  // --- Screen references, wired by id from the scene layout
  engine::Group* canvasGrzybek = nullptr;
  engine::Button* grzybek = nullptr;
  engine::Text* textGrzybek = nullptr;
  engine::Image* blockerGrzybek = nullptr;
  engine::Image* startCloud = nullptr;
  engine::Text* textStart = nullptr;
  engine::Group* canvasCategory = nullptr;
  std::array<engine::Text*, 3> textCategory{};
  std::array<engine::Button*, 9> buttonsQuestions{};
  std::array<engine::Text*, 9> textQScore{};
  engine::ScreenElement* blockerCategory = nullptr;
  engine::Image* blockerNPC = nullptr;
  engine::Group* canvasQuestion = nullptr;
  engine::Text* questionCategory = nullptr;
  engine::Text* questionScore = nullptr;
  engine::Text* questionHelp = nullptr;
  engine::Text* textQuestion = nullptr;
  engine::Image* quote = nullptr;
  engine::Group* canvasAnswer = nullptr;
  engine::Text* answerA = nullptr;
  engine::Text* answerB = nullptr;
  engine::Text* answerC = nullptr;
  engine::Text* answerD = nullptr;
  std::array<engine::Image*, 4> answerSeleted{};
  engine::ScreenElement* blockerAnswer = nullptr;
  engine::Group* timerBar = nullptr;
  engine::ScreenElement* timerBarWhite = nullptr;
  std::array<engine::Text*, 3> textScore{};
  std::array<engine::Image*, 3> lightStatus{};
  std::array<engine::Image*, 3> lightQuestion{};
  std::array<engine::Image*, 9> lifeLight{};
  std::array<engine::Image*, 3> playerLoader{};
  std::array<engine::Image*, 3> playerNameImage{};
  std::array<engine::Image*, 3> playerAvatarImage{};
  engine::Text* textUserName = nullptr;
  engine::Group* canvasCloud = nullptr;
  engine::Text* npcCloudName = nullptr;
  engine::Group* canvasBonus = nullptr;
  engine::Slider* bonusSlider = nullptr;
  engine::Text* bonusInfo = nullptr;
  engine::Group* canvasWin = nullptr;
  engine::Image* winAvatar = nullptr;
  engine::Text* winScore = nullptr;
  engine::Image* winLight = nullptr;
  engine::Text* textWinUserName = nullptr;
  engine::Text* winSubmission = nullptr;
  std::optional<int> submission;  // the won game's, in the app's outbox
  engine::Group* canvasGameOver = nullptr;
  engine::Text* gameOverUsername = nullptr;
  std::array<engine::Text*, 3> gameOverScore{};
  std::array<engine::Image*, 3> gameOverNames{};
  std::array<engine::Image*, 3> gameOverLight{};
  engine::Text* textGameOverInfo = nullptr;
  engine::Group* canvasExit = nullptr;
  engine::Group* canvasLoader = nullptr;
  engine::Image* background = nullptr;
  engine::Group* canvasFinal = nullptr;
  engine::Group* canvasFinalHeader = nullptr;
  engine::Group* canvasFinalBody = nullptr;
  engine::Group* canvasFinalUserAnswer = nullptr;
  engine::Group* canvasFinalAnswer = nullptr;
  std::array<engine::Button*, 12> buttonsFinal{};
  engine::Button* finalDelete = nullptr;
  engine::Button* finalEnd = nullptr;
  std::array<engine::Image*, 3> imageFinalZuchwal{};
  std::array<engine::Text*, 3> textFinalScoreStake{};
  engine::Text* textFinalCategory = nullptr;
  engine::Text* textFinalScore = nullptr;
  engine::Text* textFinalQuestion = nullptr;
  engine::Text* textFinalAnswer = nullptr;
  engine::Text* textFinalEndAnswer = nullptr;
  engine::Text* textFinalEndUserAnswer = nullptr;

 private:
  // The countdown's checks, once per frame while it runs.
  void RunTimerChecks();
  // A new stage (200, or 300 for the final) is announced and waits for the START press.
  void AwaitStart(int nextStage, const std::string& announcement);
  // Shows a UI group faded in from transparent over the given time.
  static void FadeIn(engine::Element& group, double seconds);
  // The text label that a final-round tile or the end button carries as its child.
  static engine::Text* FinalTileLabel(engine::Button& tile);
  // After the end press no tile, delete or end press reaches the round again.
  void DisableFinalControls();

  static engine::WeakRef<GameManager> gameManager;
};
