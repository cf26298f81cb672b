// Hit stop, the forced stop of one side's works, the players' hit display and the defence factor.
#include "game/battle/hitstop.h"

#include "game/battle/anime.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/rows/anime.h"
#include "game/battle/rows/hitstop.h"
#include "game/battle/rows/round.h"
#include "game/records/rows/screen_scale.h"
#include "game/battle/score.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"

namespace {
constexpr uint8_t kStopKindForced = 255;
constexpr uint32_t kShownFollowsState = STATUS_DAMAGED | STATUS_GUARDING;  // the lagging health waits
constexpr int16_t kTensionStep = 100;
constexpr ee_f32 kFullScale{0x3F800000};
constexpr ee_f64 kScaleStep{0x3FB0000000000000u};  // 0.0625

// One step of a hit-stop count. A count of 1 would wrap to 255 and hold the work for good: it ends
// at 0 instead.
uint8_t count_down(uint8_t n) { return n <= 2 ? 0 : uint8_t(n - 2); }

// The forced stop of the work's side, if one is set and the work is one it holds.
void force_stop(Core& c, uint32_t work, uint32_t timers) {
  auto w = c.record<CharacterWork>(work);
  // Works with an idno above FORCE_STOP_LAST_IDNO, and background objects, run on through a forced
  // stop.
  if (w.ld(CharacterWork::idno) > FORCE_STOP_LAST_IDNO) return;
  if ((w.ld(CharacterWork::drawflags) & DRAW_BG_OBJECT) != 0) return;
  // Any nonzero side counts as side 1, so only the two timers are ever read.
  const uint32_t side = w.ld(CharacterWork::side) == 0 ? 0 : 1;
  const uint16_t t = c.ld(timers, ForceStopTimers::side.at(side));
  // A zero timer leaves the work's count, kind and status untouched.
  if (t == 0) return;
  // Only the timer's low byte fits the count. A timer of 300 holds for 44. A timer of 256 writes a
  // count of 0 yet still marks the kind and status below.
  w.st(CharacterWork::hitstop, uint8_t(t));
  w.st(CharacterWork::stopkind, kStopKindForced);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_FORCE_STOP);
}

// The forced stop is set before the count-down in the same pass, so a timer of 10 leaves a held
// work at 8 when the call returns.
void step_pool(Core& c, uint32_t pool, uint32_t n, uint32_t timers) {
  for (work_addr w : pool_works(pool, n)) {
    // Dead works are neither held nor counted, and keep whatever count they had.
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    force_stop(c, w, timers);
    const uint8_t h = c.ld(w, CharacterWork::hitstop);
    // A zero count stays zero, and count_down keeps an odd count from wrapping.
    if (h != 0) c.st(w, CharacterWork::hitstop, count_down(h));
  }
}

}  // namespace

// Players go first, then objects, then effects. The timers are cleared only after all three pools
// have read them, so a forced stop is applied in one field only. After that, each held work counts
// down on its own: 10 gives 8, then 6.
void HitStopTimeExeRoot(Core& c) {
  const uint32_t timers = core_addr(c, brc_sym_ForceStopTime);
  step_pool(c, player_works(c), PLAYER_WORKS, timers);
  step_pool(c, object_works(c), OBJECT_WORKS, timers);
  step_pool(c, effect_works(c), EFFECT_WORKS, timers);
  c.st(timers, ForceStopTimers::side.at(0), uint16_t(0));
  c.st(timers, ForceStopTimers::side.at(1), uint16_t(0));
}

// Unlike the root step, this neither counts the work down nor clears the timers. With a timer of
// 300 the work is left at 44 and the timer stays 300.
void ForceStopTimeExe(Core& c, uint32_t work) { force_stop(c, work, core_addr(c, brc_sym_ForceStopTime)); }

void HitStopTimeExe(Core& c, uint32_t work) {
  const uint8_t h = c.ld(work, CharacterWork::hitstop);
  // Counts of 1 and 2 both step to 0, and larger ones lose 2, so 6 becomes 4.
  c.st(work, CharacterWork::hitstop, h == 1 ? uint8_t(0) : uint8_t(h - 2));
}

int32_t IsHitStop(Core& c, uint32_t work) { return c.ld(work, CharacterWork::hitstop) != 0 ? 1 : 0; }

void HitDispRequest(Core& c, uint32_t work, uint32_t attr) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const uint8_t combo = c.ld(player, PlayerData::combo);
  const bool still_damaged = (c.ld(work, CharacterWork::status) & STATUS_DAMAGED) != 0;
  // The combo goes on only while an earlier count is kept and the defender is still in a damage
  // state. Otherwise the hit starts again at 1, as after the damage state ended, or on a damaged
  // player whose count was cleared to 0.
  const uint8_t count = combo != 0 && still_damaged ? uint8_t(combo + 1) : uint8_t(1);
  c.st(player, PlayerData::combo, count);
  // The score goes to the opposite side: a hit on side 0's player scores for side 1, and a hit on
  // any other side scores for side 0.
  const int32_t attacker_side = c.ld(work, CharacterWork::side) == 0 ? 1 : 0;
  Score_AddByCombo(c, attacker_side, c.ld(attr, AttackAttr::damage), count, c.ld(attr, AttackAttr::animeflags));
  // HitDisp reads and clears this flag on its next call, which starts the display.
  c.st(player, PlayerData::hitdisp, uint8_t(1));
}

void HitDisp(Core& c, uint32_t work) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  auto p = c.record<PlayerData>(player);
  // A pending request restarts the display at full time and zero scale. The scale only starts to
  // grow on the following field.
  if (p.ld(PlayerData::hitdisp) != 0) {
    p.st(PlayerData::hitdisptime, HIT_DISPLAY_FIELDS);
    p.st(PlayerData::hitdisp, uint8_t(0));
    p.st(PlayerData::hitdispscale, ee_f32{0});
  } else if (const uint8_t time = p.ld(PlayerData::hitdisptime); time != 0) {
    p.st(PlayerData::hitdisptime, uint8_t(time - 1));
    // The step is added in soft double precision and rounded back to single. From 0 the scale
    // reads n/16 after n fields, reaches 1.0 after sixteen, and the clamp holds it there. Once the
    // time is 0, neither the time nor the scale changes.
    const ee_f64 scale = ee_soft_fptodp(c, p.ld(PlayerData::hitdispscale));
    const ee_f64 grown = ee_soft_dpadd(c, scale, kScaleStep);
    ee_f32 next = ee_soft_dptofp(c, grown);
    if (next >= kFullScale) next = kFullScale;
    p.st(PlayerData::hitdispscale, next);
  }

  // The lagging health runs down a point a field to the health; in a damage or guard state it stops at
  // the health the state began with.
  const uint32_t status = c.ld(work, CharacterWork::status);
  const int16_t v = c.ld(work, CharacterWork::vital);
  const int16_t lag = p.ld(PlayerData::lagvital);
  const int16_t lowered = int16_t(lag - 1);
  int16_t t = v;
  int16_t u = 0;
  // Outside a damage or guard state, or once the round is decided, the lag drops one a field while
  // it is above the health. For example, 320 over a health of 300 gives 319. The start health
  // follows the health here.
  if ((status & kShownFollowsState) == 0 || (status & STATUS_DECIDED) != 0) {
    u = v < lag ? lowered : lag;
  } else {
    // Inside the state, the lag drops toward the start health kept in damagevital but never below
    // it. With a start of 310, a lag of 320 gives 319, 310 stays, and 305 is raised to 310.
    t = p.ld(PlayerData::damagevital);
    const int16_t down = t < lag ? lowered : lag;
    u = down > t ? down : t;
  }
  p.st(PlayerData::showvital, v);
  // The lag never shows less than the health, so a rise pulls it up at once: health 300 over lag
  // 250 gives 300.
  p.st(PlayerData::lagvital, u > v ? u : v);
  // The start is kept unless the health has passed it. Health 350 over a start of 300 gives 350,
  // and outside the state t is the health itself.
  p.st(PlayerData::damagevital, u < v ? v : t);

  const int16_t tension = p.ld(PlayerData::tension);
  const int16_t shown = p.ld(PlayerData::showtension);
  if (shown > tension) {
    const int16_t down = int16_t(shown - kTensionStep);
    p.st(PlayerData::showtension, down < tension ? tension : down);
  } else if (shown < tension) {
    const int16_t up = int16_t(shown + kTensionStep);
    p.st(PlayerData::showtension, up > tension ? tension : up);
  }
}

int32_t GetDefDamage(Core& c, uint32_t work) {
  // Health below F x n / 64 for each n, from the lowest class up.
  static constexpr int32_t kBounds[] = {3, 6, 10, 14, 20, 27, 36};
  const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
  const int32_t v = c.ld(work, CharacterWork::vital);
  // Scanning from the lowest bound, the first bound the health is under gives the class. With full
  // health 420, health 18 is class 7, 19 is class 6, and 236 or more is class 0.
  uint32_t cls = 0;
  for (uint32_t i = 0; i < 7; ++i) {
    if (v < full * kBounds[i] / 64) {
      cls = 7 - i;
      break;
    }
  }
  const uint32_t side = c.ld(work, CharacterWork::side);
  const uint32_t other = side == 0 ? 1 : 0;
  // The player's guts parameter picks the table row, and the health class picks the byte in it.
  const int16_t selector = play_value(c, PLAY_PARAM_GUTS, side);
  const uint32_t row = core_addr(c, brc_sym_GutsTable) + uint32_t(selector) * GutsRow::bytes;
  const int32_t guts = c.ld(row, GutsRow::by_class.at(cls));
  const int32_t defence = play_value(c, PLAY_PARAM_DEFENCE, side);
  // The attack is the opponent's, while the defence is the player's own.
  const int32_t attack = play_value(c, PLAY_PARAM_ATTACK, other);
  // Each division truncates toward zero, in this order. Attack 4, defence 20 and guts 200 give 20
  // x 276 / 16 = 345, then 345 x 200 / 256 = 269.
  return (attack + 16) * (defence + 256) / 16 * guts / 256;
}

void Change_ScreenScale(Core& c, int32_t mode) {
  const uint32_t at = core_addr(c, brc_sym_ScreenScaleMode);
  // -1 turns any nonzero mode into 0 and 0 into 1. Any other value, negatives included, is stored
  // as is, so -7 gives mode -7 and flag 1.
  const int32_t next = mode == -1 ? (c.ld_s32(at) == 0 ? 1 : 0) : mode;
  c.st_u32(at, uint32_t(next));
  c.st_u32(core_addr(c, brc_sym_ScreenScaleFlag), next != 0 ? 1u : 0u);
}

int32_t SetRightPos(Core& c, uint32_t text, int32_t x, int32_t width) {
  // Every byte before the first 0 counts, whatever its value. Five digits from 300 at width 12
  // give 240, an empty text leaves x as it is, and a negative width moves the start right.
  for (uint32_t at = text; c.ld_u8(at) != 0; ++at) x -= width;
  return x;
}

namespace {
// Each of the nine entry points appears once, and brc_fns_hitstop below exposes the table through
// the header.
const core_fn_def kFunctions[] = {
    CORE_FN(HitStopTimeExeRoot, 0), CORE_FN(ForceStopTimeExe, 0), CORE_FN(HitStopTimeExe, 0),
    CORE_FN(IsHitStop, 0),          CORE_FN(HitDispRequest, 0),   CORE_FN(HitDisp, 0),
    CORE_FN(GetDefDamage, 0),       CORE_FN(Change_ScreenScale, 0), CORE_FN(SetRightPos, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_hitstop = kFunctions;
