// The drawing library tests' rig for the host's GS emulation: a Core host over a fresh memory (with
// the kit's packet set-up data) whose GIF sends go into a draw-layer stream.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "game/draw/draw_kit.h"
#include "game/draw/frame.h"
#include "host/gs/dl_stream.h"
#include "host/gs/gif_hook.h"
#include "testing/host_fixture.h"

namespace draw_kit {

struct gs_rig {
  struct stream_free {
    void operator()(dl_stream* s) const { dl_stream_free(s); }
  };

  gs_rig() {
    t.h.gif_cb = on_gif;
    t.h.gif_user = &hook;
    prepare(c);
  }
  gs_rig(const gs_rig&) = delete;
  gs_rig& operator=(const gs_rig&) = delete;

  brc_test::test_host t;
  Core& c = t.h.core;
  std::unique_ptr<dl_stream, stream_free> s{dl_stream_new()};  // null when GS memory cannot be had
  gif_hook hook{&t.h, s.get(), nullptr};
};

// The start of a field on the GS: its set-up with the picture unmoved (so that the display circuits
// show the whole frame), the meter, the frame begun and an empty draw list.
inline void begin_field(Core& c) {
  GraphInit(c);
  GraphSetOffset(c, 0, 0);
  GS_runtime_preset(c);
  MeterReset(c);
  GraphBegin(c);
  SpriteInit(c);
}

// The end of that field: the draw list sent, the frame ended, and the frame the layer made of it
// (null, with a failure, when it made none); the stream met no DMA error and nothing unsupported.
inline const dl_frame* end_field(Core& c, dl_stream* s) {
  SpriteDisplay(c);
  GraphEnd(c);
  EXPECT_EQ(s->stats.dma_errors, 0u);
  EXPECT_EQ(s->stats.unsupported, 0u);
  const dl_frame* f = dl_stream_frame(s);
  EXPECT_NE(f, nullptr);
  return f;
}

// One shape as the layer drew it: the batches from `next` on until they hold `want` vertices (a quad
// is two triangles), and the bounds of those vertices. A copy marker, an empty batch or the frame's
// end before that fails the test (the result then has fewer vertices).
// The layer's coordinate type (this header is read by the check that keeps host floating point out of
// game/, so it names the type through the vertex and writes no floating literal).
using layer_coord = decltype(dl_vertex::x);
inline constexpr layer_coord kFar = std::numeric_limits<layer_coord>::max();
struct drawn_shape {
  std::vector<const dl_batch*> batches;
  std::vector<const dl_vertex*> vertices;
  layer_coord x0 = kFar, y0 = kFar, x1 = -kFar, y1 = -kFar;
};
inline drawn_shape next_shape(const dl_frame* f, uint32_t& next, uint32_t want = 6) {
  drawn_shape out;
  while (out.vertices.size() < want) {
    if (next >= f->batches.count) {
      ADD_FAILURE() << "the frame's batches end early";
      break;
    }
    const dl_batch& b = f->batches.data[next++];
    if (b.copy != -1 || b.count == 0) {
      ADD_FAILURE() << "a copy or an empty batch inside a shape";
      break;
    }
    out.batches.push_back(&b);
    for (uint32_t i = 0; i < b.count; ++i) {
      const dl_vertex& v = f->vertices.data[b.first + i];
      out.vertices.push_back(&v);
      out.x0 = std::min(out.x0, v.x);
      out.y0 = std::min(out.y0, v.y);
      out.x1 = std::max(out.x1, v.x);
      out.y1 = std::max(out.y1, v.y);
    }
  }
  return out;
}

// What a test expects of a drawn shape: its bounds and one colour for all its vertices; a textured
// one's texels run from (0, 0) at its top-left corner to (texels, texels) at the bottom-right.
struct shape_want {
  layer_coord x0, y0, x1, y1;  // the layer's vertices: game (x, y) at (trunc(x), trunc(y) - 16)
  uint8_t r, g, b, a;
  layer_coord texels = 0;  // 0: untextured
};
inline void expect_shape(const drawn_shape& d, const shape_want& w) {
  for (const dl_vertex* v : d.vertices) {
    EXPECT_EQ(v->r, w.r);
    EXPECT_EQ(v->g, w.g);
    EXPECT_EQ(v->b, w.b);
    EXPECT_EQ(v->a, w.a);
    if (w.texels != 0) {
      EXPECT_EQ(v->u, v->x == w.x0 ? layer_coord(0) : w.texels);
      EXPECT_EQ(v->v, v->y == w.y0 ? layer_coord(0) : w.texels);
    }
  }
  EXPECT_EQ(d.x0, w.x0);
  EXPECT_EQ(d.y0, w.y0);
  EXPECT_EQ(d.x1, w.x1);
  EXPECT_EQ(d.y1, w.y1);
}

// After the last shape only copies (and empty batches) may follow.
inline void expect_nothing_after(const dl_frame* f, uint32_t next) {
  for (; next < f->batches.count; ++next)
    EXPECT_TRUE(f->batches.data[next].copy >= 0 || f->batches.data[next].count == 0) << "nothing else drawn";
}

}  // namespace draw_kit
