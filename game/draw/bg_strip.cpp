// Background strips. The sprite chunk is the strip module's (draw_bg_sprite), here always mapping the
// whole texture.
#include "game/draw/bg_strip.h"

#include "game/draw/colour_state.h"
#include "game/draw/rows/bg_strip.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/addresses.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/rows/heap.h"

namespace {

constexpr uint32_t QUAD_VERTICES = 4;
constexpr ee_f32 kZero{0u};
constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 k255{0x437F0000u};
constexpr ee_f64 k255d{0x406FE00000000000u};

// BgQuad is the fixed block of four TexStripVertex records that the fast drawers reuse; only their
// corner positions change between calls.
uint32_t quad(Core& c) { return core_addr(c, brc_sym_BgQuad); }
uint32_t vertex(uint32_t base, uint32_t i) { return base + TexStripVertex::bytes * i; }
// The buffer address is loaded from the pointer each time, so the buffer can be moved between
// calls.
uint32_t strip_buffer(Core& c) { return c.ld_u32(core_addr(c, brc_sym_Vertex03Work_ptr)); }

// The corners' x: vertices 0 and 2 on the left, 1 and 3 on the right.
void set_x(Core& c, uint32_t base, ee_f32 left, ee_f32 right) {
  // With left 0 and right 640 the corners get x 0, 640, 0, 640, in the same corner order as set_y
  // and the u, v set by gStripDraw_Init.
  for (uint32_t i = 0; i < QUAD_VERTICES; ++i) c.st(vertex(base, i), TexStripVertex::x, (i & 1) ? right : left);
}
// The corners' y: vertices 0 and 1 at the top, 2 and 3 at the bottom.
void set_y(Core& c, uint32_t base, ee_f32 top, ee_f32 bottom) {
  for (uint32_t i = 0; i < QUAD_VERTICES; ++i) c.st(vertex(base, i), TexStripVertex::y, (i & 2) ? bottom : top);
}

// Every drawer reads the record's s16 at +48 and does nothing with it.
void read_unused(Core& c, uint32_t record) { (void)c.ld(record, SpriteArg::offset_switch); }

// Only x is written, so the quad keeps the y its previous drawer left. After a gStripDraw_BGFast
// over (0, 0)..(640, 480), the corners' y stay 0, 0, 480, 480.
void skip_y(Core& c, uint32_t record) {
  auto r = c.record<SpriteArg>(record);
  read_unused(c, record);
  set_x(c, quad(c), r.ld(SpriteArg::x), r.ld(SpriteArg::size_x));
  nlDispStripTexTrnslBG(c, quad(c), r.ld(SpriteArg::slot));
}

}  // namespace

// The vertex block may be BgQuad, the strip buffer or a stack copy, and the sprite is built from
// it. nlDispStripTexBG forwards here, so both entry points give the same chunk.
void nlDispStripTexTrnslBG(Core& c, uint32_t vertices, int32_t slot) { draw_bg_sprite(c, vertices, slot, true); }
void nlDispStripTexBG(Core& c, uint32_t vertices, int32_t slot) { nlDispStripTexTrnslBG(c, vertices, slot); }

// Sets BgQuad's texture corners to (0,0), (1,0), (0,1), (1,1) and leaves its x, y, z and colour
// alone. It zeroes only the offset colour of each vertex in the strip buffer, then clears the
// current colour.
void gStripDraw_Init(Core& c) {
  const uint32_t q = quad(c);
  for (uint32_t i = 0; i < QUAD_VERTICES; ++i) {
    c.st(vertex(q, i), TexStripVertex::u, (i & 1) ? kOne : kZero);
    c.st(vertex(q, i), TexStripVertex::v, (i & 2) ? kOne : kZero);
  }
  const uint32_t buffer = strip_buffer(c);
  for (uint32_t i = 0; i < VERTEX03_VERTICES; ++i) c.st(vertex(buffer, i), TexStripVertex::offset_colour, 0u);
  gCurrentColorClear(c);
}

void gStripDraw_Set_z_transl(Core& c, ee_f32 z, ee_f32 alpha) {
  const ee_f64 a = ee_soft_fptodp(c, alpha);
  const ee_f64 product = ee_soft_dpmul(c, a, k255d);
  uint32_t whole = ee_soft_dptoul(c, product);
  if (whole >= 0x80000000u) whole = 0xFFFFFFFFu;  // the game's conversion saturates from 2^31
  const uint32_t colour = gCurrentColorGet(c) | (whole & 0xFF) << 24;
  const uint32_t q = quad(c);
  for (uint32_t i = 0; i < QUAD_VERTICES; ++i) {
    auto v = c.record<TexStripVertex>(vertex(q, i));
    v.st(TexStripVertex::z, z);
    v.st(TexStripVertex::colour, colour);
    v.st(TexStripVertex::offset_colour, 0u);
  }
}

// This relies on gStripDraw_Init for u, v and on gStripDraw_Set_z_transl for z and colour, because
// only the four corners are rewritten here.
void gStripDraw_BGFast(Core& c, uint32_t record) {
  auto r = c.record<SpriteArg>(record);
  read_unused(c, record);
  const uint32_t q = quad(c);
  set_x(c, q, r.ld(SpriteArg::x), r.ld(SpriteArg::size_x));
  set_y(c, q, r.ld(SpriteArg::y), r.ld(SpriteArg::size_y));
  nlDispStripTexTrnslBG(c, q, r.ld(SpriteArg::slot));
}

// These three entry points share the same body.
void gStripDraw_BGFastSkipY(Core& c, uint32_t record) { skip_y(c, record); }
void gStripDraw_BGFastSkipY_TRS(Core& c, uint32_t record) { skip_y(c, record); }
void gStripDraw_BGFastSkipY_OPQ(Core& c, uint32_t record) { skip_y(c, record); }

void gStripDraw_BGFastReverse(Core& c, uint32_t record) {
  auto r = c.record<SpriteArg>(record);
  read_unused(c, record);
  // The mirrored quad is built in a stack frame, so BgQuad keeps its corners for later fast
  // drawers.
  guest_frame copy(c, QUAD_VERTICES * TexStripVertex::bytes, true);
  const uint32_t q = quad(c);
  // Left and right exchanged; the texture coordinates stay with the vertex numbers.
  set_x(c, copy.addr(), r.ld(SpriteArg::size_x), r.ld(SpriteArg::x));
  set_y(c, copy.addr(), r.ld(SpriteArg::y), r.ld(SpriteArg::size_y));
  // Depth, colour and offset colour come from BgQuad as the stage last set them. u and v are
  // rewritten rather than copied, because the frame starts with no valid data.
  for (uint32_t i = 0; i < QUAD_VERTICES; ++i) {
    auto from = c.record<TexStripVertex>(vertex(q, i));
    auto to = c.record<TexStripVertex>(vertex(copy.addr(), i));
    to.st(TexStripVertex::z, from.ld(TexStripVertex::z));
    to.st(TexStripVertex::u, (i & 1) ? kOne : kZero);
    to.st(TexStripVertex::v, (i & 2) ? kOne : kZero);
    to.st(TexStripVertex::colour, from.ld(TexStripVertex::colour));
    to.st(TexStripVertex::offset_colour, from.ld(TexStripVertex::offset_colour));
  }
  nlDispStripTexTrnslBG(c, copy.addr(), r.ld(SpriteArg::slot));
}

// This draws in the shared strip buffer, so BgQuad is left unchanged. The offset colour is not
// written here; only gStripDraw_Init clears it.
void gStripDraw_BG(Core& c, uint32_t record) {
  auto r = c.record<SpriteArg>(record);
  read_unused(c, record);
  // Unlike gStripDraw_Set_z_transl, this scales in single precision with no saturation step; 0.5
  // gives 127.5, which truncates to 0x7F.
  const uint32_t a = uint32_t(ee_fpu_cvt_w_s(r.ld(SpriteArg::alpha) * k255)) & 0xFF;
  const uint32_t colour = gCurrentColorGet(c) | a << 24;
  const uint32_t buffer = strip_buffer(c);
  set_x(c, buffer, r.ld(SpriteArg::x), r.ld(SpriteArg::size_x));
  set_y(c, buffer, r.ld(SpriteArg::y), r.ld(SpriteArg::size_y));
  for (uint32_t i = 0; i < QUAD_VERTICES; ++i) {
    auto v = c.record<TexStripVertex>(vertex(buffer, i));
    v.st(TexStripVertex::z, r.ld(SpriteArg::z));
    v.st(TexStripVertex::u, r.ld((i & 1) ? SpriteArg::u1 : SpriteArg::u0));
    // v is stored negated, so v0 = 0.5 is stored as -0.5.
    v.st(TexStripVertex::v, -r.ld((i & 2) ? SpriteArg::v1 : SpriteArg::v0));
    v.st(TexStripVertex::colour, colour);
  }
  nlDispStripTexTrnslBG(c, buffer, r.ld(SpriteArg::slot));
}

void gStripSetPalette(Core&) {}
void gStripSetPalTb(Core&) {}
void set_garbage_texture(Core&) {}
void nlFreeCommonTextureAll(Core&) {}
void nlFreePaletteAll(Core&) {}
// The palette address is always reported as 0.
uint32_t get_paladdr(Core&) { return 0; }

namespace {
// These are the entry points this file registers; brc_fns_bg_strip exposes them as a span.
const core_fn_def kFunctions[] = {
    CORE_FN(nlDispStripTexTrnslBG, 0),      CORE_FN(nlDispStripTexBG, 0),
    CORE_FN(gStripDraw_Init, 0),            CORE_FN(gStripDraw_Set_z_transl, 0),
    CORE_FN(gStripDraw_BGFast, 0),          CORE_FN(gStripDraw_BGFastSkipY, 0),
    CORE_FN(gStripDraw_BGFastSkipY_TRS, 0), CORE_FN(gStripDraw_BGFastSkipY_OPQ, 0),
    CORE_FN(gStripDraw_BGFastReverse, 0),   CORE_FN(gStripDraw_BG, 0),
    CORE_FN(gStripSetPalette, 0),           CORE_FN(gStripSetPalTb, 0),
    CORE_FN(set_garbage_texture, 0),        CORE_FN(nlFreeCommonTextureAll, 0),
    CORE_FN(nlFreePaletteAll, 0),           CORE_FN(get_paladdr, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_bg_strip = kFunctions;
