#include "server/ScoreServer.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <stdexcept>

namespace server {

namespace {

constexpr const char* jsonType = "application/json; charset=utf-8";

void Send(httplib::Response& res, int status, const platform::Json& body) {
  res.status = status;
  res.set_content(body.dump(-1, ' ', false, platform::Json::error_handler_t::replace), jsonType);
}

// The text after '?' of the request's target, as it came.
std::string_view Query(const httplib::Request& req) {
  const std::string_view target = req.target;
  const std::size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

// A path as a log line may show it: printable ASCII, and not too long.
std::string Printable(std::string_view path) {
  std::string shown;
  for (char c : path.substr(0, 64)) shown += (c > 0x20 && c < 0x7f) ? c : '?';
  return shown;
}

constexpr std::string_view pathPrefix = "/zuchwal/API_TEST/";
constexpr std::string_view endpoints[] = {"saveUser", "saveScore", "top", "ranking"};

// The endpoint a path names, for the log; any other path as it may be shown.
std::string Endpoint(std::string_view path) {
  for (std::string_view endpoint : endpoints)
    if (path.starts_with(pathPrefix) && path.substr(pathPrefix.size()) == std::string(endpoint) + ".php") return std::string(endpoint);
  return Printable(path);
}

std::string StatusMessage(int status) {
  switch (status) {
    case 400: return "bad_request";
    case 404: return "not_found";
    case 405: return "method_not_allowed";
    case 413: return "too_large";
    case 414: return "too_large";
    case 429: return "too_many_requests";
    default: return "error";
  }
}

}  // namespace

ScoreServer::ScoreServer(ScoreService& service, const Clock& clock, const std::filesystem::path& certFile,
                         const std::filesystem::path& keyFile, Log log, ServerLimits limits)
    : service(service),
      clock(clock),
      log(std::move(log)),
      limits(limits),
      limiter(limits.requestsPerSecond, limits.requestBurst),
      deadlines(std::chrono::seconds(limits.quietSeconds)),
      http(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())) {
  if (!http->is_valid()) throw std::runtime_error("cannot serve HTTPS with " + certFile.string() + " and " + keyFile.string());
  Route();
}

ScoreServer::~ScoreServer() = default;

void ScoreServer::Refused(const std::string& address, const std::string& endpoint, const std::string& reason) const {
  log("refused " + address + " " + endpoint + " " + reason);
}

void ScoreServer::Route() {
  const int workers = limits.workers;
  http->new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<std::size_t>(workers)); };
  // A reply leaves at once instead of waiting for the client's delayed ACK (40 ms a request).
  http->set_tcp_nodelay(true);
  http->set_payload_max_length(limits.bodyBytes);
  http->set_read_timeout(limits.quietSeconds, 0);
  http->set_write_timeout(limits.quietSeconds, 0);
  http->set_keep_alive_timeout(limits.quietSeconds);
  deadlines.Watch(http->ssl_context());
  http->set_post_routing_handler(
      [this](const httplib::Request& req, httplib::Response&) { deadlines.Replied(req.remote_addr, req.remote_port); });

  // Before the body is read: a flood, a body without a length (chunked: the app always sends
  // one, and only a length can be held to the limit before the body comes), a length that is
  // no number or over the limit. httplib would read such a body to skip it.
  http->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const char* refusal = nullptr;
    int status = 0;
    const std::string length = req.get_header_value("Content-Length");
    const bool lengthOk = length.find_first_not_of("0123456789") == std::string::npos;
    std::size_t bytes = 0;
    if (lengthOk && std::from_chars(length.data(), length.data() + length.size(), bytes).ec == std::errc::result_out_of_range)
      bytes = SIZE_MAX;
    if (!limiter.Allow(req.remote_addr, clock.Now())) {
      refusal = "too_many_requests";
      status = 429;
    } else if (req.has_header("Transfer-Encoding")) {
      refusal = "length_required";
      status = 411;
    } else if (!lengthOk) {
      refusal = "bad_request";
      status = 400;
    } else if (bytes > limits.bodyBytes) {
      refusal = "too_large";
      status = 413;
    } else {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    Refused(req.remote_addr, Endpoint(req.path), refusal);
    Send(res, status, {{"msg", refusal}});
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  });

  // Every refusal httplib makes itself (unknown path, method, oversized or garbled request)
  // gets the same JSON shape as the service's own; the service's replies pass as they are.
  http->set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const std::string msg = StatusMessage(res.status);
    Refused(req.remote_addr.empty() ? "-" : req.remote_addr, Endpoint(req.path), msg);
    Send(res, res.status, {{"msg", msg}});
    res.set_header("Connection", "close");  // what comes next on this connection cannot be trusted
    return httplib::Server::HandlerResponse::Handled;
  }));

  http->set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    std::string why = "unknown";
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
    }
    log("error " + req.remote_addr + " " + Endpoint(req.path) + " " + why);
    Send(res, 500, {{"msg", "error"}});
  });

  using Call = std::function<Reply(const httplib::Request&)>;
  const auto handle = [this](Call call) {
    return [this, call](const httplib::Request& req, httplib::Response& res) {
      deadlines.Serving(req.remote_addr, req.remote_port);
      const Reply reply = call(req);
      if (!reply.refusal.empty()) Refused(req.remote_addr, Endpoint(req.path), reply.refusal);
      Send(res, reply.status, reply.body);
    };
  };
  http->Post(R"(/zuchwal/API_TEST/saveUser\.php)",
             handle([this](const httplib::Request& req) { return service.SaveUser(req.body, req.remote_addr); }));
  http->Post(R"(/zuchwal/API_TEST/saveScore\.php)",
             handle([this](const httplib::Request& req) { return service.SaveScore(req.body, req.remote_addr); }));
  http->Get(R"(/zuchwal/API_TEST/top\.php)", handle([this](const httplib::Request& req) { return service.Top(Query(req)); }));
  http->Get(R"(/zuchwal/API_TEST/ranking\.php)",
            handle([this](const httplib::Request& req) { return service.Ranking(Query(req)); }));
}

int ScoreServer::Bind(const std::string& host, int port) {
  if (port == 0) {
    const int bound = http->bind_to_any_port(host);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + host);
    return bound;
  }
  if (!http->bind_to_port(host, port)) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  return port;
}

void ScoreServer::Run() { http->listen_after_bind(); }

void ScoreServer::Stop() { http->stop(); }

}  // namespace server
