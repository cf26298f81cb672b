// The battle camera. Built so far: world positions to screen pixels, which every overlap test uses.
#include "game/battle/screen.h"

#include "game/battle/rows/round.h"

namespace {
// Rounds toward minus infinity, so a point one unit left of the screen's edge is at pixel -1.
int32_t to_pixels(int32_t d) { return (d < 0 ? d - 99 : d) / 100; }
}  // namespace

int32_t World2ScreenX(Core& c, int32_t x) {
  return to_pixels(x - c.ld(core_addr(c, brc_sym_ScreenRect), ScreenRect::left));
}

int32_t World2ScreenY(Core& c, int32_t y) {
  return to_pixels(y - c.ld(core_addr(c, brc_sym_ScreenRect), ScreenRect::top));
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(World2ScreenX, 0), CORE_FN(World2ScreenY, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_screen = kFunctions;
