// The app's command line: what each option sets, and the message of each bad one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Options.h"

namespace {

using platform::ads::ConsentStatus;

// One accepted command line. The name becomes the end of a test name, so it must be unique within
// the table and hold only letters, digits and underscores.
struct GoodCase {
  const char* name;
  std::vector<std::string> arguments;
  // A predicate instead of a whole expected Options lets each row look at just the fields its
  // option affects, including derived answers such as UsesSimulatedSdks.
  std::function<bool(const Options&)> holds;
};

// Arguments come without the program name. Some rows sit on a limit: the seed is 2^64 - 1, the
// largest unsigned 64-bit value, and the multiplier is -2^31, the lowest signed 32-bit one. The
// -86400 row shows that a leading dash does not turn a value into an option. consentForm has two
// levels: the outer one says that the option was given, and an empty inner one stands for "none".
const GoodCase kGood[] = {
    {"Defaults", {},
     [](const Options& o) {
       // This is the baseline for the rows below: their checks that UsesSimulatedSdks is true
       // prove something only because it is false with no arguments.
       return !o.drive && !o.dataFolder && !o.seed && !o.platform && o.screenWidth == 720 && o.screenHeight == 1280 &&
              !o.clock && !o.service && !o.UsesSimulatedSdks();
     }},
    {"Drive", {"--drive"}, [](const Options& o) { return o.drive && o.UsesSimulatedSdks(); }},
    {"DataFolder", {"--data", "/tmp/gracz"}, [](const Options& o) { return o.dataFolder == "/tmp/gracz"; }},
    {"ValueAfterEquals", {"--data=/tmp/gracz"}, [](const Options& o) { return o.dataFolder == "/tmp/gracz"; }},
    {"Seed", {"--seed", "18446744073709551615"}, [](const Options& o) { return o.seed == 18446744073709551615u; }},
    {"Android", {"--platform", "android"}, [](const Options& o) { return o.platform == engine::PlatformId::Android; }},
    {"Screen", {"--screen", "1080x1920"}, [](const Options& o) { return o.screenWidth == 1080 && o.screenHeight == 1920; }},
    {"NegativeClock", {"--clock", "-86400"}, [](const Options& o) { return o.clock == -86400; }},
    {"Service", {"--service", "http://127.0.0.1:8080"},
     [](const Options& o) { return o.service == "http://127.0.0.1:8080"; }},
    {"ServiceCa", {"--service-ca", "/tmp/ca.pem"}, [](const Options& o) { return o.serviceCa == "/tmp/ca.pem"; }},
    {"NegativeSignatureMultiplier", {"--signature-multiplier", "-2147483648"},
     [](const Options& o) { return o.signatureMultiplier == -2147483648LL; }},
    // Any ads or consent option brings in the simulated SDKs, in the window too.
    {"AdsAloneSimulates", {"--ads", "broken"},
     [](const Options& o) { return o.ads == SimulatedAds::Broken && !o.drive && o.UsesSimulatedSdks(); }},
    {"Consent", {"--consent", "not-required"},
     [](const Options& o) { return o.consent == ConsentStatus::NotRequired && o.UsesSimulatedSdks(); }},
    {"NoConsentForm", {"--consent-form", "none"},
     [](const Options& o) { return o.consentForm && !*o.consentForm && o.UsesSimulatedSdks(); }},
    {"SlowConsentForm", {"--consent-form", "2.5"}, [](const Options& o) { return o.consentForm == 2.5; }},
    {"ConsentError", {"--consent-error"}, [](const Options& o) { return o.consentError && o.UsesSimulatedSdks(); }},
    {"Help", {"--help"}, [](const Options& o) { return o.help; }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoodCase; without it a failing row would be printed as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.name; }

class GoodOptions : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodOptions, SetWhatTheyName) {
  ParsedOptions parsed = ParseOptions(GetParam().arguments);
  // An empty error means the line was accepted. ASSERT ends the row here otherwise, so the
  // predicate never judges the options of a rejected line.
  ASSERT_EQ(parsed.error, "");
  EXPECT_TRUE(GetParam().holds(parsed.options));
}

// The lambda puts the row's name where an index would stand, as in
// Options/GoodOptions.SetWhatTheyName/Drive.
INSTANTIATE_TEST_SUITE_P(Options, GoodOptions, ::testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::vector<std::string> arguments;
  // Compared in full, so rewording a message in the parser means changing its row too.
  std::string error;
};

// 2147483648 is 2^31, one more than a signed 32-bit number can hold. 0x1280 is read as width 0 and
// height 1280, and is refused for the zero. In the last row --drive and --seed 7 are fine, and the
// error comes from the closing --ads, which has nothing after it.
const BadCase kBad[] = {
    {"Unknown", {"--fast"}, "unknown option '--fast'"},
    {"NotAnOption", {"menu"}, "unknown option 'menu'"},
    {"MissingValue", {"--data"}, "--data needs a value"},
    {"FlagWithValue", {"--drive=1"}, "--drive takes no value"},
    {"SeedNotANumber", {"--seed", "abc"}, "--seed needs a whole number of zero or more, not 'abc'"},
    {"NegativeSeed", {"--seed", "-1"}, "--seed needs a whole number of zero or more, not '-1'"},
    {"Platform", {"--platform", "ios"}, "--platform is android or desktop, not 'ios'"},
    {"ScreenWithoutHeight", {"--screen", "720"}, "--screen is WIDTHxHEIGHT in pixels, such as 720x1280, not '720'"},
    {"ScreenZero", {"--screen", "0x1280"}, "--screen is WIDTHxHEIGHT in pixels, such as 720x1280, not '0x1280'"},
    {"Clock", {"--clock", "jutro"}, "--clock needs Unix seconds, not 'jutro'"},
    {"ServiceWithoutScheme", {"--service", "wyniki.example"},
     "--service needs an http:// or https:// address, not 'wyniki.example'"},
    {"SignatureMultiplierTooLarge", {"--signature-multiplier", "2147483648"},
     "--signature-multiplier needs a 32-bit whole number, not '2147483648'"},
    {"Ads", {"--ads", "always"}, "--ads is none, ready or broken, not 'always'"},
    {"Consent", {"--consent", "yes"}, "--consent is obtained, required, not-required or unknown, not 'yes'"},
    {"NegativeFormSeconds", {"--consent-form", "-0.5"}, "--consent-form is none or a number of seconds, not '-0.5'"},
    {"FormSecondsWithUnit", {"--consent-form", "3s"}, "--consent-form is none or a number of seconds, not '3s'"},
    {"LaterBadOptionAfterGoodOnes", {"--drive", "--seed", "7", "--ads"}, "--ads needs a value"},
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// A fixture has one parameter type, so the bad cases need their own.
class BadOptions : public ::testing::TestWithParam<BadCase> {};

// Each expected message is non-empty, so a line that is wrongly accepted fails here as well.
TEST_P(BadOptions, SayWhatIsWrong) { EXPECT_EQ(ParseOptions(GetParam().arguments).error, GetParam().error); }

// The Options prefix can be shared because the fixture name differs, which also lets both tables
// have a row called Consent.
INSTANTIATE_TEST_SUITE_P(Options, BadOptions, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
