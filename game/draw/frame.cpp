// The frame layer. The scene is drawn into a 640x448 frame at block 0x1180 (frame page 140) with a
// drawing offset of (1728, 1936); at the end of the field a GS local-to-local transfer copies it to
// block 0, which both display circuits read, circuit 2 one line lower and blended over circuit 1.
#include "game/draw/frame.h"

#include <array>

#include "game/draw/packet.h"
#include "game/draw/rows/frame.h"
#include "game/runtime/frame.h"
#include "game/runtime/imports.h"

namespace {

// The final copy: BITBLTBUF from block 0x1180 to block 0 (width 10, CT32 both), TRXPOS, TRXREG 640x448
// and TRXDIR 2 (local to local), as {register, value} pairs.
constexpr std::array<uint64_t, 8> kCopyTemplate = {0x50, 0xA0000000A1180, 0x51, 0, 0x52, uint64_t(448) << 32 | 640,
                                                   0x53, 2};
constexpr auto kCopyTemplateBytes = le_bytes(kCopyTemplate);

constexpr uint64_t FRAME_DRAWN = 0xA008C;                  // page 140, width 10, CT32
constexpr uint64_t SCISSOR_FULL = 0x01BF0000027F0000;      // x 0..639, y 0..447
constexpr uint64_t ALPHA_OPAQUE = 0x80000000A8;            // source colour times FIX 0x80
constexpr uint64_t ALPHA_COPY = 0x8000000064;
constexpr uint64_t CLEAR_GIF_LOW = 0x4400000000000001;     // REGLIST, one loop, four registers
constexpr uint64_t CLEAR_GIF_HIGH = PrimTwoVertices::regs;
constexpr uint64_t CLEAR_PRIM = 0x146;                     // sprite, alpha blending, UV
constexpr uint64_t CLEAR_TOP_LEFT = 0x79006C00;            // (1728, 1936)
constexpr uint64_t CLEAR_BOTTOM_RIGHT = 0x95009400;        // (2368, 2384)
constexpr uint32_t SCREEN_W = 640;
constexpr uint32_t SCREEN_H = 448;

uint64_t u64_of(int32_t v) { return uint64_t(int64_t(v)); }

// Packet 0's drawing registers for the frame (FRAME_1 on the drawn frame, full scissor, opaque
// blending) in a new cnt tag.
void frame_registers(Core& c) {
  PacketDmaTagCnt(c, 0);
  PacketPackRegWithTag(c, 0, GS_REG_FRAME_1, FRAME_DRAWN);
  PacketPackRegWithTag(c, 0, GS_REG_SCISSOR_1, SCISSOR_FULL);
  PacketPackRegWithTag(c, 0, GS_REG_ALPHA_1, ALPHA_OPAQUE);
}

// The clear sprite's four register words at p, and the write pointer past them.
void clear_sprite_at(Core& c, uint32_t p) {
  c.st(p, PrimTwoVertices::prim, CLEAR_PRIM);
  c.st(p, PrimTwoVertices::rgbaq, c.ld_u64(brc_sym_graph_back_color));
  c.st(p, PrimTwoVertices::xyz_first, CLEAR_TOP_LEFT);
  c.st(p, PrimTwoVertices::xyz_second, CLEAR_BOTTOM_RIGHT);
  PacketPointerSet(c, 0, p + PrimTwoVertices::bytes);
}

}  // namespace

void GraphInit(Core& c) {
  w2c_env_sceDevVif0Reset(c.env);
  w2c_env_sceDevVu0Reset(c.env);
  w2c_env_sceGsResetPath(c.env);
  w2c_env_sceDmaReset(c.env, 1);
  w2c_env_sceDevGifPutImtMode(c.env, 0);
  PacketInit(c);
  {
    // Interrupts of channel 1 only (the notify mask).
    guest_frame env(c, 20, true);
    w2c_env_sceDmaGetEnv(c.env, env.addr());
    c.st(env.addr(), DmaEnv::notify, 2);
    w2c_env_sceDmaPutEnv(c.env, env.addr());
  }
  w2c_env_sceGsResetGraph(c.env, 0, 1, 2, 0);  // interlaced NTSC, field mode
  w2c_env_sceGsSetDefDispEnv(c.env, brc_sym_graph_disp_env, 0, SCREEN_W, SCREEN_H, 0, 0);
  w2c_env_sceGsSetDefDrawEnv(c.env, brc_sym_graph_draw_env, 0, SCREEN_W, 224, 0, 0);
  c.st_u64(brc_sym_graph_back_color, 0);

  PacketBegin(c);
  PacketDmaTagCnt(c, 0);
  const uint32_t env = brc_sym_graph_draw_env;
  auto from_env = [&](uint32_t pair) {
    PacketPackRegWithTag(c, 0, c.ld(env, DrawEnv::reg(pair)), c.ld(env, DrawEnv::value(pair)));
  };
  from_env(ENV_FRAME);
  from_env(ENV_ZBUF);
  from_env(ENV_XYOFFSET);
  from_env(ENV_SCISSOR);
  from_env(ENV_PRMODECONT);
  PacketPackRegWithTag(c, 0, GS_REG_CLAMP_1, 0);
  from_env(ENV_COLCLAMP);
  from_env(ENV_DTHE);
  from_env(ENV_TEST);
  PacketPackRegWithTag(c, 0, GS_REG_ALPHA_1, 0x44);
  PacketPackRegWithTag(c, 0, GS_REG_PABE, 0);
  PacketPackRegWithTag(c, 0, GS_REG_TEXA, uint64_t(0x80) << 32);
  PacketPackRegWithTag(c, 0, GS_REG_FBA_1, 0);
  PacketSendNow(c, 0);

  GraphBegin(c);
  GraphEnd(c);
  w2c_env_FlushCache(c.env, 0);
  w2c_env_sceGsPutDispEnv(c.env, brc_sym_graph_disp_env);
  c.st_u32(brc_sym_graph_frame_count, 0);
}

void GraphBegin(Core& c) {
  PacketBegin(c);
  frame_registers(c);
  PacketGifTag(c, 0, CLEAR_GIF_LOW, CLEAR_GIF_HIGH);
  clear_sprite_at(c, PacketRoom(c, 0, PrimTwoVertices::bytes));
  PacketEnd(c, 1);
  PacketBegin(c);
}

void MakeFullBuffer(Core& c) {
  frame_registers(c);
  const uint32_t p = PacketRoom(c, 0, GsQword::bytes + PrimTwoVertices::bytes);
  c.st(p, GsQword::low, CLEAR_GIF_LOW);
  c.st(p, GsQword::high, CLEAR_GIF_HIGH);
  clear_sprite_at(c, p + GsQword::bytes);
}

void MakeFrameBuffer(Core&) {}

void GraphConv(Core& c) {
  guest_frame pairs(c, CopyPairs::bytes);
  c.copy(pairs.addr(), brc_sym_graph_copy_template, CopyPairs::bytes);
  const int32_t x = c.ld(brc_sym_graph_offset, ScreenOffset::x);
  const int32_t y = c.ld(brc_sym_graph_offset, ScreenOffset::y);
  // A negative offset starts the copy inside the drawn frame and narrows it.
  c.st(pairs.addr(), CopyPairs::trxpos, u64_of(x < 0 ? -x : 0) | u64_of(y < 0 ? -y : 0) << 16);
  c.st(pairs.addr(), CopyPairs::trxreg,
       u64_of(int32_t(SCREEN_W) + (x < 0 ? x : 0)) | u64_of(int32_t(SCREEN_H) + (y < 0 ? y : 0)) << 32);
  PacketDmaTagCnt(c, 3);
  PacketPackRegsWithTag(c, 3, pairs.addr(), 4);
  PacketPackRegWithTag(c, 3, GS_REG_ALPHA_1, ALPHA_COPY);
}

void GraphEnd(Core& c) {
  PacketEnd(c, 1);
  w2c_env_sceGsSyncPath(c.env, 0, 0);
  w2c_env_sceGsSyncV(c.env, 0);
  PacketBegin(c);
  GraphConv(c);
  PacketEnd(c, 1);
  w2c_env_sceGsSyncPath(c.env, 0, 0);
  c.st_u32(brc_sym_graph_frame_count, c.ld_u32(brc_sym_graph_frame_count) + 1);
}

void GraphSetOffset(Core& c, int32_t x, int32_t y) {
  auto o = c.record<ScreenOffset>(brc_sym_graph_offset);
  o.st(ScreenOffset::x, x);
  o.st(ScreenOffset::y, y);
  o.st(ScreenOffset::dw, 2559 - 4 * (x < 0 ? -x : x));
  o.st(ScreenOffset::dh, 447 - (y < 0 ? -y : y));
  const uint32_t old = c.ld(brc_sym_graph_disp_env, DispEnv::display_low);
  const uint32_t dy = (uint32_t(y > 0 ? y : 0) << 12) & 0x7FFFFF;
  const uint32_t dx = ((uint32_t(x > 0 ? x : 0) & 0x3FF) * 4) & 0xFFF;
  c.st(brc_sym_graph_disp_env, DispEnv::display_low, (old & 0xFF800000) | dy | dx);
}

void GS_runtime_preset(Core& c) {
  const uint32_t w = c.ld(brc_sym_graph_disp_env, DispEnv::display_low);
  const int32_t dw = c.ld(brc_sym_graph_offset, ScreenOffset::dw);
  const int32_t dh = c.ld(brc_sym_graph_offset, ScreenOffset::dh);
  // Circuit 2 shows the same buffer one line lower; the fixed blend mixes the two lines.
  auto display = [&](uint32_t top) {
    return (uint64_t(w & 0xFFF) + 636) | (uint64_t(w & 0x7FF000) + (uint64_t(top) << 12)) | uint64_t(3) << 23 |
           u64_of(dw) << 32 | u64_of(dh) << 44;
  };
  auto priv = c.record<GsPriv>(brc_sym_GS_priv);
  priv.st(GsPriv::pmode, 0x7F27);
  priv.st(GsPriv::dispfb1, 0x1400);
  priv.st(GsPriv::dispfb2, 0x1400);
  priv.st(GsPriv::display1, display(50));
  priv.st(GsPriv::display2, display(51));
  priv.st(GsPriv::extwrite, 0);
}

void BackColor(Core& c, uint32_t colour) { c.st_u64(brc_sym_graph_back_color, colour); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(GraphInit, 0),         CORE_FN(GraphBegin, 0), CORE_FN(GraphEnd, 0),
    CORE_FN(GraphConv, 0),         CORE_FN(GraphSetOffset, 0), CORE_FN(GS_runtime_preset, 0),
    CORE_FN(BackColor, 0),         CORE_FN(MakeFullBuffer, 0), CORE_FN(MakeFrameBuffer, 0),
};
const core_data kData[] = {{brc_sym_graph_copy_template, kCopyTemplateBytes.data(), uint32_t(kCopyTemplateBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_frame = kFunctions;
const std::span<const core_data> brc_data_frame = kData;
