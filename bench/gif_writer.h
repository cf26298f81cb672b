// Writing GIF packets into a benchmark's made-up EE memory: quadwords, A+D register writes, IMAGE
// data and the register set-up of a host-to-local transfer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/common/le.h"
#include "host/gs/dl_dma.h"
#include "host/gs/dl_stream.h"

namespace brc_bench {

struct gif_writer {
  std::vector<uint8_t>& mem;
  uint32_t at;
  void qw(uint64_t lo, uint64_t hi) {
    le_put_u64(&mem[at], lo);
    le_put_u64(&mem[at + 8], hi);
    at += 16;
  }
  // A GIFtag of n A+D writes.
  void ad_tag(uint32_t n) { qw(n | uint64_t(1) << 60, GIF_AD); }
  void ad(uint32_t reg, uint64_t value) { qw(value, reg); }
  void image(const std::vector<uint8_t>& data) {
    qw(uint64_t(data.size() / 16) | uint64_t(GIF_IMAGE) << 58, 0);
    for (std::size_t i = 0; i < data.size(); i += 16) qw(le_u64(&data[i]), le_u64(&data[i + 8]));
  }
  void transfer(uint32_t psm, uint32_t dbp, uint32_t dbw, uint32_t w, uint32_t h) {
    ad_tag(4);
    ad(GS_BITBLTBUF, uint64_t(dbp) << 32 | uint64_t(dbw) << 48 | uint64_t(psm) << 56);
    ad(GS_TRXPOS, 0);
    ad(GS_TRXREG, w | uint64_t(h) << 32);
    ad(GS_TRXDIR, 0);
  }
};

// The game's set-up packet under one end tag at `at`: the drawn framebuffer, the scissor, the blend
// word and the full-screen clear that begins a frame.
inline void setup_packet(std::vector<uint8_t>& mem, uint32_t at) {
  gif_writer setup{mem, at};
  setup.qw(uint64_t(7) | uint64_t(DMA_END) << 28, 0);
  setup.qw(3 | uint64_t(1) << 60, GIF_AD);
  setup.ad(GS_FRAME_1, 0xA008C);
  setup.ad(GS_SCISSOR_1, 0x01BF0000027F0000);
  setup.ad(GS_ALPHA_1, 0x80000000A8);
  setup.qw(0x4400000000000001, 0x5510);
  setup.qw(0x146, 0x80000000);
  setup.qw(0x79006C00, 0x95009400);
}

// The game's text packet under one end tag at `at`: the copy of the drawn picture to the displayed
// one, which ends the frame, and the blend word after it.
inline void text_packet(std::vector<uint8_t>& mem, uint32_t at) {
  gif_writer text{mem, at};
  text.qw(uint64_t(6) | uint64_t(DMA_END) << 28, 0);
  text.qw(5 | uint64_t(1) << 60, GIF_AD);
  text.ad(GS_BITBLTBUF, 0xA0000000A1180);
  text.ad(GS_TRXPOS, 0);
  text.ad(GS_TRXREG, uint64_t(448) << 32 | 640);
  text.ad(GS_TRXDIR, 2);
  text.ad(GS_ALPHA_1, 0x8000000064);
}

// An XYZ2 position: screen pixel (x, y) at the game's drawing offset (2048 - 320, 2048 - 224), in 1/16 px.
constexpr uint64_t xyz(uint32_t x, uint32_t y) {
  return uint64_t(0x6C00 + x * 16) | uint64_t(0x7900 + y * 16) << 16;
}

}  // namespace brc_bench
