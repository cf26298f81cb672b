// The battle benchmarks' animation: one looping animation of two frames (durations 3 and 2, images 0
// and 1) whose images have GCL lists naming cells 100 and 101, written into a fresh guest memory, and
// the same frames for the plain host loops that step beside it.
#pragma once

#include <array>
#include <cstdint>

#include "game/battle/anime.h"
#include "game/draw/cells.h"
#include "game/runtime/core.h"

namespace brc_bench {

inline constexpr std::array<std::array<uint8_t, 2>, 2> kLoopFrames{{{3, 0}, {2, 1}}};  // duration, image

// The animation table at `inst` (one animation, its script at `script`) and the GCL table at `gcl`
// with image i's list at `lists` + 0x40 i.
inline void write_loop_anime(Core& c, uint32_t inst, uint32_t script, uint32_t gcl, uint32_t lists) {
  c.st_u32(inst, script);
  c.st(script, AnimeHeader::animeflags, 0u);
  c.st(script, AnimeHeader::animeparam, 0u);
  uint32_t at = script + AnimeHeader::bytes;
  for (const auto& f : kLoopFrames) {
    c.st(at, AnimeFrame::start, INST_FRAME);
    c.st(at, AnimeFrame::duration, f[0]);
    c.st(at, AnimeFrame::imageno, int16_t(f[1]));
    at += AnimeFrame::bytes;
  }
  c.st(at, AnimeEnd::mark, INST_END);
  c.st(at, AnimeEnd::mode, ANIME_MODE_LOOP);
  for (uint32_t i = 0; i < kLoopFrames.size(); ++i) {
    const uint32_t list = lists + 0x40 * i;
    c.st_u32(gcl + 4 * i, list);
    c.st_u32(list, 0);
    c.st_u32(list + 12, 100 + i);
  }
}

}  // namespace brc_bench
