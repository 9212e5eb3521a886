// The bank compiler's checks of what the questions give away.
//
//   CutAnswers        a final whose answer is cut inside a word beside too few decoy words cut
//                     like it, and the share tolerated
//   Giveaways         a question that gives away another's answer within its category
//   NearDuplicates    questions of different files that share rare words, for the report
#include <gtest/gtest.h>

#include <functional>

#include "BankFixture.h"
#include "CutAnswers.h"
#include "Giveaways.h"
#include "NearDuplicates.h"

namespace {

using bankfixture::BankFolder;
using bankfixture::Lines;
using bankfixture::Set;

// The answer and the tiles are comma-separated lists, as in a final file, and the order of both
// matters: the first accepted answer is the one judged, and only the first twelve tiles count. The
// name labels a failure, since all rows share one test.
struct CutCase {
  const char* name;
  std::string answer;
  std::string tiles;
  bool cutAlone;
};

TEST(CutAnswers, FindsAnAnswerCutBesideFewerThanTwoDecoyWordsCutLikeIt) {
  // A decoy word counts as cut when a piece is directly followed by its lower-case continuation,
  // so "Endea,vour" is one cut word and "En,dea,vour" is still one. With "Bea,gle" as a second,
  // the answer's cut no longer stands alone and the expected value is false. Where "Bea" is the
  // twelfth tile and "gle" the thirteenth, the second word is lost at the limit and the value is
  // true again. "Mc,Donald" passes because its second piece begins in upper case like the decoys,
  // "foto,synteza" because its decoys are lower-case too.
  const CutCase cases[] = {
      {"whole words", "Adam Mickiewicz",
       "Adam,Mickiewicz,Juliusz,Słowacki,Cyprian,Norwid,Henryk,Sienkiewicz,Bolesław,Prus,Jan,Kochanowski", false},
      {"the only piece that continues a word", "Mayflower",
       "May,flower,Santa,Maria,Endeavour,Beagle,Bounty,Victoria,Golden,Hind,Pinta,Nina", true},
      {"one decoy cut like the answer", "Mayflower",
       "May,flower,Santa,Maria,Endea,vour,Beagle,Bounty,Victoria,Golden,Hind,Pinta", true},
      {"two decoys cut like the answer", "Mayflower",
       "May,flower,Santa,Maria,Endea,vour,Bea,gle,Bounty,Victoria,Golden,Hind", false},
      {"a decoy cut in three is one word", "Mayflower",
       "May,flower,Santa,Maria,En,dea,vour,Beagle,Bounty,Victoria,Golden,Hind", true},
      {"decoy pieces apart from the piece they continue", "Mayflower",
       "May,flower,vour,gle,Santa,Maria,Endea,Bea,Bounty,Victoria,Golden,Hind", true},
      {"the answer's own pieces do not count as a decoy word", "Biryani,Birjani",
       "Bir,yani,jani,Tik,ka,Masala,Dal,Korma,Samosa,Naan,Paneer,Curry", true},
      {"a second decoy word past the twelfth is not dealt", "Mayflower",
       "May,flower,Santa,Maria,Endea,vour,Beagle,Bounty,Victoria,Golden,Hind,Bea,gle", true},
      {"a decoy fragment past the twelfth is not dealt", "Mayflower",
       "May,flower,Santa,Maria,Endeavour,Beagle,Bounty,Victoria,Golden,Hind,Pinta,Nina,vour", true},
      {"the word is also on a tile whole", "Mayflower",
       "May,flower,Mayflower,Maria,Endeavour,Beagle,Bounty,Victoria,Golden,Hind,Pinta,Nina", false},
      {"a later accepted answer is not what is shown", "Kleopatra VII,Kleopatra",
       "Kleopatra,VII,Nefertiti,Hatszepsut,Berenika,Arsinoe,Nefertari,Tiye,Izyda,Neit,Hathor,Maat", false},
      {"a cut at a hyphen keeps the words whole", "Mao Tse-tung",
       "Mao,Tse-,tung,Czang,Kaj-szek,Deng,Xiaoping,Zhou,Enlai,Sun,Jat-sen,Puyi", false},
      {"a piece in upper case among upper-case decoys", "McDonald",
       "Mc,Donald,Burger,King,Wendy,Subway,Arby,Taco,Bell,Pizza,Hut,Sbarro", false},
      {"a lower-case answer among lower-case words", "fotosynteza",
       "foto,synteza,oddychanie,trawienie,osmoza,dyfuzja,fermentacja,transpiracja,mitoza,mejoza,glikoliza,chlorofil",
       false},
      {"three pieces, none matched", "Dziewięćsił",
       "Dzie,więć,sił,Szarotka,Goryczka,Sasanka,Krokus,Zawilec,Pierwiosnek,Dziewanna,Ostrożeń,Arnika", true},
  };
  for (const auto& c : cases) {
    // The question is built directly instead of being loaded from a file, so no other check of the
    // bank can affect the result.
    bank::FinalQuestion q;
    q.answer = c.answer;
    q.tiles = c.tiles;
    EXPECT_EQ(bank::IsCutAlone(q), c.cutAlone) << c.name;
  }
}

// A final file of `count` questions, the first `cut` of them with their answer cut among whole decoys.
Lines Finals(int count, int cut) {
  Lines lines;
  for (int n = 1; n <= count; ++n) {
    const std::string tag = std::to_string(n);
    // The number keeps the questions and answers distinct, and it sits on the last piece so that
    // "Kot" and "lina1" still join to "Kotlina1". Both tile lists come to twelve, a whole answer
    // with eleven decoys or two pieces with ten, so no tile falls past the limit.
    lines.insert(lines.end(), {"category: Próba", "question: Pytanie numer " + tag + "?",
                               "answer: Kotlina" + tag,
                               n <= cut ? "tiles: Kot,lina" + tag + ",Dolina,Równina,Wyżyna,Nizina,Góra,Łąka,Pole,Las,Bór,Gaj"
                                        : "tiles: Kotlina" + tag + ",Dolina,Równina,Wyżyna,Nizina,Góra,Łąka,Pole,Las,Bór,Gaj,Ług",
                               ""});
  }
  return lines;
}

// The faults are either none or as many as the cut finals: once the tolerated share is passed,
// each cut final is reported, not just those in excess.
struct ShareCase {
  int finals;
  int cut;
  std::size_t faults;
};

TEST(CutAnswers, FailTheBuildOnlyPastTwoInAHundred) {
  // One of 50 and two of 100 are exactly two percent and still pass. Two of 50 is four percent and
  // three of 100 is three, so those rows expect faults.
  const ShareCase cases[] = {{50, 0, 0}, {50, 1, 0}, {50, 2, 2}, {100, 2, 0}, {100, 3, 3}};
  for (const auto& c : cases) {
    BankFolder folder;
    // Replaces only the final file; the three good category files stay, so the folder still loads
    // as a full bank.
    folder.WriteFinals(Finals(c.finals, c.cut));
    bank::Diagnostics diagnostics;
    const bank::Bank loaded = folder.Load(diagnostics);
    // The cut finals are listed even while their share is tolerated: 2 of 100 gives two entries
    // here and no diagnostics below.
    EXPECT_EQ(bank::CutAloneFinals(loaded).size(), static_cast<std::size_t>(c.cut)) << c.finals << "/" << c.cut;
    ASSERT_EQ(diagnostics.size(), c.faults) << c.finals << "/" << c.cut;
    for (std::size_t k = 0; k < diagnostics.size(); ++k) {
      EXPECT_EQ(diagnostics[k].file, folder.FinalFile());
      EXPECT_EQ(diagnostics[k].line, static_cast<int>(5 * k + 2));
      EXPECT_NE(diagnostics[k].message.find(std::to_string(c.cut) + " of " + std::to_string(c.finals) + " finals"),
                std::string::npos)
          << diagnostics[k].Text();
    }
  }
}


// An edit replaces lines and must not insert or remove them, or the fixed line numbers in the rows
// would shift. The message is a fragment to look for, not the whole text, and is not read when the
// line is 0.
struct GiveawayCase {
  const char* name;
  std::function<void(Lines&)> edit;  // of the good category "Zwierzęta świata"
  int line;                          // 0: no fault
  std::string message;
};

// The good category's answers: "Osiem" (question at line 5), "Żółw" (13, beside its decoy
// "żółw"), "Struś" (21).
TEST(Giveaways, AreRefusedAtTheLineThatGivesTheAnswerAway) {
  const GiveawayCase cases[] = {
      {"an answer among another's decoys", [](Lines& l) { Set(l, 8, "B: Struś"); }, 8,
       "'struś' gives away the answer 'Struś' of the question at line 21"},
      {"in another question", [](Lines& l) { Set(l, 5, "question: Ile nóg ma struś? (Zwierzęta świata)"); }, 5,
       "'struś' gives away the answer 'Struś'"},
      {"in another help", [](Lines& l) { Set(l, 14, "help: Struś by go prześcignął."); }, 14, "'Struś'"},
      {"in its own help", [](Lines& l) { Set(l, 22, "help: Struś mieszka w Afryce."); }, 22, "'Struś'"},
      {"an inflected form", [](Lines& l) { Set(l, 23, "A: Kazuar"); Set(l, 6, "help: Pająki to nie kazuary."); }, 6,
       "'kazuar' gives away the answer 'Kazuar' of the question at line 21"},
      {"a word of a multi-word answer",
       [](Lines& l) { Set(l, 23, "A: Kazuar hełmiasty"); Set(l, 14, "help: Hełmiasty ptak by go dogonił."); }, 14,
       "'hełmiasty' gives away the answer 'Kazuar hełmiasty'"},
      {"a short answer whole", [](Lines& l) { Set(l, 23, "A: Emu"); Set(l, 14, "help: Emu by go dogonił."); }, 14,
       "'emu' gives away the answer 'Emu'"},
      {"a short word of a longer answer",
       [](Lines& l) { Set(l, 23, "A: Emu australijskie"); Set(l, 14, "help: Emu by go dogonił."); }, 0, ""},
      {"a common word", [](Lines& l) { Set(l, 23, "A: Struś polski"); Set(l, 14, "help: Polski ptak go dogoni."); },
       0, ""},
      {"a word its own decoys share",
       [](Lines& l) { Set(l, 23, "A: Kazuar hełmiasty"); Set(l, 24, "B: Kazuar karłowaty"); Set(l, 6, "help: Nie kazuar."); },
       0, ""},
      {"a word of the category's name",
       [](Lines& l) { Set(l, 23, "A: Zwierzę Afryki"); Set(l, 24, "B: Ptak Afryki"); Set(l, 6, "help: Zwierzę jak żadne."); },
       0, ""},
      {"another word of a like beginning", [](Lines& l) { Set(l, 23, "A: Kazuar"); Set(l, 6, "help: Kazus pająka."); },
       0, ""},
      {"another word of a like beginning and ending", [](Lines& l) { Set(l, 23, "A: Skoczek"); Set(l, 6, "help: Ze skoczni."); },
       0, ""},
      {"a long word with both endings changed",
       [](Lines& l) { Set(l, 23, "A: Majeranek"); Set(l, 14, "help: Pachnie jak majeranku."); }, 14, "'majeranek'"},
  };
  for (const auto& c : cases) {
    BankFolder folder;
    Lines lines = bankfixture::GoodCategory(bankfixture::goodCategoryNames[0]);
    c.edit(lines);
    // The other two category files keep "Struś" as an answer, so expecting a single diagnostic, or
    // none, also shows that a giveaway is sought only within its own category.
    folder.WriteCategory(0, lines);
    bank::Diagnostics diagnostics;
    folder.Load(diagnostics);
    if (c.line == 0) {
      // GoogleTest evaluates the streamed text only when the check fails, which here means that a
      // first diagnostic exists to be printed.
      EXPECT_TRUE(diagnostics.empty()) << c.name << ": " << diagnostics[0].Text();
      continue;
    }
    // An ASSERT, because the checks after it read the first diagnostic. Its own text tests for an
    // empty list, since having no diagnostic is one of the ways to fail.
    ASSERT_EQ(diagnostics.size(), 1u) << c.name << (diagnostics.empty() ? "" : ": " + diagnostics[0].Text());
    EXPECT_EQ(diagnostics[0].file, folder.CategoryFile(0)) << c.name;
    EXPECT_EQ(diagnostics[0].line, c.line) << c.name << ": " << diagnostics[0].Text();
    EXPECT_NE(diagnostics[0].message.find(c.message), std::string::npos) << c.name << ": " << diagnostics[0].Text();
  }
}

TEST(Giveaways, ADistinctiveWordHasFourLettersAndIsNoCommonWord) {
  // Length alone does not decide: "tower" has five letters and is refused as common, as is the
  // inflected "polskiej". Digits count like letters, so "1918" passes, while "emu" is one letter
  // short.
  const std::pair<std::string, bool> words[] = {{"struś", true}, {"emu", false}, {"1918", true}, {"polski", false},
                                                {"polskiej", false}, {"roku", false}, {"wieku", false}, {"łódź", true},
                                                {"tower", false}, {"varso", true}};
  for (const auto& [word, distinctive] : words) EXPECT_EQ(bank::IsDistinctive(word), distinctive) << word;
}

struct NearCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> asked;  // file name, question
  std::vector<std::string> found;                          // "first second: words"
};

// Each question is a board question of its own category file, with an empty help and answer.
bank::Bank BankOf(const std::vector<std::pair<std::string, std::string>>& asked) {
  // Entries with the same file name become separate categories with equal paths. The "in one file"
  // row relies on this to show that files are compared, not category entries.
  bank::Bank b;
  int line = 0;
  for (const auto& [file, question] : asked) {
    bank::Category category;
    category.file = std::filesystem::path("categories") / file;
    category.questions[0].question = question;
    category.questions[0].line = ++line;
    b.categories.push_back(category);
  }
  return b;
}

TEST(NearDuplicates, PairQuestionsOfOtherFilesThatShareRareWords) {
  // A pair needs two shared rare words: "mauzoleum" alone is not enough, and "Tadź", with four
  // letters, is too short to help. The words "morze", "opływa" and "wyspę" are too widespread when
  // four questions use them. With three questions they still yield no pair, because whatever two
  // of them share the third has as well.
  const NearCase cases[] = {
      {"two rare words", {{"001-a.txt", "Kto wzniósł mauzoleum Tadź Mahal?"}, {"002-b.txt", "Gdzie stoi mauzoleum Mahal?"}},
       {"categories/001-a.txt:1 categories/002-b.txt:2: mahal mauzoleum"}},
      {"in one file", {{"001-a.txt", "Kto wzniósł mauzoleum Mahal?"}, {"001-a.txt", "Gdzie stoi mauzoleum Mahal?"}},
       {}},
      {"one rare word", {{"001-a.txt", "Kto wzniósł mauzoleum Tadź?"}, {"002-b.txt", "Gdzie stoi mauzoleum Mahal?"}}, {}},
      {"short words", {{"001-a.txt", "Kto stał przy Tadź Mahal?"}, {"002-b.txt", "Kto stał przy Tadź?"}}, {}},
      {"words four questions use",
       {{"001-a.txt", "Jakie morze opływa wyspę?"},
        {"002-b.txt", "Które morze opływa wyspę?"},
        {"003-c.txt", "Czy morze opływa wyspę?"},
        {"004-d.txt", "Gdzie morze opływa wyspę?"}},
       {}},
      {"three questions, no word theirs alone",
       {{"001-a.txt", "Jakie morze opływa wyspę?"}, {"002-b.txt", "Które morze opływa wyspę?"},
        {"003-c.txt", "Czy morze opływa wyspę?"}},
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const auto& pair : bank::FindNearDuplicates(BankOf(c.asked))) {
      std::string text = pair.first + " " + pair.second + ":";
      for (const auto& word : pair.words) text += " " + word;
      found.push_back(text);
    }
    // Compares the order of the pairs and of the words in each as well as their content; an empty
    // list means that no pair may be found.
    EXPECT_EQ(found, c.found) << c.name;
  }
}

}  // namespace
