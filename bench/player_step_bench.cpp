// 10,000 fields of the players' pass, PlayerExecute, over two fighters (SL and KY) pacing the stage:
// every act number of both runs a registered act that walks the fighter to an edge and back, on a
// looping two-frame animation. Beside it, in the same iterations, a plain host loop over host copies
// of the two records making the pass's fixed loads and stores with out-of-line direct calls: the
// first side's choice, each side's pad words into its keys, the throw distance, the act, the
// upkeep's timers, the animation, the move, the bounds, the shift and pushback and the push-apart.
// Goal: within 5 times the plain loop (ratio_best).
//   BM_PlayerField  one field of the pass
//   ratio       the Core's total time over the plain loop's
//   ratio_best  the fastest Core field over the fastest plain one
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "bench/bench_util.h"
#include "bench/loop_anime.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/commands.h"
#include "game/battle/player.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/player_main.h"
#include "game/system/rows/boot.h"

namespace {

using battle_kit::fight;

constexpr int32_t kEdge = 20000;  // inside the screen, so the bounds never hold a fighter
constexpr int32_t kPace = 300;
constexpr uint32_t kInst = 0x900000;
constexpr uint32_t kScript = 0x900100;
constexpr uint32_t kGcl = 0x910000;
constexpr uint32_t kLists = 0x911000;
constexpr uint32_t kFields = 10000;

constexpr uint32_t kDirs = 0xA20000;  // each side's walking direction, +1 or -1 (an s32 by side)

// The pace: the walk turned at the edges.
void ActPace(Core& c, uint32_t w) {
  const uint32_t at = kDirs + 4 * c.ld(w, CharacterWork::side);
  int32_t dir = c.ld_s32(at);
  const int32_t x = c.ld(w, CharacterWork::posx);
  if (x >= kEdge) dir = -1;
  if (x <= -kEdge) dir = 1;
  c.st_u32(at, uint32_t(dir));
  c.st(w, CharacterWork::xspeed, dir * kPace);
}

int32_t start_x(uint32_t s) { return s == 0 ? -15000 : 15000; }
int32_t start_dir(uint32_t s) { return s == 0 ? 1 : -1; }

struct player_field {
  fight f;
  Core& c = f.c;
  player_field() : f(1, 2) {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) f.acts(s, {});
    const uint32_t pace = f.code(CORE_FN(ActPace, 0));
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      for (uint32_t act = 0; act < fight::kActNumbers; ++act) c.st_u32(fight::act_table(s) + 4 * act, pace);
    brc_bench::write_loop_anime(c, kInst, kScript, kGcl, kLists);
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) {
      const uint32_t w = fight::player(s);
      f.place(s, start_x(s));
      c.st_u32(kDirs + 4 * s, uint32_t(start_dir(s)));
      c.st(w, CharacterWork::insttb, kInst);
      c.st(w, CharacterWork::gcltable, kGcl);
      SetAnimeNoLoop(c, w, 0);
    }
    // What the kit's `pass` does first, without its idle sides (these have their own acts and animation).
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      c.st(brc_sym_ActDirectory, ActDirectory::table.at(c.ld(fight::player(s), CharacterWork::idno)), fight::act_table(s));
    f.quiet_checks();
    // Every motion command's table: one step no neutral stick matches, as a real table would fail at
    // once (an empty table would walk on through the zeros after it).
    for (const brc_test::row_both& r : brc_test::rows_both()) {
      if (std::string_view(r.name).substr(0, 6) != "CmdTb_") continue;
      c.st(r.at(), CommandStep::flags, uint16_t(CMD_UP));
      c.st(r.at(), CommandStep::window, int16_t(0));
    }
  }
  void step() {
    const uint32_t counter = core_addr(c, brc_sym_field_counter);
    c.st_u32(counter, c.ld_u32(counter) + 1);
    // The walk back fills the negative gauge; its penalty's message has no font here.
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) c.st(fight::data(s), PlayerData::negative, int16_t(0));
    PlayerExecute(c);
  }
};

// The same two fighters on the host.
struct plain_player {
  uint32_t status = 0x1, held = 0, pressed = 0, released = 0;
  uint32_t pad_held = 0, pad_pressed = 0, pad_released = 0;
  uint8_t mark = 0, hitstop = 0, direction = 0;
  uint16_t act = 0, frametime = 0, imageno = 0;
  uint8_t frameduration = 0, frame = 0;
  bool due = true;
  int16_t acttime = 0, cellno = 0, throwguard = 0, tension = 0, negative = 0;
  int32_t posx = 0, xspeed = 0, dir = 0, xshift = 0, xback = 0, inertia = 0;
  uint8_t timers[8] = {};
};

// Left and right exchanged for a fighter facing the other way.
uint32_t mirrored(uint32_t k) { return (k & ~0xA000u) | ((k & 0x2000u) << 2) | ((k & 0x8000u) >> 2); }
[[gnu::noinline]] void plain_input(plain_player& p) {
  const bool turned = p.direction == 0;
  p.held = turned ? mirrored(p.pad_held) : p.pad_held;
  p.pressed = turned ? mirrored(p.pad_pressed) : p.pad_pressed;
  p.released = turned ? mirrored(p.pad_released) : p.pad_released;
}
[[gnu::noinline]] void plain_act(plain_player& p) {
  if (p.posx >= kEdge) p.dir = -1;
  if (p.posx <= -kEdge) p.dir = 1;
  p.xspeed = p.dir * kPace;
}
[[gnu::noinline]] void plain_upkeep(plain_player& p, uint32_t counter) {
  if (p.hitstop == 0) ++p.acttime;
  if (p.throwguard > 0) --p.throwguard;
  if (counter & 1)
    for (uint8_t& t : p.timers)
      if (t != 0) --t;
}
[[gnu::noinline]] void plain_anime(plain_player& p, const int16_t* cells) {
  if (p.due) {
    p.frameduration = brc_bench::kLoopFrames[p.frame][0];
    p.imageno = brc_bench::kLoopFrames[p.frame][1];
    p.cellno = cells[p.imageno];
    p.frametime = 0;
    p.frame = uint8_t((p.frame + 1) % brc_bench::kLoopFrames.size());
    p.due = false;
  }
  if (++p.frametime >= p.frameduration) p.due = true;
}
[[gnu::noinline]] void plain_bounds(plain_player& p, int32_t left, int32_t right) {
  if (p.posx <= left) p.posx = left;
  if (p.posx >= right) p.posx = right;
}
[[gnu::noinline]] void plain_tension(plain_player& p) {
  if (p.tension < 10000) p.tension = int16_t(p.tension + 0);
}

struct plain_field {
  std::array<plain_player, 2> r{};
  std::array<int16_t, 2> cells{100, 101};
  uint32_t counter = 0;
  int32_t distance = 0;
  plain_field() {
    for (uint32_t s = 0; s < 2; ++s) {
      r[s].posx = start_x(s);
      r[s].dir = start_dir(s);
      r[s].direction = uint8_t(s == 0);
    }
  }
  void step() {
    ++counter;
    for (plain_player& p : r) p.negative = 0;
    uint32_t first = counter & 1;
    if (r[0].mark) first = 0;
    else if (r[1].mark) first = 1;
    const uint32_t order[2] = {first, 1 - first};
    for (uint32_t s : order) plain_input(r[s]);
    distance = r[1].posx - r[0].posx;
    for (uint32_t s : order) plain_act(r[s]);
    for (uint32_t s : order) plain_upkeep(r[s], counter);
    for (uint32_t s : order) plain_anime(r[s], cells.data());
    for (uint32_t s : order) {
      plain_player& p = r[s];
      if (p.hitstop == 0) p.posx += p.xspeed + p.inertia;
      plain_bounds(p, -74000, 74000);
      plain_bounds(p, -32000 + 1700, 32000 - 1700);
      plain_tension(p);
    }
    for (uint32_t s : order) {
      plain_player& p = r[s];
      if (p.hitstop != 0) continue;
      p.posx -= p.xshift;
      p.xshift = 0;
      if (p.xback > 50 || p.xback < -50) {
        p.posx -= p.xback;
        p.xback += p.xback / -6;
      } else {
        p.xback = 0;
      }
    }
    for (int pass = 0; pass < 2; ++pass) {
      const bool swapped = r[1].posx < r[0].posx;
      const plain_player& l = swapped ? r[1] : r[0];
      const plain_player& rr = swapped ? r[0] : r[1];
      distance = rr.posx - l.posx;
      if (pass == 0)
        for (plain_player& p : r) {
          plain_bounds(p, -74000, 74000);
          plain_bounds(p, -32000 + 1700, 32000 - 1700);
        }
    }
  }
};

int32_t first_mismatch(const Core& c, const plain_field& p) {
  for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
    if (c.ld(fight::player(s), CharacterWork::posx) != p.r[s].posx) return int32_t(s);
  return -1;
}

void BM_PlayerField(benchmark::State& state) {
  player_field core;
  plain_field plain;
  const brc_bench::versus v = brc_bench::time_fields(state, core, plain);
  const int32_t mismatch = first_mismatch(core.c, plain);
  if (mismatch >= 0)
    fprintf(stderr, "side %d: x %d, plain %d\n", mismatch, core.c.ld(fight::player(uint32_t(mismatch)), CharacterWork::posx),
            plain.r[uint32_t(mismatch)].posx);
  if (!brc_bench::records_agree(state, mismatch)) return;
  brc_bench::report_ratios(state, v);
}
BENCHMARK(BM_PlayerField)->UseManualTime()->Iterations(kFields)->Unit(benchmark::kMicrosecond);

}  // namespace
