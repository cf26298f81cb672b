// The game's C library: byte and string loops, the compact formatted print, the C random-number
// generator, the general allocator and the game's own small helpers (clamps, string joining, debug
// hooks). Everything works on guest memory at EE addresses; pointers and counts are 32-bit guest
// words, C `int` is int32_t.
//
// The functions keep the game's names inside namespace clib (so they never meet the host's C library);
// the function list registers them under those names.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/frame.h"
#include "game/runtime/record.h"

// C error numbers of the game's library.
inline constexpr uint32_t CLIB_ENOMEM = 12;
inline constexpr uint32_t CLIB_EDOM = 33;
inline constexpr uint32_t CLIB_ERANGE = 34;

// The C library's per-program record; its address is the word at brc_sym_impure_ptr. Only the
// fields the game's code touches are named.
struct ReentRecord : brc_record<ReentRecord> {
  static constexpr field<uint32_t> error{0};       // the C error number
  static constexpr field<uint32_t> rand_seed{88};  // the seed of rand
  static constexpr uint32_t bytes = 92;
};
BRC_RECORD(ReentRecord, error, rand_seed);

// The allocator's chunk: a size word just below the user block, the previous chunk's size below that
// (valid while the previous chunk is free), and two links while the chunk itself is free.
struct MallocChunk : brc_record<MallocChunk> {
  static constexpr field<uint32_t> prev_size{0};
  static constexpr field<uint32_t> size{4};  // bit 0: the chunk below is in use
  static constexpr field<uint32_t> fd{8};    // the user block starts here
  static constexpr field<uint32_t> bk{12};
  static constexpr uint32_t min_size = 16;
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(MallocChunk, prev_size, size, fd, bk);

// The allocator's state in the game's data, at brc_sym_malloc_av: 128 bins, each a fake chunk of two
// link words (bin i's links are words 2i and 2i + 1 of `links`, its chunk starts 8 bytes before
// them), where bin 0's forward link is the top chunk and its size word the map of marked bin blocks;
// then the tuning words and the statistics.
struct MallocState : brc_record<MallocState> {
  static constexpr field<uint32_t> head{0};         // bin 0's unused size-of-previous word, 0
  static constexpr field<uint32_t> binblocks{4};    // bit b: bins 4b to 4b + 3 may hold chunks
  static constexpr field_array<uint32_t, 256> links{8};
  static constexpr view<uint32_t> top{8};           // the top chunk, read as bin 0's forward link
  static constexpr field<uint64_t> trim_threshold{0x408};
  static constexpr field<uint32_t> top_pad{0x410};
  static constexpr field<uint32_t> sbrk_base{0x418};  // the first break, -1 before
  static constexpr field<uint64_t> max_sbrked{0x420}; // the most ever taken from the break
  static constexpr field<uint64_t> max_total{0x428};  // the most in use in total
  static constexpr field<uint32_t> sbrked{0x430};     // taken from the break now
  static constexpr uint32_t bytes = 0x434;
};
BRC_RECORD(MallocState, head, binblocks, links, top, trim_threshold, top_pad, sbrk_base, max_sbrked, max_total,
           sbrked);

// One argument of a variadic call: a 32-bit word, or a 64-bit doubleword (guest_arg::dword) that the
// callee reads with an 'l' conversion.
struct guest_arg {
  constexpr guest_arg(uint32_t word) : value(word) {}
  constexpr guest_arg(int32_t word) : value(uint32_t(word)) {}
  static constexpr guest_arg dword(uint64_t d) {
    guest_arg a(0u);
    a.value = d;
    a.wide = true;
    return a;
  }
  uint64_t value;
  bool wide = false;
};

// A variadic argument block on the guest stack, as the game's callers lay theirs out: each argument
// takes the next 32-bit word, a doubleword the next address that is a multiple of 8. The callee gets
// addr(); the block is given back when the scope ends.
class guest_args {
 public:
  guest_args(Core& c, std::initializer_list<guest_arg> args)
      : guest_args(c, std::span<const guest_arg>(args.begin(), args.size())) {}
  guest_args(Core& c, std::span<const guest_arg> args) : frame_(c, room(args)) {
    uint32_t at = frame_.addr();
    for (const guest_arg& a : args) {
      if (a.wide) {
        at = (at + 7u) & ~7u;
        c.st_u64(at, a.value);
        at += 8;
      } else {
        c.st_u32(at, uint32_t(a.value));
        at += 4;
      }
    }
  }
  uint32_t addr() const { return frame_.addr(); }

 private:
  static uint32_t room(std::span<const guest_arg> args) {
    uint32_t n = 4;  // room to move the first doubleword to a multiple of 8
    for (const guest_arg& a : args) n = a.wide ? ((n + 7u) & ~7u) + 8 : n + 4;
    return n;
  }
  guest_frame frame_;
};

// The C library's data as the boot executable holds it before its first call: every bin linked to
// itself, the initial empty top, a trim threshold of 128 KB, no top pad, no first break, no
// statistics; the re-entrancy pointer at `record` (error 0, seed 1) and the break at `brk`. The game
// takes these from its executable; tests and callers without one write them with this.
void clib_initial_data(Core& c, uint32_t record, uint32_t brk);

namespace clib {

// put_number's flags.
inline constexpr uint32_t PN_LEFT = 1;   // '-': left-justify
inline constexpr uint32_t PN_ZERO = 2;   // '0': pad with zeros
inline constexpr uint32_t PN_ALT = 4;    // '#': 0x prefix, leading octal 0
inline constexpr uint32_t PN_PLUS = 8;   // '+'
inline constexpr uint32_t PN_SPACE = 16; // ' '

// Memory and strings: standard C results, every copy one byte at a time from the lowest address
// (memmove from the highest when dst is above src).
uint32_t memcpy(Core& c, uint32_t dst, uint32_t src, uint32_t n);
uint32_t memmove(Core& c, uint32_t dst, uint32_t src, uint32_t n);
uint32_t memset(Core& c, uint32_t dst, int32_t ch, uint32_t n);
int32_t memcmp(Core& c, uint32_t a, uint32_t b, uint32_t n);
uint32_t strcpy(Core& c, uint32_t dst, uint32_t src);
uint32_t strcat(Core& c, uint32_t dst, uint32_t src);
int32_t strcmp(Core& c, uint32_t a, uint32_t b);
uint32_t strlen(Core& c, uint32_t s);
void strmarge(Core& c, uint32_t dst, uint32_t s1, uint32_t s2);  // s1, s2 and a NUL at dst

// Formatted printing. `ap` is the address of a variadic argument block (guest_args).
int32_t vsprintf(Core& c, uint32_t buf, uint32_t fmt, uint32_t ap);
// Writes one integer conversion at out and returns the address after it. sign is the sign character
// or 0, precision < 0 means none given; the digits are made in the 32 bytes below the stack pointer.
uint32_t put_number(Core& c, uint32_t out, uint64_t value, uint32_t base, int32_t upper, int32_t sign,
                    int32_t width, int32_t precision, uint32_t flags);
int32_t sprintf(Core& c, uint32_t buf, uint32_t fmt, uint32_t ap);
uint32_t G_sprintf(Core& c, uint32_t buf, uint32_t fmt, uint32_t ap);  // returns the buffer used
uint32_t G_sprintf_arg1(Core& c, uint32_t fmt, uint32_t a);            // into the shared print buffer
uint32_t G_sprintf_arg2(Core& c, uint32_t fmt, uint32_t a, uint32_t b);
uint32_t G_sprintf_arg3(Core& c, uint32_t fmt, uint32_t a, uint32_t b, uint32_t x);

// Random numbers: the seed word is the record's.
int32_t rand(Core& c);
void srand(Core& c, uint32_t seed);

// The C error number: `__errno` gives the record's address, whose first word it is.
uint32_t errno_addr(Core& c);

// The allocator, on the record at `r` (malloc and free use the one the re-entrancy pointer names).
uint32_t malloc(Core& c, uint32_t n);
void free(Core& c, uint32_t p);
uint32_t _malloc_r(Core& c, uint32_t r, uint32_t n);
void _free_r(Core& c, uint32_t r, uint32_t p);
uint32_t _calloc_r(Core& c, uint32_t r, uint32_t count, uint32_t size);
int32_t _malloc_trim_r(Core& c, uint32_t r, uint32_t pad);
void malloc_extend_top(Core& c, uint32_t r, uint32_t nb);
// Moves the break by a signed amount up to EE 0x1FE0000; returns the old break, or 0xFFFFFFFF with
// the error number ENOMEM.
uint32_t sbrk(Core& c, int32_t incr);
uint32_t _sbrk_r(Core& c, uint32_t r, int32_t incr);

// Integers: abs (INT_MIN stays INT_MIN) and the game's clamps.
int32_t abs(Core& c, int32_t x);
int32_t g_round(Core& c, int32_t v, int32_t max, int32_t min);  // max is tested first
int32_t g_roundmin(Core& c, int32_t v, int32_t min);
int32_t g_roundmax(Core& c, int32_t v, int32_t max);

// Debug hooks: they do nothing.
void debugf(Core& c, uint32_t fmt, uint32_t ap);
void fdebugf(Core& c, uint32_t stream, uint32_t fmt, uint32_t ap);
void trapa(Core& c, uint32_t code);

}  // namespace clib
