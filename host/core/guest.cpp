/*
 * Every host access to guest memory is range-checked against three windows: main RAM, the 16 KiB
 * scratchpad, and the Core's own area up to host->own_end. Any other span prints a report with the
 * field number and exits with code 3. Writes go through ee_ptr, which marks the span with
 * core_state_touch after the check; reads mark nothing. shim_vlog counts exact repeats of the
 * previous line, and shim_log_flush writes that count before the next different line.
 */
#include "host/core/guest.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/le.h"
#include "host/core/core_host.h"
#include "host/core/core_state.h"

namespace {

constexpr uint64_t kSprBase = 0x70000000;
constexpr uint64_t kSprEnd = 0x70004000;

// Main RAM, the scratchpad or the Core's own area, and nothing else.
bool allowed(const core_host* host, uint32_t addr, uint32_t length) {
  // Summed in 64 bits so a span cannot wrap: 0xFFFFFFF0 + 0x20 gives 0x100000010, which is past
  // every window.
  const uint64_t a = addr;
  const uint64_t end = a + length;
  if (end <= EE_RAM_SIZE) return true;
  if (a >= kSprBase && end <= kSprEnd) return true;
  // The upper bound is per host: with own_end 0x70131000 a word at 0x70130FFC passes and one at
  // 0x70131000 fails.
  return a >= CORE_OWN_BASE && end <= host->own_end;
}

[[noreturn]] void out_of_range(core_host* host, uint32_t addr, uint32_t length) {
  std::fprintf(stderr, "brc: field %u: EE access out of range: 0x%08x+%u\n", host->field, addr, length);
  if (host->log) {
    std::fprintf(host->log, "f%06u FATAL EE access out of range: 0x%08x+%u\n", host->field, addr, length);
    std::fflush(host->log);
  }
  std::exit(3);
}

const uint8_t* checked(core_host* host, uint32_t addr, uint32_t length) {
  if (!allowed(host, addr, length)) out_of_range(host, addr, length);
  // The guest address is used directly as the offset into host->mem, so the mapping must reach
  // own_end.
  return host->mem + addr;
}

}  // namespace

uint8_t* ee_ptr(core_host* host, uint32_t addr, uint32_t length) {
  const uint8_t* p = checked(host, addr, length);
  // The check runs first, so a rejected write marks no page.
  core_state_touch(host, addr, length);
  return const_cast<uint8_t*>(p);
}

const uint8_t* ee_rptr(core_host* host, uint32_t addr, uint32_t length) { return checked(host, addr, length); }

uint32_t ee_r32(core_host* host, uint32_t addr) { return le_u32(checked(host, addr, 4)); }

uint16_t ee_r16(core_host* host, uint32_t addr) { return le_u16(checked(host, addr, 2)); }

uint8_t ee_r8(core_host* host, uint32_t addr) { return *checked(host, addr, 1); }

void ee_w8(core_host* host, uint32_t addr, uint8_t value) { *ee_ptr(host, addr, 1) = value; }

void ee_w16(core_host* host, uint32_t addr, uint16_t value) { le_put_u16(ee_ptr(host, addr, 2), value); }

void ee_w32(core_host* host, uint32_t addr, uint32_t value) { le_put_u32(ee_ptr(host, addr, 4), value); }

void ee_w64(core_host* host, uint32_t addr, uint64_t value) { le_put_u64(ee_ptr(host, addr, 8), value); }

// Each byte is checked alone, so a string running off a window exits at its first outside byte
// with length 1. A size of 1 yields an empty string.
char* ee_str(core_host* host, uint32_t addr, char* buf, std::size_t size) {
  std::size_t n = 0;
  for (; n + 1 < size; ++n) {
    const char c = char(*checked(host, addr + uint32_t(n), 1));
    if (!c) break;
    buf[n] = c;
  }
  buf[n] = 0;
  return buf;
}

void shim_log(core_host* host, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  shim_vlog(host, fmt, ap);
  va_end(ap);
}

void shim_vlog(core_host* host, const char* fmt, std::va_list ap) {
  if (!host->log) return;
  char line[512];
  std::vsnprintf(line, sizeof line, fmt, ap);
  // The comparison happens after vsnprintf has cut the line to 511 characters, so lines that agree
  // in that prefix fold together.
  if (std::strcmp(line, host->log_last) == 0) {
    ++host->log_repeats;
    return;
  }
  shim_log_flush(host);
  std::fprintf(host->log, "f%06u %s\n", host->field, line);
  std::memcpy(host->log_last, line, sizeof line);
}

void shim_log_flush(core_host* host) {
  // The count covers every occurrence: three equal lines leave log_repeats at 2 and print "  x3".
  if (host->log && host->log_repeats) std::fprintf(host->log, "  x%u\n", host->log_repeats + 1);
  host->log_repeats = 0;
}

const char* log_addr(uint32_t addr, char buf[16]) {
  if (addr > 0x7000FFFFu)
    std::snprintf(buf, 16, "core");
  else
    std::snprintf(buf, 16, "0x%08x", addr);
  return buf;
}

const char* log_str(core_host* host, uint32_t addr, char* buf, std::size_t size) {
  if (size < 3) {  // not even the quotes fit
    if (size) buf[0] = 0;
    return buf;
  }
  if (addr == 0) {
    std::snprintf(buf, size, "NULL");
    return buf;
  }
  char text[256];
  ee_str(host, addr, text, sizeof text);
  std::size_t at = 0;
  buf[at++] = '"';
  // An escape takes four bytes, and the closing quote and NUL follow it, hence at + 6 < size. With
  // size 12, five characters fit. With size 7 or less, the text is dropped entirely.
  if (text[0] && size > 7) {
    for (const char* p = text; *p && at + 6 < size; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
        at += std::size_t(std::snprintf(buf + at, size - at, "\\x%02x", c));
      else
        buf[at++] = char(c);
    }
  }
  buf[at++] = '"';
  buf[at] = 0;
  return buf;
}
