// The allocator's placements, worked out by hand from its rules: a request of n bytes takes a chunk of
// (n + 19) & ~15 bytes (at least 16) whose user block is 16-aligned; free chunks go to exact bins below
// 512 bytes and to sorted ranges above; the search order is exact bin, last remainder, best fit by
// bin blocks, top; the arena grows by sbrk to page boundaries and gives whole pages back above the
// trim threshold.
#include <gtest/gtest.h>

#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/libc.h"
#include "testing/core_kit.h"

namespace malloc_test {

constexpr uint32_t kRecord = 0x610000;
const uint32_t kAv = brc_sym_malloc_av;

class Malloc : public ::testing::Test {
 protected:
  void start(uint32_t brk) { clib_initial_data(c, kRecord, brk); }

  uint32_t head(uint32_t chunk) { return c.ld(chunk, MallocChunk::size); }
  uint32_t top() { return c.ld_u32(kAv + 8); }
  uint32_t binblocks() { return c.ld_u32(kAv + 4); }
  uint32_t bin(uint32_t i) { return kAv + 8 * i; }
  uint32_t first(uint32_t i) { return c.ld(bin(i), MallocChunk::fd); }
  uint32_t last(uint32_t i) { return c.ld(bin(i), MallocChunk::bk); }
  bool empty(uint32_t i) { return first(i) == bin(i) && last(i) == bin(i); }
  uint32_t last_remainder() { return first(1); }
  uint32_t brk() { return c.ld_u32(brc_sym_heap_end); }
  uint32_t sbrked() { return c.ld(brc_sym_malloc_av, MallocState::sbrked); }
  uint32_t error() { return c.ld(kRecord, ReentRecord::error); }

  brc_test::test_core t;
  Core& c = t.c;
};

TEST_F(Malloc, FirstGrowthAlignsTheArenaAndEndsOnAPage) {
  start(0x63A3F4);
  // 100 bytes: a 112-byte chunk; sbrk 112 + 16 = 128 bytes at 0x63A3F4; the chunk moves up 4 bytes so
  // its user block is 16-aligned; a second sbrk of 4 + (4096 - 0x478) = 0xB8C ends the arena on a page.
  const uint32_t p = clib::malloc(c, 100);
  EXPECT_EQ(p, 0x63A400u);
  EXPECT_EQ(head(p - 8), 0x70u | 1);
  EXPECT_EQ(brk(), 0x63B000u);
  EXPECT_EQ(c.ld(brc_sym_malloc_av, MallocState::sbrk_base), 0x63A3F4u);
  EXPECT_EQ(sbrked(), 0x80u + 0xB8C);
  EXPECT_EQ(c.ld(brc_sym_malloc_av, MallocState::max_sbrked), 0xC0Cu);
  EXPECT_EQ(c.ld(brc_sym_malloc_av, MallocState::max_total), 0xC0Cu);
  EXPECT_EQ(top(), 0x63A468u);
  EXPECT_EQ(head(top()), (0x63B000u - 0x63A468) | 1) << "the top runs to the break";

  // Chunk sizes: 16 at least, then (n + 19) & ~15.
  struct Case {
    uint32_t n, chunk;
  };
  const Case sizes[] = {{0, 16}, {1, 16}, {12, 16}, {13, 32}, {28, 32}, {29, 48}};
  for (const Case& k : sizes) {
    const uint32_t before = top();
    EXPECT_EQ(clib::malloc(c, k.n), before + 8) << k.n;
    EXPECT_EQ(head(before), k.chunk | 1) << k.n;
  }
}

TEST_F(Malloc, SmallBinsSplitsAndTheLastRemainder) {
  start(0x640000);
  // The arena: top at 0x640008 (0xFF8 bytes to the page at 0x641000).
  const uint32_t a = clib::malloc(c, 100);  // 0x70-byte chunks
  const uint32_t b = clib::malloc(c, 100);
  const uint32_t d = clib::malloc(c, 100);
  const uint32_t e = clib::malloc(c, 40);   // 0x30
  EXPECT_EQ(a, 0x640010u);
  EXPECT_EQ(b, 0x640080u);
  EXPECT_EQ(d, 0x6400F0u);
  EXPECT_EQ(e, 0x640160u);
  EXPECT_EQ(top(), 0x640188u);

  // A freed small chunk waits in its exact bin (0x70 / 8 = 14; bin block 14 / 4 = 3) and comes back.
  clib::free(c, a);
  EXPECT_EQ(first(14), a - 8);
  EXPECT_EQ(binblocks(), 1u << 3);
  EXPECT_EQ(head(b - 8), 0x70u) << "the next chunk learns its neighbour is free";
  EXPECT_EQ(c.ld(b - 8, MallocChunk::prev_size), 0x70u);
  EXPECT_EQ(clib::malloc(c, 100), a);
  EXPECT_TRUE(empty(14));
  EXPECT_EQ(head(b - 8), 0x71u);

  // Neighbours merge: b, then a, make one 0xE0 chunk in bin 28.
  clib::free(c, b);
  clib::free(c, a);
  EXPECT_TRUE(empty(14));
  EXPECT_EQ(first(28), a - 8);
  EXPECT_EQ(head(a - 8), 0xE0u | 1);
  EXPECT_EQ(c.ld(d - 8, MallocChunk::prev_size), 0xE0u);
  EXPECT_EQ(binblocks(), (1u << 3) | (1u << 7));
  EXPECT_EQ(clib::malloc(c, 212), a) << "212 bytes: exactly 0xE0";
  clib::free(c, a);

  // 20 bytes (a 32-byte chunk): no exact bin, no last remainder; the block scan passes the empty block
  // 3 (clearing its bit) and splits the 0xE0 chunk; the rest becomes the last remainder.
  const uint32_t f = clib::malloc(c, 20);
  EXPECT_EQ(f, a);
  EXPECT_EQ(head(f - 8), 0x21u);
  EXPECT_EQ(last_remainder(), a - 8 + 0x20);
  EXPECT_EQ(head(a - 8 + 0x20), 0xC0u | 1);
  EXPECT_EQ(binblocks(), 1u << 7);
  // The next small request splits the last remainder again.
  const uint32_t g = clib::malloc(c, 20);
  EXPECT_EQ(g, a + 0x20);
  EXPECT_EQ(last_remainder(), a - 8 + 0x40);
  EXPECT_EQ(head(a - 8 + 0x40), 0xA0u | 1);
  EXPECT_EQ(c.ld(d - 8, MallocChunk::prev_size), 0xA0u);
  // A chunk freed below the last remainder joins it and stays the last remainder.
  clib::free(c, g);
  EXPECT_EQ(last_remainder(), g - 8);
  EXPECT_EQ(head(g - 8), 0xC0u | 1);
  EXPECT_EQ(c.ld(d - 8, MallocChunk::prev_size), 0xC0u);
  EXPECT_EQ(clib::malloc(c, 20), g);

  // 200 bytes (0xD0): the 0xA0 remainder is too small and goes to bin 20; block 7 is found empty and
  // cleared; the top serves.
  const uint32_t h = clib::malloc(c, 200);
  EXPECT_EQ(h, 0x640190u);
  EXPECT_EQ(first(20), a - 8 + 0x40);
  EXPECT_EQ(last_remainder(), bin(1)) << "no last remainder";
  EXPECT_EQ(binblocks(), 1u << 5);
  EXPECT_EQ(top(), 0x640258u);
  EXPECT_EQ(head(top()), 0xDA8u | 1);
}

TEST_F(Malloc, AChunkFreedAboveTheLastRemainderJoinsIt) {
  start(0x640000);
  const uint32_t x = clib::malloc(c, 100);  // 0x70-byte chunks from 0x640008
  const uint32_t y = clib::malloc(c, 100);
  const uint32_t z = clib::malloc(c, 100);
  clib::free(c, x);
  EXPECT_EQ(clib::malloc(c, 20), x) << "split from bin 14";
  const uint32_t rest = x - 8 + 0x20;
  EXPECT_EQ(last_remainder(), rest);
  EXPECT_EQ(head(rest), 0x50u | 1);

  clib::free(c, y);  // merges downward into the last remainder, which keeps its place
  EXPECT_EQ(last_remainder(), rest);
  EXPECT_EQ(head(rest), 0xC0u | 1);
  EXPECT_EQ(c.ld(z - 8, MallocChunk::prev_size), 0xC0u);
  EXPECT_TRUE(empty(24)) << "not binned";
  EXPECT_EQ(clib::malloc(c, 100), rest + 8) << "split again from the last remainder";
  EXPECT_EQ(last_remainder(), rest + 0x70);
}

TEST_F(Malloc, LargeBinsAreSortedAndGiveTheBestFit) {
  start(0x640000);
  // Chunks of 0x400, 0x430 and 0x410 bytes (all in bin 56 + size / 64 = 72), kept apart by 16-byte ones.
  const uint32_t A = clib::malloc(c, 0x400 - 19);
  clib::malloc(c, 1);
  const uint32_t B = clib::malloc(c, 0x430 - 19);
  const uint32_t s2 = clib::malloc(c, 1);
  const uint32_t C = clib::malloc(c, 0x410 - 19);
  clib::malloc(c, 1);
  EXPECT_EQ(A, 0x640010u);
  EXPECT_EQ(B, 0x640420u);
  EXPECT_EQ(s2, 0x640850u);
  EXPECT_EQ(C, 0x640860u);
  clib::free(c, A);
  clib::free(c, B);
  clib::free(c, C);
  // Largest first.
  EXPECT_EQ(first(72), B - 8);
  EXPECT_EQ(c.ld(B - 8, MallocChunk::fd), C - 8);
  EXPECT_EQ(c.ld(C - 8, MallocChunk::fd), A - 8);
  EXPECT_EQ(c.ld(A - 8, MallocChunk::fd), bin(72));
  EXPECT_EQ(binblocks(), 1u << 18);

  EXPECT_EQ(clib::malloc(c, 0x410 - 19), C) << "the exact fit, searched from the smallest";
  // 0x420: B would leave 16 bytes; it is split and the 16 bytes become the last remainder.
  EXPECT_EQ(clib::malloc(c, 0x420 - 19), B);
  EXPECT_EQ(head(B - 8), 0x420u | 1);
  EXPECT_EQ(last_remainder(), B - 8 + 0x420);
  EXPECT_EQ(head(B - 8 + 0x420), 0x10u | 1);
  EXPECT_EQ(clib::malloc(c, 0x400 - 19), A);
  // A 16-byte request takes the 16-byte last remainder whole.
  EXPECT_EQ(clib::malloc(c, 1), B + 0x420);
  EXPECT_EQ(last_remainder(), bin(1));
  EXPECT_EQ(head(s2 - 8), 0x10u | 1) << "its neighbour learns it is in use";
}

TEST_F(Malloc, TheArenaGrowsInPlaceAndIsTrimmed) {
  start(0x640000);
  const uint32_t p = clib::malloc(c, 0x30000);  // a 0x30010-byte chunk
  EXPECT_EQ(p, 0x640010u);
  EXPECT_EQ(brk(), 0x671000u);
  EXPECT_EQ(sbrked(), 0x31000u);
  const uint32_t q = clib::malloc(c, 16);
  EXPECT_EQ(q, 0x670020u);

  // p goes to bin 124 + size / 2^18 = 124; freeing q merges everything into the top, which then
  // exceeds the 128 KB threshold: whole pages above a minimal chunk go back.
  clib::free(c, p);
  EXPECT_EQ(first(124), p - 8);
  EXPECT_EQ(binblocks(), 1u << 31);
  clib::free(c, q);
  EXPECT_TRUE(empty(124));
  EXPECT_EQ(top(), p - 8);
  EXPECT_EQ(brk(), 0x641000u);
  EXPECT_EQ(head(top()), (0x641000u - 0x640008) | 1);
  EXPECT_EQ(sbrked(), 0x1000u);
  EXPECT_EQ(c.ld(brc_sym_malloc_av, MallocState::max_sbrked), 0x31000u) << "the most ever obtained stays";

  // Growing again: the scan finds block 31 empty and clears it; the break continues the arena, so
  // the top just grows by the page-rounded request.
  EXPECT_EQ(clib::malloc(c, 0x30000), p);
  EXPECT_EQ(binblocks(), 0u);
  EXPECT_EQ(brk(), 0x672000u);
  EXPECT_EQ(sbrked(), 0x32000u);
  EXPECT_EQ(c.ld(brc_sym_malloc_av, MallocState::max_sbrked), 0x32000u);
  EXPECT_EQ(c.ld(brc_sym_malloc_av, MallocState::max_total), 0x32000u);
  EXPECT_EQ(top(), 0x670018u);
  EXPECT_EQ(head(top()), 0x1FE8u | 1);

  // A lower threshold, read from the game's data, trims sooner.
  c.st(brc_sym_malloc_av, MallocState::trim_threshold, 0x2000);
  const uint32_t r = clib::malloc(c, 0x2000);
  clib::free(c, r);
  EXPECT_EQ(brk(), 0x671000u) << "0x4FE8 bytes of top: four pages go";
  EXPECT_EQ(head(top()), 0xFE8u | 1);
}

TEST_F(Malloc, AForeignBreakFencesTheOldTop) {
  start(0x640000);
  const uint32_t a = clib::malloc(c, 100);  // the top: 0x640078, 0xF88 bytes up to 0x641000
  EXPECT_EQ(clib::sbrk(c, 0x100), 0x641000u) << "someone else's memory";
  const uint32_t big = clib::malloc(c, 0x2000);
  // The new space starts at 0x641100 (aligned to 0x641108) and ends on the page at 0x645000.
  EXPECT_EQ(big, 0x641110u);
  EXPECT_EQ(brk(), 0x645000u);
  EXPECT_EQ(sbrked(), 0x1000u + 0x3000 + 0x100 + 0xF00) << "the foreign bytes count too";
  // The old top shrinks to (0xF88 - 12) & ~15 = 0xF70, two fence posts follow, and it is freed.
  const uint32_t old_top = a - 8 + 0x70;
  EXPECT_EQ(head(old_top), 0xF70u | 1);
  EXPECT_EQ(head(old_top + 0xF70), 4u) << "the first post, its in-use bit taken by the free";
  EXPECT_EQ(head(old_top + 0xF74), 5u);
  EXPECT_EQ(c.ld(old_top + 0xF70, MallocChunk::prev_size), 0xF70u);
  EXPECT_EQ(first(98), old_top) << "0xF70: bin 91 + size / 512";
  EXPECT_EQ(top(), 0x643118u);
}

TEST_F(Malloc, TheBreakStopsBelowItsCeiling) {
  start(0x1FDF000);
  c.st_u32(brc_sym_errno, 7);
  EXPECT_EQ(clib::malloc(c, 0x1000), 0u) << "0x1020 bytes would pass EE 0x1FE0000";
  EXPECT_EQ(error(), CLIB_ENOMEM);
  EXPECT_EQ(c.ld_u32(brc_sym_errno), 0u) << "the break call clears its own error word";
  EXPECT_EQ(brk(), 0x1FDF000u);
  EXPECT_EQ(c.ld(brc_sym_malloc_av, MallocState::sbrk_base), 0xFFFFFFFFu);

  // 0xFE0 bytes: 0xFF0, then 0x10 to the page: the break lands exactly on the ceiling.
  c.st(kRecord, ReentRecord::error, 0);
  EXPECT_EQ(clib::malloc(c, 0xFD0), 0x1FDF010u);
  EXPECT_EQ(brk(), 0x1FE0000u);
  EXPECT_EQ(error(), 0u);
  EXPECT_EQ(clib::malloc(c, 1), 0u) << "8 bytes of top left, and no page more";
  EXPECT_EQ(error(), CLIB_ENOMEM);

  struct Case {
    int32_t incr;
    uint32_t result, brk_after;
  };
  const Case cases[] = {{0, 0x1FE0000, 0x1FE0000}, {1, 0xFFFFFFFF, 0x1FE0000}, {-0x10, 0x1FE0000, 0x1FDFFF0},
                        {0x10, 0x1FDFFF0, 0x1FE0000}, {INT32_MIN, 0xFFFFFFFF, 0x1FE0000},
                        {INT32_MAX, 0xFFFFFFFF, 0x1FE0000}};
  for (const Case& k : cases) {
    c.st(kRecord, ReentRecord::error, 0);
    EXPECT_EQ(clib::sbrk(c, k.incr), k.result) << k.incr;
    EXPECT_EQ(brk(), k.brk_after) << k.incr;
    EXPECT_EQ(error(), k.result == 0xFFFFFFFF ? CLIB_ENOMEM : 0) << k.incr;
  }
}

TEST_F(Malloc, RequestsTooLargeToPadFail) {
  start(0x640000);
  for (uint32_t n : {0xFFFFFFFFu, 0xFFFFFFF0u, 0x80000000u, 0x7FFFFFEDu}) {
    c.st(kRecord, ReentRecord::error, 0);
    EXPECT_EQ(clib::malloc(c, n), 0u) << n;
    EXPECT_EQ(error(), CLIB_ENOMEM) << n;
  }
  EXPECT_EQ(brk(), 0x640000u) << "nothing was taken";
  // Sizes that pad but pass the ceiling; the last needs a growth of 2^31 bytes, more than one sbrk
  // call can ask for: the break call still fails it with ENOMEM, and clears its own error word.
  for (uint32_t n : {0x7FFFFF00u, 0x7FFFFFE8u}) {
    c.st(kRecord, ReentRecord::error, 0);
    c.st_u32(brc_sym_errno, 7);
    EXPECT_EQ(clib::malloc(c, n), 0u) << n;
    EXPECT_EQ(error(), CLIB_ENOMEM) << n;
    EXPECT_EQ(c.ld_u32(brc_sym_errno), 0u) << n;
  }
  EXPECT_EQ(brk(), 0x640000u);
  EXPECT_EQ(clib::_calloc_r(c, kRecord, 0x10000, 0x10001), 0u) << "a product that does not fit";
  EXPECT_EQ(error(), CLIB_ENOMEM);
}

TEST_F(Malloc, CallocClearsTheWholeBlock) {
  start(0x640000);
  c.fill(0x640000, 0xAB, 0x4000);  // the arena's memory is not new, also above the break
  const uint32_t p = clib::_calloc_r(c, kRecord, 10, 10);  // a 112-byte chunk
  EXPECT_EQ(p, 0x640010u);
  for (uint32_t i = 0; i < 108; ++i) ASSERT_EQ(c.ld_u8(p + i), 0) << i;
  EXPECT_EQ(head(top()), (0x641000u - 0x640078) | 1) << "the top's head follows the block";

  // A block taken from a top that grew in place: the bytes past the old break are cleared as well.
  const uint32_t q = clib::_calloc_r(c, kRecord, 0x200, 0x10);
  EXPECT_EQ(q, 0x640080u);
  EXPECT_EQ(brk(), 0x644000u) << "0x2020 bytes, rounded to pages";
  for (uint32_t i = 0; i < 0x2000; ++i) ASSERT_EQ(c.ld_u8(q + i), 0) << i;

  // A reused chunk is cleared too.
  c.fill(p, 0xCD, 100);
  clib::_free_r(c, kRecord, p);
  EXPECT_EQ(clib::_calloc_r(c, kRecord, 1, 100), p);
  for (uint32_t i = 0; i < 100; ++i) ASSERT_EQ(c.ld_u8(p + i), 0) << i;
}

// An arena whose initial data never arrived (all zero) has bin lists that reach address 0; walking
// one would never end, so a small and a large request both stop with the reason instead.
TEST_F(Malloc, AnArenaWithoutItsInitialDataTraps) {
  c.st_u32(brc_sym_impure_ptr, kRecord);
  for (const uint32_t n : {100u, 0x20000u}) {
    EXPECT_EQ(brc_test::trap_what([&] { clib::_malloc_r(c, kRecord, n); }),
              "malloc: a bin list reaches address 0 (the C library has no initial data)")
        << n;
  }
}

}  // namespace malloc_test
