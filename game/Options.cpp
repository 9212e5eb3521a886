// Reading the command line: each option with its value, checked as it is read.
#include "Options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Succeeds only when the whole text is one number that fits the type. from_chars skips no spaces
// and takes no plus sign, and it reports a value out of range as an error. "12" gives 12; "12x"
// stops before the x, short of the end, and gives nothing. For an unsigned type "-1" gives nothing
// either.
template <class Number>
std::optional<Number> ParseNumber(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return value;
}

// stod reads as much as it can and throws when there is no number or it is out of range; the catch
// turns both into an empty result. Comparing the count of characters used with the length refuses
// "0.3s".
std::optional<double> ParseSeconds(const std::string& text) {
  try {
    std::size_t used = 0;
    double value = std::stod(text, &used);
    // stod also accepts "inf" and "nan", which the isfinite test keeps out.
    if (used == text.size() && std::isfinite(value) && value >= 0) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Reads one option's value into the options, or says what is wrong with it.
using ValueReader = std::function<std::string(const std::string& value, Options& options)>;

// Maps each option that takes a value to its reader. A reader returns empty text on success and
// otherwise the message for the user, so a new reader must end with an empty string. The table is
// built on the first call and shared by later ones.
const std::map<std::string, ValueReader>& ValueOptions() {
  static const std::map<std::string, ValueReader> readers = {
      {"--data",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty()) return "--data needs a folder";
         o.dataFolder = v;
         return "";
       }},
      {"--seed",
       [](const std::string& v, Options& o) -> std::string {
         o.seed = ParseNumber<std::uint64_t>(v);
         // Tests whether a number was read, not what it is, so a seed of 0 is accepted.
         return o.seed ? "" : "--seed needs a whole number of zero or more, not '" + v + "'";
       }},
      {"--platform",
       [](const std::string& v, Options& o) -> std::string {
         if (v == "android") o.platform = engine::PlatformId::Android;
         else if (v == "desktop") o.platform = engine::PlatformId::Desktop;
         else return "--platform is android or desktop, not '" + v + "'";
         return "";
       }},
      {"--screen",
       [](const std::string& v, Options& o) -> std::string {
         // Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" fails because
         // its second part is "1280x2". Without an x both sides are empty and the same message
         // follows. The two fields are written only once both numbers are good.
         auto x = v.find('x');
         auto width = x == std::string::npos ? std::nullopt : ParseNumber<int>(v.substr(0, x));
         auto height = x == std::string::npos ? std::nullopt : ParseNumber<int>(v.substr(x + 1));
         if (!width || !height || *width <= 0 || *height <= 0)
           return "--screen is WIDTHxHEIGHT in pixels, such as 720x1280, not '" + v + "'";
         o.screenWidth = *width;
         o.screenHeight = *height;
         return "";
       }},
      {"--clock",
       [](const std::string& v, Options& o) -> std::string {
         o.clock = ParseNumber<std::int64_t>(v);
         return o.clock ? "" : "--clock needs Unix seconds, not '" + v + "'";
       }},
      {"--service",
       [](const std::string& v, Options& o) -> std::string {
         // rfind from position 0 can match only at the start, so this is a prefix test. It is
         // case-sensitive, and the rest of the address is kept as given.
         if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
           return "--service needs an http:// or https:// address, not '" + v + "'";
         o.service = v;
         return "";
       }},
      {"--service-ca",
       [](const std::string& v, Options& o) -> std::string {
         if (v.empty()) return "--service-ca needs a file of CA certificates";
         o.serviceCa = v;
         return "";
       }},
      {"--signature-multiplier",
       [](const std::string& v, Options& o) -> std::string {
         o.signatureMultiplier = ParseNumber<std::int32_t>(v);
         return o.signatureMultiplier ? "" : "--signature-multiplier needs a 32-bit whole number, not '" + v + "'";
       }},
      {"--ads",
       [](const std::string& v, Options& o) -> std::string {
         if (v == "none") o.ads = SimulatedAds::None;
         else if (v == "ready") o.ads = SimulatedAds::Ready;
         else if (v == "broken") o.ads = SimulatedAds::Broken;
         else return "--ads is none, ready or broken, not '" + v + "'";
         return "";
       }},
      {"--consent",
       [](const std::string& v, Options& o) -> std::string {
         using platform::ads::ConsentStatus;
         if (v == "obtained") o.consent = ConsentStatus::Obtained;
         else if (v == "required") o.consent = ConsentStatus::Required;
         else if (v == "not-required") o.consent = ConsentStatus::NotRequired;
         else if (v == "unknown") o.consent = ConsentStatus::Unknown;
         else return "--consent is obtained, required, not-required or unknown, not '" + v + "'";
         return "";
       }},
      {"--consent-form",
       [](const std::string& v, Options& o) -> std::string {
         if (v == "none") {
           // Fills the outer optional with an empty inner one, meaning "given, and no form".
           // Assigning nullopt here would clear the outer one instead and read as though the
           // option had not been given.
           o.consentForm = std::optional<double>();
           return "";
         }
         auto seconds = ParseSeconds(v);
         if (!seconds) return "--consent-form is none or a number of seconds, not '" + v + "'";
         o.consentForm = seconds;
         return "";
       }},
  };
  return readers;
}

}  // namespace

// Goes through the arguments from left to right and stops at the first problem. The options read
// before it stay set, so a caller has to look at the error first. When an option is repeated, the
// later value replaces the earlier one.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // Accepts "--name=value" as well as "--name value". The cut is at the first equals sign, so
    // "--data=a=b" gives the value "a=b". An argument without the leading dashes stays whole and
    // ends as an unknown option.
    if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // The switches are handled before the table because they must not consume the next argument.
    // Even "--drive=" is refused, since an empty value still counts as given.
    if (name == "--drive" || name == "--consent-error" || name == "--help") {
      if (value) {
        parsed.error = name + " takes no value";
        return parsed;
      }
      if (name == "--drive") options.drive = true;
      else if (name == "--consent-error") options.consentError = true;
      else options.help = true;
      continue;
    }
    auto reader = ValueOptions().find(name);
    if (reader == ValueOptions().end()) {
      // Quotes the argument as typed, because the name may already have lost its "=value" part.
      parsed.error = "unknown option '" + arguments[i] + "'";
      return parsed;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) {
        parsed.error = name + " needs a value";
        return parsed;
      }
      // Moves the index on so that the loop doesn't read the value as an option. The next argument
      // is taken whatever it looks like: "--clock -5" works, and "--data --drive" names a folder
      // "--drive".
      value = arguments[++i];
    }
    if (std::string problem = reader->second(*value, options); !problem.empty()) {
      parsed.error = problem;
      return parsed;
    }
  }
  return parsed;
}

// The literals join into one string. The defaults in parentheses are plain text: the screen size
// repeats the one in Options.h and the 0.3 repeats kDefaultFormLoadSeconds in AppServices.cpp, so
// they must be changed together.
const char* OptionsUsage() {
  return "usage: teleturniej [options]\n"
         "  --drive                     no window; a stepped clock and JSON commands on standard input\n"
         "  --data DIR                  folder of the writable data (the database copy, the consent state,\n"
         "                              the local score service's data)\n"
         "  --seed N                    seed of every pseudo-random generator of the app\n"
         "  --platform android|desktop  the platform identity the app reads\n"
         "  --screen WxH                screen size in pixels (720x1280)\n"
         "  --clock UNIX                wall clock at start, in Unix seconds\n"
         "  --service URL               score service base address (without it: a local service of the app's own)\n"
         "  --service-ca FILE           CA certificates trusted for the score service instead of the system's\n"
         "  --signature-multiplier N    multiplier of the score submission's signature, shared with the service\n"
         "  --ads none|ready|broken     simulated advertising: no ads, ads that show, ads that fail to show\n"
         "  --consent STATUS            stored consent at start: obtained, required, not-required, unknown\n"
         "  --consent-form none|SECONDS no consent form, or one that loads in that many seconds (0.3)\n"
         "  --consent-error             the consent information update fails\n"
         "  --help                      this text\n";
}
