#pragma once
// A small, valid question folder in a temp directory that a test can break one line at a time.
//
//   Lines             a source as numbered lines (1-based) for one-line edits
//   GoodCategory      a valid category file (26 lines, levels at lines 4, 12, 20)
//   GoodFinals        a valid final file (two blocks at lines 2 and 7)
//   BankFolder        three categories and one final file, minimum counts to match
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BankLoader.h"
#include "TempFolder.h"
#include "Utf8.h"

namespace bankfixture {

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

using Lines = std::vector<std::string>;

// Replaces source line `line` (1-based).
inline void Set(Lines& lines, int line, std::string text) { lines[line - 1] = std::move(text); }

inline std::string Join(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The category's name, tagged onto each question and one answer per level, keeps the files of a
// folder from repeating one another.
inline Lines GoodCategory(const std::string& name) {
  const std::string tag = " (" + name + ")";
  return {
      "# Kategoria próbna",                                                      //  1
      "category: " + name,                                                       //  2
      "",                                                                        //  3
      "level: 1",                                                                //  4
      "question: Ile nóg ma pająk?" + tag,                                       //  5
      "help: Pająki to nie owady.",                                              //  6
      "A: Osiem",                                                                //  7
      "B: Sześć",                                                                //  8
      "C: Dziesięć",                                                             //  9
      "D: Cztery" + tag,                                                         // 10
      "",                                                                        // 11
      "level: 2",                                                                // 12
      "question: " + std::string(150 - bank::CharacterCount(tag), 'q') + tag,    // 13: the longest question
      "help: Źdźbło, żółć i gęślą jaźń.",                                        // 14
      "A: Żółw",                                                                 // 15
      "B: żółw",                                                                 // 16: differs from A by case only
      "C: Ślimak",                                                               // 17
      "D: Jeż" + tag,                                                            // 18
      "",                                                                        // 19
      "level: 3",                                                                // 20
      "question: Który ptak nie lata?" + tag,                                    // 21
      "help: Mieszka w Afryce.",                                                 // 22
      "A: Struś",                                                                // 23
      "B: Wróbel",                                                               // 24
      "C: Sikora",                                                               // 25
      "D: Gil" + tag,                                                            // 26
  };
}

inline Lines GoodFinals() {
  return {
      "# Pytania finałowe",                                                                    //  1
      "category: Literatura",                                                                  //  2
      "question: Kto napisał „Pana Tadeusza”?",                                                //  3
      "answer: Adam Mickiewicz,Mickiewicz",                                                    //  4
      "tiles: Adam,Mickiewicz,Juliusz,Słowacki,Cyprian,Norwid,Henryk,Sienkiewicz,Bolesław,Prus,Jan,Kochanowski",
      "",                                                                                      //  6
      "category: Miasta",                                                                      //  7
      "question: Które miasto nazywano Nowym Amsterdamem?",                                    //  8
      // "Nowy J" would take the "ork" that only the 13th tile offers: spelling must back off.
      "answer: Nowy Jork",                                                                     //  9
      "tiles: Nowy J,Nowy,Jork,Paryż,Rzym,Oslo,Ateny,Praga,Wiedeń,Berlin,Madryt,Konstantynopol,ork",  // 10
  };
}

inline const std::vector<std::string> goodCategoryNames = {"Zwierzęta świata", "Przyroda", "Ptaki"};

class BankFolder {
 public:
  BankFolder() {
    for (std::size_t i = 0; i < goodCategoryNames.size(); ++i) WriteCategory(i, GoodCategory(goodCategoryNames[i]));
    WriteFinals(GoodFinals());
  }

  std::filesystem::path CategoryFile(std::size_t index) const {
    return temp.Path() / "categories" / ("00" + std::to_string(index + 1) + "-kategoria.txt");
  }
  std::filesystem::path FinalFile() const { return temp.Path() / "final" / "01-rozmaitosci.txt"; }

  void WriteCategory(std::size_t index, const Lines& lines) const { WriteFile(CategoryFile(index), Join(lines)); }
  void WriteFinals(const Lines& lines) const { WriteFile(FinalFile(), Join(lines)); }

  bank::Bank Load(bank::Diagnostics& diagnostics, bank::Minimums minimums = {3, 2}) const {
    return bank::LoadBank(temp.Path(), minimums, diagnostics);
  }

  const std::filesystem::path& Path() const { return temp.Path(); }

 private:
  TempFolder temp;
};

}  // namespace bankfixture
