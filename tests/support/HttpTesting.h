#pragma once
// What the web client's tests share: an environment whose proxy settings cannot send the
// client elsewhere than the loopback server, and a transfer stepped to its end.
#include <stdlib.h>

#include "platform/Http.h"

namespace http_testing {

inline void UnsetProxies() {
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(name);
}

// Steps the client until the transfer is done; each pass blocks in curl's poll, never sleeps.
inline void Finish(platform::HttpClient& client, const platform::HttpTransfer& transfer) {
  for (int pass = 0; pass < 300 && !transfer.Done(); ++pass) {
    client.Step();
    if (!transfer.Done()) client.Wait(100);
  }
}

}  // namespace http_testing
