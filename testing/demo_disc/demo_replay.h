// The demo disc's replay-mode data: what the recording menu's lists and the replay-save dialog read
// from the executable. The ten replay directories' names (one table for the lists' existence scan,
// one for the card layer's saving, loading and deleting), the lists' labels, and each replay
// directory's icon.sys image naming its list icon.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The names' and labels' strings: in the stretch below the heap that neither release's rows use.
inline constexpr uint32_t kReplayDataAt = 0x196000, kReplayDataEnd = 0x198000;
// The list icon each replay directory's icon.sys names.
inline constexpr const char* kReplayIconName = "REPLAY.ICO";

void replay(screen_kit::screen_disc& d);

}  // namespace demo_disc
