// GameManager: the moments at which the report of the question on screen is offered. A board
// question's from its verdict (the right answer green after the user's answer, the light of an
// opponent's) until the board returns; the final question's on its result panel.
#include "Scripts/Gameplay/GameManager.h"
#include "Scripts/Gameplay/ReportManager.h"

void GameManager::OfferBoardReport() {
  if (ReportManager* reports = ReportManager::Instance())
    reports->Offer(ReportManager::Flag::Board, protocol::QuestionKind::Board, askedQuestion.Id);
}

void GameManager::WithdrawReport() {
  if (ReportManager* reports = ReportManager::Instance()) reports->Withdraw();
}

void GameManager::OfferFinalReport(bool won) {
  if (!finalQuestion) return;  // the game ended before the final
  if (ReportManager* reports = ReportManager::Instance())
    reports->Offer(won ? ReportManager::Flag::Win : ReportManager::Flag::GameOver, protocol::QuestionKind::Final,
                   finalQuestion->Id);
}
