// The yardstick of the score service's speed: an HTTPS server of Boost.Beast on Boost.Asio with
// nothing of the service in it, the library's own way (its TLS stream, its request reader), on
// as many event-loop threads as the service runs, answering every request with one fixed JSON
// text read from a file. It starts as the service does and prints the same start line, so that
// one run can drive both alike.
//
//   bare_https_server --tls-cert FILE --tls-key FILE --reply FILE [--listen 127.0.0.1:0] [--threads 4]
#include <sys/resource.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, asio::ssl::context& tls, const std::string& reply) : stream(std::move(socket), tls), reply(reply) {}

  void Start() {
    stream.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](beast::error_code failed) {
      if (!failed) self->Read();
    });
  }

 private:
  void Read() {
    request = {};
    http::async_read(stream, buffer, request, [self = shared_from_this()](beast::error_code failed, std::size_t) {
      if (!failed) self->Answer();
    });
  }

  void Answer() {
    response = http::response<http::string_body>(http::status::ok, request.version());
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.body() = reply;
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    http::async_write(stream, response, [self = shared_from_this()](beast::error_code failed, std::size_t) {
      if (!failed && self->response.keep_alive()) self->Read();
    });
  }

  beast::ssl_stream<beast::tcp_stream> stream;
  const std::string& reply;
  beast::flat_buffer buffer;
  http::request<http::string_body> request;
  http::response<http::string_body> response;
};

void Accept(tcp::acceptor& acceptor, asio::io_context& loop, asio::ssl::context& tls, const std::string& reply) {
  acceptor.async_accept(asio::make_strand(loop), [&](beast::error_code failed, tcp::socket socket) {
    if (!failed) {
      socket.set_option(tcp::no_delay(true));  // as the service does
      std::make_shared<Session>(std::move(socket), tls, reply)->Start();
    }
    Accept(acceptor, loop, tls, reply);
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options = {{"--listen", "127.0.0.1:0"}, {"--threads", "4"}};
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (!options.count("--tls-cert") || !options.count("--tls-key") || !options.count("--reply")) {
    std::fprintf(stderr, "usage: bare_https_server --tls-cert FILE --tls-key FILE --reply FILE [--listen HOST:PORT] [--threads N]\n");
    return 2;
  }
  std::ifstream file(options["--reply"], std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string reply = text.str();
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  try {
    asio::ssl::context tls(asio::ssl::context::tls_server);
    tls.use_certificate_chain_file(options["--tls-cert"]);
    tls.use_private_key_file(options["--tls-key"], asio::ssl::context::pem);
    asio::io_context loop;
    const std::string listen = options["--listen"];
    const tcp::endpoint endpoint(asio::ip::make_address(listen.substr(0, listen.rfind(':'))),
                                 static_cast<unsigned short>(std::stoi(listen.substr(listen.rfind(':') + 1))));
    tcp::acceptor acceptor(loop, endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    std::printf("listening on https://%s:%d\n", endpoint.address().to_string().c_str(), acceptor.local_endpoint().port());
    std::fflush(stdout);
    asio::signal_set stopping(loop, SIGTERM, SIGINT);
    stopping.async_wait([&](beast::error_code, int) { loop.stop(); });
    Accept(acceptor, loop, tls, reply);
    std::vector<std::thread> others;
    for (int i = 1; i < std::stoi(options["--threads"]); ++i) others.emplace_back([&] { loop.run(); });
    loop.run();
    for (std::thread& thread : others) thread.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bare_https_server: %s\n", e.what());
    return 1;
  }
  return 0;
}
