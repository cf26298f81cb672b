// The common effect objects' acts, the FR effects and the super splash's drawer; see
// common_effects.h.
#include "game/effects/common_effects.h"

#include <utility>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/hitstop.h"
#include "game/battle/movement.h"
#include "game/battle/random.h"
#include "game/battle/rows/round.h"
#include "game/battle/relations.h"
#include "game/draw/cells.h"
#include "game/draw/circles.h"
#include "game/draw/colour_state.h"
#include "game/draw/matrix.h"
#include "game/draw/strip_tex.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/sine.h"
#include "game/draw/staging.h"
#include "game/effects/effect_drawers.h"
#include "game/effects/guard_shells.h"
#include "game/effects/poly_effects.h"
#include "game/object_draw/draw_pass.h"
#include "game/object_draw/work_sprites.h"
#include "game/records/battle.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/battle/rows/relations.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/common_effects.h"
#include "game/effects/rows/guard_shells.h"

namespace {

// Set after SetJumpControl on every field that a work flies.
constexpr uint32_t STATUS_NEVER_LANDS = 0x100000;  // the jump control's landing test skipped
constexpr int32_t kPerfectGuard = 115;
constexpr int32_t kGuardMark = 114;
// HitMarkPut makes the guard mark's works in this order: 3 in the asked act, 2 in act 1, then 1
// more, also in act 1.
constexpr int32_t kGuardMarkOwnAct = 3;  // the guard mark's works in its asked act before the act-1 ones
constexpr int32_t kGuardMarkActOne = 2;  // and those in act 1 before the last
// HamonCreate asks for a new ripple only while the search finds no splash effect in this act.
constexpr int32_t kRippleAct = 2;  // the water splash's act that is the ripple

constexpr ee_f32 kHalf{0x3F000000u};
constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kSixTenths{0x3F19999Au};
constexpr ee_f32 kFive{0x40A00000u};
constexpr ee_f32 kTwentyTwo{0x41B00000u};
constexpr ee_f32 kThirtyTwo{0x42000000u};
constexpr ee_f32 k255{0x437F0000u};
constexpr ee_f32 kThousand{0x447A0000u};
constexpr ee_f32 kHundred{0x42C80000u};
constexpr ee_f32 kTwoHundred{0x43480000u};
constexpr ee_f32 kProjection{0x43C80000u};    // 400.0
constexpr ee_f32 kViewDistance{0x43FA0000u};  // 500.0
// 32 segments of 2048 units cover 65,536 units, the range at which angles wrap.
constexpr int32_t kRingSegments = 32;
constexpr int32_t kRingStep = 2048;
// Corner i is inner for even i and outer for odd i, at the segment's first angle for i < 2 and at
// its second for i >= 2, which gives a four-vertex strip.
constexpr uint32_t kRingCorners = 4;  // inner and outer at a segment's two angles

// The ring's quad: four textured strip vertices.
struct RingQuad : brc_record<RingQuad> {
  static constexpr field_array<TexStripVertex, 4> corner{0};
  // Four 32-byte vertices.
  static constexpr uint32_t bytes = 128;
};
BRC_RECORD(RingQuad, corner);
constexpr ee_f64 kSixtyFourD{0x4050000000000000ull};
constexpr ee_f64 kSixteenD{0x4030000000000000ull};
constexpr ee_f64 kHundredD{0x4059000000000000ull};
constexpr ee_f64 kOrbitRiseD{0x40CF400000000000ull};  // 16,000.0: the orbit's centre above the parent

// The acts call this on every field, so the drawer is set even when a work's act changes.
void install(Core& c, uint32_t work, uint32_t drawer) { c.st(work, CharacterWork::drawfunc, drawer); }

void mark_deleted(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

// The jump control, with the landing test skipped.
void fly(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_NEVER_LANDS);
}

// Starts the act's animation on its first field; whether this is it.
bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }

// Deleted once the act timer passes `last`.
void delete_after(Core& c, uint32_t work, int16_t last) {
  if (c.ld(work, CharacterWork::acttime) > last) mark_deleted(c, work);
}

ee_f32 f32(int32_t v) { return ee_fpu_cvt_s_w(v); }

struct splash {
  // Launch speed is base + step * (0..31); drag d takes v / d off each speed on every field
  // outside hit stop.
  int32_t base, step, drag;  // drag 0: none
  bool pulled_back;
};
constexpr splash kSlashSplash{600, 50, 12, false};
constexpr splash kHandSplash{400, 50, 10, false};
// The super splash has no drag and starts 15 fields back along its path, so it passes its spawn
// point on its fifteenth field.
constexpr splash kSuperSplash{700, 70, 0, true};
constexpr int32_t kPullBackFields = 15;

// A splash thrown on its first field at a random angle and speed, slowed by its drag outside hit stop.
void flying_splash(Core& c, uint32_t work, const splash& s) {
  fly(c, work);
  if (first_field(c, work)) {
    const int32_t r1 = Random(c);
    const int32_t r2 = Random(c);
    // One of 256 directions, 256 units apart.
    const int32_t angle = (r1 & 0xFF) * 256;
    // For the slash splash this gives 600 to 600 + 31 * 50 = 2150.
    const ee_f32 speed = f32((r2 & 0x1F) * s.step + s.base);
    const ee_f32 sine = G_Sin(c, angle);
    SetXSpeed(c, work, ee_fpu_cvt_w_s(sine * speed));
    const ee_f32 cosine = G_Cos(c, angle);
    SetYSpeed(c, work, ee_fpu_cvt_w_s(cosine * speed), 0);
    if (s.pulled_back) {
      // Uses the speeds just stored, so the work starts where 15 fields of this motion would have
      // carried it from.
      c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) - kPullBackFields * c.ld(work, CharacterWork::xspeed));
      c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) - kPullBackFields * c.ld(work, CharacterWork::yspeed));
    }
  }
  if (s.drag != 0 && IsHitStop(c, work) == 0) {
    const int32_t vx = c.ld(work, CharacterWork::xspeed);
    const int32_t vy = c.ld(work, CharacterWork::yspeed);
    // Drag 12 turns a speed of 1200 into 1200 - 100 = 1100.
    c.st(work, CharacterWork::xspeed, vx - core_div_s32(vx, s.drag));
    c.st(work, CharacterWork::yspeed, vy - core_div_s32(vy, s.drag));
  }
}

// The debris launch by act: x and y speed (base + a masked Random each) and gravity.
struct debris_launch {
  // Each speed is base + sign * (Random & mask).
  int32_t x_base, x_sign, x_mask, y_base, y_sign, y_mask, gravity;
};
constexpr int32_t kDebrisAimed = 9;  // acts 9..11 fly at the angle their act variable gives
bool debris_row(int32_t act, debris_launch& out) {
  switch (act) {
    // Act 3: x from -300 down to -555, y from 50 down to -205, gravity 20.
    case 3: out = {-300, -1, 0xFF, 50, -1, 0xFF, 20}; return true;
    case 4:
    case 5: out = {-400, -1, 0x1FF, 100, -1, 0x1FF, 20}; return true;
    case 6: out = {50, 1, 0xFF, -50, -1, 0xFF, 20}; return true;
    case 7:
    case 8: out = {100, 1, 0x1FF, -100, -1, 0x1FF, 20}; return true;
    case 12: out = {120, 1, 0x7F, -50, -1, 0x7F, 10}; return true;
    // Any other act is left without a launch speed by H20_20_Act.
    default: return false;
  }
}

// Whether a new FR effect is due: its phase (the act timer, or half the hit stop) at 0, 5 or 11 of 16.
bool fr_due(Core& c, uint32_t work) {
  // During hit stop the phase follows half the hit stop count, so the effects keep coming while
  // the act timer stands.
  const int32_t phase = IsHitStop(c, work) != 0 ? c.ld(work, CharacterWork::hitstop) / 2 : c.ld(work, CharacterWork::acttime);
  const int32_t p = phase & 0xF;
  // Three of every 16 fields: act time 21 gives 21 & 15 = 5, so an effect is due.
  return p == 0 || p == 5 || p == 11;
}

}  // namespace

void CMNEFFActDef(Core& c, uint32_t work) {
  first_field(c, work);
  EndtoEliminate(c, work);
}

void CMNEFFActWithJumpDef(Core& c, uint32_t work) {
  SetJumpControl(c, work);
  first_field(c, work);
  EndtoEliminate(c, work);
}

void CMNEFFActWithRandPos(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    // An offset of -32..31 pixels on each axis, added once on the first field.
    const int32_t dx = (Random(c) & 0x3F) - 32;
    c.st(work, CharacterWork::linkx, int16_t(c.ld(work, CharacterWork::linkx) + dx));
    const int32_t dy = (Random(c) & 0x3F) - 32;
    c.st(work, CharacterWork::linky, int16_t(c.ld(work, CharacterWork::linky) + dy));
  }
  EndtoEliminate(c, work);
}

void CMNEFFActH17_H(Core& c, uint32_t work) { CMNEFFActWithJumpDef(c, work); }

void CMNEFFActH17_V(Core& c, uint32_t work) { CMNEFFActH17_H(c, work); }

void CMNEFFActH172(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEff172Draw));
  first_field(c, work);
  EndtoEliminate(c, work);
}

void CMNEFFActH173(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEff173Draw));
  first_field(c, work);
  delete_after(c, work, 10);
}

void CMNEFFActH174(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEff174Draw));
  if (first_field(c, work)) {
    // A random value 0..255 and an x scale of 64..127 for HitEff174Draw to use.
    c.st(work, CharacterWork::actwork, int16_t(Random(c) & 0xFF));
    c.st(work, CharacterWork::scalex, int16_t((Random(c) & 0x3F) + 64));
  }
  delete_after(c, work, 9);
}

void CMNEFFActH175(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEff175Draw));
  first_field(c, work);
  delete_after(c, work, 10);
}

void CMNEFFActSlashSplash(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEffSlashSplashDraw));
  flying_splash(c, work, kSlashSplash);
  // Set again on every field from cellbase, after the splash has moved.
  c.st(work, CharacterWork::slotno, int16_t(c.ld(work, CharacterWork::cellbase) + 4));
  EndtoEliminate(c, work);
}

void CMNEFFActHandFightSplash(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEffHandFightSplashDraw));
  flying_splash(c, work, kHandSplash);
  EndtoEliminate(c, work);
}

void CMNEFFActKakuseiSplash(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEffKakuseiSplashDraw));
  flying_splash(c, work, kSuperSplash);
  EndtoEliminate(c, work);
}

void CMNEFFActKakuseiRing(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEffKakuseiRingDraw));
  fly(c, work);
  // The two words are the ring's turns about X and Y for its drawer.
  if (first_field(c, work)) c.st(work, CharacterWork::pushx, -14336);
  if (IsHitStop(c, work) == 0) {
    c.st(work, CharacterWork::actvalue2, c.ld(work, CharacterWork::actvalue2) + 768);
    c.st(work, CharacterWork::pushx, c.ld(work, CharacterWork::pushx) + 512);
  }
  EndtoEliminate(c, work);
}

void CMNEFFActH17A(Core& c, uint32_t work) {
  fly(c, work);
  first_field(c, work);
}

void CMNEFFActH17B(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, PolySkyDashEffectDraw));
  CMNEFFActH17A(c, work);
}

void CMNEFFActH17C(Core& c, uint32_t work) { CMNEFFActH17A(c, work); }

void CMNEFFActRushCancel(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEffRushCancelDraw));
  if (first_field(c, work)) {
    const work_addr parent = c.ld(work, CharacterWork::parent);
    const uint16_t id = c.ld(parent, CharacterWork::idno);
    const uint32_t status = c.ld(parent, CharacterWork::status);
    int32_t height;
    // The height comes from the table for the parent's posture, indexed by the parent's idno:
    // airborne, crouching or standing.
    if ((status & STATUS_AIRBORNE) != 0) height = c.ld(core_addr(c, brc_sym_CenterHeights), CenterHeights::height.at(id));
    else if ((status & STATUS_CROUCH) != 0)
      height = c.ld(core_addr(c, brc_sym_ShellCrouchHeights), ShellHeights::height.at(id));
    else height = c.ld(core_addr(c, brc_sym_ShellHeights), ShellHeights::height.at(id));
    // Positions are stored as 100 times the table's height unit, so the effect is raised by that
    // height.
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) - 100 * height);
    // A random X turn and Y turn for HitEffRushCancelDraw.
    c.st(work, CharacterWork::actvalue2, (Random(c) & 0xFF) * 256);
    c.st(work, CharacterWork::pushx, (Random(c) & 0xFF) * 256);
  }
  EndtoEliminate(c, work);
}

void CMNEFFActItigekiReady(Core& c, uint32_t work) {
  install(c, work, core_fn_addr(c, HitEffItigekiReadyDraw));
  if (first_field(c, work)) {
    const int32_t r = Random(c);
    c.st(work, CharacterWork::scalex, int16_t(40));
    c.st(work, CharacterWork::scaley, int16_t(200));
    c.st(work, CharacterWork::angle, int16_t((r & 0xFF) * 256));
  }
  // Hit stop freezes the timer's effects and the x growth; the first-field setup still runs.
  if (IsHitStop(c, work) != 0) return;
  const int32_t t = c.ld(work, CharacterWork::acttime);
  if (t >= 40) {
    mark_deleted(c, work);
    return;
  }
  // Fade-in: alpha 40 up to 220 and y scale 200 up to 560 over fields 0..9.
  if (t < 10) {
    c.st(work, CharacterWork::alpha, uint8_t(20 * t + 40));
    c.st(work, CharacterWork::scaley, int16_t(40 * t + 200));
  } else if (t < 20) {
    c.st(work, CharacterWork::alpha, uint8_t(255));
    // Y scale 600 up to 870 over fields 10..19.
    c.st(work, CharacterWork::scaley, int16_t(30 * t + 300));
  } else {
    // Truncated to a byte: at t = 20, -257 gives 255; at t = 39, -485 gives 27.
    c.st(work, CharacterWork::alpha, uint8_t(-12 * t - 17));  // 255 down to 27
  }
  const int16_t sx = c.ld(work, CharacterWork::scalex);
  // Grows by a tenth, truncated: 40, 44, 48, 52.
  c.st(work, CharacterWork::scalex, int16_t(sx + sx / 10));
}

void EFFK25ActDef(Core& c, uint32_t work) {
  first_field(c, work);
  const work_addr parent = c.ld(work, CharacterWork::parent);
  const int32_t n = c.ld(work, CharacterWork::actwork);
  const int32_t t = c.ld(work, CharacterWork::acttime);
  // 1024 units a field and 8192 per act-variable step, masked to multiples of 1024, so each orbit
  // lasts 64 fields and works with different act variables are spread around it.
  const int32_t a = (1024 * t + 8192 * n) & 0xFC00;
  // An ellipse 64 pixels wide and 16 high, 160 pixels above the parent, in doubles as the game sums it.
  const ee_f32 sine = G_Sin(c, a);
  const ee_f64 sine_d = ee_soft_fptodp(c, sine);
  const ee_f64 wide = ee_soft_dpmul(c, sine_d, kSixtyFourD);
  const ee_f64 dx = ee_soft_dpmul(c, wide, kHundredD);
  const ee_f64 px = ee_soft_litodp(c, c.ld(parent, CharacterWork::posx));
  const ee_f64 x = ee_soft_dpadd(c, px, dx);
  c.st(work, CharacterWork::posx, ee_soft_dptoli(c, x));
  const ee_f32 cosine = G_Cos(c, a);
  const ee_f64 cosine_d = ee_soft_fptodp(c, cosine);
  const ee_f64 high = ee_soft_dpmul(c, cosine_d, kSixteenD);
  const ee_f64 dy = ee_soft_dpmul(c, high, kHundredD);
  const ee_f64 py = ee_soft_litodp(c, c.ld(parent, CharacterWork::posy));
  const ee_f64 y0 = ee_soft_dpadd(c, py, dy);
  const ee_f64 y = ee_soft_dpsub(c, y0, kOrbitRiseD);
  c.st(work, CharacterWork::posy, ee_soft_dptoli(c, y));
}

void EFFK25ActDead(Core& c, uint32_t work) { CMNEFFActWithJumpDef(c, work); }

void EFFRYActDef(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    const uint32_t chained = core_addr(c, brc_sym_ChainedAngle);
    // The shared angle moves 6144 plus 0..3840 for each new effect, and the result is stored back,
    // so successive effects fan out from one another.
    const int32_t turn = (Random(c) & 0xF) * 256;
    const int16_t angle = int16_t(c.ld_s32(chained) + 6144 + turn);  // wraps at 65,536
    c.st(work, CharacterWork::angle, angle);
    c.st_u32(chained, uint32_t(int32_t(angle)));
  }
  EndtoEliminate(c, work);
}

void H20_20_Act(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    const int32_t act = c.ld(work, CharacterWork::actno);
    debris_launch row{};
    // Acts 9..11 fly at 300..555 along the byte angle b; adding 64 to b gives the cosine from
    // G_Sin.
    if (act >= kDebrisAimed && act <= kDebrisAimed + 2) {
      const int32_t b = c.ld(work, CharacterWork::actwork) & 0xFF;
      const ee_f32 s = f32(300 + (Random(c) & 0xFF));
      const ee_f32 sine = G_Sin(c, 256 * b);
      const ee_f32 cosine = G_Sin(c, 256 * (b + 64));
      SetXSpeed(c, work, ee_fpu_cvt_w_s(sine * s));
      SetYSpeed(c, work, ee_fpu_cvt_w_s(cosine * s), 20);
      // Three fields ahead along its path.
      c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + 3 * c.ld(work, CharacterWork::yspeed));
      c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + 3 * c.ld(work, CharacterWork::xspeed));
    } else if (debris_row(act, row)) {
      const int32_t rx = Random(c) & row.x_mask;
      SetXSpeed(c, work, row.x_base + row.x_sign * rx);
      const int32_t ry = Random(c) & row.y_mask;
      SetYSpeed(c, work, row.y_base + row.y_sign * ry, row.gravity);
    }
    // The x scale comes from the table row for this act, whichever branch set the speeds.
    const uint32_t scales = core_addr(c, brc_sym_DebrisScales);
    c.st(work, CharacterWork::scalex, int16_t(c.ld(scales, DebrisScales::scale.at(uint32_t(act)))));
    const int32_t vx = c.ld(work, CharacterWork::xspeed);
    // The x speed is negated when the direction is nonzero, so the heading matches the drawn
    // facing; the 0x4000 offset is subtracted from the arctangent.
    const int32_t heading = nlArcTan2(c, c.ld(work, CharacterWork::direction) != 0 ? -vx : vx, -c.ld(work, CharacterWork::yspeed));
    c.st(work, CharacterWork::angle, int16_t(heading - 0x4000));
  }
  // When actflags is nonzero, gravity is turned off and both speeds are halved once; clearing the
  // flag keeps the halving from repeating on later fields.
  if (c.ld(work, CharacterWork::actflags) != 0) {
    c.st(work, CharacterWork::gravity, 0);
    c.st(work, CharacterWork::actflags, uint8_t(0));
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) / 2);
    c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) / 2);
  }
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void FREffectPut(Core& c, uint32_t work) {
  if (!fr_due(c, work)) return;
  const uint32_t flags = c.ld(work, CharacterWork::drawflags);
  // Fire makes idno 106 and lightning idno 107; when both bits are set, both effects are made on
  // the same field.
  for (const auto& [bit, idno] : {std::pair{DRAW_FIRE, 106}, {DRAW_LIGHTNING, 107}}) {
    if ((flags & bit) == 0) continue;
    // Both parent links and no position: the effect starts where the work stands.
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_RANDOM_POINT | EFFECT_FOLLOW));
    const uint32_t e = EffectCreate(c, work, idno, block.addr());
    // EffectCreate returned 0, no work was made, so there is nothing to mark.
    if (e != 0) c.st(e, CharacterWork::linkflags, uint16_t(c.ld(e, CharacterWork::linkflags) | LINK_NO_HITSTOP));
  }
}

void CreatePerfectGuardEffect(Core& c, uint32_t work) {
  if ((c.ld(work, CharacterWork::guardflags) & GUARD_PERFECT) == 0) return;
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_REUSE));  // the live flash of this side again
  EffectCreate(c, work, kPerfectGuard, block.addr());
}

void HitMarkPut(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t slot) {
  const uint32_t k = uint32_t(slot);
  // Slot k selects damage work k and the hit point pair at 2k and 2k + 1; with no damage work in
  // that slot, nothing is made.
  if (c.ld(work, CharacterWork::damageworks.at(k)) == 0) return;
  guest_frame block(c, EffectCreateParam::bytes, true);
  // EFFECT_ACT is set only for a nonzero act, so act 0 leaves the effect's act as its create sets
  // it.
  c.st(block.addr(), EffectCreateParam::flags, int32_t(act != 0 ? EFFECT_AT | EFFECT_ACT : EFFECT_AT));
  c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::hitpos.at(2 * k)));
  c.st(block.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::hitpos.at(2 * k + 1)));
  c.st(block.addr(), EffectCreateParam::act, uint16_t(act));
  if (idno == kGuardMark) {
    for (int32_t i = 0; i < kGuardMarkOwnAct; ++i) EffectCreate(c, work, idno, block.addr());
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
    c.st(block.addr(), EffectCreateParam::act, uint16_t(1));
    for (int32_t i = 0; i < kGuardMarkActOne; ++i) EffectCreate(c, work, idno, block.addr());
  }
  // For the guard mark the block still asks for act 1, so this makes the third act-1 work; every
  // other idno gets only this one, in the asked act.
  EffectCreate(c, work, idno, block.addr());
}

void HamonCreate(Core& c, uint32_t work) {
  // Only when grounded, on the water stage, and when the search finds no splash effect in the
  // ripple act.
  if ((c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0) return;
  if (c.ld_s32(core_addr(c, brc_sym_StageNumber)) != WATER_STAGE) return;
  if (SearchEffectWorkActno(c, work, EFFECT_SPLASH, kRippleAct) == 0) RqHamon(c, work);
}

void HitEffKakuseiSplashDraw(Core& c, uint32_t work) {
  SetBlendingMode(c, 1);
  guest_frame f(c, 16 + CircleRadii::bytes + 8, true);
  const uint32_t screen = f.addr();  // its x and y are the discs' centre
  const uint32_t radii = screen + 16;
  const ee_f32 s = ObjWorld2ScreenV(c, work, screen);
  // One depth unit past the work's priority.
  const ee_f32 depth = f32(c.ld(work, CharacterWork::priority)) + kOne;
  const int32_t a = c.ld(work, CharacterWork::alpha);
  // The centre disc goes from the work's alpha at the centre to about 60% of it at radius 5 * s;
  // the ring beyond goes from half alpha at 5 * s to alpha 0 at 22 * s.
  const uint32_t centre = gStripGetFadeColor(c, (uint32_t(a) << 24) + 0xC0C0FFu);
  const uint32_t edge = gStripGetFadeColor(c, uint32_t(ee_fpu_cvt_w_s(f32(a) * kSixTenths)) << 24 | 0xC0C0FFu);
  c.st(radii, CircleRadii::z, depth);
  c.st(radii, CircleRadii::inner, EE_F32_ZERO);
  c.st(radii, CircleRadii::outer, kFive * s);
  CircleDrawHalf(c, radii, centre, edge, screen);
  const uint32_t inner = gStripGetFadeColor(c, uint32_t(ee_fpu_cvt_w_s(f32(a) * kHalf)) << 24 | 0xC0C0FFu);
  const uint32_t outer = gStripGetFadeColor(c, 0x00C0C0FFu);
  c.st(radii, CircleRadii::inner, kFive * s);
  c.st(radii, CircleRadii::outer, kTwentyTwo * s);
  CircleDrawHalf(c, radii, inner, outer, screen);
}

void HitEffKakuseiRingDraw(Core& c, uint32_t work) {
  SetBlendingMode(c, 1);
  CellMain(c, work);
  guest_frame f(c, ProjectedPoint::bytes + 4 + 2 * Point4::bytes + kRingCorners * TexStripVertex::bytes, true);
  const uint32_t screen = f.addr();
  const uint32_t source = screen + 16;
  const uint32_t turned = source + Point4::bytes;
  const uint32_t quad = turned + Point4::bytes;
  const ee_f32 s = ObjWorld2ScreenV(c, work, screen);
  nlUnitMatrix(c);
  nlRotateAX(c, uint32_t(c.ld(work, CharacterWork::actvalue2)));
  const int32_t about_y = c.ld(work, CharacterWork::pushx);
  // The Y turn is mirrored for direction 1, so the ring tilts with the work's facing.
  nlRotateAY(c, uint32_t(c.ld(work, CharacterWork::direction) == 1 ? -about_y : about_y));
  // The texture scrolls one width every 32 fields.
  const ee_f32 u0 = f32(c.ld(work, CharacterWork::acttime) & 31) / kThirtyTwo * k255;
  const ee_f32 u1 = u0 + k255;
  const uint32_t grey = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current);
  const uint32_t colour = (grey & 0xFFFFFFu) | uint32_t(c.ld(work, CharacterWork::alpha)) << 24;
  // With scalex 1000 the radii are 100 * s and 200 * s.
  const ee_f32 scale = f32(c.ld(work, CharacterWork::scalex)) / kThousand * s;
  const ee_f32 inner = kHundred * scale;
  const ee_f32 outer = kTwoHundred * scale;
  const ee_f32 x = c.ld(screen, ProjectedPoint::x);
  const ee_f32 y = c.ld(screen, ProjectedPoint::y);
  const int16_t priority = c.ld(work, CharacterWork::priority);
  const int16_t slot = c.ld(work, CharacterWork::slotno);
  for (int32_t k = 0; k < kRingSegments; ++k) {
    const int32_t angles[2] = {kRingStep * k, kRingStep * (k + 1)};
    for (uint32_t i = 0; i < kRingCorners; ++i) {
      const int32_t a = angles[i / 2];
      const ee_f32 r = i % 2 == 0 ? inner : outer;
      const ee_f32 sine = G_Sin(c, a);
      const ee_f32 cosine = G_Cos(c, a);
      c.st(source, Point4::x, r * sine);
      c.st(source, Point4::y, r * cosine);
      c.st(source, Point4::z, EE_F32_ZERO);
      nlCalcPoint(c, source, turned);
      const ee_f32 z = c.ld(turned, Point4::z);
      // Perspective of 400 / (z + 500): 0.8 at z = 0, larger for negative z.
      const ee_f32 near = kProjection / (z + kViewDistance);
      const uint32_t v = RingQuad::corner.at(i).in(quad);
      c.st(v, TexStripVertex::x, x + c.ld(turned, Point4::x) * near);
      c.st(v, TexStripVertex::y, y + c.ld(turned, Point4::y) * near);
      // The near half in front of the character, the far half behind it.
      c.st(v, TexStripVertex::z, f32(z < EE_F32_ZERO ? priority - 8 : priority + 60));
      c.st(v, TexStripVertex::u, i / 2 == 0 ? u0 : u1);
      c.st(v, TexStripVertex::v, i % 2 == 0 ? EE_F32_ZERO : k255);
      c.st(v, TexStripVertex::colour, colour);
    }
    // One draw per segment: 32 strips of four vertices each, all in the work's slot.
    nlsDispStripTexTrnsl(c, int32_t(kRingCorners), quad, slot);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CMNEFFActDef, 0x1524B0),          CORE_FN_AS(ActFn, CMNEFFActWithJumpDef, 0x1524E0),
    CORE_FN_AS(ActFn, CMNEFFActWithRandPos, 0x152518),  CORE_FN_AS(ActFn, CMNEFFActH17_H, 0x152C10),
    CORE_FN_AS(ActFn, CMNEFFActH17_V, 0x152C40),        CORE_FN_AS(ActFn, CMNEFFActH172, 0x152C70),
    CORE_FN_AS(ActFn, CMNEFFActH173, 0x152CA8),         CORE_FN_AS(ActFn, CMNEFFActH174, 0x152CF8),
    CORE_FN_AS(ActFn, CMNEFFActH175, 0x152D78),         CORE_FN_AS(ActFn, CMNEFFActSlashSplash, 0x152DC8),
    CORE_FN_AS(ActFn, CMNEFFActHandFightSplash, 0x152EF8), CORE_FN_AS(ActFn, CMNEFFActKakuseiSplash, 0x153018),
    CORE_FN_AS(ActFn, CMNEFFActKakuseiRing, 0x153130),  CORE_FN_AS(ActFn, CMNEFFActH17A, 0x1531B0),
    CORE_FN_AS(ActFn, CMNEFFActH17B, 0x1531F8),         CORE_FN_AS(ActFn, CMNEFFActH17C, 0x153248),
    CORE_FN_AS(ActFn, CMNEFFActRushCancel, 0x153288),   CORE_FN_AS(ActFn, CMNEFFActItigekiReady, 0x153348),
    CORE_FN_AS(ActFn, EFFK25ActDef, 0x153638),          CORE_FN_AS(ActFn, EFFK25ActDead, 0x153760),
    CORE_FN_AS(ActFn, EFFRYActDef, 0x153790),           CORE_FN_AS(ActFn, H20_20_Act, 0x152580),
    CORE_FN_AS(ActFn, FREffectPut, 0x151180),           CORE_FN_AS(ActFn, HitEffKakuseiSplashDraw, 0x156B90),
    CORE_FN(CreatePerfectGuardEffect, 0x13F3C0),        CORE_FN(HamonCreate, 0x15DFF0),
    CORE_FN(HitMarkPut, 0),
    CORE_FN_AS(ActFn, HitEffKakuseiRingDraw, 0x156CE8),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_common_effects = kFunctions;
