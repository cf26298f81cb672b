/*
 * Turns host failures and notices into text for the caller. Failures are formatted into the
 * caller's buffer and report -1. Notices are formatted whole, however long, and handed to a sink.
 * The command lookups read environment variables set by the run script and treat an empty value as
 * unset.
 */
#include "host/common/message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Writes nothing for a null or empty buffer, but still reports failure, so callers can pass no
// buffer.
int msg_vfail(char* buf, std::size_t size, const char* fmt, std::va_list ap) {
  if (buf && size > 0) std::vsnprintf(buf, size, fmt, ap);
  return -1;
}

int msg_fail(char* buf, std::size_t size, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  msg_vfail(buf, size, fmt, ap);
  va_end(ap);
  return -1;
}

// Strips the prefix once and only one final break, then prints the rest with a precision so the
// line needs no copy.
int msg_fail_line(char* buf, std::size_t size, const char* line) {
  if (std::strncmp(line, "brc: ", 5) == 0) line += 5;
  std::size_t n = std::strlen(line);
  if (n && line[n - 1] == '\n') --n;
  return msg_fail(buf, size, "%.*s", int(n), line);
}

void msg_vnote(const msg_sink* sink, const char* fmt, std::va_list ap) {
  if (!sink || !sink->line) return;
  char small[512];
  std::va_list again;
  // vsnprintf consumes ap, so a copy is kept for the second pass that a long line needs.
  va_copy(again, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  // An encoding error drops the line rather than showing part of it.
  if (n < 0) {
    va_end(again);
    return;
  }
  if (std::size_t(n) < sizeof small) {
    va_end(again);
    sink->line(sink->user, small);
    return;
  }
  std::string big(std::size_t(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, again);
  va_end(again);
  sink->line(sink->user, big.c_str());
}

void msg_note(const msg_sink* sink, const char* fmt, ...) {
  std::va_list ap;
  va_start(ap, fmt);
  msg_vnote(sink, fmt, ap);
  va_end(ap);
}

const char* msg_command(const char* program) {
  const char* given = std::getenv("BRC_COMMAND");
  return given && *given ? given : program;
}

const char* msg_command_of(const char* release_id) {
  char name[32];
  // snprintf returns the untruncated length, so an id of 20 or more characters (12 for the prefix
  // plus the terminator overflow 32) yields nullptr.
  if (!release_id || std::snprintf(name, sizeof name, "BRC_COMMAND_%s", release_id) >= int(sizeof name)) return nullptr;
  const char* given = std::getenv(name);
  return given && *given ? given : nullptr;
}
