#pragma once
// TLS on one accepted socket, driven by the event loop. OpenSSL reads and writes the socket
// itself, with no buffers of ours between them and its buffers let go while idle, so that an
// open idle connection holds little more than its TLS session; when OpenSSL would block, the
// socket's readiness is awaited on the loop. One operation at a time; from the socket's strand.
#include <openssl/ssl.h>

#include <boost/asio/ip/tcp.hpp>

#include <cstddef>
#include <functional>
#include <string>

#include "platform/OwnedHandle.h"

namespace server {

class TlsSocket {
 public:
  using Done = std::function<void(bool ok)>;

  // Throws std::runtime_error when OpenSSL cannot make the session.
  TlsSocket(boost::asio::ip::tcp::socket socket, SSL_CTX* context);

  void Handshake(Done done);
  // Appends what has come (at least a byte); false when the connection ended or failed.
  void ReadSome(std::string& into, Done done);
  void Write(std::string bytes, Done done);
  // The end after a reply that ends the connection: TLS's close and the end of the stream are
  // sent, and what the peer still sends is read and dropped, up to `drop` bytes, until it
  // closes too. Closing at once with bytes unread would reset the connection, and a reset can
  // take the reply with it before the client has read it.
  void Finish(std::size_t drop, Done done);
  // Ends every operation in progress (with false).
  void Close();

  boost::asio::ip::tcp::socket& Socket() { return socket; }

 private:
  // Runs an OpenSSL call until it succeeds (a result above 0) or fails.
  void Drive(std::function<int()> step, Done done);
  void Drop(std::size_t left, Done done);

  boost::asio::ip::tcp::socket socket;
  platform::Owned<SSL, SSL_free> ssl;
  std::string outgoing;
};

}  // namespace server
