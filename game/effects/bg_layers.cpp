// The stage background's records and layers; see bg_layers.h.
#include "game/effects/bg_layers.h"

#include "game/battle/pools.h"
#include "game/battle/screen.h"
#include "game/draw/bg_strip.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/textures.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_bg.h"
#include "game/runtime/frame.h"
#include "game/system/heap.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/records/rows/pools.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"

namespace {

constexpr int32_t kScreenCentre = 32000;  // 320 pixels in world units
constexpr int32_t kWorldPerPixel = 100;
constexpr ee_f32 kScreenWidth{0x44200000u};   // 640.0
constexpr ee_f32 kScreenHeight{0x43F00000u};  // 480.0
constexpr uint32_t kViewBytes = 12;
constexpr uint32_t kHeightTableBytes = 4 * BG_TEXTURES;

// Works in three truncated steps: the offset from the view's x scroll becomes an integer, the
// scaled offset is truncated again, and the centre is added before dividing by 100. World x 12345
// at scroll 0 and scale 1 gives (12345 + 32000) / 100 = 443. At scroll 1.0 and scale 0.8, world x
// 0 gives -1, then -0.8 truncated to 0, then 320.
int32_t screen_x(Core& c, ee_f32 x) {
  const uint32_t view = c.ld_u32(core_addr(c, brc_sym_BgView_ptr));
  const int32_t from_left = ee_fpu_cvt_w_s(x - c.ld(view, BgView::x_scroll));
  const int32_t scaled = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(from_left) * c.ld(view, BgView::scale));
  return core_div_s32(scaled + kScreenCentre, kWorldPerPixel);
}

uint32_t record_at(uint32_t first, int32_t i) { return first + BgWork::bytes * uint32_t(i); }

// Each visible record of the run, after the placer filled the strip record.
template <class Draw>
void each_placed(Core& c, uint32_t first, uint32_t strip, int32_t count, Draw draw) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t r = record_at(first, i);
    if (BG_SpriteSetSub(c, r, strip) != 0) draw(r);
  }
}

// The row-start flag's first record draws the row with its y; the rest of the row reuse it.
bool take_row_start(Core& c) {
  const uint32_t at = core_addr(c, brc_sym_BgRowStart);
  // Reading the flag also clears it, so only the first drawn record of a row takes the drawer that
  // sets y.
  if (c.ld_s32(at) == 0) return false;
  c.st_u32(at, 0);
  return true;
}

void copy_translucent(Core& c, uint32_t record, uint32_t strip) {
  // The strip's offset_switch takes this record's translucent half, so the drawer sees the
  // record's own setting.
  c.st(strip, SpriteArg::offset_switch, c.ld(record, BgWork::translucent));
}

void show_or_hide(Core& c, uint32_t command) {
  // Only commands 8 and 9 reach here: 8 shows the layer, and anything else hides it.
  const int16_t layer = c.ld(command, BgScriptCommand::arg);
  if (c.ld(command, BgScriptCommand::command) == BG_CMD_SHOW) BGLayerVisualON(c, layer);
  else BGLayerVisualOFF(c, layer);
}

}  // namespace

void BG_Move(Core&) {}

int32_t BGWorld2ScreenX(Core& c, int32_t x) { return screen_x(c, ee_fpu_cvt_s_w(x)); }

int32_t BG_SpriteSetSub(Core& c, uint32_t record, uint32_t strip) {
  auto r = c.record<BgWork>(record);
  auto s = c.record<SpriteArg>(strip);
  const uint32_t last_at = core_addr(c, brc_sym_BgLastRowY);
  const uint32_t hidden_at = core_addr(c, brc_sym_BgRowHidden);
  const int32_t y = r.ld(BgWork::world_y);
  // A record is on the row placed last when its world y equals the stored row y after both are
  // made floats.
  const bool same_row = ee_fpu_cvt_s_w(y) == ee_fpu_cvt_s_w(c.ld_s32(last_at));
  // Records of a row that was culled return 0 and leave the strip as it is.
  if (same_row && c.ld_s32(hidden_at) != 0) return 0;
  // The guest frame gives PXF_GetSize room for its width and height outputs.
  guest_frame size(c, SlotSize::bytes, false);
  const int16_t sprite = r.ld(BgWork::half_18);
  PXF_GetSize(c, sprite, SlotSize::width.in(size.addr()), SlotSize::height.in(size.addr()));
  const int32_t w = c.ld(size.addr(), SlotSize::width);
  const int32_t h = c.ld(size.addr(), SlotSize::height);
  if (!same_row) {
    const ee_f32 top = ee_fpu_cvt_s_w(BGWorld2ScreenY(c, y));
    s.st(SpriteArg::y, top);
    // The row y is stored before the cull test, so the rest of a culled row still counts as the
    // same row and is skipped.
    c.st_u32(last_at, uint32_t(y));
    const ee_f32 foot = ee_fpu_cvt_s_w(y) + ee_fpu_cvt_s_w(h * kWorldPerPixel);
    const ee_f32 bottom = ee_fpu_cvt_s_w(bg_screen_y(c, foot));
    s.st(SpriteArg::size_y, bottom);
    // The row is culled only when its bottom is above 0 or its top is below 480, so a row touching
    // either edge is kept. A 512-pixel-tall texture at world y -51100 keeps a bottom above 0 and
    // is drawn.
    if (bottom < EE_F32_ZERO || kScreenHeight < top) {
      c.st_u32(hidden_at, 1);
      return 0;
    }
    c.st_u32(hidden_at, 0);
    // This row-start flag tells the setters that the next drawn record must also set the strip's
    // y.
    c.st_u32(core_addr(c, brc_sym_BgRowStart), 1);
  }
  const int32_t x = r.ld(BgWork::world_x);
  const ee_f32 left = ee_fpu_cvt_s_w(BGWorld2ScreenX(c, x));
  s.st(SpriteArg::x, left);
  // Horizontal culling drops only this record: the row stays shown, and if the row's first record
  // is culled here, the row-start flag stays set for the next record. A 64-pixel sprite at world
  // (0, 5000) is placed at left 320, right 384, top 50 and bottom 82.
  if (kScreenWidth < left) return 0;
  const ee_f32 edge = ee_fpu_cvt_s_w(x) + ee_fpu_cvt_s_w(w * kWorldPerPixel);
  const ee_f32 right = ee_fpu_cvt_s_w(screen_x(c, edge));
  s.st(SpriteArg::size_x, right);
  if (right < EE_F32_ZERO) return 0;
  // The slot is stored only for records that are drawn.
  s.st(SpriteArg::slot, int32_t(sprite));
  return 1;
}

void BG_SpriteSet(Core& c, uint32_t record, uint32_t strip, int32_t count) {
  // The first record drawn after a row start copies its translucent flag and draws with y. The
  // rest of the row skip y, and their drawer is chosen by the record's own translucent half, which
  // is not copied into the strip.
  each_placed(c, record, strip, count, [&](uint32_t r) {
    if (c.ld_s32(core_addr(c, brc_sym_BgRowStart)) != 0) {
      copy_translucent(c, r, strip);
      gStripDraw_BGFast(c, strip);
      c.st_u32(core_addr(c, brc_sym_BgRowStart), 0);
    } else if (c.ld(r, BgWork::translucent) != 0) {
      gStripDraw_BGFastSkipY_TRS(c, strip);
    } else {
      gStripDraw_BGFastSkipY_OPQ(c, strip);
    }
  });
}

void BG_SpriteSetR(Core& c, uint32_t record, uint32_t strip, int32_t count) {
  // Every placed record copies its translucent flag and draws mirrored; the row-start flag is left
  // as it is.
  each_placed(c, record, strip, count, [&](uint32_t r) {
    copy_translucent(c, r, strip);
    gStripDraw_BGFastReverse(c, strip);
  });
}

void BG_SpriteSetW(Core& c, uint32_t record, uint32_t strip, int32_t count) {
  each_placed(c, record, strip, count, [&](uint32_t r) {
    copy_translucent(c, r, strip);
    gWaveStripDraw(c, strip);
  });
}

// The chase-fade setters draw every record translucent.
void BG_SpriteSetC(Core& c, uint32_t record, uint32_t strip, int32_t count) {
  // Set once before the loop; no record copies its own flag here, so every drawer sees 1.
  c.st(strip, SpriteArg::offset_switch, int16_t(1));
  each_placed(c, record, strip, count, [&](uint32_t) {
    if (take_row_start(c)) gStripDraw_BGFast(c, strip);
    else gStripDraw_BGFastSkipY_TRS(c, strip);
  });
}

void BG_SpriteSetCR(Core& c, uint32_t record, uint32_t strip, int32_t count) {
  c.st(strip, SpriteArg::offset_switch, int16_t(1));
  each_placed(c, record, strip, count, [&](uint32_t) { gStripDraw_BGFastReverse(c, strip); });
}

void BG_SpriteSetCW(Core& c, uint32_t record, uint32_t strip, int32_t count) {
  c.st(strip, SpriteArg::offset_switch, int16_t(1));
  each_placed(c, record, strip, count, [&](uint32_t) { gWaveStripDraw(c, strip); });
}

// A slot plays groups: a command 7 (its wait) followed by shows and hides. The group after the
// command 7 the cursor stands on runs when the timer reaches the current wait; after the last group
// the slot starts again from its first command 7.
void BGLayerAnimetion(Core& c) {
  const uint32_t slots = core_addr(c, brc_sym_LayerAnimSlots);
  for (uint32_t i = 0; i < LAYER_ANIM_SLOTS; ++i) {
    auto s = c.record(LayerAnimSlots::slot.at(i).in(slots));
    const uint32_t start = s.ld(LayerAnimSlot::start);
    // A start of 0 marks a free slot.
    if (start == 0) continue;
    const int16_t timer = int16_t(s.ld(LayerAnimSlot::timer) + 1);
    s.st(LayerAnimSlot::timer, timer);
    // A wait of 0 runs the group at once on the first field; the walk below sets the wait for
    // later groups.
    if (timer < s.ld(LayerAnimSlot::wait)) continue;
    s.st(LayerAnimSlot::timer, int16_t(0));
    const uint32_t group = s.ld(LayerAnimSlot::cursor);
    uint32_t at = group;
    for (;;) {
      // The walk moves forward in 4-byte steps and runs shows and hides until it reaches any other
      // command, leaving the cursor on that command.
      at += BG_ANIM_STEP;
      s.st(LayerAnimSlot::cursor, at);
      const uint8_t command = c.ld(at, BgScriptCommand::command);
      if (command != BG_CMD_SHOW && command != BG_CMD_HIDE) break;
      show_or_hide(c, at);
    }
    // If the walk stops on something other than a command 7, the loop wraps to start + 4, so the
    // first command 7 is expected right after the start command.
    if (c.ld(at, BgScriptCommand::command) != BG_CMD_WAIT) s.st(LayerAnimSlot::cursor, start + BG_ANIM_STEP);
    // The wait is taken from the command 7 this group began at, so each group's 7 holds the wait
    // before the next group runs. In the test, the show runs on field 1, then a 30 wait brings the
    // hide on field 31 and the show again on field 61.
    s.st(LayerAnimSlot::wait, c.ld(group, BgScriptCommand::arg));
  }
}

uint32_t bg_block_or_trap(uint32_t block, const char* who, const char* name) {
  // Traps with a message naming the caller and the block when the arena answers 0.
  if (block == 0) core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "%s: the work arena has no room for \"%s\"", who, name);
  return block;
}

// A zero from the arenas would leave the tables at the bottom of memory, where the script and the
// placer would write; the labels are the heap names the game gives them.
void bg_tables_alloc(Core& c, const char* who) {
  // The view comes from smalloc and the three tables from dmalloc. The IsVQ table takes 640 bytes
  // and the height and size tables take 2560 each, so an arena with 0x200 bytes fails at IsVQ and
  // one with 0x1000 fails at Size. Each pointer is stored as soon as it is made, so a later trap
  // leaves the earlier pointers in place.
  const uint32_t view = bg_block_or_trap(smalloc(c, kViewBytes, 0), who, "Bgpos_precalc");
  c.st_u32(core_addr(c, brc_sym_BgView_ptr), view);
  const uint32_t vq = bg_block_or_trap(dmalloc(c, BG_TEXTURES, 0), who, "IsVQ");
  c.st_u32(core_addr(c, brc_sym_BgIsVQ_ptr), vq);
  const uint32_t heights = bg_block_or_trap(dmalloc(c, kHeightTableBytes, 0), who, "HeightOffset");
  c.st_u32(core_addr(c, brc_sym_BgHeights_ptr), heights);
  const uint32_t sizes = bg_block_or_trap(dmalloc(c, kHeightTableBytes, 0), who, "Size");
  c.st_u32(core_addr(c, brc_sym_BgSizes_ptr), sizes);
  // Once the tables exist, the texture cursor, file link and texture word are zeroed, and the
  // first sprite is set to -1.
  c.st_u32(core_addr(c, brc_sym_BgTexCursor), 0);
  c.st_u32(core_addr(c, brc_sym_BgFileLinked), 0);
  c.st_u32(core_addr(c, brc_sym_BgTexWord), 0);
  c.st_u32(core_addr(c, brc_sym_BgFirstSprite), uint32_t(-1));
}

void BGWorkInit(Core& c) { bg_tables_alloc(c, "BGWorkInit"); }

uint32_t BgWork_Initial(Core& c, int32_t layer, uint32_t block) {
  const uint32_t pool = c.ld_u32(core_addr(c, brc_sym_BgWork_ptr));
  // The pool is searched in order and records with BG_LIVE set are skipped, so the lowest free
  // record is taken. Fields not written here keep what the pool held before.
  for (int32_t i = 0; i < int32_t(BG_WORKS); ++i) {
    const uint32_t at = record_at(pool, i);
    auto w = c.record<BgWork>(at);
    if ((w.ld(BgWork::flags) & BG_LIVE) != 0) continue;
    auto b = c.record<BgCreateBlock>(block);
    w.st(BgWork::flag_word, BG_MADE);
    w.st(BgWork::head.at(2), 0);
    w.st(BgWork::head.at(3), 0);
    // The layer number is stored as a 16-bit object id.
    w.st(BgWork::object_id, int16_t(layer));
    w.st(BgWork::creation, b.ld(BgCreateBlock::creation));
    w.st(BgWork::half_18, b.ld(BgCreateBlock::sprite));
    w.st(BgWork::world_x, b.ld(BgCreateBlock::x));
    w.st(BgWork::world_y, b.ld(BgCreateBlock::y));
    w.st(BgWork::z, b.ld(BgCreateBlock::z));
    w.st(BgWork::parallax, b.ld(BgCreateBlock::parallax));
    w.st(BgWork::script, 0u);
    w.st(BgWork::script_copy, 0u);
    w.st(BgWork::half_44, int16_t(0));
    return at;
  }
  // A full pool returns 0 and writes nothing.
  return 0;
}

ee_f32 GetBGFade(Core& c) {
  // Callers get the far depth class's brightness.
  return c.ld(core_addr(c, brc_sym_BgBrightness), BgBrightness::depth_class.at(BG_FAR_CLASS));
}

int32_t GetScreenBGY(Core& c) { return c.ld_s32(core_addr(c, brc_sym_ScrollY)); }

// Gives the screen work's x scale.
ee_f32 GetBGScale(Core& c) { return c.ld(c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr)), ScreenWork::scale_x); }

namespace {
// Binds each function to the guest address it is called at. The CORE_FN_AS entries give the call
// type, so the setter table's call_indirect reaches the right setter.
const core_fn_def kFunctions[] = {
    CORE_FN(BG_Move, 0x135798),
    CORE_FN(BGWorld2ScreenX, 0x1333B8),
    CORE_FN_AS(BgSpriteSetSubFn, BG_SpriteSetSub, 0x133478),
    CORE_FN_AS(BgSpriteSetFn, BG_SpriteSet, 0x133630),
    CORE_FN_AS(BgSpriteSetFn, BG_SpriteSetR, 0x1336F0),
    CORE_FN_AS(BgSpriteSetFn, BG_SpriteSetW, 0x133760),
    CORE_FN_AS(BgSpriteSetFn, BG_SpriteSetC, 0x1337E0),
    CORE_FN_AS(BgSpriteSetFn, BG_SpriteSetCR, 0x133880),
    CORE_FN_AS(BgSpriteSetFn, BG_SpriteSetCW, 0x1338F0),
    CORE_FN(BGLayerAnimetion, 0x133C08),
    CORE_FN(BGWorkInit, 0x1348E8),
    CORE_FN(BgWork_Initial, 0x121600),
    CORE_FN(GetBGFade, 0x134108),
    CORE_FN(GetScreenBGY, 0x11A3A8),
    CORE_FN(GetBGScale, 0x11A5C0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_bg_layers = kFunctions;
