// Survival mode: the SvInfo record, made once a run from the game heap; its address is the word at
// sv_info. Fields are added by the first module that needs them.
#pragma once

#include "game/runtime/core.h"
#include "game/runtime/record.h"

struct SvInfo : brc_record<SvInfo> {
  static constexpr field<int32_t> side{0};         // the survival player's side
  static constexpr field<int32_t> keep_health{4};  // non-zero: the next round starts at kept_health
  static constexpr field<uint16_t> kept_health{8};  // also where the winner display heals the side to
  static constexpr field<int32_t> word_32{32};  // below full health: no perfect
  static constexpr field<int32_t> time{36};    // the run's fighting time in fields
  static constexpr field<int32_t> points{40};  // the run's points: an overdrive finish adds level + 100
  static constexpr field<int16_t> level{48};  // the run's level: sets the computer's
  // Non-zero: the survival opponent keeps its own rules (FA's thrown items on its side take act 5).
  static constexpr field<uint8_t> opponent_rule{53};
  static constexpr field<uint8_t> byte_54{54};  // 1 once a won round finds the level at 99
  static constexpr field_array<int32_t, 10> fight_times{60};  // each fight's time in fields
  static constexpr uint32_t bytes = 104;
};
BRC_RECORD(SvInfo, side, keep_health, kept_health, word_32, time, points, level, opponent_rule, byte_54, fight_times);

// SURVIVAL chosen on the title by the side's pad: the run's record made or emptied, its level 1 (not
// built yet).
void init_survival(Core& c, int32_t side);
// The survival run's next enemy (1: the run is over), its per-field check and the enemy's status (not
// built yet).
int32_t InitSurvivalBattle(Core& c);
void chk_survival_stat(Core& c);
void sv_save_enemystatus(Core& c, int32_t side);
void sv_set_enemy_status(Core& c, int32_t side);
// The survival interval screen (round-flow state 29), and the level-up display's step (n above 0
// starts it, 0 or -1 steps it, -2 or below stops it) (not built yet).
void sv_IntIrqMain(Core& c);
// The survival run's correction of a hit's damage d (at least 1) on the work (not built yet).
int32_t sv_damage_hosei(Core& c, uint32_t work, int32_t damage);
void sv_levelup_info(Core& c, int32_t n);
// The survival side's healing target after a won round (not built yet).
void sv_hoimi_set(Core& c);
// The time of t fields as "hh:mm:ss" text into the 16 bytes at buf; "00:00:00" for 0 when flag is
// set (not built yet).
void time_convert(Core& c, uint32_t buf, int32_t t, int32_t flag);
