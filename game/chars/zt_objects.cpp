// ZT's remaining works: the scattered pieces of its command grab (ZTBD, kind 51) and the drills its
// SitaSita moves leave (ZTDR, kind 65, which shares its act table with the shadow gauge bar): the
// drills report their kind into ZT's objflags while they live, go off when ZT's link says so, and
// leave a ripple drawn as a flat ring.
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/movement.h"
#include "game/battle/random.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/zt.h"
#include "game/chars/zt.h"
#include "game/draw/circles.h"
#include "game/draw/draw_list.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/runtime/frame.h"

namespace {

// The objflags bits each drill kind reports, a byte per kind.
struct ZTDrillFlagTable : brc_record<ZTDrillFlagTable> {
  static constexpr field_table<uint8_t> bits{0};
};

constexpr int32_t kSpread = 0x3F;          // a piece lands up to 63 pixels from its place ...
constexpr int32_t kSpreadCentre = 3200;    // ... centred on it
constexpr int32_t kFlyRandom = 0xFF;
constexpr int32_t kFlySlow = -200, kFlyFast = -800;
constexpr int32_t kFlyGravity = 30;
constexpr int16_t kBurst = 2;              // the drill's act after it went off, and its kind once burst
constexpr uint16_t kLinkArmed = 0x400;     // set on the drill's first field
constexpr uint32_t kRippleInner = 0x800080;
constexpr uint32_t kRippleDepth = 0x43480000;  // 200.0

uint32_t first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work); }

// A piece flying off backwards and up, its speeds `base` less a random 0..255 each.
void fly(Core& c, uint32_t work, int32_t base) {
  if (first_field(c, work)) {
    const int32_t x = Random(c) & kFlyRandom;
    SetXSpeed(c, work, base - x);
    const int32_t y = Random(c) & kFlyRandom;
    SetYSpeed(c, work, base - y, kFlyGravity);
  }
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

// The drill's report of its kind.
void report(Core& c, uint32_t work) {
  const uint32_t table = core_addr(c, brc_sym_ZTDrillFlags);
  SetObjFlag(c, work, c.ld(table, ZTDrillFlagTable::bits.at(uint32_t(c.ld(work, CharacterWork::actwork)))));
}

}  // namespace

void ZTBDAct_1(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    const int32_t dx = (Random(c) & kSpread) * 100 - kSpreadCentre;
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + dx);
    const int32_t dy = (Random(c) & kSpread) * 100 - kSpreadCentre;
    c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + dy);
  }
  EndtoEliminate(c, work);
}
void ZTBDAct_2(Core& c, uint32_t work) { fly(c, work, kFlySlow); }
void ZTBDAct_3(Core& c, uint32_t work) { fly(c, work, kFlyFast); }

void ZTDRAct_0(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actno)));
    c.st(work, CharacterWork::linkflags, uint16_t(c.ld(work, CharacterWork::linkflags) | kLinkArmed));
  }
  report(c, work);
  if (c.ld(work, CharacterWork::linkflags) & LINK_DAMAGED) SetActNoNext(c, work, kBurst);
  EndtoAction(c, work, kBurst);
}
void ZTDRAct_End(Core& c, uint32_t work) {
  first_field(c, work);
  if (c.ld(work, CharacterWork::actwork) < kBurst) report(c, work);
  EndtoEliminate(c, work);
}
void ZTDRAct_Bom(Core& c, uint32_t work) {
  if (first_field(c, work)) c.st(work, CharacterWork::actwork, kBurst);
  EndtoAction(c, work, kBurst);
}
void ZTDRAct_Hamon(Core& c, uint32_t work) {
  first_field(c, work);
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, ZT_PreDrillDraw));
  EndtoEliminate(c, work);
}
void ZTDR_Mine(Core& c, uint32_t work) {
  first_field(c, work);
  EndtoEliminate(c, work);
}

// The ripple: a ring of 32 segments flattened to a quarter of its width, from half the drill's scaled
// size (the inner colour) to its whole size (black at the work's alpha).
void ZT_PreDrillDraw(Core& c, uint32_t work) {
  guest_frame screen_frame(c, ProjectedPoint::bytes, false);
  guest_frame radii_frame(c, CircleRadii::bytes, false);
  const uint32_t screen = screen_frame.addr();
  const uint32_t radii = radii_frame.addr();
  const ee_f32 zoom = ObjWorld2ScreenV(c, work, screen);
  SetBlendingMode(c, 0);
  const ee_f32 r = ee_fpu_cvt_s_w(c.ld(work, CharacterWork::scalex)) * zoom;
  c.st(radii, CircleRadii::inner_x, r / ee_f32{0x40000000});  // 2
  c.st(radii, CircleRadii::inner, r / ee_f32{0x41000000});    // 8
  c.st(radii, CircleRadii::z, ee_f32{kRippleDepth});
  c.st(radii, CircleRadii::outer_x, r);
  c.st(radii, CircleRadii::outer, r / ee_f32{0x40800000});    // 4
  const uint32_t outer = uint32_t(c.ld(work, CharacterWork::alpha)) << 24;
  EllipseDraw(c, radii, kRippleInner, outer, screen);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, ZTBDAct_1, 0),     CORE_FN_AS(ActFn, ZTBDAct_2, 0),     CORE_FN_AS(ActFn, ZTBDAct_3, 0),
    CORE_FN_AS(ActFn, ZTDRAct_0, 0),     CORE_FN_AS(ActFn, ZTDRAct_End, 0),   CORE_FN_AS(ActFn, ZTDRAct_Bom, 0),
    CORE_FN_AS(ActFn, ZTDRAct_Hamon, 0), CORE_FN_AS(ActFn, ZTDR_Mine, 0),     CORE_FN_AS(ActFn, ZT_PreDrillDraw, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_zt_objects = kFunctions;
