#pragma once
// The cases every store passes (store_cases_test.cpp, store_together_test.cpp). A store's own
// test file instantiates them with a way to open that store, to stall it and to change its data
// behind its back:
//
//   INSTANTIATE_TEST_SUITE_P(Sqlite, StoreCases, testing::Values(StoreKind{"Sqlite", OpenSqlite, ...}));
//
// open(folder, deadline) opens the store that belongs to the folder: called again with the same
// folder (also from another thread, while the first is open) it reaches the same data; a fresh
// folder gives an empty store. stall(folder) makes that store's database stop answering writes
// until the guard it returns goes. execute(folder, sql) runs statements on the database as an
// older version of the service or an operator would, outside the store.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "server/Store.h"

struct StoreKind {
  std::string name;
  std::function<std::unique_ptr<server::Store>(const std::filesystem::path& folder, std::chrono::milliseconds deadline)> open;
  std::function<std::shared_ptr<void>(const std::filesystem::path& folder)> stall;
  std::function<void(const std::filesystem::path& folder, const std::string& sql)> execute;
};

inline std::string PrintToString(const StoreKind& kind) { return kind.name; }
inline void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class StoreCases : public testing::TestWithParam<StoreKind> {
 protected:
  std::unique_ptr<server::Store> Open(std::chrono::milliseconds deadline = server::storeDeadline) const {
    return GetParam().open(folder.Path(), deadline);
  }
  std::shared_ptr<void> Stall() const { return GetParam().stall(folder.Path()); }
  void Execute(const std::string& sql) const { GetParam().execute(folder.Path(), sql); }

  TempFolder folder;
};
