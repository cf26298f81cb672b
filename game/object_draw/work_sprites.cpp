// Sprite records from works, and screen projection. Every sum, product, quotient and conversion is the
// EE's single precision in the order the game forms it: truncation makes the order part of the result
// (the two builders' y scales differ in the last bit for some per-mille values).
#include "game/object_draw/work_sprites.h"

#include "game/battle/screen.h"
#include "game/draw/cells.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/records/battle.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kSix{0x40C00000u};
constexpr ee_f32 kTen{0x41200000u};
constexpr ee_f32 k99{0x42C60000u};
constexpr ee_f32 k100{0x42C80000u};
constexpr ee_f32 k255{0x437F0000u};
constexpr ee_f32 k1000{0x447A0000u};
constexpr ee_f32 kCentreX{0x46FA0000u};  // 32,000: the screen's centre, 320 pixels, in 1/100 pixel
constexpr ee_f32 kCentreY{0x472BE000u};  // 44,000: 440 pixels, the ground line
constexpr ee_f64 kTenDouble{0x4024000000000000u};
constexpr uint8_t kBgTranslucentBelow = 64;  // g_info flags from here on hide background objects
constexpr int32_t kChaseDepthBg = 2;       // the chase effect's depth class of background objects
constexpr uint8_t kFacingLeft = 1;

ee_f32 f32_of(int32_t i) { return ee_fpu_cvt_s_w(i); }

ee_f32 zoom(Core& c) {
  return c.ld(c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr)), ScreenWork::scale_y);
}

// ((v - camera) x zoom + centre, 99 lower when negative) / 100: negative positions round toward the
// left, as the integer conversion of the collision boxes does.
ee_f32 project(Core& c, ee_f32 v, int32_t camera, ee_f32 centre) {
  ee_f32 s = (v - f32_of(camera)) * zoom(c) + centre;
  if (s < EE_F32_ZERO) s = s - k99;
  return s / k100;
}

// What the picture builders share of a work: its world position (the fighter's drawing offset added),
// its flags and facing, the per-mille scales as the scale factor applies them.
struct work_view {
  ee_f32 x{0}, y{0};
  uint32_t flags = 0;
  bool left = false;
  int16_t fx = 0, fy = 0;
  ee_f32 scale{0};
};

work_view view_of(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  work_view v;
  v.x = f32_of(w.ld(CharacterWork::posx));
  v.y = f32_of(w.ld(CharacterWork::posy));
  const player_data_addr player = w.ld(CharacterWork::player);
  if (player != 0) v.x = v.x + f32_of(c.ld(player, PlayerData::drawoffsetx));
  v.flags = w.ld(CharacterWork::drawflags);
  v.left = w.ld(CharacterWork::direction) == kFacingLeft;
  v.fx = w.ld(CharacterWork::scalex);
  v.fy = w.ld(CharacterWork::scaley);
  v.scale = c.ld_f32(core_addr(c, brc_sym_obj_scale));
  return v;
}

ee_f32 per_mille(int16_t f) { return f32_of(f) / k1000; }

// The size factors of a picture: g across, l down.
struct factors {
  ee_f32 g{0}, l{0};
};
factors picture_factors(const work_view& v) {
  factors k;
  if (v.flags & DRAW_SCREEN) {
    k.g = v.fx > 0 ? per_mille(v.fx) : kOne;
    k.l = v.fy > 0 ? per_mille(v.fy) : k.g;
  } else {
    k.g = v.fx > 0 ? v.scale * per_mille(v.fx) : v.scale;
    k.l = v.fy > 0 ? (v.scale * f32_of(v.fy)) / k1000 : k.g;
  }
  return k;
}

// A rectangle's factors: a screen-space work takes 1.0 as the base across, but the camera's scale
// down whenever it has a y scale.
factors rect_factors(const work_view& v) {
  const ee_f32 base = (v.flags & DRAW_SCREEN) ? kOne : v.scale;
  factors k;
  k.g = v.fx > 0 ? base * per_mille(v.fx) : base;
  k.l = v.fy > 0 ? v.scale * per_mille(v.fy) : k.g;
  return k;
}

ee_f32 alpha_of(uint8_t a) { return f32_of(a) / k255; }

enum class part { picture, shadow };

// The two picture builders: position, slot, the whole texture when the cell has no visible
// rectangle, alpha, and the stage objects' fade.
void build_picture(Core& c, uint32_t work, uint32_t arg, part which) {
  const work_view v = view_of(c, work);
  const factors k = picture_factors(v);
  auto w = c.record<CharacterWork>(work);
  auto r = c.record<SpriteArg>(arg);
  const ee_f32 offset_x = f32_of(w.ld(CharacterWork::celloffsetx));
  const ee_f32 offset_y = f32_of(w.ld(CharacterWork::celloffsety));
  const ee_f32 depth = f32_of(w.ld(CharacterWork::priority));
  const bool shadow = which == part::shadow;
  if (v.flags & DRAW_SCREEN) {
    r.st(SpriteArg::flags, SPRITE_LEFT_BOTTOM);
    r.st(SpriteArg::x, v.x / k100 + offset_x * k.g);
    r.st(SpriteArg::y, v.y / k100 + offset_y * k.l);
    r.st(SpriteArg::z, depth + kOne);
  } else {
    const uint32_t pos = core_addr(c, brc_sym_scr_pos);
    const ee_f32 sx = ObjWorld2ScreenX(c, v.x);
    c.st(pos, ScreenPoint::x, sx);
    ee_f32 sy{0};
    if (shadow) {
      sy = ObjWorld2ScreenY(c, -v.y / kSix);
    } else {
      sy = (v.flags & DRAW_SCREEN_Y) ? v.y / k100 : ObjWorld2ScreenY(c, v.y);
    }
    c.st(pos, ScreenPoint::y, sy);
    if (v.left) {
      r.st(SpriteArg::flags, shadow ? SPRITE_RIGHT_TOP_FLIP_XY : SPRITE_RIGHT_BOTTOM_FLIP_X);
      r.st(SpriteArg::x, sx - offset_x * k.g);
    } else {
      r.st(SpriteArg::flags, shadow ? SPRITE_LEFT_TOP_FLIP_Y : SPRITE_LEFT_BOTTOM);
      r.st(SpriteArg::x, sx + offset_x * k.g);
    }
    if (shadow) {
      r.st(SpriteArg::y, sy - (offset_y * k.l) / kSix);
      r.st(SpriteArg::z, depth + kTen);
    } else {
      r.st(SpriteArg::y, sy + offset_y * k.l);
      r.st(SpriteArg::z, depth);
    }
  }
  int32_t slot = w.ld(CharacterWork::slotno);
  if (w.ld(CharacterWork::cellbase) == 0) slot += w.ld(CharacterWork::slottop);
  r.st(SpriteArg::slot, slot);
  if (Set_GCLVRect(c, work) < 0) {
    r.st(SpriteArg::u0, EE_F32_ZERO);
    r.st(SpriteArg::v0, EE_F32_ZERO);
    r.st(SpriteArg::u1, kOne);
    r.st(SpriteArg::v1, kOne);
    r.st(SpriteArg::size_x, k.g);
    r.st(SpriteArg::size_y, shadow ? k.l / kSix : k.l);
  } else {
    // The rectangle builders set their own sizes; a shadow's present one is squashed all the same.
    if (shadow) r.st(SpriteArg::size_y, r.ld(SpriteArg::size_y) / kSix);
    const uint32_t anchor = core_addr(c, brc_sym_rect_anchor);
    c.st(anchor, ScreenPoint::x, r.ld(SpriteArg::x));
    c.st(anchor, ScreenPoint::y, r.ld(SpriteArg::y));
  }
  r.st(SpriteArg::offset_switch, int16_t(1));
  r.st(SpriteArg::angle, 0);
  ee_f32 alpha = alpha_of(w.ld(CharacterWork::alpha));
  if (v.flags & DRAW_BG_OBJECT) {
    const uint8_t game_flags = c.ld(core_addr(c, brc_sym_g_info), GameInfo::flags);
    alpha = game_flags < kBgTranslucentBelow ? alpha * GetChaseTrnsl(c, kChaseDepthBg) : EE_F32_ZERO;
    gCurrentColorSet(c, GetBGFade(c));
    if (GetBGFade(c) == EE_F32_ZERO) alpha = EE_F32_ZERO;
  }
  r.st(SpriteArg::alpha, alpha);
}

// The two rectangle builders: the current visible rectangle's part of the texture, placed from the
// anchor the picture builder left; the second kind takes the work's second depth, alpha and blend.
void build_rect(Core& c, uint32_t work, uint32_t arg, part which) {
  const work_view v = view_of(c, work);
  const factors k = rect_factors(v);
  auto w = c.record<CharacterWork>(work);
  auto r = c.record<SpriteArg>(arg);
  auto e = c.record(GCL_ENTRIES.at(uint8_t(w.ld(CharacterWork::vrectno))).in(w.ld(CharacterWork::vrect)));
  const bool shadow = which == part::shadow;
  const sprite_tex_size tex = sprite_slot_size(c, r.ld(SpriteArg::slot));
  const int16_t ex = e.ld(GclEntry::x), ey = e.ld(GclEntry::y);
  const int32_t width = e.ld(GclEntry::width), height = e.ld(GclEntry::height);
  const ee_f32 fwidth = f32_of(width), fheight = f32_of(height);

  r.st(SpriteArg::size_x, fwidth * k.g);
  r.st(SpriteArg::size_y, shadow ? (fheight * k.l) / kSix : fheight * k.l);
  const uint32_t anchor = core_addr(c, brc_sym_rect_anchor);
  const ee_f32 across = f32_of(8 * e.ld(GclEntry::column) + ex) * k.g;
  const ee_f32 ax = c.ld(anchor, ScreenPoint::x);
  r.st(SpriteArg::x, v.left && !(v.flags & DRAW_SCREEN) ? ax - across : ax + across);
  const ee_f32 down = f32_of(8 * e.ld(GclEntry::row) + ey + height - w.ld(CharacterWork::cellheight));
  const ee_f32 ay = c.ld(anchor, ScreenPoint::y);
  r.st(SpriteArg::y, shadow ? ay - down * (k.l / kSix) : ay + down * k.l);

  ee_f32 u0 = f32_of(ex) / tex.w;
  ee_f32 v0 = -(f32_of(ey) + fheight) / tex.h;
  ee_f32 u1 = (f32_of(ex) + fwidth) / tex.w;
  ee_f32 v1 = -f32_of(ey) / tex.h;
  if (u0 < EE_F32_ZERO) {
    u1 = u1 - u0;
    u0 = EE_F32_ZERO;
  }
  uint8_t blend = 0;
  if (e.ld(GclEntry::type) == GCL_VRECT_SECOND) {
    r.st(SpriteArg::z, f32_of(w.ld(CharacterWork::shadowpriority)));
    r.st(SpriteArg::alpha, alpha_of(w.ld(CharacterWork::alpha2)));
    blend = w.ld(CharacterWork::blend2);
    if (v.flags & DRAW_FLIP_SECOND_Y) std::swap(v0, v1);
  } else {
    r.st(SpriteArg::z, f32_of(w.ld(CharacterWork::priority)));
    r.st(SpriteArg::alpha, alpha_of(w.ld(CharacterWork::alpha)));
    blend = w.ld(CharacterWork::blendmode);
  }
  r.st(SpriteArg::u0, u0);
  r.st(SpriteArg::v0, v0);
  r.st(SpriteArg::u1, u1);
  r.st(SpriteArg::v1, v1);
  SetBlendingMode(c, blend);
  if (shadow) {
    // The shadow's depth is the one sum the game forms in double precision.
    const ee_f64 depth = ee_soft_fptodp(c, f32_of(w.ld(CharacterWork::priority)));
    const ee_f64 sum = ee_soft_dpadd(c, depth, kTenDouble);
    r.st(SpriteArg::z, ee_soft_dptofp(c, sum));
  }
}

}  // namespace

ee_f32 ObjWorld2ScreenX(Core& c, ee_f32 x) {
  return project(c, x, c.ld_s32(core_addr(c, brc_sym_camera_x)), kCentreX);
}

ee_f32 ObjWorld2ScreenY(Core& c, ee_f32 y) {
  return project(c, y, c.ld_s32(core_addr(c, brc_sym_camera_y)), kCentreY);
}

ee_f32 ObjWorld2ScreenV(Core& c, uint32_t work, uint32_t out) {
  auto w = c.record<CharacterWork>(work);
  const ee_f32 x = ObjWorld2ScreenX(c, f32_of(w.ld(CharacterWork::posx)));
  c.st(out, ProjectedPoint::x, x);
  const ee_f32 y = ObjWorld2ScreenY(c, f32_of(w.ld(CharacterWork::posy)));
  c.st(out, ProjectedPoint::y, y);
  const ee_f32 z = zoom(c);
  c.st(out, ProjectedPoint::zoom, z);
  return z;
}

ee_f32 GetObjScale(Core& c) { return zoom(c); }

void SetSpriteStruct(Core& c, uint32_t work, uint32_t arg) { build_picture(c, work, arg, part::picture); }
void SetSpriteStructShadow(Core& c, uint32_t work, uint32_t arg) { build_picture(c, work, arg, part::shadow); }
void SetSpriteStructByVRect(Core& c, uint32_t work, uint32_t arg) { build_rect(c, work, arg, part::picture); }
void SetSpriteStructByVRectShadow(Core& c, uint32_t work, uint32_t arg) { build_rect(c, work, arg, part::shadow); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(ObjWorld2ScreenX, 0), CORE_FN(ObjWorld2ScreenY, 0), CORE_FN(ObjWorld2ScreenV, 0), CORE_FN(GetObjScale, 0), CORE_FN(SetSpriteStruct, 0), CORE_FN(SetSpriteStructShadow, 0), CORE_FN(SetSpriteStructByVRect, 0), CORE_FN(SetSpriteStructByVRectShadow, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_work_sprites = kFunctions;
