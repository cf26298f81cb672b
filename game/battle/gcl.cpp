// Collision boxes. Box offsets and sizes are pixels as authored for a work facing left; positions are
// world units (1/100 pixel). The overlap test works in screen pixels, the impact point in world units.
#include "game/battle/gcl.h"

#include <algorithm>

#include "game/battle/random.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/screen.h"
#include "game/runtime/ee_float.h"

namespace {

constexpr ee_f32 kThousand{0x447A0000};  // 1000.0
constexpr uint32_t kRandomPicks = 16;    // a random extra point is one of the first sixteen

// The list of the work's current image: its GCL table's entry for `imageno`.
uint32_t current_list(Core& c, uint32_t work) {
  const uint32_t table = c.ld(work, CharacterWork::gcltable);
  return c.ld_u32(table + 4u * c.ld(work, CharacterWork::imageno));
}

// Reloads `gclcount` from the current list (the extra-point lookups do, without touching `vrect`)
// and gives the count back as the walks read it, a signed byte.
int32_t reload_count(Core& c, uint32_t work, uint32_t list) {
  const uint8_t count = uint8_t(c.ld(list, GclList::count));
  c.st(work, CharacterWork::gclcount, count);
  return int8_t(count);
}

uint32_t entry_at(uint32_t list, int32_t i) { return GclList::entry.at(uint32_t(i)).in(list); }

// Marker rectangles, the push box and extra points never take part in a collision.
bool marker(uint32_t kind) {
  const uint8_t low = uint8_t(kind);
  return low == GCL_VRECT || low == GCL_VRECT_SECOND || kind == GCL_PUSH || kind == GCL_EXTRA_POINT;
}

// The n-th (from 0) entry whose kind is exactly `kind`, or 0.
uint32_t nth_of_kind(Core& c, uint32_t work, uint32_t kind, int32_t n) {
  const uint32_t list = current_list(c, work);
  const int32_t count = reload_count(c, work, list);
  int32_t seen = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t entry = entry_at(list, i);
    if (c.ld(entry, GclEntry::kind) != kind) continue;
    if (seen >= n) return entry;
    ++seen;
  }
  return 0;
}

// A size or offset times a scale, back to an integer by the EE's truncation.
int32_t scaled(int32_t v, ee_f32 scale) { return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(v) * scale); }

ee_f32 scale_of(int16_t thousandths, ee_f32 otherwise) {
  return thousandths > 0 ? ee_fpu_cvt_s_w(thousandths) / kThousand : otherwise;
}

}  // namespace

uint32_t GetCollisionTop(Core& c, uint32_t work) {
  const uint32_t list = current_list(c, work);
  const uint8_t count = uint8_t(c.ld(list, GclList::count));
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::gclcount, count);
  w.st(CharacterWork::vrect, GclList::entry.in(list));
  return GclList::entry.in(list);
}

// The iterator word keeps its place between calls: the image's own entries in order, then the extra
// box, then nothing.
uint32_t GetColli(Core& c, uint32_t work, uint32_t iterator, uint32_t mask) {
  for (;;) {
    const int32_t n = int8_t(c.ld(work, CharacterWork::gclcount));
    const int32_t i = c.ld_s32(iterator);
    uint32_t entry;
    if (i == n) {
      entry = c.ld(work, CharacterWork::excollision);
      if (entry == 0) return 0;
    } else if (i > n) {
      return 0;
    } else {
      entry = GCL_ENTRIES.at(uint32_t(i)).in(c.ld(work, CharacterWork::vrect));
    }
    c.st_u32(iterator, uint32_t(i + 1));
    const uint32_t kind = c.ld(entry, GclEntry::kind);
    if (marker(kind)) continue;
    if (mask == GCL_ATTACK ? ((kind & GCL_ATTACK) != 0 || kind == 0) : (kind & mask) != 0) return entry;
  }
}

void CollisionDirectionFilp(Core& c, uint32_t work, uint32_t entry, uint32_t out) {
  const ee_f32 sx = scale_of(c.ld(work, CharacterWork::scalex), EE_F32_ONE);
  const ee_f32 sy = scale_of(c.ld(work, CharacterWork::scaley), sx);
  auto b = c.record<GclEntry>(entry);
  const int32_t width = b.ld(GclEntry::width);
  int32_t x = b.ld(GclEntry::x);
  if (c.ld(work, CharacterWork::direction) == 1) x = -width - x;  // mirrored about the work's position
  const int32_t y = b.ld(GclEntry::y);
  const int32_t height = b.ld(GclEntry::height);
  const uint32_t kind = b.ld(GclEntry::kind);
  auto o = c.record<GclEntry>(out);
  o.st(GclEntry::x, int16_t(scaled(x, sx)));
  o.st(GclEntry::y, int16_t(scaled(y, sy)));
  o.st(GclEntry::width, uint16_t(scaled(width, sx)));
  o.st(GclEntry::height, uint16_t(scaled(height, sy)));
  o.st(GclEntry::kind, kind);
}

// Strict on every side: boxes that only touch along an edge do not overlap.
int32_t JudgeColliRect(Core& c, uint32_t work_a, uint32_t box_a, uint32_t work_b, uint32_t box_b) {
  const int32_t ax = World2ScreenX(c, c.ld(work_a, CharacterWork::posx)) + c.ld(box_a, GclEntry::x);
  const int32_t ay = World2ScreenY(c, c.ld(work_a, CharacterWork::posy)) + c.ld(box_a, GclEntry::y);
  const int32_t bx = World2ScreenX(c, c.ld(work_b, CharacterWork::posx)) + c.ld(box_b, GclEntry::x);
  const int32_t by = World2ScreenY(c, c.ld(work_b, CharacterWork::posy)) + c.ld(box_b, GclEntry::y);
  const int32_t aw = c.ld(box_a, GclEntry::width), ah = c.ld(box_a, GclEntry::height);
  const int32_t bw = c.ld(box_b, GclEntry::width), bh = c.ld(box_b, GclEntry::height);
  return ax < bx + bw && ay < by + bh && bx < ax + aw && by < ay + ah;
}

// The middle of the overlap on each axis, in world units.
void GetHitPos(Core& c, uint32_t out, uint32_t work_a, uint32_t box_a, uint32_t work_b, uint32_t box_b) {
  const int32_t a_left = c.ld(work_a, CharacterWork::posx) + c.ld(box_a, GclEntry::x) * 100;
  const int32_t a_right = a_left + c.ld(box_a, GclEntry::width) * 100;
  const int32_t a_top = c.ld(work_a, CharacterWork::posy) + c.ld(box_a, GclEntry::y) * 100;
  const int32_t a_bottom = a_top + c.ld(box_a, GclEntry::height) * 100;
  const int32_t b_left = c.ld(work_b, CharacterWork::posx) + c.ld(box_b, GclEntry::x) * 100;
  const int32_t b_right = b_left + c.ld(box_b, GclEntry::width) * 100;
  const int32_t b_top = c.ld(work_b, CharacterWork::posy) + c.ld(box_b, GclEntry::y) * 100;
  const int32_t b_bottom = b_top + c.ld(box_b, GclEntry::height) * 100;
  const int32_t x = (std::min(a_right, b_right) + std::max(a_left, b_left)) / 2;
  const int32_t y = (std::min(a_bottom, b_bottom) + std::max(a_top, b_top)) / 2;
  c.st(out, ColliPoint::x, x);
  c.st(out, ColliPoint::y, y);
}

void GetColliCenter(Core& c, uint32_t work, uint32_t box, uint32_t out) {
  const int32_t s = c.ld(work, CharacterWork::direction) == 1 ? -1 : 1;
  const int32_t cx = c.ld(box, GclEntry::x) + int32_t(c.ld(box, GclEntry::width) / 2u);
  const int32_t cy = c.ld(box, GclEntry::y) + int32_t(c.ld(box, GclEntry::height) / 2u);
  c.st(out, ColliPoint::x, c.ld(work, CharacterWork::posx) + s * cx * 100);
  c.st(out, ColliPoint::y, c.ld(work, CharacterWork::posy) + cy * 100);
}

// The core point follows the last entry; no facing is applied to it.
void GetGCLCoreXY(Core& c, uint32_t list, uint32_t out) {
  const uint32_t point = GclList::entry.at(c.ld_u32(list + GclList::count.off)).in(list);
  if (point == 0xFFFFFFFFu) return;  // "GetGCLCoreXY Danger(%x) %x %d\n" to the empty debug print
  c.st(out, GclTail::x, c.ld(point, GclTail::x));  // out: the same two u16
  c.st(out, GclTail::y, c.ld(point, GclTail::y));
}

uint32_t Get_GCLColli(Core& c, uint32_t work, uint32_t kind) { return nth_of_kind(c, work, kind, 0); }

uint32_t Get_GCLEx(Core& c, uint32_t work) { return nth_of_kind(c, work, GCL_EXTRA_POINT, 0); }

uint32_t Get_GCLExNo(Core& c, uint32_t work, int32_t n) { return nth_of_kind(c, work, GCL_EXTRA_POINT, n); }

// One of the first sixteen extra points; no draw when the image has none.
uint32_t Get_GCLExRand(Core& c, uint32_t work) {
  const uint32_t list = current_list(c, work);
  const int32_t count = reload_count(c, work, list);
  int32_t picks[kRandomPicks];
  uint32_t found = 0;
  for (int32_t i = 0; i < count && found < kRandomPicks; ++i)
    if (c.ld(entry_at(list, i), GclEntry::kind) == GCL_EXTRA_POINT) picks[found++] = i;
  if (found == 0) return 0;
  const uint32_t r = uint32_t(Random(c));
  return entry_at(list, picks[r % found]);
}

uint32_t GetExCollisionWork(Core& c) {
  const uint32_t pool = core_addr(c, brc_sym_ExCollisionWork);
  for (uint32_t i = 0; i < EX_COLLISION_COUNT; ++i) {
    const rec_addr<ExCollisionWork> rec = ExCollisionPool::work.at(i).in(pool);
    if (c.ld(rec, ExCollisionWork::used) != 0) continue;
    c.st(rec, ExCollisionWork::used, 1u);
    return ExCollisionWork::entry.in(rec);
  }
  return 0;
}

void ExCollisionClear(Core& c, uint32_t work) {
  const uint32_t entry = c.ld(work, CharacterWork::excollision);
  if (entry == 0) return;
  c.st_u32(entry - ExCollisionWork::entry.off, 0);
  c.st(work, CharacterWork::excollision, 0u);
}

void HitColliAddrClear(Core& c, uint32_t work) {
  for (uint32_t k = 0; k < CharacterWork::hitworks.count; ++k) c.st(work, CharacterWork::hitworks.at(k), 0u);
}

void DamColliAddrClear(Core& c, uint32_t work) {
  for (uint32_t k = 0; k < CharacterWork::damageworks.count; ++k) c.st(work, CharacterWork::damageworks.at(k), 0u);
}

int32_t CheckColliDamOverFlow(Core& c, uint32_t work) {
  return c.ld(work, CharacterWork::damageflag) != 0 && c.ld(work, CharacterWork::damageworks.at(0)) != 0;
}

// Lets the current attack hit again while it has hits left.
void RenewalCollision(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::hitcount) >= c.ld(work, CharacterWork::hitlimit)) return;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_NO_ATTACK);
}

namespace {
// None of the Core calls most of these by name; game data reaches them by address.
const core_fn_def kFunctions[] = {
    CORE_FN(GetCollisionTop, 0),   CORE_FN(GetColli, 0),           CORE_FN(CollisionDirectionFilp, 0),
    CORE_FN(JudgeColliRect, 0),    CORE_FN(GetHitPos, 0),          CORE_FN(GetColliCenter, 0),
    CORE_FN(GetGCLCoreXY, 0),      CORE_FN(Get_GCLColli, 0),       CORE_FN(Get_GCLEx, 0),
    CORE_FN(Get_GCLExNo, 0),       CORE_FN(Get_GCLExRand, 0),      CORE_FN(GetExCollisionWork, 0),
    CORE_FN(ExCollisionClear, 0),  CORE_FN(HitColliAddrClear, 0),  CORE_FN(DamColliAddrClear, 0),
    CORE_FN(CheckColliDamOverFlow, 0), CORE_FN(RenewalCollision, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_gcl = kFunctions;
