// The stage background's records and layers: making a record in the 640-record pool, the world to
// screen mapping through the layer view, placing one record on screen with culling by whole rows,
// the six sprite setters that hand a layer's records to the background strip drawers, the layer
// animations that switch layers on timers, and the small getters of the background's brightness,
// screen y and scale.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// What a record is made from (the stage script builds it on its stack).
struct BgCreateBlock : brc_record<BgCreateBlock> {
  static constexpr field<uint32_t> creation{0};
  static constexpr field<int16_t> sprite{4};
  static constexpr field<int32_t> x{8};  // world place of the top-left corner, 1/100 pixel
  static constexpr field<int32_t> y{12};
  static constexpr field<int32_t> z{16};
  static constexpr field<int32_t> parallax{20};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(BgCreateBlock, creation, sprite, x, y, z, parallax);

// One command of a stage script: the command byte and its half-word arguments (a layer animation's
// commands use the first only: a wait in fields, or the layer to show or hide).
struct BgScriptCommand : brc_record<BgScriptCommand> {
  static constexpr field<uint8_t> command{0};
  static constexpr field<int16_t> arg{2};
  static constexpr field<int16_t> arg4{4};
  static constexpr field<int16_t> arg6{6};
  static constexpr field<int16_t> arg8{8};
  static constexpr field<int16_t> arg10{10};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(BgScriptCommand, command, arg, arg4, arg6, arg8, arg10);
inline constexpr uint32_t BG_ANIM_STEP = 4;  // the size of the layer animation's commands
inline constexpr uint8_t BG_CMD_WAIT = 7;
inline constexpr uint8_t BG_CMD_SHOW = 8;
inline constexpr uint8_t BG_CMD_HIDE = 9;

// A layer animation: the command that registered it (0: the slot is free), the command 7 it waits
// at, and its timer against the wait.
struct LayerAnimSlot : brc_record<LayerAnimSlot> {
  static constexpr field<uint32_t> start{0};
  static constexpr field<uint32_t> cursor{4};
  static constexpr field<int16_t> timer{8};
  static constexpr field<int16_t> wait{10};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(LayerAnimSlot, start, cursor, timer, wait);
inline constexpr uint32_t LAYER_ANIM_SLOTS = 8;
struct LayerAnimSlots : brc_record<LayerAnimSlots> {
  static constexpr field_array<LayerAnimSlot, LAYER_ANIM_SLOTS> slot{0};
  static constexpr uint32_t bytes = LayerAnimSlot::bytes * LAYER_ANIM_SLOTS;
};
BRC_RECORD(LayerAnimSlots, slot);

// The layers' brightness by depth class (0 near .. 2 far), ramped by the stage's per-field step.
struct BgBrightness : brc_record<BgBrightness> {
  static constexpr field_array<ee_f32, 3> depth_class{0};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(BgBrightness, depth_class);
inline constexpr uint32_t BG_FAR_CLASS = 2;

// The setters by drawing variant (boot-executable data): bit 0 mirrored, bit 1 wave, bit 2 chase fade.
struct BgSpriteSetTable : brc_record<BgSpriteSetTable> {
  static constexpr field_array<uint32_t, 8> setter{0};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(BgSpriteSetTable, setter);
inline constexpr uint32_t BG_VARIANT_MIRRORED = 1;
inline constexpr uint32_t BG_VARIANT_WAVE = 2;
inline constexpr uint32_t BG_VARIANT_CHASE = 4;

// The stage's texture tables, one entry per texture in load order: VQ-packed (u8), the height added
// to pad it to a power of two, and that padded height (s32 each).
struct BgIsVQ : brc_record<BgIsVQ> {
  static constexpr field_table<uint8_t> entry{0};
};
struct BgTexHeights : brc_record<BgTexHeights> {
  static constexpr field_table<int32_t> entry{0};
};
inline constexpr uint32_t BG_TEXTURES = 640;
inline constexpr uint32_t BG_LAYERS = 256;

// The type the setter table calls them through: (first record of a layer, strip record, count).
using BgSpriteSetFn = void(uint32_t record, uint32_t strip, int32_t count);
using BgSpriteSetSubFn = int32_t(uint32_t record, uint32_t strip);

void BG_Move(Core& c);
// World x (1/100 pixel) to screen pixels through the current layer view; each step truncated.
int32_t BGWorld2ScreenX(Core& c, int32_t x);
// 1 when the record lies on screen and the strip record (a SpriteArg: slot, left, top, z, right,
// bottom) is filled; records of the row placed last reuse its top and bottom, or return 0 at once
// when that row was off screen.
int32_t BG_SpriteSetSub(Core& c, uint32_t record, uint32_t strip);
void BG_SpriteSet(Core& c, uint32_t record, uint32_t strip, int32_t count);
void BG_SpriteSetR(Core& c, uint32_t record, uint32_t strip, int32_t count);
void BG_SpriteSetW(Core& c, uint32_t record, uint32_t strip, int32_t count);
void BG_SpriteSetC(Core& c, uint32_t record, uint32_t strip, int32_t count);
void BG_SpriteSetCR(Core& c, uint32_t record, uint32_t strip, int32_t count);
void BG_SpriteSetCW(Core& c, uint32_t record, uint32_t strip, int32_t count);
// One field of the 8 layer-animation slots.
void BGLayerAnimetion(Core& c);
// The layer view and the texture tables, as the stage's request makes them (no file loaded).
void BGWorkInit(Core& c);
// The first free record of the pool made from the block, or 0 when all 640 are in use.
uint32_t BgWork_Initial(Core& c, int32_t layer, uint32_t block);
int32_t GetScreenBGY(Core& c);
ee_f32 GetBGScale(Core& c);

// A block from the scene's arenas, or a trap naming it: the game would keep a 0 and write its table
// over the bottom of memory.
uint32_t bg_block_or_trap(uint32_t block, const char* who, const char* name);
// The allocations BGWorkInit and the stage's request share; `who` names the caller in a trap.
void bg_tables_alloc(Core& c, const char* who);

extern const std::span<const core_fn_def> brc_fns_bg_layers;
