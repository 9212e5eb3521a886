#pragma once
// The cases every store passes (store_cases_test.cpp). A store's own test file instantiates
// them with a way to open that store:
//
//   INSTANTIATE_TEST_SUITE_P(Sqlite, StoreCases, testing::Values(StoreKind{"Sqlite", OpenSqlite}));
//
// Open(folder) opens the store that belongs to the folder: called again with the same folder
// (also from another thread, while the first is open) it reaches the same data; a fresh folder
// gives an empty store.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "server/Store.h"

struct StoreKind {
  std::string name;
  std::function<std::unique_ptr<server::Store>(const std::filesystem::path& folder)> open;
};

inline std::string PrintToString(const StoreKind& kind) { return kind.name; }
inline void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class StoreCases : public testing::TestWithParam<StoreKind> {
 protected:
  std::unique_ptr<server::Store> Open() const { return GetParam().open(folder.Path()); }

  TempFolder folder;
};
