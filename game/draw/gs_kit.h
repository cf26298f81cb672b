// The drawing library tests' rig for the host's GS emulation: a Core host over a fresh memory (with
// the kit's packet set-up data) whose GIF sends go into a draw-layer stream.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/draw/draw_kit.h"
#include "game/draw/frame.h"
#include "host/gs/dl_stream.h"
#include "host/gs/gif_hook.h"
#include "testing/host_kit.h"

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

}  // namespace draw_kit
