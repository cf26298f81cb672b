// The fighters: each side's character id, and the round start of both fighters and their records
// (the records themselves are in records.h).
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/records/player.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr int32_t PLAYER_START_X = 14400;  // each fighter starts 144 pixels from the centre
inline constexpr uint16_t PLAYER_START_IMAGE = 11;
inline constexpr int16_t PLAYER_FULL_TENSION = 10000;

void PlayerParaInit(Core& c);

extern const std::span<const core_fn_def> brc_fns_player;

// `stateflags`: run the animation two extra steps this field (cleared when taken).
inline constexpr int16_t PLAYER_STATE_EXTRA_ANIME = 0x400;
inline constexpr int32_t PUSHBACK_LEAST = 51;  // a pushback speed moves the work from this size on

// The fighters' set-up after loading: both works made, linked and shown, the entry acts and camera.
void PlayerInit(Core& c);
// The players' pass of one battle field: input, throw flags, collision checks and interrupts, acts,
// animations, movement, pushback, separation and bounds, in the order the hit marks choose.
void PlayerExecute(Core& c);
// The movement of one work outside hit stop: its speed, inertia and jump control.
void PlayerMove(Core& c, uint32_t work);
// The one-shot displacement and the pushback of one work outside hit stop.
void PlayerMove2(Core& c, uint32_t work);
// The per-side settings page reached only through the function table: computer control, colour,
// sounds by number.
void PlayerSetting(Core& c);
// The player information display: nothing to show.
void PlayerInfoDisp(Core& c);

// The settings page's numbers per side (at brc_sym_PlayerSettingNumbers).
struct PlayerSettingNumbers : brc_record<PlayerSettingNumbers> {
  static constexpr field_array<int32_t, 2> page{0};
  static constexpr field_array<int32_t, 2> sound{8};
  static constexpr field_array<int32_t, 2> voice{16};
  static constexpr field_array<int32_t, 2> private_sound{24};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(PlayerSettingNumbers, page, sound, voice, private_sound);
inline constexpr int32_t PLAYER_SETTING_PAGES = 8;
inline constexpr int32_t PLAYER_COLOURS = 6;

extern const std::span<const core_fn_def> brc_fns_player_step;
extern const std::span<const core_fn_def> brc_fns_player_setup;
extern const std::span<const core_data> brc_data_player_setup;
