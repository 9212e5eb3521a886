// Web transfers over libcurl's multi interface.
//
//   handles     RAII owners of the easy and multi handles, one-time library start
//   Running     one transfer inside the multi handle: its easy handle, body, error text
//   Impl        starting a transfer (options), finishing one (outcome), dropping abandoned ones
//   HttpClient  Get, PostForm, Step, Wait, form encoding
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "platform/Text.h"

namespace platform {
namespace {

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;

// The flag is shared by all clients, so the global start happens once even when several are built
// on different threads.
void StartLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A reply larger than this is no answer of the score service; the transfer is ended.
constexpr std::size_t kMaxReplyBytes = 16 * 1024 * 1024;

// curl keeps raw pointers to the body, the error buffer and the object itself, so each one lives
// on the heap and must not move while its transfer runs.
struct Running {
  EasyHandle easy;
  std::weak_ptr<HttpTransfer> transfer;  // nobody waits once the caller lets go
  std::string body;
  char error[CURL_ERROR_SIZE] = {};
};

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& body = *static_cast<std::string*>(user);
  const std::size_t bytes = size * count;
  // Any count other than the one offered makes curl stop; the transfer then reaches Finish with an
  // error code and ends as ConnectionError.
  if (body.size() + bytes > kMaxReplyBytes) return 0;  // curl ends the transfer with a write error
  body.append(data, bytes);
  return bytes;
}

}  // namespace

// ---- Impl ----

struct HttpClient::Impl {
  HttpSettings settings;
  MultiHandle multi;
  // Declared after multi so that it is destroyed first: the easy handles are freed before the
  // multi handle they were added to.
  std::vector<std::unique_ptr<Running>> running;

  explicit Impl(HttpSettings settings) : settings(std::move(settings)) {
    StartLibrary();
    multi.reset(curl_multi_init());
  }

  // Callers may still hold transfers when the client goes. Each unfinished one is given an outcome
  // here, so Done() turns true instead of staying false for good.
  ~Impl() {
    for (auto& r : running) {
      curl_multi_remove_handle(multi.get(), r->easy.get());
      if (auto transfer = r->transfer.lock())
        transfer->result = {HttpOutcome::ConnectionError, 0, {}, "the web client was closed"};
    }
  }

  static void Fail(HttpTransfer& transfer, std::string why) {
    transfer.result = {HttpOutcome::ConnectionError, 0, {}, std::move(why)};
  }

  // Sets every option of a transfer; false at the first that curl refuses.
  bool Configure(Running& r, const std::string& url, const std::string* form) const {
    // The chain stops at the first refused option. A null form leaves curl's default method, GET.
    CURL* e = r.easy.get();
    // A redirect never leaves TLS: it would carry the form's names and id in the clear.
    bool ok = curl_easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_TIMEOUT, settings.totalTimeoutSeconds) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_USERAGENT, "Teleturniej") == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, CollectBody) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_WRITEDATA, &r.body) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.error) == CURLE_OK &&
              curl_easy_setopt(e, CURLOPT_PRIVATE, &r) == CURLE_OK;
    // Without a file of its own, curl keeps its built-in certificate location.
    if (ok && !settings.caFile.empty()) ok = curl_easy_setopt(e, CURLOPT_CAINFO, settings.caFile.c_str()) == CURLE_OK;
    if (ok && form) {
      // The size first, so the copy takes exactly these bytes; the default type is the form's.
      ok = curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form->size())) == CURLE_OK &&
           curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, form->c_str()) == CURLE_OK;
    }
    return ok;
  }

  // The caller gets a transfer in every case, never null; one that failed to start is already
  // Done, with the reason in its error. A started one makes no progress until Step runs.
  std::shared_ptr<HttpTransfer> Start(const std::string& url, const std::string* form) {
    auto transfer = std::make_shared<HttpTransfer>();
    auto r = std::make_unique<Running>();
    r->easy.reset(curl_easy_init());
    r->transfer = transfer;
    if (!multi || !r->easy) {
      Fail(*transfer, "the web client cannot start a transfer");
    } else if (!Configure(*r, url, form)) {
      Fail(*transfer, std::string("the transfer cannot be set up: ") + (r->error[0] ? r->error : url.c_str()));
    } else if (curl_multi_add_handle(multi.get(), r->easy.get()) != CURLM_OK) {
      Fail(*transfer, "the web client cannot start a transfer");
    } else {
      // Only a transfer the multi handle has accepted is kept. In the other branches r is freed on
      // return, along with its easy handle.
      running.push_back(std::move(r));
    }
    return transfer;
  }

  // Turns curl's result into an outcome. When the caller has dropped the transfer there is nobody
  // to tell, and the result is discarded.
  static void Finish(Running& r, CURLcode code) {
    auto transfer = r.transfer.lock();
    if (!transfer) return;
    HttpResult& result = transfer->result;
    if (code != CURLE_OK) {
      // The buffer holds the more detailed message, but curl may leave it empty; the general text
      // for the code then stands in.
      Fail(*transfer, r.error[0] ? r.error : curl_easy_strerror(code));
      return;
    }
    curl_easy_getinfo(r.easy.get(), CURLINFO_RESPONSE_CODE, &result.status);
    // Moved before the status is checked, so a 404 reply still hands its body to the caller
    // alongside HttpError.
    result.body = std::move(r.body);
    // After redirects this is the last reply's status: 204 goes on to the text check, 304 becomes
    // HttpError.
    if (result.status < 200 || result.status > 299) {
      result.outcome = HttpOutcome::HttpError;
      result.error = "the server answered with status " + std::to_string(result.status);
    } else if (!IsValidUtf8(result.body)) {
      result.outcome = HttpOutcome::NotText;
      result.error = "the reply is not UTF-8 text";
    } else {
      result.outcome = HttpOutcome::Success;
    }
  }

  // The handle must leave the multi handle before erasing frees it. The pointer r is dangling once
  // this returns.
  void Remove(const Running* r) {
    curl_multi_remove_handle(multi.get(), r->easy.get());
    std::erase_if(running, [r](const auto& entry) { return entry.get() == r; });
  }

  void DropAbandoned() {
    // Collected first, because Remove erases from running and would invalidate the loop over it.
    std::vector<const Running*> abandoned;
    for (const auto& r : running)
      if (r->transfer.expired()) abandoned.push_back(r.get());
    for (const Running* r : abandoned) Remove(r);
  }
};

// ---- HttpClient ----

HttpClient::HttpClient(HttpSettings settings) : impl(std::make_unique<Impl>(std::move(settings))) {}

// Defined here, where Impl is a complete type, as unique_ptr needs for deleting it.
HttpClient::~HttpClient() = default;

std::shared_ptr<HttpTransfer> HttpClient::Get(const std::string& url) { return impl->Start(url, nullptr); }

// The encoded form is a local string; that is enough because curl copies it during Start. Even an
// empty field list gives a non-null form, so the request is still a POST.
std::shared_ptr<HttpTransfer> HttpClient::PostForm(const std::string& url, const FormFields& fields) {
  const std::string form = EncodeForm(fields);
  return impl->Start(url, &form);
}

// Abandoned transfers go first, so no work is spent on them. Then curl moves the rest on, and
// every completion it has queued is turned into a result.
void HttpClient::Step() {
  impl->DropAbandoned();
  // Also covers a client whose multi handle could not be made, since Start adds nothing to running
  // in that case.
  if (impl->running.empty()) return;
  int stillRunning = 0;
  curl_multi_perform(impl->multi.get(), &stillRunning);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(impl->multi.get(), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    // The message is gone once its handle leaves the multi handle: read it first.
    const CURLcode code = message->data.result;
    // Configure stored this pointer as the handle's private data, which leads from curl's message
    // back to our own record.
    Running* r = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &r);
    Impl::Finish(*r, code);
    impl->Remove(r);
  }
}

// Completes nothing itself: a caller waiting for a reply alternates this with Step. With no
// transfers it returns at once rather than sleeping.
void HttpClient::Wait(int milliseconds) {
  if (impl->running.empty()) return;
  curl_multi_poll(impl->multi.get(), nullptr, 0, milliseconds, nullptr);
}

// A transfer its caller has let go still counts until the next Step.
int HttpClient::ActiveTransfers() const { return static_cast<int>(impl->running.size()); }

// Encodes byte by byte, so a UTF-8 letter becomes several escapes: "a b&ż" gives "a+b%26%C5%BC".
std::string HttpClient::UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and the shift below would index
    // outside kHex. As unsigned, 0xC5 gives 12 and 5, written "C5".
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                      byte == '*' || byte == '-' || byte == '.' || byte == '_';
    if (kept) {
      out += c;
    } else if (byte == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

// The fields a=1 and b="x y" give "a=1&b=x+y". Names are encoded too, so a '&' or '=' inside one
// cannot be taken for a separator.
std::string HttpClient::EncodeForm(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // Works as a first-field test because even an empty name and value leave a "=" behind.
    if (!out.empty()) out += '&';
    out += UrlEncode(name);
    out += '=';
    out += UrlEncode(value);
  }
  return out;
}

}  // namespace platform
