// The sprite put. The texture is asked for before any other test, so a sprite refused for a full list
// or an off-screen corner still counts as a use of its slot in this field.
#include "game/draw/sprite_put.h"

#include "game/draw/draw_list.h"
#include "game/draw/frame.h"
#include "game/draw/packet.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/strip.h"
#include "game/draw/textures.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t QWORD = 16;
constexpr uint64_t PRIM_SPRITE_AA = 0x1D6;  // sprite, flat, textured, blended, antialiased, UV addressing
constexpr uint64_t PRIM_STRIP_AA = 0x1D4;   // the triangle strip, otherwise the same
constexpr uint64_t SPRITE_RGBAQ = 0x807F7F7F;  // the texture's own colours (0x80 is the GS's 1.0)
// Qword counts of the two packets: one GIF tag plus 8 register writes for the axis-aligned sprite,
// or plus 12 for the turned strip.
constexpr int32_t AXIS_QWORDS = 9;
constexpr int32_t TURNED_QWORDS = 13;
constexpr ee_f32 kHalf{0x3F000000u};
constexpr ee_f32 kTwo{0x40000000u};

// The two-bit anchor codes, read from flags bits 0-1 for x and bits 2-3 for y.
enum anchor : uint32_t { kNone = 0, kStart = 1, kCentre = 2, kEnd = 3 };

// A sprite's two edges on one axis from the position p, the extent e and the anchor.
void edges(uint32_t a, ee_f32 p, ee_f32 e, ee_f32& lo, ee_f32& hi) {
  // Worked: kCentre with p 100 and e 64 gives lo 68 and hi 132, while kStart gives 100 and 164.
  // Anchor 0 puts both edges at 0, not at p.
  switch (a) {
    case kStart: lo = p; hi = p + e; break;
    case kCentre: lo = p - e * kHalf; hi = p + e * kHalf; break;
    case kEnd: lo = p - e; hi = p; break;
    default: lo = hi = EE_F32_ZERO; break;
  }
}
// The same as offsets from the turning point.
void offsets(uint32_t a, ee_f32 e, ee_f32& lo, ee_f32& hi) {
  // Unlike edges, these leave out the position so the rotation can act on them; anchor 0 again
  // gives 0 and 0.
  switch (a) {
    case kStart: lo = EE_F32_ZERO; hi = e; break;
    case kCentre: lo = -(e / kTwo); hi = e / kTwo; break;
    case kEnd: lo = -e; hi = EE_F32_ZERO; break;
    default: lo = hi = EE_F32_ZERO; break;
  }
}

void st_quad(Core& c, uint32_t at, uint64_t low, uint64_t high) {
  c.st(at, GsQword::low, low);
  c.st(at, GsQword::high, high);
}

// Shared by both entry points; fractions says whether the rectangle u0..v1 is scaled by the
// texture's size or taken as texels.
void put(Core& c, uint32_t arg, bool fractions) {
  auto r = c.record<SpriteArg>(arg);
  const int32_t slot = r.ld(SpriteArg::slot);
  // The texture is set before any other test; an all-ones tex0 means it was refused, and nothing
  // is drawn.
  const uint64_t tex0 = PXF_SetTexture(c, slot);
  if (tex0 == ~uint64_t(0)) return;
  // An 8-byte guest frame receives the two 32-bit size words from PXF_GetSize, which are read back
  // as signed and converted to float.
  guest_frame size(c, 8);
  PXF_GetSize(c, slot, size.addr(0), size.addr(4));
  const ee_f32 tw = ee_fpu_cvt_s_w(c.ld_s32(size.addr(0)));
  const ee_f32 th = ee_fpu_cvt_s_w(c.ld_s32(size.addr(4)));
  // Example: size_x 0.5 on a 64-texel-wide texture gives w 32.
  const ee_f32 w = r.ld(SpriteArg::size_x) * tw;
  const ee_f32 h = r.ld(SpriteArg::size_y) * th;

  const uint16_t flags = r.ld(SpriteArg::flags);
  // A flip exchanges the two coordinates of its axis before any scaling, so the left vertices take
  // u1.
  const bool flip_u = flags & SPRITE_FLIP_X, flip_v = flags & SPRITE_FLIP_Y;
  ee_f32 u_left = r.ld(flip_u ? SpriteArg::u1 : SpriteArg::u0);
  ee_f32 u_right = r.ld(flip_u ? SpriteArg::u0 : SpriteArg::u1);
  ee_f32 v_top = r.ld(flip_v ? SpriteArg::v1 : SpriteArg::v0);
  ee_f32 v_bottom = r.ld(flip_v ? SpriteArg::v0 : SpriteArg::v1);
  if (fractions) {
    u_left *= tw;
    u_right *= tw;
    v_top *= th;
    v_bottom *= th;
  }
  const uint64_t uv_lt = draw_uv(u_left, v_top), uv_rt = draw_uv(u_right, v_top);
  const uint64_t uv_lb = draw_uv(u_left, v_bottom), uv_rb = draw_uv(u_right, v_bottom);
  const uint32_t ax = flags & 3, ay = flags >> 2 & 3;
  const ee_f32 x = r.ld(SpriteArg::x), y = r.ld(SpriteArg::y);
  const int32_t angle = r.ld(SpriteArg::angle);
  const uint64_t alpha = c.ld_u64(brc_sym_BlendWord);

  // Angle 0 takes the sprite primitive, which needs only two corners; any other angle builds a
  // four-vertex strip.
  if (angle == 0) {
    // draw_admit returns 0 when the list cannot take the packet, and the sprite is then dropped.
    const uint32_t at = draw_admit(c, AXIS_QWORDS);
    if (at == 0) return;
    ee_f32 left, right, top, bottom;
    edges(ax, x, w, left, right);
    edges(ay, y, h, top, bottom);
    if (XYCheck(c, left, top)) return;  // the first corner only
    const uint64_t regs[8][2] = {
        {tex0, GS_REG_TEX0_1},      {alpha, GS_REG_ALPHA_1},
        {PRIM_SPRITE_AA, GS_REG_PRIM}, {SPRITE_RGBAQ, GS_REG_RGBAQ},
        {uv_lt, GS_REG_UV},         {draw_xyz2(left, top), GS_REG_XYZ2},
        {uv_rb, GS_REG_UV},         {draw_xyz2(right, bottom), GS_REG_XYZ2},
    };
    // The tag's count of 8 must match the eight register qwords stored after it.
    st_quad(c, at, GIF_AD_TAG | 8, GIF_REG_AD);
    for (uint32_t i = 0; i < 8; ++i) st_quad(c, at + QWORD * (i + 1), regs[i][0], regs[i][1]);
    draw_commit(c, AXIS_QWORDS, r.ld(SpriteArg::z), slot);
    return;
  }

  const uint32_t at = draw_admit(c, TURNED_QWORDS);
  if (at == 0) return;
  ee_f32 d_left, d_right, d_top, d_bottom;
  offsets(ax, w, d_left, d_right);
  offsets(ay, h, d_top, d_bottom);
  // Only the low 16 bits of angle are passed to nlCos and nlSin.
  const ee_f32 co = nlCos(c, angle & 0xFFFF);
  const ee_f32 si = nlSin(c, angle & 0xFFFF);
  struct point {
    ee_f32 x, y;
  };
  // Each corner offset is turned and added to the position; with co 1 and si 0 a corner lands at
  // (x + dx, y + dy). The grouping fixes the order of float rounding.
  auto turn = [&](ee_f32 dx, ee_f32 dy) { return point{(x + dx * co) + dy * si, (y + dy * co) - dx * si}; };
  const point lt = turn(d_left, d_top), rt = turn(d_right, d_top);
  const point lb = turn(d_left, d_bottom), rb = turn(d_right, d_bottom);
  if (XYCheck(c, lt.x, lt.y)) return;
  // The order lt, rt, lb, rb makes the strip's two triangles cover the quad, and each UV write
  // comes before the XYZ2 write that emits its vertex.
  const uint64_t regs[12][2] = {
      {tex0, GS_REG_TEX0_1},        {alpha, GS_REG_ALPHA_1},
      {PRIM_STRIP_AA, GS_REG_PRIM}, {SPRITE_RGBAQ, GS_REG_RGBAQ},
      {uv_lt, GS_REG_UV},           {draw_xyz2(lt.x, lt.y), GS_REG_XYZ2},
      {uv_rt, GS_REG_UV},           {draw_xyz2(rt.x, rt.y), GS_REG_XYZ2},
      {uv_lb, GS_REG_UV},           {draw_xyz2(lb.x, lb.y), GS_REG_XYZ2},
      {uv_rb, GS_REG_UV},           {draw_xyz2(rb.x, rb.y), GS_REG_XYZ2},
  };
  st_quad(c, at, GIF_AD_TAG | 12, GIF_REG_AD);
  for (uint32_t i = 0; i < 12; ++i) st_quad(c, at + QWORD * (i + 1), regs[i][0], regs[i][1]);
  draw_commit(c, TURNED_QWORDS, r.ld(SpriteArg::z), slot);
}

}  // namespace

// nlSprPut reads the texture rectangle as fractions of the texture, and nlsSprPut reads it as
// texels.
void nlSprPut(Core& c, uint32_t arg) { put(c, arg, true); }
void nlsSprPut(Core& c, uint32_t arg) { put(c, arg, false); }

namespace {
const core_fn_def kFunctions[] = {CORE_FN(nlSprPut, 0), CORE_FN(nlsSprPut, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_sprite_put = kFunctions;
