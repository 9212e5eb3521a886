#pragma once
// The player profile screen's controller. With a profile stored it moves straight on to the
// game; otherwise it shows the form: a login name (offered as "GRACZ" and digits), a display
// name, a gender and one of five avatars, and registers them with the score service
// (saveUser) before it stores them and opens the game.
//
//   PlayerManager.cpp   creation, Instance, Back key, loader, the form's actions, the
//                       registration sequence, the profile read and write
//   PlayerButtons.cpp   the six button classes
//   Draw.cpp            the drawing pad
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "platform/Database.h"

class PlayerManager : public engine::Behaviour {
 public:
  PlayerManager();

  // The one controller of the profile screen; null (and an error in the log) when there is none.
  static PlayerManager* Instance();

  void Wire(engine::Wiring& wiring) override;
  void DescribeFields(engine::Fields& fields) override;
  void OnCreate() override;
  void OnFrame() override;

  void ShowLoader();
  void HideLoader();
  // The registration sequence: saveUser, then the reply's message.
  engine::Task CheckUser();
  // Whole seconds since 1970-01-01 00:00:00 UTC on the app's clock.
  static std::int64_t CurrentTime();

  void OnAvatar(engine::Button* btn);
  void OnGender(const std::string& g);
  void OnEdit();
  void OnNext();

  // The stored display name ("-" while there is no profile); nothing when no settings row can
  // be read.
  std::optional<std::string> GetUser();
  // Stores a profile in the settings row; hash is the profile identifier.
  void SaveUser(const std::string& hash, const std::string& name, const std::string& username,
                const std::string& gender, const std::string& avatar);

  platform::Database dbManager;
  std::array<engine::Text*, 2> gender{};   // 0 the woman choice ("k"), 1 the man choice ("m")
  std::array<engine::Button*, 5> avatar{};  // left to right, named "1" to "5"
  engine::Group* edit = nullptr;
  engine::Text* error = nullptr;
  engine::Text* connectionError = nullptr;  // under the next button: the service was not reached
  engine::InputField* InputUserName = nullptr;
  engine::InputField* InputName = nullptr;
  std::string selectedGender = "k";
  std::string selectedAvatar = "0";  // the chosen avatar button's name; "0" for none
  std::string user_id;
  std::string user_username;
  std::string user_name;
  std::string lang = "pl";
  std::string system = "a";
  std::string editUser = "false";
  engine::Group* canvasLoader = nullptr;
  std::mt19937_64 r;

 private:
  void ShowError(const std::string& message);

  static engine::WeakRef<PlayerManager> menuManager;
};
