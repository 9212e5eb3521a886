#pragma once
// The question bank as read from its sources, in the order the database receives it.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace bank {

// A final round deals the first twelve tiles of a question.
inline constexpr int dealtTileCount = 12;

struct BoardQuestion {
  int level = 0;
  std::string question;
  std::string help;
  std::string a;  // the right answer
  std::string b;
  std::string c;
  std::string d;
  int line = 0;  // of its `question:` line
  int helpLine = 0;
  std::array<int, 4> answerLines{};  // of A, B, C, D
};

struct Category {
  std::filesystem::path file;
  int nameLine = 0;
  std::string name;
  std::string group;  // its look-alike group; empty: a group of its own
  std::array<BoardQuestion, 3> questions;  // levels 1, 2, 3
};

struct FinalQuestion {
  std::string category;
  std::string question;
  std::string answer;  // accepted answers, comma-separated
  std::string tiles;   // tile texts, comma-separated
  int tilesCount = 0;
  std::filesystem::path file;
  int line = 0;  // of its `question:` line
};

struct Bank {
  std::vector<Category> categories;  // in file-name order
  std::vector<FinalQuestion> finals;  // file by file in file-name order, blocks in file order
};

}  // namespace bank
