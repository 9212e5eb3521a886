#pragma once
// The PROXY protocol header a balancer sends before anything else on a connection, telling the
// address of the client it serves: version 1 (a text line, "PROXY TCP4 SRC DST SPORT DPORT\r\n")
// and version 2 (a binary block after a 12-byte signature). A pure reader of bytes: the network
// layer reads what it asks for, never a byte past the header, so that the TLS handshake after
// it starts at its first byte.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct ProxySource {
  std::string address;  // as text: "203.0.113.7", "2001:db8::1"
  int port = 0;
};

struct ProxyHeaderRead {
  enum class Status {
    Incomplete,  // read up to `length` bytes in all (no more: the header may end there), then ask again
    Complete,    // the header is the first `length` bytes
    Malformed,   // no header, or a broken one: the connection is refused
  };
  Status status = Status::Incomplete;
  std::size_t length = 0;
  // The client's address; none for a header that tells none (v1 UNKNOWN, v2 LOCAL: the
  // balancer's own checks, or a family other than TCP over IPv4 or IPv6), where the connection's
  // own peer is the client.
  std::optional<ProxySource> source;
  std::string error;  // why it is Malformed
};

// Reads the bytes received so far on the connection (from its first byte).
ProxyHeaderRead ReadProxyHeader(std::string_view received);

}  // namespace server
