// Reading a frame of the draw layer (host/gs/dl_stream.h) shape by shape in tests: the batches that
// make one shape, their vertices and bounds, and the checks the drawing tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/gs/dl_stream.h"

namespace brc_test {

// One shape as the layer drew it: the batches from `next` on until they hold `want` vertices (a quad
// is two triangles), and the bounds of those vertices. A copy marker, an empty batch or the frame's
// end before that fails the test (the result then has fewer vertices).
struct drawn_shape {
  std::vector<const dl_batch*> batches;
  std::vector<const dl_vertex*> vertices;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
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

// A shape of one colour (GS R, G, B, A) spanning (x0, y0)-(x1, y1) in the layer's coordinates.
inline void expect_plain_shape(const drawn_shape& d, float x0, float y0, float x1, float y1, uint8_t r, uint8_t g,
                               uint8_t b, uint8_t a) {
  for (const dl_vertex* v : d.vertices) {
    EXPECT_EQ(v->r, r);
    EXPECT_EQ(v->g, g);
    EXPECT_EQ(v->b, b);
    EXPECT_EQ(v->a, a);
  }
  EXPECT_EQ(d.x0, x0);
  EXPECT_EQ(d.y0, y0);
  EXPECT_EQ(d.x1, x1);
  EXPECT_EQ(d.y1, y1);
}

// What a test expects of a drawn shape: its bounds and one colour for all its vertices; a textured
// one's texels run from (0, 0) at its top-left corner to (texels, texels) at the bottom-right.
struct shape_want {
  float x0, y0, x1, y1;  // the layer's vertices: game (x, y) at (trunc(x), trunc(y) - 16)
  uint8_t r, g, b, a;
  float texels = 0;  // 0: untextured
};
inline void expect_shape(const drawn_shape& d, const shape_want& w) {
  expect_plain_shape(d, w.x0, w.y0, w.x1, w.y1, w.r, w.g, w.b, w.a);
  if (w.texels == 0) return;
  for (const dl_vertex* v : d.vertices) {
    EXPECT_EQ(v->u, v->x == w.x0 ? 0.0f : w.texels);
    EXPECT_EQ(v->v, v->y == w.y0 ? 0.0f : w.texels);
  }
}

// After the last shape only copies (and empty batches) may follow.
inline void expect_nothing_after(const dl_frame* f, uint32_t next) {
  for (; next < f->batches.count; ++next)
    EXPECT_TRUE(f->batches.data[next].copy >= 0 || f->batches.data[next].count == 0) << "nothing else drawn";
}

}  // namespace brc_test
