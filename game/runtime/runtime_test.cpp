#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cstring>
#include <vector>

#include "game/runtime/core.h"
#include "game/runtime/frame.h"
#include "game/runtime/functions.h"
#include "game/runtime/link.h"
#include "game/runtime/module.h"
#include "testing/core_kit.h"

// What the Core reported before its last indirect-call trap (the host's report, recorded here).
static uint32_t g_bad_addr = 0;
static int g_bad_flag = -1;
void brc_core_bad_indirect(uint32_t addr, int no_function) {
  g_bad_addr = addr;
  g_bad_flag = no_function;
}

namespace runtime_test {

using brc_test::trap_of;

// A Core over 64 KB of host memory: the same accessors and traps, a smaller memory.
class Runtime : public ::testing::Test {
 protected:
  void SetUp() override {
    c.mem = mem.data();
    c.mem_size = mem.size();
    c.sp = 0x10000;
    std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
  }
  std::vector<uint8_t> mem = std::vector<uint8_t>(0x10000);
  Core c;
};

TEST_F(Runtime, LittleEndianLoadsAndStores) {
  c.st_u32(0x100, 0x11223344);
  EXPECT_EQ(mem[0x100], 0x44);
  EXPECT_EQ(mem[0x103], 0x11);
  EXPECT_EQ(c.ld_u16(0x102), 0x1122);
  c.st_u16(0x200, 0xFFFE);
  EXPECT_EQ(c.ld_s16(0x200), -2);
  EXPECT_EQ(c.ld_u16(0x200), 0xFFFE);
  c.st_u8(0x300, 0x80);
  EXPECT_EQ(c.ld_s8(0x300), -128);
  c.st_u64(0x400, 0x0102030405060708ull);
  EXPECT_EQ(c.ld_u32(0x404), 0x01020304u);
  c.st_f32(0x500, ee_f32{0x3F800000});
  EXPECT_EQ(c.ld_f32(0x500).bits, 0x3F800000u);
  EXPECT_EQ(c.ld_u32(0x401), 0x05060708u >> 8 | 0x04u << 24) << "unaligned reads are fine";
}

TEST_F(Runtime, StoresMarkTheirPages) {
  c.st_u64(0xFFC, 1);  // crosses from page 0 into page 1
  EXPECT_EQ(brc_core_dirty[0], 1);
  EXPECT_EQ(brc_core_dirty[1], 1);
  EXPECT_EQ(brc_core_dirty[2], 0);
  c.st_u8(0x2FFF, 1);
  EXPECT_EQ(brc_core_dirty[2], 1);
  EXPECT_EQ(brc_core_dirty[3], 0);
  (void)c.ld_u32(0x5000);
  EXPECT_EQ(brc_core_dirty[5], 0) << "loads mark nothing";
  c.fill(0x6FF0, 0xAB, 0x2010);  // 0x6FF0..0x8FFF: pages 6, 7 and 8
  EXPECT_EQ(brc_core_dirty[6] + brc_core_dirty[7] + brc_core_dirty[8], 3);
  EXPECT_EQ(brc_core_dirty[9], 0);
  c.copy(0xA000, 0x6FF0, 16);
  EXPECT_EQ(brc_core_dirty[10], 1);
  EXPECT_EQ(c.ld_u32(0xA00C), 0xABABABABu);
  c.copy(0xB000, 0xB000, 0);
  EXPECT_EQ(brc_core_dirty[11], 0) << "an empty copy touches nothing";
}

// copy_up is the byte-at-a-time forward copy: a source less than n bytes behind repeats what was
// just written; any other pair of spans copies as a block copy would.
TEST_F(Runtime, CopyUpRepeatsAShortDistanceAndCopiesTheRestAsIs) {
  struct Case {
    const char* what;
    uint32_t dst, src, n;
  };
  const Case cases[] = {
      {"one back: a run of one byte", 0x3001, 0x3000, 40},
      {"three back, longer than three", 0x3003, 0x3000, 40},
      {"exactly n back", 0x3028, 0x3000, 40},
      {"forward onto its own source", 0x3000, 0x3005, 40},
      {"apart", 0x5000, 0x3000, 40},
      {"over a page end", 0x3FF8, 0x3FF6, 40},
  };
  for (const Case& k : cases) {
    uint8_t want[0x3000];
    for (uint32_t i = 0; i < sizeof want; ++i) want[i] = uint8_t(i * 7 + 3);
    for (uint32_t i = 0; i < sizeof want; ++i) c.st_u8(0x3000 + i, want[i]);
    for (uint32_t i = 0; i < k.n; ++i) want[k.dst - 0x3000 + i] = want[k.src - 0x3000 + i];
    std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
    c.copy_up(k.dst, k.src, k.n);
    for (uint32_t i = 0; i < sizeof want; ++i) ASSERT_EQ(c.ld_u8(0x3000 + i), want[i]) << k.what << " at " << i;
    EXPECT_EQ(brc_core_dirty[k.dst >> CORE_PAGE_SHIFT], 1) << k.what;
    EXPECT_EQ(brc_core_dirty[(k.dst + k.n - 1) >> CORE_PAGE_SHIFT], 1) << k.what;
  }
  EXPECT_EQ(trap_of([&] { c.copy_up(0xFFF0, 0xFFE0, 0x11); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(trap_of([&] { c.copy_up(0x100, 0xFFF8, 0x10); }), WASM_RT_TRAP_OOB);
}

// Short copies take word moves and growing pieces, long ones block copies: every length of either
// kind, at every distance either way up to well past the length, leaves what the byte loop leaves,
// and nothing outside the destination changes.
TEST_F(Runtime, CopyUpLeavesTheByteLoopsBytesAtEveryDistanceAndLength) {
  std::vector<uint32_t> lengths;
  for (uint32_t n = 0; n <= 40; ++n) lengths.push_back(n);
  lengths.insert(lengths.end(), {63, 64, 65, 127, 128, 200});
  constexpr uint32_t kLo = 0x3000, kHi = 0x3400, kSrc = 0x3180;
  std::vector<uint8_t> start(kHi - kLo);
  for (uint32_t i = 0; i < start.size(); ++i) start[i] = uint8_t(i * 7 + 3 + (i >> 8));
  for (const uint32_t n : lengths) {
    for (int32_t apart = -210; apart <= 210; ++apart) {
      const uint32_t dst = uint32_t(int32_t(kSrc) + apart);
      std::vector<uint8_t> want = start;
      for (uint32_t i = 0; i < n; ++i) want[dst - kLo + i] = want[kSrc - kLo + i];
      std::memcpy(&mem[kLo], start.data(), start.size());
      c.copy_up(dst, kSrc, n);
      if (std::memcmp(&mem[kLo], want.data(), want.size()) == 0) continue;
      for (uint32_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(mem[kLo + i], want[i]) << n << " bytes to " << apart << " from the source, at " << i;
    }
  }
}

// A store marks the page of its first byte and, only when it runs over the end of that page, the
// next one; a frame-sized mark follows the same rule.
TEST_F(Runtime, StoresMarkExactlyThePagesTheyTouch) {
  struct mark_case {
    const char* what;
    void (*store)(Core&, uint32_t);
    uint32_t addr;
    bool second;  // the next page is marked too
  };
  const mark_case cases[] = {
      {"u8 on a page's last byte", [](Core& c, uint32_t a) { c.st_u8(a, 1); }, 0x1FFF, false},
      {"u16 ending on a page's last byte", [](Core& c, uint32_t a) { c.st_u16(a, 1); }, 0x1FFE, false},
      {"u16 over a page end", [](Core& c, uint32_t a) { c.st_u16(a, 1); }, 0x1FFF, true},
      {"u32 ending on a page's last byte", [](Core& c, uint32_t a) { c.st_u32(a, 1); }, 0x1FFC, false},
      {"u32 one byte over a page end", [](Core& c, uint32_t a) { c.st_u32(a, 1); }, 0x1FFD, true},
      {"u32 three bytes over a page end", [](Core& c, uint32_t a) { c.st_u32(a, 1); }, 0x1FFF, true},
      {"f32 over a page end", [](Core& c, uint32_t a) { c.st_f32(a, ee_f32{1}); }, 0x1FFE, true},
      {"u64 ending on a page's last byte", [](Core& c, uint32_t a) { c.st_u64(a, 1); }, 0x1FF8, false},
      {"u64 over a page end", [](Core& c, uint32_t a) { c.st_u64(a, 1); }, 0x1FF9, true},
      {"u64 at a page start", [](Core& c, uint32_t a) { c.st_u64(a, 1); }, 0x2000, false},
      {"a 64-byte mark ending on a page's last byte", [](Core&, uint32_t a) { Core::mark(a, 64); }, 0x1FC0, false},
      {"a 64-byte mark over a page end", [](Core&, uint32_t a) { Core::mark(a, 64); }, 0x1FC1, true},
  };
  for (const mark_case& t : cases) {
    std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
    t.store(c, t.addr);
    const uint32_t page = t.addr >> CORE_PAGE_SHIFT;
    EXPECT_EQ(brc_core_dirty[page - 1], 0) << t.what;
    EXPECT_EQ(brc_core_dirty[page], 1) << t.what;
    EXPECT_EQ(brc_core_dirty[page + 1], t.second ? 1 : 0) << t.what;
    EXPECT_EQ(brc_core_dirty[page + 2], 0) << t.what;
  }
}

TEST_F(Runtime, AccessesBeyondMemoryTrap) {
  EXPECT_EQ(trap_of([&] { (void)c.ld_u32(0xFFFC); }), WASM_RT_TRAP_NONE);
  EXPECT_EQ(trap_of([&] { (void)c.ld_u32(0xFFFD); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(trap_of([&] { c.st_u64(0xFFFFFFFC, 0); }), WASM_RT_TRAP_OOB) << "no 32-bit wrap";
  EXPECT_EQ(trap_of([&] { c.fill(0xFF00, 0, 0x101); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(trap_of([&] { c.copy(0, 0xFFF0, 0x20); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(brc_core_dirty[0], 0) << "a trapping store marks nothing";
}

// A span is checked and marked whole when it is opened; its stores are little-endian moves that may
// not leave it.
TEST_F(Runtime, SpansMarkEveryPageOnceAndKeepTheirStoresInside) {
  core_span s(c, 0x1FF8, 0x2010);  // 0x1FF8..0x4007: pages 1 to 4
  EXPECT_EQ(brc_core_dirty[0], 0);
  EXPECT_EQ(brc_core_dirty[1] + brc_core_dirty[2] + brc_core_dirty[3] + brc_core_dirty[4], 4);
  EXPECT_EQ(brc_core_dirty[5], 0);
  s.st_qword(0, 0x0102030405060708ull, 0x1112131415161718ull);
  s.st_u32(0x200C, 0xAABBCCDD);
  EXPECT_EQ(c.ld_u64(0x1FF8), 0x0102030405060708ull);
  EXPECT_EQ(c.ld_u64(0x2000), 0x1112131415161718ull);
  EXPECT_EQ(c.ld_u32(0x4004), 0xAABBCCDDu);
  EXPECT_EQ(trap_of([&] { s.st_u32(0x200D, 0); }), WASM_RT_TRAP_OOB) << "one byte past the end";
  EXPECT_EQ(trap_of([&] { s.st_qword(0x2008, 0, 0); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(trap_of([&] { s.st_u64(0xFFFFFFFC, 0); }), WASM_RT_TRAP_OOB) << "no 32-bit wrap";
  EXPECT_EQ(mem[0x4008], 0) << "a refused store writes nothing";
  s.st_u64s(0x1FF0, uint64_t{0x21}, uint64_t{0x22}, uint64_t{0x2324252627282930});
  EXPECT_EQ(c.ld_u64(0x3FE8), 0x21u);
  EXPECT_EQ(c.ld_u64(0x3FF0), 0x22u);
  EXPECT_EQ(c.ld_u64(0x3FF8), 0x2324252627282930ull);
  EXPECT_EQ(trap_of([&] { s.st_u64s(0x2000, uint64_t{1}, uint64_t{2}, uint64_t{3}); }), WASM_RT_TRAP_OOB) << "the last word past the end";
  EXPECT_EQ(c.ld_u64(0x3FF8), 0x2324252627282930ull) << "a refused block writes none of its words";

  std::memset(brc_core_dirty, 0, sizeof brc_core_dirty);
  EXPECT_EQ(trap_of([&] { core_span(c, 0xFFF0, 0x11); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(brc_core_dirty[15], 0) << "a span outside memory marks nothing";
  core_span empty(c, 0x7000, 0);
  EXPECT_EQ(brc_core_dirty[7], 0) << "an empty span marks nothing";
  EXPECT_EQ(trap_of([&] { empty.st_u32(0, 1); }), WASM_RT_TRAP_OOB);
}

TEST_F(Runtime, WasmDivision) {
  struct row {
    int32_t a, b;
    wasm_rt_trap_t div, rem;
    int32_t q, r;
  };
  const row rows[] = {
      {7, 2, WASM_RT_TRAP_NONE, WASM_RT_TRAP_NONE, 3, 1},
      {-7, 2, WASM_RT_TRAP_NONE, WASM_RT_TRAP_NONE, -3, -1},
      {7, 0, WASM_RT_TRAP_DIV_BY_ZERO, WASM_RT_TRAP_DIV_BY_ZERO, 0, 0},
      {INT32_MIN, -1, WASM_RT_TRAP_INT_OVERFLOW, WASM_RT_TRAP_NONE, 0, 0},
  };
  for (const row& r : rows) {
    int32_t q = 0, m = 0;
    EXPECT_EQ(trap_of([&] { q = core_div_s32(r.a, r.b); }), r.div) << r.a << "/" << r.b;
    EXPECT_EQ(trap_of([&] { m = core_rem_s32(r.a, r.b); }), r.rem) << r.a << "%" << r.b;
    if (r.div == WASM_RT_TRAP_NONE) {
      EXPECT_EQ(q, r.q);
    }
    if (r.rem == WASM_RT_TRAP_NONE) {
      EXPECT_EQ(m, r.r);
    }
  }
  EXPECT_EQ(trap_of([&] { core_div_u32(1, 0); }), WASM_RT_TRAP_DIV_BY_ZERO);
  EXPECT_EQ(core_div_u32(0xFFFFFFFFu, 2), 0x7FFFFFFFu);
  EXPECT_EQ(trap_of([&] { core_div_s64(INT64_MIN, -1); }), WASM_RT_TRAP_INT_OVERFLOW);
  EXPECT_EQ(core_rem_s64(INT64_MIN, -1), 0);
  EXPECT_EQ(trap_of([&] { core_rem_u64(1, 0); }), WASM_RT_TRAP_DIV_BY_ZERO);
}

TEST_F(Runtime, GuestFrames) {
  {
    guest_frame a(c, 20, true);
    EXPECT_EQ(c.sp, 0x10000u - 32) << "rounded up to 16";
    EXPECT_EQ(a.addr(), c.sp);
    EXPECT_EQ(c.ld_u32(a.addr(16)), 0u);
    {
      guest_frame b(c, 1);
      EXPECT_EQ(c.sp, 0x10000u - 48);
    }
    EXPECT_EQ(c.sp, 0x10000u - 32);
  }
  EXPECT_EQ(c.sp, 0x10000u) << "restored on a normal exit";

  mem[0x10000 - 8] = 0x77;
  {
    guest_frame quiet(c, 16);
    EXPECT_EQ(mem[0x10000 - 8], 0x77) << "no zero fill unless asked";
  }
  EXPECT_EQ(trap_of([&] {
              guest_frame f(c, 64);
              core_raise(WASM_RT_TRAP_UNREACHABLE);
            }),
            WASM_RT_TRAP_UNREACHABLE);
  EXPECT_EQ(c.sp, 0x10000u - 64) << "a trap leaves the stack pointer as the trap saw it";
}

uint32_t Twice(Core&, uint32_t x) { return x * 2; }
void Nothing(Core& c) { c.st_u32(0x10, 0x5A); }

TEST_F(Runtime, IndirectCalls) {
  const core_fn_def defs[] = {CORE_FN(Twice, 0x100000), CORE_FN(Nothing, 0x100010)};
  core_functions table;
  table.add(0x100000, &defs[0]);
  table.add(0x100010, &defs[1]);
  c.table = &table;
  EXPECT_STREQ(defs[0].name, "Twice");
  EXPECT_EQ(call_indirect<uint32_t(uint32_t)>(c, 0x100000, 21u), 42u);
  call_indirect<void()>(c, 0x100010);
  EXPECT_EQ(c.ld_u32(0x10), 0x5Au);

  EXPECT_EQ(trap_of([&] { call_indirect<void()>(c, 0x100004); }), WASM_RT_TRAP_CALL_INDIRECT);
  EXPECT_EQ(g_bad_addr, 0x100004u);
  EXPECT_EQ(g_bad_flag, 1) << "nothing there";
  EXPECT_EQ(trap_of([&] { call_indirect<void()>(c, 0x100000); }), WASM_RT_TRAP_CALL_INDIRECT);
  EXPECT_EQ(g_bad_addr, 0x100000u);
  EXPECT_EQ(g_bad_flag, 0) << "another signature";
  EXPECT_EQ(trap_of([&] { call_indirect<uint32_t(uint32_t, uint32_t)>(c, 0x100000, 1u, 2u); }),
            WASM_RT_TRAP_CALL_INDIRECT);
  EXPECT_STREQ(wasm_rt_strerror(WASM_RT_TRAP_CALL_INDIRECT), "Invalid call_indirect");
}

// The table as the host fills it from a symbol table: thousands of functions over a few MB of code at
// the spacings code has (4, 8, 0x40, 0x1000, so many share slots), one address given a second function,
// and the addresses between them empty.
TEST(FunctionTable, FindsEveryFunctionAndNothingBetween) {
  const core_fn_def defs[] = {CORE_FN(Twice, 0), CORE_FN(Nothing, 0), CORE_FN_NAMED("Other", Nothing, 0)};
  core_functions table;
  EXPECT_EQ(table.find(0x100000), nullptr) << "empty";
  std::vector<uint32_t> addrs;
  for (uint32_t a = 0x100000, i = 0; i < 3000; ++i) {
    addrs.push_back(a);
    a += i % 7 == 0 ? 0x1000 : i % 3 == 0 ? 0x40 : i % 2 ? 8 : 4;
  }
  addrs.push_back(0);  // an address of 0 is a key like any other
  for (size_t i = 0; i < addrs.size(); ++i) table.add(addrs[i], &defs[i % 2]);
  table.add(addrs[1234], &defs[2]);
  EXPECT_EQ(table.size(), addrs.size()) << "a second function at an address replaces the first";
  for (size_t i = 0; i < addrs.size(); ++i) {
    const core_fn_def* want = i == 1234 ? &defs[2] : &defs[i % 2];
    ASSERT_EQ(table.find(addrs[i]), want) << std::hex << addrs[i];
    if (i + 1 < addrs.size() && addrs[i + 1] > addrs[i] + 4) {
      EXPECT_EQ(table.find(addrs[i] + 4), nullptr) << std::hex << addrs[i] + 4;
      EXPECT_EQ(table.find(addrs[i] + 2), nullptr) << std::hex << addrs[i] + 2;
    }
  }
  EXPECT_EQ(table.find(0xFFFFFFFCu), nullptr);
  EXPECT_EQ(table.address_of("Other"), addrs[1234]);
  EXPECT_EQ(table.address_of("Nothing"), addrs[1]) << "the lowest of its addresses";
  EXPECT_EQ(table.address_of("Missing"), 0u);

  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(addrs[5]), nullptr);
  table.add(addrs[5], &defs[1]);
  EXPECT_EQ(table.find(addrs[5]), &defs[1]) << "usable again after clearing";
  EXPECT_EQ(table.find(addrs[4]), nullptr);
}

// core_fn_addr: what this Core's table holds for the function, so two Cores with two executables
// each get their own; the lowest address where a function sits at several.
TEST(CoreFnAddr, IsTheAddressThisCoresTableHolds) {
  static const core_fn_def defs[] = {CORE_FN(Twice, 0x100000), CORE_FN(Nothing, 0)};
  brc_test::test_core documented, bound;
  documented.register_fn(defs[0]);             // the address its registration documents
  bound.register_fn(defs[0], 0x1A0000);        // an executable's symbol elsewhere
  bound.register_fn(defs[0], 0x1A8000);        // and a second name for it, higher
  bound.register_fn(defs[1], 0x190000);
  EXPECT_EQ(core_fn_addr(documented.c, Twice), 0x100000u);
  EXPECT_EQ(core_fn_addr(bound.c, Twice), 0x1A0000u);
  EXPECT_EQ(core_fn_addr(bound.c, Nothing), 0x190000u);

  bound.register_fn(defs[1], 0x1A0000);  // Nothing now sits where Twice was
  EXPECT_EQ(core_fn_addr(bound.c, Twice), 0x1A8000u) << "its other address";
  EXPECT_EQ(core_fn_addr(bound.c, Nothing), 0x190000u) << "still its lowest";
  bound.register_fn(defs[1], 0x1A8000);
  EXPECT_EQ(brc_test::trap_what([&] { (void)core_fn_addr(bound.c, Twice); }), "Twice has no address in this release");

  // Thousands of functions: each finds its own address in the table that has to grow.
  brc_test::test_core many;
  std::vector<core_fn_def> lots;
  for (uint32_t i = 0; i < 3000; ++i)
    lots.push_back({"Many", 0, core_sig_of<void(Core&)>(), reinterpret_cast<void (*)()>(uintptr_t(0x1000) + 16 * i)});
  for (uint32_t i = 0; i < lots.size(); ++i) many.table.add(0x200000 + 8 * i, &lots[i]);
  for (uint32_t i = 0; i < lots.size(); ++i) ASSERT_EQ(many.table.code_address(lots[i].fn), 0x200000 + 8 * i) << i;
}

TEST(CoreFnAddr, TrapsNamingAFunctionWithNoAddress) {
  static const core_fn_def defs[] = {CORE_FN(Twice, 0), CORE_FN(Nothing, 0)};
  brc_test::test_core t;
  t.table.add_unplaced(&defs[1]);  // registered, but nothing gave it an address
  const struct {
    std::function<uint32_t()> ask;
    const char* line;
  } rows[] = {
      {[&] { return core_fn_addr(t.c, Nothing); }, "Nothing has no address in this release"},
      {[&] { return core_fn_addr(t.c, Twice); }, "a function that is not registered has no address"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(brc_test::trap_of([&] { (void)r.ask(); }), WASM_RT_TRAP_UNREACHABLE) << r.line;
    EXPECT_EQ(brc_test::trap_what([&] { (void)r.ask(); }), r.line);
  }
  t.register_fn(defs[1], 0x100010);
  EXPECT_EQ(core_fn_addr(t.c, Nothing), 0x100010u) << "placed later";
}

// A module-data table of references: each word the address its name has in this Core (a function of
// its table, a given row, a row the executable bound); a name bound nowhere gets a stand-in that does
// not trap when written, only at its first use, naming it.
TEST(ModuleDataRefs, WordsFollowTheTableAndTrapAtTheFirstUseOfAnUnboundName) {
  static const core_fn_def defs[] = {CORE_FN(Twice, 0), CORE_FN(Nothing, 0)};
  brc_test::test_core t;
  t.register_fn(defs[0], 0x1A0000);
  t.register_fn(defs[1], 0x1A0040);
  const core_addr_row rows[] = {{"KnownRow", 0x5000, -1}, {"BoundRow", 0, 0}, {"LostRow", 0, 1}};
  t.link.bound = {0x6000, CORE_ADDR_UNBOUND};
  static const char* const names[] = {"Twice", nullptr, "KnownRow", "BoundRow", "Nothing", "LostRow", "Missing", "Missing"};
  const core_data data[] = {core_data_refs(0x70010200, names)};
  ASSERT_EQ(brc_test::trap_of([&] { core_bind_data_refs(t.c, data, rows); }), WASM_RT_TRAP_NONE);
  const uint32_t want[] = {0x1A0000, 0, 0x5000, 0x6000, 0x1A0040,
                           CORE_REF_UNBOUND, CORE_REF_UNBOUND + CORE_REF_SPAN, CORE_REF_UNBOUND + CORE_REF_SPAN};
  for (uint32_t i = 0; i < std::size(want); ++i) EXPECT_EQ(t.c.ld_u32(0x70010200 + 4 * i), want[i]) << i;

  EXPECT_EQ(call_indirect<uint32_t(uint32_t)>(t.c, t.c.ld_u32(0x70010200), 4u), 8u);
  const uint32_t lost = t.c.ld_u32(0x70010214), missing = t.c.ld_u32(0x70010218);
  EXPECT_EQ(brc_test::trap_what([&] { (void)t.c.ld_u32(lost + 0x24); }), "LostRow has no address in this release");
  EXPECT_EQ(brc_test::trap_of([&] { t.c.st_u16(lost, 1); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(brc_test::trap_what([&] { call_indirect<void()>(t.c, missing); }), "Missing has no address in this release");
  EXPECT_EQ(brc_test::trap_of([&] { call_indirect<void()>(t.c, missing); }), WASM_RT_TRAP_CALL_INDIRECT);
  EXPECT_EQ(brc_test::trap_what([&] { (void)t.c.ld_u32(0x70200000); }), "") << "other addresses trap as before";
}

}  // namespace runtime_test
