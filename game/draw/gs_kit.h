// The drawing library tests' rig for the host's GS emulation: a Core host over a fresh memory (with
// the kit's packet set-up data) whose GIF sends go into a draw-layer stream.
#pragma once

#include <memory>

#include "game/draw/draw_kit.h"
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

}  // namespace draw_kit
