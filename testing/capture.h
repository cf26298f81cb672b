// Small helpers for tests that read what code writes: a log stream held in memory, standard error of
// a block of code, and an environment variable set for one scope.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/common/message.h"

namespace brc_test {

// A FILE* whose text the test reads back.
class captured_log {
 public:
  captured_log();
  ~captured_log();
  captured_log(const captured_log&) = delete;
  captured_log& operator=(const captured_log&) = delete;
  FILE* file() { return file_; }
  std::string text();
  // The text written so far without copying it: valid until the next write to the file.
  std::string_view view();

 private:
  char* buf_ = nullptr;
  std::size_t len_ = 0;
  FILE* file_;
};

// A message sink that keeps every line a module reports, in order.
class captured_notes {
 public:
  captured_notes() : sink_{&captured_notes::keep, this} {}
  captured_notes(const captured_notes&) = delete;
  captured_notes& operator=(const captured_notes&) = delete;
  const msg_sink* sink() const { return &sink_; }
  const std::string& text() const { return text_; }

 private:
  static void keep(void* user, const char* line) { static_cast<captured_notes*>(user)->text_ += line; }
  msg_sink sink_;
  std::string text_;
};

// What the code wrote to standard error (file descriptor 2) while it ran.
std::string stderr_of(const std::function<void()>& body);

// Sets (or, with nullptr, clears) an environment variable until the end of the scope.
class scoped_env {
 public:
  scoped_env(const char* name, const char* value);
  ~scoped_env();
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace brc_test
