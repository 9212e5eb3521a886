#pragma once
// The report of a question from the game screen. While a question's right answer is on screen
// (a board question's, from its verdict until the board returns; the final's, on the win and
// game-over panels) a flag "ZGŁOŚ PYTANIE" offers its report. The flag opens a panel of four
// reasons over the game; the panel is a cover that stops the app, so the game stands still
// under it and resumes where it stood when it closes. A reason hands the report to the app's
// outbox (kept on disk, sent like a won game) and the flag says "ZGŁOSZONO" for that question;
// ANULUJ or the Back key closes the panel with nothing kept. Only a player with a profile id
// (the settings row's, registered by the service) sees the flag.
//
//   offer      Offer, Withdraw: the game screen's moments
//   panel      OpenPanel, Choose, Cancel: the player's presses, each harmless out of its moment
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "platform/Database.h"
#include "protocol/Forms.h"

class ReportManager : public engine::Behaviour {
 public:
  // Where the flag shows: entry i of reportFlag.
  enum class Flag { Board, Win, GameOver };

  ReportManager();

  // The game scene's one; null (and an error in the log) when there is none.
  static ReportManager* Instance();

  void Wire(engine::Wiring& wiring) override;
  void DescribeFields(engine::Fields& fields) override;
  void OnCreate() override;

  // --- offer
  // The flag at that place offers this question's report, until Withdraw or another offer.
  void Offer(Flag flag, protocol::QuestionKind kind, int question);
  void Withdraw();

  // --- panel
  void OpenPanel();
  void Choose(protocol::ReportReason reason);
  void Cancel();

  // --- state (the console's fields, with offeredKind and offeredQuestion: "board" or "final"
  // and the id while a flag offers a report, else "" and 0)
  std::string profileId;  // the settings row's
  int bankVersion = 0;    // the settings row's Version: the bank the question ids belong to
  std::vector<std::string> reported;  // "kind id" of the questions reported in this game

  // --- screen references
  std::array<engine::Button*, 3> reportFlag{};
  std::array<engine::Text*, 3> reportFlagText{};
  engine::Cover* reportPanel = nullptr;
  std::array<engine::Button*, 4> reportReason{};  // in the order of protocol::ReportReason
  engine::Button* reportCancel = nullptr;

 private:
  struct Offered {
    protocol::QuestionKind kind;
    int question;
    Flag flag;
  };
  static std::string Key(protocol::QuestionKind kind, int question);
  bool Reported(const Offered& offer) const;
  void ShowFlag(const Offered& offer);

  platform::Database dbManager;
  std::optional<Offered> offered;
  static engine::WeakRef<ReportManager> reportManager;
};
