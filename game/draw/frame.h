// The frame layer of the drawing library: the one-time GS, DMA and packet set-up, and each field's
// display registers, frame opening (drawing registers and a full-frame clear in packet 0) and frame
// closing (every packet sent, then the drawn 640x448 frame at block 0x1180 copied into the displayed
// one at block 0 in packet 3, which is where the host's GS emulation ends a frame).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The display environment (graph_disp_env) as sceGsSetDefDispEnv fills it.
struct DispEnv : brc_record<DispEnv> {
  static constexpr field<uint64_t> pmode{0};
  static constexpr field<uint64_t> smode2{8};
  static constexpr field<uint64_t> dispfb{16};
  static constexpr field<uint64_t> display{24};
  static constexpr view<uint32_t> display_low{24};  // the part GraphSetOffset rewrites
  static constexpr field<uint64_t> bgcolor{32};
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(DispEnv, pmode, smode2, dispfb, display, display_low, bgcolor);

// The draw environment (graph_draw_env): eight {value, register number} pairs as sceGsSetDefDrawEnv
// fills them, in the order of DrawEnvReg.
struct DrawEnv : brc_record<DrawEnv> {
  static constexpr field_array<uint64_t, 16> word{0};
  static constexpr field<uint64_t> value(uint32_t pair) { return word.at(2 * pair); }
  static constexpr field<uint64_t> reg(uint32_t pair) { return word.at(2 * pair + 1); }
  static constexpr uint32_t bytes = 128;
};
BRC_RECORD(DrawEnv, word);
enum DrawEnvReg : uint32_t { ENV_FRAME, ENV_ZBUF, ENV_XYOFFSET, ENV_SCISSOR, ENV_PRMODECONT, ENV_COLCLAMP, ENV_DTHE, ENV_TEST };

// The screen-position setting (graph_offset).
struct ScreenOffset : brc_record<ScreenOffset> {
  static constexpr field<int32_t> x{0};   // pixels
  static constexpr field<int32_t> y{4};   // lines
  static constexpr field<int32_t> dw{8};  // display width, in display clocks
  static constexpr field<int32_t> dh{12}; // display height, in lines
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ScreenOffset, x, y, dw, dh);

// The GS privileged registers (GS_priv), stored as u64 words.
struct GsPriv : brc_record<GsPriv> {
  static constexpr field<uint64_t> pmode{0x00};
  static constexpr field<uint64_t> dispfb1{0x70};
  static constexpr field<uint64_t> display1{0x80};
  static constexpr field<uint64_t> dispfb2{0x90};
  static constexpr field<uint64_t> display2{0xA0};
  static constexpr field<uint64_t> extwrite{0xD0};
  static constexpr uint32_t bytes = 240;
};
BRC_RECORD(GsPriv, pmode, dispfb1, display1, dispfb2, display2, extwrite);

// The final copy's four {register, value} pairs (graph_copy_template, module data).
struct CopyPairs : brc_record<CopyPairs> {
  static constexpr field<uint64_t> bitbltbuf{8};
  static constexpr field<uint64_t> trxpos{24};
  static constexpr field<uint64_t> trxreg{40};
  static constexpr field<uint64_t> trxdir{56};
  static constexpr uint32_t bytes = 64;
};
BRC_RECORD(CopyPairs, bitbltbuf, trxpos, trxreg, trxdir);

// GS register numbers the frame layer writes.
inline constexpr uint64_t GS_REG_CLAMP_1 = 0x08;
inline constexpr uint64_t GS_REG_TEXA = 0x3B;
inline constexpr uint64_t GS_REG_SCISSOR_1 = 0x40;
inline constexpr uint64_t GS_REG_ALPHA_1 = 0x42;
inline constexpr uint64_t GS_REG_PABE = 0x49;
inline constexpr uint64_t GS_REG_FBA_1 = 0x4A;
inline constexpr uint64_t GS_REG_FRAME_1 = 0x4C;

void GraphInit(Core& c);
void GraphBegin(Core& c);
void GraphEnd(Core& c);
void GraphConv(Core& c);
void GraphSetOffset(Core& c, int32_t x, int32_t y);
void GS_runtime_preset(Core& c);
void BackColor(Core& c, uint32_t colour);
void MakeFullBuffer(Core& c);
void MakeFrameBuffer(Core& c);

extern const std::span<const core_fn_def> brc_fns_frame;
extern const std::span<const core_data> brc_data_frame;
