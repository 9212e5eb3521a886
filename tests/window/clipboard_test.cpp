// The window's clipboard: a text put there, Polish letters, marks and a line break included,
// is the one the system's clipboard then holds.
#include "WindowTesting.h"

namespace {

using window_testing::WindowTest;

TEST_F(WindowTest, TheClipboardHoldsTheTextPutThere) {
  Open();
  const std::string text = "Teleturniej 15.11.2023: wygrana, 2\u00a0700 pkt.\nEtap 1: ✓✗· | Finał: ✓";
  ASSERT_TRUE(backend.SetClipboardText(text));
  EXPECT_EQ(backend.ClipboardText(), text);
  ASSERT_TRUE(backend.SetClipboardText("Zażółć"));
  EXPECT_EQ(backend.ClipboardText(), "Zażółć") << "a new text replaces the old one";
}

}  // namespace
