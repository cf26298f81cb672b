// Tests only: the demo disc's survival data: the result page's file (161, which the opening film and
// the option screen read as well: demo_options.cpp writes it, every texture set one flat colour, the
// page's picture among them) and stage 7's act table for its lights, the first survival opponent's home stage. The survival rules read their boot tables (the bosses'
// masks and status entries, the level's damage percentages) as the executable leaves them, all zero:
// no boss falls due and the player takes the plain damage. `survival` adds it to a demo disc being
// made; demo_disc.cpp's `disc()` calls it.
#pragma once

#include <cstdint>

#include "testing/demo_disc/demo_options.h"
#include "testing/screen_kit.h"

namespace demo_disc {

// The result file's texture sets: the page's picture is the set at entry 556 of its table, the 140th,
// which is the option screen's background set: the one file serves both.
inline constexpr int32_t kSurvivalResultFile = kOptionFile;
inline constexpr uint32_t kSurvivalResultSets = 140;
static_assert(kSurvivalResultFile == 161 && kSurvivalResultSets == kOptionBackgroundSet + 1);

void survival(screen_kit::screen_disc& d);

}  // namespace demo_disc
