// One English sentence in a caller's message buffer: how every host module reports a failure.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats into buf as vsnprintf does (cut to size, always terminated; nothing written when size is 0)
// and returns -1, so a failing function can end with `return msg_fail(msg, size, "...", ...)`.
int msg_fail(char* buf, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
int msg_vfail(char* buf, std::size_t size, const char* fmt, std::va_list ap) __attribute__((format(printf, 3, 0)));
