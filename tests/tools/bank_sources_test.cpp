// The bank compiler's checks of the question sources.
//
//   Utf8              well-formed text, lengths in characters, folded forms for comparing
//   AnswerSpelling    composing an answer from tiles
//   BrokenCategory    one broken line of a category file, refused at that line
//   BrokenFinal       one broken line of a final file, refused at that line
//   BankFolderRules   rules across files: names, order, counts
//   Repeats           a question or a set of answers asked twice anywhere in the bank
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "BankFixture.h"
#include "AnswerSpelling.h"
#include "CategoryFile.h"
#include "SourceFile.h"
#include "Utf8.h"

namespace {

using bankfixture::BankFolder;
using bankfixture::Lines;
using bankfixture::Set;

// Checks the source side of the bank compiler, from single text functions up to a whole folder of
// question files. The first tests call the UTF-8 and spelling functions directly with tables of
// inputs. The later ones mostly take the fixture's good folder, make one edit, load it and compare
// the diagnostics. ExpectOneFault is the shared end of that path and demands a single fault with
// the right file, line and message, so a follow-on fault also fails the test. Line numbers in the
// cases start at 1 and refer to the source after the edit.
struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

TEST(Utf8, AcceptsWellFormedTextOnly) {
  // The limits are tested from both sides: the largest character passes and the next value up is
  // refused. The overlong cases spend two and three bytes on a slash that fits in one, which UTF-8
  // forbids although the bit pattern could be read.
  const Utf8Case cases[] = {
      {"ascii", "abc", true},
      {"polish letters", "żółć", true},
      {"four-byte character", "\xF0\x9F\x98\x80", true},
      {"largest character", "\xF4\x8F\xBF\xBF", true},
      {"stray continuation byte", "a\x80", false},
      {"cut short", "\xC5", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"latin-2 byte", "\xB1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(bank::IsValidUtf8(c.text), c.valid) << c.name;
}

TEST(Utf8, FoldsCaseAndLeavesOutBlanksAndPunctuationForComparing) {
  // Folding keeps blanks and digits but can change the length: 'ß' becomes 'ss', so six characters
  // turn into seven.
  const std::pair<std::string, std::string> folds[] = {
      {"Łódź", "łódź"}, {"ŻÓŁĆ GĘŚLĄ JAŹŃ", "żółć gęślą jaźń"}, {"Straße", "strasse"}, {"abc 1", "abc 1"}};
  for (const auto& [text, folded] : folds) EXPECT_EQ(bank::FoldCase(text), folded) << text;
  // This form folds case as above and then keeps only letters and digits. Text made of punctuation
  // alone ends up empty.
  const std::pair<std::string, std::string> forms[] = {
      {"Kto napisał „Lalkę”?", "ktonapisałlalkę"}, {"  ŁÓDŹ — 1945!", "łódź1945"}, {"...", ""}};
  for (const auto& [text, form] : forms) EXPECT_EQ(bank::ComparableForm(text), form) << text;
}

TEST(Utf8, CountsCharactersNotBytes) {
  // Three of the six letters take two bytes each, so a byte count would give 9.
  EXPECT_EQ(bank::CharacterCount("Źdźbło"), 6u);
  // Each quotation mark takes three bytes: 7 bytes, 3 characters.
  EXPECT_EQ(bank::CharacterCount("„x”"), 3u);
  EXPECT_EQ(bank::CharacterCount(""), 0u);
}

struct SpellingCase {
  const char* name;
  // Written without blanks, as the tiles in these cases are.
  std::string target;
  std::vector<std::string> tiles;
  bool spellable;
};

TEST(AnswerSpelling, ComposesFromTilesEachUsedOnce) {
  // Tiles may stay unused, but the chosen ones must cover the target exactly. In the back-off
  // case, taking 'NowyJ' first leaves 'ork', which no tile offers, so the search has to return and
  // try 'Nowy' with 'Jork'. 'Adamek' fails because 'Adam' and 'e' leave the 'k' open.
  const SpellingCase cases[] = {
      {"two tiles in order", "AdamMickiewicz", {"Adam", "Mickiewicz", "Jan"}, true},
      {"tiles in any order", "AdamMickiewicz", {"Mickiewicz", "Jan", "Adam"}, true},
      {"needs to back off a longer tile", "NowyJork", {"NowyJ", "Nowy", "Jork"}, true},
      {"a tile cannot serve twice", "JanJan", {"Jan", "Adam"}, false},
      {"the same text on two tiles", "JanJan", {"Jan", "Jan"}, true},
      {"case matters", "adam", {"Adam"}, false},
      {"every letter must be covered", "Adamek", {"Adam", "e"}, false},
      {"a tile must not overhang", "Ada", {"Adam"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(bank::IsSpellable(c.target, c.tiles), c.spellable) << c.name;
}

struct VariantCase {
  const char* name;
  std::string target;
  std::vector<std::string> tiles;
  // The composition as the tiles write it, or nothing when the tiles give no spelling that differs
  // in case alone.
  std::optional<std::string> variant;
};

TEST(AnswerSpelling, FindsACompositionThatDiffersOnlyInLetterCase) {
  // The exact spelling never counts as a variant, even when it is possible too. For 'NowyJork' the
  // tiles 'Nowy' and 'Jork' give the answer itself, while 'NowyJ' and 'ORK' give 'NowyJORK', which
  // is returned. The letters must still agree once case is ignored: 'Kraj' and 'ów' make another
  // word.
  const VariantCase cases[] = {
      {"only the exact composition", "AdamMickiewicz", {"Adam", "Mickiewicz", "Jan"}, std::nullopt},
      {"a capital where the answer has none", "Ojczyznapolszczyzna", {"Ojczyzna", "polszczyzna", "Polszczyzna"},
       "OjczyznaPolszczyzna"},
      {"a Polish capital letter", "żółw", {"żółw", "Żółw"}, "Żółw"},
      {"a split that changes the case midway", "NowyJork", {"Nowy", "Jork", "NowyJ", "ORK"}, "NowyJORK"},
      {"a longer tile in another case does not fit", "Kot", {"Kot", "KOTY"}, std::nullopt},
      {"other words are no variant", "Kraków", {"Kraków", "Kraj", "ów"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(bank::CaseVariant(c.target, c.tiles), c.variant) << c.name;
}

// Leading, doubled and trailing blanks all go. The result has the same shape as the targets in the
// spelling cases above.
TEST(AnswerSpelling, RemovesEveryBlank) { EXPECT_EQ(bank::WithoutBlanks(" Jan  III Sobieski "), "JanIIISobieski"); }

// One edit of a good source and the single fault it must cause.
struct BrokenCase {
  const char* name;
  // Changes the good lines in place. ExpectOneFault does not call it, so it may be null when the
  // caller has already made the edit.
  std::function<void(Lines&)> edit;
  // Counted from 1 after the edit, so an inserted line shifts the lines below it.
  int line;
  std::string message;  // a part of the expected message
};

// Both ends are counted from 1 and both are removed: Remove(l, 19, 26) erases indexes 18 to 25.
// The range must lie within the lines.
void Remove(Lines& lines, int first, int last) { lines.erase(lines.begin() + first - 1, lines.begin() + last); }

// Loads the folder and expects exactly one fault: in `file`, at the case's line.
void ExpectOneFault(const BankFolder& folder, const std::filesystem::path& file, const BrokenCase& c) {
  bank::Diagnostics diagnostics;
  // The loaded bank is dropped, because these tests look only at the faults.
  folder.Load(diagnostics);
  // A failed ASSERT leaves this helper but not the test that called it, so the remaining cases
  // still run. It also protects the reads of diagnostics[0] below.
  ASSERT_EQ(diagnostics.size(), 1u) << c.name << (diagnostics.empty() ? "" : ": " + diagnostics[0].Text());
  EXPECT_EQ(diagnostics[0].file, file) << c.name;
  EXPECT_EQ(diagnostics[0].line, c.line) << c.name << ": " << diagnostics[0].Text();
  EXPECT_NE(diagnostics[0].message.find(c.message), std::string::npos) << c.name << ": " << diagnostics[0].Text();
}

TEST(BrokenCategory, IsRefusedAtTheBrokenLine) {
  // The length cases exceed their limit by exactly one character, such as 151 against 150. In the
  // comment with invalid UTF-8 the literal is split after \xF3, because a hex escape takes in all
  // hex digits that follow and would swallow the 'b'. That case also shows that comment lines are
  // checked for encoding.
  const BrokenCase cases[] = {
      {"keys out of order", [](Lines& l) { Set(l, 5, "help: x"); Set(l, 6, "question: y"); }, 5,
       "expected 'question:', found 'help:'"},
      {"an answer missing", [](Lines& l) { Remove(l, 10, 10); }, 9, "'D:' missing after 'C:'"},
      {"an unknown key", [](Lines& l) { l.insert(l.begin() + 10, "E: Pięć"); }, 11, "unexpected 'E:'"},
      {"a level twice", [](Lines& l) { Set(l, 20, "level: 2"); }, 20, "expected level 3, found '2'"},
      {"levels out of order", [](Lines& l) { Set(l, 4, "level: 2"); }, 4, "expected level 1, found '2'"},
      {"a level that is no number", [](Lines& l) { Set(l, 12, "level: drugi"); }, 12, "expected level 2"},
      {"the last level missing", [](Lines& l) { Remove(l, 19, 26); }, 18, "missing level 3"},
      {"a fourth level", [](Lines& l) { l.insert(l.end(), {"", "level: 4", "question: q", "help: h"}); }, 28,
       "only levels 1, 2 and 3"},
      {"a repeated answer", [](Lines& l) { Set(l, 9, "C: Osiem"); }, 9, "'C:' repeats the answer of 'A:'"},
      {"an empty help", [](Lines& l) { Set(l, 14, "help:"); }, 14, "'help:' is empty"},
      {"a blank help", [](Lines& l) { Set(l, 14, "help:    "); }, 14, "'help:' is empty"},
      {"an empty answer", [](Lines& l) { Set(l, 24, "B:"); }, 24, "'B:' is empty"},
      {"a question too long", [](Lines& l) { Set(l, 21, "question: " + std::string(151, 'q')); }, 21,
       "151 characters, at most 150"},
      {"a help too long", [](Lines& l) { Set(l, 6, "help: " + std::string(111, 'h')); }, 6,
       "111 characters, at most 110"},
      {"an answer too long", [](Lines& l) { Set(l, 24, "B: " + std::string(33, 'b')); }, 24,
       "33 characters, at most 32"},
      {"a name too long", [](Lines& l) { Set(l, 2, "category: Zwierzęta świataa"); }, 2, "17 characters, at most 16"},
      {"an empty name", [](Lines& l) { Set(l, 2, "category:"); }, 2, "'category:' is empty"},
      {"no name", [](Lines& l) { Set(l, 2, ""); }, 4, "expected 'category:', found 'level:'"},
      {"a comment does not end a block", [](Lines& l) { Set(l, 3, "# komentarz"); }, 4,
       "unexpected 'level:' after 'category:'"},
      {"invalid UTF-8", [](Lines& l) { Set(l, 13, "question: Pytanie \xC5("); }, 13, "not valid UTF-8"},
      {"invalid UTF-8 in a comment", [](Lines& l) { Set(l, 1, "# Kategoria pr\xF3" "bna"); }, 1, "not valid UTF-8"},
      {"a line without a key", [](Lines& l) { Set(l, 15, "A Żółw"); }, 15, "expected a line of the form 'key: value'"},
      {"an empty file", [](Lines& l) { l.clear(); }, 1, "no 'category:' line"},
      {"a group that is no slug", [](Lines& l) { l.insert(l.begin() + 2, "group: Ptaki Polski"); }, 3,
       "lower-case ASCII letters, digits and hyphens, found 'Ptaki Polski'"},
      {"a group with Polish letters", [](Lines& l) { l.insert(l.begin() + 2, "group: zwierzęta"); }, 3,
       "found 'zwierzęta'"},
      {"an empty group", [](Lines& l) { l.insert(l.begin() + 2, "group:"); }, 3, "'group:' is empty"},
      {"a group before the name", [](Lines& l) { l.insert(l.begin() + 1, "group: ptaki"); }, 2,
       "expected 'category:', found 'group:'"},
      {"a second group", [](Lines& l) { l.insert(l.begin() + 2, {"group: ptaki", "group: ptaki-2"}); }, 4,
       "unexpected 'group:' after 'group:'"},
  };
  for (const auto& c : cases) {
    BankFolder folder;
    // The second category is used because the good folder gives it no group, so the group cases
    // insert the only one.
    Lines lines = bankfixture::GoodCategory(bankfixture::goodCategoryNames[1]);
    c.edit(lines);
    folder.WriteCategory(1, lines);
    ExpectOneFault(folder, folder.CategoryFile(1), c);
  }
}

// A level's block damaged when the file is read (its fault reported then) leaves no category
// with that level missing, whichever level it is.
TEST(BrokenCategory, ADamagedLevelLeavesNoCategory) {
  // The question lines of levels 1, 2 and 3.
  for (const int line : {5, 13, 21}) {
    BankFolder folder;
    Lines lines = bankfixture::GoodCategory(bankfixture::goodCategoryNames[1]);
    Set(lines, line, "question: Pytanie \xC5(");
    folder.WriteCategory(1, lines);
    bank::Diagnostics diagnostics;
    // Reading and parsing are called separately here, not through the folder's Load, so the test
    // can tell which step adds a fault.
    const bank::SourceFile file = bank::ReadSourceFile(folder.CategoryFile(1), diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u) << line;
    EXPECT_FALSE(bank::ParseCategoryFile(file, diagnostics).has_value()) << line;
    // Still one: the parser must not add a 'missing level' fault for a block whose damage was
    // already reported.
    EXPECT_EQ(diagnostics.size(), 1u) << line;
  }
}

TEST(BrokenFinal, IsRefusedAtTheBrokenLine) {
  // Eleven tiles and a trailing comma, ready for a case to append the twelfth. Cutting the last
  // character gives a clean list of eleven, and substr(5) skips 'Adam,'.
  const std::string tiles = "Adam,Mickiewicz,Juliusz,Słowacki,Cyprian,Norwid,Henryk,Sienkiewicz,Bolesław,Prus,Jan,";
  const BrokenCase cases[] = {
      {"eleven tiles", [&](Lines& l) { Set(l, 5, "tiles: " + tiles.substr(0, tiles.size() - 1)); }, 5,
       "11 tiles, at least 12 needed"},
      {"an answer the tiles cannot spell", [](Lines& l) { Set(l, 4, "answer: Cyprian Kamil Norwid"); }, 5,
       "cannot be spelled from the first 12 tiles"},
      {"a tile needed twice", [](Lines& l) { Set(l, 4, "answer: Jan Jan"); }, 5, "cannot be spelled"},
      {"a tile past the twelfth needed", [](Lines& l) { Set(l, 10, "tiles: Nowy J,Nowy,Paryż,Rzym,Oslo,Ateny,Praga,"
                                                                   "Wiedeń,Berlin,Madryt,Lizbona,Kair,Jork"); },
       10, "cannot be spelled"},
      {"the case of the tiles differs", [](Lines& l) { Set(l, 4, "answer: adam mickiewicz"); }, 5, "cannot be spelled"},
      {"only a later answer spellable", [](Lines& l) { Set(l, 4, "answer: Adam Bernard Mickiewicz,Mickiewicz"); }, 5,
       "'Adam Bernard Mickiewicz' cannot be spelled"},
      {"a tile that spells the answer in another case",
       [&](Lines& l) {
         // One answer is enough here. 'Adam' and 'Mickiewicz' still spell it exactly, but the
         // added 'mickiewicz' also allows 'Adammickiewicz', and that second spelling is the fault.
         Set(l, 4, "answer: Adam Mickiewicz");
         Set(l, 5, "tiles: " + tiles + "mickiewicz");
       },
       5,
       "the tiles also spell 'Adammickiewicz', which differs from the answer 'Adam Mickiewicz' only in letter case"},
      {"a later answer the tiles cannot spell", [](Lines& l) { Set(l, 4, "answer: Mickiewicz,Adam B. Mickiewicz"); },
       5, "'Adam B. Mickiewicz' cannot be spelled"},
      {"a question mark in a tile", [&](Lines& l) { Set(l, 5, "tiles: " + tiles + "Kochanowski?"); }, 5,
       "tile 12 'Kochanowski?' holds a question mark"},
      {"a question mark in an answer", [](Lines& l) { Set(l, 4, "answer: Adam Mickiewicz,Mickiewicz?"); }, 4,
       "answer 2 'Mickiewicz?' holds a question mark"},
      {"a stray comma in the tiles", [&](Lines& l) { Set(l, 5, "tiles: Adam,," + tiles.substr(5) + "Kochanowski"); },
       5, "tile 2 is empty"},
      {"a trailing comma after the answers", [](Lines& l) { Set(l, 4, "answer: Adam Mickiewicz,"); }, 4,
       "answer 2 is empty"},
      {"no answer", [](Lines& l) { Set(l, 4, "answer:"); }, 4, "'answer:' is empty"},
      {"a tile too long", [&](Lines& l) { Set(l, 5, "tiles: " + tiles + "Konstantynopola"); }, 5,
       "tile 12 'Konstantynopola' has 15 characters, at most 14"},
      {"a decoy past the twelfth too long",
       [&](Lines& l) { Set(l, 5, "tiles: " + tiles + "Kochanowski,Konstantynopola"); }, 5,
       "tile 13 'Konstantynopola' has 15"},
      {"an answer too long", [](Lines& l) { Set(l, 4, "answer: Adam Mickiewicz," + std::string(41, 'a')); }, 4,
       "41 characters, at most 40"},
      {"a category too long", [](Lines& l) { Set(l, 7, "category: " + std::string(21, 'c')); }, 7,
       "21 characters, at most 20"},
      {"a question too long", [](Lines& l) { Set(l, 8, "question: " + std::string(141, 'q')); }, 8,
       "141 characters, at most 140"},
      {"an empty question", [](Lines& l) { Set(l, 3, "question:"); }, 3, "'question:' is empty"},
      {"no tiles", [](Lines& l) { Remove(l, 5, 5); }, 4, "'tiles:' missing after 'answer:'"},
      {"keys out of order", [](Lines& l) { std::swap(l[3], l[4]); }, 4, "expected 'answer:', found 'tiles:'"},
      {"blocks run together", [](Lines& l) { Set(l, 6, "# komentarz"); }, 7, "unexpected 'category:' after 'tiles:'"},
      {"invalid UTF-8", [](Lines& l) { Set(l, 8, "question: \xE0\x80\xAF"); }, 8, "not valid UTF-8"},
      {"no questions", [](Lines& l) { l = {"# pusto"}; }, 1, "no final questions"},
  };
  for (const auto& c : cases) {
    BankFolder folder;
    Lines lines = bankfixture::GoodFinals();
    c.edit(lines);
    folder.WriteFinals(lines);
    ExpectOneFault(folder, folder.FinalFile(), c);
  }
}

// A fault in one block must not stop the parser: it goes on to the next block, and the faults come
// out in line order.
TEST(BrokenFinal, EveryBrokenBlockIsReported) {
  BankFolder folder;
  Lines lines = bankfixture::GoodFinals();
  Set(lines, 3, "question:");
  // Breaks the second block in a different way from the first, so each fault can be recognised by
  // its line.
  Set(lines, 9, "answer: Nowy Jork?");
  folder.WriteFinals(lines);
  bank::Diagnostics diagnostics;
  folder.Load(diagnostics);
  ASSERT_EQ(diagnostics.size(), 2u);
  EXPECT_EQ(diagnostics[0].line, 3);
  EXPECT_EQ(diagnostics[1].line, 9);
}

TEST(BankFolderRules, TheGoodFolderLoadsInFileNameOrder) {
  BankFolder folder;
  bank::Diagnostics diagnostics;
  const bank::Bank loaded = folder.Load(diagnostics);
  ASSERT_TRUE(diagnostics.empty()) << diagnostics[0].Text();
  ASSERT_EQ(loaded.categories.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(loaded.categories[i].name, bankfixture::goodCategoryNames[i]);
  ASSERT_EQ(loaded.finals.size(), 2u);
  EXPECT_EQ(loaded.finals[0].tilesCount, 12);
  // The count covers the whole tile list and is not capped at the twelve that spelling uses.
  EXPECT_EQ(loaded.finals[1].tilesCount, 13);
}

TEST(BankFolderRules, AGroupLineGivesTheCategoryItsGroup) {
  BankFolder folder;
  Lines lines = bankfixture::GoodCategory(bankfixture::goodCategoryNames[2]);
  // A digit and a hyphen are both allowed in a group name.
  lines.insert(lines.begin() + 2, "group: ptaki-2");
  folder.WriteCategory(2, lines);
  bank::Diagnostics diagnostics;
  const bank::Bank loaded = folder.Load(diagnostics);
  ASSERT_TRUE(diagnostics.empty()) << diagnostics[0].Text();
  EXPECT_EQ(loaded.categories[2].group, "ptaki-2");
  EXPECT_EQ(loaded.categories[1].group, "") << "a file without the line is a group of its own";
}

TEST(BankFolderRules, ACategoryNameIsUsedOnceIgnoringCase) {
  const std::pair<std::string, std::string> names[] = {
      {"Zwierzęta świata", "Zwierzęta świata"}, {"Zwierzęta świata", "ZWIERZĘTA ŚWIATA"}, {"Łódź", "łódź"}};
  for (const auto& [first, second] : names) {
    BankFolder folder;
    folder.WriteCategory(0, bankfixture::GoodCategory(first));
    // The files lie two places apart, so names are compared across all categories and not just
    // between neighbours.
    folder.WriteCategory(2, bankfixture::GoodCategory(second));
    bank::Diagnostics diagnostics;
    folder.Load(diagnostics);
    // The fixture puts the category name into its questions, so two files with one name also
    // repeat each other's questions. The name fault must still be the only one reported.
    ASSERT_EQ(diagnostics.size(), 1u) << second;
    // The later file takes the blame at its category line, and the message quotes the name as that
    // file spells it.
    EXPECT_EQ(diagnostics[0].Text(), folder.CategoryFile(2).string() + ":2: category '" + second +
                                         "' is already named in 001-kategoria.txt");
  }
}

TEST(BankFolderRules, AMisnamedFileIsNeverSkippedSilently) {
  struct MisnamedCase {
    const char* folder;
    const char* name;
    const char* expected;
  };
  // Board files need exactly three digits and final files exactly two, then a hyphen, a lower-case
  // name and '.txt'. Each case breaks one part of that pattern.
  const MisnamedCase cases[] = {
      {"categories", "4-kategoria.txt", "NNN-name.txt"},   {"categories", "04-kategoria.txt", "NNN-name.txt"},
      {"categories", "0004-kategoria.txt", "NNN-name.txt"}, {"categories", "004-Kategoria.txt", "NNN-name.txt"},
      {"categories", "004-kategoria.md", "NNN-name.txt"},  {"categories", "004_kategoria.txt", "NNN-name.txt"},
      {"final", "002-sport.txt", "NN-name.txt"},           {"final", "2-sport.txt", "NN-name.txt"},
  };
  for (const auto& c : cases) {
    BankFolder folder;
    // The files under 'final' get a category's text too. They still cause just the name fault, so
    // a misnamed file is refused without its content being parsed.
    bankfixture::WriteFile(folder.Path() / c.folder / c.name, bankfixture::Join(bankfixture::GoodCategory("Nowa")));
    bank::Diagnostics diagnostics;
    folder.Load(diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u) << c.name;
    EXPECT_EQ(diagnostics[0].file.filename(), c.name);
    EXPECT_NE(diagnostics[0].message.find(std::string("expected a file named ") + c.expected), std::string::npos)
        << diagnostics[0].Text();
  }
}

TEST(BankFolderRules, HiddenFilesAreNoSources) {
  BankFolder folder;
  // Neither the name nor the content would pass: the name does not begin with two digits and the
  // byte is not valid UTF-8. An empty fault list therefore shows that the file is skipped
  // altogether.
  bankfixture::WriteFile(folder.Path() / "final" / ".01-rozmaitosci.txt.swp", "\xFF");
  bank::Diagnostics diagnostics;
  folder.Load(diagnostics);
  EXPECT_TRUE(diagnostics.empty());
}

TEST(BankFolderRules, EachSubfolderMustExist) {
  for (const char* sub : {"categories", "final"}) {
    BankFolder folder;
    std::filesystem::remove_all(folder.Path() / sub);
    bank::Diagnostics diagnostics;
    folder.Load(diagnostics);
    // Only the first fault is fixed, as a missing folder may lead to others.
    ASSERT_FALSE(diagnostics.empty()) << sub;
    EXPECT_EQ(diagnostics[0].Text(), (folder.Path() / sub).string() + ": no such folder");
  }
}

struct CountCase {
  // First the least number of categories, then of final questions.
  bank::Minimums minimums;
  const char* folder;  // the subfolder at fault, or nothing when the bank is enough
  const char* message;
};

TEST(BankFolderRules, TheBankHoldsAtLeastTheMinimumCounts) {
  // One folder serves all cases, since only the minimums change between loads.
  BankFolder folder;
  // The good folder holds 3 categories and 2 finals, so {3, 2} is just enough and each other case
  // asks for one more of one kind.
  const CountCase cases[] = {
      {{3, 2}, nullptr, nullptr},
      {{4, 2}, "categories", "3 categories, at least 4 needed"},
      {{3, 3}, "final", "2 final questions, at least 3 needed"},
  };
  for (const auto& c : cases) {
    bank::Diagnostics diagnostics;
    folder.Load(diagnostics, c.minimums);
    if (!c.folder) {
      EXPECT_TRUE(diagnostics.empty());
      continue;
    }
    ASSERT_EQ(diagnostics.size(), 1u) << c.message;
    EXPECT_EQ(diagnostics[0].file, folder.Path() / c.folder);
    EXPECT_EQ(diagnostics[0].line, 0);
    EXPECT_EQ(diagnostics[0].message, c.message);
  }
}

// One edit of the good folder that asks something twice, and where the repeat is reported.
struct RepeatCase {
  const char* name;
  // Gets the whole folder, unlike BrokenCase's edit, because a repeat may be placed in either kind
  // of file.
  std::function<void(const BankFolder&)> edit;
  bool inFinals;  // reported in the final file, else in the third category
  int line;
  std::string message;
};

TEST(Repeats, AreReportedAtTheLaterPlace) {
  // Turns an edit of lines into an edit of the folder's third category. The edit is captured by
  // copy: the parameter refers to a temporary that is gone by the time the loop calls the result.
  const auto category = [](const std::function<void(Lines&)>& edit) {
    return [edit](const BankFolder& folder) {
      Lines lines = bankfixture::GoodCategory(bankfixture::goodCategoryNames[2]);
      edit(lines);
      folder.WriteCategory(2, lines);
    };
  };
  const auto finals = [](const std::function<void(Lines&)>& edit) {
    return [edit](const BankFolder& folder) {
      Lines lines = bankfixture::GoodFinals();
      edit(lines);
      folder.WriteFinals(lines);
    };
  };
  const std::string mickiewiczTiles = bankfixture::GoodFinals()[4];
  // Questions are compared in their reduced form, so 'ILE  NÓG ma pająk (zwierzęta świata)!'
  // equals the first category's question despite case, blanks and punctuation. Board files count
  // as earlier than finals, so a question found in both is reported in the final file. Repeated
  // answers are reported at the question's line, not at the answers that were edited.
  const RepeatCase cases[] = {
      {"a board question in another category",
       category([](Lines& l) { Set(l, 21, "question: Który ptak nie lata? (Przyroda)"); }), false, 21,
       "the question repeats the one at 002-kategoria.txt:21"},
      {"differing in case, blanks and punctuation only",
       category([](Lines& l) { Set(l, 5, "question: ILE  NÓG ma pająk (zwierzęta świata)!"); }), false, 5,
       "the question repeats the one at 001-kategoria.txt:5"},
      {"a final asking a board question", finals([](Lines& l) { Set(l, 8, "question: Który ptak nie lata? (Ptaki)"); }),
       true, 8, "the question repeats the one at 003-kategoria.txt:21"},
      {"two finals asking the same", finals([](Lines& l) { Set(l, 8, "question: Kto napisał „Pana Tadeusza”"); }),
       true, 8, "the question repeats the one at 01-rozmaitosci.txt:3"},
      {"the same four answers in another order", category([](Lines& l) {
         // Swaps answers A and C and gives D the second category's ending in other letter case.
         // The question stays different, so the set of answers alone makes the repeat.
         Set(l, 23, "A: Sikora");
         Set(l, 25, "C: Struś");
         Set(l, 26, "D: GIL (Przyroda)");
       }),
       false, 21, "the answers repeat those at 002-kategoria.txt:21"},
      {"the same accepted answers in another order", finals([&](Lines& l) {
         Set(l, 9, "answer: Mickiewicz,Adam Mickiewicz");
         // The new answers need tiles that can spell them; with the old tiles the case would end
         // in a spelling fault.
         Set(l, 10, mickiewiczTiles);
       }),
       true, 8, "the answers repeat those at 01-rozmaitosci.txt:3"},
  };
  for (const auto& c : cases) {
    BankFolder folder;
    c.edit(folder);
    // No edit is passed on, because the folder was already changed above.
    const BrokenCase expected{c.name, nullptr, c.line, c.message};
    ExpectOneFault(folder, c.inFinals ? folder.FinalFile() : folder.CategoryFile(2), expected);
  }
}

// 'Osiem' is the right answer in all three categories, but answer D carries the category name, so
// no two sets of four are equal.
TEST(Repeats, TheSameRightAnswerAmongOtherAnswersIsNoRepeat) {
  BankFolder folder;  // every category's right answers are the same, each among its own decoys
  bank::Diagnostics diagnostics;
  folder.Load(diagnostics);
  EXPECT_TRUE(diagnostics.empty()) << diagnostics[0].Text();
}

}  // namespace

