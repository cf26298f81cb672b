// Tests only: the demo disc's arcade fight past the stage display: the VS screen's files (the modes
// kit's VS disc: the common file, a file per character, the screen's sound file, each picture one flat
// colour) and the round times, so that the arcade road runs through the VS screen into the fight
// with the round's time running.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The round times the executable's table gives the time settings, in the order the options offer them.
inline constexpr int32_t kRoundTimes[] = {30, 45, 60, 99};

// The VS screen's files and the computer's tables on the demo's disc being made.
void arcade_fight(screen_kit::screen_disc& d);

}  // namespace demo_disc
