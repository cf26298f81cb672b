#include "host/common/message.h"

#include <cstdio>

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
