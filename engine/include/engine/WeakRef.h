#pragma once
// A reference that knows when its target is gone, for whatever hands out an alive token
// (behaviours, elements): a pointer alone cannot tell a freed object from a new one made at the
// same address.
#include <memory>

namespace engine {

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  explicit WeakRef(T* target) : target(target), alive(target ? target->AliveToken() : std::weak_ptr<const bool>()) {}
  T* Get() const { return alive.expired() ? nullptr : target; }
  void Reset() { *this = WeakRef(); }

 private:
  T* target = nullptr;
  std::weak_ptr<const bool> alive;
};

}  // namespace engine
