// The PROXY header reader: whole headers of both versions with what they tell, broken ones
// refused with a reason, and a header read as the network layer reads it (only the bytes asked
// for), which never takes a byte of what follows it.
#include "server/ProxyHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using server::ReadProxyHeader;
using ReadStatus = server::ProxyHeaderRead::Status;

// The length 12 is given because the fifth byte is a NUL: built from the literal alone, the string
// would end after its first four bytes.
const std::string signature("\r\n\r\n\0\r\nQUIT\n", 12);

// A version 2 header: the signature, command and family, the length, then the address block.
std::string Binary(unsigned char versionAndCommand, unsigned char family, const std::string& addresses) {
  std::string header = signature;
  header += static_cast<char>(versionAndCommand);
  header += static_cast<char>(family);
  // The length goes high byte first and is taken from the block itself, so a header made here
  // agrees with its own length even when the block is too short for its family. The IPv4 block of
  // 12 bytes gives 0x00 0x0c; with the 7 bytes of the extension it is 0x00 0x13.
  header += static_cast<char>(addresses.size() >> 8);
  header += static_cast<char>(addresses.size() & 0xff);
  return header + addresses;
}

// Takes ints so that values over 0x7f can stand in the braces without a narrowing error; each is
// cut to one byte. 0xc8, 0x22 are then port 51234 (200 * 256 + 34).
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// 203.0.113.7:51234 to 127.0.0.1:8443.
const std::string ipv4Block = Bytes({203, 0, 113, 7, 127, 0, 0, 1, 0xc8, 0x22, 0x20, 0xfb});
// 2001:db8::1:443 to ::1:8443.
const std::string ipv6Block = Bytes({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x01, 0xbb, 0x20, 0xfb});
// An extension of the kind a balancer adds after the addresses (a unique id, 4 bytes).
const std::string extension = Bytes({0x05, 0x00, 0x04, 'a', 'b', 'c', 'd'});

// An empty address means the read must have no source at all, and then the port is not compared.
struct WholeCase {
  const char* what;
  std::string header;
  std::string address;  // "" when the header tells none
  int port;
};

TEST(ProxyHeader, WholeHeadersTellTheClientsAddress) {
  // The address is expected in its short form, however the header wrote it. Port 0 is still a
  // source, not a missing one. LOCAL hides the addresses even when they follow, yet their bytes
  // count in the length.
  const std::vector<WholeCase> cases = {
      {"v1 TCP4", "PROXY TCP4 203.0.113.7 127.0.0.1 51234 8443\r\n", "203.0.113.7", 51234},
      {"v1 TCP6", "PROXY TCP6 2001:db8:0:0:0:0:0:1 ::1 443 8443\r\n", "2001:db8::1", 443},
      {"v1 longest", "PROXY TCP6 ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff 65535 65535\r\n",
       "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 65535},
      {"v1 port 0", "PROXY TCP4 10.0.0.1 10.0.0.2 0 1\r\n", "10.0.0.1", 0},
      {"v1 UNKNOWN", "PROXY UNKNOWN\r\n", "", 0},
      {"v1 UNKNOWN with addresses", "PROXY UNKNOWN ::1 ::1 1 2\r\n", "", 0},
      {"v2 PROXY IPv4", Binary(0x21, 0x11, ipv4Block), "203.0.113.7", 51234},
      {"v2 PROXY IPv6", Binary(0x21, 0x21, ipv6Block), "2001:db8::1", 443},
      {"v2 with an extension", Binary(0x21, 0x11, ipv4Block + extension), "203.0.113.7", 51234},
      {"v2 LOCAL (a health check)", Binary(0x20, 0x00, ""), "", 0},
      {"v2 LOCAL with addresses", Binary(0x20, 0x11, ipv4Block), "", 0},
      {"v2 PROXY unspecified", Binary(0x21, 0x00, ""), "", 0},
      {"v2 PROXY over UNIX", Binary(0x21, 0x31, std::string(216, '\0')), "", 0},
  };
  for (const WholeCase& c : cases) {
    const auto read = ReadProxyHeader(c.header + "\x16\x03\x01");  // a TLS handshake after it
    // An ASSERT, as the checks below mean nothing unless the header was read whole; it ends the
    // test at the first such case.
    ASSERT_EQ(read.status, ReadStatus::Complete) << c.what << ": " << read.error;
    EXPECT_EQ(read.length, c.header.size()) << c.what;
    EXPECT_EQ(read.source.has_value(), !c.address.empty()) << c.what;
    if (read.source) {
      EXPECT_EQ(read.source->address, c.address) << c.what;
      EXPECT_EQ(read.source->port, c.port) << c.what;
    }
  }
}

struct BrokenCase {
  const char* what;
  std::string bytes;
};

TEST(ProxyHeader, BrokenHeadersAreRefused) {
  // The two UNKNOWN lines sit at the limit: 14 + 92 + 2 bytes make 108, one too many though
  // properly ended, and 14 + 93 make 107 with no line end, where waiting for more is pointless.
  // The short v2 blocks carry their true lengths, 11 and 35, so they are whole but too small for
  // their family. The 4096 case declares 4108 bytes and hands over only 16, so it must be refused
  // from the length field.
  const std::vector<BrokenCase> cases = {
      {"a TLS handshake, no header", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03"},
      {"an HTTP request, no header", "GET / HTTP/1.1\r\n"},
      {"lower case", "proxy TCP4 1.2.3.4 5.6.7.8 1 2\r\n"},
      {"an unknown protocol", "PROXY UDP4 1.2.3.4 5.6.7.8 1 2\r\n"},
      {"a missing port", "PROXY TCP4 1.2.3.4 5.6.7.8 1\r\n"},
      {"a word too many", "PROXY TCP4 1.2.3.4 5.6.7.8 1 2 3\r\n"},
      {"two spaces", "PROXY TCP4  1.2.3.4 5.6.7.8 1 2\r\n"},
      {"an IPv6 address as TCP4", "PROXY TCP4 ::1 ::1 1 2\r\n"},
      {"an IPv4 address out of range", "PROXY TCP4 1.2.3.256 5.6.7.8 1 2\r\n"},
      {"a port over 65535", "PROXY TCP4 1.2.3.4 5.6.7.8 65536 2\r\n"},
      {"a port with a leading zero", "PROXY TCP4 1.2.3.4 5.6.7.8 080 2\r\n"},
      {"a negative port", "PROXY TCP4 1.2.3.4 5.6.7.8 -1 2\r\n"},
      {"a line feed alone", "PROXY TCP4 1.2.3.4 5.6.7.8 1 2\n"},
      {"a line of 108 bytes", "PROXY UNKNOWN " + std::string(92, 'x') + "\r\n"},
      {"no line end in 107 bytes", "PROXY UNKNOWN " + std::string(93, 'x')},
      {"v2 of version 1", Binary(0x11, 0x11, ipv4Block)},
      {"v2 of version 3", Binary(0x31, 0x11, ipv4Block)},
      {"v2 with command 2", Binary(0x22, 0x11, ipv4Block)},
      {"v2 IPv4 short of its addresses", Binary(0x21, 0x11, ipv4Block.substr(0, 11))},
      {"v2 IPv6 short of its addresses", Binary(0x21, 0x21, ipv6Block.substr(0, 35))},
      {"v2 of an unknown family", Binary(0x21, 0x41, ipv4Block)},
      {"v2 of an unknown transport", Binary(0x21, 0x13, ipv4Block)},
      {"v2 longer than 4096 bytes", Binary(0x21, 0x11, ipv4Block + std::string(4096, '\0')).substr(0, 16)},
      {"a damaged signature", "\r\n\r\n\0\r\nQUIX\n" + Binary(0x21, 0x11, ipv4Block).substr(12)},
  };
  for (const BrokenCase& c : cases) {
    const auto read = ReadProxyHeader(c.bytes);
    // Incomplete fails here too: a reader that asked for more would keep waiting on bytes that can
    // never become a header.
    EXPECT_EQ(read.status, ReadStatus::Malformed) << c.what;
    EXPECT_FALSE(read.error.empty()) << c.what;
  }
}

// Reads as a socket would: only as many bytes in all as the reader asks for, never more.
TEST(ProxyHeader, ReadingWhatItAsksForNeverTakesAByteAfterTheHeader) {
  const std::string tls = "\x16\x03\x01\x02\x00";
  for (const std::string& header : {std::string("PROXY UNKNOWN\r\n"), std::string("PROXY TCP4 1.2.3.4 5.6.7.8 1 2\r\n"),
                                    Binary(0x21, 0x11, ipv4Block + extension), Binary(0x20, 0x00, "")}) {
    const std::string wire = header + tls;
    std::size_t taken = 0;
    server::ProxyHeaderRead read;
    // The first pass reads an empty string, and its answer sets the first amount to take. The
    // longest header here is 35 bytes (16 + 12 + 7), so 200 steps suffice even at one byte a step.
    for (int step = 0; step < 200 && (read = ReadProxyHeader(wire.substr(0, taken))).status == ReadStatus::Incomplete; ++step) {
      // While a header is incomplete, length is the total wanted from its start, not the bytes
      // still missing; if it did not grow, a socket loop would stand still.
      ASSERT_GT(read.length, taken) << header;
      // Asking past the header's end would swallow the start of the handshake, which the TLS layer
      // needs whole.
      ASSERT_LE(read.length, header.size()) << header;
      taken = read.length;
    }
    EXPECT_EQ(read.status, ReadStatus::Complete) << header << read.error;
    EXPECT_EQ(read.length, header.size());
  }
}

TEST(ProxyHeader, TheFirstBytesOfEitherVersionAskForMore) {
  // The last start is 20 bytes of 28: the fixed 16 and 4 of the 12 address bytes. Refusing any of
  // these would turn away a good header that arrives in pieces.
  for (const std::string& start : {std::string(), std::string("PRO"), std::string("PROXY TCP4 1.2"), signature.substr(0, 5),
                                   signature, Binary(0x21, 0x11, ipv4Block).substr(0, 20)})
    EXPECT_EQ(ReadProxyHeader(start).status, ReadStatus::Incomplete) << start;
}

}  // namespace
