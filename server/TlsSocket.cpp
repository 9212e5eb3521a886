#include "server/TlsSocket.h"

#include <openssl/err.h>

#include <array>
#include <stdexcept>

namespace server {

using boost::asio::ip::tcp;

TlsSocket::TlsSocket(tcp::socket socket, SSL_CTX* context) : socket(std::move(socket)), ssl(SSL_new(context)) {
  if (!ssl || SSL_set_fd(ssl.get(), this->socket.native_handle()) != 1) throw std::runtime_error("cannot start a TLS session");
  this->socket.non_blocking(true);
  SSL_set_accept_state(ssl.get());
}

void TlsSocket::Drive(std::function<int()> step, Done done) {
  const int result = step();
  if (result > 0) return done(true);
  const int error = SSL_get_error(ssl.get(), result);
  if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
    ERR_clear_error();  // the queue is the thread's; the next connection on it starts clean
    return done(false);
  }
  socket.async_wait(error == SSL_ERROR_WANT_READ ? tcp::socket::wait_read : tcp::socket::wait_write,
                    [this, step = std::move(step), done = std::move(done)](const boost::system::error_code& failed) mutable {
                      if (failed) return done(false);
                      Drive(std::move(step), std::move(done));
                    });
}

void TlsSocket::Handshake(Done done) {
  Drive([this] { return SSL_do_handshake(ssl.get()); }, std::move(done));
}

void TlsSocket::ReadSome(std::string& into, Done done) {
  Drive(
      [this, &into] {
        // One TLS record at most; the loop's thread lends the room, so an idle connection keeps none.
        thread_local std::array<char, 16 * 1024> room;
        std::size_t read = 0;
        if (SSL_read_ex(ssl.get(), room.data(), room.size(), &read) != 1) return 0;
        into.append(room.data(), read);
        return 1;
      },
      std::move(done));
}

void TlsSocket::Write(std::string bytes, Done done) {
  outgoing = std::move(bytes);  // the same buffer for every retry of the write, as OpenSSL wants
  Drive(
      [this] {
        std::size_t written = 0;
        return outgoing.empty() || SSL_write_ex(ssl.get(), outgoing.data(), outgoing.size(), &written) == 1 ? 1 : 0;
      },
      [this, done = std::move(done)](bool ok) {
        outgoing = std::string();
        done(ok);
      });
}

void TlsSocket::Finish(std::size_t drop, Done done) {
  SSL_shutdown(ssl.get());  // one try: the close is a courtesy, the end of the stream is not
  ERR_clear_error();
  boost::system::error_code ignored;
  socket.shutdown(tcp::socket::shutdown_send, ignored);
  Drop(drop, std::move(done));
}

void TlsSocket::Drop(std::size_t left, Done done) {
  socket.async_wait(tcp::socket::wait_read, [this, left, done = std::move(done)](const boost::system::error_code& failed) mutable {
    if (failed) return done(false);
    std::array<char, 4096> dropped;
    boost::system::error_code ended;
    const std::size_t read = socket.read_some(boost::asio::buffer(dropped), ended);
    if (ended == boost::asio::error::would_block) return Drop(left, std::move(done));
    if (ended) return done(ended == boost::asio::error::eof);  // the peer closed too, or failed
    if (read >= left) return done(true);
    Drop(left - read, std::move(done));
  });
}

void TlsSocket::Close() {
  boost::system::error_code ignored;
  socket.close(ignored);
}

}  // namespace server
