// One field's collision passes in a busy battle: CollisionExecute over the 2 players and 48 objects,
// each with 3 attack boxes and 3 damage boxes, the works in pairs of opposing sides of which a quarter
// stand close enough to hit each other (some facing right, some scaled). Beside it, in the same
// iterations, the same five passes over plain host arrays: the same visiting orders, box walks, turns
// (the same EE single-precision steps), overlap tests, points of impact and registrations, with
// out-of-line direct calls. The registration words are cleared before each field, outside the timing,
// as the hit processing would. Goal: within 4 times the plain passes (ratio_best).
//   BM_CollisionField  one field's five passes
//   ratio       the Core's total time over the plain passes'
//   ratio_best  the fastest Core field over the fastest plain one
//   hits        registrations a field (attackers that reached a damage box)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "bench/bench_util.h"
#include "game/battle/battle_kit.h"
#include "game/battle/collision.h"
#include "game/battle/gcl.h"
#include "game/records/battle.h"
#include "game/runtime/ee_float.h"
#include "game/system/rows/boot.h"

namespace {

using battle_kit::fight;
using brc_bench::bench_clock;
using brc_bench::seconds;

// The field's works: indexes 0 and 1 are the players and the rest are objects in pool order;
// plain_field::at assumes exactly 48 objects follow the players.
constexpr uint32_t kWorks = COLLISION_WORKS;
constexpr uint32_t kBoxes = 6;
constexpr int32_t kLeft = fight::kScreenLeft;
// The divisor that turns the scale fields into factors in plain_turn; it is kept in EE single
// precision so that the plain turn rounds in the same steps.
constexpr ee_f32 kThousand{0x447A0000};

// Attack and damage boxes in turn.
constexpr std::array<fight::box, kBoxes> kBoxSet{{
    {-30, -80, 30, 20, GCL_ATTACK},
    {-20, -100, 40, 50, GCL_DAMAGE},
    {0, -60, 30, 20, GCL_ATTACK},
    {-20, -50, 40, 50, GCL_DAMAGE},
    {-15, -40, 30, 20, GCL_ATTACK},
    {-10, -120, 20, 20, GCL_DAMAGE},
}};

// Work i (0, 1 the players, 2.. the objects in pool order) is on side i % 2; works 2g and 2g + 1 form
// group g, 300 pixels from the next; one group in four stands 10 pixels apart, the others 200.
int32_t place_of(uint32_t i) {
  // Positions are in hundredths of a pixel (plain_to_screen divides by 100). Work 0 sits at
  // -350000 and work 1 at -349000, 10 pixels apart. Work 5 (group 2, side 1) sits at 60000 -
  // 350000 + 20000 = -270000.
  const uint32_t g = i / 2;
  const int32_t gap = g % 4 == 0 ? 1000 : 20000;
  return int32_t(g) * 30000 - 350000 + int32_t(i % 2) * gap;
}
// Works 1, 4, 7, … face direction 1, which plain_turn mirrors.
uint8_t facing_of(uint32_t i) { return uint8_t(i % 3 == 1); }
// Every fifth work, starting at 2, gets scalex 1200; a scale of 0 means a factor of one in
// plain_turn.
int16_t scale_of(uint32_t i) { return i % 5 == 2 ? int16_t(1200) : int16_t(0); }
// The & 0xFF wraps, so works eight apart get the same bytes: work 8 at k = 0 gives 256 & 0xFF = 0,
// the same as work 0.
uint32_t param_byte(uint32_t i, uint32_t k) { return (i * 32 + k) & 0xFF; }

// ---- The Core's field ------------------------------------------------------------------------------

uint32_t core_work(uint32_t i) { return i < 2 ? fight::player(i) : fight::object(i - 2); }

struct core_field {
  fight f;
  // This is declared after f so that f is built before the reference binds to its Core.
  Core& c = f.c;
  // The EE address where work i's hit parameters start, at kParams + 0x40 * i; its damage
  // parameters follow them.
  static constexpr uint32_t kParams = 0x8E0000;

  core_field() {
    for (uint32_t i = 0; i < kWorks; ++i) {
      // Objects are made with id 40 and their side, which is the idno and side the plain works are
      // given.
      const uint32_t w = i < 2 ? fight::player(i) : f.make_object(i - 2, 40, uint8_t(i % 2));
      if (i < 2) f.status(i, i == 0 ? STATUS_SIDE0 : STATUS_SIDE1);
      c.st(w, CharacterWork::side, uint8_t(i % 2));
      f.at(w, place_of(i), 0);
      c.st(w, CharacterWork::direction, facing_of(i));
      c.st(w, CharacterWork::scalex, scale_of(i));
      c.st(w, CharacterWork::scaley, int16_t(0));
      // This mirrors plain_work::animeflags = 0x100 * i, with an animeparam of 0.
      f.attack(w, 0x100u * i, 0);
      f.boxes(w, std::vector<fight::box>(kBoxSet.begin(), kBoxSet.end()));
      const uint32_t hit = kParams + 0x40 * i;
      for (uint32_t k = 0; k < HitParam::bytes; ++k) c.st_u8(hit + k, uint8_t(param_byte(i, k)));
      c.st(w, CharacterWork::hitparam, hit);
      c.st(w, CharacterWork::damageparam, hit + HitParam::bytes);
    }
  }
  // The field number stored here is the one plain_field::at reads: on odd fields it swaps the two
  // players' visiting order.
  void clear(uint32_t field) {
    c.st_u32(core_addr(c, brc_sym_field_counter), field);
    for (uint32_t i = 0; i < kWorks; ++i) {
      const uint32_t w = core_work(i);
      c.st(w, CharacterWork::hitflag, int8_t(0));
      c.st(w, CharacterWork::damageflag, uint8_t(0));
      HitColliAddrClear(c, w);
      DamColliAddrClear(c, w);
    }
  }
  void step() { CollisionExecute(c); }
};

// ---- The plain field -------------------------------------------------------------------------------

struct plain_box {
  int16_t x, y;
  uint16_t width, height;
  // GCL kind bits; plain_next compares only the low byte for the vrect kinds and the whole word
  // for push and extra point.
  uint32_t kind;
};

constexpr uint32_t kNone = 0xFFFFFFFF;

// The plain copy of a work's registration state. hitworks hold up to 2 damaged work ids,
// damageworks up to 3 attacker ids, and hitpos and hitrec hold one x/y or flags/param pair per
// damage slot.
struct plain_work {
  uint32_t status;
  uint16_t idno;
  uint8_t direction;
  bool player;
  int32_t posx, posy;
  int16_t scalex, scaley;
  uint32_t animeflags, animeparam, attackflags;
  uint16_t linkflags;
  int8_t hitflag;
  uint8_t damageflag;
  std::array<uint32_t, 2> hitworks;
  std::array<uint32_t, 3> damageworks;
  std::array<int32_t, 6> hitpos;
  std::array<uint32_t, 6> hitrec;
  std::array<uint8_t, 32> hitparam, damageparam;
  std::array<plain_box, kBoxes> boxes;
  // The number of valid entries in boxes; plain_next stops there.
  int8_t count;
};

struct plain_field;

// Floor division by 100: -1 gives -100 / 100 = -1, -101 gives -200 / 100 = -2, and 199 gives 1.
[[gnu::noinline]] int32_t plain_to_screen(int32_t d) { return (d < 0 ? d - 99 : d) / 100; }

// The box walk: the image's entries of the mask in order (no extra box here).
[[gnu::noinline]] const plain_box* plain_next(const plain_work& w, int32_t& it, uint32_t mask) {
  // Because it is advanced past the entry it returns, the next call resumes after that entry.
  while (it < w.count) {
    const plain_box& b = w.boxes[uint32_t(it++)];
    const uint8_t low = uint8_t(b.kind);
    if (low == GCL_VRECT || low == GCL_VRECT_SECOND || b.kind == GCL_PUSH || b.kind == GCL_EXTRA_POINT) continue;
    // An attack walk also accepts kind 0. With kBoxSet, GCL_ATTACK yields entries 0, 2 and 4, and
    // GCL_DAMAGE yields 1, 3 and 5.
    if (mask == GCL_ATTACK ? ((b.kind & GCL_ATTACK) != 0 || b.kind == 0) : (b.kind & mask) != 0) return &b;
  }
  return nullptr;
}

int32_t plain_scaled(int32_t v, ee_f32 s) { return ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(v) * s); }

[[gnu::noinline]] plain_box plain_turn(const plain_work& w, const plain_box& b) {
  // A scale that is not positive gives a factor of one; a scaley that is not positive falls back
  // to the x factor, as every work's scaley of 0 does.
  const ee_f32 sx = w.scalex > 0 ? ee_fpu_cvt_s_w(w.scalex) / kThousand : EE_F32_ONE;
  const ee_f32 sy = w.scaley > 0 ? ee_fpu_cvt_s_w(w.scaley) / kThousand : sx;
  int32_t x = b.x;
  // Mirrors the box around the work's position: x -30 with width 30 spans -30..0, and after the
  // turn 0..30.
  if (w.direction == 1) x = -int32_t(b.width) - x;
  return plain_box{int16_t(plain_scaled(x, sx)), int16_t(plain_scaled(b.y, sy)),
                   uint16_t(plain_scaled(b.width, sx)), uint16_t(plain_scaled(b.height, sy)), b.kind};
}

// Works in screen pixels, measured from kLeft on x. The inequalities are strict, so boxes that
// only touch do not overlap: a spanning 10..40 and b spanning 40..60 fail the test 40 < 40.
[[gnu::noinline]] bool plain_judge(const plain_work& a, const plain_box& ba, const plain_work& b, const plain_box& bb) {
  const int32_t ax = plain_to_screen(a.posx - kLeft) + ba.x, ay = plain_to_screen(a.posy) + ba.y;
  const int32_t bx = plain_to_screen(b.posx - kLeft) + bb.x, by = plain_to_screen(b.posy) + bb.y;
  return ax < bx + bb.width && ay < by + bb.height && bx < ax + ba.width && by < ay + ba.height;
}

// The centre of the two boxes' intersection, in position units (box pixels × 100). For a spanning
// 0..3000 and b spanning 2000..5000, x = (3000 + 2000) / 2 = 2500. It is only called after
// plain_judge has found an overlap.
[[gnu::noinline]] std::array<int32_t, 2> plain_impact(const plain_work& a, const plain_box& ba, const plain_work& b,
                                                      const plain_box& bb) {
  const int32_t al = a.posx + ba.x * 100, ar = al + ba.width * 100, at = a.posy + ba.y * 100, ab = at + ba.height * 100;
  const int32_t bl = b.posx + bb.x * 100, br = bl + bb.width * 100, bt = b.posy + bb.y * 100, bb2 = bt + bb.height * 100;
  return {(std::min(ar, br) + std::max(al, bl)) / 2, (std::min(ab, bb2) + std::max(at, bt)) / 2};
}

struct plain_field {
  // Value-initialised, so posy, scaley, linkflags, attackflags, animeparam and the rest start at
  // zero.
  std::array<plain_work, kWorks> w{};
  uint32_t field = 0;

  plain_field() {
    for (uint32_t i = 0; i < kWorks; ++i) {
      plain_work& p = w[i];
      p.status = STATUS_ALIVE | (i % 2 ? STATUS_SIDE1 : STATUS_SIDE0);
      // Players get ids below 32 and objects get 40, so may_clash sends objects to the LINK_FOLLOW
      // rule, which none of them meets.
      p.idno = i < 2 ? uint16_t(1 + i) : uint16_t(40);
      p.player = i < 2;
      p.posx = place_of(i);
      p.direction = facing_of(i);
      p.scalex = scale_of(i);
      p.animeflags = 0x100u * i;
      for (uint32_t k = 0; k < kBoxes; ++k) {
        const fight::box& b = kBoxSet[k];
        p.boxes[k] = plain_box{b.x, b.y, b.width, b.height, b.kind};
      }
      p.count = int8_t(kBoxes);
      for (uint32_t k = 0; k < 32; ++k) p.hitparam[k] = uint8_t(param_byte(i, k));
    }
  }
  // hitpos, hitrec and damageparam are not reset; they are only compared where a damage slot is
  // filled.
  void clear(uint32_t f) {
    field = f;
    for (plain_work& p : w) {
      p.hitflag = 0;
      p.damageflag = 0;
      p.hitworks = {0, 0};
      p.damageworks = {0, 0, 0};
    }
  }

  // Work ids are 1 + the pool index (0 stays "none").
  uint32_t at(uint32_t i, bool objects_first) const {
    // For example, on field 1 with objects last, i = 0 gives 1 + (0 ^ 1) = 2, the second player.
    // With objects first, i = 0 gives id 3, the first object, and i = 48 and 49 give the players.
    uint32_t p = i;
    if (objects_first) {
      if (i < 48) return 3 + i;
      p = i - 48;
    } else if (i >= 2) {
      return 1 + i;
    }
    return 1 + ((field & 1) ? p ^ 1 : p);
  }
  // id must be 1..kWorks, since id 0 means none.
  plain_work& of(uint32_t id) { return w[id - 1]; }
  static bool same_side(const plain_work& a, const plain_work& b) {
    // True when the two statuses share any side bit.
    return (a.status & b.status & STATUS_SIDES) != 0;
  }
  static bool has_box(const plain_work& p, uint32_t mask) {
    int32_t it = 0;
    return plain_next(p, it, mask) != nullptr;
  }
  // The first overlapping pair, a's boxes outside.
  static bool first_overlap(const plain_work& a, uint32_t ma, const plain_work& b, uint32_t mb, plain_box& ta,
                            plain_box& tb) {
    // a's boxes form the outer loop and b's the inner, both turned. ta and tb keep the last pair
    // turned and are meaningful only when the result is true.
    int32_t ia = 0;
    for (const plain_box* ea = plain_next(a, ia, ma); ea != nullptr; ea = plain_next(a, ia, ma)) {
      ta = plain_turn(a, *ea);
      int32_t ib = 0;
      for (const plain_box* eb = plain_next(b, ib, mb); eb != nullptr; eb = plain_next(b, ib, mb)) {
        tb = plain_turn(b, *eb);
        if (plain_judge(a, ta, b, tb)) return true;
      }
    }
    return false;
  }
  bool may_clash(const plain_work& p) {
    // Players cannot clash once flagged or during an air or ground class attack; objects must
    // follow a parent.
    if (p.idno < 32) {
      if (p.hitflag != 0 || p.damageflag != 0) return false;
      const uint32_t cls = attack_class(p.animeflags);
      if (cls == ATTACK_CLASS_AIR || cls == ATTACK_CLASS_GROUND) return false;
    } else if ((p.linkflags & LINK_FOLLOW) == 0) {
      return false;  // (no work here follows a parent)
    }
    return (p.status & STATUS_NO_ATTACK) == 0;
  }
  int8_t is_hit(const plain_work& d) { return d.player ? HIT_LANDED : HIT_BLOCKED; }  // no guard bits here

  // Mode 1 needs both animeparams to carry ANIMEPARAM_CLASH_FIRST; every animeparam here is 0, so
  // only mode 0 can register. After a clash, b's hitflag makes may_clash(b) false for the rest of
  // the pass.
  void clash(int32_t mode) {
    plain_box ta, tb;
    for (uint32_t i = 0; i < kWorks; ++i) {
      plain_work& a = of(at(i, false));
      if ((a.status & STATUS_ALIVE) == 0 || !may_clash(a) || !has_box(a, GCL_ATTACK)) continue;
      for (uint32_t j = 0; j < kWorks; ++j) {
        plain_work& b = of(at(j, false));
        if (&b == &a || (b.status & STATUS_ALIVE) == 0 || same_side(a, b) || !may_clash(b)) continue;
        if (!has_box(b, GCL_ATTACK)) continue;
        if (mode == 1 && !((a.animeparam & b.animeparam & ANIMEPARAM_CLASH_FIRST) != 0)) continue;
        if (first_overlap(a, GCL_ATTACK, b, GCL_ATTACK, ta, tb)) {
          // The break makes a take only its first partner, and a's earlier hitworks are replaced.
          a.hitworks = {at(j, false), 0};
          b.hitworks = {at(i, false), 0};
          a.hitflag = b.hitflag = HIT_CLASHED;
          break;
        }
      }
    }
  }
  void register_hit(uint32_t aid, const plain_box& ta, uint32_t did, const plain_box& td) {
    plain_work& a = of(aid);
    plain_work& d = of(did);
    // A first registration resets the slots. When both slots are full, the hitflag stays
    // HIT_LANDED and did is not recorded.
    if (a.hitflag == 0) a.hitworks = {0, 0};
    a.hitflag = HIT_LANDED;
    for (uint32_t& slot : a.hitworks) {
      if (slot != 0) continue;
      slot = did;
      a.hitflag = is_hit(d);
      break;
    }
    // The defender's first free slot of three takes the attacker, its flags and the impact point;
    // only slot 0 copies the attacker's hit parameters.
    if (d.damageflag == 0) d.damageworks = {0, 0, 0};
    const auto point = plain_impact(a, ta, d, td);
    d.damageflag = attack_class(a.animeflags) == ATTACK_CLASS_AIR ? DAMAGE_HIT_AIR : DAMAGE_HIT;
    for (uint32_t k = 0; k < 3; ++k) {
      if (d.damageworks[k] != 0) continue;
      d.damageworks[k] = aid;
      d.hitrec[2 * k] = a.animeflags;
      d.hitrec[2 * k + 1] = a.animeparam;
      d.hitpos[2 * k] = point[0];
      d.hitpos[2 * k + 1] = point[1];
      if (k == 0) d.damageparam = a.hitparam;
      break;
    }
  }
  // Mode 0 runs non-air attackers. Mode 1 runs air attackers not yet damaged, against airborne
  // defenders only. Defenders are visited objects first.
  void hits(int32_t mode) {
    plain_box ta, tb;
    for (uint32_t i = 0; i < kWorks; ++i) {
      const uint32_t aid = at(i, false);
      plain_work& a = of(aid);
      if ((a.status & STATUS_ALIVE) == 0) continue;
      const bool air = attack_class(a.animeflags) == ATTACK_CLASS_AIR;
      if (mode == 1 ? !air || a.damageflag != 0 : air) continue;
      if ((a.status & STATUS_NO_ATTACK) != 0 || a.hitflag == HIT_CLASHED || !has_box(a, GCL_ATTACK)) continue;
      const uint32_t h = interplay_class(a.animeparam);
      // An attacker already flagged is skipped when its interplay class is nonzero.
      if (a.hitflag != 0 && h != 0) continue;
      for (uint32_t j = 0; j < kWorks; ++j) {
        const uint32_t did = at(j, true);
        plain_work& d = of(did);
        if (&d == &a || (d.status & STATUS_ALIVE) == 0 || same_side(a, d)) continue;
        // After a registration both of these are nonzero, so each defender takes at most one
        // attacker a field; the break at the end of the loop gives each attacker at most one
        // defender a pass.
        if (d.damageflag != 0 && d.damageworks[0] != 0) continue;
        if (mode == 1 && (d.status & STATUS_AIRBORNE) == 0) continue;
        // No attack here has a class, a restriction, an interplay class or a time-stop attribute,
        // and no battle time is stopped: of the rules before the boxes only these can hold.
        if ((d.status & (STATUS_NO_HIT | STATUS_WIN)) != 0) continue;
        if (!first_overlap(a, GCL_ATTACK, d, GCL_DAMAGE, ta, tb)) continue;
        register_hit(aid, ta, did, tb);
        break;
      }
    }
  }
  void balls() {
    for (uint32_t i = 0; i < kWorks; ++i) {
      const plain_work& a = of(at(i, false));
      if ((a.status & STATUS_ALIVE) == 0 || (a.attackflags & ATTACK_BALL) == 0) continue;
    }
  }
  // This order matters: clash(0) runs after the hit passes, so a player that registered a hit
  // (hitflag set) no longer passes may_clash.
  void step() {
    clash(1);
    hits(0);
    hits(1);
    balls();
    clash(0);
  }
};

// The first work whose registration words differ between the fields, or -1.
int32_t first_mismatch(const Core& c, const plain_field& p) {
  // Maps a plain id back to the Core work address; 0 stays 0.
  const auto addr = [](uint32_t id) { return id == 0 ? 0u : core_work(id - 1); };
  for (uint32_t i = 0; i < kWorks; ++i) {
    const uint32_t w = core_work(i);
    const plain_work& r = p.w[i];
    bool same = c.ld(w, CharacterWork::hitflag) == r.hitflag && c.ld(w, CharacterWork::damageflag) == r.damageflag;
    for (uint32_t k = 0; k < 2; ++k) same = same && c.ld(w, CharacterWork::hitworks.at(k)) == addr(r.hitworks[k]);
    for (uint32_t k = 0; k < 3; ++k) {
      if (c.ld(w, CharacterWork::damageworks.at(k)) != addr(r.damageworks[k])) same = false;
      if (r.damageworks[k] == 0) continue;
      // Only the first word of each hitrec pair is compared.
      same = same && c.ld(w, CharacterWork::hitpos.at(2 * k)) == r.hitpos[2 * k] &&
             c.ld(w, CharacterWork::hitpos.at(2 * k + 1)) == r.hitpos[2 * k + 1] &&
             c.ld(w, CharacterWork::hitrec.at(2 * k)) == r.hitrec[2 * k];
    }
    if (r.damageworks[0] != 0) {
      // The damage parameters are read through the Core work's own pointer, filled when slot 0
      // holds an attacker.
      const uint32_t dp = c.ld(w, CharacterWork::damageparam);
      for (uint32_t k = 0; k < 32; ++k) same = same && c.ld_u8(dp + k) == r.damageparam[k];
    }
    if (!same) return int32_t(i);
  }
  return -1;
}

void BM_CollisionField(benchmark::State& state) {
  core_field core;
  plain_field plain;
  brc_bench::versus v;
  uint32_t field = 0;
  for (auto _ : state) {
    // Both fields are cleared outside the timing; field counts up, so the player order alternates
    // between fields.
    core.clear(field);
    plain.clear(field);
    ++field;
    const auto t0 = bench_clock::now();
    core.step();
    const auto t1 = bench_clock::now();
    plain.step();
    // This keeps the plain passes' stores from being dropped.
    benchmark::DoNotOptimize(plain.w.data());
    benchmark::ClobberMemory();
    const auto t2 = bench_clock::now();
    // Core time first and plain time second, which feeds the ratio and ratio_best counters.
    v.add(seconds(t0, t1), seconds(t1, t2));
    // Manual time is the Core's passes alone.
    state.SetIterationTime(seconds(t0, t1));
  }
  // Checked once after the loop, on the last field's registrations.
  if (const int32_t i = first_mismatch(core.c, plain); i >= 0) {
    state.SkipWithError(("work " + std::to_string(i) + " differs from the plain passes'").c_str());
    return;
  }
  uint32_t hits = 0;
  // Counts the defenders whose first damage slot was filled in the last field.
  for (const plain_work& p : plain.w) hits += p.damageworks[0] != 0;
  if (hits == 0) {
    state.SkipWithError("no work was hit");
    return;
  }
  state.counters["ratio"] = v.ratio();
  state.counters["ratio_best"] = v.ratio_best();
  state.counters["hits"] = hits;
}
BENCHMARK(BM_CollisionField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
