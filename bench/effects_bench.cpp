// One field of a busy battle's records: 160 effects through the effect pass (each runs a registered
// act that turns it round at the field's edges, then moves and animates), 48 objects and 2 players
// stepped directly (the act by kind, the move, the animation), all on a looping two-frame animation.
// Beside it, in the same iterations, a plain host loop over the same 210 records making the same
// loads and stores with direct calls. Goal: within 4 times the plain loop (ratio_best).
//   BM_EffectField  the 210 records' field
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
#include "game/battle/effects.h"
#include "game/records/rows/anime_commands.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/links.h"
#include "game/battle/rows/round.h"
#include "game/draw/cells.h"
#include "game/draw/rows/cells.h"

namespace {

using battle_kit::kEffects;
using battle_kit::kObjects;
using battle_kit::kPlayers;
using battle_kit::work;

constexpr uint32_t kEffectCount = 160, kObjectCount = 48, kPlayerCount = 2;
constexpr uint32_t kRecords = kEffectCount + kObjectCount + kPlayerCount;
constexpr uint32_t kKind = 50;
constexpr int32_t kEdge = 40000;

constexpr uint32_t kInst = 0x900000;    // the kind's animation table: one animation
constexpr uint32_t kScript = 0x900100;  // its header, two frames and the loop's end code
constexpr uint32_t kGcl = 0x910000;     // image i's GCL list at kLists + 0x40 i
constexpr uint32_t kLists = 0x911000;
constexpr uint32_t kBounce = 0x1F0010;


// The act of kind 50: turns round at the edges.
void ActBounce(Core& c, uint32_t w) {
  const int32_t x = c.ld(w, CharacterWork::posx);
  const int32_t speed = c.ld(w, CharacterWork::xspeed);
  if ((x >= kEdge && speed > 0) || (x <= -kEdge && speed < 0)) c.st(w, CharacterWork::xspeed, -speed);
}
const core_fn_def kBounceFn = CORE_FN(ActBounce, kBounce);

// The records' starting place and speed, varied by index.
int32_t start_x(uint32_t i) { return int32_t(i * 397 % 80000) - kEdge; }
int32_t start_speed(uint32_t i) { return int32_t(i % 7 + 1) * 150 * (i % 2 ? -1 : 1); }

uint32_t record_at(uint32_t i) {
  if (i < kEffectCount) return work(kEffects, i);
  if (i < kEffectCount + kObjectCount) return work(kObjects, i - kEffectCount);
  return work(kPlayers, i - kEffectCount - kObjectCount);
}

struct battle_field {
  brc_test::test_core t;
  Core& c = t.c;

  battle_field() {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
    t.place(brc_sym_LinkPointCounter);
    t.place(brc_sym_EffectLiveCount);
    t.place(brc_sym_EffectCount98);
    t.place(brc_sym_LastAfCommand);
    t.register_fn(kBounceFn);
    c.st_u32(core_addr(c, brc_sym_StageNumber), 1);
    c.st_u32(t.place(brc_sym_ActTb_50), kBounce);
    // The command table: only frames (id 0, 4 bytes) are stepped over.
    const uint32_t commands = t.place(brc_sym_AfCommandTable);
    c.fill(commands, 0, 148 * AfCommand::bytes);
    c.st(commands, AfCommand::length, 4u);

    brc_bench::write_loop_anime(c, kInst, kScript, kGcl, kLists);

    for (uint32_t i = 0; i < kRecords; ++i) {
      const uint32_t w = record_at(i);
      battle_kit::put_kind(c, w, uint16_t(kKind), 0, 0, STATUS_ALIVE | STATUS_VISIBLE);
      c.st(w, CharacterWork::nextact, -1);
      c.st(w, CharacterWork::landact, -1);
      c.st(w, CharacterWork::posx, start_x(i));
      c.st(w, CharacterWork::xspeed, start_speed(i));
      c.st(w, CharacterWork::insttb, kInst);
      c.st(w, CharacterWork::gcltable, kGcl);
      SetAnimeNoLoop(c, w, 0);
    }
  }

  void step() {
    EffectExecute(c);
    for (uint32_t i = kEffectCount; i < kRecords; ++i) {
      const uint32_t w = record_at(i);
      ExcuteActJumpTbByIdno(c, w);
      EffectMove(c, w);
      ExeAnime(c, w);
    }
  }
};

// The same records on the host, stepped the same way with direct calls (kept out of line, as calls).
struct plain_record {
  int32_t posx, xspeed;
  int16_t acttime, cellno;
  uint16_t frametime, imageno;
  uint8_t frameduration, frame;
  bool due;
};

[[gnu::noinline]] void plain_act(plain_record& r) {
  if ((r.posx >= kEdge && r.xspeed > 0) || (r.posx <= -kEdge && r.xspeed < 0)) r.xspeed = -r.xspeed;
}
[[gnu::noinline]] void plain_move(plain_record& r) { r.posx += r.xspeed; }
[[gnu::noinline]] void plain_anime(plain_record& r, const int16_t* cells) {
  if (r.due) {
    r.frameduration = brc_bench::kLoopFrames[r.frame][0];
    r.imageno = brc_bench::kLoopFrames[r.frame][1];
    r.cellno = cells[r.imageno];
    r.frametime = 0;
    r.frame = uint8_t((r.frame + 1) % brc_bench::kLoopFrames.size());
    r.due = false;
  }
  if (++r.frametime >= r.frameduration) r.due = true;
}

struct plain_field {
  std::array<plain_record, kRecords> r{};
  std::array<int16_t, brc_bench::kLoopFrames.size()> cells{100, 101};

  plain_field() {
    for (uint32_t i = 0; i < kRecords; ++i) r[i] = plain_record{start_x(i), start_speed(i), 0, 0, 0, 0, 0, 0, true};
  }
  void step() {
    for (uint32_t i = 0; i < kRecords; ++i) {
      plain_act(r[i]);
      if (i < kEffectCount) ++r[i].acttime;
      plain_move(r[i]);
      plain_anime(r[i], cells.data());
    }
  }
};

// The first record whose place, speed, act time, image or cell differs between the fields, or -1.
int32_t first_mismatch(const Core& c, const plain_field& p) {
  for (uint32_t i = 0; i < kRecords; ++i) {
    const uint32_t w = record_at(i);
    const plain_record& r = p.r[i];
    if (c.ld(w, CharacterWork::posx) != r.posx || c.ld(w, CharacterWork::xspeed) != r.xspeed ||
        c.ld(w, CharacterWork::acttime) != r.acttime || c.ld(w, CharacterWork::imageno) != r.imageno ||
        c.ld(w, CharacterWork::cellno) != r.cellno)
      return int32_t(i);
  }
  return -1;
}

void BM_EffectField(benchmark::State& state) {
  battle_field core;
  plain_field plain;
  const brc_bench::versus v = brc_bench::time_fields(state, core, plain);
  if (!brc_bench::records_agree(state, first_mismatch(core.c, plain))) return;
  if (core.c.ld_s32(core_addr(core.c, brc_sym_EffectLiveCount)) != int32_t(kEffectCount)) {
    state.SkipWithError("the pass lost effects");
    return;
  }
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_EffectField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
