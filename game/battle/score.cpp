// The arcade score: its words, rate and ceiling, the points of hits, combos and medals, the round
// bonuses with their tally, and the medal and score-figure objects.
#include "game/battle/score.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/act_timers.h"
#include "game/battle/bounds.h"
#include "game/battle/movement.h"
#include "game/battle/pool_bases.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/score.h"
#include "game/draw/fonts.h"
#include "game/draw/packet.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"

namespace {

// Hit points by damage: {limit, points} rows, the first whose limit is at least the damage.
constexpr std::array<int32_t, 2 * SCORE_DAMAGE_ROWS> kDamagePoints = {10, 1,  15, 2,  20, 3,  26, 5,  32, 7,  40, 10,
                                                                      50, 14, 60, 18, 70, 23, 90, 30, 255, 50};
// ScoreDamagePoints is loaded from these little-endian bytes through kData, and
// Score_GetScoreByDamage reads the rows from there.
constexpr auto kDamagePointBytes = le_bytes(kDamagePoints);

// The order here must match the Text enum, because kPool.off is indexed by it. "%7d" is the format
// draw_line hands to sprintf for each value.
constexpr std::string_view kTexts[] = {"TIME BONUS", "LIFE BONUS", "PERFECT BONUS", "ALL", "%7d"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
enum Text { kTimeBonus, kLifeBonus, kPerfectBonus, kAll, kNumber };

// For example, a sum past the ceiling that ends in 37 is stored as 999999937.
constexpr int32_t kScoreKeep = 999999900;  // what a sum past the ceiling keeps, plus its last two digits
constexpr int32_t kPointsScale = 100;      // a table point is worth 100 of score
// multiplied divides the rate by 1000 before multiplying, while AddScore multiplies first. At rate
// 1500 with 100 points, multiplied gives 200 and AddScore gives 250, and any rate below 1000 adds
// nothing through multiplied.
constexpr int32_t kRateUnit = 1000;

// The combo bases' factors, as the game's doubles.
constexpr ee_f64 kTwo{0x4000000000000000};
constexpr ee_f64 kOneAndHalf{0x3FF8000000000000};
constexpr ee_f64 kOne{0x3FF0000000000000};
constexpr std::array<ee_f64, 4> kNormalFactors = {ee_f64{0x3FECCCCCCCCCCCCD}, ee_f64{0x3FE999999999999A},
                                                  ee_f64{0x3FE6666666666666}, ee_f64{0x3FE0000000000000}};
// The overdrive bases are fixed by the combo count alone and ignore the hit's points.
constexpr std::array<int32_t, 3> kOverdriveBases = {200, 60, 20};

// The medal.
constexpr int32_t kMedalRise = -1500;
constexpr int32_t kMedalGravity = 100;
// Random masked to 0..1023 minus 512 gives a launch x speed of -512..511.
constexpr int32_t kMedalSpread = 0x3FF;
constexpr int32_t kMedalSpreadCentre = 512;
constexpr int32_t kMedalSteer = 20;
constexpr int16_t kMedalFirstTouch = 5;  // acttime above it: the medal can be collected
constexpr int32_t kMedalReach = 4000;
constexpr int32_t kMedalBelow = 5000;
constexpr int32_t kMedalAbove = 1000;
constexpr int32_t kMedalBounce = 1000;  // a landing faster than this bounces
// For example, rate 2 and kind 1 give act 2 + 10 + 6 = 18.
constexpr int32_t kFigureFirstAct = 6;   // the score figure's act: rate + 10 x kind + 6
constexpr int32_t kKindActs = 10;

// The score figure.
constexpr int32_t kFigureRise = -1000;
constexpr int32_t kFigureGravity = 50;
constexpr int16_t kFigureScale = 1500;
constexpr int32_t kFigureFields = 40;

// The bonus tally.
constexpr int32_t kLifeBonusScale = 50000;
constexpr int32_t kTimeBonusPerSecond = 500;
constexpr int32_t kFieldsPerSecond = 60;
constexpr int32_t kTallyHold = 60;
constexpr int32_t kTallyFirstWait = 60;
constexpr int32_t kTallyLineWait = 30;
constexpr int32_t kTallyLabelX = 180;
constexpr int32_t kTallyValueX = 428;
constexpr int32_t kTallyTimeY = 120;
constexpr int32_t kTallyLifeY = 160;
constexpr int32_t kTallyPerfectY = 200;
constexpr int32_t kTallyAllY = 240;
constexpr int32_t kTallyAlpha = 255;
constexpr ee_f32 kTallyDepth{0x41100000};  // 9.0

uint32_t side_of(int32_t side) { return uint32_t(side); }

// Only sums above SCORE_CEILING change, and they keep their last two digits.
int32_t ceiling(int32_t sum) { return sum > SCORE_CEILING ? kScoreKeep + sum % 100 : sum; }

// p + p x (rate / 1000) while the side's rate is on.
int32_t multiplied(Core& c, int32_t side, int32_t p) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t s = side_of(side);
  if (c.ld(g, GameInfo::rate_on.at(s)) == 0) return p;
  return p + p * (c.ld(g, GameInfo::score_rate.at(s)) / kRateUnit);
}

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The points times a double factor, truncated, in the game's soft-float.
int32_t scaled(Core& c, int32_t points, ee_f64 factor) {
  const ee_f64 p = ee_soft_litodp(c, points);
  const ee_f64 product = ee_soft_dpmul(c, p, factor);
  return ee_soft_dptoli(c, product);
}

}  // namespace

// Both sides' score, the three combo counters, the combo total and the rate are zeroed. rate_hold
// and combo_shown are left as they are.
void InitScore(Core& c) {
  const uint32_t g = brc_sym_g_info;
  for (uint32_t s = 0; s < 2; ++s) {
    c.st(g, GameInfo::score.at(s), 0);
    c.st(g, GameInfo::combo_special.at(s), int8_t(0));
    c.st(g, GameInfo::combo_overdrive.at(s), int8_t(0));
    c.st(g, GameInfo::combo_normal.at(s), int8_t(0));
    c.st(g, GameInfo::combo_total.at(s), 0);
    c.st(g, GameInfo::score_rate.at(s), int16_t(0));
  }
}

// TempScore holds the round bonuses that ScoreMain adds to and tallies.
void InitTempScore(Core& c) { c.fill(core_addr(c, brc_sym_TempScore), 0, TempScore::bytes); }

// No rate is applied here, and the stored sum passes through ceiling.
void AddScoreMain(Core& c, int32_t side, int32_t amount) {
  const field<int32_t> score = GameInfo::score.at(side_of(side));
  const int32_t sum = c.ld(brc_sym_g_info, score) + amount;
  c.st(brc_sym_g_info, score, ceiling(sum));
}

void AddScore(Core& c, int32_t side, int32_t amount) {
  const uint32_t s = side_of(side);
  if (c.ld(brc_sym_g_info, GameInfo::rate_on.at(s)) != 0)
    amount += amount * c.ld(brc_sym_g_info, GameInfo::score_rate.at(s)) / kRateUnit;
  AddScoreMain(c, side, amount);
}

// The ceiling is applied again to the side's stored score.
void CheckScoreCounterStop(Core& c, int32_t side) {
  const field<int32_t> score = GameInfo::score.at(side_of(side));
  c.st(brc_sym_g_info, score, ceiling(c.ld(brc_sym_g_info, score)));
}

// Each call raises the lowest digit of current that is below target's digit by one, with no carry.
// Counting from 0 to 352 therefore runs 1, 2, 12, 22, …, 52, 152, 252, 352, which is ten steps. A
// digit already above the target's is never lowered.
int32_t Accumrater(Core&, int32_t target, int32_t current) {
  // Units up to millions one digit each, then the count of ten-millions as one digit of any size.
  constexpr int32_t kDigits = 7;
  int32_t unit = 1;
  for (int32_t i = 0; i < kDigits; ++i, unit *= 10) {
    if ((current / unit) % 10 < (target / unit) % 10) return current + unit;
  }
  if (current / unit < target / unit) return current + unit;
  return current;
}

// The player work is found by the work's side field.
uint32_t GetParentPlayer(Core& c, uint32_t work) {
  return pool_work(player_works(c), c.ld(work, CharacterWork::side));
}

// The fighter's box comes from the body tables by posture. Airborne wins over crouch and also
// shifts fy by air_offset. A hit needs the horizontal distance within reach + 4000 and y between
// fy - height + 1000 and fy + 5000.
int32_t IsKunsyouHit(Core& c, uint32_t work) {
  const uint32_t fighter = GetParentPlayer(c, work);
  const uint32_t status = c.ld(fighter, CharacterWork::status);
  const uint32_t i = c.ld(fighter, CharacterWork::idno);
  const uint32_t tables = core_addr(c, brc_sym_BodyTables);
  int32_t fy = c.ld(fighter, CharacterWork::posy);
  int32_t reach = c.ld(tables, BodyTables::stand_extent.at(i));
  int32_t height = c.ld(tables, BodyTables::stand_height.at(i));
  if (status & STATUS_AIRBORNE) {
    reach = c.ld(tables, BodyTables::air_extent.at(i));
    height = c.ld(tables, BodyTables::air_height.at(i));
    fy -= c.ld(tables, BodyTables::air_offset.at(i));
  } else if (status & STATUS_CROUCH) {
    reach = c.ld(tables, BodyTables::crouch_extent.at(i));
    height = c.ld(tables, BodyTables::crouch_height.at(i));
  }
  int32_t d = c.ld(work, CharacterWork::posx) - c.ld(fighter, CharacterWork::posx);
  if (d < 0) d = -d;
  const int32_t y = c.ld(work, CharacterWork::posy);
  return (d <= reach + kMedalReach && y <= fy + kMedalBelow && y >= fy - height + kMedalAbove) ? 1 : 0;
}

// This runs once per call for a medal work. When SetChangeFrameAnimeSameActno returns nonzero, the
// medal is launched with the rise speed, the gravity and a random x speed.
void Kunsyou_Level0(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  if (SetChangeFrameAnimeSameActno(c, work) != 0) {
    SetYSpeed(c, work, kMedalRise, kMedalGravity);
    const int32_t r = Random(c);
    SetXSpeed(c, work, (r & kMedalSpread) - kMedalSpreadCentre);
  }
  // Until the first bounce sets actflags, the medal is steered. While xspeed × 10 is below its
  // distance from the fighter, xspeed moves 20 toward the fighter; otherwise xspeed loses a tenth.
  // For example, xspeed 300 at distance 5000 steers.
  if (w.ld(CharacterWork::actflags) == 0) {
    const int32_t mx = w.ld(CharacterWork::posx);
    const int32_t fx = c.ld(GetParentPlayer(c, work), CharacterWork::posx);
    const int32_t d = mx > fx ? mx - fx : fx - mx;
    const int32_t xs = w.ld(CharacterWork::xspeed);
    if (xs * 10 < d)
      w.st(CharacterWork::xspeed, fx < mx ? xs - kMedalSteer : xs + kMedalSteer);
    else
      w.st(CharacterWork::xspeed, xs - xs / 10);
  }
  // The medal can only be collected once acttime passes 5. The rate is raised before the points
  // are added, so the medal's own points already use the new rate. nextact is set only while it is
  // -1, and the early return skips this call's movement.
  if (w.ld(CharacterWork::acttime) > kMedalFirstTouch && IsKunsyouHit(c, work) != 0) {
    const int32_t side = w.ld(CharacterWork::side);
    const int32_t kind = w.ld(CharacterWork::actno);
    Score_AddScorerate(c, side, kind);
    Score_AddByKunsyou(c, side, kind);
    if (w.ld(CharacterWork::nextact) == -1)
      w.st(CharacterWork::nextact, Score_GetScorerate(c, side) + kKindActs * kind + kFigureFirstAct);
    return;
  }
  const int32_t ys = w.ld(CharacterWork::yspeed);
  // A landing means the medal is not airborne and yspeed is positive. A landing faster than 1000
  // bounces at half the vertical and half the horizontal speed, and setting actflags ends the
  // steering. A slower landing stops the medal.
  if ((w.ld(CharacterWork::status) & STATUS_AIRBORNE) == 0 && ys > 0) {
    if (ys > kMedalBounce) {
      w.st(CharacterWork::actflags, uint8_t(1));
      SetYSpeed(c, work, -(ys / 2), kMedalGravity);
      w.st(CharacterWork::xspeed, w.ld(CharacterWork::xspeed) / 2);
    } else {
      SetYSpeed(c, work, 0, 0);
      SetXSpeed(c, work, 0);
    }
  }
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

// The score figure sets itself up once, when ANIME_NEW_ACT is seen, and clears the flag so the
// setup does not repeat. It rises until yspeed turns positive, then holds still, and kFigureFields
// is passed to TimetoEliminate.
void Score_Level0(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  if (w.ld(CharacterWork::animestate) & ANIME_NEW_ACT) {
    SetAnimeNo(c, work, w.ld(CharacterWork::actno));
    w.st(CharacterWork::animestate, uint16_t(w.ld(CharacterWork::animestate) & ~ANIME_NEW_ACT));
    w.st(CharacterWork::yspeed, kFigureRise);
    w.st(CharacterWork::gravity, kFigureGravity);
    w.st(CharacterWork::scalex, kFigureScale);
  }
  SetJumpControl(c, work);
  if (w.ld(CharacterWork::yspeed) > 0) {
    w.st(CharacterWork::yspeed, 0);
    w.st(CharacterWork::gravity, 0);
  }
  TimetoEliminate(c, work, kFigureFields);
}

// The answer is 1 while the rate is off, otherwise rate / 1000 + 1. For example, rate 2500 gives
// 3.
int32_t Score_GetScorerate(Core& c, int32_t side) {
  const uint32_t s = side_of(side);
  if (c.ld(brc_sym_g_info, GameInfo::rate_on.at(s)) == 0) return 1;
  return c.ld(brc_sym_g_info, GameInfo::score_rate.at(s)) / kRateUnit + 1;
}

// The per-kind steps come from two int16 tables indexed by kind. Both the rate and the hold are
// clamped to 0..their maximum.
void Score_AddScorerate(Core& c, int32_t side, int32_t kind) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t s = side_of(side);
  const field_table<int16_t> steps{0};
  const int32_t rate_step = c.ld(core_addr(c, brc_sym_ScoreRateSteps), steps.at(uint32_t(kind)));
  const int32_t hold_step = c.ld(core_addr(c, brc_sym_ScoreHoldSteps), steps.at(uint32_t(kind)));
  const int32_t rate = c.ld(g, GameInfo::score_rate.at(s)) + rate_step;
  c.st(g, GameInfo::score_rate.at(s), int16_t(clamp(rate, 0, SCORE_RATE_MAX)));
  const int32_t hold = c.ld(g, GameInfo::rate_hold.at(s)) + hold_step;
  c.st(g, GameInfo::rate_hold.at(s), int16_t(clamp(hold, 0, SCORE_HOLD_MAX)));
}

// While the hold is above 0, it only counts down. At 0 the rate drops by one and the hold is set
// to 1, so the rate then falls once every second call.
void Score_ExecuteScorerate(Core& c, int32_t side) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t s = side_of(side);
  const int16_t hold = c.ld(g, GameInfo::rate_hold.at(s));
  if (hold > 0) {
    c.st(g, GameInfo::rate_hold.at(s), int16_t(hold - 1));
    return;
  }
  const int16_t rate = c.ld(g, GameInfo::score_rate.at(s));
  c.st(g, GameInfo::score_rate.at(s), int16_t(rate > 0 ? rate - 1 : 0));
  c.st(g, GameInfo::rate_hold.at(s), int16_t(1));
}

// The first row whose limit is at least the damage answers. Damage 12 passes the 10 row and stops
// at the 15 row, giving 2. Damage above 255 gives 0.
int32_t Score_GetScoreByDamage(Core& c, int32_t damage) {
  const field_array<ScoreDamageRow, SCORE_DAMAGE_ROWS> rows{0};
  for (uint32_t i = 0; i < SCORE_DAMAGE_ROWS; ++i) {
    const uint32_t row = rows.at(i).in(brc_sym_ScoreDamagePoints);
    if (damage <= c.ld(row, ScoreDamageRow::limit)) return c.ld(row, ScoreDamageRow::points);
  }
  return 0;
}

// The unscaled table points are returned, while the score gains points × 100 with the rate
// applied. For example, damage 12 with the rate off adds 200.
int32_t Score_AddByAttack(Core& c, int32_t side, int32_t damage) {
  const int32_t points = Score_GetScoreByDamage(c, damage);
  AddScoreMain(c, side, multiplied(c, side, points * kPointsScale));
  return points;
}

// Medal scores are taken as they are from MedalScores, without the ×100 scale.
void Score_AddByKunsyou(Core& c, int32_t side, int32_t kind) {
  const field_table<int32_t> scores{0};
  const int32_t score = c.ld(core_addr(c, brc_sym_MedalScores), scores.at(uint32_t(kind)));
  AddScoreMain(c, side, multiplied(c, side, score));
}

// One counter is chosen: overdrive over special over normal. The chosen counter is read for the
// base and then incremented. Special gives 2 × points + 5 on the first hit, 1.5 × points + 1 on
// the second, and points afterwards; 7 points first give 19. Normal gives points on the first hit,
// then kNormalFactors by count, with the last factor kept from the fifth hit on.
int32_t Score_GetComboBase(Core& c, int32_t side, uint32_t flags, int32_t points) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t s = side_of(side);
  field<int8_t> counter = GameInfo::combo_normal.at(s);
  if (flags & COMBO_OVERDRIVE) counter = GameInfo::combo_overdrive.at(s);
  else if (flags & COMBO_SPECIAL) counter = GameInfo::combo_special.at(s);
  const int32_t k = c.ld(g, counter);
  int32_t base = 0;
  if (flags & COMBO_OVERDRIVE) {
    base = kOverdriveBases[k <= 0 ? 0 : (k == 1 ? 1 : 2)];
  } else if (flags & COMBO_SPECIAL) {
    if (k <= 0) base = scaled(c, points, kTwo) + 5;
    else if (k == 1) base = scaled(c, points, kOneAndHalf) + 1;
    else base = scaled(c, points, kOne);
  } else if (k <= 0) {
    base = points;
  } else {
    base = scaled(c, points, kNormalFactors[k >= 4 ? 3 : k - 1]);
  }
  c.st(g, counter, int8_t(k + 1));
  return base;
}

// The damage points are added as in Score_AddByAttack. A hit count of 1 or less starts a new
// combo, and the counters are reset before the base is taken, so that hit uses count 0.
void Score_AddByCombo(Core& c, int32_t side, int32_t damage, int32_t hit, uint32_t flags) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t s = side_of(side);
  const int32_t points = Score_GetScoreByDamage(c, damage);
  AddScoreMain(c, side, multiplied(c, side, points * kPointsScale));
  if (hit <= 1) {
    c.st(g, GameInfo::combo_special.at(s), int8_t(0));
    c.st(g, GameInfo::combo_overdrive.at(s), int8_t(0));
    c.st(g, GameInfo::combo_normal.at(s), int8_t(0));
    c.st(g, GameInfo::combo_total.at(s), 0);
  }
  const int32_t base = Score_GetComboBase(c, side, flags, points);
  // The bonus is at least 100 before the rate, even when the base is 0.
  const int32_t bonus = multiplied(c, side, base * kPointsScale > kPointsScale ? base * kPointsScale : kPointsScale);
  AddScoreMain(c, side, bonus);
  c.st(g, GameInfo::combo_total.at(s), c.ld(g, GameInfo::combo_total.at(s)) + bonus);
  // combo_shown is set only for second and later hits.
  if (hit > 1) c.st(g, GameInfo::combo_shown.at(s), COMBO_MARK_FIELDS);
}

namespace {

// One line of the tally: every second field its shown value steps towards its target.
void tally_line(Core& c, uint32_t t, field<int32_t> shown, field<int32_t> target, bool sound_at_end) {
  const int32_t tick = c.ld(t, ScoreTally::tick);
  c.st(t, ScoreTally::tick, tick - 1);
  if (tick != 0) return;
  c.st(t, ScoreTally::tick, 1);
  const int32_t next = Accumrater(c, c.ld(t, target), c.ld(t, shown));
  c.st(t, shown, next);
  const bool done = next == c.ld(t, target);
  if (done) c.st(t, ScoreTally::tick, kTallyLineWait);
  if (!done || sound_at_end) sound_request(c, TALLY_SOUND);
}

// The label is drawn at x 180, and the value, formatted with "%7d" by sprintf, at x 428.
void draw_line(Core& c, Text label, int32_t y, int32_t value) {
  FontDraw(c, brc_sym_ScoreTexts + kPool.off[label], kTallyLabelX, y, kTallyAlpha, kTallyDepth);
  const uint32_t text = clib::G_sprintf_arg1(c, brc_sym_ScoreTexts + kPool.off[kNumber], uint32_t(value));
  FontDraw(c, text, kTallyValueX, y, kTallyAlpha, kTallyDepth);
}

}  // namespace

// Step 0 adds the winner's bonuses to TempScore once, then either ends the round or sets up the
// tally and moves to step 1. Each later call advances one tally line and draws all lines.
void ScoreMain(Core& c) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t step_at = core_addr(c, brc_sym_EnterFightStep);
  const uint32_t t = core_addr(c, brc_sym_ScoreTally);
  const uint32_t bonus = core_addr(c, brc_sym_TempScore);
  // The winner's side is bit 0x2 of the result: side 1 in a draw, where both bits are set.
  const uint32_t w = (c.ld_u32(core_addr(c, brc_sym_ResultFlag)) >> 1) & 1;
  if (c.ld_u32(step_at) == 0) {
    const int32_t m = Score_GetScorerate(c, int32_t(w));
    const int32_t full = int32_t(c.ld_u32(core_addr(c, brc_sym_FullHealth)));
    // The zero check stops the division below before it happens.
    if (full == 0) core_raise_what(WASM_RT_TRAP_DIV_BY_ZERO, "ScoreMain: the full-health word is 0");
    const int32_t health = c.ld(pool_work(player_works(c), w), CharacterWork::vital);
    // For example, health 60 of 100 at rate multiplier 2 gives 30000 × 2 = 60000.
    const int32_t life = core_div_s32(health * kLifeBonusScale, full) * m;
    c.st(bonus, TempScore::life.at(w), c.ld(bonus, TempScore::life.at(w)) + life);
    const int32_t left = int32_t(c.ld_u32(core_addr(c, brc_sym_BattleTime)));
    if (left >= 1) {
      // Only whole seconds count. For example, 1250 fields left is 20 seconds, which gives 10000
      // times the multiplier.
      const int32_t time = m * (left / kFieldsPerSecond) * kTimeBonusPerSecond;
      c.st(bonus, TempScore::time.at(w), c.ld(bonus, TempScore::time.at(w)) + time);
    }
    // The bonuses are already in TempScore even when no tally is shown.
    if (IsRoundEnd(c) == 0 || (c.ld(g, GameInfo::mode) & SCORE_NO_TALLY_MODES) != 0) {
      round_flow_go(c, FLOW_ROUND_END);
      return;
    }
    c.st(t, ScoreTally::hold, kTallyHold);
    c.st(t, ScoreTally::time_target, left < 0 ? 0 : c.ld(bonus, TempScore::time.at(w)));
    c.st(t, ScoreTally::tick, kTallyFirstWait);
    c.st(t, ScoreTally::perfect_target, c.ld(bonus, TempScore::perfect.at(w)));
    // The life target is rounded down to hundreds: 60050 becomes 60000. The perfect target is read
    // from TempScore and is not computed here.
    c.st(t, ScoreTally::life_target, c.ld(bonus, TempScore::life.at(w)) / 100 * 100);
    c.st(t, ScoreTally::time_shown, 0);
    c.st(t, ScoreTally::life_shown, 0);
    c.st(t, ScoreTally::perfect_shown, 0);
    c.st(t, ScoreTally::total, 0);
    c.st_u32(step_at, 1);
  }
  auto r = c.record<ScoreTally>(t);
  const bool time_done = r.ld(ScoreTally::time_shown) == r.ld(ScoreTally::time_target);
  const bool life_done = r.ld(ScoreTally::life_shown) == r.ld(ScoreTally::life_target);
  // The hold only counts down after every line, perfect included, is done. Only then is the total
  // added to the score.
  if (time_done && life_done && r.ld(ScoreTally::hold) == 0) {
    AddScoreMain(c, int32_t(w), r.ld(ScoreTally::total));
    round_flow_go(c, FLOW_ROUND_END);
    return;
  }
  const int32_t perfect_target = r.ld(ScoreTally::perfect_target);
  if (!time_done) {
    tally_line(c, t, ScoreTally::time_shown, ScoreTally::time_target, false);
    r.st(ScoreTally::total, r.ld(ScoreTally::time_shown) + r.ld(ScoreTally::life_shown));
  } else if (!life_done) {
    tally_line(c, t, ScoreTally::life_shown, ScoreTally::life_target, true);
    r.st(ScoreTally::total, r.ld(ScoreTally::time_shown) + r.ld(ScoreTally::life_shown));
  } else if (perfect_target >= 1 && r.ld(ScoreTally::perfect_shown) != perfect_target) {
    tally_line(c, t, ScoreTally::perfect_shown, ScoreTally::perfect_target, true);
    r.st(ScoreTally::total,
         r.ld(ScoreTally::time_shown) + r.ld(ScoreTally::life_shown) + r.ld(ScoreTally::perfect_shown));
  } else {
    r.st(ScoreTally::hold, r.ld(ScoreTally::hold) - 1);
  }
  // A cancel shows every target at once, and the total becomes their sum.
  if (ChkCancel(c) != 0) {
    r.st(ScoreTally::time_shown, r.ld(ScoreTally::time_target));
    r.st(ScoreTally::life_shown, r.ld(ScoreTally::life_target));
    r.st(ScoreTally::perfect_shown, perfect_target);
    r.st(ScoreTally::total, r.ld(ScoreTally::time_target) + r.ld(ScoreTally::life_target) + perfect_target);
  }
  draw_line(c, kTimeBonus, kTallyTimeY, r.ld(ScoreTally::time_shown));
  draw_line(c, kLifeBonus, kTallyLifeY, r.ld(ScoreTally::life_shown));
  // The perfect line appears only when its target is positive.
  if (perfect_target > 0) draw_line(c, kPerfectBonus, kTallyPerfectY, r.ld(ScoreTally::perfect_shown));
  draw_line(c, kAll, kTallyAllY, r.ld(ScoreTally::total));
}

namespace {
// IsKunsyouHit is registered as a CheckFn, and the two level functions as ActFn.
const core_fn_def kFunctions[] = {
    CORE_FN(InitScore, 0),
    CORE_FN(InitTempScore, 0),
    CORE_FN(AddScoreMain, 0),
    CORE_FN(AddScore, 0),
    CORE_FN(CheckScoreCounterStop, 0),
    CORE_FN(Accumrater, 0),
    CORE_FN(GetParentPlayer, 0),
    CORE_FN_AS(CheckFn, IsKunsyouHit, 0),
    CORE_FN_AS(ActFn, Kunsyou_Level0, 0),
    CORE_FN_AS(ActFn, Score_Level0, 0),
    CORE_FN(Score_GetScorerate, 0),
    CORE_FN(Score_AddScorerate, 0),
    CORE_FN(Score_ExecuteScorerate, 0),
    CORE_FN(Score_GetScoreByDamage, 0),
    CORE_FN(Score_AddByAttack, 0),
    CORE_FN(Score_AddByKunsyou, 0),
    CORE_FN(Score_GetComboBase, 0),
    CORE_FN(Score_AddByCombo, 0),
    CORE_FN(ScoreMain, 0),
};
// The damage rows and the text pool are placed at their symbols, where Score_GetScoreByDamage and
// draw_line read them.
const core_data kData[] = {{brc_sym_ScoreDamagePoints, kDamagePointBytes.data(), uint32_t(kDamagePointBytes.size())}, kPool.data(brc_sym_ScoreTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_score = kFunctions;
const std::span<const core_data> brc_data_score = kData;
