// A scoped frame on the guest stack, for records whose address the code passes on, variadic argument
// blocks and the scratch the game's routines leave below the stack pointer. The stack pointer goes
// down by the size rounded up to 16 and comes back when the scope ends normally; a trap leaves it
// where it was, so the state after a trap is the state the trap saw.
#pragma once

#include <exception>

#include "game/runtime/core.h"

class guest_frame {
 public:
  guest_frame(Core& c, uint32_t size, bool zero = false) : c_(c), saved_(c.sp), unwinding_(std::uncaught_exceptions()) {
    uint32_t room = (size + 15u) & ~15u;
    if (room < size || c.sp - CORE_OWN_BASE < room) core_raise(WASM_RT_TRAP_EXHAUSTION);
    c.sp -= room;
    base_ = c.sp;
    if (zero && room) c.fill(base_, 0, room);
  }
  ~guest_frame() {
    if (std::uncaught_exceptions() == unwinding_) c_.sp = saved_;
  }
  guest_frame(const guest_frame&) = delete;
  guest_frame& operator=(const guest_frame&) = delete;

  uint32_t addr(uint32_t offset = 0) const { return base_ + offset; }

 private:
  Core& c_;
  uint32_t saved_;
  uint32_t base_ = 0;
  int unwinding_;
};
