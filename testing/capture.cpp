/*
 * Capture helpers built on POSIX calls. One is a FILE kept in memory through open_memstream.
 * Another redirects standard error to a temporary file while a callback runs. The third is an
 * environment variable that its destructor puts back as it was.
 */
#include "testing/capture.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "testing/disc_kit.h"

namespace brc_test {

captured_log::captured_log() : file_(open_memstream(&buf_, &len_)) {
  if (!file_) throw std::runtime_error("captured_log: no memory stream");
}

captured_log::~captured_log() {
  std::fclose(file_);
  std::free(buf_);
}

std::string captured_log::text() { return std::string(view()); }

std::string_view captured_log::view() {
  // open_memstream updates buf_ and len_ only on a flush or close, so the flush must come before
  // reading them.
  std::fflush(file_);
  return std::string_view(buf_, len_);
}

std::string stderr_of(const std::function<void()>& body) {
  // Flushing first keeps output buffered earlier out of the capture.
  std::fflush(stderr);
  char name[] = "/tmp/brc-stderr-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) throw std::runtime_error("stderr_of: no temporary file");
  const int saved = dup(2);
  dup2(fd, 2);
  body();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(fd);
  std::string text = read_text(name);
  unlink(name);
  return text;
}

scoped_env::scoped_env(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

scoped_env::~scoped_env() {
  if (old_)
    setenv(name_, old_->c_str(), 1);
  else
    unsetenv(name_);
}

}  // namespace brc_test
