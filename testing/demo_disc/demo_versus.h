// Tests only: the demo disc's data for the versus road: the job versus's winner screen leaves for,
// which resets the two sides' game records and opens the select again. `versus` adds it to a demo
// disc being made; demo_disc.cpp's `disc()` calls it.
#pragma once

#include "testing/screen_kit.h"

namespace demo_disc {

// Versus's re-entry to the select: the job a versus winner screen changes to.
inline constexpr int32_t kVsInitJob = 11;

// Names VsInit in the job table at kVsInitJob. Nothing else: the select, the fight (on the quiet
// stage the script's second character calls home) and the winner screen use the arcade's data.
void versus(screen_kit::screen_disc& d);

}  // namespace demo_disc
