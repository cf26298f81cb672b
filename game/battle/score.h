// A side's arcade score: the score words in g_info (GameInfo::score and the words after it), the
// ceiling every addition keeps, the score rate medals raise, the points of hits and combos, the
// round bonuses (TempScore) and their tally on screen, and the two objects of scoring: the medal that
// flies to its side's fighter and the score figure it turns into.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The round bonuses (at brc_sym_TempScore), per side: filled after each round, cleared with the
// round's result.
struct TempScore : brc_record<TempScore> {
  static constexpr field_array<int32_t, 2> life{0};
  static constexpr field_array<int32_t, 2> time{8};
  static constexpr field_array<int32_t, 2> perfect{16};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(TempScore, life, time, perfect);

// The bonus tally the score step shows at the end of a match (at brc_sym_ScoreTally).
struct ScoreTally : brc_record<ScoreTally> {
  static constexpr field<int32_t> hold{0};  // fields to wait after the last line
  static constexpr field<int32_t> life_shown{4};
  static constexpr field<int32_t> time_shown{8};
  static constexpr field<int32_t> perfect_shown{12};
  static constexpr field<int32_t> time_target{16};
  static constexpr field<int32_t> life_target{20};
  static constexpr field<int32_t> perfect_target{24};
  static constexpr field<int32_t> tick{28};   // fields to the next step of the line counting
  static constexpr field<int32_t> total{32};  // the "ALL" line
  static constexpr uint32_t bytes = 36;
};
BRC_RECORD(ScoreTally, hold, life_shown, time_shown, perfect_shown, time_target, life_target, perfect_target, tick,
           total);

// The Core's own table of hit points by damage (at brc_sym_ScoreDamagePoints): a damage takes the
// points of the first row whose limit is at least the damage.
struct ScoreDamageRow : brc_record<ScoreDamageRow> {
  static constexpr field<int32_t> limit{0};
  static constexpr field<int32_t> points{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(ScoreDamageRow, limit, points);
inline constexpr uint32_t SCORE_DAMAGE_ROWS = 11;

inline constexpr int32_t SCORE_CEILING = 1000000000;
inline constexpr int32_t SCORE_RATE_MAX = 9999;
inline constexpr int32_t SCORE_HOLD_MAX = 1200;
inline constexpr uint32_t COMBO_SPECIAL = 0x4;          // the attack flag of the first combo counter
inline constexpr uint32_t COMBO_OVERDRIVE = 0x4000000;  // the attack flag of the second
inline constexpr uint8_t COMBO_MARK_FIELDS = 60;        // GameInfo::combo_shown after a combo hit
inline constexpr int32_t TALLY_SOUND = 47;              // each step of the bonus tally
// The modes that never tally the bonuses on screen: survival, versus, story, replay, gallery.
inline constexpr uint32_t SCORE_NO_TALLY_MODES = 0x200 | 0x800 | 0x2000 | 0x4000 | 0x8000;

void InitScore(Core& c);      // both sides' score, counters, combo totals and rates := 0
void InitTempScore(Core& c);  // the round bonuses := 0
void AddScoreMain(Core& c, int32_t side, int32_t amount);  // with the ceiling
void AddScore(Core& c, int32_t side, int32_t amount);      // amount x rate / 1000 added first while the rate is on
void CheckScoreCounterStop(Core& c, int32_t side);
// The next value of a digit-wise counter on its way from `current` to `target`: the lowest digit of
// current below target's is raised by one (the ten-millions counted as one digit); never lowered.
int32_t Accumrater(Core& c, int32_t target, int32_t current);
uint32_t GetParentPlayer(Core& c, uint32_t work);  // the player work of the work's side
int32_t IsKunsyouHit(Core& c, uint32_t work);      // 1: the medal touches its side's fighter
void Kunsyou_Level0(Core& c, uint32_t work);        // the medal's act
void Score_Level0(Core& c, uint32_t work);          // the floating score figure's act

int32_t Score_GetScorerate(Core& c, int32_t side);  // rate / 1000 + 1 while the rate is on, else 1
void Score_AddScorerate(Core& c, int32_t side, int32_t kind);
void Score_ExecuteScorerate(Core& c, int32_t side);  // once a field: the hold runs out, then the rate drains
int32_t Score_GetScoreByDamage(Core& c, int32_t damage);
int32_t Score_AddByAttack(Core& c, int32_t side, int32_t damage);  // the table's points
void Score_AddByKunsyou(Core& c, int32_t side, int32_t kind);
int32_t Score_GetComboBase(Core& c, int32_t side, uint32_t flags, int32_t points);
// Adds the score of one hit of a combo for the attacking side: its damage byte, the defender's
// combo count (1 starts a new combo) and the attack's `animeflags`.
void Score_AddByCombo(Core& c, int32_t side, int32_t damage, int32_t hit, uint32_t flags);
void ScoreMain(Core& c);  // round-flow state 19: the round bonuses and, at a match's end, their tally

extern const std::span<const core_fn_def> brc_fns_score;
extern const std::span<const core_data> brc_data_score;
