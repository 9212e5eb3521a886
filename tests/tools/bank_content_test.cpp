// The bank compiler's checks of what the questions give away.
//
//   CutAnswers        a final whose answer alone is cut inside a word, and the share tolerated
#include <gtest/gtest.h>

#include "BankFixture.h"
#include "CutAnswers.h"

namespace {

using bankfixture::BankFolder;
using bankfixture::Lines;

struct CutCase {
  const char* name;
  std::string answer;
  std::string tiles;
  bool cutAlone;
};

TEST(CutAnswers, FindsAnAnswerWhosePiecesAloneContinueAWord) {
  const CutCase cases[] = {
      {"whole words", "Adam Mickiewicz",
       "Adam,Mickiewicz,Juliusz,Słowacki,Cyprian,Norwid,Henryk,Sienkiewicz,Bolesław,Prus,Jan,Kochanowski", false},
      {"the only piece that continues a word", "Mayflower",
       "May,flower,Santa,Maria,Endeavour,Beagle,Bounty,Victoria,Golden,Hind,Pinta,Nina", true},
      {"a decoy cut like the answer", "Mayflower",
       "May,flower,Santa,Maria,Endea,vour,Beagle,Bounty,Victoria,Golden,Hind,Pinta", false},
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
    bank::FinalQuestion q;
    q.answer = c.answer;
    q.tiles = c.tiles;
    EXPECT_EQ(bank::IsCutAlone(q), c.cutAlone) << c.name;
  }
}

// A final file of `count` questions, the first `cut` of them with their answer alone cut.
Lines Finals(int count, int cut) {
  Lines lines;
  for (int n = 1; n <= count; ++n) {
    const std::string tag = std::to_string(n);
    lines.insert(lines.end(), {"category: Próba", "question: Pytanie numer " + tag + "?",
                               "answer: Kotlina" + tag,
                               n <= cut ? "tiles: Kot,lina" + tag + ",Dolina,Równina,Wyżyna,Nizina,Góra,Łąka,Pole,Las,Bór,Gaj"
                                        : "tiles: Kotlina" + tag + ",Dolina,Równina,Wyżyna,Nizina,Góra,Łąka,Pole,Las,Bór,Gaj,Ług",
                               ""});
  }
  return lines;
}

struct ShareCase {
  int finals;
  int cut;
  std::size_t faults;
};

TEST(CutAnswers, FailTheBuildOnlyPastTwoInAHundred) {
  const ShareCase cases[] = {{50, 0, 0}, {50, 1, 0}, {50, 2, 2}, {100, 2, 0}, {100, 3, 3}};
  for (const auto& c : cases) {
    BankFolder folder;
    folder.WriteFinals(Finals(c.finals, c.cut));
    bank::Diagnostics diagnostics;
    const bank::Bank loaded = folder.Load(diagnostics);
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

}  // namespace
