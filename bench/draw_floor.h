// The drawing benchmarks' floor: each primitive of a traced field drawn again by the landed emitter
// that writes its form (the untextured strip and fan, the textured strip, the one-sprite chunk), from
// vertex arrays made once in guest memory, each with the blending the field gave it. What a field's
// own drawing code costs beyond turning ready vertices into chunk words is its time over this one's.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_util.h"
#include "game/draw/draw_list.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/draw/rows/draw_list.h"
#include "testing/draw_trace.h"

namespace brc_bench {

struct draw_floor {
  struct item {
    draw_trace::kind k;
    int32_t slot, n;
    uint64_t blend;
    uint32_t at;
  };
  std::vector<item> items;
  uint32_t end = 0;  // the first byte past the arrays

  // The arrays from `arrays` on, each primitive's 16-byte aligned after the one before; `who` names the
  // benchmark in a refusal (a primitive of a form the floor has no emitter for).
  draw_floor(Core& c, const std::vector<draw_trace::prim>& prims, uint32_t arrays, const char* who) {
    uint32_t at = arrays;
    const auto refuse = [who](const char* what) { throw std::runtime_error(std::string(who) + ": " + what); };
    for (const draw_trace::prim& p : prims) {
      const bool textured = p.slot >= 0;
      item it{p.k, p.slot, int32_t(p.v.size()), p.alpha, at};
      uint32_t bytes = 0;
      if (p.k == draw_trace::kind::sprite) {
        if (!textured || p.v.size() != 2) refuse("a sprite of another form");
        // The sprite's two corners as vertices 0 and 3 of a textured quad.
        tex_vertex(c, at, p.v[0], p.depth);
        tex_vertex(c, at + 3 * TexStripVertex::bytes, p.v[1], p.depth);
        bytes = 4 * TexStripVertex::bytes;
      } else if (p.k == draw_trace::kind::strip || p.k == draw_trace::kind::fan) {
        if (textured && p.k == draw_trace::kind::fan) refuse("a textured fan");
        for (size_t i = 0; i < p.v.size(); ++i) {
          if (textured) {
            tex_vertex(c, at + TexStripVertex::bytes * uint32_t(i), p.v[i], p.depth);
          } else {
            const uint32_t v = at + StripVertex::bytes * uint32_t(i);
            c.st(v, StripVertex::x, ee_fpu_cvt_s_w(int32_t(p.v[i].x)));
            c.st(v, StripVertex::y, ee_fpu_cvt_s_w(int32_t(p.v[i].y)));
            c.st(v, StripVertex::z, ee_fpu_cvt_s_w(int32_t(p.depth)));
            c.st(v, StripVertex::colour, p.v[i].rgba);  // the ready emitters take GS colours
          }
        }
        bytes = uint32_t(p.v.size()) * (textured ? TexStripVertex::bytes : StripVertex::bytes);
      } else {
        refuse("a primitive the floor has no emitter for");
      }
      items.push_back(it);
      at += (bytes + 15u) & ~15u;
    }
    end = at;
  }
  // A textured vertex; the emitter halves the colour's channels, so they are doubled back.
  static void tex_vertex(Core& c, uint32_t v, const draw_trace::vertex& d, float depth) {
    c.st(v, TexStripVertex::x, ee_fpu_cvt_s_w(int32_t(d.x)));
    c.st(v, TexStripVertex::y, ee_fpu_cvt_s_w(int32_t(d.y)));
    c.st(v, TexStripVertex::z, ee_fpu_cvt_s_w(int32_t(depth)));
    c.st(v, TexStripVertex::u, ee_fpu_cvt_s_w(int32_t(d.u)));
    c.st(v, TexStripVertex::v, ee_fpu_cvt_s_w(int32_t(d.v)));
    const uint32_t g = d.rgba;
    c.st(v, TexStripVertex::colour, (g & 0x7F) << 17 | (g >> 8 & 0x7F) << 9 | (g >> 16 & 0x7F) << 1 | (g >> 24) << 25);
  }
  void draw(Core& c) const {
    for (const item& it : items) {
      c.st_u64(brc_sym_BlendWord, it.blend);
      if (it.k == draw_trace::kind::sprite) {
        draw_bg_sprite(c, it.at, it.slot, false);
      } else if (it.slot >= 0) {
        nlsDispStripTexTrnsl(c, it.n, it.at, it.slot);
      } else if (it.k == draw_trace::kind::fan) {
        nlcDispFanTrnsl(c, it.n, it.at);
      } else {
        nlcDispStripTrnsl(c, it.n, it.at);
      }
    }
  }
};

// What a field changes, copied aside once and put back after every timed field, so each iteration
// runs the same field: blocks of guest memory (address, bytes), kept from `saved` on.
struct kept_state {
  uint32_t saved = 0;
  std::vector<std::pair<uint32_t, uint32_t>> blocks;

  void keep(Core& c) const {
    uint32_t at = saved;
    for (const auto& [from, n] : blocks) {
      c.copy(at, from, n);
      at += (n + 15u) & ~15u;
    }
  }
  void restore(Core& c) const {
    uint32_t at = saved;
    for (const auto& [to, n] : blocks) {
      c.copy(to, at, n);
      at += (n + 15u) & ~15u;
    }
  }
};

// A field beside its floor in the same iterations: `field()` draws one field on an empty list, then
// the floor draws the same primitives on an emptied list; `between()` runs untimed after each pair
// (putting the fixture back where a field starts). The counters: vs_floor and vs_floor_best (the
// field's time over the floor's, totals and fastest of each), field_best_us, floor_best_us and prims.
// False, with the benchmark stopped by an error, when the floor's last pass did not draw every
// primitive.
template <class Field, class Between>
bool time_beside_floor(benchmark::State& state, Core& c, const draw_floor& floor, Field field, Between between) {
  double best_field = 0, best_floor = 0, total_field = 0, total_floor = 0;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    field();
    const auto t1 = bench_clock::now();
    SpriteInit(c);
    const auto t2 = bench_clock::now();
    floor.draw(c);
    const auto t3 = bench_clock::now();
    const double a = seconds(t0, t1), b = seconds(t2, t3);
    total_field += a;
    total_floor += b;
    if (best_field == 0 || a < best_field) best_field = a;
    if (best_floor == 0 || b < best_floor) best_floor = b;
    state.SetIterationTime(a);
    between();
  }
  if (c.ld_s32(brc_sym_DrawCount) != int32_t(floor.items.size())) {
    state.SkipWithError("the floor did not draw every primitive");
    return false;
  }
  state.counters["prims"] = double(floor.items.size());
  state.counters["vs_floor"] = total_field / total_floor;
  state.counters["vs_floor_best"] = best_field / best_floor;
  state.counters["field_best_us"] = best_field * 1e6;
  state.counters["floor_best_us"] = best_floor * 1e6;
  return true;
}

}  // namespace brc_bench
