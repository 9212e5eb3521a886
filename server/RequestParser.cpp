#include "server/RequestParser.h"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/asio/buffer.hpp>

namespace server {

namespace http = boost::beast::http;

RequestParser::RequestParser(const RequestLimits& limits) : limits(limits) {
  header_limit(static_cast<std::uint32_t>(limits.headBytes));
  body_limit(limits.bodyBytes);
}

void RequestParser::Refuse(int status, const char* reason, boost::beast::error_code& ec) {
  refusal = {status, reason};
  ec = http::error::bad_value;  // any error stops the parser; `refusal` says which
}

RequestParser::State RequestParser::Read(std::string_view bytes, std::size_t& consumed) {
  consumed = 0;
  if (is_done()) return State::Done;
  // Beast is shown the head only once it is whole (its end within the limit): given a part, it
  // judges a head by how its bytes happened to arrive (400 or 431 for one too long). The search
  // goes on from where the last one ended, so a client sending a byte at a time costs little.
  const bool readingHead = !is_header_done();
  if (readingHead) {
    const std::string_view window = bytes.substr(0, limits.headBytes);
    const std::size_t end = window.find("\r\n\r\n", headScanned > 3 ? headScanned - 3 : 0);
    if (end == std::string_view::npos) {
      headScanned = window.size();
      if (window.size() < limits.headBytes) return State::NeedMore;
      refusal = {431, "headers_too_large"};
      return State::Refused;
    }
  }
  boost::beast::error_code ec;
  consumed = put(boost::asio::buffer(bytes.data(), bytes.size()), ec);
  if (ec == http::error::need_more) {
    // A whole head that Beast still wants more of is malformed (a request line cut short, say):
    // it would go on to look past the head's end and judge whatever came next.
    if (readingHead && !is_header_done()) {
      refusal = {400, "bad_request"};
      return State::Refused;
    }
    return State::NeedMore;
  }
  if (ec) {
    if (refusal.status == 0) {
      if (ec == http::error::header_limit) refusal = {431, "headers_too_large"};
      else if (ec == http::error::body_limit) refusal = {413, "too_large"};
      else refusal = {400, "bad_request"};
    }
    return State::Refused;
  }
  // The head is reported first, also of a request without a body, which is whole with it.
  if (is_header_done() && !headReported) {
    headReported = true;
    return State::HeadDone;
  }
  return is_done() ? State::Done : State::NeedMore;
}

void RequestParser::on_request_impl(http::verb method, boost::beast::string_view, boost::beast::string_view target,
                                    int version, boost::beast::error_code& ec) {
  if (version != 10 && version != 11) return Refuse(400, "bad_request", ec);
  isPost = method == http::verb::post;
  isGet = method == http::verb::get;
  this->target.assign(target.data(), target.size());
}

void RequestParser::on_field_impl(http::field name, boost::beast::string_view, boost::beast::string_view value,
                                  boost::beast::error_code& ec) {
  if (++lines > limits.headLines) return Refuse(431, "headers_too_large", ec);
  if (name == http::field::expect) expectsContinue = boost::beast::iequals(value, "100-continue");
}

void RequestParser::on_header_impl(boost::beast::error_code& ec) {
  // Only a length can be held to the limit before the body comes.
  if (chunked()) Refuse(411, "length_required", ec);
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, boost::beast::error_code&) {
  if (length) body.reserve(static_cast<std::size_t>(*length));  // at most the body limit
}

std::size_t RequestParser::on_body_impl(boost::beast::string_view bytes, boost::beast::error_code&) {
  body.append(bytes.data(), bytes.size());
  return bytes.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code& ec) {
  Refuse(411, "length_required", ec);
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code& ec) {
  Refuse(411, "length_required", ec);
  return 0;
}

}  // namespace server
