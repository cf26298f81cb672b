// 1,000 fields of AX's two chains placed by the effect pass: two AX fighters, each with a chain of 30
// links (effects of kind 77, act 0, each the child of the one before) and a tip (an object of kind
// 77, the child of the last link), side 0's spinning and side 1's hanging like a rope, the fighters
// swaying so that the rope keeps turning. The effect pool's other 100 records are kind-81 pieces of
// both sides, every other one alive; the object pool's other 46 are alive objects of other kinds.
// Every act of kinds 77 and 81 is a registered act that does nothing, and the tips leave no trail
// (`attackflags` 0x800), so what is timed is the pass's sweep, the chain walk's searches and the
// placements. Beside it, in the same iterations, a plain host loop over host copies of the 2 fighters,
// 160 effects and 48 objects: the same sweep, the same searches in pool order and the same
// placements with the same arithmetic (the EE float library, reads of a host copy of the sine table,
// nlArcTan2 on the same Core), with out-of-line direct calls; after timing every piece's place and
// angle must match. Goal: within 4 times the plain loop (ratio_best).
//   BM_AxChainField/0  one field of the effect pass with both chains
//   BM_AxChainField/1  the same with both chains spinning: no arctangent, which both loops share
//   ratio       the Core's total time over the plain loop's
//   ratio_best  the fastest Core field over the fastest plain one
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench_util.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/pools.h"
#include "game/battle/rows/effects.h"
#include "game/chars/ax_chain.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/draw/staging.h"
#include "game/runtime/ee_float.h"

namespace {

using battle_kit::fight;

constexpr uint32_t kFields = 1000;
constexpr uint32_t kLinks = 30;
constexpr uint32_t kSides = 2;
// The chains' modes: one spinning and one hanging, or (the second run) both spinning, which leaves
// out the rope's arctangent.
constexpr uint8_t kModes[2][kSides] = {{AX_CHAIN_SPIN, AX_CHAIN_HANG}, {AX_CHAIN_SPIN, AX_CHAIN_SPIN}};
constexpr uint32_t kTipSlot[kSides] = {7, 31};  // the tips' object records
constexpr uint16_t kPieceKind = AX_SHOT_KIND;
constexpr uint32_t kNoTrail = 0x800;
constexpr int32_t kSway = 700;        // the fighters' x step a field
constexpr int32_t kSwayEdge = 20000;  // and where they turn
constexpr uint32_t kIdle = 0x1D0000;  // the pieces' do-nothing act

// Link k of side s: the sides' links alternate in the pool's first 60 records.
uint32_t link_slot(uint32_t s, uint32_t k) { return 2 * k + s; }

void ActIdle(Core&, uint32_t) {}
const core_fn_def kIdleFn = CORE_FN_AS(ActFn, ActIdle, kIdle);

int32_t start_x(uint32_t s) { return s == 0 ? -12000 : 12000; }

// ---- The Core ----------------------------------------------------------------------------------

struct chain_field {
  fight f{5, 5};
  Core& c = f.c;
  std::array<int32_t, kSides> sway{kSway, -kSway};

  static uint32_t effect(uint32_t i) { return battle_kit::work(battle_kit::kEffects, i); }

  explicit chain_field(uint32_t modes) {
    SinMake(c);
    f.t.register_fn(kIdleFn);
    for (auto table : {brc_sym_ActTb_77, brc_sym_ActTb_81}) {
      const uint32_t at = f.t.place(table);
      for (uint32_t act = 0; act < 16; ++act) c.st_u32(at + 4 * act, kIdle);
    }
    f.t.place(brc_sym_EffectLiveCount);
    f.t.place(brc_sym_EffectCount98);
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
      const uint32_t w = effect(i);
      c.st(w, CharacterWork::nextact, -1);
      c.st(w, CharacterWork::landact, -1);
      if (i >= kSides * kLinks)
        battle_kit::put_kind(c, w, kPieceKind, 0, uint8_t(i % 2), i % 4 < 2 ? STATUS_ALIVE : 0u);
    }
    for (uint32_t s = 0; s < kSides; ++s) {
      c.st(fight::data(s), PlayerData::ax_chain_mode, kModes[modes][s]);
      f.place(s, start_x(s), 0);
      f.face(s, uint8_t(s == 0 ? 1 : 0));
      uint32_t parent = fight::player(s);
      for (uint32_t k = 0; k < kLinks; ++k) {
        const uint32_t w = effect(link_slot(s, k));
        battle_kit::put_kind(c, w, AX_CHAIN_KIND, 0, uint8_t(s), STATUS_ALIVE);
        c.st(w, CharacterWork::actwork, int16_t(k));
        c.st(w, CharacterWork::parent, parent);
        c.st(w, CharacterWork::direction, uint8_t(s == 0 ? 1 : 0));
        // Scattered about the fighter, as a chain just thrown out lies.
        f.at(w, start_x(s) + int32_t((k * 7919 + s * 31) % 9000) - 4500, -int32_t((k * 104729) % 12000));
        parent = w;
      }
      const uint32_t tip = fight::object(kTipSlot[s]);
      battle_kit::put_kind(c, tip, AX_CHAIN_KIND, 0, uint8_t(s), STATUS_ALIVE);
      c.st(tip, CharacterWork::parent, parent);
      c.st(tip, CharacterWork::attackflags, kNoTrail);
    }
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i)
      if (i != kTipSlot[0] && i != kTipSlot[1])
        battle_kit::put_kind(c, fight::object(i), uint16_t(40 + i % 9), 0, uint8_t(i % 2), STATUS_ALIVE);
  }
  void step() {
    for (uint32_t s = 0; s < kSides; ++s) {
      const uint32_t w = fight::player(s);
      const int32_t x = c.ld(w, CharacterWork::posx);
      if (x >= kSwayEdge || x <= -kSwayEdge) sway[s] = -sway[s];
      c.st(w, CharacterWork::posx, x + sway[s]);
    }
    EffectExecute(c);
  }
};

// ---- The plain loop ----------------------------------------------------------------------------

struct plain_work {
  uint32_t status = 0, attackflags = 0, insttb = 0;
  uint16_t idno = 0, actno = 0, linkflags = 0;
  uint8_t side = 0, direction = 0, hitstop = 0, chain_mode = 0;
  int16_t angle = 0, actwork = 0, acttime = 0;
  int32_t posx = 0, posy = 0, xspeed = 0, nextact = -1, landact = -1;
  const plain_work* parent = nullptr;
};

constexpr ee_f32 kLinkPixels{0x41800000};  // 16.0
constexpr ee_f32 kUnits{0x42C80000};       // 100.0
constexpr ee_f32 k16384{0x46800000};
constexpr int32_t kSpinStep = 1664;
constexpr int16_t kTipDown = int16_t(0xC000);

struct plain_field {
  Core& c;  // for nlArcTan2, as the game's arithmetic
  std::array<plain_work, kSides> players{};
  std::array<plain_work, EFFECT_WORKS> r{};  // the effects (the name time_fields keeps alive)
  std::array<plain_work, OBJECT_WORKS> objects{};
  std::vector<int32_t> sine;
  std::array<int32_t, kSides> sway{kSway, -kSway};
  int32_t live = 0, counted = 0;
  mutable uint64_t spun = 0, roped = 0;  // placements of each kind, to show the fixture is as it says

  // Host copies of the Core's records as they stand before the first field.
  explicit plain_field(const chain_field& core) : c(core.c), sine(SIN_ENTRIES) {
    for (uint32_t i = 0; i < SIN_ENTRIES; ++i) sine[i] = c.ld(brc_sym_SinTable, SinTable::entry.at(i));
    const auto copy = [&](uint32_t w, plain_work& p) {
      p.status = c.ld(w, CharacterWork::status);
      p.attackflags = c.ld(w, CharacterWork::attackflags);
      p.insttb = c.ld(w, CharacterWork::insttb);
      p.idno = c.ld(w, CharacterWork::idno);
      p.actno = c.ld(w, CharacterWork::actno);
      p.linkflags = c.ld(w, CharacterWork::linkflags);
      p.side = c.ld(w, CharacterWork::side);
      p.direction = c.ld(w, CharacterWork::direction);
      p.hitstop = c.ld(w, CharacterWork::hitstop);
      p.angle = c.ld(w, CharacterWork::angle);
      p.actwork = c.ld(w, CharacterWork::actwork);
      p.acttime = c.ld(w, CharacterWork::acttime);
      p.posx = c.ld(w, CharacterWork::posx);
      p.posy = c.ld(w, CharacterWork::posy);
      p.xspeed = c.ld(w, CharacterWork::xspeed);
      p.nextact = c.ld(w, CharacterWork::nextact);
      p.landact = c.ld(w, CharacterWork::landact);
    };
    for (uint32_t s = 0; s < kSides; ++s) {
      copy(fight::player(s), players[s]);
      players[s].chain_mode = c.ld(fight::data(s), PlayerData::ax_chain_mode);
    }
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) copy(chain_field::effect(i), r[i]);
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i) copy(fight::object(i), objects[i]);
    const auto host = [&](uint32_t w) -> const plain_work* {
      for (uint32_t s = 0; s < kSides; ++s)
        if (w == fight::player(s)) return &players[s];
      for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
        if (w == chain_field::effect(i)) return &r[i];
      return nullptr;
    };
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) r[i].parent = host(c.ld(chain_field::effect(i), CharacterWork::parent));
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i) objects[i].parent = host(c.ld(fight::object(i), CharacterWork::parent));
  }

  [[gnu::noinline]] static void act(plain_work&) {}

  uint8_t mode_of(const plain_work& w) const { return players[w.side].chain_mode; }
  [[gnu::noinline]] ee_f32 sin_of(int32_t a) const { return ee_fpu_div(ee_fpu_cvt_s_w(sine[uint32_t(a)]), k16384); }
  [[gnu::noinline]] ee_f32 cos_of(int32_t a) const {
    return ee_fpu_div(ee_fpu_cvt_s_w(sine[(uint32_t(a) + 0x4000) & 0xFFFF]), k16384);
  }
  static int32_t along(int32_t from, ee_f32 unit) {
    const ee_f32 length = ee_fpu_mul(ee_fpu_mul(ee_fpu_neg(unit), kLinkPixels), kUnits);
    return ee_fpu_cvt_w_s(ee_fpu_add(ee_fpu_cvt_s_w(from), length));
  }
  static int32_t towards(int32_t to, int32_t from) {
    return ee_fpu_cvt_w_s(ee_fpu_neg(ee_fpu_sub(ee_fpu_cvt_s_w(to), ee_fpu_cvt_s_w(from))));
  }
  static int32_t facing_signed(const plain_work& w, int32_t v) { return w.direction == 1 ? v : -v; }
  void place(const plain_work& from, plain_work& piece, int32_t d) const {
    const ee_f32 s = sin_of(d & 0xFFFF);
    const ee_f32 co = cos_of(d & 0xFFFF);
    piece.posx = along(from.posx, s);
    piece.posy = along(from.posy, co);
  }
  [[gnu::noinline]] void calc(plain_work& prev, plain_work& link) const {
    int32_t d = 0;
    if (mode_of(prev) == AX_CHAIN_SPIN) {
      int32_t a = prev.angle;
      if (prev.actwork == 0) {
        a += kSpinStep;
        prev.angle = int16_t(a);
      }
      link.angle = int16_t(a);
      d = facing_signed(prev, a);
      ++spun;
    } else {
      const int32_t ax = towards(link.posx, prev.posx);
      const int32_t ay = towards(link.posy, prev.posy);
      const int32_t o = nlArcTan2(c, ax, ay);
      prev.angle = int16_t(facing_signed(prev, o));
      d = o;
      ++roped;
    }
    place(prev, link, d);
  }
  [[gnu::noinline]] void hook(const plain_work& last, plain_work& tip) const {
    const uint8_t mode = mode_of(last);
    const bool follows = mode == AX_CHAIN_SLOW || mode == AX_CHAIN_SPIN || mode == AX_CHAIN_DROP;
    tip.angle = follows ? last.angle : kTipDown;
    place(last, tip, facing_signed(last, last.angle));
    if (tip.hitstop != 0 || (tip.attackflags & kNoTrail) != 0) return;
    brc_bench::strayed(__LINE__);  // the fixture's tips leave no trail
  }
  // The first alive record of the pool, other than `from`, of `from`'s side and kind 77 whose parent
  // is `from` (and, for the effects, in act 0).
  template <size_t N>
  [[gnu::noinline]] static plain_work* search(std::array<plain_work, N>& pool, const plain_work* from, bool act) {
    for (plain_work& w : pool) {
      if (&w == from || (w.status & STATUS_ALIVE) == 0 || w.side != from->side) continue;
      if (w.idno != AX_CHAIN_KIND || (act && w.actno != 0) || w.parent != from) continue;
      return &w;
    }
    return nullptr;
  }
  void chain(plain_work& player) {
    plain_work* current = &player;
    while (plain_work* link = search(r, current, true)) {
      calc(*current, *link);
      current = link;
    }
    plain_work* tip = search(objects, current, false);
    if (tip == nullptr) return;
    calc(*current, *tip);
    hook(*current, *tip);
  }
  static bool unrun(const plain_work& w) { return (w.status & (STATUS_RUN | STATUS_ALIVE)) == STATUS_ALIVE; }
  [[gnu::noinline]] static void run(plain_work& w) {
    if (w.parent != nullptr && w.linkflags != 0) brc_bench::strayed(__LINE__);  // no piece follows a parent here
    if (w.nextact != -1) brc_bench::strayed(__LINE__);  // nor has an act queued
    if (w.hitstop == 0 && w.landact != -1 && (w.status & STATUS_AIRBORNE) == 0) brc_bench::strayed(__LINE__);
    act(w);
    if (w.hitstop == 0) {
      ++w.acttime;
      w.posx += w.xspeed;
      if (w.status & STATUS_JUMP_CONTROL) brc_bench::strayed(__LINE__);
    }
    const uint32_t status = w.status;
    w.status = status | STATUS_RUN;
    if ((status & STATUS_DELETE) != 0 || w.insttb != 0) brc_bench::strayed(__LINE__);  // none ends or animates here
  }

  void step() {
    for (uint32_t s = 0; s < kSides; ++s) {
      plain_work& p = players[s];
      if (p.posx >= kSwayEdge || p.posx <= -kSwayEdge) sway[s] = -sway[s];
      p.posx += sway[s];
    }
    for (plain_work& w : r)
      if (unrun(w)) run(w);
    for (plain_work& p : players) chain(p);
    for (const plain_work& w : r)
      if (unrun(w)) brc_bench::strayed(__LINE__);  // nothing new appears
    live = counted = 0;
    for (plain_work& w : r) {
      if ((w.status & STATUS_ALIVE) == 0) continue;
      ++live;
      if (w.idno == EFFECT_KIND_COUNTED) ++counted;
      w.status &= ~STATUS_RUN;
    }
  }
};

// The first piece (0-59 the links in pool order, 60 and 61 the tips, 62 and 63 the fighters) whose
// place or angle differs, or -1.
int32_t first_mismatch(const Core& c, const plain_field& p) {
  std::vector<std::pair<uint32_t, const plain_work*>> pieces;
  for (uint32_t i = 0; i < kSides * kLinks; ++i) pieces.emplace_back(chain_field::effect(i), &p.r[i]);
  for (uint32_t s = 0; s < kSides; ++s) pieces.emplace_back(fight::object(kTipSlot[s]), &p.objects[kTipSlot[s]]);
  for (uint32_t s = 0; s < kSides; ++s) pieces.emplace_back(fight::player(s), &p.players[s]);
  for (uint32_t i = 0; i < pieces.size(); ++i) {
    const auto [w, h] = pieces[i];
    if (c.ld(w, CharacterWork::posx) != h->posx || c.ld(w, CharacterWork::posy) != h->posy ||
        c.ld(w, CharacterWork::angle) != h->angle || c.ld(w, CharacterWork::acttime) != h->acttime) {
      fprintf(stderr, "piece %u: (%d, %d) angle %d, plain (%d, %d) angle %d\n", i, c.ld(w, CharacterWork::posx),
              c.ld(w, CharacterWork::posy), c.ld(w, CharacterWork::angle), h->posx, h->posy, h->angle);
      return int32_t(i);
    }
  }
  if (c.ld_s32(core_addr(c, brc_sym_EffectLiveCount)) != p.live) return int32_t(pieces.size());
  return -1;
}

void BM_AxChainField(benchmark::State& state) {
  const uint32_t modes = uint32_t(state.range(0));
  chain_field core(modes);
  plain_field plain(core);
  brc_bench::strayed_line() = 0;
  const brc_bench::versus v = brc_bench::time_fields(state, core, plain);
  if (!brc_bench::stayed_on_path(state)) return;
  if (!brc_bench::records_agree(state, first_mismatch(core.c, plain))) return;
  const uint64_t placements = uint64_t(state.iterations()) * (kLinks + 1);
  const uint64_t ropes = modes == 0 ? 1 : 0;
  if (plain.spun != (2 - ropes) * placements || plain.roped != ropes * placements) {
    state.SkipWithError("a chain was not placed whole, or not one of each mode");
    return;
  }
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_AxChainField)->Arg(0)->Arg(1)->UseManualTime()->Iterations(kFields)->Unit(benchmark::kMicrosecond);

}  // namespace
