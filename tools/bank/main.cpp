// bank <questions folder> <schema.sql> <out.db>: checks the question sources and writes the
// shipped database. bank --report <questions folder>: checks the sources and prints their counts.
// Every fault is printed as "file:line: message"; any fault fails the build.
#include <iostream>
#include <string_view>

#include "BankLoader.h"
#include "BankReport.h"
#include "DatabaseWriter.h"

int main(int argc, char** argv) {
  const bool report = argc == 3 && std::string_view(argv[1]) == "--report";
  if (argc != 4 && !report) {
    std::cerr << "usage: bank <questions folder> <schema.sql> <out.db>\n"
                 "       bank --report <questions folder>\n";
    return 2;
  }
  bank::Diagnostics diagnostics;
  const bank::Bank questions = bank::LoadBank(argv[report ? 2 : 1], bank::shippedMinimums, diagnostics);
  if (diagnostics.empty() && !report) bank::WriteDatabase(questions, argv[2], argv[3], diagnostics);
  for (const auto& diagnostic : diagnostics) std::cerr << diagnostic.Text() << "\n";
  if (!diagnostics.empty()) return 1;
  if (report) {
    bank::WriteReport(questions, std::cout);
    return 0;
  }
  std::cout << "bank: " << questions.categories.size() << " categories, " << questions.finals.size()
            << " final questions -> " << argv[3] << "\n";
  return 0;
}
