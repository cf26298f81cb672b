// Test helpers for the draw layer: a stream, a fake guest RAM that carries DMA chains, a builder for
// GIF packets in the forms the game sends, and the names of table-driven cases.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/common/le.h"
#include "host/gs/dl_internal.h"
#include "host/gs/dl_stream.h"
#include "testing/disc_kit.h"

namespace dl_test {

using bytes = std::vector<uint8_t>;
using brc_test::pattern;

// Names each case of a parameterized suite after its `name` field, every character GoogleTest does
// not take in a test name made '_': INSTANTIATE_TEST_SUITE_P(..., testing::ValuesIn(CASES), case_name{}).
struct case_name {
  template <class P>
  std::string operator()(const testing::TestParamInfo<P>& info) const {
    std::string s = info.param.name;
    for (char& ch : s)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
  }
};

struct stream_free {
  void operator()(dl_stream* s) const { dl_stream_free(s); }
};
using stream_ptr = std::unique_ptr<dl_stream, stream_free>;

inline uint64_t dma_tag(uint32_t qwc, uint32_t id, uint32_t addr = 0) {
  return uint64_t(qwc) | uint64_t(id) << 28 | uint64_t(addr) << 32;
}

// GIF packet data, quadword by quadword.
struct packet {
  bytes b;
  uint32_t qwc() const { return uint32_t(b.size() / DMA_QW); }
  packet& qw(uint64_t lo, uint64_t hi) {
    const size_t at = b.size();
    b.resize(at + DMA_QW);
    le_put_u64(&b[at], lo);
    le_put_u64(&b[at + 8], hi);
    return *this;
  }
  // A GIF tag: NLOOP, FLG, NREG (0 = 16), descriptors; PRE with PRIM when `prim` >= 0.
  packet& tag(uint32_t nloop, uint32_t flg, uint32_t nreg, uint64_t regs, int32_t prim = -1) {
    uint64_t lo = uint64_t(nloop) | uint64_t(flg) << 58 | uint64_t(nreg) << 60;
    if (prim >= 0) lo |= uint64_t(1) << 46 | uint64_t(prim) << 47;
    return qw(lo, regs);
  }
  // One PACKED A+D packet of register writes.
  packet& ad(std::initializer_list<std::pair<uint32_t, uint64_t>> writes) {
    tag(uint32_t(writes.size()), GIF_PACKED, 1, GIF_AD);
    for (const auto& [reg, value] : writes) qw(value, reg);
    return *this;
  }
  packet& append(const packet& p) {
    b.insert(b.end(), p.b.begin(), p.b.end());
    return *this;
  }
};

// Drawing coordinates in 1/16 pixel for screen pixel (x, y) with the default offset (1728, 1936).
constexpr uint32_t OFX = 0x6C00, OFY = 0x7900;
constexpr uint64_t xy16(int32_t x16, int32_t y16) {
  return uint64_t(uint16_t(OFX + x16)) | uint64_t(uint16_t(OFY + y16)) << 16;
}
constexpr uint64_t xy(int32_t x, int32_t y) { return xy16(x * 16, y * 16); }
constexpr uint64_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return uint64_t(r | g << 8 | b << 16 | a << 24);
}
constexpr uint64_t uv16(uint32_t u16, uint32_t v16) { return uint64_t(u16) | uint64_t(v16) << 16; }
constexpr uint64_t scissor(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  return uint64_t(x0) | uint64_t(x1) << 16 | uint64_t(y0) << 32 | uint64_t(y1) << 48;
}
constexpr uint64_t alpha_reg(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fix) {
  return uint64_t(a | b << 2 | c << 4 | d << 6) | uint64_t(fix) << 32;
}
constexpr uint64_t frame_reg(uint32_t fbp, uint32_t fbw, uint32_t psm, uint32_t fbmsk = 0) {
  return uint64_t(fbp) | uint64_t(fbw) << 16 | uint64_t(psm) << 24 | uint64_t(fbmsk) << 32;
}
struct tex0_fields {
  uint32_t tbp0 = 0, tbw = 1, psm = 0, tw = 3, th = 3, tcc = 1, tfx = 0;
  uint32_t cbp = 0, cpsm = 0, csa = 0, cld = 0;
};
constexpr uint64_t tex0_reg(const tex0_fields& t) {
  return uint64_t(t.tbp0) | uint64_t(t.tbw) << 14 | uint64_t(t.psm) << 20 | uint64_t(t.tw) << 26 |
         uint64_t(t.th) << 30 | uint64_t(t.tcc) << 34 | uint64_t(t.tfx) << 35 | uint64_t(t.cbp) << 37 |
         uint64_t(t.cpsm) << 51 | uint64_t(t.csa) << 56 | uint64_t(t.cld) << 61;
}
// A local-to-local transfer (TRXDIR 2) from (sx, sy) of block `sbp` to (dx, dy) of block `dbp`.
struct copy_fields {
  uint32_t sbp = 0x1180, sbw = 10, spsm = 0, dbp = 0, dbw = 10, dpsm = 0;
  uint32_t sx = 0, sy = 0, dx = 0, dy = 0, w = 640, h = 448;
};
inline packet& copy(packet& p, const copy_fields& c) {
  return p.ad(
      {{GS_BITBLTBUF, uint64_t(c.sbp) | uint64_t(c.sbw) << 16 | uint64_t(c.spsm) << 24 |
                          uint64_t(c.dbp) << 32 | uint64_t(c.dbw) << 48 | uint64_t(c.dpsm) << 56},
       {GS_TRXPOS, uint64_t(c.sx) | uint64_t(c.sy) << 16 | uint64_t(c.dx) << 32 | uint64_t(c.dy) << 48},
       {GS_TRXREG, uint64_t(c.w) | uint64_t(c.h) << 32},
       {GS_TRXDIR, 2}});
}
// A host-to-local image transfer into `psm` at (x, y) of the buffer at block `dbp`, `dbw` x 64 pixels
// wide, of w x h pixels.
struct upload_fields {
  uint32_t psm = 0, dbp = 0, dbw = 1, x = 0, y = 0, w = 8, h = 8;
};
inline uint64_t bitbltbuf_dst(const upload_fields& u) {
  return uint64_t(u.dbp) << 32 | uint64_t(u.dbw) << 48 | uint64_t(u.psm) << 56;
}
// BITBLTBUF, TRXPOS, TRXREG and TRXDIR 0: opens the transfer.
inline packet& open_transfer(packet& p, const upload_fields& u) {
  return p.ad({{GS_BITBLTBUF, bitbltbuf_dst(u)},
               {GS_TRXPOS, uint64_t(u.x) << 32 | uint64_t(u.y) << 48},
               {GS_TRXREG, uint64_t(u.w) | uint64_t(u.h) << 32},
               {GS_TRXDIR, 0}});
}
// `data` as IMAGE quadwords, zero-padded to a whole quadword, under as many GIF tags as NLOOP needs.
inline packet& image(packet& p, const bytes& data) {
  constexpr size_t MAX_QW = 0x7FFF;
  bytes padded = data;
  padded.resize((data.size() + DMA_QW - 1) / DMA_QW * DMA_QW);
  for (size_t at = 0; at < padded.size();) {
    const size_t n = std::min(MAX_QW, (padded.size() - at) / DMA_QW);
    p.tag(uint32_t(n), GIF_IMAGE, 0, 0);
    p.b.insert(p.b.end(), padded.begin() + ptrdiff_t(at), padded.begin() + ptrdiff_t(at + n * DMA_QW));
    at += n * DMA_QW;
  }
  return p;
}
// A whole upload as the game sends it: the transfer's registers, then its data.
inline packet& upload(packet& p, const upload_fields& u, const bytes& data) {
  return image(open_transfer(p, u), data);
}
// Bytes of a w x h picture in the packed transfer format.
inline size_t packed_bytes(uint32_t psm, uint32_t w, uint32_t h) {
  return size_t((uint64_t(w) * h * gs_psm_bits(psm) + 7) / 8);
}

inline packet& sprite(packet& p, uint64_t prim, uint64_t colour, uint64_t a, uint64_t b) {
  return p.ad({{GS_PRIM, prim}, {GS_RGBAQ, colour}, {GS_XYZ2, a}, {GS_XYZ2, b}});
}

// The game's full-screen clear into the drawn framebuffer (block 0x1180): blend word Cs * FIX/128,
// then the REGLIST sprite over 640x448. It begins a frame in the set-up packet and in a replay.
inline packet clear_packet(uint32_t colour) {
  packet p;
  p.ad({{GS_FRAME_1, 0xA008C}, {GS_SCISSOR_1, scissor(0, 639, 0, 447)}, {GS_ALPHA_1, 0x80000000A8}});
  p.tag(1, GIF_REGLIST, 4, 0x5510);
  p.qw(0x146, colour);
  p.qw(0x79006C00, 0x95009400);
  return p;
}

// A stream and a small guest RAM and scratchpad for its DMA chains.
class DlStream : public testing::Test {
 protected:
  stream_ptr s{dl_stream_new()};
  bytes ram = bytes(0x100000);
  bytes spr = bytes(DMA_SPR_SIZE);

  void SetUp() override { ASSERT_NE(s, nullptr); }

  // Sends the packet as the data of one end tag at the start of RAM.
  void send(int32_t tag, const packet& p, const uint8_t* priv = nullptr) {
    ASSERT_LE(p.b.size() + DMA_QW, ram.size());
    le_put_u64(&ram[0], dma_tag(p.qwc(), DMA_END));
    le_put_u64(&ram[8], 0);
    std::memcpy(&ram[DMA_QW], p.b.data(), p.b.size());
    dl_stream_send(s.get(), {ram, spr, priv}, 0, tag);
  }
  // One upload (the transfer's registers, then its data) in the draw-list packet.
  void send_upload(const upload_fields& u, const bytes& data) {
    packet p;
    upload(p, u, data);
    send(DL_TAG_LIST, p);
  }
  // The game's end of frame: the drawn picture copied to the displayed one, in the text packet.
  void end_frame() {
    packet p;
    copy(p, {});
    send(DL_TAG_TEXT, p);
  }
  const dl_frame& building() const { return s->frames[s->cur]; }
  const dl_stats& stats() const { return s->stats; }
};

}  // namespace dl_test
