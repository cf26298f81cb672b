// The general sprite drawer, gStripDrawTop and the easy drawers. Every drawer writes vertices 0-3 of
// Vertex03Work and hands them to a textured strip call in texels. All arithmetic is the EE's single
// precision in the order the game forms it (truncation makes the order part of the result); the two
// sums the game forms in double precision go through the soft-double routines.
#include "game/draw/sprite_drawers.h"

#include "game/draw/boxes.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/sprite_quad.h"
#include "game/draw/strip.h"
#include "game/records/gallery.h"
#include "game/records/rows/gallery.h"
#include "game/records/rows/info.h"
#include "game/runtime/soft_double.h"

namespace {

using namespace sprite_quad;

constexpr ee_f32 k1000{0x447A0000u};
constexpr ee_f32 k640{0x44200000u};
constexpr ee_f32 k480{0x43F00000u};
constexpr ee_f32 k424{0x43D40000u};
constexpr ee_f32 k160{0x43200000u};
constexpr ee_f32 k264{0x43840000u};
constexpr ee_f32 k104{0x42D00000u};
constexpr ee_f32 k20{0x41A00000u};
constexpr ee_f32 k19{0x41980000u};
constexpr ee_f64 kHalfD{0x3FE0000000000000u};
constexpr ee_f64 kEighthD{0x3FC0000000000000u};

// SpriteArg::flags of the easy drawers.
constexpr uint16_t CENTRE_X_TOP_Y = 0x6;
constexpr uint16_t CENTRED = 0xA;
constexpr uint16_t LEFT_X_BOTTOM_Y = 0xD;
constexpr uint16_t PIXELS_CENTRE_X_BOTTOM_Y = 0x20E;  // 0x200 marks the pixel-unit record
constexpr uint16_t PIXELS_LEFT_X_BOTTOM_Y = 0x20D;

// The gallery's background picture, the first of its darkened pictures, and the trail's picture.
constexpr int32_t GALLERY_BACKGROUND_SLOT = 228;
constexpr int32_t GALLERY_DARK_SLOT_BASE = 197;
constexpr int32_t GALLERY_TRAIL_SLOT = 237;
constexpr uint32_t GALLERY_TRAIL = 8;

// The record an easy drawer builds in its own frame: bytes 48..79 zeroed, the slot, the integer
// position converted, the offset switch 1; the caller fills the rest. Bytes 40..47 are what the frame
// held before, apart from the alpha the caller writes.
class easy_record {
 public:
  easy_record(Core& c, int32_t slot, ee_f32 x, ee_f32 y, ee_f32 z) : c_(c), frame_(c, SpriteArg::bytes, false) {
    c.fill(SpriteArg::offset_switch.in(addr()), 0, SpriteArg::bytes - SpriteArg::offset_switch.off);
    auto r = c.record<SpriteArg>(addr());
    r.st(SpriteArg::slot, slot);
    r.st(SpriteArg::x, x);
    r.st(SpriteArg::y, y);
    r.st(SpriteArg::z, z);
    r.st(SpriteArg::offset_switch, int16_t(1));
  }
  uint32_t addr() const { return frame_.addr(); }
  // Size (a scale, or pixels), texture rectangle (fractions, or texels), alpha and flags.
  void set(ee_f32 sx, ee_f32 sy, ee_f32 ua, ee_f32 va, ee_f32 ub, ee_f32 vb, ee_f32 alpha, uint16_t flags) {
    auto r = c_.record<SpriteArg>(addr());
    r.st(SpriteArg::size_x, sx);
    r.st(SpriteArg::size_y, sy);
    r.st(SpriteArg::u0, ua);
    r.st(SpriteArg::v0, va);
    r.st(SpriteArg::u1, ub);
    r.st(SpriteArg::v1, vb);
    r.st(SpriteArg::alpha, alpha);
    r.st(SpriteArg::flags, flags);
  }

 private:
  Core& c_;
  guest_frame frame_;
};

ee_f32 to_f32(int32_t i) { return ee_fpu_cvt_s_w(i); }

// The whole texture at (x, y) through the general drawer.
void draw_whole(Core& c, int32_t slot, ee_f32 x, ee_f32 y, ee_f32 z, ee_f32 sx, ee_f32 sy, ee_f32 alpha,
                uint16_t flags) {
  easy_record r(c, slot, x, y, z);
  r.set(sx, sy, EE_F32_ZERO, EE_F32_ZERO, EE_F32_ONE, EE_F32_ONE, alpha, flags);
  gSpriteDraw_LibVersion(c, r.addr());
}

}  // namespace

void gSpriteDraw_LibVersion(Core& c, uint32_t arg) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  const tex_size t = slot_size(c, slot);
  const uint32_t colour = sprite_colour(c, r.ld(SpriteArg::alpha));
  const ee_f32 sw = r.ld(SpriteArg::size_x) * t.w;
  const ee_f32 sh = r.ld(SpriteArg::size_y) * t.h;
  const uint16_t flags = r.ld(SpriteArg::flags);
  const bool fx = (flags & SPRITE_FLIP_X) != 0, fy = (flags & SPRITE_FLIP_Y) != 0;
  quad q;
  q.u0 = at_most(r.ld(fx ? SpriteArg::u1 : SpriteArg::u0) * t.w, t.w);
  q.u1 = at_most(r.ld(fx ? SpriteArg::u0 : SpriteArg::u1) * t.w, t.w);
  q.v0 = at_most(r.ld(fy ? SpriteArg::v1 : SpriteArg::v0) * t.h, t.h);
  q.v1 = at_most(r.ld(fy ? SpriteArg::v0 : SpriteArg::v1) * t.h, t.h);
  anchor(r.ld(SpriteArg::x), sw, flags & 3, q.x0, q.x1);
  anchor(r.ld(SpriteArg::y), sh, flags >> 2 & 3, q.y0, q.y1);
  put_quad(c, q, r.ld(SpriteArg::z), colour, colour);
  emit(c, slot, offset_pass_on(c) && r.ld(SpriteArg::offset_switch) != 0);
}

void gStripDrawTop(Core& c, uint32_t pos, uint32_t size, int32_t slot, int32_t mirror) {
  auto p = c.record<StripTopPos>(pos);
  auto s = c.record<StripTopSize>(size);
  const ee_f32 x = p.ld(StripTopPos::x), y = p.ld(StripTopPos::y), z = p.ld(StripTopPos::z);
  const ee_f32 w = to_f32(s.ld(StripTopSize::width));
  const ee_f32 h = to_f32(s.ld(StripTopSize::height));
  const uint32_t colour = current_colour(c) | 0xFF000000u;
  const tex_size t = slot_size(c, slot);
  quad q;
  q.x0 = x;
  q.x1 = x + (mirror != 0 ? -w : w);
  q.y0 = y + h;  // the first row is the bottom one
  q.y1 = y;
  q.u0 = EE_F32_ZERO;
  q.u1 = t.w;
  q.v0 = t.h;
  q.v1 = EE_F32_ZERO;
  put_quad(c, q, z, colour, colour);
  emit(c, slot, offset_pass_on(c));
}

void DrawStripSubS(Core& c, int32_t slot) { emit(c, slot, offset_pass_on(c)); }

void DrawStripSub5(Core& c, int32_t slot) {
  const uint32_t v = vertex_at(c, 0);
  if (offset_pass_on(c)) {
    nlDispStripTexOfsTrnsl(c, 5, v, slot);
  } else {
    nlDispStripTexTrnsl(c, 5, v, slot);
  }
}

void EasySpriteDrawEX(Core& c, int32_t slot, int32_t x, int32_t y, uint16_t flags, ee_f32 z, ee_f32 alpha) {
  draw_whole(c, slot, to_f32(x), to_f32(y), z, EE_F32_ONE, EE_F32_ONE, alpha, flags);
}

void EasySpriteDrawTR(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z, ee_f32 scale_x) {
  draw_whole(c, slot, to_f32(x), to_f32(y), z, scale_x, EE_F32_ONE, EE_F32_ONE, CENTRE_X_TOP_Y);
}

void EasySpriteDrawM(Core& c, int32_t slot, int32_t x, int32_t y, uint16_t flags, ee_f32 z, ee_f32 ua) {
  easy_record r(c, slot, to_f32(x), to_f32(y), z);
  const ee_f64 a = ee_soft_fptodp(c, ua);
  const ee_f64 b = ee_soft_dpadd(c, a, kHalfD);
  const ee_f32 ub = ee_soft_dptofp(c, b);
  r.set(sprite_quad::kHalf, EE_F32_ONE, ua, EE_F32_ZERO, ub, EE_F32_ONE, EE_F32_ONE, flags);
  gSpriteDraw_LibVersion(c, r.addr());
}

void EasySpriteDrawNum(Core& c, int32_t slot, int32_t x, int32_t y, int32_t digit_width, uint32_t number,
                       ee_f32 z) {
  const tex_size t = slot_size(c, slot);
  if (number >= 100) return;
  const ee_f32 dw = to_f32(digit_width);
  easy_record r(c, slot, to_f32(x), to_f32(y), z);
  // Ten cells of dw texels: cell d spans d x dw .. (d + 1) x dw, as fractions of the width.
  auto draw_digit = [&](uint32_t d) {
    const ee_f32 ua = to_f32(int32_t(d)) * dw / t.w;
    const ee_f32 ub = to_f32(int32_t(d + 1)) * dw / t.w;
    r.set(dw / t.w, EE_F32_ONE, ua, EE_F32_ZERO, ub, EE_F32_ONE, EE_F32_ONE, LEFT_X_BOTTOM_Y);
    gSpriteDraw_LibVersion(c, r.addr());
  };
  const uint32_t tens = (number * 205) >> 11 & 0x1F;  // number / 10 below 100
  draw_digit(tens);
  c.st(r.addr(), SpriteArg::x, c.ld(r.addr(), SpriteArg::x) + dw);
  draw_digit(uint8_t(number - 10 * tens));
}

void EasySpriteDrawFullScreen(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 scale, ee_f32 alpha) {
  draw_whole(c, slot, to_f32(x), to_f32(y), EE_F32_ONE, scale, scale, alpha, CENTRED);
}

void EasySpriteDrawBustUp(Core& c, int32_t slot, int32_t x, int32_t y, int32_t ua, int32_t ub, int32_t va,
                          int32_t vb, ee_f32 z) {
  easy_record r(c, slot, to_f32(x), to_f32(y), z);
  r.set(to_f32(int32_t(uint32_t(ub) - uint32_t(ua))), to_f32(int32_t(uint32_t(vb) - uint32_t(va))), to_f32(ua),
        to_f32(va), to_f32(ub), to_f32(vb), EE_F32_ONE, PIXELS_CENTRE_X_BOTTOM_Y);
  gSpriteDrawPS(c, r.addr());
}

void EasySpriteDrawVS(Core& c, int32_t slot, int32_t x, int32_t y, ee_f32 z) {
  easy_record r(c, slot, to_f32(x), to_f32(y), z);
  r.set(k160, k424, k104, EE_F32_ZERO, k264, k424, EE_F32_ONE, PIXELS_CENTRE_X_BOTTOM_Y);
  gSpriteDrawPS(c, r.addr());
}

void EasySpriteDrawFullScreenEX(Core& c) {
  const int32_t pict = c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::pict);
  if (pict >= 32 && pict < 40) {
    EasySpriteDrawEX(c, pict + GALLERY_DARK_SLOT_BASE, 0, 480, PIXELS_LEFT_X_BOTTOM_Y, k20, EE_F32_ONE);
    polydraw_FBox(c, 0x60000000u, EE_F32_ZERO, EE_F32_ZERO, k640, k480, k19);
  } else {
    EasySpriteDrawEX(c, GALLERY_BACKGROUND_SLOT, 0, 480, PIXELS_LEFT_X_BOTTOM_Y, k20, EE_F32_ONE);
  }
  const uint32_t slide = core_addr(c, brc_sym_gallery_slide);
  const ee_f32 base = c.ld_f32(core_addr(c, brc_sym_gallery_zoom));
  const ee_f32 x = to_f32(c.ld_s32(core_addr(c, brc_sym_gallery_pos_x)));
  const ee_f32 y = to_f32(c.ld_s32(core_addr(c, brc_sym_gallery_pos_y)));
  for (uint32_t i = 0; i < GALLERY_TRAIL; ++i) {
    const int32_t n = c.ld_s32(slide + 4 * i);
    // A running counter steps down, a positive one adding 0 + 1 + ... + n per mille to the zoom.
    uint32_t e = 1000;
    if (n > 0) e += uint32_t(uint64_t(n) * uint64_t(n + 1) / 2);
    if (n != 0) c.st_u32(slide + 4 * i, uint32_t(n) - 1);
    const ee_f32 scale = base * ee_fpu_cvt_s_w(int32_t(e)) / k1000;
    const ee_f64 steps = ee_soft_litodp(c, int32_t(GALLERY_TRAIL - i));
    const ee_f64 a = ee_soft_dpmul(c, steps, kEighthD);
    const ee_f32 alpha = ee_soft_dptofp(c, a);
    draw_whole(c, GALLERY_TRAIL_SLOT, x, y, EE_F32_ONE, scale, scale, alpha, CENTRED);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(gSpriteDraw_LibVersion, 0),     CORE_FN(gStripDrawTop, 0),        CORE_FN(DrawStripSubS, 0),
    CORE_FN(DrawStripSub5, 0),              CORE_FN(EasySpriteDrawEX, 0),     CORE_FN(EasySpriteDrawTR, 0),
    CORE_FN(EasySpriteDrawM, 0),            CORE_FN(EasySpriteDrawNum, 0),    CORE_FN(EasySpriteDrawFullScreen, 0),
    CORE_FN(EasySpriteDrawBustUp, 0),       CORE_FN(EasySpriteDrawVS, 0),     CORE_FN(EasySpriteDrawFullScreenEX, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_sprite_drawers = kFunctions;
