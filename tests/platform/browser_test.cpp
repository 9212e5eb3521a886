// The system browser opener: web addresses only, passed as one argument, never through a shell.
#include "platform/Browser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "LogCapture.h"
#include "TempFolder.h"

namespace {

class SystemBrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* browser = std::getenv("BROWSER")) saved = browser;
  }
  void TearDown() override {
    if (saved)
      setenv("BROWSER", saved->c_str(), 1);
    else
      unsetenv("BROWSER");
  }

  // An opener that writes its argument count and first argument into a pipe the test reads.
  void UseRecordingOpener() {
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
    const auto opener = temp.Path() / "opener";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" << pipePath.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("BROWSER", opener.c_str(), 1);
  }

  // What the opener wrote, read until it closes the pipe; bounded by poll's time-out.
  std::string ReadOpened(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  TempFolder temp;
  std::filesystem::path pipePath = temp.Path() / "opened";
  std::optional<std::string> saved;
};

TEST_F(SystemBrowserTest, TheAddressReachesTheOpenerAsOneUntouchedArgument) {
  UseRecordingOpener();
  // Opened before the opener runs, without waiting for a writer.
  const int fd = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const auto marker = temp.Path() / "shell-ran";
  const std::string url = "https://example.org/a b?q=1&r=2;touch " + marker.string() + "&s=$(touch " + marker.string() +
                          ")`touch " + marker.string() + "`'\"";
  LogCapture log;
  platform::SystemBrowser().Open(url);
  EXPECT_EQ(ReadOpened(fd), "1\n" + url);
  close(fd);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(log.Errors().empty()) << log.Errors();
}

TEST_F(SystemBrowserTest, OnlyWebAddressesAreOpened) {
  UseRecordingOpener();
  for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "--help", "mailto:a@b.pl", "", "httpx://a"}) {
    SCOPED_TRACE(url);
    LogCapture log;
    platform::SystemBrowser().Open(url);
    EXPECT_PRED_FORMAT2(testing::IsSubstring, "not a web address", log.Errors());
  }
  // Nothing was started: with no opener ever writing, the pipe has no writer to wait for.
  const int fd = open(pipePath.c_str(), O_RDONLY | O_NONBLOCK);
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);
  close(fd);
}

TEST_F(SystemBrowserTest, AnOpenerThatCannotStartIsLogged) {
  setenv("BROWSER", (temp.Path() / "no-such-program").c_str(), 1);
  LogCapture log;
  platform::SystemBrowser().Open("http://example.org/");
  EXPECT_PRED_FORMAT2(testing::IsSubstring, "no-such-program", log.Errors());
}

}  // namespace
