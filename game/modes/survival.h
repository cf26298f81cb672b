// Survival mode's rules: the SvInfo record, made once a run from the game heap (its address is the
// word at sv_info), the opponents' order and set-up, the level rules, the damage correction and
// the healing between fights.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

struct SvInfo : brc_record<SvInfo> {
  static constexpr field<int32_t> side{0};         // the survival player's side; the opponent is the other
  static constexpr field<int32_t> keep_health{4};  // the fights won so far
  static constexpr field<uint16_t> kept_health{8};  // the health the next fight starts with
  static constexpr field<int16_t> half_10{10};      // cleared at the start and after each won fight
  static constexpr field_array<uint8_t, 16> order{12};  // the opponents' character ids, in turn
  static constexpr field<int32_t> order_index{28};      // the next opponent in `order`
  static constexpr field<int32_t> word_32{32};  // the player's health after the last won fight
  static constexpr field<int32_t> time{36};    // the run's fighting time in fields
  static constexpr field<int32_t> points{40};  // the run's experience
  static constexpr field<int32_t> next_exp{44};  // the experience the next level takes
  static constexpr field<int16_t> level{48};     // the run's level (1 at the start)
  static constexpr field<uint16_t> boss_due{50};  // the bosses that fell due (their masks)
  static constexpr field<uint8_t> bosses_met{52};
  // 1 while the current (or last) fight is a boss fight; the survival opponent then keeps its own
  // rules (FA's thrown items on its side take act 5).
  static constexpr field<uint8_t> opponent_rule{53};
  // 1 once a won fight finds the level at 99; 2 once the run went on past level 100.
  static constexpr field<uint8_t> byte_54{54};
  static constexpr field<int16_t> fast_100{56};     // 1: level 100 came within 36,000 fields
  static constexpr field<int16_t> regen_pause{58};  // fields before a regenerating boss heals again
  static constexpr field_array<int32_t, 10> fight_times{60};  // the time spent in levels 1-9, 10-19 ... 90-99
  static constexpr field<int16_t> result_level{100};  // 100 once reached, else the level at the result
  static constexpr field<int16_t> result_wins{102};   // the fights won when result_level was set
  static constexpr uint32_t bytes = 104;
};
BRC_RECORD(SvInfo, side, keep_health, kept_health, half_10, order, order_index, word_32, time, points, next_exp,
           level, boss_due, bosses_met, opponent_rule, byte_54, fast_100, regen_pause, fight_times, result_level,
           result_wins);

// One boss status entry of the boot executable (SvBossEntries holds entries 3-13): the opponent's
// seventeen movement and tension values, then value 17, then the two damage percentages. Value 17 of
// entry n is read at +0x4A, that is +0x22 of entry n + 1.
struct SvBossEntry : brc_record<SvBossEntry> {
  static constexpr field_array<int16_t, 17> status{0};
  static constexpr field<int16_t> status_17{0x22};
  static constexpr field<int16_t> player_damage{0x24};  // percent added to the damage the player takes
  static constexpr field<int16_t> boss_damage{0x26};    // percent taken off the damage the boss takes
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(SvBossEntry, status, status_17, player_damage, boss_damage);
inline constexpr uint32_t SV_FIRST_BOSS_ENTRY = 3;  // SvBossEntries' first entry
inline constexpr uint32_t SV_STATUS_VALUES = 18;
inline constexpr uint32_t SV_BOSSES = 13;

// SURVIVAL chosen on the title by the side's pad: the run's record made or emptied, its level 1.
void init_survival(Core& c, int32_t side);
// The run's record freed and its word cleared (no game function calls it).
void end_survival(Core& c);
// A new opponent order: 14 ids (1-10, 12-15) before the phase reaches 3 or the level 40, else all 16
// with 11 and 16 in the second half.
void init_enemytb(Core& c);
// The survival run's next opponent set up: 0, or 1 when the run is over.
int32_t InitSurvivalBattle(Core& c);
// A rare colour for a character: the first of 6, 7, 8 it lacks, else 10 or one of them at random.
int32_t get_rarecolor(Core& c, int32_t id);
int32_t get_maxchara(Core& c);  // the length of the opponent order, 16 or 14
void sv_set_newcolor(Core& c, int32_t id, int32_t colour);  // opens a colour unless it is 9
int32_t chk_complete2(Core& c);  // 1 when colours 0..9 are open for all of characters 1..16
// One fight field of survival bookkeeping: the level rules, the section times, the bosses' upkeep.
void chk_survival_stat(Core& c);
void chk_survivallevel(Core& c);
void sv_set_sectiontime(Core& c);
// The side's 18 movement and tension parameters saved as the fight's base, and set for the level.
void sv_save_enemystatus(Core& c, int32_t side);
void sv_set_enemy_status(Core& c, int32_t side);
// The opponent's computer level from value / 4 (or the boss rule) and its parameters.
void sv_levelup(Core& c, int32_t value);
// The survival run's correction of a hit's damage (at least 1) on the work: more on the player, less
// on the opponent, with the experience and healing that go with it.
int32_t sv_damage_hosei(Core& c, uint32_t work, int32_t damage);
int32_t chk_nikudan(Core& c);  // the player's work has bit 0 in one of its bytes +132, +140, +148
int32_t chk_iai(Core& c);      // bit 29 of the player's word +132, first cleared when its status has 0x4000
int32_t add_exp_combo(Core& c, int32_t hits);
int32_t add_exp_damage(Core& c, int32_t value);
// The healing after a won fight, with its time bonus, into the kept health.
void sv_hoimi_set(Core& c);
void sv_hoimi(Core& c);  // the player's health + 1 while below the kept health
// Whether the run ends after the level-99 boss (flag set: unless L1+R1 alone is held).
int32_t sv_ending_chk(Core& c, int32_t flag);

// The survival interval screen (round-flow state 29), and the level-up display's step (n above 0
// starts it, 0 or -1 steps it, -2 or below stops it).
void sv_IntIrqMain(Core& c);
void sv_levelup_info(Core& c, int32_t n);
// The run's end: the unlock level raised and colours opened by how far it got (then SetLimitStatus),
// and the run entered in its character's survival record when it beats it.
void set_clearflg_sv(Core& c);
void sv_save_result(Core& c);
// The time of t fields as "hh:mm:ss" text into the 16 bytes at buf; "00:00:00" for 0 when flag is
// set (survival_result.cpp).
void time_convert(Core& c, uint32_t buf, int32_t t, int32_t flag);

extern const std::span<const core_fn_def> brc_fns_survival;
extern const std::span<const core_data> brc_data_survival;
extern const std::span<const core_fn_def> brc_fns_survival_result;
