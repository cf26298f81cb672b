// The demo disc's training data: what training's screens read from the executable beside the fight's
// own tables. The select's cursor layouts (Left, Up, Right and Down from each id, so training's pad can
// walk the dummy's cursor), the training pause's three pages (the menu kit's labels, positions and
// numbers of choices) with the rows' availability by enemy mode, and the practice directory: every
// character one list of items, item 0 no practice (its step list empty), the others short sequences.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The training pages' labels and the practice items' names and steps, one after another: below the
// C library's first break (the game's heap grows from there, over the maker's blocks high in memory)
// and past every row either release gives.
inline constexpr uint32_t kTrainingDataAt = 0x630000, kTrainingDataEnd = 0x631000;

// The cursor layouts: from id k (1 to 19, 19 the random box) Left and Right lead to k - 1 and k + 1,
// Up and Down to k - 2 and k + 2, wrapping within 1 to 19.
inline constexpr int32_t kSelectIds = 19;
inline constexpr int32_t select_neighbour(int32_t id, uint32_t move) {
  const int32_t by[4] = {-1, -2, 1, 2};
  return (id - 1 + by[move] + kSelectIds) % kSelectIds + 1;
}

// The practice items every character lists: input bits per step, each step one field long.
struct demo_practice {
  const char* name;
  uint32_t steps[3];  // 0 ends the list early
  uint32_t conditions;
};
inline constexpr demo_practice kPractices[] = {
    {"NO PRACTICE", {0, 0, 0}, 0},
    {"FORWARD PUNCH", {0x100, 0x101, 0}, 0x1},
    {"DOWN KICK SLASH", {0x800, 0x802, 0x804}, 0x3},
};

void training(screen_kit::screen_disc& d);

}  // namespace demo_disc
