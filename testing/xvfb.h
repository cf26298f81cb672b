// A private X server for tests that open real windows: Xvfb on a display number nobody uses, started
// and stopped by the test itself, so the test command needs no wrapper and nothing is left running.
//
// The constructor tries display numbers until one starts (a number another server holds is skipped,
// and a server that loses the race for a number is replaced by one on the next), then waits until the
// server accepts connections. The destructor stops it and waits for it. Should the test process die
// instead, the server is told to stop by the system (on Linux) as its parent goes.
//
// Make it on the thread that runs the test: on Linux the server is bound to the life of the thread
// that started it. Failures throw std::runtime_error with Xvfb's own output; GoogleTest reports them.
#pragma once

#include <string>
#include <vector>

namespace brc_test {

class xvfb_server {
 public:
  // One X screen per entry, "WxHxDepth". Display numbers are tried from `first` (100 to 499; 0 picks
  // one from the process id, so that tests running side by side seldom try the same numbers).
  explicit xvfb_server(std::vector<std::string> screens = {"1280x1024x24"}, int first = 0);
  ~xvfb_server();
  xvfb_server(const xvfb_server&) = delete;
  xvfb_server& operator=(const xvfb_server&) = delete;

  // ":N", the value for DISPLAY.
  const std::string& display() const { return display_; }
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  std::string display_;
  std::string log_;  // the server's output while it starts
};

}  // namespace brc_test
