// The records as the console shows and sets them, a key per column. The library's member-wise
// conversions live here alone, so that the records' headers need only the tree's name.
#include "Database/Model/Final.h"
#include "Database/Model/Game.h"
#include "Database/Model/Questions.h"
#include "Database/Model/Settings.h"
#include "platform/Json.h"

namespace {
namespace memberwise {
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Final, Id, Question, Answer, Tiles, TilesCount, Category, IsSeen)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Game, Id, Level, Category, IdQuestion, IsDone, IsBonus)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Questions, Id, Question, QuestionHelp, A, B, C, D, Category, Level, IsSeen,
                                   IdCategory, CategoryGroup)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Settings, Id, Rodo, Version, QVersion, IsSound, Lang, Total_score, User_name,
                                   User_username, User_avatar, User_gender, User_id, Day, IsPopup,
                                   IsEffects)
}  // namespace memberwise
}  // namespace

void to_json(platform::Json& json, const Final& record) { memberwise::to_json(json, record); }
void from_json(const platform::Json& json, Final& record) { memberwise::from_json(json, record); }
void to_json(platform::Json& json, const Game& record) { memberwise::to_json(json, record); }
void from_json(const platform::Json& json, Game& record) { memberwise::from_json(json, record); }
void to_json(platform::Json& json, const Questions& record) { memberwise::to_json(json, record); }
void from_json(const platform::Json& json, Questions& record) { memberwise::from_json(json, record); }
void to_json(platform::Json& json, const Settings& record) { memberwise::to_json(json, record); }
void from_json(const platform::Json& json, Settings& record) { memberwise::from_json(json, record); }
