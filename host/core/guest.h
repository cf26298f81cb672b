// Host access to the Core's guest memory, and the Core log.
//
// Host code never touches guest memory by raw address: these accessors allow only main RAM, the
// scratchpad and the Core's own area, end the program (exit code 3) with a fixed report on any other
// address, and mark the pages they write. The log writes one line per import call or host event,
// prefixed with the field number, folding runs of identical lines into a count.
//
// The exit is for the Core's own faults. Host code that places bytes from a file (the ELF loader)
// checks the range against guest RAM first and fails with a message instead.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

struct core_host;

// Main RAM: guest addresses [0, EE_RAM_SIZE).
inline constexpr uint32_t EE_RAM_SIZE = 0x2000000;

uint8_t* ee_ptr(core_host* host, uint32_t addr, uint32_t length);         // checked, marks pages written
const uint8_t* ee_rptr(core_host* host, uint32_t addr, uint32_t length);  // checked, marks nothing
uint32_t ee_r32(core_host* host, uint32_t addr);
uint16_t ee_r16(core_host* host, uint32_t addr);
uint8_t ee_r8(core_host* host, uint32_t addr);
void ee_w8(core_host* host, uint32_t addr, uint8_t value);
void ee_w16(core_host* host, uint32_t addr, uint16_t value);
void ee_w32(core_host* host, uint32_t addr, uint32_t value);
void ee_w64(core_host* host, uint32_t addr, uint64_t value);
// Copies a NUL-terminated guest string of at most size - 1 characters; always terminated.
char* ee_str(core_host* host, uint32_t addr, char* buf, std::size_t size);

void shim_log(core_host* host, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void shim_vlog(core_host* host, const char* fmt, std::va_list ap) __attribute__((format(printf, 2, 0)));
// Writes the pending repeat count of the last line.
void shim_log_flush(core_host* host);
// "core" for the Core's own area and above, else "0x%08x".
const char* log_addr(uint32_t addr, char buf[16]);
// "NULL" for address 0, else the guest string quoted, unprintable bytes, '"' and '\' as \xNN.
const char* log_str(core_host* host, uint32_t addr, char* buf, std::size_t size);
