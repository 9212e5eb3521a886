// The ranking page in a real browser: the service on loopback with its own certificate, a few
// games submitted through the app's endpoints, and headless Chromium's DOM of the page after it
// loaded: the entries in order, their grouped scores, and a name with <script> in it as text
// (no script element made of it). Skipped, saying why, where Chromium is not installed
// (scripts/setup installs it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "InProcessServer.h"

namespace {

using server_testing::Answer;

constexpr std::int64_t browsedAt = 1'798'113'600;

// The browser's program on PATH, or nothing.
std::string Chromium() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (const std::string program = folder + "/chromium"; access(program.c_str(), X_OK) == 0) return program;
  return {};
}

// What the browser's DOM of the page is once loaded; a minute at most (a guard against a hung
// browser: it normally answers in a second or two). Nothing it does reaches past loopback.
std::string DumpDom(const std::string& chromium, const std::filesystem::path& profile, const std::string& url) {
  const std::string command = "timeout -k 5 60 " + chromium +
                              " --headless --no-sandbox --disable-gpu --ignore-certificate-errors --no-first-run"
                              " --no-proxy-server --disable-background-networking --disable-component-update"
                              " --disable-sync --disable-extensions --user-data-dir=" + profile.string() +
                              " --dump-dom " + url + " 2>/dev/null";
  FILE* output = popen(command.c_str(), "r");
  if (!output) return {};
  std::string dom;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, output)) > 0;) dom.append(buffer, got);
  pclose(output);
  return dom;
}

TEST(RankingPageBrowserTest, ChromiumShowsTheSubmittedEntriesAndAScriptNameAsText) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (scripts/setup installs it)";

  server_testing::InProcessServer server(static_cast<double>(browsedAt));
  auto client = server.NewClient();
  const std::string script = "<script>alert(1)</script>";
  ASSERT_EQ(server_testing::PostForm(*client, server_testing::saveUser,
                                     server_testing::RegistrationForm({.username = script, .id = "3", .gender = "m", .avatar = "2"})),
            (Answer{200, R"({"msg":"ok"})"}));
  const server_testing::Game games[] = {
      {.id = "1", .score = 6000, .username = "Łucja"},
      {.id = "2", .score = 1'234'500, .username = "Żaba & Łoś"},
      {.id = "3", .score = 700, .username = script, .gender = "m", .avatar = "2"},
  };
  for (server_testing::Game game : games) {
    game.start = browsedAt - 900;
    game.end = browsedAt;
    ASSERT_EQ(server_testing::PostForm(*client, server_testing::saveScore, server_testing::SignedScoreForm(game)),
              (Answer{200, R"({"msg":"ok"})"}))
        << game.username;
  }

  const std::string dom = DumpDom(chromium, server.folder.Path() / "browser", "https://127.0.0.1:" + std::to_string(server.Port()) + "/");
  ASSERT_NE(dom.find("<h1>RANKING</h1>"), std::string::npos) << "the page did not load:\n" << dom;
  // The browser writes a no-break space back as &nbsp;.
  const std::size_t first = dom.find("Żaba &amp; Łoś</span><span class=\"s\">1&nbsp;234&nbsp;500</span>"),
                    second = dom.find("Łucja</span><span class=\"s\">6&nbsp;000</span>"),
                    third = dom.find("&lt;script&gt;alert(1)&lt;/script&gt;</span><span class=\"s\">700</span>");
  EXPECT_NE(first, std::string::npos) << dom;
  EXPECT_NE(third, std::string::npos) << dom;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
}

}  // namespace
