#pragma once
// Web transfers over libcurl's multi interface, stepped once a frame without blocking.
// GET and URL-encoded form POST; the whole reply is collected as text.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class HttpOutcome {
  Pending,
  Success,          // a 2xx reply whose body is valid UTF-8
  ConnectionError,  // no reply: refused, unresolved, TLS failure, time-out
  HttpError,        // the server answered with a status outside 2xx
  NotText,          // a 2xx reply whose body is not UTF-8 text
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::Pending;
  long status = 0;    // HTTP status when a reply came
  std::string body;   // the whole reply
  std::string error;  // why, in words, when not Success
};

// One transfer; the client completes it during Step().
class HttpTransfer {
 public:
  bool Done() const { return result.outcome != HttpOutcome::Pending; }
  const HttpResult& Result() const { return result; }

 private:
  friend class HttpClient;
  HttpResult result;
};

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpSettings {
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 30;  // a reply that never comes ends as ConnectionError
  std::string caFile;             // empty: the system's certificates; checks are always on
};

class HttpClient {
 public:
  explicit HttpClient(HttpSettings settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<HttpTransfer> Get(const std::string& url);
  // Fields are sent in order, UTF-8, percent-encoded.
  std::shared_ptr<HttpTransfer> PostForm(const std::string& url, const FormFields& fields);

  // Moves every transfer on without blocking and completes the finished ones.
  void Step();
  // Blocks until a transfer has something to do or the milliseconds have passed (tools and
  // tests that wait for replies; the frame loop never calls it).
  void Wait(int milliseconds);
  int ActiveTransfers() const;

  static std::string UrlEncode(std::string_view text);
  static std::string EncodeForm(const FormFields& fields);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace platform
