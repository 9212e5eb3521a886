#pragma once
// A C library's object owned by a unique_ptr that frees it with the library's own function:
//   using KeyPtr = platform::Owned<EVP_PKEY, EVP_PKEY_free>;
#include <memory>

namespace platform {

template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* object) const {
    Free(object);
  }
};

template <class T, auto Free>
using Owned = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace platform
