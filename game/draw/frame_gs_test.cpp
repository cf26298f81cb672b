// The frame layer through the host's GS emulation: the packets a field sends end a frame that clears
// the drawn buffer in the back colour and copies it to the displayed one.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/draw/frame.h"
#include "game/draw/gs_kit.h"

namespace frame_gs_test {

TEST(FrameOnTheGs, AFieldEndsAFrameThatClearsAndCopiesTheDrawnBuffer) {
  draw_kit::gs_rig rig;
  ASSERT_NE(rig.s, nullptr);
  Core& c = rig.c;
  dl_stream* s = rig.s.get();

  GraphInit(c);
  GS_runtime_preset(c);
  BackColor(c, 0x80302010);  // R 0x10, G 0x20, B 0x30
  GraphBegin(c);
  GraphEnd(c);

  EXPECT_EQ(s->stats.dma_errors, 0u);
  const dl_frame* f = dl_stream_frame(s);
  ASSERT_NE(f, nullptr) << "no frame ended";
  EXPECT_EQ(f->number, 2u) << "GraphInit's frame, then the field's";

  ASSERT_TRUE(f->circuit[0].enabled);
  ASSERT_LT(f->circuit[0].surface, f->surface_count);
  EXPECT_EQ(f->surfaces[f->circuit[0].surface].base, 0u) << "circuit 1 shows block 0";

  ASSERT_GE(f->batches.count, 1u);
  const dl_batch& clear = f->batches.data[0];
  ASSERT_EQ(clear.copy, -1);
  ASSERT_GT(clear.count, 0u);
  ASSERT_LT(clear.target, f->surface_count);
  EXPECT_EQ(f->surfaces[clear.target].base, 0x1180u) << "drawn into the frame at block 0x1180";
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (uint32_t i = 0; i < clear.count; ++i) {
    const dl_vertex& v = f->vertices.data[clear.first + i];
    x0 = std::min(x0, v.x);
    y0 = std::min(y0, v.y);
    x1 = std::max(x1, v.x);
    y1 = std::max(y1, v.y);
    EXPECT_EQ(v.r, 0x10);
    EXPECT_EQ(v.g, 0x20);
    EXPECT_EQ(v.b, 0x30);
  }
  // The whole 640x448 frame (the layer puts its vertices on pixel centres).
  EXPECT_EQ(x1 - x0, 640.0f);
  EXPECT_EQ(y1 - y0, 448.0f);
  EXPECT_TRUE(x0 >= 0.0f && x0 < 1.0f) << x0;
  EXPECT_TRUE(y0 >= 0.0f && y0 < 1.0f) << y0;

  ASSERT_GE(f->copy_count, 1u);
  const dl_copy& copy = f->copies[f->copy_count - 1];
  EXPECT_EQ(f->surfaces[copy.src].base, 0x1180u);
  EXPECT_EQ(f->surfaces[copy.dst].base, 0u);
  EXPECT_EQ(copy.w, 640);
  EXPECT_EQ(copy.h, 448);
}

}  // namespace frame_gs_test
