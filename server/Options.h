#pragma once
// The service's command line: serving, or `reports` (the questions players reported). Every
// option has a default; --help lists them.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/ScoreService.h"

namespace server {

enum class Command { Serve, Reports };

struct Options {
  Command command = Command::Serve;
  std::string host = "127.0.0.1";
  int port = 8443;
  std::filesystem::path data;  // the XDG data folder unless --data
  std::string store;           // "sqlite:" in the data folder unless --store
  std::filesystem::path certFile, keyFile;  // made in the data folder unless --tls-cert and --tls-key
  ServiceSettings service;
  // The balancer's address, whose connections begin with a PROXY header; "" for none.
  std::string proxyFrom;
  int requestLimit = 20;  // requests a second from one address, in bursts of twice as many
  std::optional<std::int64_t> clock;
  // reports: the first day counted (in the service's zone), and the game's question bank whose
  // texts the table shows ("" for none).
  std::optional<std::chrono::year_month_day> since;
  std::filesystem::path bank;
  bool help = false;
};

// The parsed options, or an error that says which option is wrong and why.
struct ParsedOptions {
  Options options;
  std::string error;
};
ParsedOptions ParseOptions(const std::vector<std::string>& arguments);

extern const char* const optionsHelp;

}  // namespace server
