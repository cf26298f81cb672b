// One field of a full object pool through ObjectExecute: 44 live objects at the field's start, 40 of
// them moving (a registered act turns each round at the field's edges) and 4 replacing themselves (each
// marks itself for deletion and makes its successor, which takes a free slot and, once run, returns to
// the replacing act), so 48 objects run each field over two sweeps; all on a looping two-frame
// animation. Beside it, in the same iterations, a plain host loop over 48 host records making the same
// loads, stores, sweeps, slot searches and direct calls. Goal: within 4 times the plain loop
// (ratio_best).
//   BM_ObjectField  the pool's field
//   ratio       the Core's total time over the plain loop's
//   ratio_best  the fastest Core field over the fastest plain one
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "bench/bench_util.h"
#include "bench/loop_anime.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/objects.h"
#include "game/records/rows/anime_commands.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/links.h"
#include "game/draw/cells.h"
#include "game/draw/rows/cells.h"

namespace {

using battle_kit::kObjects;
using battle_kit::work;

constexpr uint32_t kSlots = OBJECT_WORKS;
constexpr uint32_t kMovers = 40;
constexpr std::array<uint32_t, 4> kReplacers{5, 17, 29, 41};  // their first slots
constexpr uint16_t kKind = 38;  // an object kind with an act table and no collision callback
constexpr int32_t kEdge = 40000;
constexpr uint16_t kActMove = 0, kActReplace = 1, kActNew = 2;
constexpr int16_t kObjectPriority = 160;

constexpr uint32_t kInst = 0x900000;    // the kind's animation table: one animation
constexpr uint32_t kScript = 0x900100;  // its header, two frames and the loop's end code
constexpr uint32_t kGcl = 0x910000;     // image i's GCL list at kLists + 0x40 i
constexpr uint32_t kLists = 0x911000;
constexpr uint32_t kCode = 0x1F0010;


void ActMove(Core& c, uint32_t w) {
  const int32_t x = c.ld(w, CharacterWork::posx);
  const int32_t speed = c.ld(w, CharacterWork::xspeed);
  if ((x >= kEdge && speed > 0) || (x <= -kEdge && speed < 0)) c.st(w, CharacterWork::xspeed, -speed);
}
void ActReplace(Core& c, uint32_t w) {
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_DELETE);
  ObjectCreate_ActNo(c, w, kKind, 0, kActNew);
}
void ActNew(Core& c, uint32_t w) { SetActNo(c, w, kActReplace); }
const core_fn_def kActs[] = {CORE_FN(ActMove, kCode), CORE_FN(ActReplace, kCode + 0x10), CORE_FN(ActNew, kCode + 0x20)};

bool replacer(uint32_t slot) {
  for (uint32_t r : kReplacers)
    if (r == slot) return true;
  return false;
}
// The movers take the first slots that are not replacers'; slots past them start free.
int32_t start_x(uint32_t i) { return int32_t(i * 397 % 80000) - kEdge; }
int32_t start_speed(uint32_t i) { return int32_t(i % 7 + 1) * 150 * (i % 2 ? -1 : 1); }
bool starts_alive(uint32_t i) { return i < kMovers + kReplacers.size(); }

struct object_field {
  brc_test::test_core t;
  Core& c = t.c;

  object_field() {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    t.place(brc_sym_LinkPointCounter);
    t.place(brc_sym_LastAfCommand);
    for (const core_fn_def& d : kActs) t.register_fn(d);
    c.st_u32(core_addr(c, brc_sym_StageNumber), 1);
    const uint32_t table = t.place(brc_sym_ActTb_38);
    for (uint32_t k = 0; k < 3; ++k) c.st_u32(table + 4 * k, kActs[k].addr);
    const uint32_t commands = t.place(brc_sym_AfCommandTable);
    c.fill(commands, 0, 148 * AfCommand::bytes);
    c.st(commands, AfCommand::length, 4u);

    brc_bench::write_loop_anime(c, kInst, kScript, kGcl, kLists);
    c.st_u32(core_addr(c, brc_sym_inst_top) + 4 * kKind, kInst);  // what creation gives a new object

    for (uint32_t i = 0; i < kSlots; ++i) {
      if (!starts_alive(i)) continue;
      const uint32_t w = work(kObjects, i);
      battle_kit::put_kind(c, w, kKind, 0, 0, STATUS_ALIVE | STATUS_VISIBLE);
      c.st(w, CharacterWork::nextact, -1);
      c.st(w, CharacterWork::landact, -1);
      c.st(w, CharacterWork::posx, start_x(i));
      c.st(w, CharacterWork::insttb, kInst);
      if (replacer(i)) {
        c.st(w, CharacterWork::actno, kActReplace);
      } else {
        c.st(w, CharacterWork::xspeed, start_speed(i));
        c.st(w, CharacterWork::gcltable, kGcl);
      }
      SetAnimeNoLoop(c, w, 0);
    }
  }

  void step() { ObjectExecute(c); }
};

// The same pool on the host, stepped the same way with direct calls (kept out of line, as calls).
struct plain_record {
  bool alive, run, deleted;
  uint16_t act;
  int32_t posx, xspeed;
  int16_t acttime, cellno;
  uint16_t frametime, imageno;
  uint8_t frameduration, frame;
  bool due, cells;
  // What creation sets besides: the kind, the pending acts, the draw priority, alpha and the image
  // slot, the parent and facing; the rest of a guest record's 284 bytes, cleared with it.
  uint16_t idno;
  int32_t nextact, landact;
  int16_t priority, slotno;
  uint8_t alpha, direction;
  uint32_t parent;
  std::array<uint8_t, 232> rest;
};
static_assert(sizeof(plain_record) == CharacterWork::bytes, "a plain record is a guest record's size");

struct plain_field;
[[gnu::noinline]] void plain_act(plain_field& p, uint32_t i);
[[gnu::noinline]] void plain_move(plain_record& r) { r.posx += r.xspeed; }
[[gnu::noinline]] void plain_anime(plain_record& r, const int16_t* cells) {
  if (r.due) {
    r.frameduration = brc_bench::kLoopFrames[r.frame][0];
    r.imageno = brc_bench::kLoopFrames[r.frame][1];
    if (r.cells) r.cellno = cells[r.imageno];
    r.frametime = 0;
    r.frame = uint8_t((r.frame + 1) % brc_bench::kLoopFrames.size());
    r.due = false;
  }
  if (++r.frametime >= r.frameduration) r.due = true;
}

struct plain_field {
  std::array<plain_record, kSlots> r{};
  std::array<int16_t, brc_bench::kLoopFrames.size()> cells{100, 101};
  int16_t base_priority = kObjectPriority;  // a load, as the game's kind table is

  plain_field() {
    for (uint32_t i = 0; i < kSlots; ++i) {
      if (!starts_alive(i)) continue;
      const bool moves = !replacer(i);
      plain_record& w = r[i];
      w.alive = true;
      w.act = moves ? kActMove : kActReplace;
      w.posx = start_x(i);
      w.xspeed = moves ? start_speed(i) : 0;
      w.due = true;
      w.cells = moves;
    }
  }
  [[gnu::noinline]] uint32_t make(uint32_t parent) {
    for (uint32_t i = 0; i < kSlots; ++i) {
      if (r[i].alive) continue;
      plain_record& w = r[i];
      w = plain_record{};
      w.alive = true;
      w.idno = kKind;
      w.nextact = w.landact = -1;
      w.alpha = 255;
      w.slotno = -1;
      w.parent = parent;
      w.direction = r[parent].direction;
      w.posx = r[parent].posx;
      w.priority = int16_t(double(base_priority) - 1.1);  // the game's step in double precision
      w.act = kActNew;
      w.due = true;
      return i;
    }
    return kSlots;
  }
  void sweep() {
    for (uint32_t i = 0; i < kSlots; ++i) {
      plain_record& w = r[i];
      if (!w.alive || w.run) continue;
      plain_move(w);
      plain_act(*this, i);
      ++w.acttime;
      w.run = true;
      if (w.deleted) {
        w = plain_record{};
        continue;
      }
      plain_anime(w, cells.data());
    }
  }
  void step() {
    sweep();
    for (;;) {
      bool left = false;
      for (const plain_record& w : r) left = left || (w.alive && !w.run);
      if (!left) break;
      sweep();
    }
    for (plain_record& w : r) w.run = false;
  }
};

void plain_act(plain_field& p, uint32_t i) {
  plain_record& w = p.r[i];
  switch (w.act) {
    case kActMove:
      if ((w.posx >= kEdge && w.xspeed > 0) || (w.posx <= -kEdge && w.xspeed < 0)) w.xspeed = -w.xspeed;
      return;
    case kActReplace:
      w.deleted = true;
      p.make(i);
      return;
    default:  // an act change: the kind's priority again
      w.act = kActReplace;
      w.priority = p.base_priority;
      w.acttime = 0;  // the new act starts its timer again
      return;
  }
}

// The first slot whose life, act, place, speed, act time, priority, image or (for movers) cell
// differs, or -1.
int32_t first_mismatch(const Core& c, const plain_field& p) {
  for (uint32_t i = 0; i < kSlots; ++i) {
    const uint32_t w = work(kObjects, i);
    const plain_record& r = p.r[i];
    const bool alive = (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0;
    if (alive != r.alive) return int32_t(i);
    if (!alive) continue;
    if (c.ld(w, CharacterWork::actno) != r.act || c.ld(w, CharacterWork::posx) != r.posx ||
        c.ld(w, CharacterWork::xspeed) != r.xspeed || c.ld(w, CharacterWork::acttime) != r.acttime ||
        c.ld(w, CharacterWork::priority) != r.priority ||
        c.ld(w, CharacterWork::imageno) != r.imageno || (r.cells && c.ld(w, CharacterWork::cellno) != r.cellno))
      return int32_t(i);
  }
  return -1;
}

void BM_ObjectField(benchmark::State& state) {
  object_field core;
  plain_field plain;
  const brc_bench::versus v = brc_bench::time_fields(state, core, plain);
  if (!brc_bench::records_agree(state, first_mismatch(core.c, plain))) return;
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_ObjectField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
