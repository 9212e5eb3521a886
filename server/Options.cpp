#include "server/Options.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <span>

namespace server {

const char* const optionsHelp = R"(teleturniej-server: the score service of Teleturniej, over HTTPS.

  --listen HOST:PORT          address to listen on; port 0 picks a free one    [127.0.0.1:8443]
  --data DIR                  folder of the SQLite file and the made certificate
                              [$XDG_DATA_HOME/teleturniej-server, else ~/.local/share/...]
  --store URL                 sqlite:PATH or postgresql://...        [sqlite: in the data folder]
  --tls-cert FILE --tls-key FILE
                              the certificate to serve      [self-signed, made in the data folder]
  --signature-multiplier N    the shared multiplier of the submission signature     [the app's]
  --time-zone ZONE            the zone whose calendar defines day, week, month  [Europe/Warsaw]
  --ranking-size N            most entries in a ranking reply                             [100]
  --proxy-from ADDRESS        the balancer in front (its IP address): its connections begin
                              with a PROXY header naming the client, no one else's are read
                              [none]
  --request-limit N           requests a second from one address, in bursts of twice as many [20]
  --clock UNIX                the service's clock at start, for tests; it then runs on
                              [the real time]
  --help                      this text

On start it prints "listening on https://HOST:PORT", then a line per refused request.

teleturniej-server reports [--since YYYY-MM-DD] [--data DIR | --store URL] [--time-zone ZONE]
                           [--bank FILE]
  prints the questions players reported, most reported first, with a count per reason and the
  day of the latest report, in the zone's calendar
  --since YYYY-MM-DD          only reports received on that day or later       [all of them]
  --bank FILE                 the game's question bank (its shipped database): each question's
                              text and right answer beside its counts                 [none]
  --data, --store, --time-zone as above
)";

namespace {

template <class Integer>
bool ParseInteger(const std::string& text, Integer& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "teleturniej-server";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/teleturniej-server";
}

// YYYY-MM-DD, a day of the calendar.
std::optional<std::chrono::year_month_day> ParseDay(const std::string& text) {
  int year = 0;
  unsigned month = 0, day = 0;
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
  if (!shaped || !ParseInteger(text.substr(0, 4), year) || !ParseInteger(text.substr(5, 2), month) ||
      !ParseInteger(text.substr(8, 2), day))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  return date.ok() ? std::optional(date) : std::nullopt;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool dataGiven = false;
  static const std::string_view serveOptions[] = {"--listen", "--data", "--store", "--tls-cert", "--tls-key",
                                                  "--signature-multiplier", "--time-zone", "--ranking-size", "--proxy-from",
                                                  "--request-limit", "--clock"};
  static const std::string_view reportsOptions[] = {"--since", "--data", "--store", "--time-zone", "--bank"};
  const bool reports = !arguments.empty() && arguments[0] == "reports";
  if (reports) o.command = Command::Reports;
  const std::span<const std::string_view> withValue =
      reports ? std::span<const std::string_view>(reportsOptions) : std::span<const std::string_view>(serveOptions);
  for (std::size_t i = reports ? 1 : 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help") {
      o.help = true;
      continue;
    }
    if (std::find(withValue.begin(), withValue.end(), option) == withValue.end()) {
      parsed.error = "unknown option " + option + (reports ? " of reports" : "") + " (--help lists them)";
      return parsed;
    }
    if (i + 1 >= arguments.size()) {
      parsed.error = option + " needs a value";
      return parsed;
    }
    const std::string& value = arguments[++i];
    auto wrong = [&](const std::string& why) {
      parsed.error = option + " " + value + ": " + why;
      return parsed;
    };
    if (option == "--listen") {
      const std::size_t colon = value.rfind(':');
      if (colon == std::string::npos || colon == 0 || !ParseInteger(value.substr(colon + 1), o.port) || o.port < 0 || o.port > 65535)
        return wrong("give HOST:PORT, the port 0 to 65535");
      o.host = value.substr(0, colon);
    } else if (option == "--data") {
      o.data = value;
      dataGiven = true;
    } else if (option == "--store") {
      if (!value.starts_with("sqlite:") && !value.starts_with("postgresql://") && !value.starts_with("postgres://")) {
        // Not repeated: a mistyped address may still hold the database's password.
        parsed.error = "--store: give sqlite:PATH or postgresql://...";
        return parsed;
      }
      o.store = value;
    } else if (option == "--tls-cert") {
      o.certFile = value;
    } else if (option == "--tls-key") {
      o.keyFile = value;
    } else if (option == "--signature-multiplier") {
      if (!ParseInteger(value, o.service.signatureMultiplier)) return wrong("not a 32-bit whole number");
    } else if (option == "--time-zone") {
      o.service.timeZone = value;
    } else if (option == "--ranking-size") {
      if (!ParseInteger(value, o.service.rankingSize) || o.service.rankingSize < 1 || o.service.rankingSize > 10'000)
        return wrong("give 1 to 10000");
    } else if (option == "--proxy-from") {
      unsigned char address[16];
      if (inet_pton(AF_INET, value.c_str(), address) != 1 && inet_pton(AF_INET6, value.c_str(), address) != 1)
        return wrong("not an IPv4 or IPv6 address");
      o.proxyFrom = value;
    } else if (option == "--request-limit") {
      if (!ParseInteger(value, o.requestLimit) || o.requestLimit < 1 || o.requestLimit > 1'000'000'000)
        return wrong("give 1 to 1000000000");
    } else if (option == "--since") {
      o.since = ParseDay(value);
      if (!o.since) return wrong("give a day as YYYY-MM-DD");
    } else if (option == "--bank") {
      o.bank = value;
    } else {  // --clock
      std::int64_t clock = 0;
      if (!ParseInteger(value, clock)) return wrong("not a whole number of seconds");
      o.clock = clock;
    }
  }
  if (o.certFile.empty() != o.keyFile.empty()) {
    parsed.error = "--tls-cert and --tls-key go together";
    return parsed;
  }
  if (!dataGiven) o.data = DefaultDataFolder();
  if (o.store.empty()) o.store = "sqlite:" + (o.data / "scores.sqlite3").string();
  if (o.store == "sqlite:") o.store += (o.data / "scores.sqlite3").string();
  return parsed;
}

}  // namespace server
