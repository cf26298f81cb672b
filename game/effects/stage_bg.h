// The stage background: its work, layers and the brightness its objects are drawn with.
#pragma once

#include "game/runtime/core.h"

ee_f32 GetBGFade(Core& c);  // the background layers' brightness, 1.0 full
