// The opponents' icon column and the stage preview; see stage_icons.h.
#include "game/menus/stage_icons.h"

#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr int32_t kComingSlot = 20;     // the coming opponent's picture
constexpr int32_t kIconSlots = 37;      // character id k's icon is slot 37 + k
constexpr uint32_t kOpponentList = 16;  // bytes of a side's opponent list
constexpr int32_t kPerStrip = 5;        // stages on each film strip
constexpr int32_t kLeftStrip = 40, kRightStrip = 527;
constexpr int32_t kColumnTop = 216, kRowStep = 62;
constexpr ee_f32 kIconLift{0x42940000u};     // 74: the icon's bottom edge above its row
constexpr ee_f32 kIconScaleX{0x3F100000u};   // 0.5625
constexpr ee_f32 kIconScaleY{0x3ED80000u};   // 0.421875
constexpr ee_f32 kIconDepth{0x41100000u};    // 9.0
constexpr uint16_t kIconFlags = 0x20d;       // left edge, bottom edge

constexpr ee_f32 kHalfScaleX{0x3F200000u};   // 0.625
constexpr ee_f32 kHalfScaleY{0x3EC80000u};   // 0.390625
constexpr ee_f32 kLowerHalfTop{0x3F000000u};     // 0.5
constexpr ee_f32 kLowerHalfBottom{0x3F640000u};  // 0.890625
constexpr ee_f64 kHalfWidth{0x4074000000000000ULL};  // 320.0
constexpr uint16_t kPreviewFlags = 5;        // left edge, top edge

// A sprite of the whole record on the stack, drawn.
struct stack_sprite {
  // Reserves SpriteArg::bytes on the guest stack; the sprite record lives only as long as this
  // object.
  guest_frame frame;
  explicit stack_sprite(Core& c) : frame(c, SpriteArg::bytes, true) {}
  uint32_t addr() const { return frame.addr(); }
};

void icon(Core& c, int32_t slot, ee_f32 x, ee_f32 y) {
  stack_sprite s(c);
  auto r = c.record<SpriteArg>(s.addr());
  r.st(SpriteArg::slot, slot);
  r.st(SpriteArg::x, x);
  r.st(SpriteArg::y, y);
  r.st(SpriteArg::z, kIconDepth);
  r.st(SpriteArg::size_x, kIconScaleX);
  r.st(SpriteArg::size_y, kIconScaleY);
  r.st(SpriteArg::u0, EE_F32_ZERO);
  r.st(SpriteArg::v0, EE_F32_ZERO);
  // The texture extent is set equal to the scale.
  r.st(SpriteArg::u1, kIconScaleX);
  r.st(SpriteArg::v1, kIconScaleY);
  r.st(SpriteArg::angle, 0);
  r.st(SpriteArg::alpha, EE_F32_ONE);
  r.st(SpriteArg::offset_switch, int16_t(0));
  r.st(SpriteArg::flags, kIconFlags);
  gSpriteDraw_LibVersion(c, s.addr());
}

// Draws a preview piece at the preview scale, using texture rows v0 to v1 and the preview's edge
// flags.
void half(Core& c, int32_t slot, ee_f32 x, ee_f32 y, ee_f32 depth, ee_f32 v0, ee_f32 v1) {
  stack_sprite s(c);
  auto r = c.record<SpriteArg>(s.addr());
  r.st(SpriteArg::slot, slot);
  r.st(SpriteArg::x, x);
  r.st(SpriteArg::y, y);
  r.st(SpriteArg::z, depth);
  r.st(SpriteArg::size_x, kHalfScaleX);
  r.st(SpriteArg::size_y, kHalfScaleY);
  r.st(SpriteArg::u0, EE_F32_ZERO);
  r.st(SpriteArg::v0, v0);
  r.st(SpriteArg::u1, kHalfScaleX);
  r.st(SpriteArg::v1, v1);
  r.st(SpriteArg::angle, 0);
  r.st(SpriteArg::alpha, EE_F32_ONE);
  r.st(SpriteArg::offset_switch, int16_t(0));
  r.st(SpriteArg::flags, kPreviewFlags);
  gSpriteDraw_LibVersion(c, s.addr());
}

}  // namespace

void DrawIcon(Core& c, int32_t offset) {
  const uint32_t side = c.ld(brc_sym_g_info, GameInfo::player_side);
  // byte_66 is read as a signed byte, so a negative count draws nothing. Otherwise the loop draws
  // count + 1 icons, and the last one is the coming opponent.
  const int8_t stage = int8_t(c.ld(brc_sym_g_info, GameInfo::byte_66.at(side)));
  for (int32_t k = 0; k <= stage; ++k) {
    int32_t slot = kComingSlot;
    // Earlier entries take the opponent id from this side's 16-byte list in side_block; the icon
    // slot is 37 + id.
    if (k != stage) slot = kIconSlots + c.ld(brc_sym_g_info, GameInfo::side_block.at(kOpponentList * side + uint32_t(k)));
    const int32_t x = k >= kPerStrip ? kRightStrip : kLeftStrip;
    const int32_t strip = core_div_s32(k, kPerStrip);
    // The first five entries go down the left strip and the rest restart at the top of the right
    // one. For example, k = 6 gives strip 1, x 527 and y 216 - offset + 62, from which the 74-unit
    // lift is then subtracted.
    const ee_f32 row = ee_fpu_cvt_s_w(kColumnTop - offset + kRowStep * k - kRowStep * kPerStrip * strip);
    icon(c, slot, ee_fpu_cvt_s_w(x), row - kIconLift);
  }
}

void DrawIconSub(Core& c, int32_t n, int32_t x, int32_t y, int32_t current) {
  // When current is zero the slot is n + 38, one past n's character icon slot.
  const int32_t slot = current != 0 ? kComingSlot : n + kIconSlots + 1;
  icon(c, slot, ee_fpu_cvt_s_w(x), ee_fpu_cvt_s_w(y) - kIconLift);
}

void DrawBG(Core& c, int32_t slot, ee_f32 x, ee_f32 y, ee_f32 depth) {
  // The first piece takes texture rows 0 to 0.390625 at x. The second takes rows 0.5 to 0.890625
  // at x + 320, a sum worked out in double precision and then narrowed back to single.
  half(c, slot, x, y, depth, EE_F32_ZERO, kHalfScaleY);
  const ee_f64 xd = ee_soft_fptodp(c, x);
  const ee_f64 right = ee_soft_dpadd(c, xd, kHalfWidth);
  const ee_f32 right_x = ee_soft_dptofp(c, right);
  half(c, slot, right_x, y, depth, kLowerHalfTop, kLowerHalfBottom);
}

namespace {
// The three drawers, registered as game-mode functions.
const core_fn_def kFunctions[] = {CORE_FN(DrawIcon, 0), CORE_FN(DrawIconSub, 0), CORE_FN(DrawBG, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_stage_icons = kFunctions;
