#pragma once
// One HTTP/1.1 request read by Beast's parser, held to the service's limits: at most 64 header
// lines and 8 KiB of head (431), a body only with a Content-Length (411) and of at most 8 KiB
// (413, known before any of it is read), HTTP/1.0 or 1.1 only (400). Bytes are given as they
// come; what follows a whole request (a pipelined next one) is left unconsumed.
#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "server/RequestLimits.h"

namespace server {

// Why a request is refused: the status and the reason the reply and the log give.
struct Refusal {
  int status = 0;
  std::string reason;
};

class RequestParser final : public boost::beast::http::basic_parser<true> {
 public:
  explicit RequestParser(const RequestLimits& limits);

  enum class State { NeedMore, HeadDone, Done, Refused };
  // Reads from `bytes` (all that has come and was not taken yet) and says how many it took. HeadDone comes once, when the head is whole
  // (before any of the body is read); the next call goes on from there. After Refused, `refusal` says why and the connection must end.
  State Read(std::string_view bytes, std::size_t& consumed);

  bool IsPost() const { return isPost; }
  bool IsGet() const { return isGet; }
  const std::string& Target() const { return target; }
  const std::string& Body() const { return body; }
  bool ExpectsContinue() const { return expectsContinue; }
  const Refusal& Why() const { return refusal; }

 private:
  void on_request_impl(boost::beast::http::verb method, boost::beast::string_view methodText,
                       boost::beast::string_view target, int version, boost::beast::error_code& ec) override;
  void on_response_impl(int, boost::beast::string_view, int, boost::beast::error_code&) override {}
  void on_field_impl(boost::beast::http::field name, boost::beast::string_view nameText, boost::beast::string_view value,
                     boost::beast::error_code& ec) override;
  void on_header_impl(boost::beast::error_code& ec) override;
  void on_body_init_impl(const boost::optional<std::uint64_t>& length, boost::beast::error_code& ec) override;
  std::size_t on_body_impl(boost::beast::string_view bytes, boost::beast::error_code& ec) override;
  void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code& ec) override;
  std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view, boost::beast::error_code& ec) override;
  void on_finish_impl(boost::beast::error_code&) override {}

  void Refuse(int status, const char* reason, boost::beast::error_code& ec);

  RequestLimits limits;
  bool isPost = false, isGet = false, expectsContinue = false, headReported = false;
  std::size_t lines = 0;
  std::size_t headScanned = 0;  // bytes searched for the head's end, from the request's first
  std::string target, body;
  Refusal refusal;
};

}  // namespace server
