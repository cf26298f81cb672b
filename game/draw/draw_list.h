// The draw list. Nothing is drawn at once during a field: every draw call writes a self-contained GS
// packet chunk into the chunk buffer and adds an entry with a sort key (its first vertex's depth) to
// the list; SpriteDisplay then sends the chunks from the largest key down, as DMA references in packet
// 2, completing each textured chunk's TEX0 on the way. Keys of zero or less are never drawn.
//
// The chunk writers of this module and of the later drawing modules share the pieces below: the
// admission test, the entry a chunk gets, the XYZ2 and UV words and the colour conversions.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/rows/draw_list.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr int32_t DRAW_LIST_ENTRIES = 1200;
inline constexpr int32_t CHUNK_QWORDS = 16000;

// One draw-list entry.
struct DrawEntry : brc_record<DrawEntry> {
  static constexpr field<ee_f32> key{0};        // > 0 to be drawn; larger is drawn earlier
  static constexpr field<uint16_t> first{4};    // first quadword of the chunk in the chunk buffer
  static constexpr field<uint16_t> qwords{6};   // the chunk's length
  static constexpr field<int32_t> slot{8};      // texture slot whose TEX0 the chunk needs, or -1
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(DrawEntry, key, first, qwords, slot);

// The vertex of the untextured strips and fans.
struct StripVertex : brc_record<StripVertex> {
  static constexpr field<ee_f32> x{0};          // game screen pixels, 640 wide
  static constexpr field<ee_f32> y{4};          // game screen pixels, 480 high, growing downwards
  static constexpr field<ee_f32> z{8};          // the first vertex's is the entry's key; the others unused
  static constexpr field<uint32_t> colour{12};  // 0xAARRGGBB, or a ready GS colour for the "c" calls
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(StripVertex, x, y, z, colour);

// GS registers and words of the chunks.
inline constexpr uint64_t GS_REG_PRIM = 0x00;
inline constexpr uint64_t GS_REG_RGBAQ = 0x01;
inline constexpr uint64_t GS_REG_UV = 0x03;
inline constexpr uint64_t GS_REG_XYZ2 = 0x05;
inline constexpr uint64_t GS_REG_TEX0_1 = 0x06;
inline constexpr uint64_t GIF_REGLIST_2 = 0x2400000000000000;  // REGLIST, two registers (NLOOP added)
inline constexpr uint64_t GIF_REGS_RGBAQ_XYZ2 = 0x51;
inline constexpr uint64_t PRIM_STRIP = 0x14C;      // triangle strip, Gouraud, blending, UV addressing
inline constexpr uint64_t PRIM_FAN = 0x14D;        // the same as a fan
inline constexpr uint64_t PRIM_STRIP_TEX = 0x15C;  // the strip, textured
inline constexpr uint64_t ALPHA_SOURCE = 0x88;     // the source colour by its own alpha, nothing below
inline constexpr uint64_t BLEND_NORMAL = 0x8000000044;
inline constexpr uint64_t TEX0_PLACEMENT = 0x1FFFFFFFFF;  // TEX0 bits 0..36: the texture's place and form

// ---- What every chunk writer shares ----------------------------------------------------------------

// Admission of a chunk of q quadwords: the EE address of its first quadword when the list has an entry
// free and the buffer keeps under 16,000 quadwords with it, else 0 (the call then writes nothing).
// Inline, as is draw_commit: every chunk writer calls both once a call.
inline uint32_t draw_admit(Core& c, int32_t qwords) {
  const int32_t count = c.ld_s32(brc_sym_DrawCount);
  const int64_t used = c.ld_s32(brc_sym_ChunkUsed);
  if (qwords < 0 || count > DRAW_LIST_ENTRIES - 1 || used + qwords > CHUNK_QWORDS - 1) return 0;
  return brc_sym_ChunkBuffer + 16 * uint32_t(used);
}
// After the chunk is written at the address draw_admit gave: the used quadwords grow by its length and
// the next entry takes it, with the key's bits as given and the slot (-1 untextured).
inline void draw_commit(Core& c, int32_t qwords, ee_f32 key, int32_t slot) {
  const int32_t count = c.ld_s32(brc_sym_DrawCount);
  const int32_t used = c.ld_s32(brc_sym_ChunkUsed);
  c.st_u32(brc_sym_ChunkUsed, uint32_t(used + qwords));
  c.st_u32(brc_sym_DrawCount, uint32_t(count + 1));
  auto e = c.record<DrawEntry>(brc_sym_DrawList + DrawEntry::bytes * uint32_t(count));
  e.st(DrawEntry::key, key);
  e.st(DrawEntry::first, uint16_t(used));
  e.st(DrawEntry::qwords, uint16_t(qwords));
  e.st(DrawEntry::slot, slot);
}
// The XYZ2 word of game position (x, y): whole pixels, Z 1000, game pixel (x, y) on frame pixel
// (x - 0.5, y - 16.5). Positions outside the 16-bit fields spill into the next field; nothing clips.
// Inline (as is draw_uv): the chunk writers call them for every vertex.
constexpr uint64_t draw_xyz2(ee_f32 x, ee_f32 y) {
  constexpr uint64_t z = uint64_t(1000) << 32;
  constexpr int32_t x_origin = 0x6BF8;  // 1728 pixels less half a pixel, in 1/16 pixel
  constexpr int32_t y_origin = 0x77F8;  // 1936 less 16.5: game row 16 is the frame's first
  // In 32 bits, wrapping: a saturated conversion times 16 keeps its low bits, as on the EE.
  const int32_t gx = int32_t(uint32_t(ee_fpu_cvt_w_s(x)) * 16 + x_origin);
  const int32_t gy = int32_t(uint32_t(ee_fpu_cvt_w_s(y)) * 16 + y_origin);
  return uint64_t(int64_t(gx)) | uint64_t(int64_t(gy)) << 16 | z;
}
// cvt.w.s of x * 16.0 without the multiply: the EE product of a normal x and 16 is x with its
// exponent 4 higher, clamped to MAX from exponent 255 on (which converts like any exponent of 158 or
// more); a zero or denormal x gives a zero, which converts to 0.
constexpr int32_t draw_cvt_times16(ee_f32 x) {
  const uint32_t e = ee_f32_exp(x);
  if (e == 0) return 0;
  if (e + 4 >= 158) return ee_f32_sign(x) ? int32_t(0x80000000u) : 0x7FFFFFFF;
  return ee_fpu_cvt_w_s(ee_f32{x.bits + (4u << 23)});
}
// The UV word of texel coordinates (u, v) in 1/16 texel; a U of exactly 0x4000 becomes 0x3FFF.
inline uint64_t draw_uv(ee_f32 u, ee_f32 v) {
  int32_t gu = draw_cvt_times16(u);
  const int32_t gv = draw_cvt_times16(v);
  if (gu == 0x4000) gu = 0x3FFF;  // the texture's right edge would wrap to its left
  return uint64_t(int64_t(gu)) | uint64_t(int64_t(gv)) << 16;
}
// Sends one entry as SpriteDisplay does: its key becomes 0; a textured entry gets its slot's texture
// (and is skipped when the slot cannot be drawn) and its chunk's TEX0 completed; then its chunk is
// referenced from packet 2. `entry` is the entry's EE address.
void draw_send_entry(Core& c, uint32_t entry);

// The colour conversions, 0xAARRGGBB (255 full) to the GS's RGBA with R in the low byte (alpha 128
// full): the alpha is always (A + 1) >> 1.
constexpr uint32_t gs_alpha(uint32_t c) { return ((c >> 1) + 0x800000) >> 24; }
constexpr uint32_t rgb_conv(uint32_t c) {  // channels halved
  return (c >> 17 & 0x7F) | (c >> 9 & 0x7F) << 8 | (c >> 1 & 0x7F) << 16 | gs_alpha(c) << 24;
}
constexpr uint32_t rgb_conv2(uint32_t c) {  // channels unchanged
  return (c >> 16 & 0xFF) | (c >> 8 & 0xFF) << 8 | (c & 0xFF) << 16 | gs_alpha(c) << 24;
}
constexpr uint32_t rgb_conv_g(uint32_t c) {  // channels dimmed to at most 114
  auto dim = [](uint32_t x) { return (x & 0xFF) * 29493 >> 16; };
  return dim(c >> 16) | dim(c >> 8) << 8 | dim(c) << 16 | gs_alpha(c) << 24;
}
constexpr uint32_t rgb_conv_ofs(uint32_t alpha_from, uint32_t c) {  // c's channels halved, the other's alpha
  return (c >> 17 & 0x7F) | (c >> 9 & 0x7F) << 8 | (c >> 1 & 0x7F) << 16 | gs_alpha(alpha_from) << 24;
}

// ---- The game's functions ----------------------------------------------------------------------------

void SpriteInit(Core& c);
void SpriteDisplay(Core& c);
void SetBlendingMode(Core& c, int32_t mode);  // the mode is taken as 16 bits
int32_t CheckSpriteBuffer(Core& c, int32_t qwords);
void nlDispStripTrnsl(Core& c, int32_t n, uint32_t vertices);
void nlcDispStripTrnsl(Core& c, int32_t n, uint32_t vertices);
uint32_t RGBConv(Core& c, uint32_t colour);
uint32_t RGBConv2(Core& c, uint32_t colour);
uint32_t RGBConvG(Core& c, uint32_t colour);
uint32_t RGBConvOfs(Core& c, uint32_t alpha_from, uint32_t colour);

extern const std::span<const core_fn_def> brc_fns_draw_list;
extern const std::span<const core_data> brc_data_draw_list;
