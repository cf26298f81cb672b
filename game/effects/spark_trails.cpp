// The hit sparks' acts, trail slots and ribbon drawing; see spark_trails.h.
#include "game/effects/spark_trails.h"

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/hitstop.h"
#include "game/battle/objects.h"
#include "game/battle/pools.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/strip.h"
#include "game/effects/poly_effects.h"
#include "game/object_draw/work_sprites.h"
#include "game/records/battle.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/runtime/link.h"
#include "game/system/libc.h"
#include "game/effects/rows/spark_trails.h"
#include "game/records/rows/poly_vertex.h"

namespace {

// One act's constants: lifetime, gravity, launch speed bases, drag divisor, whether facing flips x.
struct spark_kind {
  // lifetime goes to TimetoEliminate; x0 and y0 are added to an 11-bit random number (0..2047);
  // drag divides the x speed each field outside hit stop; faces negates the x speed of a work
  // facing 1.
  int32_t lifetime, gravity, x0, y0, drag;
  bool faces;
};
// Speeds of -1024..1023 on both axes; a 20th of the x speed is lost each field.
constexpr spark_kind kEven{16, 16, -1024, -1024, 20, false};
// An x speed of 512..2559 and a y speed of -1536..511; a 40th of the x speed is lost each field.
constexpr spark_kind kForward{32, 20, 512, -1536, 40, true};

// Ribbon vertices the strip buffer holds (1,088 bytes of 16-byte vertices).
constexpr uint32_t kBufferVertices = POLY_EFF_VERTEX_BYTES / StripVertex::bytes;

void spark(Core& c, uint32_t work, const spark_kind& k) {
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, HibanaDraw));
  TimetoEliminate(c, work, k.lifetime);
  const uint16_t anime = c.ld(work, CharacterWork::animestate);
  // Only the act's first field launches; the flag is cleared below, so this runs once.
  if ((anime & ANIME_NEW_ACT) != 0) {
    // No free trail slot: gone before any random number is drawn.
    if (InitHibanaVertex(c, work) == 0) {
      c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
      return;
    }
    // x is drawn before y: a first result of 1667 passes the mask unchanged and gives an x speed
    // of 643.
    const int32_t r1 = clib::rand(c);
    c.st(work, CharacterWork::gravity, k.gravity);
    c.st(work, CharacterWork::xspeed, (r1 & 0x7FF) + k.x0);
    const int32_t r2 = clib::rand(c);
    c.st(work, CharacterWork::yspeed, (r2 & 0x7FF) + k.y0);
    if (k.faces && c.ld(work, CharacterWork::direction) == 1)
      c.st(work, CharacterWork::xspeed, -c.ld(work, CharacterWork::xspeed));
    // The trail starts as a streak along the launch direction.
    for (int i = 0; i < 16; ++i) {
      SetHibanaVertex(c, work);
      c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + c.ld(work, CharacterWork::xspeed) / 16);
      c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + c.ld(work, CharacterWork::yspeed) / 16);
    }
    c.st(work, CharacterWork::animestate, uint16_t(c.ld(work, CharacterWork::animestate) & ~ANIME_NEW_ACT));
  }
  SetJumpControl(c, work);
  if (IsHitStop(c, work) == 0) {
    SetHibanaVertex(c, work);
    const int32_t vx = c.ld(work, CharacterWork::xspeed);
    // Worked: 643 / -20 truncates to -32, leaving 611.
    c.st(work, CharacterWork::xspeed, vx + core_div_s32(vx, -k.drag));
  }
  // A spark on the floor bounces, losing a quarter of each speed; in hit stop too.
  if ((c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) == 0) {
    const int32_t vx = c.ld(work, CharacterWork::xspeed);
    const int32_t vy = c.ld(work, CharacterWork::yspeed);
    // The quarters truncate: 611 becomes 459, a y speed of 1024 becomes -768, and a speed of
    // magnitude 3 or less keeps its size.
    c.st(work, CharacterWork::xspeed, vx - vx / 4);
    c.st(work, CharacterWork::yspeed, -(vy - vy / 4));
  }
}

}  // namespace

void HibanaCnt(Core& c, uint32_t work) { spark(c, work, kEven); }
void HibanaCnt2(Core& c, uint32_t work) { spark(c, work, kForward); }

int32_t InitHibanaVertex(Core& c, uint32_t work) {
  // Zeroed first, so a work that finds no slot holds 0.
  c.st(work, CharacterWork::actwork, int16_t(0));
  const int32_t idno = c.ld(work, CharacterWork::idno);
  // Slots are tried lowest first; a slot counts as taken when the search finds it for the work's
  // idno.
  for (int16_t n = SPARK_TRAIL_FIRST_SLOT; n <= SPARK_TRAIL_LAST_SLOT; ++n) {
    if (SearchEffectWorkLocalid_IgnorePadid(c, work, idno, n) != 0) continue;
    c.st(work, CharacterWork::actwork, n);
    return 1;
  }
  return 0;
}

void HibanaDraw(Core& c, uint32_t work) {
  const ee_f32 s = GetObjScale(c);
  const int16_t slot = c.ld(work, CharacterWork::actwork);
  const uint32_t trail = GetWorkPointer(c, slot);
  const int32_t newest = c.ld(work, CharacterWork::actvalue2);
  const uint32_t scratch = core_addr(c, brc_sym_SparkScratch);
  for (uint32_t k = 0; k < SPARK_TRAIL_POINTS; ++k) {
    // Steps back from the newest point, wrapping by the mask: newest 1 and k 3 give -2 & 15 = 14,
    // so scratch point k is k steps older than the newest.
    const uint32_t e = SparkTrailRing::point.at(uint32_t(newest - int32_t(k)) & (SPARK_TRAIL_POINTS - 1)).in(trail);
    const uint32_t p = SparkScratch::point.at(k).in(scratch);
    const ee_f32 sx = ObjWorld2ScreenX(c, ee_fpu_cvt_s_w(c.ld(e, SparkTrailEntry::x)));
    c.st(p, SparkScratchPoint::x, sx);
    const ee_f32 sy = ObjWorld2ScreenY(c, ee_fpu_cvt_s_w(c.ld(e, SparkTrailEntry::y)));
    c.st(p, SparkScratchPoint::y, sy);
    // The normals are multiplied by the object scale, so the ribbon widths follow the zoom.
    c.st(p, SparkScratchPoint::nx, c.ld(e, SparkTrailEntry::nx) * s);
    c.st(p, SparkScratchPoint::ny, c.ld(e, SparkTrailEntry::ny) * s);
  }
  SetBlendingMode(c, 1);
  // Every ribbon goes into this one batch, at the work's priority as depth; the batch is closed
  // below even when nothing is drawn.
  nl1DispStripTrnsl(c, ee_fpu_cvt_s_w(c.ld(work, CharacterWork::priority)));
  const uint32_t buffer = c.ld_u32(core_addr(c, brc_sym_PolyEffVertex));
  uint32_t ribbon = core_addr(c, brc_sym_SparkRibbons);
  // A buffer word of 0 draws nothing.
  while (buffer != 0) {
    const uint16_t count = c.ld(ribbon, SparkRibbon::count);
    if (count == 0) break;
    // A count of 68 fits; 69 traps.
    if (count > kBufferVertices)
      core_raise_printf(WASM_RT_TRAP_OOB, "HibanaDraw: the SparkRibbon at 0x%08x has %u points, more than the %u the strip buffer holds",
                        ribbon, count, kBufferVertices);
    for (uint32_t j = 0; j < count; ++j) {
      const uint32_t r = SparkRibbons::record.at(j).in(ribbon);
      const uint32_t p = SparkScratch::point.at(c.ld(r, SparkRibbon::point)).in(scratch);
      const ee_f32 width = c.ld(r, SparkRibbon::width);
      const uint32_t v = StripVertices::vertex.at(j).in(buffer);
      // A normal of (0, 1) with widths 4 and -4 puts two vertices 8 apart in y.
      c.st(v, StripVertex::x, c.ld(p, SparkScratchPoint::x) + c.ld(p, SparkScratchPoint::nx) * width);
      c.st(v, StripVertex::y, c.ld(p, SparkScratchPoint::y) + c.ld(p, SparkScratchPoint::ny) * width);
      c.st(v, StripVertex::colour, gStripGetFadeColor(c, c.ld(r, SparkRibbon::colour) | 0x80000000u));
    }
    nl2DispStripTrnsl(c, count, buffer);
    // The next ribbon starts after this one's records: a count of 3 at record 0 moves on to record
    // 3.
    ribbon = SparkRibbons::record.at(count).in(ribbon);
  }
  nl3DispStripTrnsl(c);
}

namespace {
// Each routine with the code address it is registered at.
const core_fn_def kFunctions[] = {CORE_FN_AS(ActFn, HibanaCnt, 0x152890), CORE_FN_AS(ActFn, HibanaCnt2, 0x152A40),
                                  CORE_FN(InitHibanaVertex, 0x154198), CORE_FN_AS(ActFn, HibanaDraw, 0x153F30)};
}  // namespace
const std::span<const core_fn_def> brc_fns_spark_trails = kFunctions;
