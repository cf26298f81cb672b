// The strip and fan primitives. Each writes its chunk at the fill the admission test gave and then
// takes the next entry; a refused call writes nothing.
#include "game/draw/strip.h"

#include "game/draw/frame.h"
#include "game/draw/packet.h"
#include "game/draw/palettes.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/draw/vertex_words.h"
#include "game/runtime/addresses.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t QWORD = 16;
// PXF_SetTexture returns this all-ones word when the slot holds no texture; the textured sprite
// stops on it before committing anything.
constexpr uint64_t NO_TEXTURE = ~uint64_t(0);
// XYCheck's bound; the comparisons are strict, so a coordinate of exactly +-1700 still counts as
// in range, and 1700.5 does not.
constexpr ee_f32 kRange{0x44D48000u};  // 1700.0

// One GIF A+D quadword: the register's data in the low half, its register address in the high
// half.
void st_quad(Core& c, uint32_t at, uint64_t low, uint64_t high) {
  c.st(at, GsQword::low, low);
  c.st(at, GsQword::high, high);
}

// The vertex-by-vertex form: each vertex is read after the words before it are stored, which matters
// where the vertex array lies in the chunk.
void strip_vertices(Core& c, core_span& out, int32_t n, uint32_t v, bool ready) {
  // Vertex i fills quadword 4 + i, after the chunk's four header quadwords: its colour in the low
  // word and its XYZ2 word in the high word.
  for (int32_t i = 0; i < n; ++i) {
    auto s = c.record<StripVertex>(v + StripVertex::bytes * uint32_t(i));
    const uint32_t colour = s.ld(StripVertex::colour);
    out.st_u64s(QWORD * uint32_t(4 + i), uint64_t{ready ? colour : rgb_conv2(colour)},
                draw_xyz2(s.ld(StripVertex::x), s.ld(StripVertex::y)));
  }
}

// An untextured strip chunk of n vertices, colours converted (RGBConv2) or taken as they are. The chunk
// is written through one span (one check and one set of page marks), as the buffer's admission
// reserved it whole.
void strip(Core& c, int32_t n, uint32_t v, uint64_t alpha, bool ready) {
  if (n < 0 || n > CHUNK_QWORDS) return;  // never admitted; n + 4 must not wrap
  // Four header quadwords plus one per vertex; a strip of 4 takes 8 quadwords.
  const int32_t q = n + 4;
  // A zero address means the list or the buffer refused q quadwords, so nothing is written and no
  // entry is added.
  const uint32_t at = draw_admit(c, q);
  if (at == 0) return;
  core_span out(c, at, QWORD * uint32_t(q));
  // Header: an A+D tag for two registers (ALPHA_1, then PRIM), then a register-list tag that loops
  // n times over RGBAQ and XYZ2.
  out.st_u64s(0, GIF_AD_TAG | 2, GIF_REG_AD, alpha, GS_REG_ALPHA_1, PRIM_STRIP, GS_REG_PRIM,
              uint64_t(uint32_t(n)) | GIF_REGLIST_2, GIF_REGS_RGBAQ_XYZ2);
  const uint32_t vertex_bytes = StripVertex::bytes * uint32_t(n);
  // When vertex_words_take declines the bulk path, the vertex-by-vertex form is used instead.
  if (vertex_words_take(c, v, vertex_bytes, at, QWORD * uint32_t(q))) {
    strip_vertex_words(c.view(v, vertex_bytes), uint32_t(n), out.bytes(4 * QWORD, QWORD * uint32_t(n)),
                       ready ? vertex_colour::ready : vertex_colour::converted);
  } else {
    strip_vertices(c, out, n, v, ready);
  }
  // The entry is keyed by vertex 0's z; slot -1 marks the chunk as untextured for the send step.
  draw_commit(c, q, c.ld(v, StripVertex::z), -1);
}

// A fan of n vertices: vertex 0's colour at the centre, vertex 1's on the whole rim.
void fan(Core& c, int32_t n, uint32_t v, uint64_t alpha) {
  // A fan needs a centre and at least one rim vertex; any n below 2, negatives included, writes
  // nothing.
  if (n < 2) return;
  // Tag, ALPHA_1, PRIM, two RGBAQ and one XYZ2 per vertex: 1 + 2 + 2 + n = n + 5; a fan of 3 takes
  // 8 quadwords.
  const int32_t q = n + 5;
  const uint32_t at = draw_admit(c, q);
  if (at == 0) return;
  uint32_t p = at;
  auto reg = [&](uint64_t data, uint64_t address) {
    st_quad(c, p, data, address);
    p += QWORD;
  };
  // The tag's count is every register after it: ALPHA_1, PRIM, two colours and n positions, so n +
  // 4 (7 for a fan of 3).
  reg(uint64_t(uint32_t(n + 4)) | GIF_AD_TAG, GIF_REG_AD);
  reg(alpha, GS_REG_ALPHA_1);
  reg(PRIM_FAN, GS_REG_PRIM);
  for (int32_t i = 0; i < n; ++i) {
    auto s = c.record<StripVertex>(v + StripVertex::bytes * uint32_t(i));
    // Only vertices 0 and 1 get an RGBAQ, so every later rim vertex keeps vertex 1's colour.
    if (i < 2) reg(s.ld(StripVertex::colour), GS_REG_RGBAQ);
    reg(draw_xyz2(s.ld(StripVertex::x), s.ld(StripVertex::y)), GS_REG_XYZ2);
  }
  // Keyed by vertex 0's z like the strip, and entered as untextured.
  draw_commit(c, q, c.ld(v, StripVertex::z), -1);
}

// The size of the slot's texture as floats, for the background sprite's far corner.
struct tex_size {
  ee_f32 w, h;
};
tex_size texture_size(Core& c, int32_t slot) {
  // PXF_GetSize writes through EE addresses, so the record it fills lives on the guest stack.
  guest_frame out(c, SlotSize::bytes, false);  // below the stack pointer
  PXF_GetSize(c, slot, SlotSize::width.in(out.addr()), SlotSize::height.in(out.addr()));
  return {ee_fpu_cvt_s_w(c.ld(out.addr(), SlotSize::width)), ee_fpu_cvt_s_w(c.ld(out.addr(), SlotSize::height))};
}

// The open strip's state: the quadwords written so far and where the next word goes, shared by its
// three calls.
uint32_t open_count_at(Core& c) { return core_addr(c, brc_sym_OpenStripCount); }
uint32_t open_write_at(Core& c) { return core_addr(c, brc_sym_OpenStripWrite); }

}  // namespace

void draw_bg_sprite(Core& c, uint32_t v, int32_t slot, bool whole_texture) {
  // Only vertex 0 is range-tested; the far corner may lie anywhere.
  if (!tex_first_in_range(c, v)) return;
  // Admission comes before the texture request, so a refused sprite never counts as a use of its
  // slot.
  const uint32_t at = draw_admit(c, 9);
  if (at == 0) return;
  const uint64_t tex0 = PXF_SetTexture(c, slot);
  // Returning here leaves the admitted space uncommitted: the fill and the entry count stay as
  // they were.
  if (tex0 == NO_TEXTURE) return;
  auto v0 = c.record<TexStripVertex>(v);
  auto v3 = c.record<TexStripVertex>(v + 3 * TexStripVertex::bytes);
  uint64_t uv0 = 0, uv3 = 0;
  // With the whole texture, uv0 stays at texel (0, 0) and the far corner takes the texture's width
  // and height.
  if (whole_texture) {
    const tex_size size = texture_size(c, slot);
    uv3 = draw_uv(size.w, size.h);
  } else {
    uv0 = draw_uv(v0.ld(TexStripVertex::u), v0.ld(TexStripVertex::v));
    uv3 = draw_uv(v3.ld(TexStripVertex::u), v3.ld(TexStripVertex::v));
  }
  // Nine quadwords: an A+D tag for eight registers, then TEX0, ALPHA_1, PRIM, one colour, and a UV
  // and XYZ2 pair for each of the two corners.
  const uint64_t words[9][2] = {
      {GIF_AD_TAG | 8, GIF_REG_AD},
      {tex0, GS_REG_TEX0_1},
      {c.ld_u64(brc_sym_BlendWord), GS_REG_ALPHA_1},
      {PRIM_SPRITE_TEX, GS_REG_PRIM},
      {rgb_conv(v0.ld(TexStripVertex::colour)), GS_REG_RGBAQ},
      {uv0, GS_REG_UV},
      {draw_xyz2(v0.ld(TexStripVertex::x), v0.ld(TexStripVertex::y)), GS_REG_XYZ2},
      {uv3, GS_REG_UV},
      {draw_xyz2(v3.ld(TexStripVertex::x), v3.ld(TexStripVertex::y)), GS_REG_XYZ2},
  };
  for (uint32_t q = 0; q < 9; ++q) st_quad(c, at + QWORD * q, words[q][0], words[q][1]);
  // The slot is recorded so that the send step can place this chunk's TEX0 word.
  draw_commit(c, 9, v0.ld(TexStripVertex::z), slot);
}

// ---- Conversions ------------------------------------------------------------------------------------

uint64_t XYConv(Core&, ee_f32 x, ee_f32 y) { return draw_xyz2(x, y); }
uint64_t XYConvP(Core& c, uint32_t xy) { return draw_xyz2(c.ld(xy, XYPair::x), c.ld(xy, XYPair::y)); }
int32_t XYCheck(Core&, ee_f32 x, ee_f32 y) {
  // Returns 1 when either coordinate lies outside +-1700 and 0 otherwise; the conversions
  // themselves never consult it.
  return x < -kRange || x > kRange || y < -kRange || y > kRange ? 1 : 0;
}
uint64_t UVConv(Core&, ee_f32 u, ee_f32 v) { return draw_uv(u, v); }
uint64_t UVConvP(Core& c, uint32_t uv) {
  return draw_uv(c.ld(uv, UVPair::u), c.ld(uv, UVPair::v));
}
uint64_t nlSprPut_XYConv(Core& c, ee_f32 x, ee_f32 y) { return XYConv(c, x, y); }
uint64_t nlsSprPut_XYConv(Core& c, ee_f32 x, ee_f32 y) { return XYConv(c, x, y); }
uint64_t nl2DispStripTrnsl_XYConvP(Core& c, uint32_t xy) { return XYConvP(c, xy); }

// ---- Sending -----------------------------------------------------------------------------------------

void sprite_trans_set(Core& c, uint32_t entry) { draw_send_entry(c, entry); }

// ---- Untextured strips and fans ---------------------------------------------------------------------

void nlDispStrip(Core& c, int32_t n, uint32_t vertices) { strip(c, n, vertices, ALPHA_SOURCE, false); }
// The c forms take colours as stored, the others convert them; the Trnsl forms blend with the
// current BlendWord, the others with ALPHA_SOURCE.
void nlcDispStrip(Core& c, int32_t n, uint32_t vertices) { strip(c, n, vertices, ALPHA_SOURCE, true); }
void nlDispStripTrnsl(Core& c, int32_t n, uint32_t vertices) {
  strip(c, n, vertices, c.ld_u64(brc_sym_BlendWord), false);
}
void nlcDispStripTrnsl(Core& c, int32_t n, uint32_t vertices) {
  strip(c, n, vertices, c.ld_u64(brc_sym_BlendWord), true);
}
void nlcDispFan(Core& c, int32_t n, uint32_t vertices) { fan(c, n, vertices, ALPHA_SOURCE); }
void nlcDispFanTrnsl(Core& c, int32_t n, uint32_t vertices) { fan(c, n, vertices, c.ld_u64(brc_sym_BlendWord)); }

// ---- The open strip ---------------------------------------------------------------------------------
// Opened with room for its first two quadwords; each later strip is taken only while the chunk stays
// within the buffer, and a strip that is not opened takes nothing.

void nl1DispStripTrnsl(Core& c, ee_f32 key) {
  // On refusal the count is zeroed, which makes the second and third calls do nothing.
  const uint32_t at = draw_admit(c, 2);
  if (at == 0) {
    c.st_u32(open_count_at(c), 0);
    return;
  }
  // The count starts at 2, for the tag and ALPHA_1 quadwords written below.
  c.st_u32(open_count_at(c), 2);
  st_quad(c, at, GIF_AD_TAG | 1, GIF_REG_AD);
  st_quad(c, at + QWORD, c.ld_u64(brc_sym_BlendWord), GS_REG_ALPHA_1);
  const int32_t count = c.ld_s32(brc_sym_DrawCount);
  // The entry at the current count gets its slot, first quadword and key now, but the count and
  // the fill wait for nl3DispStripTrnsl.
  auto e = c.record<DrawEntry>(brc_sym_DrawList + DrawEntry::bytes * uint32_t(count));
  e.st(DrawEntry::slot, -1);
  e.st(DrawEntry::first, uint16_t(c.ld_s32(brc_sym_ChunkUsed)));
  e.st(DrawEntry::key, key);
  // Later strips append from here, just past the two opening quadwords.
  c.st_u32(open_write_at(c), at + 2 * QWORD);
}

void nl2DispStripTrnsl(Core& c, int32_t n, uint32_t vertices) {
  const int32_t open = c.ld_s32(open_count_at(c));
  // Zero means no strip is open, so neither an unopened nor a refused opening appends anything.
  if (open == 0 || n < 0) return;
  // Each strip adds n + 3 quadwords; with the fill at 15,980 and 9 open, a strip of 8 sums to
  // 16,000 and is skipped, while one of 7 sums to 15,999 and is taken. The 64-bit sum cannot wrap.
  if (int64_t(c.ld_s32(brc_sym_ChunkUsed)) + open + n + 3 > CHUNK_QWORDS - 1) return;
  uint32_t p = c.ld_u32(open_write_at(c));
  auto word = [&](uint64_t w) {
    c.st_u64(p, w);
    p += 8;
  };
  // Three header quadwords (an A+D tag for PRIM, the PRIM pair and the register-list tag), then
  // one quadword per vertex; colours are taken as stored, unconverted.
  word(GIF_AD_TAG | 1);
  word(GIF_REG_AD);
  word(PRIM_STRIP);
  word(GS_REG_PRIM);
  word(uint64_t(uint32_t(n)) | GIF_REGLIST_2);
  word(GIF_REGS_RGBAQ_XYZ2);
  for (int32_t i = 0; i < n; ++i) {
    auto s = c.record<StripVertex>(vertices + StripVertex::bytes * uint32_t(i));
    word(s.ld(StripVertex::colour));
    word(draw_xyz2(s.ld(StripVertex::x), s.ld(StripVertex::y)));
  }
  c.st_u32(open_write_at(c), p);
  // The count grows by this strip's n + 3 quadwords.
  c.st_u32(open_count_at(c), uint32_t(open + n + 3));
}

void nl3DispStripTrnsl(Core& c) {
  const int32_t open = c.ld_s32(open_count_at(c));
  const int32_t count = c.ld_s32(brc_sym_DrawCount);
  // A full list or an unopened strip enters nothing; otherwise the fill grows by the whole chunk
  // and the entry opened earlier is counted.
  if (open == 0 || count >= DRAW_LIST_ENTRIES) return;
  c.st_u32(brc_sym_ChunkUsed, uint32_t(c.ld_s32(brc_sym_ChunkUsed) + open));
  auto e = c.record<DrawEntry>(brc_sym_DrawList + DrawEntry::bytes * uint32_t(count));
  e.st(DrawEntry::slot, -1);
  e.st(DrawEntry::qwords, uint16_t(open));
  c.st_u32(brc_sym_DrawCount, uint32_t(count + 1));
}

// ---- Textured two-pass strips and the background sprite ---------------------------------------------

// The offset colour is added over the textured strip, or, with the untextured flash, over its whole
// shape.
void nlDispStripTexOfs(Core& c, int32_t n, uint32_t vertices, int32_t slot) {
  // Both forms read u, v as fractions of the texture size; only the second pass's PRIM word
  // differs between them.
  tex_strip_two_pass(c, n, vertices, slot, tex_coords::fractions, PRIM_STRIP);
}
void nlDispStripTexOfsTrnsl(Core& c, int32_t n, uint32_t vertices, int32_t slot) {
  tex_strip_two_pass(c, n, vertices, slot, tex_coords::fractions, PRIM_STRIP_TEX);
}
void nlsDispStripTexOfs(Core& c, int32_t n, uint32_t vertices, int32_t slot) {
  // The s form reads u, v in texels rather than fractions.
  tex_strip_two_pass(c, n, vertices, slot, tex_coords::texels, PRIM_STRIP);
}
void nlsDispStripTexTrnslBG(Core& c, uint32_t vertices, int32_t slot) { draw_bg_sprite(c, vertices, slot, false); }
void nlsDispStripTexBG(Core& c, uint32_t vertices, int32_t slot) { nlsDispStripTexTrnslBG(c, vertices, slot); }
// The one-pass textured strip under another name.
void nlDispStripTex(Core& c, int32_t n, uint32_t vertices, int32_t slot) { nlDispStripTexTrnsl(c, n, vertices, slot); }

// ---- Palette forwarders -----------------------------------------------------------------------------

void nlDispStripSetPalette(Core& c, int32_t palette) { PXF_SetNextPalette(c, uint32_t(palette)); }
// PXF_SetPalette takes the colour array before the palette number.
void nlSetPaletteData(Core& c, int32_t palette, uint32_t colours, int32_t count) {
  PXF_SetPalette(c, colours, palette, count);
}
// Does nothing; the colour is ignored.
void nlObjPutSetFadeColor(Core&, uint32_t) {}

namespace {
// Each routine here is listed by name for the runtime to bind.
const core_fn_def kFunctions[] = {
    CORE_FN(XYConv, 0),
    CORE_FN(XYConvP, 0),
    CORE_FN(XYCheck, 0),
    CORE_FN(UVConv, 0),
    CORE_FN(UVConvP, 0),
    CORE_FN(nlSprPut_XYConv, 0),
    CORE_FN(nlsSprPut_XYConv, 0),
    CORE_FN(nl2DispStripTrnsl_XYConvP, 0),
    CORE_FN(sprite_trans_set, 0),
    CORE_FN(nlDispStrip, 0),
    CORE_FN(nlcDispStrip, 0),
    CORE_FN(nlDispStripTrnsl, 0),
    CORE_FN(nlcDispStripTrnsl, 0),
    CORE_FN(nlcDispFan, 0),
    CORE_FN(nlcDispFanTrnsl, 0),
    CORE_FN(nl1DispStripTrnsl, 0),
    CORE_FN(nl2DispStripTrnsl, 0),
    CORE_FN(nl3DispStripTrnsl, 0),
    CORE_FN(nlDispStripTexOfs, 0),
    CORE_FN(nlDispStripTexOfsTrnsl, 0),
    CORE_FN(nlsDispStripTexOfs, 0),
    CORE_FN(nlsDispStripTexTrnslBG, 0),
    CORE_FN(nlsDispStripTexBG, 0),
    CORE_FN(nlDispStripTex, 0),
    CORE_FN(nlDispStripSetPalette, 0),
    CORE_FN(nlSetPaletteData, 0),
    CORE_FN(nlObjPutSetFadeColor, 0),
};
}  // namespace
// The table as a span, for whatever gathers the draw routines.
const std::span<const core_fn_def> brc_fns_strip = kFunctions;
