// The PROXY header reader.
//
//   Kinds      which version the first bytes start, and how much to read before either can end
//   Version 1  one text line of at most 107 bytes, CR LF at its end
//   Version 2  the signature, the command and family, a length, the addresses, ignored extensions
#include "server/ProxyHeader.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace server {

namespace {

using Status = ProxyHeaderRead::Status;

constexpr std::string_view textPrefix = "PROXY ";
constexpr std::string_view binarySignature{"\r\n\r\n\0\r\nQUIT\n", 12};
// The shortest whole header of either version ("PROXY UNKNOWN\r\n"): reading this much never
// reads past one.
constexpr std::size_t shortestHeader = 15;
constexpr std::size_t longestTextHeader = 107;
constexpr std::size_t binaryFixedPart = 16;
// A balancer's extensions are a few dozen bytes; more than this is no header of ours.
constexpr std::size_t longestBinaryHeader = 4096;

ProxyHeaderRead Incomplete(std::size_t length) { return {Status::Incomplete, length, std::nullopt, {}}; }
ProxyHeaderRead Malformed(std::string why) { return {Status::Malformed, 0, std::nullopt, std::move(why)}; }
ProxyHeaderRead Complete(std::size_t length, std::optional<ProxySource> source) {
  return {Status::Complete, length, std::move(source), {}};
}

bool StartsLike(std::string_view received, std::string_view prefix) {
  const std::size_t n = std::min(received.size(), prefix.size());
  return received.substr(0, n) == prefix.substr(0, n);
}

// ---------------------------------------------------------------------------------------------
// Version 1

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at <= line.size();) {
    const std::size_t space = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

// A port as the line writes it: 0 to 65535, decimal, no leading zero.
std::optional<int> TextPort(std::string_view text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535 ||
      (text.size() > 1 && text[0] == '0'))
    return std::nullopt;
  return port;
}

// The address in its canonical text, or nothing when it is no address of the family.
std::optional<std::string> TextAddress(int family, std::string_view text) {
  unsigned char bytes[16];
  char canonical[INET6_ADDRSTRLEN];
  const std::string copy(text);
  if (inet_pton(family, copy.c_str(), bytes) != 1 || !inet_ntop(family, bytes, canonical, sizeof canonical))
    return std::nullopt;
  return std::string(canonical);
}

ProxyHeaderRead ReadText(std::string_view received) {
  const std::size_t end = received.find("\r\n");
  if (end == std::string_view::npos) {
    if (received.find('\n') != std::string_view::npos) return Malformed("a line feed without a carriage return");
    if (received.size() >= longestTextHeader) return Malformed("a text header longer than 107 bytes");
    return Incomplete(std::max(shortestHeader, received.size() + 1));  // a byte at a time: the line may end there
  }
  if (end + 2 > longestTextHeader) return Malformed("a text header longer than 107 bytes");
  const std::vector<std::string_view> words = Words(received.substr(textPrefix.size(), end - textPrefix.size()));
  if (words[0] == "UNKNOWN") return Complete(end + 2, std::nullopt);
  const int family = words[0] == "TCP4" ? AF_INET : words[0] == "TCP6" ? AF_INET6 : -1;
  if (family < 0) return Malformed("an unknown protocol in the text header");
  if (words.size() != 5) return Malformed("a text header without its two addresses and two ports");
  const auto source = TextAddress(family, words[1]);
  const auto destination = TextAddress(family, words[2]);
  const auto sourcePort = TextPort(words[3]);
  if (!source || !destination || !sourcePort || !TextPort(words[4]))
    return Malformed("an address or port of the text header that is none");
  return Complete(end + 2, ProxySource{*source, *sourcePort});
}

// ---------------------------------------------------------------------------------------------
// Version 2

std::string BinaryAddress(int family, const unsigned char* bytes) {
  char text[INET6_ADDRSTRLEN];
  inet_ntop(family, bytes, text, sizeof text);
  return text;
}

ProxyHeaderRead ReadBinary(std::string_view received) {
  if (received.size() < binaryFixedPart) return Incomplete(binaryFixedPart);
  const auto* bytes = reinterpret_cast<const unsigned char*>(received.data());
  const unsigned version = bytes[12] >> 4, command = bytes[12] & 0x0f;
  const unsigned family = bytes[13];
  const std::size_t length = binaryFixedPart + (std::size_t{bytes[14]} << 8 | bytes[15]);
  if (version != 2) return Malformed("a binary header of another version than 2");
  if (command > 1) return Malformed("a binary header with an unknown command");
  if (length > longestBinaryHeader) return Malformed("a binary header longer than 4096 bytes");
  if (received.size() < length) return Incomplete(length);
  const std::size_t addresses = length - binaryFixedPart;
  const unsigned char* at = bytes + binaryFixedPart;
  if (command == 0) return Complete(length, std::nullopt);  // LOCAL: the balancer speaking for itself
  if (family == 0x11) {  // TCP over IPv4: source, destination, source port, destination port
    if (addresses < 12) return Malformed("a binary header too short for its IPv4 addresses");
    return Complete(length, ProxySource{BinaryAddress(AF_INET, at), at[8] << 8 | at[9]});
  }
  if (family == 0x21) {  // TCP over IPv6
    if (addresses < 36) return Malformed("a binary header too short for its IPv6 addresses");
    return Complete(length, ProxySource{BinaryAddress(AF_INET6, at), at[32] << 8 | at[33]});
  }
  if ((family >> 4) > 3 || (family & 0x0f) > 2) return Malformed("a binary header with an unknown family");
  return Complete(length, std::nullopt);  // unspecified, UNIX or datagram: nothing to tell of a TCP client
}

}  // namespace

ProxyHeaderRead ReadProxyHeader(std::string_view received) {
  if (received.size() >= binarySignature.size() && received.starts_with(binarySignature)) return ReadBinary(received);
  if (received.size() >= textPrefix.size() && received.starts_with(textPrefix)) return ReadText(received);
  if (StartsLike(received, binarySignature) || StartsLike(received, textPrefix)) return Incomplete(shortestHeader);
  return Malformed("no PROXY header");
}

}  // namespace server
