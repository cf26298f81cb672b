// The camera's world-to-screen conversion, proved against the screen rectangle in guest memory.
#include "game/battle/screen.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/round.h"

namespace screen_test {

// Pixels are floor((position - edge) / 100): a point left of or above the edge rounds down.
TEST(Screen, WorldToScreenRoundsTowardMinusInfinity) {
  brc_test::test_core t;
  battle_kit::place_rows(t);
  Core& c = t.c;
  c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::left, -32000);
  c.st(core_addr(c, brc_sym_ScreenRect), ScreenRect::top, 1000);
  struct Case {
    int32_t world;
    int32_t x, y;  // from the left edge -32,000 and from the top edge 1,000
  };
  const Case cases[] = {
      {-32000, 0, -330},  {-32001, -1, -331}, {-32100, -1, -331}, {-32101, -2, -332},
      {-31901, 0, -330},  {-31900, 1, -329},  {0, 320, -10},      {999, 329, -1},
      {1000, 330, 0},     {1099, 330, 0},     {901, 329, -1},     {-2147451647, -21474197, -21474527},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(World2ScreenX(c, k.world), k.x) << k.world;
    EXPECT_EQ(World2ScreenY(c, k.world), k.y) << k.world;
  }
}

}  // namespace screen_test
