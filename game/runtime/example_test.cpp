// A record, a function with a guest frame, an indirect call, its registration and its test.
#include <gtest/gtest.h>

#include "game/runtime/frame.h"
#include "game/runtime/functions.h"
#include "testing/core_kit.h"

namespace example {

// TimerWork: one per running timer, 16 bytes. Defined once, by the module that owns it.
struct TimerWork {
  static constexpr uint32_t count = 0;   // u32 fields left
  static constexpr uint32_t on_end = 4;  // u32 code address of a void(uint32_t work) callback
  static constexpr uint32_t size = 16;
};

// The callback: leaves a mark in the word after the record.
void TimerEnd(Core& c, uint32_t work) { c.st_u32(work + TimerWork::size, 0xE4D); }

// Counts a timer down and runs its callback when it reaches zero.
void TimerStep(Core& c, uint32_t work) {
  guest_frame scratch(c, TimerWork::size, true);  // the game kept a copy below its stack pointer
  c.copy(scratch.addr(), work, TimerWork::size);
  uint32_t left = c.ld_u32(work + TimerWork::count);
  if (left == 0) return;
  c.st_u32(work + TimerWork::count, left - 1);
  if (left == 1) call_indirect<void(uint32_t)>(c, c.ld_u32(work + TimerWork::on_end), work);
}

// The list of functions reachable through pointers (in a game module: kFunctions at its foot).
const core_fn_def brc_fns_example[] = {
    CORE_FN(TimerEnd, 0x123450),  // the address documented for it; the executable's symbol wins
};

// A fresh guest memory, the variables the function reads, then the bytes it leaves.
TEST(CoreExample, TimerRunsItsCallbackAtZero) {
  brc_test::test_core t;  // testing/core_kit.h: a fresh guest memory
  t.register_fn(brc_fns_example[0]);
  t.c.st_u32(0x1000 + TimerWork::count, 2);
  t.c.st_u32(0x1000 + TimerWork::on_end, core_fn_addr(t.c, TimerEnd));  // 0x123450 here
  const uint32_t sp = t.c.sp;
  TimerStep(t.c, 0x1000);
  EXPECT_EQ(t.c.ld_u32(0x1000 + TimerWork::size), 0u) << "not yet";
  TimerStep(t.c, 0x1000);
  EXPECT_EQ(t.c.ld_u32(0x1000 + TimerWork::count), 0u);
  EXPECT_EQ(t.c.ld_u32(0x1000 + TimerWork::size), 0xE4Du) << "the callback ran";
  EXPECT_EQ(t.c.sp, sp);
  EXPECT_EQ(t.c.ld_u32(sp - 16), 1u) << "the scratch copy stays below the stack pointer";
}

}  // namespace example
