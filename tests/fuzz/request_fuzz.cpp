// The service's HTTP request reader (Beast's parser held to the service's limits) under a
// fuzzer. An input is one byte that sets how the rest arrives (in pieces of 1 to 256 bytes) and
// the bytes a client sends on one connection: requests one after another, as many as read
// whole, until one is refused or the bytes run out. Beside never crashing, leaking or
// overflowing, every input must keep these:
//   - what is read does not depend on how the bytes arrive: whole, or in pieces;
//   - a head is at most 8 KiB and 64 lines when it is taken, a body at most 8 KiB, and no more
//     is taken than was given;
//   - a refusal is one of 400, 411, 413, 431, with a reason to show.
//
// libFuzzer runs it (scripts/fuzz); without libFuzzer, replay_main.cpp runs the seed corpus
// through it in the tests.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "server/RequestParser.h"

namespace {

// What one connection's bytes came to: each request read whole, then the refusal, if any.
struct Outcome {
  std::vector<std::string> requests;  // method, target and body of each
  std::optional<int> refused;
  bool operator==(const Outcome&) const = default;
};

Outcome Read(std::string_view bytes, std::size_t piece) {
  const server::RequestLimits limits;
  Outcome outcome;
  std::string pending;  // given, not yet taken
  std::size_t given = 0;
  std::optional<server::RequestParser> parser(std::in_place, limits);
  std::size_t headTaken = 0;  // of the request being read, before its head was whole
  for (;;) {
    std::size_t used = 0;
    const auto state = pending.empty() && !parser->is_done() ? server::RequestParser::State::NeedMore
                                                              : parser->Read(pending, used);
    Require(used <= pending.size(), "took more than given");
    if (!parser->is_header_done()) headTaken += used;
    pending.erase(0, used);
    using State = server::RequestParser::State;
    if (state == State::Refused) {
      const int status = parser->Why().status;
      Require(status == 400 || status == 411 || status == 413 || status == 431, "a refusal of another status");
      Require(!parser->Why().reason.empty(), "a refusal without a reason");
      outcome.refused = status;
      return outcome;
    }
    if (state == State::HeadDone) {
      Require(headTaken <= limits.headBytes, "a head over the limit taken");
      continue;
    }
    if (state == State::Done) {
      Require(parser->Body().size() <= limits.bodyBytes, "a body over the limit");
      outcome.requests.push_back(std::string(parser->IsPost() ? "POST " : parser->IsGet() ? "GET " : "other ") +
                                 parser->Target() + "\n" + parser->Body());
      parser.emplace(limits);
      headTaken = 0;
      continue;
    }
    if (used > 0) continue;
    if (given == bytes.size()) return outcome;  // the client sent no more
    const std::size_t next = std::min(piece, bytes.size() - given);
    pending.append(bytes.substr(given, next));
    given += next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const Outcome whole = Read(bytes, bytes.size() + 1);
  Require(Read(bytes, piece) == whole, "the pieces read otherwise than the whole");
  return 0;
}
