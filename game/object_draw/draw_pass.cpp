// The object drawing pass. Works are drawn in pool order; the draw list sorts by depth, so the order
// here decides only which of two draws at one depth comes first. Every SpriteArg the pass fills lives
// in a zeroed frame below the guest stack pointer, as the game's did.
#include "game/object_draw/draw_pass.h"

#include <array>

#include "game/records/battle.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/chars/jy_card.h"
#include "game/draw/boxes.h"
#include "game/draw/cells.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/draw/palettes.h"
#include "game/draw/rows/draw_pass.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/work_sprites.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/strip.h"
#include "game/effects/after_image.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr uint32_t kGrey = 0xC0C0C0;         // the grey colour offset, darkened by the fade
constexpr uint32_t kFighterNoShadow = 8;     // the character drawn without a shadow
constexpr uint32_t kTwoFirePalettes = 11;    // the character whose fire touches two sub-palettes only
constexpr int16_t kAfterImageDepth = 10;     // the after-images lie behind the fighter by this much
constexpr int16_t kAfterImageStep = 2;       // and each further one by this much
// Added to both priority and shadowpriority so the aura lies behind the fighter; kAuraAlpha
// becomes its alpha and, unless DRAW_AURA_ONE_ALPHA is set, its alpha2 too.
constexpr int16_t kAuraDepth = 18;
constexpr uint8_t kAuraAlpha = 128;
// How many consecutive sub-palettes from the fighter's palno take fire or lightning colours;
// kTwoFirePalettes lowers it to 2.
constexpr int32_t kFirePalettes = 4;
constexpr int32_t kPaletteColours = 15;      // entry 0 of a sub-palette stays transparent

constexpr ee_f32 kScreenWidth{0x44200000};   // 640.0
constexpr ee_f32 kScreenHeight{0x43F00000};  // 480.0
// Mirrors the pulse's step count in the second half of its 32-field cycle.
constexpr ee_f32 kSixteen{0x41800000};
constexpr ee_f64 kAlphaFloor{0x3F847AE147AE147B};   // 0.01
constexpr ee_f64 kPulseStep{0x3FA0000000000000};    // 0.03125
constexpr ee_f64 kPulseBase{0x3FB999999999999A};    // 0.1
constexpr ee_f64 kAuraStep{0x3F689374BC6A7EFA};     // 0.003
constexpr ee_f64 kAuraTop{0x3FA89374BC6A7EFA};      // 0.048
constexpr ee_f64 kAuraBase{0x3FF07AE147AE147B};     // 1.03
// Used as the aura's base scale when scalex is negative.
constexpr int32_t kAuraDefaultScale = 1000;
constexpr int32_t kRefereeFighting = 2;      // the referee state while the fighters fight

// The pass's tables (read-only data of the program).
constexpr std::array<uint32_t, 24> kCycles = {
    0x000000, 0x300808, 0x601010, 0x901818, 0xC02020, 0x901818, 0x601010, 0x300808,  // A: red
    0x000000, 0x080830, 0x101060, 0x181890, 0x2020C0, 0x181890, 0x101060, 0x080830,  // B: blue
    0x000000, 0x300830, 0x601060, 0x901890, 0xC020C0, 0x901890, 0x601060, 0x300830,  // C: violet
};
// Three colour and offset pairs read through the AfterImageColours fields by after_image and aura.
constexpr std::array<uint32_t, 6> kAfterImage = {0x3060FF, 0x60, 0x2040FF, 0x40, 0x401010, 0x401010};
// Indexed by the high byte of the flash code; kFlashDepths by its low byte, converted to a float
// depth for the box.
constexpr std::array<uint32_t, 16> kFlashColours = {
    0xFF000000, 0xFF7F0000, 0xFF007F00, 0xFF7F7F00, 0xFF00007F, 0xFF7F007F, 0xFF007F7F, 0xFF7F7F7F,
    0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};
constexpr std::array<int32_t, 2> kFlashDepths = {300, 3};
// The tables become little-endian bytes so kData can place them in the guest image at their
// symbols.
constexpr auto kCycleBytes = le_bytes(kCycles);
constexpr auto kAfterImageBytes = le_bytes(kAfterImage);
constexpr auto kFlashColourBytes = le_bytes(kFlashColours);
constexpr auto kFlashDepthBytes = le_bytes(kFlashDepths);
// A table whose length drifts from its record's byte size fails to compile instead of writing past
// it.
static_assert(kCycleBytes.size() == DrawColourCycles::bytes && kAfterImageBytes.size() == AfterImageColours::bytes);

// Both bits are needed: an alive but invisible work is not drawn.
constexpr uint32_t kDrawn = STATUS_ALIVE | STATUS_VISIBLE;

bool drawn(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & kDrawn) == kDrawn; }

// Read signed; callers mask it (&15, &7, &1, &16) to derive cycles, so its sign does not matter
// for them.
int32_t field_counter(Core& c) { return c.ld_s32(core_addr(c, brc_sym_field_counter)); }

uint32_t game_flags(Core& c) { return c.ld(brc_sym_g_info, GameInfo::flags); }

// The draw callback when the work has one, else `standard`; true when the callback ran.
template <class Draw>
bool callback_or(Core& c, uint32_t work, Draw standard) {
  // A zero drawfunc means no callback.
  const uint32_t fn = c.ld(work, CharacterWork::drawfunc);
  if (fn == 0) {
    standard(c, work);
    // False here tells draw_pool not to clear the colour, leaving that to the standard draw.
    return false;
  }
  call_indirect<ActFn>(c, fn, work);
  return true;
}

// The objects or the effects (the pool's first work): each drawn, a callback followed by a colour clear.
void draw_pool(Core& c, uint32_t pool, uint32_t count) {
  for (work_addr work : pool_works(pool, count)) {
    // The palette is reset before the drawn check, so it happens for every work in the pool,
    // skipped ones included.
    PXF_PalReset(c);
    if (!drawn(c, work)) continue;
    if (callback_or(c, work, GraphicExecute)) gCurrentColorClear(c);
  }
}

// The visible rectangles of the current cell, each built by `build` and drawn, turned about scr_pos
// when the work has a rotation.
template <class Build, class Draw>
void each_rectangle(Core& c, uint32_t work, uint32_t r, Build build, Draw draw) {
  // A do-while, so the current rectangle is always built and drawn once before Set_GCLVRectNext is
  // asked for the next; -1 ends the walk. Callers use it only after has_rectangle.
  do {
    build(c, work, r);
    draw(c, work, r);
  } while (Set_GCLVRectNext(c, work) != -1);
}

// vrectno -1 means the cell has no rectangles and the whole sprite goes through a non-UV draw.
bool has_rectangle(Core& c, uint32_t work) { return c.ld(work, CharacterWork::vrectno) != -1; }

void draw_rectangle(Core& c, uint32_t work, uint32_t r) {
  const int16_t angle = c.ld(work, CharacterWork::angle);
  if (angle != 0) {
    // The signed 16-bit angle is sign-extended before being passed as unsigned bits, so a negative
    // angle keeps its sign.
    gSpriteDrawUVAngle(c, r, core_addr(c, brc_sym_scr_pos), uint32_t(int32_t(angle)));
  } else {
    gSpriteDrawUV(c, r);
  }
}

// The shadow below a work: black, squashed to a sixth. Card mode builds the rectangles but draws none.
void draw_shadow(Core& c, uint32_t work, uint32_t r, bool card) {
  // Black is pushed for the shadow and popped at the end, so the caller's colour is back once the
  // shadow is done.
  gColPush(c, 0);
  SetSpriteStructShadow(c, work, r);
  if (!has_rectangle(c, work)) {
    // Without rectangles this draw runs whether or not card mode is set.
    gSpriteDraw_LibVersion(c, r);
  } else {
    each_rectangle(c, work, r, SetSpriteStructByVRectShadow, [card](Core& cc, uint32_t, uint32_t rr) {
      if (!card) gSpriteDrawUV(cc, rr);
    });
  }
  gColPop(c);
}

// The other fighter of a fighter's pool.
uint32_t other_fighter(Core& c, uint32_t work) {
  const uint32_t pool = c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr));
  // Side 0 gives work 1 of the fighter pool and side 1 gives work 0.
  return pool_work(pool, uint32_t(1 - int32_t(c.ld(work, CharacterWork::side))));
}

// The fire or lightning colours of this field into the fighter's sub-palettes.
void palette_effect(Core& c, int32_t slot, uint16_t character, uint32_t table) {
  // Colour entries are two bytes, and the low four bits of the counter pick the starting entry, so
  // the colours roll one entry per field over sixteen fields. For example, counter 37 gives 37 &
  // 15 = 5, so reading starts at table + 10. Every slot takes the same fifteen colours from there.
  const uint32_t colours = table + 2 * uint32_t(field_counter(c) & 15);
  const int32_t n = character == kTwoFirePalettes ? 2 : kFirePalettes;
  for (int32_t i = 0; i < n; ++i) nlSetPaletteData(c, slot + i, colours, kPaletteColours);
  // The main palette is set once, after all the sub-palettes are written.
  PXF_SetPaletteMain(c);
}

uint32_t cycle_colour(Core& c, const DrawColourCycles::field_array<uint32_t, 8>& cycle) {
  // The counter's low three bits pick one of the cycle's eight colours, one per field.
  return c.ld(brc_sym_DrawColourCycles, cycle.at(uint32_t(field_counter(c) & 7)));
}

// An after-image: a step further back, an eighth more transparent, in its colour and offset.
void after_image(Core& c, uint32_t work, uint32_t r, uint32_t colour, uint32_t offset) {
  auto w = c.record<CharacterWork>(work);
  // The changes are stored back into the work, so a second after-image builds on the first one's
  // depth and alpha. The caller brackets the calls with PushAfterImage and PopAfterImage.
  w.st(CharacterWork::priority, int16_t(w.ld(CharacterWork::priority) + kAfterImageStep));
  const uint8_t a = w.ld(CharacterWork::alpha);
  w.st(CharacterWork::alpha, uint8_t(a - a / 8));
  gCurrentColorSetARBG(c, colour);
  gSetObjColorOffset(c, offset);
  GraphicExecute_Playersub(c, work, r);
}

// With priority P, the first image lands at P + 12 with alpha 255 - 31 = 224. The second lands at
// P + 14 with alpha 224 - 28 = 196.
void after_images(Core& c, uint32_t work, uint32_t r) {
  PushAfterImage(c, work);
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::alpha, uint8_t(255));
  w.st(CharacterWork::priority, int16_t(w.ld(CharacterWork::priority) + kAfterImageDepth));
  const uint32_t colours = brc_sym_AfterImageColours;
  // The second image (argument 6) is tried only when the first (argument 3) was given.
  if (SetAfterImage(c, work, 3) != 0) {
    after_image(c, work, r, c.ld(colours, AfterImageColours::first), c.ld(colours, AfterImageColours::first_offset));
    if (SetAfterImage(c, work, 6) != 0)
      after_image(c, work, r, c.ld(colours, AfterImageColours::second),
                  c.ld(colours, AfterImageColours::second_offset));
  }
  gCurrentColorClear(c);
  gSetObjColorOffset(c, 0);
  PopAfterImage(c, work);
}

// The aura's growth this field: 0.003 per field up to 0.045, then back down over the next sixteen.
ee_f32 aura_growth(Core& c, int32_t counter) {
  // The low four bits count steps of 0.003. The float rounding happens before the mirror subtracts
  // from 0.048.
  const ee_f64 steps = ee_soft_litodp(c, counter & 15);
  const ee_f64 grown = ee_soft_dpmul(c, steps, kAuraStep);
  ee_f32 n = ee_soft_dptofp(c, grown);
  // For counter 5 the growth is 0.015. For counter 21, where bit 16 is set and 21 & 15 = 5, it is
  // 0.048 - 0.015 = 0.033. The first half runs from 0 to 0.045 and the second from 0.048 down to
  // 0.003.
  if ((counter & 16) != 0) {
    const ee_f64 d = ee_soft_fptodp(c, n);
    const ee_f64 back = ee_soft_dpsub(c, kAuraTop, d);
    n = ee_soft_dptofp(c, back);
  }
  return n;
}

// The instant-kill aura: the fighter again, larger and added on top, in the aura's colour.
void aura(Core& c, uint32_t work, uint32_t r, uint32_t flags) {
  auto w = c.record<CharacterWork>(work);
  // These four fields are saved here and restored by hand after PopAfterImage. Alpha, priority and
  // scalex, which are also changed, are bracketed only by PushAfterImage and PopAfterImage.
  const uint8_t alpha2 = w.ld(CharacterWork::alpha2);
  const int16_t second_depth = w.ld(CharacterWork::shadowpriority);
  const uint8_t blend2 = w.ld(CharacterWork::blend2);
  const uint8_t blend = w.ld(CharacterWork::blendmode);
  PushAfterImage(c, work);
  w.st(CharacterWork::alpha, kAuraAlpha);
  w.st(CharacterWork::blendmode, uint8_t(1));
  w.st(CharacterWork::blend2, uint8_t(1));
  const int16_t depth = int16_t(w.ld(CharacterWork::priority) + kAuraDepth);
  w.st(CharacterWork::priority, depth);
  w.st(CharacterWork::shadowpriority, depth);
  w.st(CharacterWork::alpha2, uint8_t((flags & DRAW_AURA_ONE_ALPHA) != 0 ? 0 : kAuraAlpha));
  const ee_f32 n = aura_growth(c, field_counter(c));
  const int16_t scale = w.ld(CharacterWork::scalex);
  // The new scale is base × (1.03 + growth). For example, scale 1000 at counter 5 gives 1000 ×
  // 1.045, about 1045.
  const ee_f64 base = ee_soft_litodp(c, scale < 0 ? kAuraDefaultScale : scale);
  const ee_f64 nd = ee_soft_fptodp(c, n);
  const ee_f64 factor = ee_soft_dpadd(c, nd, kAuraBase);
  const ee_f64 grown = ee_soft_dpmul(c, base, factor);
  w.st(CharacterWork::scalex, int16_t(ee_soft_dptoli(c, grown)));
  SetBlendingMode(c, 1);
  const uint32_t colours = brc_sym_AfterImageColours;
  gCurrentColorSetARBG(c, c.ld(colours, AfterImageColours::aura));
  gSetObjColorOffset(c, c.ld(colours, AfterImageColours::aura_offset));
  GraphicExecute_Playersub(c, work, r);
  gCurrentColorClear(c);
  gSetObjColorOffset(c, 0);
  PopAfterImage(c, work);
  w.st(CharacterWork::blend2, blend2);
  w.st(CharacterWork::blendmode, blend);
  w.st(CharacterWork::alpha2, alpha2);
  w.st(CharacterWork::shadowpriority, second_depth);
  // Blending goes back to mode 0, not to the saved blendmode.
  SetBlendingMode(c, 0);
}

bool aura_due(Core& c, uint32_t work, uint32_t player) {
  // The aura needs the fighter's itigekimode to be 1 and the referee to be in the fighting state.
  if (c.ld(player, PlayerData::itigekimode) != 1) return false;
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != kRefereeFighting) return false;
  const player_data_addr other = c.ld(other_fighter(c, work), CharacterWork::player);
  // When only this fighter is ready, the aura shows on every field.
  if (c.ld(other, PlayerData::itigekimode) != 1) return true;
  // Both ready: the two auras take turns, one field each.
  return uint32_t(field_counter(c) & 1) == c.ld(work, CharacterWork::side);
}

}  // namespace

void GraphicExecuteRoot(Core& c) {
  // The object scale is stored once per pass, before any work is drawn.
  c.st_u32(core_addr(c, brc_sym_obj_scale), GetObjScale(c).bits);
  gCurrentColorClear(c);
  PXF_PalReset(c);
  const uint32_t fighters = c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr));
  // A zero pool pointer skips the first fighter.
  if (fighters != 0 && drawn(c, fighters)) GraphicExecute_Player(c, fighters);
  PXF_PalReset(c);
  const work_addr second = pool_work(fighters, 1);
  if (drawn(c, second)) GraphicExecute_Player(c, second);
  gCurrentColorClear(c);
  draw_pool(c, c.ld_u32(core_addr(c, brc_sym_ObjectWork_ptr)), PASS_OBJECTS);
  draw_pool(c, c.ld_u32(core_addr(c, brc_sym_EffectWork_ptr)), PASS_EFFECTS);
  gCurrentColorClear(c);
  // The HUD is skipped when GAME_FLAG_NO_HUD is set or during a demo.
  if ((game_flags(c) & GAME_FLAG_NO_HUD) == 0 && c.ld(brc_sym_g_info, GameInfo::demo) == 0) {
    const uint32_t hud = c.ld_u32(core_addr(c, brc_sym_CockpitWork_ptr));
    for (work_addr work : pool_works(hud, PASS_HUD)) {
      PXF_PalReset(c);
      // The HUD is drawn while in use, visible or not.
      if ((c.ld(work, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
      // The result is ignored, so unlike draw_pool no colour clear follows a HUD callback.
      callback_or(c, work, GraphicExecute);
    }
  }
  PXF_PalReset(c);
}

void GraphicExecute(Core& c, uint32_t work) {
  // CellMain runs first; a work whose celltable is then zero has nothing to draw.
  CellMain(c, work);
  auto w = c.record<CharacterWork>(work);
  if (w.ld(CharacterWork::celltable) == 0) return;
  const uint32_t flags = w.ld(CharacterWork::drawflags);
  // Background objects vanish while the game is blacked out.
  if ((flags & DRAW_BG_OBJECT) != 0 && (game_flags(c) & GAME_FLAG_BLACKOUT) != 0) return;
  // The zeroed SpriteArg frame is released when the function returns.
  guest_frame frame(c, SpriteArg::bytes, true);
  const uint32_t r = frame.addr();
  SetSpriteStruct(c, work, r);
  const ee_f64 alpha = ee_soft_fptodp(c, c.ld(r, SpriteArg::alpha));
  // Alpha at or below 0.01 skips the draw but still clears the current colour.
  if (ee_soft_dpcmp(c, alpha, kAlphaFloor) <= 0) {
    gCurrentColorClear(c);
    return;
  }
  SetBlendingMode(c, w.ld(CharacterWork::blendmode));
  if (w.ld(CharacterWork::altpalon) != 0) {
    // The side picks a bank of sixteen slots: side 1 uses altpalno + 16.
    nlDispStripSetPalette(c, w.ld(CharacterWork::altpalno) + 16 * w.ld(CharacterWork::side));
  } else {
    PXF_PalReset(c);
  }
  if ((flags & (DRAW_FADE_COLOUR | DRAW_GREY)) != 0) gSetObjColorOffset(c, gStripGetFadeColor(c, kGrey));
  if (!has_rectangle(c, work)) {
    gSpriteDraw(c, r);
  } else {
    each_rectangle(c, work, r, SetSpriteStructByVRect, draw_rectangle);
  }
  if ((flags & (DRAW_FADE_COLOUR | DRAW_CYCLE_A | DRAW_CYCLE_B | DRAW_GREY)) != 0) gSetObjColorOffset(c, 0);
  gCurrentColorClear(c);
  // The shadow is drawn after the colour clear and never in card mode.
  if ((flags & DRAW_SHADOW) != 0) draw_shadow(c, work, r, false);
}

void GraphicExecute_Player(Core& c, uint32_t work) {
  CellMain(c, work);
  auto w = c.record<CharacterWork>(work);
  uint32_t flags = w.ld(CharacterWork::drawflags);
  const int32_t slot = w.ld(CharacterWork::palno);
  const uint16_t character = w.ld(CharacterWork::idno);
  // Fire takes precedence over lightning. Both set DRAW_PALETTE_CHANGED, so on the first field
  // with neither flag set the stored paltable is reloaded and the mark cleared. The local flags
  // are updated too, so later tests see the change.
  if ((flags & DRAW_FIRE) != 0) {
    palette_effect(c, slot, character, core_addr(c, brc_sym_fire_colours));
    w.st(CharacterWork::drawflags, flags |= DRAW_PALETTE_CHANGED);
  } else if ((flags & DRAW_LIGHTNING) != 0) {
    palette_effect(c, slot, character, core_addr(c, brc_sym_lightning_colours));
    w.st(CharacterWork::drawflags, flags |= DRAW_PALETTE_CHANGED);
  } else if ((flags & DRAW_PALETTE_CHANGED) != 0) {
    CurrentPaletteLoad(c, slot, w.ld(CharacterWork::paltable));
    w.st(CharacterWork::drawflags, flags &= ~DRAW_PALETTE_CHANGED);
  }

  // Only one colour treatment applies, in this order of precedence: black, then fade or grey, then
  // the cycles (A before B before C), then white.
  if ((flags & DRAW_BLACK) != 0) {
    gColPush(c, 0);
  } else if ((flags & (DRAW_FADE_COLOUR | DRAW_GREY)) != 0) {
    gSetObjColorOffset(c, gStripGetFadeColor(c, kGrey));
  } else if ((flags & (DRAW_CYCLE_A | DRAW_CYCLE_B | DRAW_CYCLE_C)) != 0) {
    const auto& cycle = (flags & DRAW_CYCLE_A) != 0   ? DrawColourCycles::a
                        : (flags & DRAW_CYCLE_B) != 0 ? DrawColourCycles::b
                                                      : DrawColourCycles::c;
    const uint32_t colour = cycle_colour(c, cycle);
    const uint32_t faded = gStripGetFadeColor(c, colour);
    gSetObjColorOffset(c, faded);
  } else if ((flags & DRAW_WHITE) != 0) {
    gColPush(c, 0xFFFFFF);
  }

  guest_frame frame(c, SpriteArg::bytes, true);
  const uint32_t r = frame.addr();
  GraphicExecute_Playersub(c, work, r);
  // The offset and the pushed colour are undone only for the flags that set them.
  if ((flags & (DRAW_FADE_COLOUR | DRAW_CYCLE_A | DRAW_CYCLE_B | DRAW_CYCLE_C | DRAW_GREY)) != 0)
    gSetObjColorOffset(c, 0);
  if ((flags & (DRAW_WHITE | DRAW_BLACK)) != 0) gColPop(c);
  // DRAW_SCREEN stops here, before the shadow, the after-image record and the aura.
  if ((flags & DRAW_SCREEN) != 0) return;

  const player_data_addr player = w.ld(CharacterWork::player);
  if ((flags & DRAW_NO_SHADOW) == 0 && character != kFighterNoShadow)
    draw_shadow(c, work, r, (c.ld(player, PlayerData::stateflags) & PLAYER_CARD_MODE) != 0);
  // Positions are recorded only outside hitstop, so the trail stands still during a hit stop.
  if (w.ld(CharacterWork::hitstop) == 0) SaveAfterImage(c, work);
  if ((c.ld(player, PlayerData::stateflags) & PLAYER_AFTER_IMAGES) != 0) after_images(c, work, r);
  if (aura_due(c, work, player)) aura(c, work, r, flags);
}

void GraphicExecute_Playersub(Core& c, uint32_t work, uint32_t r) {
  SetSpriteStruct(c, work, r);
  auto w = c.record<CharacterWork>(work);
  if ((w.ld(CharacterWork::drawflags) & DRAW_PULSE) != 0) {
    const int32_t counter = field_counter(c);
    // The pulse factor is 0.1 + e × 0.03125, with e mirrored to 16 - e in the second half. For
    // example, counter 8 gives 0.35, and counter 16 (e = 16) gives 0.6, so alpha is scaled between
    // 0.1 and 0.6.
    ee_f32 e = ee_fpu_cvt_s_w(counter & 15);
    if ((counter & 16) != 0) e = kSixteen - e;
    const ee_f64 ed = ee_soft_fptodp(c, e);
    const ee_f64 step = ee_soft_dpmul(c, ed, kPulseStep);
    const ee_f64 stepped = ee_soft_fptodp(c, ee_soft_dptofp(c, step));
    const ee_f64 factor = ee_soft_dpadd(c, stepped, kPulseBase);
    const ee_f32 f = ee_soft_dptofp(c, factor);
    c.st(r, SpriteArg::alpha, c.ld(r, SpriteArg::alpha) * f);
  }
  // With ALTPAL_OTHER_FIGHTER set, the other fighter's palno is used.
  const uint32_t palette_of = (w.ld(CharacterWork::altpalon) & ALTPAL_OTHER_FIGHTER) != 0 ? other_fighter(c, work) : work;
  nlDispStripSetPalette(c, c.ld(palette_of, CharacterWork::palno));
  if (!has_rectangle(c, work)) {
    SpriteDrawSph(c, r);
    return;
  }
  // In card mode each rectangle goes to JY_CradDraw with the work's acttime instead of the normal
  // draw.
  const bool card = (c.ld(w.ld(CharacterWork::player), PlayerData::stateflags) & PLAYER_CARD_MODE) != 0;
  each_rectangle(c, work, r, SetSpriteStructByVRect, [card](Core& cc, uint32_t wk, uint32_t rr) {
    if (card) {
      JY_CradDraw(cc, rr, cc.ld(wk, CharacterWork::acttime));
    } else {
      draw_rectangle(cc, wk, rr);
    }
  });
}

void DrawParent(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  // A work without a parent draws nothing.
  const work_addr parent = w.ld(CharacterWork::parent);
  if (parent == 0) return;
  auto p = c.record<CharacterWork>(parent);
  const int32_t x = p.ld(CharacterWork::posx);
  const int32_t y = p.ld(CharacterWork::posy);
  p.st(CharacterWork::posx, w.ld(CharacterWork::posx));
  p.st(CharacterWork::posy, w.ld(CharacterWork::posy));
  p.st(CharacterWork::alpha, w.ld(CharacterWork::alpha));
  // The parent is drawn with the child's position and alpha; only posx and posy are put back
  // afterwards.
  GraphicExecute_Player(c, parent);
  p.st(CharacterWork::posx, x);
  p.st(CharacterWork::posy, y);
}

void FlashExecute(Core& c) {
  auto g = c.record<GameInfo>(brc_sym_g_info);
  // Read as signed, so any nonzero count, negative ones included, draws the flash and counts
  // toward zero.
  const int8_t left = int8_t(g.ld(GameInfo::flash));
  if (left != 0) {
    const uint16_t code = g.ld(GameInfo::flash_code);
    uint32_t colour = c.ld(brc_sym_FlashColours, FlashColours::colour.at(code >> 8));
    const ee_f32 z = ee_fpu_cvt_s_w(c.ld(brc_sym_FlashDepths, FlashDepths::depth.at(code & 0xFF)));
    const uint32_t out_at = core_addr(c, brc_sym_flash_out);
    const int32_t out = c.ld_s32(out_at);
    // The fade runs once the remaining fields are at most flash_out. With flash_out 4 the alpha
    // byte goes 192 (-64 & 0xFF), 171, 128 and then 0 (256 / 1 = 256, which masks to 0), while
    // flash_out counts down.
    if (out != 0 && out >= left) {
      // The fade-out: the alpha falls by 256 / n over the last n fields.
      colour = (colour & 0x00FFFFFF) | uint32_t(-core_div_s32(256, out) & 0xFF) << 24;
      c.st_u32(out_at, uint32_t(out - 1));
    }
    // The box covers the whole 640×480 screen at the table's depth.
    polydraw_FBox(c, colour, EE_F32_ZERO, EE_F32_ZERO, kScreenWidth, kScreenHeight, z);
    g.st(GameInfo::flash, uint8_t(left - 1));
  }
  const uint8_t hit = g.ld(GameInfo::hitflash);
  // The hit flash counts down on every call, with or without a screen flash.
  if (hit != 0) g.st(GameInfo::hitflash, uint8_t(hit - 1));
}

void SetFlash(Core& c, int8_t fields, uint16_t code) {
  c.st(brc_sym_g_info, GameInfo::flash, uint8_t(fields));
  c.st(brc_sym_g_info, GameInfo::flash_code, code);
  // Clearing flash_out means a new flash has no fade. SetFlashOut must come after SetFlash, which
  // would otherwise undo it.
  c.st_u32(core_addr(c, brc_sym_flash_out), 0);
}

void SetFlashOut(Core& c, int32_t fields) { c.st_u32(core_addr(c, brc_sym_flash_out), uint32_t(fields)); }

int32_t GetBGObjCnt(Core& c) {
  const uint32_t pool = c.ld_u32(core_addr(c, brc_sym_EffectWork_ptr));
  int32_t n = 0;
  // Counts alive effects marked DRAW_BG_OBJECT; visibility is not required.
  for (work_addr work : pool_works(pool, PASS_EFFECTS)) {
    if ((c.ld(work, CharacterWork::status) & STATUS_ALIVE) != 0 &&
        (c.ld(work, CharacterWork::drawflags) & DRAW_BG_OBJECT) != 0)
      ++n;
  }
  return n;
}

// The integer argument is ignored.
void G_GraphicInit(Core& c, int32_t) { InitAfterImage(c); }

namespace {
// The entries under CORE_FN_AS(ActFn, ...) are registered with ActFn, the type callback_or uses to
// call a drawfunc.
const core_fn_def kFunctions[] = {
    CORE_FN(GraphicExecuteRoot, 0),     CORE_FN_AS(ActFn, GraphicExecute, 0),
    CORE_FN_AS(ActFn, GraphicExecute_Player, 0), CORE_FN(GraphicExecute_Playersub, 0),
    CORE_FN_AS(ActFn, DrawParent, 0),   CORE_FN(FlashExecute, 0),
    CORE_FN(SetFlash, 0),               CORE_FN(SetFlashOut, 0),
    CORE_FN(GetBGObjCnt, 0),            CORE_FN(G_GraphicInit, 0),
};
// Each table is written to its symbol's address in the module data.
const core_data kData[] = {
    {brc_sym_DrawColourCycles, kCycleBytes.data(), uint32_t(kCycleBytes.size())},
    {brc_sym_AfterImageColours, kAfterImageBytes.data(), uint32_t(kAfterImageBytes.size())},
    {brc_sym_FlashColours, kFlashColourBytes.data(), uint32_t(kFlashColourBytes.size())},
    {brc_sym_FlashDepths, kFlashDepthBytes.data(), uint32_t(kFlashDepthBytes.size())},
};
}  // namespace
// These spans are exported so the game's gathered lists can include this pass's functions and
// data.
const std::span<const core_fn_def> brc_fns_draw_pass = kFunctions;
const std::span<const core_data> brc_data_draw_pass = kData;
