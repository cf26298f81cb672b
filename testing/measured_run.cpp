/*
 * Starts a program with fork and execve, with its arguments and environment built beforehand,
 * standard input on /dev/null and its output on two pipes. The parent drains both pipes with poll
 * until both close or the timeout kills the child. It then reaps the child with wait4 for its exit
 * status and peak resident size. A failure before or at the fork leaves the result at its
 * defaults, with code -1.
 */
#include "testing/measured_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace brc_test {

namespace {

// Between fork and exec only calls that are safe in a child of a threaded process: the argument and
// environment arrays are made before the fork.
[[noreturn]] void child(char* const* args, char* const* envp, const char* folder, uint64_t file_cap, int out_fd,
                        int err_fd) {
  // Set-up failures exit with 126 and a failed execve with 127, the codes shells use for a program
  // that cannot run or cannot be found.
  if (*folder && chdir(folder) != 0) _exit(126);
  const int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(126);
  if (file_cap != UINT64_MAX) {
    // A write past the cap fails with EFBIG instead of killing the writer with SIGXFSZ; an ignored
    // signal stays ignored across exec.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit cap;
    // The soft and hard limits are both set, so the program cannot raise its own cap.
    cap.rlim_cur = cap.rlim_max = rlim_t(file_cap);
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(126);
  }
  execve(args[0], args, envp);
  _exit(127);
}

}  // namespace

measured_result run_measured(const std::vector<std::string>& argv, const measured_options& options) {
  measured_result r;
  int out_pipe[2], err_pipe[2];
  if (argv.empty() || pipe(out_pipe) != 0) return r;
  if (pipe(err_pipe) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return r;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // An inherited entry is dropped when it starts with a given name followed by '='. With env
    // {HOME, "/x"}, "HOME=/y" goes and "HOME=/x" is appended later, while "HOMEDIR=/z" stays.
    for (const auto& [name, value] : options.env) replaced = replaced || entry.rfind(name + "=", 0) == 0;
    if (!replaced) env_text.push_back(entry);
  }
  for (const auto& [name, value] : options.env) env_text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string folder = options.folder.string();
  const pid_t pid = fork();
  if (pid == 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    child(args.data(), envp.data(), folder.c_str(), options.file_cap, out_pipe[1], err_pipe[1]);
  }
  // The parent drops its write ends; otherwise read would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return r;
  }
  // Both pipes are drained as the child writes, so that a full pipe never stalls it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeout_s);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&r.out, &r.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    // A failed poll, such as one interrupted by a signal, is retried with the time left
    // recomputed.
    if (poll(fds, 2, int(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        texts[i]->append(buf, std::size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int status = 0;
  struct rusage usage;
  std::memset(&usage, 0, sizeof usage);
  if (wait4(pid, &status, 0, &usage) == pid) {
    // A child killed by the timeout's SIGKILL reports 128 + 9 = 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
#if defined(__APPLE__)
    r.peak = uint64_t(usage.ru_maxrss);  // bytes
#else
    // Linux counts ru_maxrss in KiB, so 2048 becomes 2097152 bytes.
    r.peak = uint64_t(usage.ru_maxrss) * 1024;  // KiB
#endif
  }
  return r;
}

}  // namespace brc_test
