// A cockpit file for the tests of what loads cockpit pictures on demand (the round intros and
// results, the challenger screen, the select and profile screens): its table and 96 pictures of
// 256 x 256 32-bit texels, the file's row, the first on-demand slot and the textures' least size
// placed; and what the loads left, read back from the slots (of this file or of the one a screen
// test's disc gives).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "testing/core_kit.h"

namespace cockpit_kit {

inline constexpr uint32_t kFile = 0x1E40000;      // the file's table, one picture address a word
inline constexpr uint32_t kPictures = 0x1E41000;  // picture n's header at kPictures + 0x100 n
inline constexpr uint32_t kImages = 96;
inline constexpr uint16_t kTexels = 256;  // each picture's width and height

// Places the file's row, CockpitFirstSlot and the textures' least size, then writes the file.
void place_file(brc_test::test_core& t, int32_t first_slot);
// Writes the file into a running screen's memory and points CockpitFile at it, the rows already bound
// (a host over the screens' executable, whose disc's file holds one picture in every entry); the
// on-demand slots stay the game's.
void write_file(Core& c);
// The picture of the cockpit file (CockpitFile's) that slot `slot` holds, -1 when it holds none of them.
int32_t picture_in(Core& c, int32_t slot);
// "load(n, k)" for each of the `count` slots from `first` that holds picture n of the cockpit file, k
// its offset from `first`: what the on-demand loads left, in slot order.
std::vector<std::string> loads(Core& c, int32_t first, int32_t count);

}  // namespace cockpit_kit
