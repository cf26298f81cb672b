// Tests only: a survival run inside the battle kit's fight. The fight's players (side 0 the survival
// player, side 1 the computer opponent), the survival rows placed, the Core's own survival tables
// and home stages written, the record emptied at level 1, and the boot executable's survival
// tables filled with values a test can tell apart: boss entry n's status value i is 1000 n + i (value
// 17 at the next entry's +0x22), its damage percentages 10 + n and 20 + n; the mask of boss b is
// 1 << b; the level table's percentage at level L is L % 50.
#pragma once

#include <cstdint>

#include "game/battle/fight_kit.h"
#include "game/modes/survival.h"

namespace survival_kit {

inline constexpr uint32_t kSv = battle_kit::fight::kSurvival;

struct run : battle_kit::fight {
  explicit run(int16_t player = 1, int16_t opponent = 2);

  // The survival record's level, experience, bosses met and boss-fight byte.
  void level(int32_t L, bool boss = false, uint8_t bosses = 0);
  // Every colour-unlock word of ids 1..18.
  void colours(uint16_t open);
  uint16_t colour_word(int32_t id);
  int32_t health(uint32_t side) { return c.ld(player(side), CharacterWork::vital); }
  void health(uint32_t side, int16_t h) { c.st(player(side), CharacterWork::vital, h); }
  // Pad 0's held word.
  void hold(uint32_t held);
  // A side's play parameter by its status-value index (0..17).
  int16_t param(uint32_t side, uint32_t i);
  void param(uint32_t side, uint32_t i, int16_t v);
  // Boss entry n's address (n of 3 or more).
  uint32_t boss_entry(uint32_t n);
};

// The PlayParam rows of the 18 status values, in order.
inline constexpr uint32_t kParamRows[SV_STATUS_VALUES] = {0, 1, 2, 3, 6, 7, 14, 15, 20, 21, 22, 30, 31, 32, 33, 34, 35, 25};

}  // namespace survival_kit
