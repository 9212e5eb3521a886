// The bank tool's report of a sound bank: what a writer reads to see the bank's shape.
#include <gtest/gtest.h>

#include <sstream>

#include "BankFixture.h"
#include "BankReport.h"

namespace {

TEST(BankReport, CountsLevelsTopicsFilesAndSharedRightAnswers) {
  bankfixture::BankFolder folder;
  bank::Diagnostics diagnostics;
  const bank::Bank loaded = folder.Load(diagnostics);
  ASSERT_TRUE(diagnostics.empty()) << diagnostics[0].Text();
  std::ostringstream out;
  bank::WriteReport(loaded, out);
  EXPECT_EQ(out.str(),
            "board: 3 categories\n"
            "  level 1: 3\n"
            "  level 2: 3\n"
            "  level 3: 3\n"
            "final: 2 questions\n"
            " per topic:\n"
            "  Literatura: 1\n"
            "  Miasta: 1\n"
            " per file:\n"
            "  01-rozmaitosci.txt: 2\n"
            "right answers shared by several questions:\n"
            "  Osiem: 001-kategoria.txt:5 002-kategoria.txt:5 003-kategoria.txt:5\n"
            "  Struś: 001-kategoria.txt:21 002-kategoria.txt:21 003-kategoria.txt:21\n"
            "  Żółw: 001-kategoria.txt:13 002-kategoria.txt:13 003-kategoria.txt:13\n"
            "finals whose answer alone is cut inside a word: 0 (at most 2 % of the finals)\n");
}

}  // namespace
