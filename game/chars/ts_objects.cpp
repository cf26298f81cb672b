// TS's objects and effects: the thrown object (idno 80) in its versions and the instant kill's holding
// effect, the ground projectile and the enemy marker (idno 79 objects), the companion that hovers
// behind TS and strikes marked enemies (idno 82), the capture effects (idno 79 effects), the super's
// poisoning effect, and the companion's instant-kill damage interrupt.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/hit_sounds.h"
#include "game/battle/objects.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/battle/sound_effects.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/ts.h"
#include "game/chars/ts.h"
#include "game/draw/circles.h"
#include "game/draw/draw_list.h"
#include "game/draw/packet.h"
#include "game/draw/sine.h"
#include "game/object_draw/draw_pass.h"
#include "game/object_draw/work_sprites.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"

namespace {

// Set in attackflags in any field where the work's box met another box; the thrown object,
// projectile and companion attacks all end on it.
constexpr uint32_t kContact = OBJECT_CONNECTED;   // attackflags: its box met another this field
// Tested before kContact in the wave, so a hit turns the projectile into the marker even if
// contact is also set.
constexpr uint32_t kHit = 0x80000;                // attackflags: its attack hit
// Positions are kept in hundredths of a pixel; cell points and the pixel distances in this file
// are scaled by it, so 12000 is 120 pixels.
constexpr int32_t kUnitsPerPixel = 100;

// The module's own tables: the marker's lift above the enemy's feet by character id, the
// companion's attacks by a random pick.
constexpr std::array<uint32_t, 19> kTargetHeights = {0,     15000, 15000, 15000, 15000, 15000, 15000,
                                                     15000, 15000, 15000, 15000, 15000, 15000, 15000,
                                                     15000, 15000, 15000, 15000, 15000};
// The table as little-endian bytes; kData registers it under brc_sym_TSTargetHeights, and the
// marker reads it back from there by the enemy's idno rather than from this array.
constexpr auto kTargetHeightBytes = le_bytes(kTargetHeights);
// TSKR_Act_Norm indexes this with Random & 3, so each of the four entries can be picked; it
// reaches the companion through kData as TSCompanionActs.
constexpr std::array<uint8_t, 4> kCompanionActs = {5, 6, 7, 9};

// The thrown object's acts.
constexpr int32_t kThrownBack = 2;
// TSEX_ActK1 adds it to its current act number, so the landing act is fixed relative to whichever
// falling act is running.
constexpr int32_t kFallLand = 3;            // the falling variant lands in its act + this

// The projectile and the marker.
constexpr int32_t kProjectileEnd = 3, kProjectileSpent = 4, kMarkerAct = 9, kMarkerEnd = 12;
// TSKR_Act_Itigeki finds the holding effect by looking for a TS_THROWN effect in this act.
constexpr int32_t kHoldAct = 9;  // the thrown kind's act that holds the kill's victim
// The sine reads only the low 16 bits of the angle, so 256 per field wraps once every 65536 / 256
// = 256 fields.
constexpr int16_t kWaveStart = 0x4000, kWaveStep = 256;
// The wave ends by acttime after 200 fields, before one whole 256-field swing finishes.
constexpr int16_t kWaveFields = 200;
constexpr ee_f32 k16384{0x46800000};        // 16384.0: the sine table's unit
constexpr ee_f32 kWaveHeight{0x42200000};   // 40.0 pixels
constexpr ee_f32 kHoverHeight{0x41A00000};  // 20.0 pixels
constexpr ee_f32 kHundred{0x42C80000};      // 100.0: pixels to units
// 65536 / 512 gives the win hover's 128-field cycle.
constexpr int16_t kHoverStep = 512;
// The ring drawn on the marker's first field is 600 across, then 540 and so on down to 60: ten
// rings, and the marker is shown on the field its counter reaches 0.
constexpr int16_t kMarkerRing = 600, kRingStep = 60;
// Fields the marker lasts; the boss version is exempt from this limit.
constexpr int16_t kMarkerLife = 720;
// Added to the marker's angle each field, wrapping in 16 bits.
constexpr int16_t kMarkerTurn = 256;
// The marker closes 1/8 of the horizontal and 1/7 of the vertical gap each field; core_div_s32
// truncates, so it stops just short.
constexpr int32_t kMarkerSlowX = 8, kMarkerSlowY = 7;
// ORed into the marker's linkflags on its first field, keeping any bits already set.
constexpr uint16_t kMarkerLinks = 0x2;
constexpr ee_f32 kRingDepth{0x3F800000};    // 1.0
constexpr uint32_t kRingInner = 0xFFFF0000, kRingOuter = 0x55FFFF00;
// Additive blending is set only around the ring's draw and put back to normal right after.
constexpr int32_t kBlendAdd = 1, kBlendNormal = 0;

// The companion.
constexpr int32_t kActIdle = 0, kActChase = 1, kActPinned = 4, kActLeave = 11,
                  kActChargeOn = 12;
// The companion's post: 120 pixels to one side of TS and 300 pixels higher (smaller y); it counts
// as away once either axis is more than 5 pixels off.
constexpr int32_t kPostX = 12000, kPostY = 30000, kPostSlack = 500;
// The chase closes 1/16 of the horizontal and 1/14 of the vertical gap each field.
constexpr int32_t kChaseSlowX = 16, kChaseSlowY = 14;
// The marker primes the count at 120 on its first field, so the first attack order after it is
// shown starts an attack at once; after the count is reset to 0, a normal companion needs 120 more
// orders (one per field) and the boss version 30.
constexpr int16_t kAttackCount = 120, kAttackCountBoss = 30;   // orders counted before an attack
// Attack orders counted while chasing; at 180 (boss 30) the chase gives up and returns to idle.
constexpr int16_t kChaseCount = 180, kChaseCountBoss = 30;
// The second standing act starts by moving backward and sinking at these speeds; TS's mark 2
// reverses both.
constexpr int32_t kStand2Speed = 500, kStand2Rise = 100;
// The taunt hover aims 16 pixels above TS's cell point.
constexpr int32_t kTauntLift = 1600;
constexpr int32_t kTauntSlow = 4;
// The dive aims 140 pixels above the enemy's feet and covers 1/8 of the gap each field.
constexpr int32_t kDiveSlow = 8, kDiveAbove = 14000;
// The boss charge's speed per field and also how far short of the enemy it stops.
constexpr int32_t kChargeSpeed = 3200;
// Set on both TS and the enemy while the companion's actflags is 0, and cleared once it is not.
constexpr uint32_t kHeldStatus = STATUS_LOCKED;  // the kill holds both fighters

// The capture effects.
constexpr int32_t kStageEdge = 72000;
constexpr uint32_t kCaptureBreak = 0x4120;  // the enemy's status bits that end the capture
// The act a capture effect moves to when the capture ends.
constexpr int32_t kCaptureEnd = 7;
// Act numbers of the three TS_MARKER effects that follow the first capture effect; the index gives
// each one's priority offset.
constexpr std::array<int32_t, 3> kLeadFollowers = {14, 15, 16};
// The three followers of the holding capture effect, sent on to kHoldFollowersEnd's acts at the
// same index when it ends.
constexpr std::array<int32_t, 3> kHoldFollowers = {17, 18, 19};
constexpr std::array<int32_t, 3> kHoldFollowersEnd = {20, 21, 22};
// The companion's hit stop is rewritten to this every field the super's effect runs, so it never
// runs down while the effect lasts.
constexpr uint8_t kKakuseiCompanionStop = 10;

// The companion's kill.
constexpr int32_t kDieEffect = 103, kDieEffectAct = 9;
constexpr int16_t kDieEffectValue = 0x56;
// Tells EffectCreate which of the param block's fields are filled: the position, the act and
// actwork.
constexpr uint32_t kDieEffectFlags = EFFECT_AT | EFFECT_ACT | EFFECT_ACTWORK;
// Put into the attack record's animeflags for the single point of damage PlayerDamage deals.
constexpr uint32_t kDieDamage = 0x06000000;  // the damage record's flags
constexpr int8_t kDieFlashFields = 2;
constexpr uint16_t kDieFlashCode = 0x0901;

// Reads the whole status word and writes it back, so other bits survive.
void set_status(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t s = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, on ? s | bits : s & ~bits);
}
// Only sets STATUS_DELETE; the caller's act goes on running for the rest of the field.
void remove(Core& c, uint32_t work) { set_status(c, work, STATUS_DELETE, true); }
// Exactly 1: a boss word of 2 is not the boss version.
bool is_boss(Core& c, uint32_t work) { return boss_of(c, work) == 1; }
bool flag(Core& c, uint32_t work, uint32_t bits) { return (c.ld(work, CharacterWork::attackflags) & bits) != 0; }
bool anime_over(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::animestate) & ANIME_FINISHED) != 0; }
bool fighting(Core& c) { return c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING; }
int32_t x_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::posx); }
int32_t y_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::posy); }
uint8_t facing(Core& c, uint32_t work) { return c.ld(work, CharacterWork::direction); }
// Ties go to 1: an enemy at the same x counts as ahead.
void face_enemy(Core& c, uint32_t work) {
  const bool ahead = x_of(c, enemy_player(c, work)) >= x_of(c, work);
  c.st(work, CharacterWork::direction, uint8_t(ahead ? 1 : 0));
}
// A point of a cell (pixels) from a work: x mirrored by the work's facing.
int32_t point_x(Core& c, uint32_t work, uint32_t point) {
  // Direction 1 mirrors the cell: a point 10 pixels out lands 1000 units below the work's x.
  const int32_t step = facing(c, work) == 1 ? -kUnitsPerPixel : kUnitsPerPixel;
  return x_of(c, work) + step * c.ld(point, GclEntry::x);
}
int32_t point_y(Core& c, uint32_t work, uint32_t point) {
  // y is never mirrored; a point 5 pixels down is 500 units below the work's y.
  return y_of(c, work) + kUnitsPerPixel * c.ld(point, GclEntry::y);
}
// TS, the companion's parent, and its order word.
work_addr ts_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parent); }
// The order word lives in TS's player data; the marker writes it, the companion reads and clears
// it, and both reach it through their parent.
player_data_addr order_of(Core& c, uint32_t work) { return c.ld(ts_of(c, work), CharacterWork::player); }
bool other_side_stopped(Core& c, uint32_t work) {
  // side ^ 1 flips 0 and 1, so this tests the opposing side's time stop only.
  return GetBattleTimeStopFlag(c, int32_t(c.ld(work, CharacterWork::side) ^ 1)) != 0;
}
// The passed enemy: behind the way the work faces.
bool passed_enemy(Core& c, uint32_t work) {
  const int32_t ex = x_of(c, enemy_player(c, work));
  // With direction 1 the enemy is passed once its x is below the work's; with direction 0, once it
  // is above.
  return facing(c, work) == 1 ? ex < x_of(c, work) : x_of(c, work) < ex;
}

// base + 100 x height x sin(angle), the sine in single precision, the base added in single and the
// sum truncated.
int32_t swing(Core& c, int32_t base, int32_t angle, ee_f32 height) {
  // The 16-bit angle gives a sine scaled by 16384, turned into a float between −1 and 1; at the
  // peak, a height of 40 adds 40 × 100 = 4000 units.
  const ee_f32 s = ee_fpu_cvt_s_w(Sin(c, angle & 0xFFFF)) / k16384;
  const ee_f32 pixels = s * height;
  const ee_f32 units = pixels * kHundred;
  // The base is converted to single precision first, so the sum is done entirely in floats before
  // truncation.
  return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(base) + units);
}

// One ring of the marker's birth: additive, `inner` across, out to the marker's screen y.
void marker_ring(Core& c, uint32_t work, int16_t inner) {
  // One guest frame holds both blocks: the radii at its start and the centre point
  // CircleRadii::bytes + 8 past it.
  guest_frame f(c, CircleRadii::bytes + 8 + CirclePoint::bytes, true);
  const uint32_t radii = f.addr();
  const uint32_t centre = radii + CircleRadii::bytes + 8;
  const ee_f32 sx = ObjWorld2ScreenX(c, ee_fpu_cvt_s_w(x_of(c, work)));
  const ee_f32 sy = ObjWorld2ScreenY(c, ee_fpu_cvt_s_w(y_of(c, work)));
  c.st(centre, CirclePoint::x, sx);
  c.st(centre, CirclePoint::y, sy);
  c.st(radii, CircleRadii::inner, ee_fpu_cvt_s_w(inner));
  c.st(radii, CircleRadii::outer, sy);
  c.st(radii, CircleRadii::z, kRingDepth);
  SetBlendingMode(c, kBlendAdd);
  CircleDraw(c, radii, kRingInner, kRingOuter, centre);
  SetBlendingMode(c, kBlendNormal);
}

// The attacks' common steps: away on the other side's time stop, back at once when the fight stops.
void attack_common(Core& c, uint32_t work) {
  // SetActNoNext defers the leave, while the SetActNo below switches at once; when both apply, the
  // fight's stop wins this field.
  if (other_side_stopped(c, work)) SetActNoNext(c, work, kActLeave);
  if (!fighting(c)) SetActNo(c, work, kActChase);
  SetJumpControl(c, work);
}
void end_on(Core& c, uint32_t work, bool now, int32_t act) {
  // Does nothing when the condition is false, so several end_on calls in a row act as an
  // either-or.
  if (now) SetActNoNext(c, work, act);
}

// The capture effects' first field: kept on the stage.
void clamp_to_stage(Core& c, uint32_t work) {
  const int32_t x = x_of(c, work);
  // Only the edge the effect faces is checked: direction 0 pulls any x at or below −72000 to
  // −72000, direction 1 any x at or above 72000 to 72000.
  if (facing(c, work) == 0) {
    if (x < -(kStageEdge - 1)) c.st(work, CharacterWork::posx, -kStageEdge);
  } else if (x >= kStageEdge) {
    c.st(work, CharacterWork::posx, kStageEdge);
  }
}

}  // namespace

// ---- The thrown object ----------------------------------------------------------------------------

void TSEX_Act1(Core& c, uint32_t work) {
  // The first-field branches throughout this file rely on the call reporting true only on an act's
  // first field.
  if (SetChangeFrameAnimeSameActno(c, work)) {
    // A nonzero actwork is the version that just turns toward the enemy; 0 is sent to the screen
    // edge.
    if (c.ld(work, CharacterWork::actwork) != 0) {
      face_enemy(c, work);
    } else {
      // Away to the screen edge it faced, then back.
      const uint8_t old = facing(c, work);
      c.st(work, CharacterWork::direction, uint8_t(old == 0 ? 1 : 0));
      const int32_t half = core_div_s32(c.ld_s32(core_addr(c, brc_sym_ScreenWidthCopy2)), 2);
      const int32_t camera = c.ld_s32(core_addr(c, brc_sym_camera_x));
      // Facing 1 places it half a screen right of the camera, facing 0 half a screen left, and
      // flips it so it travels back across.
      c.st(work, CharacterWork::posx, old == 1 ? camera + half : camera - half);
    }
  }
  // Rewritten every field while the object lives; slash_free in the checks reads this bit to
  // refuse a second Slash throw outside the boss version.
  SetObjFlag(c, work, TS_OBJ_SLASH);
  // Either contact or the animation's end sends it to act 2.
  end_on(c, work, flag(c, work, kContact), kThrownBack);
  end_on(c, work, anime_over(c, work), kThrownBack);
}

void TSEX_Act2(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    // On its first field the High Slash version marks itself with actwork 1, unless it already
    // carries a nonzero value, in which case it turns toward the enemy.
    if (c.ld(work, CharacterWork::actwork) != 0) face_enemy(c, work);
    else c.st(work, CharacterWork::actwork, int16_t(1));
  }
  SetObjFlag(c, work, TS_OBJ_HIGH_SLASH);
  end_on(c, work, flag(c, work, kContact), kThrownBack);
  end_on(c, work, anime_over(c, work), kThrownBack);
}

void TSEX_Act3(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work))
    c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) + 2));
  // Adding 2 keeps the low bit, so the version survives the act change: from the High Slash act's
  // 1 it becomes 3 (odd, High Slash flag); from 0 it becomes 2 (even, Slash flag).
  SetObjFlag(c, work, (c.ld(work, CharacterWork::actwork) & 1) != 0 ? TS_OBJ_HIGH_SLASH : TS_OBJ_SLASH);
  // The object removes itself when its animation ends.
  EndtoEliminate(c, work);
}

void TSEX_ActK1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // Contact removes it, yet it still checks for landing this field.
  if (flag(c, work, kContact)) remove(c, work);
  // The landing act is its own act number plus 3.
  SetLandBreakActno(c, work, c.ld(work, CharacterWork::actno) + kFallLand);
}

// The instant kill's holding effect carries the victim at its cell's point 0 from its second field.
void TSEX_Act_Itigeki(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) return;
  // Point 0 of the effect's current cell; with no such point the victim is left where it is.
  const uint32_t point = Get_GCLExNo(c, work, 0);
  if (point == 0) return;
  const work_addr enemy = enemy_player(c, work);
  c.st(enemy, CharacterWork::posx, point_x(c, work, point));
  c.st(enemy, CharacterWork::posy, point_y(c, work, point));
}

// ---- The ground projectile and the marker --------------------------------------------------------

void TSPH_Act1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (flag(c, work, kContact)) remove(c, work);
  // ACT_KEEP_XSPEED is ORed into the next act so the projectile keeps its horizontal speed into
  // the end act.
  end_on(c, work, anime_over(c, work), ACT_KEEP_XSPEED | kProjectileEnd);
  SetObjFlag(c, work, TS_OBJ_PROJECTILE);
  OutSideEliminateJust(c, work);
  // A projectile left over when the fight stops is removed, even after the end act is queued.
  if (!fighting(c)) remove(c, work);
  SetJumpControl(c, work);
}

// The wave: 40 pixels above and below its line, one swing each 256 fields; a hit makes it the marker.
void TSPH_Act2(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    // actwork is the wave's angle and actvalue2 the line it swings about, both set from where it
    // was launched.
    c.st(work, CharacterWork::actwork, kWaveStart);
    c.st(work, CharacterWork::actvalue2, y_of(c, work));
  }
  // Returns at once, so a removed wave neither sets its flag nor moves.
  if (!fighting(c)) {
    remove(c, work);
    return;
  }
  SetObjFlag(c, work, TS_OBJ_PROJECTILE);
  if (flag(c, work, kHit)) {
    SetActNoNext(c, work, kMarkerAct);
  } else if (flag(c, work, kContact)) {
    SetActNoNext(c, work, kProjectileSpent);
  } else {
    // During hit stop the angle does not advance and the off-screen check is skipped, but acttime
    // still counts toward the 200-field limit.
    if (c.ld(work, CharacterWork::hitstop) == 0) {
      const int16_t angle = int16_t(c.ld(work, CharacterWork::actwork) + kWaveStep);
      c.st(work, CharacterWork::actwork, angle);
      // The sine is read at the stored angle plus another 0x4000, so on its first moving field it
      // reads 0x4000 + 256 + 0x4000.
      c.st(work, CharacterWork::posy, swing(c, c.ld(work, CharacterWork::actvalue2), angle + kWaveStart, kWaveHeight));
      OutSideEliminateJust(c, work);
    }
    if (c.ld(work, CharacterWork::acttime) >= kWaveFields) SetActNoNext(c, work, kProjectileSpent);
  }
}

// The marker: born hidden with ten shrinking rings, it follows the enemy's head and, once shown,
// orders the companion to attack every field.
void TSPH_Act3(Core& c, uint32_t work) {
  // These end tests come before the first-field setup, so a marker born outside the fight is
  // already on its way out.
  if (!fighting(c)) SetActNoNext(c, work, kMarkerEnd);
  if (!is_boss(c, work) && c.ld(work, CharacterWork::acttime) >= kMarkerLife) SetActNoNext(c, work, kMarkerEnd);
  // −1 tests any side's time stop; the marker is removed rather than sent to its end act.
  if (GetBattleTimeStopFlag(c, -1) != 0) remove(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::actwork, kMarkerRing);
    c.st(work, CharacterWork::linkflags, uint16_t(c.ld(work, CharacterWork::linkflags) | kMarkerLinks));
    set_status(c, work, STATUS_VISIBLE, false);
    const uint32_t companion = SearchObjectWork(c, work, TS_KR);
    // Priming the companion's count at kAttackCount makes the first attack order after the marker
    // is shown start an attack at once.
    if (companion != 0) c.st(companion, CharacterWork::actwork, kAttackCount);
  }
  c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + kMarkerTurn));
  const work_addr enemy = enemy_player(c, work);
  const int32_t tx = x_of(c, enemy);
  // The lift comes from the registered table by the enemy's idno: idno 0 gives 0, and every other
  // listed idno gives 150 pixels above the enemy's feet.
  const uint32_t lift = c.ld(brc_sym_TSTargetHeights, TSTargetHeights::height.at(c.ld(enemy, CharacterWork::idno)));
  const int32_t ty = y_of(c, enemy) - int32_t(lift);
  c.st(work, CharacterWork::actvalue2, tx);
  // The target is kept in actvalue2 (x) and pushx (y), the same fields the companion uses for its
  // post.
  c.st(work, CharacterWork::pushx, ty);
  c.st(work, CharacterWork::xspeed, core_div_s32(tx - x_of(c, work), kMarkerSlowX));
  c.st(work, CharacterWork::yspeed, core_div_s32(ty - y_of(c, work), kMarkerSlowY));
  const int16_t ring = c.ld(work, CharacterWork::actwork);
  // While the ring counter is nonzero the marker stays hidden and draws one ring per field,
  // shrinking by 60 each time.
  if (ring != 0) {
    marker_ring(c, work, ring);
    c.st(work, CharacterWork::actwork, int16_t(ring - kRingStep));
  } else {
    set_status(c, work, STATUS_VISIBLE, true);
    // Once shown, it writes the attack order every field, and TSKR_Act_Norm counts these orders
    // toward its next attack.
    c.st(order_of(c, work), TS_ORDER, TS_ORDER_ATTACK);
  }
  // The projectile flag stays set for the marker's whole life, so projectile_free refuses a new
  // projectile meanwhile.
  SetObjFlag(c, work, TS_OBJ_PROJECTILE);
  SetJumpControl(c, work);
}

// ---- The companion ------------------------------------------------------------------------------

int32_t TSKR_IsChase(Core& c, uint32_t work) {
  const work_addr ts = ts_of(c, work);
  // The post uses the companion's own direction, which Norm and Chase copy from TS: direction 0
  // puts it at TS's x + 12000, direction 1 at TS's x − 12000.
  const int32_t px = facing(c, work) == 0 ? x_of(c, ts) + kPostX : x_of(c, ts) - kPostX;
  const int32_t py = y_of(c, ts) - kPostY;
  c.st(work, CharacterWork::actvalue2, px);
  c.st(work, CharacterWork::pushx, py);
  const int32_t dx = px - x_of(c, work), dy = py - y_of(c, work);
  // Exactly 500 off still counts as at the post; 501 on either axis counts as away.
  return (dx > kPostSlack || dx < -kPostSlack || dy > kPostSlack || dy < -kPostSlack) ? 1 : 0;
}

void TSKR_Act_Norm(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    // The idle companion hovers: speeds and gravity are zeroed once on entry and not touched again
    // in this act.
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, 0);
    c.st(work, CharacterWork::gravity, 0);
    set_status(c, work, STATUS_VISIBLE, true);
  }
  if (other_side_stopped(c, work)) {
    SetActNoNext(c, work, kActLeave);
    return;
  }
  const player_data_addr order = order_of(c, work);
  const int32_t said = c.ld(order, TS_ORDER);
  if (said == TS_ORDER_ATTACK) {
    // The order is used up every time it is read, whether or not it starts an attack.
    c.st(order, TS_ORDER, TS_ORDER_NONE);
    const int16_t count = c.ld(work, CharacterWork::actwork);
    // With the count primed at 120 by the marker, the first order attacks; after the reset below,
    // 120 more orders are needed (30 for the boss version).
    if (count >= (is_boss(c, work) ? kAttackCountBoss : kAttackCount)) {
      const int32_t pick = Random(c) & 3;
      SetActNoNext(c, work, c.ld(brc_sym_TSCompanionActs, TSCompanionActs::act.at(uint32_t(pick))));
      c.st(work, CharacterWork::actwork, int16_t(0));
      return;
    }
    c.st(work, CharacterWork::actwork, int16_t(count + 1));
  } else if (said >= 1 && said <= 12) {
    SetActNoNext(c, work, said);
  }
  const work_addr ts = ts_of(c, work);
  c.st(work, CharacterWork::direction, facing(c, ts));
  SetJumpControl(c, work);
  // Drifting off the post starts a chase; the POST order is written only if no other order is
  // pending.
  if (TSKR_IsChase(c, work) != 0) {
    SetActNoNext(c, work, kActChase);
    if (c.ld(order, TS_ORDER) == TS_ORDER_NONE) c.st(order, TS_ORDER, TS_ORDER_POST);
  }
  // Taken at the end of every idle field in a replay, so the Random draw in the attack pick
  // follows the replay's seed.
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) set_random_seed_abs(c);
}

void TSKR_Act_Chase(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) set_status(c, work, STATUS_VISIBLE, true);
  if (other_side_stopped(c, work)) SetActNoNext(c, work, kActLeave);
  const work_addr ts = ts_of(c, work);
  const int32_t ty = y_of(c, ts) - kPostY;
  // Vertical and horizontal speeds are 1/14 and 1/16 of the gap, recomputed every field, so the
  // chase eases in.
  c.st(work, CharacterWork::yspeed, core_div_s32(ty - y_of(c, work), kChaseSlowY));
  const int32_t tx = facing(c, work) == 0 ? x_of(c, ts) + kPostX : x_of(c, ts) - kPostX;
  c.st(work, CharacterWork::xspeed, core_div_s32(tx - x_of(c, work), kChaseSlowX));
  c.st(work, CharacterWork::direction, facing(c, ts));
  const player_data_addr order = order_of(c, work);
  const int32_t said = c.ld(order, TS_ORDER);
  if (said == TS_ORDER_ATTACK) {
    // Unlike Norm, the chase counts attack orders without clearing them and shares actwork with
    // Norm's count.
    const int16_t count = int16_t(c.ld(work, CharacterWork::actwork) + 1);
    c.st(work, CharacterWork::actwork, count);
    if (count >= (is_boss(c, work) ? kChaseCountBoss : kChaseCount)) {
      SetActNoNext(c, work, kActIdle);
      c.st(order, TS_ORDER, TS_ORDER_NONE);
      return;
    }
  } else if (said != TS_ORDER_POST && said != TS_ORDER_WIN && said < 13) {
    SetActNoNext(c, work, said);
  }
  const int32_t dx = tx - x_of(c, work), dy = ty - y_of(c, work);
  // Strictly under 500 units on both axes snaps it onto the post and ends the chase; a pending
  // POST or attack order is cleared with it.
  if (dx < kPostSlack && dx > -kPostSlack && dy < kPostSlack && dy > -kPostSlack) {
    c.st(work, CharacterWork::posx, tx);
    c.st(work, CharacterWork::posy, ty);
    SetActNoNext(c, work, kActIdle);
    if (said == TS_ORDER_POST || said == TS_ORDER_ATTACK) c.st(order, TS_ORDER, TS_ORDER_NONE);
  }
  SetJumpControl(c, work);
}

void TSKR_Act_Stand2(Core& c, uint32_t work) {
  const work_addr ts = ts_of(c, work);
  const uint8_t mark = c.ld(ts, CharacterWork::actflags);
  const bool forward = facing(c, work) == 0;
  // TS's actflags act as marks from TS's animation: 1 stops and hides the companion, 2 shows it
  // and sends it up and forward.
  if (mark == 1) {
    c.st(work, CharacterWork::xspeed, 0);
    c.st(work, CharacterWork::yspeed, 0);
    set_status(c, work, STATUS_VISIBLE, false);
  } else if (mark == 2) {
    c.st(work, CharacterWork::yspeed, -kStand2Rise);
    set_status(c, work, STATUS_VISIBLE, true);
    c.st(work, CharacterWork::xspeed, forward ? kStand2Speed : -kStand2Speed);
  }
  // The first-field speeds are written after the marks, so on entry they override whatever a mark
  // set.
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::yspeed, kStand2Rise);
    c.st(work, CharacterWork::xspeed, forward ? -kStand2Speed : kStand2Speed);
  }
  // The act lasts only while TS stays in TS_ACT_STAND2; on leaving, a STAND2 order is cleared,
  // while other orders stay.
  if (c.ld(ts, CharacterWork::actno) != TS_ACT_STAND2) {
    SetActNoNext(c, work, kActIdle);
    const player_data_addr order = order_of(c, work);
    if (c.ld(order, TS_ORDER) == TS_ORDER_STAND2) c.st(order, TS_ORDER, TS_ORDER_NONE);
  }
  SetJumpControl(c, work);
}

namespace {
// The low bit is masked off, so both taunt acts (0x50 and 0x51) count.
bool ts_taunting(Core& c, uint32_t ts) { return (c.ld(ts, CharacterWork::actno) & ~1u) == uint32_t(TS_ACT_TAUNT); }
// Leaves the taunt: act `act` at once, and an order `from` becomes `to`.
void leave_taunt(Core& c, uint32_t work, int32_t act, int32_t to) {
  SetActNo(c, work, act);
  const player_data_addr order = order_of(c, work);
  // The order is rewritten only if it still says TAUNT, so an order written in the meantime is
  // kept.
  if (c.ld(order, TS_ORDER) == TS_ORDER_TAUNT) c.st(order, TS_ORDER, to);
}
}  // namespace

void TSKR_Act_LH1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  const work_addr ts = ts_of(c, work);
  // Read before the other tests, from TS's current cell, not the companion's.
  const uint32_t point = Get_GCLExNo(c, ts, 0);
  if (other_side_stopped(c, work)) SetActNoNext(c, work, kActLeave);
  if (!ts_taunting(c, ts)) {
    leave_taunt(c, work, kActIdle, TS_ORDER_NONE);
    return;
  }
  // TS's mark 1 pins the companion at once; the mark is not checked again once it has moved to act
  // 4.
  if (c.ld(ts, CharacterWork::actflags) == 1) SetActNo(c, work, kActPinned);
  if (point != 0) {
    // Closes a quarter of the gap each field toward a spot 16 pixels above TS's point; with no
    // point the old speeds carry on.
    c.st(work, CharacterWork::xspeed, core_div_s32(point_x(c, ts, point) - x_of(c, work), kTauntSlow));
    c.st(work, CharacterWork::yspeed, core_div_s32(point_y(c, ts, point) - y_of(c, work) - kTauntLift, kTauntSlow));
  }
  SetJumpControl(c, work);
}

void TSKR_Act_LH2(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  const work_addr ts = ts_of(c, work);
  if (other_side_stopped(c, work)) SetActNoNext(c, work, kActLeave);
  // TS's mark 2 sends it back to chasing with the POST order, and this test comes before the taunt
  // test.
  if (c.ld(ts, CharacterWork::actflags) == 2) {
    leave_taunt(c, work, kActChase, TS_ORDER_POST);
  } else if (!ts_taunting(c, ts)) {
    leave_taunt(c, work, kActIdle, TS_ORDER_NONE);
  } else {
    const uint32_t point = Get_GCLExNo(c, ts, 0);
    if (point == 0) return;
    // Here the companion sits exactly on TS's point, with no lift and no easing.
    c.st(work, CharacterWork::posx, point_x(c, ts, point));
    c.st(work, CharacterWork::posy, point_y(c, ts, point));
  }
}

// The dive: at the enemy, from above its head.
void TSKR_Act_Atack1(Core& c, uint32_t work) {
  attack_common(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const work_addr enemy = enemy_player(c, work);
    // The dive's speeds are set once on entry, so it flies straight at where the enemy was then.
    c.st(work, CharacterWork::xspeed, core_div_s32(x_of(c, enemy) - x_of(c, work), kDiveSlow));
    c.st(work, CharacterWork::yspeed, core_div_s32(y_of(c, enemy) - y_of(c, work) - kDiveAbove, kDiveSlow));
    face_enemy(c, work);
  }
  end_on(c, work, flag(c, work, kContact) || passed_enemy(c, work) || anime_over(c, work), kActChase);
}

void TSKR_Act_Atack2(Core& c, uint32_t work) {
  attack_common(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    // Only the horizontal speed is aimed; the vertical motion is left to the act's other handling.
    c.st(work, CharacterWork::xspeed, core_div_s32(x_of(c, enemy_player(c, work)) - x_of(c, work), kDiveSlow));
    face_enemy(c, work);
  }
  end_on(c, work, flag(c, work, kContact) || passed_enemy(c, work) || anime_over(c, work), kActChase);
}

void TSKR_Act_Atack3(Core& c, uint32_t work) {
  attack_common(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  // The third attack sets no speed and ends only on contact or its animation's end.
  end_on(c, work, flag(c, work, kContact) || anime_over(c, work), kActChase);
}

// The fourth attack's second act runs exactly the third attack's steps.
void TSKR_Act_Atack4b(Core& c, uint32_t work) { TSKR_Act_Atack3(c, work); }

// The charge: the boss's at a fixed speed, stopping short of the enemy.
void TSKR_Act_Atack4a(Core& c, uint32_t work) {
  attack_common(c, work);
  SetChangeFrameAnimeSameActno(c, work);
  if (is_boss(c, work)) {
    const bool right = facing(c, work) == 1;
    c.st(work, CharacterWork::xspeed, right ? kChargeSpeed : -kChargeSpeed);
    // The stop point lies 3200 units short of the enemy on the approach side; e.g. facing 1 with
    // the enemy at 50000, it stops at 46800.
    const int32_t stop = x_of(c, enemy_player(c, work)) + (right ? -kChargeSpeed : kChargeSpeed);
    if (right ? x_of(c, work) >= stop : x_of(c, work) <= stop) {
      c.st(work, CharacterWork::posx, stop);
      SetActNoNext(c, work, kActChargeOn);
    }
  } else {
    // The normal companion has no fixed speed here and ends only once it is past the enemy.
    end_on(c, work, passed_enemy(c, work), kActChargeOn);
  }
  // Either version also ends when its animation ends.
  end_on(c, work, anime_over(c, work), kActChargeOn);
}

// The win hover: 20 pixels up and down, one cycle each 128 fields; it answers TS's win pose.
void TSKR_Act_Win(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::actwork, int16_t(0));
    // pushx keeps the height the hover swings about, taken on entry.
    c.st(work, CharacterWork::pushx, y_of(c, work));
    c.st(order_of(c, work), TS_ORDER, TS_ORDER_WIN_ANSWER);
  }
  const int16_t angle = int16_t(c.ld(work, CharacterWork::actwork) + kHoverStep);
  c.st(work, CharacterWork::actwork, angle);
  // The angle is read as unsigned for the sine; 512 per field wraps in 128 fields, and the peak
  // adds 20 × 100 = 2000 units.
  c.st(work, CharacterWork::posy, swing(c, c.ld(work, CharacterWork::pushx), uint16_t(angle), kHoverHeight));
}

// The companion's part of the instant kill: it rides the holding effect's point 1 and strikes.
void TSKR_Act_Itigeki(Core& c, uint32_t work) {
  // Looked up anew every field, so it follows the holding effect for as long as that effect stays
  // in act 9.
  const uint32_t hold = SearchEffectWorkActno(c, work, TS_THROWN, kHoldAct);
  if (SetChangeFrameAnimeSameActno(c, work))
    c.st(c.ld(work, CharacterWork::hitparam), HitParam::damint, core_fn_addr(c, TSKRDamInt_Die));
  int32_t y = 0;
  if (hold != 0) {
    const uint32_t point = Get_GCLExNo(c, hold, 1);
    if (point != 0) {
      const int32_t step = facing(c, work) == 1 ? -kUnitsPerPixel : kUnitsPerPixel;
      // x uses the companion's own facing for the mirror but the holding effect's x and point.
      c.st(work, CharacterWork::posx, x_of(c, hold) + step * c.ld(point, GclEntry::x));
      y = point_y(c, hold, point);
    }
  }
  // y falls to 0 when there is no holding effect or no point; x is then left as it was.
  c.st(work, CharacterWork::posy, y);
  const bool held = c.ld(work, CharacterWork::actflags) == 0;
  // Both fighters are held only while the companion's actflags is 0; any other value clears the
  // bits again each field.
  set_status(c, enemy_player(c, work), kHeldStatus, held);
  set_status(c, ts_of(c, work), kHeldStatus, held);
  if (anime_over(c, work)) {
    SetActNoNext(c, work, kActChase);
    // On finishing, the order is set to POST so the chase returns it to its post.
    c.st(order_of(c, work), TS_ORDER, TS_ORDER_POST);
  }
  // Called every field the act runs.
  SetAnten(c, work, 2);
}

void TSKR_Act_Leave(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  OutSideEliminate(c, work);  // gone once past 950 pixels either side
  SetJumpControl(c, work);
}

// ---- The capture effects and the super's effect ---------------------------------------------------

void TSSL_Act1(Core& c, uint32_t work) {
  std::array<uint32_t, 3> followers{};
  // The followers are found fresh each field by act number; one missing gives 0, and the loop
  // below skips it.
  for (size_t i = 0; i < followers.size(); ++i) followers[i] = SearchEffectWorkActno(c, work, TS_MARKER, kLeadFollowers[i]);
  if (SetChangeFrameAnimeSameActno(c, work)) clamp_to_stage(c, work);
  for (size_t i = 0; i < followers.size(); ++i) {
    if (followers[i] == 0) continue;
    c.st(followers[i], CharacterWork::posx, x_of(c, work));
    // Followers are drawn just below the leader: priorities one, two and three less than its own.
    c.st(followers[i], CharacterWork::priority, int16_t(c.ld(work, CharacterWork::priority) - 1 - int32_t(i)));
  }
  SetObjFlag(c, work, TS_OBJ_CAPTURE);
  EndtoEliminate(c, work);
}

void TSSL_Act2(Core& c, uint32_t work) {
  std::array<uint32_t, 3> followers{};
  for (size_t i = 0; i < followers.size(); ++i) followers[i] = SearchEffectWorkActno(c, work, TS_MARKER, kHoldFollowers[i]);
  const work_addr enemy = enemy_player(c, work);
  auto end = [&] {
    SetActNoNext(c, work, kCaptureEnd);
    for (size_t i = 0; i < followers.size(); ++i) SetActNoNext(c, followers[i], kHoldFollowersEnd[i]);
  };
  if (SetChangeFrameAnimeSameActno(c, work)) {
    // The enemy is put into act 0 on the first field, unless the round is already decided; its y
    // is zeroed either way.
    if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != REFEREE_DECIDED) SetActNo(c, enemy, 0);
    c.st(enemy, CharacterWork::posy, 0);
  } else if ((c.ld(enemy, CharacterWork::status) & kCaptureBreak) != 0) {
    end();
  }
  const player_data_addr pd = c.ld(enemy, CharacterWork::player);
  // Bit 0 is ORed into the enemy's attack lock every field, while the other bits are kept.
  c.st(pd, PlayerData::attack_lock, uint8_t(c.ld(pd, PlayerData::attack_lock) | 1));
  c.st(enemy, CharacterWork::xspeed, 0);
  // Every field the enemy is pinned to the effect's position, with its horizontal speed zeroed.
  c.st(enemy, CharacterWork::posx, x_of(c, work));
  c.st(enemy, CharacterWork::posy, y_of(c, work));
  SetObjFlag(c, work, TS_OBJ_CAPTURE);
  for (size_t i = 0; i < followers.size(); ++i)
    c.st(followers[i], CharacterWork::priority, int16_t(c.ld(work, CharacterWork::priority) - 1 - int32_t(i)));
  // The capture also ends with the animation, running the same end step as a break.
  if (anime_over(c, work)) end();
}

void TSSL_Act2B(Core& c, uint32_t work) {
  // The capture's last part does only the stage clamp on its first field and then removes itself
  // at its animation's end.
  if (SetChangeFrameAnimeSameActno(c, work)) clamp_to_stage(c, work);
  EndtoEliminate(c, work);
}

// The super's effect: its hits poison, and the companion stands still while it runs.
void TSKK_Kakusei(Core& c, uint32_t work) {
  const uint32_t companion = SearchObjectWork(c, work, TS_KR);
  // Rewritten every field, so the companion stays still for as long as the effect lives.
  if (companion != 0) c.st(companion, CharacterWork::hitstop, kKakuseiCompanionStop);
  SetChangeFrameAnimeSameActno(c, work);
  // Set every field, so every hit from this effect uses the poisoning interrupt.
  c.st(c.ld(work, CharacterWork::hitparam), HitParam::damint, core_fn_addr(c, TSDamInt_PoisonHit));
  EndtoEliminate(c, work);
}

// The companion's kill takes the victim: its victim act, the hit's sound and voice, a burst at the
// struck box, one point of damage and a flash.
int32_t TSKRDamInt_Die(Core& c, uint32_t work, uint32_t record, uint32_t, int32_t box) {
  // The victim's act comes from the registered TSVictimActs table, indexed by the victim's idno.
  const uint16_t victim = c.ld(core_addr(c, brc_sym_TSVictimActs), TSVictimActs::act.at(c.ld(work, CharacterWork::idno)));
  c.st(work, CharacterWork::nextact, int32_t(victim));
  ReqHitSE(c, work, c.ld(record, AttackAttr::animeflags), c.ld(record, AttackAttr::animeparam));
  ReqCmnVoice_Damage(c, work);
  {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(kDieEffectFlags));
    // hitpos holds x,y pairs by box, so box n's point is at entries 2n and 2n + 1.
    c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::hitpos.at(2 * uint32_t(box))));
    c.st(block.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::hitpos.at(2 * uint32_t(box) + 1)));
    c.st(block.addr(), EffectCreateParam::act, uint16_t(kDieEffectAct));
    c.st(block.addr(), EffectCreateParam::actwork, kDieEffectValue);
    EffectCreate(c, work, kDieEffect, block.addr());
  }
  // damageflag is cleared just before the single point of damage is dealt.
  c.st(work, CharacterWork::damageflag, uint8_t(0));
  {
    guest_frame attr(c, AttackAttr::bytes, true);
    c.st(attr.addr(), AttackAttr::animeflags, kDieDamage);
    PlayerDamage(c, work, 1, attr.addr());
  }
  SetFlash(c, kDieFlashFields, kDieFlashCode);
  // Returns 1 on every path.
  return 1;
}

namespace {
// TSKR_IsChase is registered with CORE_FN, not as an ActFn, because it returns a value; every
// other entry here is an act, apart from the last, which is the damage interrupt.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, TSEX_Act1, 0),         CORE_FN_AS(ActFn, TSEX_Act2, 0),
    CORE_FN_AS(ActFn, TSEX_Act3, 0),         CORE_FN_AS(ActFn, TSEX_ActK1, 0),
    CORE_FN_AS(ActFn, TSEX_Act_Itigeki, 0),  CORE_FN_AS(ActFn, TSPH_Act1, 0),
    CORE_FN_AS(ActFn, TSPH_Act2, 0),         CORE_FN_AS(ActFn, TSPH_Act3, 0),
    CORE_FN_AS(ActFn, TSKR_Act_Norm, 0),     CORE_FN_AS(ActFn, TSKR_Act_Chase, 0),
    CORE_FN_AS(ActFn, TSKR_Act_Stand2, 0),   CORE_FN_AS(ActFn, TSKR_Act_LH1, 0),
    CORE_FN_AS(ActFn, TSKR_Act_LH2, 0),      CORE_FN_AS(ActFn, TSKR_Act_Atack1, 0),
    CORE_FN_AS(ActFn, TSKR_Act_Atack2, 0),   CORE_FN_AS(ActFn, TSKR_Act_Atack3, 0),
    CORE_FN_AS(ActFn, TSKR_Act_Win, 0),      CORE_FN_AS(ActFn, TSKR_Act_Atack4a, 0),
    CORE_FN_AS(ActFn, TSKR_Act_Itigeki, 0),  CORE_FN_AS(ActFn, TSKR_Act_Leave, 0),
    CORE_FN_AS(ActFn, TSKR_Act_Atack4b, 0),  CORE_FN(TSKR_IsChase, 0),
    CORE_FN_AS(ActFn, TSSL_Act1, 0),         CORE_FN_AS(ActFn, TSSL_Act2, 0),
    CORE_FN_AS(ActFn, TSSL_Act2B, 0),        CORE_FN_AS(ActFn, TSKK_Kakusei, 0),
    CORE_FN_AS(InterruptFn, TSKRDamInt_Die, 0),
};
// The two tables whose symbols the acts read: the marker's heights and the companion's attack
// acts.
const core_data kData[] = {{brc_sym_TSTargetHeights, kTargetHeightBytes.data(), uint32_t(kTargetHeightBytes.size())}, {brc_sym_TSCompanionActs, kCompanionActs.data(), uint32_t(kCompanionActs.size())}};
}  // namespace
// ts_kit joins this list with the checks' and acts' lists to build TS's full set of functions.
const std::span<const core_fn_def> brc_fns_ts_objects = kFunctions;
const std::span<const core_data> brc_data_ts_objects = kData;
