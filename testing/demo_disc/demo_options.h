// Tests only: the option screen's part of the demo disc (demo_disc.h): what the option menu, the
// sound test, the key configuration, the memory-card page and the auto-save read of the disc and of
// the executable. The options road (options.bcs) runs over it.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The option screen's texts the executable holds (its title, the memory-card page's row labels), one
// after another in their own block, clear of the maker's rows and of the kits' spare rows, below the
// heap as the maker's own blocks are.
inline constexpr uint32_t kOptionTextsAt = 0x191000, kOptionTextsEnd = 0x192000;
// The option screen's background: the set after the opening film's in the file both read (161).
inline constexpr int32_t kOptionFile = 161;
inline constexpr uint32_t kOptionBackgroundSet = 139;
inline constexpr uint8_t kOptionFill = 0xA0;  // set k's texels are kOptionFill + k

void options(screen_kit::screen_disc& d);

}  // namespace demo_disc
