// The sound mode setting (stereo or mono music) as the option screens and the start-up apply it, the
// music volume setting applied, and one sound of any pack kind played on the sound layer's rotating
// channels (the sound test's way, also the title's hidden sequences' and the players' set-up's).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// The driver's music mode, asked of it and kept in userinfo's sound-mode byte.
int32_t get_soundmode(Core& c);
// The driver's music mode, sent to it and kept in userinfo's sound-mode byte.
void set_soundmode(Core& c, int32_t mode);
// Plays sound n of pack kind k (SE_BANK_A .. SE_PRIVATE_1) on the current channel: a private bank's
// sound by its index, any other kind's data sent from its pack (bank A's through the common id map);
// a number at or past the kind's count plays nothing and keeps the channel.
void sound_request_main(Core& c, int32_t n, int32_t kind);
// The music volume setting applied: the current volume takes the setting and goes to the driver.
void set_bgmvol(Core& c);
// The driver's pending requests forgotten (the last-sound key with them).
void sound_rec_clear(Core& c);

extern const std::span<const core_fn_def> brc_fns_sound_mode;
