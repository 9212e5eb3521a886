// The yardstick of the score service's speed: cpp-httplib's HTTPS server with nothing of the
// service in it, answering every GET with one fixed JSON text read from a file. It starts as
// the service does and prints the same start line, so that one run can drive both alike.
//
//   bare_https_server --tls-cert FILE --tls-key FILE --reply FILE [--listen 127.0.0.1:0]
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  std::map<std::string, std::string> options = {{"--listen", "127.0.0.1:0"}};
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (!options.count("--tls-cert") || !options.count("--tls-key") || !options.count("--reply")) {
    std::fprintf(stderr, "usage: bare_https_server --tls-cert FILE --tls-key FILE --reply FILE [--listen HOST:PORT]\n");
    return 2;
  }
  std::ifstream file(options["--reply"], std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const std::string reply = text.str();

  httplib::SSLServer server(options["--tls-cert"].c_str(), options["--tls-key"].c_str());
  if (!server.is_valid()) {
    std::fprintf(stderr, "bare_https_server: cannot load the certificate or its key\n");
    return 1;
  }
  // Replies leave at once, as the service's do: without it each waits on the client's delayed ACK.
  server.set_tcp_nodelay(true);
  server.Get(".*", [&reply](const httplib::Request&, httplib::Response& response) {
    response.set_content(reply, "application/json; charset=utf-8");
  });
  const std::string listen = options["--listen"];
  const std::string host = listen.substr(0, listen.rfind(':'));
  const int askedPort = std::stoi(listen.substr(listen.rfind(':') + 1));
  const int port = askedPort == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, askedPort) ? askedPort : -1);
  if (port <= 0) {
    std::fprintf(stderr, "bare_https_server: cannot listen on %s\n", listen.c_str());
    return 1;
  }
  std::printf("listening on https://%s:%d\n", host.c_str(), port);
  std::fflush(stdout);
  return server.listen_after_bind() ? 0 : 1;
}
