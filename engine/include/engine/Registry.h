#pragma once
// Behaviour classes by the name that layout files use.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace engine {

class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;

  template <class T>
  void Add(const std::string& className) {
    factories[className] = [] { return std::make_unique<T>(); };
  }
  // Null for an unknown class.
  std::unique_ptr<Behaviour> Make(std::string_view className) const;
  bool Has(std::string_view className) const;

 private:
  std::map<std::string, Factory, std::less<>> factories;
};

}  // namespace engine
