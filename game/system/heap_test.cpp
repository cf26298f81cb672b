// Work areas and heaps, proved by what they leave in guest memory.
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"

#include <gtest/gtest.h>

#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/records/rows/poly_vertex.h"
#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/libc.h"
#include "testing/core_kit.h"

namespace heap_test {

constexpr uint32_t kRecord = 0x5B0000;  // the re-entrancy record
// The C library's starting break; heap_alloc takes its work arena from the allocator that grows
// from here.
constexpr uint32_t kBreak = 0x640000;

// Each test gets a new test core with the heap state and the three scene-area pointer words
// placed, and the C library's data written so that heap_alloc has an allocator to draw on.
class Heap : public ::testing::Test {
 protected:
  void SetUp() override {
    state = t.place(brc_sym_HeapState);
    vertex_ptr = t.place(brc_sym_Vertex03Work_ptr);
    clib_initial_data(c, kRecord, kBreak);
    poly_ptr = t.place(brc_sym_PolyEffVertex);
    camera_ptr = t.place(brc_sym_ScreenWork_ptr);
  }
  // A main arena of the given size at base, both arenas as after a reset.
  void arena(uint32_t base, uint32_t size) {
    // Sets the record directly rather than through heap_alloc, so each test knows the exact
    // addresses; current starts at base and the scratchpad cursor at its start.
    c.st(state, HeapState::base, base);
    c.st(state, HeapState::current, base);
    c.st(state, HeapState::end, base + size);
    c.st(state, HeapState::scratch, SCRATCHPAD_BASE);
  }
  uint32_t current() { return c.ld(state, HeapState::current); }
  uint32_t scratch() { return c.ld(state, HeapState::scratch); }

  brc_test::test_core t;
  Core& c = t.c;
  uint32_t state = 0, vertex_ptr = 0, poly_ptr = 0, camera_ptr = 0;
};

// dmalloc returns the old current and advances it by the size rounded up to 16: 17 advances it by
// 32, 0x1000 by 0x1000, and 0 leaves it where it was.
TEST_F(Heap, SizesRoundUpToSixteen) {
  struct Case {
    uint32_t size, used;
  };
  // The last two: nothing to round, and a size whose rounding wraps in 32 bits to 0.
  const Case cases[] = {{1, 16},  {15, 16},         {16, 16}, {17, 32}, {32, 32},
                        {33, 48}, {0x1000, 0x1000}, {0, 0},   {0xFFFFFFF1u, 0}};
  // The arena is rebuilt each time, so every case allocates from 0x800000.
  for (const Case& k : cases) {
    arena(0x800000, 0x30000);
    EXPECT_EQ(dmalloc(c, k.size, 0), 0x800000u) << k.size;
    EXPECT_EQ(current(), 0x800000u + k.used) << k.size;
  }
}

// In a 0x100-byte arena, 0xF0 leaves 0x10. Then 0x11 rounds to 0x20 and fails with 0 without
// moving current. 0x10 still fits and ends at 0x800100, the arena's end, after which even 1 byte
// (16 once rounded) fails.
TEST_F(Heap, AnExactFitSucceedsAndOneByteMoreFailsLeavingTheArena) {
  arena(0x800000, 0x100);
  EXPECT_EQ(dmalloc(c, 0xF0, 0), 0x800000u);
  EXPECT_EQ(dmalloc(c, 0x11, 0), 0u);
  EXPECT_EQ(current(), 0x8000F0u) << "unchanged";
  EXPECT_EQ(dmalloc(c, 0x10, 0), 0x8000F0u) << "ends exactly at the end";
  EXPECT_EQ(dmalloc(c, 1, 0), 0u);
}

// The scratchpad holds 0x4000 bytes. After 0x3F00 only 0x100 remain, so 0x200 goes to the main
// arena without touching the scratchpad cursor. Then 0x100 fills the scratchpad exactly, and the
// next byte lands in the main arena after the first 0x200.
TEST_F(Heap, SmallocFillsTheScratchpadFirstThenTheMainArena) {
  arena(0x800000, 0x30000);
  EXPECT_EQ(smalloc(c, 0x3F00, 0), 0x70000000u);
  EXPECT_EQ(smalloc(c, 0x200, 0), 0x800000u) << "too big for what is left: the main arena";
  EXPECT_EQ(smalloc(c, 0x100, 0), 0x70003F00u) << "ends exactly at 0x70004000: still the scratchpad";
  EXPECT_EQ(scratch(), 0x70004000u);
  EXPECT_EQ(smalloc(c, 1, 0), 0x800200u);
}

TEST_F(Heap, HeapAllocTakesTheArenaFromTheCLibrary) {
  heap_alloc(c);
  const uint32_t base = c.ld(state, HeapState::base);
  EXPECT_NE(base, 0u);
  EXPECT_EQ(base % 16, 0u);
  EXPECT_EQ(current(), base);
  EXPECT_EQ(c.ld(state, HeapState::end), base + 0x30000u);
  EXPECT_GE(c.ld_u32(brc_sym_heap_end), base + 0x30000u) << "the break moved past the arena";
}

TEST_F(Heap, AFailedHeapAllocTrapsNamingIt) {
  // With only 0x1000 bytes left under brc_heap_limit the 0x30000-byte arena cannot be had, so
  // heap_alloc traps before storing any of the heap state.
  c.st_u32(brc_sym_heap_end, brc_heap_limit - 0x1000);  // no room below the break's ceiling
  EXPECT_EQ(brc_test::trap_what([&] { heap_alloc(c); }), "heap_alloc: the C library has no room for the work arena");
  EXPECT_EQ(c.ld(state, HeapState::end), 0u) << "nothing written";
}

// The offsets add up as follows: Vertex03Work takes 0x400 bytes, the 68 vertices 0x440 (16 each),
// and the camera's 52 bytes round to 0x40. So 0x70000000 + 0x400 + 0x440 + 0x40 gives the scratch
// cursor 0x70000880, while the main arena falls back to its base.
TEST_F(Heap, HeapClearResetsBothArenasAndMakesTheSceneAreasAgain) {
  arena(0x800000, 0x30000);
  smalloc(c, 0x40, 0);
  dmalloc(c, 0x40, 0);
  heap_clear(c);
  EXPECT_EQ(c.ld_u32(vertex_ptr), 0x70000000u) << "Vertex03Work is the scene's first block";
  EXPECT_EQ(c.ld_u32(poly_ptr), 0x70000400u) << "the polygon effects' 68 vertices follow it";
  EXPECT_EQ(c.ld_u32(camera_ptr), 0x70000840u) << "the camera's record after their 1,088 bytes";
  EXPECT_EQ(scratch(), 0x70000880u) << "its 52 bytes taken as 64";
  EXPECT_EQ(current(), 0x800000u);
  EXPECT_EQ(smalloc(c, 16, 0), 0x70000880u);
}

// memcopy takes source, then destination, then a signed size, and copies whole 4-byte words: 5
// bytes copy 8, 1 copies 4, and 0 or a negative size copy nothing.
TEST_F(Heap, MemcopyCopiesWholeWordsSourceFirst) {
  struct Case {
    int32_t size;
    uint32_t copied;
  };
  const Case cases[] = {{5, 8}, {4, 4}, {1, 4}, {0, 0}, {-4, 0}};
  for (const Case& k : cases) {
    c.fill(0x1000, 0x11, 16);
    c.fill(0x2000, 0, 16);
    memcopy(c, 0x1000, 0x2000, k.size);
    // Counts the destination's leading 0x11 bytes; the first zero byte marks where the copy
    // stopped.
    uint32_t n = 0;
    while (n < 16 && c.ld_u8(0x2000 + n) == 0x11) ++n;
    EXPECT_EQ(n, k.copied) << k.size;
  }
}

}  // namespace heap_test
