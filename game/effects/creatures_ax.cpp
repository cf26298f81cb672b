// The AX stage's pig and rain; see stage_creatures.h.
#include <array>

#include "game/battle/acts.h"
#include "game/records/battle.h"
#include "game/draw/packet.h"
#include "game/effects/creatures.h"
#include "game/effects/stage_creatures.h"
#include "game/battle/rows/camera.h"
#include "game/effects/rows/creatures_ax.h"

namespace {

// The pig stays behind the scenery; its countdown is +18, its fields since the last turn +220.
constexpr int16_t kPigShadowPriority = 480;
constexpr int16_t kPigPriority = 470;
// Act numbers the pig acts pass to SetActNoNext. The stage's act table must hold Siting at 0, Walk
// at 1, Sitdown at 2, Standup at 3 and Trun at 4 for these hand-overs to land on the right act.
constexpr int32_t kSit = 0, kWalk = 1, kSitDown = 2, kStandUp = 3, kTurn = 4;
constexpr int32_t kPigReach = 36000;    // it turns at |x| >= 36000 ...
constexpr int32_t kTurnSettle = 60;     // ... once it walked more than 60 fields since the last turn
// Combined with the multiple-of-32 test in SAXObj_Walk, the first chance falls at 192, then at
// 224, 256 and so on.
constexpr int32_t kChanceFrom = 181;    // the chance of a turn every 32 fields from here

// Every pig act calls this in its first field, so each new act writes these priorities again.
void behind(Core& c, uint32_t work) {
  c.st(work, CharacterWork::shadowpriority, kPigShadowPriority);
  c.st(work, CharacterWork::priority, kPigPriority);
}

// The first field of a pig act: its animation and its place behind the scenery.
bool pig_start(Core& c, uint32_t work, int32_t animation) {
  // Returns false after the act's first field, so callers run their set-up only once.
  if (!creature_start(c, work, animation)) return false;
  behind(c, work);
  return true;
}

// The rain's rows by depth: y, scale (its low 16 bits) and alpha step (its low byte).
constexpr std::array<int32_t, 8> kRainY = {2000, 1000, 0, -2000, -4000, -6000, -8000, -9000};
constexpr std::array<int32_t, 8> kRainScale = {1000, 950, 900, 850, 800, 700, 600, 500};
constexpr std::array<int32_t, 8> kRainAlphaStep = {127, 147, 167, 187, 197, 207, 217, 227};
constexpr auto kRainYBytes = le_bytes(kRainY);
constexpr auto kRainScaleBytes = le_bytes(kRainScale);
constexpr auto kRainAlphaStepBytes = le_bytes(kRainAlphaStep);
// Row k of each rain table is read through this field array, at the address of that table's
// symbol.
constexpr field_array<int32_t, 8> kRainRow{0};
// A splash right of 60000, after the camera x is added, is moved left by 51200 only once. For
// example 51100 + 30000 = 81100 becomes 29900, but 51100 + 130000 = 181100 only becomes 129900.
constexpr int32_t kRainWrapFrom = 60001;
constexpr int32_t kRainWrap = 51200;

}  // namespace

// Writes the priorities again each field and never hands over to another act.
void SAXObj_BUTAPriority(Core& c, uint32_t work) { behind(c, work); }

void SAXObj_Siting(Core& c, uint32_t work) {
  int32_t b;
  if (creature_start(c, work, 0)) {
    const uint32_t r = creature_seed_step(c);
    behind(c, work);
    // The first field draws a wait of 255 to 766 fields. For example r & 511 = 10 gives 265, which
    // is stored below as 264.
    b = int32_t(r & 511) + 255;
  } else {
    // In later fields the wait is read back from actwork.
    b = c.ld(work, CharacterWork::actwork);
  }
  c.st(work, CharacterWork::actwork, int16_t(b - 1));
  // Hands over in the field the stored count drops below 1.
  if (int16_t(b - 1) < 1) SetActNoNext(c, work, kStandUp);
}

void SAXObj_Standup(Core& c, uint32_t work) {
  pig_start(c, work, 3);
  // Waits for the animation to be done. The draw below happens only in that field and sets a walk
  // length of 511 to 1534 fields.
  if (!creature_anime_done(c, work)) return;
  SetActNoNext(c, work, kWalk);
  const uint32_t r = creature_seed_step(c);
  c.st(work, CharacterWork::actwork, int16_t((r & 1023) + 511));
}

void SAXObj_Sitdown(Core& c, uint32_t work) {
  pig_start(c, work, 2);
  if (!creature_anime_done(c, work)) return;
  SetActNoNext(c, work, kSit);
  const uint32_t r = creature_seed_step(c);
  c.st(work, CharacterWork::actwork, int16_t((r & 511) + 255));
}

void SAXObj_Walk(Core& c, uint32_t work) {
  if (pig_start(c, work, 1)) {
    const uint32_t r = creature_seed_step(c);
    // The speed's sign comes from one draw: +50 only when the low six bits are all 0 (1 in 64),
    // otherwise -50. Facing 1 keeps the value; any other facing negates it.
    const int32_t v = (r & 63) == 0 ? 50 : -50;
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::direction) == 1 ? v : -v);
  }
  // Counts down the walk length Standup set. When it drops below 1, the walk ends with a sit-down
  // and zero speed, skips the turn checks and leaves pushx unchanged.
  const int16_t left = int16_t(c.ld(work, CharacterWork::actwork) - 1);
  c.st(work, CharacterWork::actwork, left);
  if (left < 1) {
    SetActNoNext(c, work, kSitDown);
    c.st(work, CharacterWork::xspeed, 0);
    return;
  }
  // pushx counts the fields walked since the last turn; Trun resets it to 0.
  const int32_t walked = c.ld(work, CharacterWork::pushx) + 1;
  c.st(work, CharacterWork::pushx, walked);
  if (walked >= kChanceFrom && (walked & 31) == 0) {
    const uint32_t r = creature_seed_step(c);
    if ((r & 15) == 0) SetActNoNext(c, work, kTurn);
  }
  const int32_t x = c.ld(work, CharacterWork::posx);
  // Turns at x <= -36000 or x >= 36000, but only after more than 60 walked fields. For example, x
  // = -35999 does not turn.
  if (walked > kTurnSettle && (x < -(kPigReach - 1) || x >= kPigReach)) SetActNoNext(c, work, kTurn);
}

void SAXObj_Trun(Core& c, uint32_t work) {
  if (creature_start(c, work, 4)) {
    // Zeroing pushx restarts the settle count, so a pig still past the edge is not sent to turn
    // again for another 60 fields.
    c.st(work, CharacterWork::pushx, 0);
    behind(c, work);
  }
  if (creature_anime_done(c, work)) SetActNoNext(c, work, kWalk);
}

void SAXObj_Rain(Core& c, uint32_t work) {
  if (creature_start(c, work, 0)) {
    const uint32_t r1 = creature_seed_step(c);
    // The first field takes three draws: x from 0 to 51100 in steps of 100, then the depth row 0
    // to 7, then the side.
    int32_t x = int32_t(r1 & 511) * 100;
    c.st(work, CharacterWork::posx, x);
    const uint32_t r2 = creature_seed_step(c);
    const uint32_t k = r2 & 7;
    c.st(work, CharacterWork::scalex, int16_t(c.ld(core_addr(c, brc_sym_RainScale), kRainRow.at(k))));
    c.st(work, CharacterWork::posy, c.ld(core_addr(c, brc_sym_RainY), kRainRow.at(k)));
    const uint8_t step = uint8_t(c.ld(core_addr(c, brc_sym_RainAlphaStep), kRainRow.at(k)));
    const uint32_t r3 = creature_seed_step(c);
    // Alpha is 255 minus the row's step, so the nearest row (step 127) gets 128 and the farthest
    // (step 227) gets 28.
    c.st(work, CharacterWork::alpha, uint8_t(255 - step));
    if ((r3 & 1) != 0) {
      x = -x;
      c.st(work, CharacterWork::posx, x);
    }
    // The camera x is added after the side is chosen, so a negated x is shifted as well.
    x += c.ld_s32(core_addr(c, brc_sym_camera_x));
    if (x >= kRainWrapFrom) x -= kRainWrap;
    c.st(work, CharacterWork::posx, x);
  }
  // Only the finished flag removes the splash. The last-field and wrap flags in ANIME_DONE do not,
  // so a looping splash stays.
  if ((c.ld(work, CharacterWork::animestate) & ANIME_FINISHED) != 0)
    c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, SAXObj_BUTAPriority, 0x15F9B0), CORE_FN_AS(ActFn, SAXObj_Siting, 0x15F9C8),
    CORE_FN_AS(ActFn, SAXObj_Standup, 0x15FA40),      CORE_FN_AS(ActFn, SAXObj_Sitdown, 0x15FAA0),
    CORE_FN_AS(ActFn, SAXObj_Walk, 0x15FB00),         CORE_FN_AS(ActFn, SAXObj_Trun, 0x15FC20),
    CORE_FN_AS(ActFn, SAXObj_Rain, 0x15FC68),
};
// The three rain tables written into core memory at their symbols; SAXObj_Rain reads them by row.
const core_data kData[] = {
    {brc_sym_RainY, kRainYBytes.data(), uint32_t(kRainYBytes.size())},
    {brc_sym_RainScale, kRainScaleBytes.data(), uint32_t(kRainScaleBytes.size())},
    {brc_sym_RainAlphaStep, kRainAlphaStepBytes.data(), uint32_t(kRainAlphaStepBytes.size())},
};
}  // namespace
// Exported so the stage set-up and the tests can install these acts and tables.
const std::span<const core_fn_def> brc_fns_creatures_ax = kFunctions;
const std::span<const core_data> brc_data_creatures_ax = kData;
