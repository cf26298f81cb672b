// The strip and fan primitives built straight on the chunk format: plain and ready-colour strips, fans,
// the open strip built in three calls, the two-pass textured strips, the textured background sprite,
// the send step of one entry, the stand-alone conversion routines and the palette forwarders.
//
// Every call that draws takes its vertex array as an EE address and returns nothing a caller uses; a
// call the draw list cannot take (list or chunk buffer full, a negative count, a textured call whose
// first vertex is far off screen or whose slot has no texture) writes nothing at all.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/draw_list.h"

inline constexpr uint64_t PRIM_SPRITE_TEX = 0x15E;  // sprite, textured, blending, UV addressing

// ---- Shared with the other chunk writers --------------------------------------------------------

// The textured one-sprite chunk of four TexStripVertex at `vertices`: from vertex 0 to vertex 3, the
// colour of vertex 0 with its channels halved. With `whole_texture` the texels run from (0, 0) to the
// texture's size, else they are vertex 0's and vertex 3's u, v in texels.
void draw_bg_sprite(Core& c, uint32_t vertices, int32_t slot, bool whole_texture);

// ---- The game's functions ----------------------------------------------------------------------

// The two singles XYConvP reads: a point in screen pixels.
struct XYPair : brc_record<XYPair> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(XYPair, x, y);

// The two singles UVConvP reads: texel coordinates.
struct UVPair : brc_record<UVPair> {
  static constexpr field<ee_f32> u{0};
  static constexpr field<ee_f32> v{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(UVPair, u, v);

uint64_t XYConv(Core& c, ee_f32 x, ee_f32 y);
uint64_t XYConvP(Core& c, uint32_t xy);
int32_t XYCheck(Core& c, ee_f32 x, ee_f32 y);
uint64_t UVConv(Core& c, ee_f32 u, ee_f32 v);
uint64_t UVConvP(Core& c, uint32_t uv);
uint64_t nlSprPut_XYConv(Core& c, ee_f32 x, ee_f32 y);
uint64_t nlsSprPut_XYConv(Core& c, ee_f32 x, ee_f32 y);
uint64_t nl2DispStripTrnsl_XYConvP(Core& c, uint32_t xy);

void sprite_trans_set(Core& c, uint32_t entry);

void nlDispStrip(Core& c, int32_t n, uint32_t vertices);
void nlcDispStrip(Core& c, int32_t n, uint32_t vertices);
void nlcDispFan(Core& c, int32_t n, uint32_t vertices);
void nlcDispFanTrnsl(Core& c, int32_t n, uint32_t vertices);
void nl1DispStripTrnsl(Core& c, ee_f32 key);
void nl2DispStripTrnsl(Core& c, int32_t n, uint32_t vertices);
void nl3DispStripTrnsl(Core& c);

void nlDispStripTexOfs(Core& c, int32_t n, uint32_t vertices, int32_t slot);
void nlDispStripTexOfsTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot);
void nlsDispStripTexOfs(Core& c, int32_t n, uint32_t vertices, int32_t slot);
void nlsDispStripTexTrnslBG(Core& c, uint32_t vertices, int32_t slot);
void nlsDispStripTexBG(Core& c, uint32_t vertices, int32_t slot);
void nlDispStripTex(Core& c, int32_t n, uint32_t vertices, int32_t slot);

void nlDispStripSetPalette(Core& c, int32_t palette);
void nlSetPaletteData(Core& c, int32_t palette, uint32_t colours, int32_t count);
void nlObjPutSetFadeColor(Core& c, uint32_t colour);

extern const std::span<const core_fn_def> brc_fns_strip;
