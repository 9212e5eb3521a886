#pragma once
// The store a --store URL names.
#include <memory>
#include <string>

#include "server/Store.h"

namespace server {

// "sqlite:PATH" (its folder made when missing) or "postgresql://..." (a libpq URL). Throws StoreError for a store it cannot open.
std::unique_ptr<Store> OpenStore(const std::string& url);

}  // namespace server
