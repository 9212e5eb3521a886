// The bank tool's report of a sound bank: what a writer reads to see the bank's shape.
#include <gtest/gtest.h>

#include <sstream>

#include "BankFixture.h"
#include "BankReport.h"

namespace {

// Loads a small good bank with two categories in one look-alike group, writes its report to a
// string and compares the whole text. Wording, order, indentation and counts are therefore all
// fixed here, and a change to the report's layout has to be made in the expected text too.
TEST(BankReport, CountsLevelsGroupsTopicsFilesSharedAnswersCutAnswersAndNearDuplicates) {
  bankfixture::BankFolder folder;
  for (std::size_t k : {0u, 2u}) {
    bankfixture::Lines lines = bankfixture::GoodCategory(bankfixture::goodCategoryNames[k]);
    lines.insert(lines.begin() + 2, "group: zwierzeta");
    folder.WriteCategory(k, lines);
  }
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
            " look-alike groups: 1\n"
            "  zwierzeta: 2 (Zwierzęta świata, Ptaki)\n"
            "final: 2 questions\n"
            " per topic:\n"
            "  Literatura: 1\n"
            "  Miasta: 1\n"
            " per file:\n"
            "  01-rozmaitosci.txt: 2\n"
            "right answers shared by several questions:\n"
            "  Osiem: 001-kategoria.txt:6 002-kategoria.txt:5 003-kategoria.txt:6\n"
            "  Struś: 001-kategoria.txt:22 002-kategoria.txt:21 003-kategoria.txt:22\n"
            "  Żółw: 001-kategoria.txt:14 002-kategoria.txt:13 003-kategoria.txt:14\n"
            "finals whose answer alone is cut inside a word: 0 (at most 2 % of the finals)\n"
            "near-duplicate facts (questions of different files sharing rare words):\n");
}

}  // namespace
