// The bank compiler on a full-size bank: 600 source files (300 categories, 300 final files of one
// question each), read, checked across files and written to the shipped database, as the build
// does. Goal: at most 2 s.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "../tests/tools/BankFixture.h"
#include "DatabaseWriter.h"

namespace {

constexpr int fileCount = 300;

// A final question of its own: its number is its answer, spelled by the first two tiles.
bankfixture::Lines NumberedFinal(int number) {
  const std::string n = std::to_string(number);
  return {"category: Liczby", "question: Jaki numer nosi pytanie " + n + "?", "answer: Numer " + n,
          "tiles: Numer," + n + ",Raz,Dwa,Trzy,Cztery,Pięć,Sześć,Siedem,Osiem,Dziewięć,Dziesięć"};
}

void BM_BankBuild(benchmark::State& state) {
  TempFolder folder;
  for (int i = 1; i <= fileCount; ++i) {
    char category[32];
    char final[32];
    std::snprintf(category, sizeof category, "%03d-kategoria.txt", i);
    std::snprintf(final, sizeof final, "%02d-final-%03d.txt", i % 100, i);
    bankfixture::WriteFile(folder.Path() / "questions" / "categories" / category,
                           bankfixture::Join(bankfixture::GoodCategory("Kategoria " + std::to_string(i))));
    bankfixture::WriteFile(folder.Path() / "questions" / "final" / final, bankfixture::Join(NumberedFinal(i)));
  }
  const auto schema = std::filesystem::path(TELETURNIEJ_SOURCE_DIR) / "assets" / "questions" / "schema.sql";
  const auto out = folder.Path() / "teleturniej.db";

  for (auto _ : state) {
    bank::Diagnostics diagnostics;
    const bank::Bank loaded = bank::LoadBank(folder.Path() / "questions", {fileCount, fileCount}, diagnostics);
    if (diagnostics.empty()) bank::WriteDatabase(loaded, schema, out, diagnostics);
    if (!diagnostics.empty()) state.SkipWithError(diagnostics[0].Text().c_str());
  }
}
BENCHMARK(BM_BankBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
