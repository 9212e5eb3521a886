// bank <questions folder> <schema.sql> <out.db>: checks the question sources and writes the
// shipped database. Every fault is printed as "file:line: message"; any fault fails the build.
#include <iostream>

#include "BankLoader.h"
#include "DatabaseWriter.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bank <questions folder> <schema.sql> <out.db>\n";
    return 2;
  }
  bank::Diagnostics diagnostics;
  const bank::Bank questions = bank::LoadBank(argv[1], bank::shippedMinimums, diagnostics);
  if (diagnostics.empty()) bank::WriteDatabase(questions, argv[2], argv[3], diagnostics);
  for (const auto& diagnostic : diagnostics) std::cerr << diagnostic.Text() << "\n";
  if (!diagnostics.empty()) return 1;
  std::cout << "bank: " << questions.categories.size() << " categories, " << questions.finals.size()
            << " final questions -> " << argv[3] << "\n";
  return 0;
}
