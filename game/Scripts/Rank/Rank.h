#pragma once
// The ranking screen: the players of one period from the score service, one row each (rank,
// login name, avatar, score). Three tabs choose the period; each choice fetches the list while
// a loader covers it, and every usable reply rebuilds the rows from the row template. The
// player's own row is marked; a service that cannot be reached is said in a line.
//
//   Rank                  the controller: Instance, the loader, GetRank, GenerateRanking, ChangeTime
//   RankItem              the parts of one row
//   ButtonRankChangeTime  a period tab: its button's name is the period tag it asks for
//   ButtonRankBack        the way back to the menu
#include <array>
#include <string>

#include "Scripts/PressButton.h"
#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "platform/Http.h"

namespace protocol {
class ServiceReply;
}

class Rank : public engine::Behaviour {
 public:
  // The live controller of the ranking screen; null (and an error in the log) when there is none.
  static Rank* Instance();

  void Wire(engine::Wiring& wiring) override;
  void OnCreate() override;
  void OnFrame() override;

  void ShowLoader();
  void HideLoader();
  // The ranking request for period tag t, its reply shown when it arrives.
  engine::Task GetRank(std::string t);
  // What a finished ranking request shows: the rows, the error label, or (a failure, or a
  // body that is not a ranking) nothing new.
  void ShowReply(const platform::HttpResult& result);
  // Rebuilds the rows from the reply's entries, numbered from 1 in its order.
  void GenerateRanking(const protocol::ServiceReply& j);
  // A period tab was pressed: it is marked and its period fetched, even when already chosen.
  void ChangeTime(engine::Button& btn);
  // The stored profile's login name; empty without a profile.
  static std::string OwnLogin();

 private:
  static engine::WeakRef<Rank> rankManager;

  engine::Text* error = nullptr;          // no scores in the period
  engine::Element* connectionError = nullptr;  // the last request had no usable answer
  engine::Text* connectionErrorText = nullptr;
  engine::Element* scrollView = nullptr;  // the list with its frame
  engine::Group* canvasLoader = nullptr;
  engine::ScrollList* contentPanel = nullptr;  // the rows; its template (id rowTemplate) makes each
  std::array<engine::Button*, 3> tabs{};
};

class RankItem : public engine::Behaviour {
 public:
  void Wire(engine::Wiring& wiring) override;

  engine::Image* avatar = nullptr;
  engine::Text* userName = nullptr;
  engine::Text* score = nullptr;
  engine::Element* you = nullptr;  // the "TY" tag of the player's own row
};

class ButtonRankChangeTime : public PressButton {
 public:
  void Change();

 protected:
  void OnPress() override { Change(); }
};

class ButtonRankBack : public PressButton {
 public:
  void Back();

 protected:
  void OnPress() override { Back(); }
};
