// Sections: the routes (the app's five, and the ranking page); replies; a connection; a
// balancer's connection (its PROXY header); the server (TLS, listening, accepting, the cut of
// late connections).
#include "server/ScoreServer.h"

#include <openssl/err.h>
#include <sys/resource.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/status.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/OwnedHandle.h"
#include "protocol/Endpoints.h"
#include "server/ConnectionDeadlines.h"
#include "server/ProxyHeader.h"
#include "server/RateLimiter.h"
#include "server/ReplyCache.h"
#include "server/RequestParser.h"
#include "server/TlsSocket.h"

namespace server {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// ---------------------------------------------------------------------------------------------
// The routes

struct Route {
  const char* endpoint;
  bool post;  // the form in the body; otherwise a GET with the query after '?'
  bool page;  // its replies of 200 are the HTML ranking page, its refusals JSON like the others'
  // A write the kept replies of reads may not outlive (ReplyCache.h): the app's writes, but for
  // a report of a question, which is kept apart from every ranking.
  bool changesRankings;
  std::string_view path;
  // The call, with the address the service counts registrations and submissions by.
  Reply (*call)(ScoreService& service, std::string_view input, const std::string& address);
};

const Route routes[] = {
    {"saveUser", true, false, true, protocol::saveUserPath,
     [](ScoreService& s, std::string_view form, const std::string& address) { return s.SaveUser(form, address); }},
    {"saveScore", true, false, true, protocol::saveScorePath,
     [](ScoreService& s, std::string_view form, const std::string& address) { return s.SaveScore(form, address); }},
    {"reportQuestion", true, false, false, protocol::reportQuestionPath,
     [](ScoreService& s, std::string_view form, const std::string&) { return s.ReportQuestion(form); }},
    {"top", false, false, false, protocol::topPath,
     [](ScoreService& s, std::string_view query, const std::string&) { return s.Top(query); }},
    {"ranking", false, false, false, protocol::rankingPath,
     [](ScoreService& s, std::string_view query, const std::string&) { return s.Ranking(query); }},
    // The public ranking page, for people: the day's at the root, any period under /ranking.
    {"page", false, true, false, "/",
     [](ScoreService& s, std::string_view query, const std::string&) { return s.RankingPage(query); }},
    {"rankingPage", false, true, false, "/ranking",
     [](ScoreService& s, std::string_view query, const std::string&) { return s.RankingPage(query); }},
};

std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

std::string_view QueryOf(std::string_view target) {
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

// The endpoint a target names, for the log; any other path as it may be shown: printable
// ASCII, and not too long.
std::string EndpointOf(std::string_view target) {
  const std::string_view path = PathOf(target);
  if (path.empty()) return "-";
  for (const Route& route : routes)
    if (route.path == path) return route.endpoint;
  std::string shown;
  for (char c : path.substr(0, 64)) shown += (c > 0x20 && c < 0x7f) ? c : '?';
  return shown;
}

// ---------------------------------------------------------------------------------------------
// Replies

std::string Dump(const platform::Json& body) { return body.dump(-1, ' ', false, platform::Json::error_handler_t::replace); }

constexpr std::string_view jsonHeaders = "Content-Type: application/json; charset=utf-8\r\n";
// The page runs nothing and loads nothing: its style is inline, its pictures data: URIs.
constexpr std::string_view pageHeaders =
    "Content-Type: text/html; charset=utf-8\r\n"
    "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'none'\r\n"
    "X-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\nCache-Control: no-cache\r\n";

std::string ReplyText(int status, const std::string& body, bool close, std::string_view headers = jsonHeaders) {
  const auto reason = boost::beast::http::obsolete_reason(boost::beast::http::int_to_status(static_cast<unsigned>(status)));
  std::string text = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason.data(), reason.size()) + "\r\n" +
                     std::string(headers) + "Content-Length: " + std::to_string(body.size()) + "\r\n";
  if (close) text += "Connection: close\r\n";
  return text + "\r\n" + body;
}

// The reply's body and its headers: the page's HTML, or the JSON.
std::pair<std::string, std::string_view> BodyOf(const Reply& reply) {
  if (reply.page) return {*reply.page, pageHeaders};
  return {Dump(reply.body), jsonHeaders};
}

// What a client that keeps sending after a refusal may still send before it is closed on.
constexpr std::size_t droppedAfterRefusal = 64 * 1024;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The server's state, shared by its connections

class ServedConnection;

struct ScoreServer::Impl {
  Impl(ScoreService& service, const Clock& clock, Log log, ServerLimits limits);

  void Accept();
  void Admit(tcp::socket socket);
  void Admit(tcp::socket socket, const std::string& address);
  void CutLateOnes();
  void Forget(ConnectionDeadlines::Id id, const std::string& key);
  void Refused(const std::string& address, const std::string& endpoint, const std::string& reason) const {
    log("refused " + address + " " + endpoint + " " + reason);
  }

  ScoreService& service;
  const Clock& clock;
  Log log;
  ServerLimits limits;
  std::optional<asio::ip::address> balancer;  // limits.proxyFrom
  RateLimiter limiter;
  ConnectionDeadlines deadlines;
  ReplyCache replies;
  std::mutex mutex;  // of the two maps
  std::unordered_map<std::string, std::size_t> perAddress;
  std::unordered_map<ConnectionDeadlines::Id, std::weak_ptr<ServedConnection>> open;
  ConnectionDeadlines::Id nextId = 1;
  platform::Owned<SSL_CTX, SSL_CTX_free> tls;
  // Destroyed in reverse: the store's pool first (its jobs done), then the loop and with it the
  // connections, which still reach the maps above.
  asio::io_context loop;
  tcp::acceptor acceptor;
  asio::steady_timer acceptRetry, cutter;
  asio::executor_work_guard<asio::io_context::executor_type> running;
  asio::thread_pool store;
};

// ---------------------------------------------------------------------------------------------
// A connection: its handshake, then requests one after another (pipelined ones in order), each
// read whole, served off the loop, and answered before the next is read.

class ServedConnection : public std::enable_shared_from_this<ServedConnection> {
 public:
  ServedConnection(ScoreServer::Impl& server, ConnectionDeadlines::Id id, std::string address, std::string key, tcp::socket socket)
      : server(server), id(id), address(std::move(address)), key(std::move(key)), tls(std::move(socket), server.tls.get()) {}
  ~ServedConnection() { server.Forget(id, key); }

  void Start() {
    server.deadlines.Allow(id, server.clock.Now());
    tls.Handshake([self = shared_from_this()](bool ok) { ok ? self->NextRequest() : self->tls.Close(); });
  }

  // From the loop, on the connection's strand.
  void Cut() { tls.Close(); }
  asio::any_io_executor Executor() { return tls.Socket().get_executor(); }

 private:
  void NextRequest() {
    if (input.empty()) input = std::string();  // an idle connection keeps no room for input
    parser.emplace(server.limits.request);
    Parse();
  }

  void Parse() {
    for (;;) {
      if (input.empty() && !parser->is_done()) return ReadMore();
      std::size_t used = 0;
      const RequestParser::State state = parser->Read(input, used);
      input.erase(0, used);
      switch (state) {
        case RequestParser::State::NeedMore:
          if (used == 0) return ReadMore();
          break;
        case RequestParser::State::HeadDone:
          // Before any of the body is read.
          if (!server.limiter.Allow(key, server.clock.Now())) return Refuse({429, "too_many_requests"});
          if (parser->ExpectsContinue() && !parser->is_done())
            return tls.Write("HTTP/1.1 100 Continue\r\n\r\n", [self = shared_from_this()](bool ok) { ok ? self->Parse() : self->tls.Close(); });
          break;
        case RequestParser::State::Done:
          return Serve();
        case RequestParser::State::Refused:
          return Refuse(parser->Why());
      }
    }
  }

  void ReadMore() {
    tls.ReadSome(input, [self = shared_from_this()](bool ok) { ok ? self->Parse() : self->tls.Close(); });
  }

  void Serve() {
    const Route* route = nullptr;
    for (const Route& r : routes)
      if (r.path == PathOf(parser->Target()) && (r.post ? parser->IsPost() : parser->IsGet())) route = &r;
    if (!route) return Refuse({404, "not_found"});
    const bool keepAlive = parser->keep_alive();
    std::string target = parser->Target();
    std::string given = route->post ? parser->Body() : std::string(QueryOf(target));
    parser.reset();
    const bool keepReply = !route->post && server.limits.readRepliesKept;
    if (keepReply)
      if (const auto kept = server.replies.Find(target, server.clock.Now()))
        return Send(ReplyText(200, *kept, !keepAlive, route->page ? pageHeaders : jsonHeaders), !keepAlive);
    server.deadlines.Serving(id);
    const ReplyCache::Ticket ticket = server.replies.Begin(server.clock.Now());
    asio::post(server.store, [self = shared_from_this(), route, keepAlive, keepReply, ticket, target = std::move(target),
                              given = std::move(given)] {
      std::string text;
      bool close = true;
      try {
        const Reply reply = route->call(self->server.service, given, self->key);
        if (!reply.refusal.empty()) self->server.Refused(self->address, route->endpoint, reply.refusal);
        close = reply.status >= 400 || !keepAlive;
        auto [body, headers] = BodyOf(reply);
        text = ReplyText(reply.status, body, close, headers);
        if (route->changesRankings) self->server.replies.Wrote();
        else if (keepReply && reply.status == 200) self->server.replies.Keep(target, ticket, std::move(body));
      } catch (const std::exception& e) {
        if (route->changesRankings) self->server.replies.Wrote();
        self->server.log("error " + self->address + " " + route->endpoint + " " + e.what());
        text = ReplyText(500, Dump({{"msg", "error"}}), true);
      }
      asio::post(self->Executor(), [self, text = std::move(text), close]() mutable { self->Send(std::move(text), close); });
    });
  }

  void Refuse(const Refusal& refusal) {
    server.Refused(address, parser ? EndpointOf(parser->Target()) : "-", refusal.reason);
    Send(ReplyText(refusal.status, Dump({{"msg", refusal.reason}}), true), true);
  }

  // The allowance runs from the moment the reply starts to leave, for reading it and sending the
  // next request: a client that does not read its reply is cut off too.
  void Send(std::string text, bool close) {
    server.deadlines.Allow(id, server.clock.Now());
    tls.Write(std::move(text), [self = shared_from_this(), close](bool ok) {
      if (!ok) return self->tls.Close();
      if (close) return self->tls.Finish(droppedAfterRefusal, [self](bool) { self->tls.Close(); });
      self->NextRequest();
    });
  }

  ScoreServer::Impl& server;
  const ConnectionDeadlines::Id id;
  const std::string address, key;
  TlsSocket tls;
  std::string input;  // received, not yet parsed: at most a head, a body, and what came after
  std::optional<RequestParser> parser;
};

// ---------------------------------------------------------------------------------------------
// A balancer's connection: its PROXY header read first, exactly as far as it goes (the TLS
// handshake begins at the next byte) and within the quiet time; then the connection is admitted
// as the client's the header names, or as the balancer's own when it names none (its checks).

class ProxiedConnection : public std::enable_shared_from_this<ProxiedConnection> {
 public:
  ProxiedConnection(ScoreServer::Impl& server, tcp::socket socket, std::string peer)
      : server(server), socket(std::move(socket)), peer(std::move(peer)), quiet(this->socket.get_executor()) {}

  void Start() {
    quiet.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(
        std::chrono::duration<double>(server.limits.quietSeconds)));
    quiet.async_wait([self = shared_from_this()](const boost::system::error_code& cancelled) {
      if (!cancelled) self->socket.close();
    });
    Read();
  }

 private:
  void Read() {
    const ProxyHeaderRead read = ReadProxyHeader(received);
    if (read.status == ProxyHeaderRead::Status::Incomplete) {
      asio::async_read(socket, asio::dynamic_buffer(received), asio::transfer_exactly(read.length - received.size()),
                       [self = shared_from_this()](const boost::system::error_code& failed, std::size_t) {
                         if (failed) return void(self->quiet.cancel());
                         self->Read();
                       });
      return;
    }
    quiet.cancel();
    if (read.status == ProxyHeaderRead::Status::Malformed) return server.Refused(peer, "-", "bad_proxy_header");
    server.Admit(std::move(socket), read.source ? Canonical(read.source->address) : peer);
  }

  // An IPv4 client as IPv4, also when the header wrote it as IPv6 (::ffff:a.b.c.d).
  static std::string Canonical(const std::string& address) {
    boost::system::error_code failed;
    asio::ip::address parsed = asio::ip::make_address(address, failed);
    if (!failed && parsed.is_v6() && parsed.to_v6().is_v4_mapped())
      parsed = asio::ip::make_address_v4(asio::ip::v4_mapped, parsed.to_v6());
    return failed ? address : parsed.to_string();
  }

  ScoreServer::Impl& server;
  tcp::socket socket;
  const std::string peer;
  asio::steady_timer quiet;
  std::string received;
};

// ---------------------------------------------------------------------------------------------
// The server

namespace {

void RequireTls(bool ok, const std::string& what) {
  if (ok) return;
  const unsigned long error = ERR_get_error();
  ERR_clear_error();
  throw std::runtime_error(what + (error ? std::string(": ") + ERR_reason_error_string(error) : std::string()));
}

// TLS 1.2 and 1.3 only; for 1.2 the suites with ephemeral keys and AEAD ciphers only (no CBC,
// no SHA-1 MACs); 1.3's suites are all of that kind.
platform::Owned<SSL_CTX, SSL_CTX_free> ServingContext(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
  platform::Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_server_method()));
  const std::string files = "cannot serve HTTPS with " + certFile.string() + " and " + keyFile.string();
  RequireTls(context != nullptr, files);
  SSL_CTX* c = context.get();
  RequireTls(SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION) == 1 && SSL_CTX_set_max_proto_version(c, TLS1_3_VERSION) == 1, files);
  RequireTls(SSL_CTX_set_cipher_list(c, "ECDHE+AESGCM:ECDHE+CHACHA20") == 1, files);
  SSL_CTX_set_options(c, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
  // An idle connection gives its record buffers back; no session is kept on the server's side
  // (a client resumes with the ticket it was given, which the server need not remember).
  SSL_CTX_set_mode(c, SSL_MODE_RELEASE_BUFFERS);
  SSL_CTX_set_session_cache_mode(c, SSL_SESS_CACHE_OFF);
  RequireTls(SSL_CTX_use_certificate_chain_file(c, certFile.c_str()) == 1, files);
  RequireTls(SSL_CTX_use_PrivateKey_file(c, keyFile.c_str(), SSL_FILETYPE_PEM) == 1, files);
  RequireTls(SSL_CTX_check_private_key(c) == 1, files);
  return context;
}

}  // namespace

ScoreServer::Impl::Impl(ScoreService& service, const Clock& clock, Log log, ServerLimits limits)
    : service(service),
      clock(clock),
      log(std::move(log)),
      limits(limits),
      balancer(limits.proxyFrom.empty() ? std::nullopt : std::optional(asio::ip::make_address(limits.proxyFrom))),
      limiter(limits.requestsPerSecond, limits.requestBurst),
      deadlines(limits.quietSeconds),
      acceptor(loop),
      acceptRetry(loop),
      cutter(loop),
      running(loop.get_executor()),
      store(static_cast<std::size_t>(std::max(1, limits.storeThreads))) {}

void ScoreServer::Impl::Accept() {
  acceptor.async_accept(asio::make_strand(loop), [this](const boost::system::error_code& failed, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (failed) {
      // Out of open files and the like: again in a moment, without spinning.
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](const boost::system::error_code& stopped) {
        if (!stopped) Accept();
      });
      return;
    }
    Admit(std::move(socket));
    Accept();
  });
}

void ScoreServer::Impl::Admit(tcp::socket socket) {
  boost::system::error_code failed;
  asio::ip::address peer = socket.remote_endpoint(failed).address();
  if (failed) return;
  if (peer.is_v6() && peer.to_v6().is_v4_mapped()) peer = asio::ip::make_address_v4(asio::ip::v4_mapped, peer.to_v6());
  if (balancer && peer == *balancer)
    return std::make_shared<ProxiedConnection>(*this, std::move(socket), peer.to_string())->Start();
  Admit(std::move(socket), peer.to_string());
}

void ScoreServer::Impl::Admit(tcp::socket socket, const std::string& address) {
  boost::system::error_code failed;
  const std::string key = CountingKey(address);
  ConnectionDeadlines::Id id = 0;
  {
    std::lock_guard lock(mutex);
    std::size_t& held = perAddress[key];
    if (held < limits.connectionsPerAddress) {
      ++held;
      id = nextId++;
    }
  }
  if (id == 0) {
    Refused(address, "-", "too_many_connections");
    return;  // the socket closes as it goes
  }
  socket.set_option(tcp::no_delay(true), failed);  // a reply leaves at once, not after the client's delayed ACK
  std::shared_ptr<ServedConnection> connection;
  try {
    connection = std::make_shared<ServedConnection>(*this, id, address, key, std::move(socket));
  } catch (const std::exception& e) {
    log("error " + address + " - " + e.what());
    Forget(id, key);
    return;
  }
  {
    std::lock_guard lock(mutex);
    open[id] = connection;
  }
  asio::post(connection->Executor(), [connection] { connection->Start(); });
}

void ScoreServer::Impl::Forget(ConnectionDeadlines::Id id, const std::string& key) {
  deadlines.Closed(id);
  std::lock_guard lock(mutex);
  open.erase(id);
  if (const auto held = perAddress.find(key); held != perAddress.end() && --held->second == 0) perAddress.erase(held);
}

void ScoreServer::Impl::CutLateOnes() {
  for (const ConnectionDeadlines::Id id : deadlines.Late(clock.Now())) {
    std::shared_ptr<ServedConnection> late;
    {
      std::lock_guard lock(mutex);
      if (const auto found = open.find(id); found != open.end()) late = found->second.lock();
    }
    if (late) asio::post(late->Executor(), [late] { late->Cut(); });
  }
  // A tenth of a second is as late as a cut comes: the clock is the service's, which tests step.
  cutter.expires_after(std::chrono::milliseconds(100));
  cutter.async_wait([this](const boost::system::error_code& stopped) {
    if (!stopped) CutLateOnes();
  });
}

ScoreServer::ScoreServer(ScoreService& service, const Clock& clock, const std::filesystem::path& certFile,
                         const std::filesystem::path& keyFile, Log log, ServerLimits limits)
    : impl(std::make_unique<Impl>(service, clock, std::move(log), limits)) {
  impl->tls = ServingContext(certFile, keyFile);
}

ScoreServer::~ScoreServer() {
  Stop();
  impl->store.join();
}

int ScoreServer::Bind(const std::string& host, int port) {
  const std::string where = "cannot listen on " + host + ":" + std::to_string(port);
  boost::system::error_code failed;
  tcp::resolver resolver(impl->loop);
  const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, failed);
  if (failed || found.empty()) throw std::runtime_error(where + ": " + (failed ? failed.message() : "no such address"));
  const tcp::endpoint endpoint = *found.begin();
  tcp::acceptor& acceptor = impl->acceptor;
  acceptor.open(endpoint.protocol(), failed);
  // A port left in TIME_WAIT by a previous run may be taken again; one that another socket
  // listens on may not (never SO_REUSEPORT, which would share it).
  if (!failed) acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
  if (!failed) acceptor.bind(endpoint, failed);
  // The kernel holds the queue to its own most (net.core.somaxconn).
  if (!failed) acceptor.listen(65535, failed);
  if (failed) {
    acceptor.close();
    throw std::runtime_error(where + ": " + failed.message());
  }
  return acceptor.local_endpoint().port();
}

void ScoreServer::Run() {
  asio::post(impl->loop, [this] {
    impl->Accept();
    impl->CutLateOnes();
  });
  std::vector<std::thread> others;
  for (int i = 1; i < impl->limits.loopThreads; ++i) others.emplace_back([this] { impl->loop.run(); });
  impl->loop.run();
  for (std::thread& thread : others) thread.join();
}

void ScoreServer::Stop() {
  impl->running.reset();
  impl->loop.stop();
}

void RaiseOpenFileLimit() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == files.rlim_max) return;
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

}  // namespace server
