// The rules and trip screens through the whole app, opened from the menu.
//
//   rules text   every rule fits its row at its own size; together they run longer than the
//                view, which scrolls to the last one
//   moves        the back buttons and the Android Back key lead to the menu; elsewhere the key
//                does nothing; the trip's stops are decoration
#include <gtest/gtest.h>

#include <string>

#include "../../engine/backends/common/TextLayout.h"
#include "SideScreenTesting.h"
#include "engine/App.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace {

class SideScreens : public side_screens::SideScreenTest {};

// --- rules text -------------------------------------------------------------------------------

TEST_F(SideScreens, EveryRuleFitsItsRowAndTogetherTheyScrollToTheLast) {
  StartAtMenu();
  Open("ButtonMenuRules", "rules");
  auto& list = dynamic_cast<engine::ScrollList&>(*app->ActiveScene().Find("rulesText"));
  ASSERT_GT(list.RowCount(), 0u);
  engine::sdl::FontCache fonts;
  fonts.SetFallback(app->Assets().Font("fonts/main"));
  float content = -list.RowSpacing();
  for (const auto& row : list.Children()) {
    const auto& label = dynamic_cast<const engine::Text&>(*row);
    SCOPED_TRACE(label.Id());
    // At its own size: a rule never shrinks to fit.
    const engine::sdl::TextBox box{label.Content(), app->Assets().Font(label.Font()), label.FontSize(), label.FontSize(),
                                   label.Size().x, label.Size().y, label.Wraps(), 1};
    const engine::sdl::TextLines lines = engine::sdl::LayOutText(fonts, box);
    EXPECT_TRUE(lines.fits) << "needs " << lines.Height() << " of " << label.Size().y;
    EXPECT_LT(label.Size().y - static_cast<float>(lines.Height()), 50) << "a gap under the text";
    content += label.Size().y + list.RowSpacing();
  }
  EXPECT_GT(content, list.Size().y) << "the rules are longer than the screen, so they scroll";

  list.ScrollBy(1e6);
  const engine::Element& last = *list.Children().back();
  EXPECT_FLOAT_EQ(last.Position().y - last.Size().y / 2, -list.Size().y / 2) << "the last rule ends at the foot";
  list.ScrollBy(-1e6);
  const engine::Element& first = *list.Children().front();
  EXPECT_FLOAT_EQ(first.Position().y + first.Size().y / 2, list.Size().y / 2) << "and the first heads the view";
}

// --- moves ------------------------------------------------------------------------------------

TEST_F(SideScreens, BackButtonsAndTheAndroidBackKeyLeadToTheMenu) {
  struct Case {
    const char* menuButton;
    std::string screen;
    engine::PlatformId platform;
    std::string press;  // the element pressed, or "" for the Back key
    std::string scene;  // where the app is after it
  };
  const engine::PlatformId android = engine::PlatformId::Android, desktop = engine::PlatformId::Desktop;
  const Case cases[] = {
      {"ButtonMenuRules", "rules", desktop, "ButtonRulesBack", "menu"},
      {"ButtonMenuRules", "rules", android, "", "menu"},
      {"ButtonMenuRules", "rules", desktop, "", "rules"},
      {"ButtonMenuTrip", "trip", desktop, "ButtonTripBack", "menu"},
      {"ButtonMenuTrip", "trip", android, "", "menu"},
      {"ButtonMenuTrip", "trip", desktop, "", "trip"},
      {"ButtonMenuTrip", "trip", android, "level[2]", "trip"},  // a stop does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen + (c.press.empty() ? " Back key" : " " + c.press) +
                 (c.platform == android ? " on Android" : " on the desktop"));
    StartAtMenu(c.platform);
    Open(c.menuButton, c.screen);
    if (c.press.empty()) Do({{"key", "back"}});
    else ASSERT_EQ(Press(c.press), c.press);
    Tick(0.1);
    EXPECT_EQ(Scene(), c.scene);
    Stop();
  }
}

}  // namespace
