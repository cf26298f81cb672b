// Tests only: the demo disc's survival data: the result page's file (161: every texture set one flat
// colour, the page's picture among them) and stage 7's act table for its lights, the first survival opponent's home stage. The survival rules read their boot tables (the bosses'
// masks and status entries, the level's damage percentages) as the executable leaves them, all zero:
// no boss falls due and the player takes the plain damage. `survival` adds it to a demo disc being
// made; demo_disc.cpp's `disc()` calls it.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The result file's texture sets: the page's picture is the set at entry 556 of its table, the 140th.
inline constexpr int32_t kSurvivalResultFile = 161;
inline constexpr uint32_t kSurvivalResultSets = 140;

void survival(screen_kit::screen_disc& d);

}  // namespace demo_disc
