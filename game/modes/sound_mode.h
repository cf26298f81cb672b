// The sound mode setting (stereo or mono music) as the option screens and the start-up apply it.
#pragma once

#include "game/runtime/core.h"

// The driver's music mode, kept in userinfo's sound-mode byte.
void set_soundmode(Core& c, int32_t mode);
