// The pad record's own operations, kept apart from the code that reads the game's screens so that
// readers of recorded input (the replay tool) link without the Core.
#include <cstring>

#include "host/core/pad.h"

void pad_clear(pad_state* pad) {
  pad->buttons = 0;
  std::memset(pad->sticks, 0x80, sizeof pad->sticks);
  pad->analog = 0;
}

bool pad_equal(const pad_state& a, const pad_state& b) {
  return a.buttons == b.buttons && a.analog == b.analog && std::memcmp(a.sticks, b.sticks, sizeof a.sticks) == 0;
}
