#include "testing/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "testing/disc_kit.h"

namespace brc_test {
namespace {

using namespace std::chrono_literals;

constexpr int kFirstDisplay = 100;  // clear of the numbers desktops and CI wrappers take
constexpr int kDisplays = 400;
constexpr int kAttempts = 40;
constexpr auto kStartTimeout = 30s;
constexpr auto kStopTimeout = 5s;

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string lock_path(int n) { return "/tmp/.X" + std::to_string(n) + "-lock"; }
std::string socket_path(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }

bool connects(const sockaddr_un& addr, socklen_t len) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0;
  close(fd);
  return ok;
}

// Whether a server accepts connections on display n (its socket file, or on Linux the abstract
// socket of the same name, which the server also listens on).
bool accepts(int n) {
  const std::string path = socket_path(n);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() + 2 > sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (connects(addr, sizeof addr)) return true;
#ifdef __linux__
  sockaddr_un abstract{};
  abstract.sun_family = AF_UNIX;
  std::memcpy(abstract.sun_path + 1, path.c_str(), path.size());
  return connects(abstract, socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size()));
#else
  return false;
#endif
}

std::string find_on_path(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = (end > start ? dirs.substr(start, end - start) : ".") + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

std::string file_text(int fd) {
  std::string text;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = read(fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(got));
  return text;
}

// Stops a server we started and reaps it; SIGKILL when it does not stop in time.
void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

xvfb_server::xvfb_server(std::vector<std::string> screens, int first) {
  const std::string program = find_on_path("Xvfb");
  if (program.empty()) throw std::runtime_error("xvfb_server: Xvfb is not installed");
  char log_name[] = "/tmp/brc-xvfb-XXXXXX";
  const int log_fd = mkstemp(log_name);
  if (log_fd < 0) throw std::runtime_error("xvfb_server: no temporary file");
  log_ = log_name;

  const pid_t parent = getpid();
  const int start = first >= kFirstDisplay && first < kFirstDisplay + kDisplays ? first - kFirstDisplay
                                                                                 : int(parent % kDisplays);
  std::string tried;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int n = kFirstDisplay + (start + attempt) % kDisplays;
    if (exists(lock_path(n)) || exists(socket_path(n))) continue;

    std::vector<std::string> args = {program, ":" + std::to_string(n)};
    for (size_t i = 0; i < screens.size(); ++i) {
      args.push_back("-screen");
      args.push_back(std::to_string(i));
      args.push_back(screens[i]);
    }
    for (const char* a : {"-nolisten", "tcp", "-noreset"}) args.emplace_back(a);

    if (ftruncate(log_fd, 0) == 0) lseek(log_fd, 0, SEEK_SET);  // each attempt's output on its own
    // The server writes its display number to this pipe once it listens on every socket. A lock
    // file and a connection alone can be another server's: a server that loses the race for a
    // number writes its lock file before it finds the sockets taken and gives up. (With the pipe,
    // Xvfb writes no lock file; the socket file marks the number as taken.)
    int ready[2];
    if (pipe(ready) != 0) break;
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    args.push_back("-displayfd");
    args.push_back(std::to_string(ready[1]));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
      close(ready[0]);
      close(ready[1]);
      break;
    }
    if (pid == 0) {
#ifdef __linux__
      // The server goes with the test process, however that ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
      if (getppid() != parent) _exit(126);
      const int null_fd = open("/dev/null", O_RDONLY);
      if (null_fd >= 0) dup2(null_fd, 0);
      dup2(log_fd, 1);
      dup2(log_fd, 2);
      execv(program.c_str(), argv.data());
      _exit(127);
    }

    close(ready[1]);
    fcntl(ready[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    bool exited = false;
    std::string said;  // what the server wrote to the pipe: its number and a line break when ready
    while (std::chrono::steady_clock::now() < deadline) {
      char buf[16];
      const ssize_t got = read(ready[0], buf, sizeof buf);
      if (got > 0) said.append(buf, size_t(got));
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        exited = true;  // most likely another server took the number first
        break;
      }
      if (said == std::to_string(n) + "\n" && accepts(n)) {
        close(ready[0]);
        pid_ = pid;
        display_ = ":" + std::to_string(n);
        close(log_fd);
        unlink(log_.c_str());  // only a failed start needs the text; nothing is left behind
        log_.clear();
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
    close(ready[0]);
    tried += "--- :" + std::to_string(n) + "\n" + file_text(log_fd);
    if (!exited) {
      stop(pid);
      break;  // a server that does not come up in 30 s will not on another number either
    }
  }
  close(log_fd);
  unlink(log_.c_str());
  throw std::runtime_error("xvfb_server: Xvfb did not start:\n" + tried);
}

xvfb_server::~xvfb_server() { stop(pid_); }

}  // namespace brc_test
