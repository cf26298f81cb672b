// The sound mode setting (stereo or mono music) as the option screens and the start-up apply it.
#pragma once

#include "game/runtime/core.h"

// The driver's music mode, kept in userinfo's sound-mode byte.
void set_soundmode(Core& c, int32_t mode);
// Plays sound n of kind k on the sound driver's rotating channels, as the sound test does (not built yet).
void sound_request_main(Core& c, int32_t n, int32_t kind);
// The music volume setting applied: the current volume takes the setting and goes to the driver (not built
// yet; the opening, profile, select and stage-select screens call it when their music starts).
void set_bgmvol(Core& c);
