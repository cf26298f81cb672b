// JM's objects: the sparkle and its trails, the emitters reached through the function table, the
// converging particles, the win poses' falls and hops, the power icons (and their drawer, silent while
// the battle display is off), the growing object, the owner-bound object, and the instant kill's scene:
// its picture, backdrop and letterbox bars (with their drawer); the puffs and particles.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/random.h"
#include "game/chars/char_contract.h"
#include "game/chars/jm.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/jm.h"
#include "game/draw/boxes.h"
#include "game/draw/sine.h"
#include "game/object_draw/draw_pass.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

// The kill-scene picture's resting places by its act (JMPicX, JMPicY): pixels.
struct JMPicture : brc_record<JMPicture> {
  // Indexed by the picture's act number: JMFNAct reads this table at both JMPicX and JMPicY and
  // multiplies each result by 100 for posx and posy once the picture has come to rest.
  static constexpr field_table<int32_t> by_act{0};
};

namespace {

// The effect kind and act that spark() asks EffectCreate_ActNo for.
constexpr int32_t kSparkKind = 47, kSparkAct = 8;
// every() takes acttime modulo this, so acttime 0, 8 and 16 give a spark and 1 to 7 do not.
constexpr uint32_t kSparkEvery = 8;  // the sparks' fields: act timers that are multiples of this
// Scales the unit direction that JMFKAct_4 picks at random into its x and y speeds.
constexpr ee_f32 kSparkleSpeed{0x42200000};   // 40.0
// Scales the random cosine into JMKRAct_0D's y speed.
constexpr ee_f32 kParticleSpeed{0x43FA0000};  // 500.0
// JMTMAct_2 moves a particle back by this many fields of its own speed.
constexpr int32_t kConvergeFields = 30;
// fall() adds kFallStep to posy each field. JMDSAct_Jump subtracts kJumpStep each field and
// deletes at kJumpTop, so from posy 0 it is deleted on the 27th field (-64800), because 26 fields
// only reach -62400.
constexpr int32_t kFallStep = 1600, kJumpStep = 2400, kJumpTop = -64000;
// The gravity hop() sets on the fields where its animation helper reports a change.
constexpr int32_t kHopGravity = 80;
// Any of these link bits ends JMFKAct_1's trail early.
constexpr uint16_t kBlownAway = LINK_ACT_CHANGED | LINK_DAMAGED;
// JMFKAct_1 goes on to act 2 once acttime reaches 3, unless a blown-away link bit ends it sooner.
constexpr int16_t kTrailFields = 3;
constexpr uint32_t kOwnerStruck = 0x4020;  // the owner's status bits that end the owner-bound object
// The screen centre in posx/posy units, used by the icons, the kill picture and the backdrop.
constexpr int32_t kScreenCentreX = 32000, kScreenCentreY = 24000;
// An icon's y is 100 * margin + 44000 - 800 * its level index, so each higher level sits 800 units
// above the one before.
constexpr int32_t kIconBaseY = 44000, kIconStep = 800;
// scene_fade lowers alpha by 50 each field. Starting from 255 it stores 205, 155, 105, 55 and 5,
// and on the sixth field alpha is 5, at most 24, so the work is marked for deletion.
constexpr uint8_t kFadeStep = 50, kFadeGone = 24;
// The bars are held 40 high while JM is in the scene and then shrink by 4 a field. From 40 they
// reach 4 after nine fields and are marked for deletion on the tenth.
constexpr int32_t kBarsHeight = 40, kBarsStep = 4;
constexpr ee_f32 kScreenW{0x44200000};  // 640.0
constexpr ee_f32 kScreenH{0x43F00000};  // 480.0
constexpr ee_f32 kBarsDepth{0x40800000};  // 4.0
// JMFEAct_0 starts at scalex 25 and scaley 1000. It grows y past 2000, eases y back with a snap to
// 1000 below 1010, and ends when x passes 1000.
constexpr int32_t kGrowStartX = 25, kGrowFullY = 1000, kGrowTopY = 2000, kGrowSnapY = 1010, kGrowFullX = 1000;
// The act JMFEAct_0 moves to when its x scale passes full.
constexpr int32_t kGrowEnd = 6;
constexpr ee_f64 kGrowEase{0x3FC3333333333333ull};  // 0.15

// Only sets the delete bit, so any stores the caller makes later on the same field still happen.
void set_delete(Core& c, uint32_t work) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}
void or_draw(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | bits);
}
bool in_hitstop(Core& c, uint32_t work) { return c.ld(work, CharacterWork::hitstop) != 0; }
// Casts acttime to unsigned before the modulo; a count of 0 counts as a match.
bool every(Core& c, uint32_t work, uint32_t n) { return (uint32_t(c.ld(work, CharacterWork::acttime)) % n) == 0; }
// An angle of a 256th turn picked by the generator.
int32_t random_angle(Core& c) { return (Random(c) & 0xFF) * 256; }
// A speed of `scale` along a unit value, as the EE truncates it.
int32_t speed(ee_f32 unit, ee_f32 scale) { return ee_fpu_cvt_w_s(unit * scale); }

// Builds a parameter block in a guest frame whose only flag is EFFECT_RANDOM_POINT, then creates
// kind 47 act 8 from this work.
void spark(Core& c, uint32_t work) {
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_RANDOM_POINT));
  EffectCreate_ActNo(c, work, kSparkKind, block.addr(), kSparkAct);
}
// For example, acttime 16 with hitstop 0 sparks, but acttime 16 with hitstop 2 does not.
void sparks_every_eighth(Core& c, uint32_t work) {
  if (!in_hitstop(c, work) && every(c, work, kSparkEvery)) spark(c, work);
}
void sparkle_outside_hitstop(Core& c, uint32_t work) {
  if (!in_hitstop(c, work)) jm_sparkle(c, work);
}

// The fade of the kill scene's picture and backdrop once JM has left the scene.
void scene_fade(Core& c, uint32_t work) {
  const int32_t act = c.ld(c.ld(work, CharacterWork::parent), CharacterWork::actno);
  // The picture and backdrop are left as they are while the parent is in either kill-scene act.
  if (act == JM_ACT_KILL_SCENE || act == JM_ACT_KILL_FINISH) return;
  const uint8_t alpha = c.ld(work, CharacterWork::alpha);
  // The deletion mark is set before alpha is lowered, so the last stored alpha is still the
  // stepped value.
  if (alpha <= kFadeGone) set_delete(c, work);
  c.st(work, CharacterWork::alpha, uint8_t(alpha - kFadeStep));
}
// Uses the same parent-act test as scene_fade; JMSSAct relies on it to keep the bars and hide the
// HUD.
bool in_scene(Core& c, uint32_t work) {
  const int32_t act = c.ld(c.ld(work, CharacterWork::parent), CharacterWork::actno);
  return act == JM_ACT_KILL_SCENE || act == JM_ACT_KILL_FINISH;
}

// The win pose's rest line: its offset from the parent.
int32_t rest_y(Core& c, uint32_t work) { return 100 * c.ld(work, CharacterWork::linky); }

// Moves down 1600 each field until the rest line. For example, with linky 30 the rest line is
// 3000: posy goes 1600, then 3200, which is clamped to 3000, and the act becomes actno + then.
void fall(Core& c, uint32_t work, int32_t then) {
  SetChangeFrameAnimeSameActno(c, work);
  const int32_t y = c.ld(work, CharacterWork::posy) + kFallStep;
  c.st(work, CharacterWork::posy, y);
  if (y < rest_y(c, work)) return;
  c.st(work, CharacterWork::posy, rest_y(c, work));
  SetActNoNext(c, work, c.ld(work, CharacterWork::actno) + then);
}

// `lift` is a negative (upward) y speed set when the animation helper reports a change;
// JumpControl then moves the work. Once posy passes below the rest line, the speeds are cleared,
// the animation is reset to the act's number and the work sits on the line.
void hop(Core& c, uint32_t work, int32_t lift) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::yspeed, lift);
    c.st(work, CharacterWork::gravity, kHopGravity);
  }
  JumpControl(c, work);
  if (c.ld(work, CharacterWork::posy) <= rest_y(c, work)) return;
  c.st(work, CharacterWork::yspeed, 0);
  c.st(work, CharacterWork::gravity, 0);
  SetAnimeNo(c, work, c.ld(work, CharacterWork::actno));
  c.st(work, CharacterWork::posy, rest_y(c, work));
}

// A power icon's kind by its act: the first act of its three, its level word and its column.
struct icon_kind {
  // The first of the kind's three icon acts, whose level index is 0.
  int32_t first;
  // The owner's level byte for this kind, read to decide whether the icon stays.
  PlayerData::view<uint8_t> level;
  // The distance from the screen centre in pixels, multiplied by 100 for posx.
  int32_t column;
};
// Kept in ascending order of first, because JMDSAct_Icon00 takes the last kind whose first is at
// or below the act. For example, act 20 gives FK with level index 1.
constexpr icon_kind kIconKinds[] = {
    {13, JM_LEVEL_HS, 300}, {16, JM_LEVEL_DK, 268}, {19, JM_LEVEL_FK, 236}, {22, JM_LEVEL_TK, 204},
};

}  // namespace

// Does nothing with its work.
void JMHS_ColliCheck(Core&, uint32_t) {}

// JMHSAct_0 to _2 each play animation 0, 1 or 2 and remove the work when it ends.
void JMHSAct_0(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 0);
  EndtoEliminate(c, work);
}
void JMHSAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 1);
  EndtoEliminate(c, work);
}
void JMHSAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 2);
  EndtoEliminate(c, work);
}

// Thin entry points so the sparkle and spark helpers can be reached through the function table.
void JMkirakiraPut(Core& c, uint32_t work) { jm_sparkle_on_even_fields(c, work); }
void JMHinokoPut(Core& c, uint32_t work) { sparkle_outside_hitstop(c, work); }
void JMFEHinokoPut(Core& c, uint32_t work) { sparks_every_eighth(c, work); }

void JMFKAct_0(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 0);
  sparkle_outside_hitstop(c, work);
  EndtoEliminate(c, work);
}
// The trail goes on to act 2 when its link is blown away or after kTrailFields fields, whichever
// comes first.
void JMFKAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 1);
  sparkle_outside_hitstop(c, work);
  if ((c.ld(work, CharacterWork::linkflags) & kBlownAway) != 0 || c.ld(work, CharacterWork::acttime) >= kTrailFields)
    SetActNoNext(c, work, 2);
}
void JMFKAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 2);
  sparkle_outside_hitstop(c, work);
  ObjIndependence(c, work);
  EndtoEliminate(c, work);
}

// On the change field this picks a random angle and takes cos for x and sin for y at
// kSparkleSpeed. With gravity 0 and a landing act of -1, it drifts in a straight line until its
// animation ends.
void JMFKAct_4(Core& c, uint32_t work) {
  if (SetChangeFrameAnime(c, work, JM_SPARKLE_ACT)) {
    const int32_t angle = random_angle(c);
    const ee_f32 cos = G_Cos(c, angle);
    const ee_f32 sin = G_Sin(c, angle);
    SetXSpeed(c, work, speed(cos, kSparkleSpeed));
    c.st(work, CharacterWork::yspeed, speed(sin, kSparkleSpeed));
    c.st(work, CharacterWork::gravity, 0);
    SetLandBreakActno(c, work, -1);
    RandMove(c, work, 16);
  }
  EndtoEliminate(c, work);
}

// When ParentDamagetoAction(…, 6) returns 0, the animation's end leads to act 6 instead.
void JMTMAct_0(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (ParentDamagetoAction(c, work, 6) == 0) EndtoAction(c, work, 6);
}
void JMTMAct_1(Core& c, uint32_t work) {
  c.st(work, CharacterWork::animestate, uint16_t(c.ld(work, CharacterWork::animestate) | ANIME_KEEP_SCALE));
  SetChangeFrameAnimeSameActno(c, work);
  ObjIndependence(c, work);
  EndtoEliminate(c, work);
}
// The speed is the parent's scalex / 4, with sin for x and cos for y. For example, parent scalex
// 1000 gives k 250; at an angle whose sine is 1, xspeed is 250 and posx is moved back by 7500, so
// 30 fields later it is back where it spawned.
void JMTMAct_2(Core& c, uint32_t work) {
  JumpControl(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    const int32_t angle = random_angle(c);
    const int32_t scale = c.ld(c.ld(work, CharacterWork::parent), CharacterWork::scalex);
    const ee_f32 k = ee_fpu_cvt_s_w(core_div_s32(scale, 4));
    const ee_f32 sin = G_Sin(c, angle);
    const ee_f32 cos = G_Cos(c, angle);
    SetXSpeed(c, work, speed(sin, k));
    c.st(work, CharacterWork::yspeed, speed(cos, k));
    c.st(work, CharacterWork::gravity, 0);
    // Set back by 30 fields of its own speed: it reaches its spawn point then.
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) - kConvergeFields * c.ld(work, CharacterWork::xspeed));
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) - kConvergeFields * c.ld(work, CharacterWork::yspeed));
  }
  EndtoEliminate(c, work);
}

// Both falls use fall(); the first goes on to actno + 1 at the rest line and the second to actno +
// 3.
void JMDSAct_0(Core& c, uint32_t work) { fall(c, work, 1); }
void JMDSAct_2ndFall(Core& c, uint32_t work) { fall(c, work, 3); }
void JMDSAct_1(Core& c, uint32_t work) { SetChangeFrameAnimeSameActno(c, work); }
void JMDSAct_End_1(Core& c, uint32_t work) { SetChangeFrameAnimeSameActno(c, work); }
void JMDSAct_Jump(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  const int32_t y = c.ld(work, CharacterWork::posy) - kJumpStep;
  c.st(work, CharacterWork::posy, y);
  if (y <= kJumpTop) set_delete(c, work);
}
// The two hops differ only in lift: -160 here, -320 for End_3.
void JMDSAct_End_2(Core& c, uint32_t work) { hop(c, work, -160); }
void JMDSAct_End_3(Core& c, uint32_t work) { hop(c, work, -320); }

// Re-sets its drawer and position every field. The icon with level index l is marked for deletion
// once the owner's level for its kind drops below l + 1. For example, DK level 2 keeps acts 16 and
// 17 and deletes 18.
void JMDSAct_Icon00(Core& c, uint32_t work) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, JMCpObjFunc));
  SetChangeFrameAnimeSameActno(c, work);
  const int32_t act = c.ld(work, CharacterWork::actno);
  icon_kind kind = kIconKinds[0];
  for (const icon_kind& k : kIconKinds)
    if (act >= k.first) kind = k;
  const int32_t l = act - kind.first;
  const player_data_addr owner = c.ld(c.ld(work, CharacterWork::parent), CharacterWork::player);
  if (c.ld(owner, kind.level) < l + 1) set_delete(c, work);
  or_draw(c, work, DRAW_SCREEN);
  const int32_t margin = c.ld(brc_sym_userinfo, UserInfo::margin.at(1));
  c.st(work, CharacterWork::posy, 100 * margin - kIconStep * l + kIconBaseY);
  const int32_t from_centre = 100 * kind.column;
  // Side 0 mirrors to the left of the centre. For example, a DK icon on side 0 gets 32000 - 26800
  // = 5200.
  c.st(work, CharacterWork::posx,
       c.ld(work, CharacterWork::side) == 0 ? kScreenCentreX - from_centre : kScreenCentreX + from_centre);
}

// Skips drawing while GAME_FLAG_NO_HUD is set, a flag JMSSAct raises during the kill scene.
void JMCpObjFunc(Core& c, uint32_t work) {
  if (c.ld(brc_sym_g_info, GameInfo::flag_word) & GAME_FLAG_NO_HUD) return;
  GraphicExecute(c, work);
}

// actflags holds the phase and actwork the counter. Phase 0 adds 100 to y a field, so from 1000 it
// passes 2000 on the 11th field (2100). Phase 1 waits five fields. Phase 2 eases y down and widens
// x.
void JMFEAct_0(Core& c, uint32_t work) {
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::actflags, uint8_t(0));
    c.st(work, CharacterWork::scalex, int16_t(kGrowStartX));
    c.st(work, CharacterWork::scaley, int16_t(kGrowFullY));
  }
  JumpControl(c, work);
  // JumpControl still moves the work during hit stop; only the scale phases wait.
  if (in_hitstop(c, work)) return;
  const int32_t phase = c.ld(work, CharacterWork::actflags);
  if (phase == 0) {
    const int16_t y = int16_t(c.ld(work, CharacterWork::scaley) + 100);
    c.st(work, CharacterWork::scaley, y);
    if (y > kGrowTopY) {
      c.st(work, CharacterWork::actflags, uint8_t(1));
      c.st(work, CharacterWork::actwork, int16_t(0));
    }
  } else if (phase == 1) {
    const int16_t n = int16_t(c.ld(work, CharacterWork::actwork) + 1);
    c.st(work, CharacterWork::actwork, n);
    if (n > 4) {
      c.st(work, CharacterWork::actflags, uint8_t(2));
      c.st(work, CharacterWork::actwork, int16_t(0));
    }
  } else if (phase == 2) {
    // The height eases back to full: y - (y - 1000) * 0.15, in double precision.
    const int32_t y = c.ld(work, CharacterWork::scaley);
    const ee_f64 over = ee_soft_litodp(c, y - kGrowFullY);
    const ee_f64 ease = ee_soft_dpmul(c, over, kGrowEase);
    const ee_f64 from = ee_soft_litodp(c, y);
    const ee_f64 eased = ee_soft_dpsub(c, from, ease);
    const int32_t next_y = ee_soft_dptoli(c, eased);
    // For example, 2100 becomes 2100 - 165 = 1935. A result under 1010 snaps to 1000, so the creep
    // toward 1000 ends.
    c.st(work, CharacterWork::scaley, int16_t(next_y < kGrowSnapY ? kGrowFullY : next_y));
    const int16_t n = c.ld(work, CharacterWork::actwork);
    const int32_t x = c.ld(work, CharacterWork::scalex) + core_div_s32(n, 2);
    c.st(work, CharacterWork::scalex, int16_t(x));
    // The counter steps by 1 up to 30 and then by 10, so x, which grows by half the counter each
    // field, speeds up.
    c.st(work, CharacterWork::actwork, int16_t(n + (n >= 30 ? 10 : 1)));
    // Crossing 1000 clamps x and hands over to act 6 in the same field.
    if (x > kGrowFullX) {
      c.st(work, CharacterWork::scalex, int16_t(kGrowFullX));
      SetActNoNext(c, work, kGrowEnd);
    }
  }
}
// Emits sparks every eighth field outside hit stop and goes to act 7 when the animation ends.
void JMFEAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  JumpControl(c, work);
  sparks_every_eighth(c, work);
  EndtoAction(c, work, 7);
}
void JMFEAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  EndtoEliminate(c, work);
}
// Stays until bit 2 of actflags is set.
void JMFEAct_A(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (c.ld(work, CharacterWork::actflags) & 0x2) set_delete(c, work);
}

// If the owner has any kOwnerStruck status bit, this goes to act 3 at once; otherwise it goes
// there at the animation's end.
void JMGDAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  const uint16_t owner = uint16_t(c.ld(c.ld(work, CharacterWork::parent), CharacterWork::status));
  if ((owner & kOwnerStruck) != 0) {
    SetActNoNext(c, work, 3);
    return;
  }
  EndtoAction(c, work, 3);
}

// Holds at the centre at scalex 3000 for acttime 0 to 9, slides during 10 to 29 with scalex 4000 -
// 100t (3000 at t 10, 1100 at t 29), and rests from 30 at scalex 1000.
void JMFNAct(Core& c, uint32_t work) {
  or_draw(c, work, DRAW_SCREEN);
  SetChangeFrameAnimeSameActno(c, work);
  const int32_t t = c.ld(work, CharacterWork::acttime);
  const uint32_t act = c.ld(work, CharacterWork::actno);
  const int32_t px = c.ld(core_addr(c, brc_sym_JMPicX), JMPicture::by_act.at(act));
  const int32_t py = c.ld(core_addr(c, brc_sym_JMPicY), JMPicture::by_act.at(act));
  if (t < 10) {
    c.st(work, CharacterWork::alpha, uint8_t(255));
    c.st(work, CharacterWork::posx, kScreenCentreX);
    c.st(work, CharacterWork::posy, kScreenCentreY);
    c.st(work, CharacterWork::scalex, int16_t(3000));
  } else if (t < 30) {
    // From the centre to its resting place over 20 fields, shrinking from 3000 to 1000.
    constexpr ee_f32 kTen{0x41200000}, kTwenty{0x41A00000}, kHundred{0x42C80000};
    constexpr ee_f32 kCentreX{0x43A00000}, kCentreY{0x43700000};  // 320.0, 240.0
    const ee_f32 f = (ee_fpu_cvt_s_w(t) - kTen) / kTwenty;
    c.st(work, CharacterWork::scalex, int16_t(4000 - 100 * t));
    c.st(work, CharacterWork::posx, ee_fpu_cvt_w_s((ee_fpu_cvt_s_w(px - 320) * f + kCentreX) * kHundred));
    c.st(work, CharacterWork::posy, ee_fpu_cvt_w_s((ee_fpu_cvt_s_w(py - 240) * f + kCentreY) * kHundred));
  } else {
    c.st(work, CharacterWork::scalex, int16_t(1000));
    c.st(work, CharacterWork::posx, 100 * px);
    c.st(work, CharacterWork::posy, 100 * py);
  }
  // Called last so the fade works on whatever position this field stored.
  scene_fade(c, work);
}

// Fully opaque on its change field and pinned to the screen centre; it fades out by scene_fade
// once JM leaves the scene acts.
void JMBGAct(Core& c, uint32_t work) {
  or_draw(c, work, DRAW_SCREEN);
  if (SetChangeFrameAnimeSameActno(c, work)) c.st(work, CharacterWork::alpha, uint8_t(255));
  c.st(work, CharacterWork::posx, kScreenCentreX);
  c.st(work, CharacterWork::posy, kScreenCentreY);
  scene_fade(c, work);
}

// The HUD flag is set while JM is in the scene and cleared on every later field while the bars
// shrink.
void JMSSAct(Core& c, uint32_t work) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, JMSSDraw));
  or_draw(c, work, DRAW_SCREEN);
  const uint32_t flags = c.ld(brc_sym_g_info, GameInfo::flag_word);
  if (in_scene(c, work)) {
    c.st(work, CharacterWork::posy, kBarsHeight);
    c.st(brc_sym_g_info, GameInfo::flag_word, flags | GAME_FLAG_NO_HUD);
    return;
  }
  c.st(brc_sym_g_info, GameInfo::flag_word, flags & ~uint32_t(GAME_FLAG_NO_HUD));
  const int32_t y = c.ld(work, CharacterWork::posy);
  if (y <= kBarsStep) set_delete(c, work);
  c.st(work, CharacterWork::posy, y - kBarsStep);
}

// posy is used directly as the bar height: the first box covers 0 to y from the top and the second
// covers the same height up from kScreenH.
void JMSSDraw(Core& c, uint32_t work) {
  const ee_f32 y = ee_fpu_cvt_s_w(c.ld(work, CharacterWork::posy));
  const ee_f32 zero{0u};
  polydraw_FBoxOPQ(c, 0, zero, zero, kScreenW, y, kBarsDepth);
  polydraw_FBoxOPQ(c, 0, zero, kScreenH, kScreenW, kScreenH - y, kBarsDepth);
}

// On its change field this shifts posx by -3200 to 3100 and posy by -400 to 300, both in steps of
// 100.
void JMKRAct_Yuge(Core& c, uint32_t work) {
  JumpControl(c, work);
  if (SetChangeFrameAnimeSameActno(c, work)) {
    c.st(work, CharacterWork::alpha, uint8_t(255));
    const int32_t dx = (Random(c) & 0x3F) * 100 - 3200;
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + dx);
    const int32_t dy = (Random(c) & 7) * 100 - 400;
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + dy);
  }
  EndtoEliminate(c, work);
}

// On its change field the x speed is 600 to 855 away from the facing, negative when direction is
// 1. It is deleted once it is not airborne with a positive y speed.
void JMKRAct_0D(Core& c, uint32_t work) {
  JumpControl(c, work);
  if (SetChangeFrameAnime(c, work, 13)) {
    const int32_t r = Random(c) & 0xFF;
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::direction) == 1 ? -r - 600 : r + 600);
    const int32_t angle = random_angle(c);
    c.st(work, CharacterWork::yspeed, speed(G_Cos(c, angle), kParticleSpeed));
    c.st(work, CharacterWork::gravity, 0);
  }
  EndtoEliminate(c, work);
  if ((c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) == 0 && c.ld(work, CharacterWork::yspeed) > 0)
    set_delete(c, work);
}

namespace {
// Every entry, including the drawers JMCpObjFunc and JMSSDraw, is registered as ActFn.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, JMHS_ColliCheck, 0), CORE_FN_AS(ActFn, JMHSAct_0, 0),       CORE_FN_AS(ActFn, JMHSAct_1, 0),
    CORE_FN_AS(ActFn, JMHSAct_2, 0),       CORE_FN_AS(ActFn, JMkirakiraPut, 0),   CORE_FN_AS(ActFn, JMHinokoPut, 0),
    CORE_FN_AS(ActFn, JMFEHinokoPut, 0),   CORE_FN_AS(ActFn, JMFKAct_0, 0),       CORE_FN_AS(ActFn, JMFKAct_1, 0),
    CORE_FN_AS(ActFn, JMFKAct_2, 0),       CORE_FN_AS(ActFn, JMFKAct_4, 0),       CORE_FN_AS(ActFn, JMTMAct_0, 0),
    CORE_FN_AS(ActFn, JMTMAct_1, 0),       CORE_FN_AS(ActFn, JMTMAct_2, 0),       CORE_FN_AS(ActFn, JMDSAct_0, 0),
    CORE_FN_AS(ActFn, JMDSAct_2ndFall, 0), CORE_FN_AS(ActFn, JMDSAct_1, 0),       CORE_FN_AS(ActFn, JMDSAct_End_1, 0),
    CORE_FN_AS(ActFn, JMDSAct_Jump, 0),    CORE_FN_AS(ActFn, JMDSAct_End_2, 0),   CORE_FN_AS(ActFn, JMDSAct_End_3, 0),
    CORE_FN_AS(ActFn, JMDSAct_Icon00, 0),  CORE_FN_AS(ActFn, JMCpObjFunc, 0),     CORE_FN_AS(ActFn, JMFEAct_0, 0),
    CORE_FN_AS(ActFn, JMFEAct_1, 0),       CORE_FN_AS(ActFn, JMFEAct_2, 0),       CORE_FN_AS(ActFn, JMFEAct_A, 0),
    CORE_FN_AS(ActFn, JMGDAct_1, 0),       CORE_FN_AS(ActFn, JMFNAct, 0),         CORE_FN_AS(ActFn, JMBGAct, 0),
    CORE_FN_AS(ActFn, JMSSAct, 0),         CORE_FN_AS(ActFn, JMSSDraw, 0),        CORE_FN_AS(ActFn, JMKRAct_Yuge, 0),
    CORE_FN_AS(ActFn, JMKRAct_0D, 0),
};
}  // namespace
// Joined with the checks, kicks and acts lists into the one function list a JM fight uses.
const std::span<const core_fn_def> brc_fns_jm_objects = kFunctions;
