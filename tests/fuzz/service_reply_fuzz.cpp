// The score service's replies under a fuzzer: any bytes are a reply or none. Beside never
// crashing or leaking, a reply keeps what the screens rely on:
//   - it holds no more entries than a ranking shows;
//   - every key the screens read, of every entry and one past the end, reads without a fault,
//     and past the end as empty text and 0.
#include <cstdint>
#include <string_view>

#include "FuzzInput.h"
#include "protocol/ServiceReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto reply = protocol::ServiceReply::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  reply->Msg();
  const std::size_t count = reply->EntryCount();
  Require(count <= protocol::ServiceReply::maxEntries, "no more entries than a ranking shows");
  for (std::size_t i = 0; i <= count; ++i) {
    for (const char* key : {"username", "score", "avatar", "gender", "name", "msg"}) {
      const std::string text = reply->EntryText(i, key);
      const std::int64_t number = reply->EntryNumber(i, key);
      const std::string digits = reply->EntryNumberText(i, key);
      if (i == count)
        Require(text.empty() && number == 0 && digits.empty(), "past the end reads as empty text and 0");
    }
  }
  return 0;
}
