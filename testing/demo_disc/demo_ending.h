// Tests only: the demo disc's data for the screens after a fight: the winner screen's presentation
// and continue dial, its game-over page with the name entry and the auto-save, and the quick game
// over, which reads the same winner file and tables. `ending` adds them to a demo disc being made;
// demo_disc.cpp's `disc()` calls it.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The winner's picture on the demo's winner screen: the template's first sprite record shows the
// first picture of the winner's list (the texture slot the winner screen's picture load gives it),
// its top left corner at this point (the kit's record anchors at its left and top edges), clear of
// the other records, the frame bars and the bands.
inline constexpr uint32_t kWinnerPictureRecord = 0;
inline constexpr int32_t kWinnerPictureSlot = 49;
inline constexpr int32_t kWinnerPictureX = 160, kWinnerPictureY = 120;

// The winner file (184: every picture one flat colour; the winners' VS files, 165 to 183, come with
// the arcade's fight data), and in the executable the winner screen's sprite template (its first
// record the winner's picture, above), its lines' initial bytes, the overlay's four attributes, an
// empty sprite script and the rows neither release gives that the screens keep their words in.
void ending(screen_kit::screen_disc& d);

}  // namespace demo_disc
