// The private X server: it must come up on a number nobody holds, answer real X clients, and be gone
// once the test is done with it.
#include "testing/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "testing/disc_kit.h"

namespace brc_test {
namespace {

// What xdpyinfo, an X client of its own, says about the display.
run_result dpyinfo(const std::string& display) { return run("DISPLAY=" + display + " xdpyinfo"); }

// No such process, or only its exit status left for a parent to collect.
bool gone(int pid) {
  if (kill(pid, 0) == -1 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_text, name, state;
  return stat >> pid_text >> name >> state && state == "Z";
}

bool gone_within(int pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!gone(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(XvfbServer, ServesItsScreensAndStopsWithTheTest) {
  BRC_REQUIRE_TOOL("xdpyinfo");
  int pid = 0;
  {
    xvfb_server server({"1280x1024x24", "800x600x24"});
    pid = server.pid();
    const run_result info = dpyinfo(server.display());
    ASSERT_TRUE(info.ok()) << info.log;
    EXPECT_NE(info.log.find("name of display:    " + server.display()), std::string::npos) << info.log;
    EXPECT_NE(info.log.find("number of screens:    2"), std::string::npos) << info.log;
    EXPECT_NE(info.log.find("dimensions:    1280x1024 pixels"), std::string::npos) << info.log;
    EXPECT_NE(info.log.find("dimensions:    800x600 pixels"), std::string::npos) << info.log;
  }
  EXPECT_TRUE(gone(pid));
}

TEST(XvfbServer, ANumberThatIsTakenIsPassedOver) {
  BRC_REQUIRE_TOOL("xdpyinfo");
  const int first = 100 + int(getpid() % 300);
  xvfb_server a({"640x480x24"}, first);
  // The second server starts from the same number: it must not share (or steal) the first's display.
  xvfb_server b({"800x600x24"}, first);
  ASSERT_NE(a.display(), b.display());
  EXPECT_NE(dpyinfo(a.display()).log.find("640x480 pixels"), std::string::npos);
  EXPECT_NE(dpyinfo(b.display()).log.find("800x600 pixels"), std::string::npos);

  // A number whose lock and socket files are gone while its server still listens (on Linux, on the
  // abstract socket as well): the server started there fails, and the next number is taken instead.
  const std::string n = a.display().substr(1);
  std::remove(("/tmp/.X" + n + "-lock").c_str());
  std::remove(("/tmp/.X11-unix/X" + n).c_str());
  xvfb_server c({"1024x768x24"}, std::stoi(n));
  EXPECT_NE(c.display(), a.display());
  EXPECT_NE(dpyinfo(c.display()).log.find("1024x768 pixels"), std::string::npos);
  EXPECT_NE(dpyinfo(a.display()).log.find("640x480 pixels"), std::string::npos);  // a is untouched
}

#ifdef __linux__
TEST(XvfbServer, GoesWhenTheTestProcessDiesWithoutCleaningUp) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A test that crashes: the server is made, and the process ends without running any destructor.
    close(fds[0]);
    int pid = -1;
    try {
      pid = (new xvfb_server())->pid();
    } catch (...) {
    }
    (void)!write(fds[1], &pid, sizeof pid);
    _exit(0);
  }
  close(fds[1]);
  int server = -1;
  const bool got = read(fds[0], &server, sizeof server) == sizeof server;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  ASSERT_TRUE(got && server > 0) << "the server did not start";
  EXPECT_TRUE(gone_within(server, std::chrono::seconds(10))) << "Xvfb " << server << " outlived its test";
  if (!gone(server)) kill(server, SIGKILL);
}
#endif

}  // namespace
}  // namespace brc_test
