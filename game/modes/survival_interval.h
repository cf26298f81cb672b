// Survival's interval screen, the short animation that stops a fight when a boss falls due and
// leads to the boss fight (round-flow state 29, then job 37), and the "SURVIVAL LEVEL" line typed
// on the fight screen after each level-up.
#pragma once

#include <span>

#include "game/draw/sprite_arg.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The announcement's counter (-1: off; drawn while below 134) and the letters typed so far.
struct SvLevelUp : brc_record<SvLevelUp> {
  static constexpr field<int32_t> counter{0};
  static constexpr field_array<uint8_t, 16> text{4};
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(SvLevelUp, counter, text);

inline constexpr uint32_t SV_INTERVAL_SPRITES = 9;

// The interval screen's work: the three pictures' handles, the frame counter, the fade value, the
// pictures' bank and the nine sprite records the script moves.
struct SvIntervalWork : brc_record<SvIntervalWork> {
  static constexpr field_array<int32_t, 3> images{0};
  static constexpr field<int32_t> frame{12};
  static constexpr field<uint8_t> fade{16};
  static constexpr field<int32_t> bank{20};  // the pictures' palette bank, which CockpitImageLoad sets
  static constexpr field_array<SpriteArg, SV_INTERVAL_SPRITES> sprites{32};
  static constexpr uint32_t bytes = 752;
};
BRC_RECORD(SvIntervalWork, images, frame, fade, bank, sprites);

// Job 37: the old fight wound down, the boss fight set up, then the fight (SHORT CUT on) or the VS
// screen.
void SvBossInit(Core& c);
// Round-flow state 29 with its step 0 (no game function calls it).
void sv_IntIrq(Core& c);
// Draws the announcement for a counter value.
void sv_levelup_info2(Core& c, int32_t v);

extern const std::span<const core_fn_def> brc_fns_survival_interval;
extern const std::span<const core_data> brc_data_survival_interval;
