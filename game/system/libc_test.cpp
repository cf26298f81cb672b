#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/runtime/symbols.h"
#include "game/system/functions.h"
#include "game/system/libc.h"
#include "game/system/rows/libc.h"
#include "testing/core_kit.h"

namespace libc_test {

using brc_test::trap_of;

constexpr uint32_t kRecord = 0x610000;  // the re-entrancy record of these tests
constexpr uint32_t kBuf = 0x2000;       // output buffer
constexpr uint32_t kHello = 0x1000;     // "hello"

class Clib : public ::testing::Test {
 protected:
  void SetUp() override {
    clib_initial_data(c, kRecord, 0x640000);
    put(kHello, "hello");
  }
  void put(uint32_t a, const std::string& s) {
    for (size_t i = 0; i <= s.size(); ++i) c.st_u8(a + uint32_t(i), i < s.size() ? uint8_t(s[i]) : 0);
  }
  std::string str(uint32_t a) {
    std::string s;
    for (uint8_t b; (b = c.ld_u8(a + uint32_t(s.size()))) != 0;) s += char(b);
    return s;
  }
  std::string bytes(uint32_t a, uint32_t n) {
    std::string s;
    for (uint32_t i = 0; i < n; ++i) s += char(c.ld_u8(a + i));
    return s;
  }
  brc_test::test_core t;
  Core& c = t.c;
};

// ---- memory and strings

TEST_F(Clib, CopiesRunUpwardOneByteAtATime) {
  struct Case {
    uint32_t dst_offset;  // from the source
    uint32_t n;
    const char* expect;  // the 12 bytes from the source on
  };
  // The source holds "abcdefghijkl". A target above the source inside the copied range repeats the
  // bytes between them, as a byte loop from the lowest address does.
  const Case cases[] = {
      {2, 8, "ababababab" "kl"},
      {1, 11, "aaaaaaaaaaaa"},
      {5, 7, "abcdeabcdeab"},
      {12, 12, "abcdefghijkl"},  // no overlap
  };
  for (const Case& k : cases) {
    put(0x3000, "abcdefghijkl");
    EXPECT_EQ(clib::memcpy(c, 0x3000 + k.dst_offset, 0x3000, k.n), 0x3000 + k.dst_offset);
    EXPECT_EQ(bytes(0x3000, 12), k.expect) << "offset " << k.dst_offset;
  }
  put(0x3000, "abcdefghijkl");
  clib::memcpy(c, 0x3000, 0x3003, 6);  // a target below the source: a plain copy
  EXPECT_EQ(bytes(0x3000, 12), "defghighijkl");
}

TEST_F(Clib, MemmoveKeepsTheSourceInBothDirections) {
  put(0x3000, "abcdefghijkl");
  EXPECT_EQ(clib::memmove(c, 0x3002, 0x3000, 8), 0x3002u);
  EXPECT_EQ(bytes(0x3000, 12), "ababcdefghkl");
  put(0x3000, "abcdefghijkl");
  clib::memmove(c, 0x3000, 0x3002, 8);
  EXPECT_EQ(bytes(0x3000, 12), "cdefghijijkl");
}

TEST_F(Clib, MemsetAndMemcmp) {
  put(0x3000, "abcdef");
  EXPECT_EQ(clib::memset(c, 0x3001, 0x1234, 3), 0x3001u);
  EXPECT_EQ(bytes(0x3000, 6), "a\x34\x34\x34" "ef") << "the low byte of the value";
  clib::memset(c, 0x3000, 'z', 0);
  EXPECT_EQ(c.ld_u8(0x3000), 'a') << "n of 0 writes nothing";

  put(0x3100, "ab\x80z");
  put(0x3200, "ab\x01z");
  EXPECT_EQ(clib::memcmp(c, 0x3100, 0x3200, 4), 0x80 - 0x01) << "bytes compare unsigned";
  EXPECT_EQ(clib::memcmp(c, 0x3200, 0x3100, 4), 0x01 - 0x80);
  EXPECT_EQ(clib::memcmp(c, 0x3100, 0x3200, 2), 0);
  EXPECT_EQ(clib::memcmp(c, 0x3100, 0x3200, 0), 0);
}

TEST_F(Clib, StringFunctions) {
  put(0x3000, "abc");
  put(0x3100, "abd");
  put(0x3200, "ab");
  put(0x3300, "\xff");
  EXPECT_EQ(clib::strlen(c, 0x3000), 3u);
  EXPECT_EQ(clib::strlen(c, 0x3003), 0u);
  EXPECT_EQ(clib::strcmp(c, 0x3000, 0x3100), 'c' - 'd');
  EXPECT_EQ(clib::strcmp(c, 0x3000, 0x3200), 'c') << "at b's end: a's byte minus the NUL";
  EXPECT_EQ(clib::strcmp(c, 0x3200, 0x3000), -'c');
  EXPECT_EQ(clib::strcmp(c, 0x3300, 0x3000), 0xFF - 'a') << "unsigned bytes";
  EXPECT_EQ(clib::strcmp(c, 0x3000, 0x3000), 0);

  put(0x4000, "xxxxxxxxxxxx");
  EXPECT_EQ(clib::strcpy(c, 0x4000, 0x3000), 0x4000u);
  EXPECT_EQ(bytes(0x4000, 6), std::string("abc\0xx", 6)) << "the NUL comes along, nothing after it";
  EXPECT_EQ(clib::strcat(c, 0x4000, 0x3200), 0x4000u);
  EXPECT_EQ(bytes(0x4000, 7), std::string("abcab\0x", 7));
  clib::strcat(c, 0x4000, 0x3003);
  EXPECT_EQ(str(0x4000), "abcab") << "an empty source";

  put(0x4100, "yyyyyyyyyyyy");
  clib::strmarge(c, 0x4100, 0x3000, 0x3200);
  EXPECT_EQ(bytes(0x4100, 7), std::string("abcab\0y", 7));
  clib::strmarge(c, 0x4100, 0x3003, 0x3003);
  EXPECT_EQ(c.ld_u8(0x4100), 0) << "two empty strings leave the NUL alone";
}

TEST_F(Clib, OverlappingStringCopies) {
  put(0x3000, "abcdef");
  clib::strcpy(c, 0x3000, 0x3002);  // downward: the loop reads ahead of its writes
  EXPECT_EQ(bytes(0x3000, 7), std::string("cdef\0f\0", 7));
  // strmarge reads s2 after writing s1: here s2 has moved down by then
  put(0x3100, "abcdefgh");
  put(0x3300, "xy");
  clib::strmarge(c, 0x3100, 0x3300, 0x3104);
  EXPECT_EQ(bytes(0x3100, 8), std::string("xyefgh\0h", 8));
  // joining a string onto its own end would overwrite the NUL before reading it
  put(0x3100, "ab");
  EXPECT_EQ(trap_of([&] { clib::strmarge(c, 0x3100, 0x3100, 0x3100); }), WASM_RT_TRAP_OOB);
  // a target inside its own source would overwrite the NUL before reading it and never end
  put(0x3200, "abc");
  const uint32_t sp = c.sp;
  EXPECT_EQ(trap_of([&] { clib::strcpy(c, 0x3201, 0x3200); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(str(0x3200), "abc") << "nothing was written";
  EXPECT_EQ(c.sp, sp);
}

TEST_F(Clib, CopiesAtTheEndOfTheMemory) {
  const uint32_t end = uint32_t(c.mem_size);
  put(0x3000, "abcdefgh");
  clib::memcpy(c, end - 8, 0x3000, 8);
  EXPECT_EQ(bytes(end - 8, 8), "abcdefgh") << "the last byte of the memory is in reach";
  clib::memset(c, end - 8, '-', 8);
  // One byte too many: the loop stores up to the end, then traps on the next store.
  EXPECT_EQ(trap_of([&] { clib::memcpy(c, end - 4, 0x3000, 5); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(bytes(end - 8, 8), "----abcd");
  EXPECT_EQ(trap_of([&] { clib::memset(c, end - 2, 'z', 3); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(bytes(end - 4, 4), "abzz");
  EXPECT_EQ(trap_of([&] { clib::memmove(c, end - 2, 0x3000, 3); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(bytes(end - 4, 4), "abzz") << "downward: the first store is the one outside";
  EXPECT_EQ(trap_of([&] { clib::strcpy(c, end - 2, 0x3000); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(bytes(end - 4, 4), "abab");
  c.st_u8(end - 1, 'q');
  EXPECT_EQ(trap_of([&] { clib::strlen(c, end - 1); }), WASM_RT_TRAP_OOB) << "no NUL before the end";
  EXPECT_EQ(trap_of([&] { clib::memcmp(c, end - 1, end - 1, 2); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(clib::memcmp(c, end - 2, 0x3000, 4), 'q' - 'b') << "a difference before the end decides";
}

TEST_F(Clib, IntegerHelpers) {
  struct Case {
    int32_t v, a, b, round, roundmin, roundmax;
  };
  // g_round(v, max = a, min = b); g_roundmin(v, min = b); g_roundmax(v, max = a)
  const Case cases[] = {
      {5, 3, 10, 3, 10, 3},   // max is tested before min
      {5, 10, 3, 5, 5, 5},    // inside
      {2, 10, 3, 3, 3, 2},    // below min
      {12, 10, 3, 10, 12, 10},
      {10, 10, 3, 10, 10, 10},  // at max: v > max is false, v > min is true
      {3, 10, 3, 3, 3, 3},      // at min
  };
  for (const Case& k : cases) {
    EXPECT_EQ(clib::g_round(c, k.v, k.a, k.b), k.round) << k.v << " " << k.a << " " << k.b;
    EXPECT_EQ(clib::g_roundmin(c, k.v, k.b), k.roundmin);
    EXPECT_EQ(clib::g_roundmax(c, k.v, k.a), k.roundmax);
  }
  EXPECT_EQ(clib::abs(c, -7), 7);
  EXPECT_EQ(clib::abs(c, 7), 7);
  EXPECT_EQ(clib::abs(c, INT32_MIN), INT32_MIN);
}

// ---- formatted printing

struct FormatCase {
  const char* fmt;
  std::vector<guest_arg> args;
  std::string expect;
};

TEST_F(Clib, VsprintfFormats) {
  const uint64_t ones = ~uint64_t(0);
  const FormatCase cases[] = {
      // each conversion
      {"%d", {0}, "0"},
      {"%d", {INT32_MIN}, "-2147483648"},
      {"%i|%d", {42, -42}, "42|-42"},
      {"%u", {-1}, "4294967295"},
      {"%o", {-1}, "37777777777"},
      {"%x %X", {0xBEEF, 0xBEEF}, "beef BEEF"},
      {"%p %p", {0x1234, 0}, "0x1234 0"},
      {"%c%c", {0x141, 'b'}, "Ab"},
      {"%s|%s", {kHello, 0}, "hello|(null)"},
      {"100%%", {}, "100%"},
      // 64-bit arguments at the next multiple of 8
      {"%lx", {guest_arg::dword(ones)}, "ffffffffffffffff"},
      {"%d %ld %d", {1, guest_arg::dword(2), 3}, "1 2 3"},
      {"%ld", {guest_arg::dword(uint64_t(INT64_MIN))}, "-9223372036854775808"},
      {"%llu %lo", {guest_arg::dword(ones), guest_arg::dword(ones)}, "18446744073709551615 1777777777777777777777"},
      {"%hd %hhx", {0x12345, 0x1FF}, "74565 1ff"},  // 'h' does not narrow
      // flags
      {"%-05d|", {42}, "42   |"},
      {"%05d", {-42}, "-0042"},
      {"%+d %+d % d %+u", {3, -3, 3, 3}, "+3 -3  3 3"},
      {"%+ d|% +d", {3, 3}, "+3|+3"},
      {"%#x %#X %#x", {255, 255, 0}, "0xff 0XFF 0"},
      {"%#010x", {255}, "0x000000ff"},
      {"%#o %#o %#.3o %#5o %#.0o", {8, 0, 8, 8, 0}, "010 0 010   010 0"},
      // width and precision
      {"%010.4d", {42}, "      0042"},
      {"%*d|%*d|", {-4, 7, 4, 7}, "7   |   7|"},
      {"%.*d|%.*d|", {3, 7, -1, 0}, "007|0|"},
      {"%.0d|%.d|%5.0d|", {0, 0, 0}, "||     |"},
      {"%2d|%3dWIN", {123, 5}, "123|  5WIN"},
      {"%8x", {0xABC}, "     abc"},
      {"%3c|%-3c|%03c|", {'A', 'A', 'A'}, "  A|A  |  A|"},
      {"%5s|%-5s|%7s|%-7s|%07s|", {kHello, kHello, kHello, kHello, kHello}, "hello|hello|  hello|hello  |  hello|"},
      {"%.2s|%.3s|%.*s", {kHello, 0, 0, kHello}, "he|(nu|"},
      // the bytes that are not conversions
      {"%q|%f|%5%|", {}, "%q|%f|%|"},
      {"abc%", {}, "abc%"},
      {"x%-5", {}, "x%"},
      // the game's own layouts
      {" %dP X%2d %9d ", {1, 3, 12345}, " 1P X 3     12345 "},
      {"%4dKB    FREE", {512}, " 512KB    FREE"},
  };
  for (const FormatCase& k : cases) {
    put(0x1800, k.fmt);
    guest_args ap(c, k.args);
    c.fill(kBuf, 0xEE, 80);
    const int32_t n = clib::vsprintf(c, kBuf, 0x1800, ap.addr());
    EXPECT_EQ(bytes(kBuf, uint32_t(k.expect.size()) + 1), k.expect + '\0') << k.fmt;
    EXPECT_EQ(n, int32_t(k.expect.size())) << k.fmt;
  }
}

TEST_F(Clib, NumbersLeaveTheirDigitsBelowTheStackPointer) {
  const uint32_t sp = c.sp;
  c.fill(sp - 48, 0xEE, 48);
  put(0x1800, "%d/%s");
  guest_args ap(c, {1234, kHello});
  const uint32_t below = c.sp;  // the block took room; the formatter's scratch lies under it
  clib::vsprintf(c, kBuf, 0x1800, ap.addr());
  EXPECT_EQ(str(kBuf), "1234/hello");
  EXPECT_EQ(c.sp, below);
  // least significant digit first, the rest of the first 24 bytes cleared, the last 8 untouched
  EXPECT_EQ(bytes(below - 32, 32), std::string("4321", 4) + std::string(20, '\0') + std::string(8, '\xEE'));

  // A later, shorter number clears what the longer one left.
  guest_args ap2(c, {1234567});
  put(0x1800, "%d");
  clib::vsprintf(c, kBuf, 0x1800, ap2.addr());
  put(0x1800, "%x");
  clib::vsprintf(c, kBuf, 0x1800, ap2.addr());
  EXPECT_EQ(str(kBuf), "12d687");
  EXPECT_EQ(bytes(c.sp - 32, 24), "786d21" + std::string(18, '\0'));

  guest_args ap3(c, {kHello, 'x'});
  c.fill(c.sp - 32, 0xEE, 32);
  put(0x1800, "%s%c%%");
  clib::vsprintf(c, kBuf, 0x1800, ap3.addr());
  EXPECT_EQ(bytes(c.sp - 32, 32), std::string(32, '\xEE')) << "only numbers use the scratch";
}

TEST_F(Clib, SprintfFramesOnTheGuestStack) {
  put(0x1800, "POWER %d");

  // sprintf keeps the argument pointer in the top word of its 16 bytes; vsprintf's scratch lies below.
  guest_args ap(c, {77});
  const uint32_t s0 = c.sp;
  EXPECT_EQ(clib::sprintf(c, kBuf, 0x1800, ap.addr()), 8);
  EXPECT_EQ(str(kBuf), "POWER 77");
  EXPECT_EQ(c.ld_u32(s0 - 4), ap.addr());
  EXPECT_EQ(bytes(s0 - 48, 2), "77");
  EXPECT_EQ(c.sp, s0);

  // G_sprintf_arg2: its words at the new stack top, sprintf's frame under them, the shared buffer.
  put(0x1800, "%dP X%2d");
  EXPECT_EQ(clib::G_sprintf_arg2(c, 0x1800, 2, 9), brc_sym_print_buf);
  EXPECT_EQ(str(brc_sym_print_buf), "2P X 9");
  EXPECT_EQ(c.ld_u32(s0 - 16), 2u);
  EXPECT_EQ(c.ld_u32(s0 - 12), 9u);
  EXPECT_EQ(c.ld_u32(s0 - 20), s0 - 16) << "sprintf's copy of the argument pointer";
  EXPECT_EQ(c.ld_u8(s0 - 64), '9') << "the last number's digits";

  put(0x1800, "%d-%d-%d");
  EXPECT_EQ(clib::G_sprintf_arg3(c, 0x1800, 4, 5, 6), brc_sym_print_buf);
  EXPECT_EQ(str(brc_sym_print_buf), "4-5-6");
  put(0x1800, "LEVEL %d");
  EXPECT_EQ(clib::G_sprintf_arg1(c, 0x1800, 3), brc_sym_print_buf);
  EXPECT_EQ(str(brc_sym_print_buf), "LEVEL 3");

  // G_sprintf passes only the first argument word on, into buf or the shared buffer.
  put(0x1800, "%3dWIN");
  guest_args one(c, {12, 99});
  EXPECT_EQ(clib::G_sprintf(c, kBuf, 0x1800, one.addr()), kBuf);
  EXPECT_EQ(str(kBuf), " 12WIN");
  EXPECT_EQ(clib::G_sprintf(c, 0, 0x1800, one.addr()), brc_sym_print_buf);
  EXPECT_EQ(str(brc_sym_print_buf), " 12WIN");
  c.st_u32(one.addr() - 12, 0xABCD);  // the stale word that will sit after the copied one
  put(0x1800, "%d %x");
  clib::G_sprintf(c, kBuf, 0x1800, one.addr());
  EXPECT_EQ(str(kBuf), "12 abcd") << "a second conversion reads the frame's next word, not the caller's";
  EXPECT_EQ(c.sp, one.addr());
}

// ---- random numbers and the error number

TEST_F(Clib, RandFollowsTheLinearCongruence) {
  EXPECT_EQ(clib::rand(c), 1103527590) << "the seed the executable starts with is 1";
  EXPECT_EQ(c.ld(kRecord, ReentRecord::rand_seed), 1103527590u);

  for (uint32_t seed : {0u, 1u, 0x80000000u, 0xDEADBEEFu}) {
    clib::srand(c, seed);
    EXPECT_EQ(c.ld(kRecord, ReentRecord::rand_seed), seed);
    uint64_t s = seed;
    for (int i = 0; i < 1000; ++i) {
      s = (s * 1103515245ull + 12345ull) % (1ull << 32);
      ASSERT_EQ(clib::rand(c), int32_t(s % (1ull << 31))) << "seed " << seed << " step " << i;
    }
    EXPECT_EQ(c.ld(kRecord, ReentRecord::rand_seed), uint32_t(s));
  }
  // The record is the one the re-entrancy pointer names.
  c.st_u32(brc_sym_impure_ptr, kRecord + 0x100);
  c.st(kRecord + 0x100, ReentRecord::rand_seed, 0);
  EXPECT_EQ(clib::rand(c), 12345);
  EXPECT_EQ(clib::errno_addr(c), kRecord + 0x100);
}

// ---- registration

TEST_F(Clib, EveryFunctionIsRegisteredUnderItsOwnName) {
  const std::span<const core_fn_def> list = brc_fns_system_list();
  const char* const names[] = {
      "memcpy", "memmove", "memset", "memcmp", "strcpy", "strcat", "strcmp", "strlen", "strmarge",
      "vsprintf", "put_number", "sprintf", "G_sprintf", "G_sprintf_arg1", "G_sprintf_arg2", "G_sprintf_arg3",
      "rand", "srand", "__errno", "malloc", "free", "_malloc_r", "_free_r", "_calloc_r", "_malloc_trim_r",
      "malloc_extend_top", "sbrk", "_sbrk_r", "abs", "g_round", "g_roundmin", "g_roundmax", "debugf",
      "fdebugf", "trapa", "f2int"};
  for (const char* name : names) {
    int found = 0;
    for (const core_fn_def& d : list) found += std::strcmp(d.name, name) == 0;
    EXPECT_EQ(found, 1) << name;
  }

  // Through a table, each answers an indirect call of the signature the game's callers use.
  uint32_t addr = 0x100000;
  for (const core_fn_def& d : list) t.register_fn(d, addr += 8);
  auto at = [&](const char* name) { return t.table.address_of(name); };
  EXPECT_EQ(call_indirect<int32_t(int32_t, int32_t, int32_t)>(c, at("g_round"), 5, 3, 10), 3);
  EXPECT_EQ(call_indirect<uint32_t()>(c, at("__errno")), kRecord);
  put(0x3000, "abc");
  EXPECT_EQ(call_indirect<uint32_t(uint32_t)>(c, at("strlen"), 0x3000u), 3u);
  const uint32_t p = call_indirect<uint32_t(uint32_t)>(c, at("malloc"), 13u);
  EXPECT_NE(p, 0u);
  call_indirect<void(uint32_t)>(c, at("free"), p);
  put(0x1800, "%d");
  guest_args ap(c, {5});
  EXPECT_EQ((call_indirect<int32_t(uint32_t, uint32_t, uint32_t)>(c, at("vsprintf"), kBuf, 0x1800u, ap.addr())), 1);
  c.st_u32(0x3100, 0xC03CCCCDu);  // -2.95
  call_indirect<void(uint32_t)>(c, at("f2int"), 0x3100u);
  EXPECT_EQ(c.ld_u32(0x3100), 0xC0000000u) << "f2int leaves -2.0";
  EXPECT_EQ(trap_of([&] { call_indirect<uint32_t(uint32_t)>(c, at("rand"), 0u); }), WASM_RT_TRAP_CALL_INDIRECT)
      << "rand takes no argument";
}

}  // namespace libc_test
