// Boss rules and the computer opponent's level: a boss side's movement, gauges and regeneration, the
// damage correction of hits by and on a boss, the attack-kind marks, and the story computer level.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// A character's boss row (BossTable, by character id 1..18): its movement parameters, then the
// attack and defence corrections in percent.
struct BossRow : brc_record<BossRow> {
  static constexpr field_array<int16_t, 18> move{0};
  static constexpr field<int16_t> attack{36};
  static constexpr field<int16_t> defence{38};
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(BossRow, move, attack, defence);

// The attack-kind marks in a player work's three hitrec flag words.
inline constexpr uint32_t MARK_NIKUDAN = 0x1;
inline constexpr uint32_t MARK_RAI = 0x80000;
inline constexpr uint32_t MARK_IAI = 0x20000000;  // read from the first word only

// Once a battle field: the boss rules of both sides.
void chk_boss_stat(Core& c);
// A boss side's movement parameters from its character's boss row.
void boss_set_status(Core& c, int32_t side);
// The damage of a hit on `work` corrected for a boss attacker and a boss defender.
int32_t boss_damage_hosei(Core& c, uint32_t work, int32_t damage);
// 1 when the side's player work carries the mark.
int32_t boss_chk_nikudan(Core& c, int32_t side);
int32_t boss_chk_rai(Core& c, int32_t side);
int32_t boss_chk_iai(Core& c, int32_t side);
// The story scene's computer level scaled by the difficulty.
int32_t get_cpu_level(Core& c);
// The survival opponent's computer level (clamped to 0..32), and a side's.
void sv_set_cpulvl(Core& c, int32_t level);
int32_t get_cpulvl(Core& c, int32_t side);

extern const std::span<const core_fn_def> brc_fns_boss;
extern const std::span<const core_data> brc_data_boss;
