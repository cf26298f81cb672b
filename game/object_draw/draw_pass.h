// The object drawing pass of a fight field: both fighters, then the objects, the effects and the HUD
// objects, each from its current cell onto the draw list; the fighters with their palette effects,
// colour offsets, shadows, after-images and the instant-kill aura. Also the full-screen flash of super
// moves and instant kills, which the fight step draws after the pass and counts down.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The `drawflags` bits the pass reads (some are bits the battle engine names in
// game/records/battle.h by their battle use), the palette switches of `altpalon` and the bits of a
// fighter's `stateflags` it tests.
inline constexpr uint32_t DRAW_PALETTE_CHANGED = 0x400;  // an effect changed the palette: reload it
inline constexpr uint32_t DRAW_FIRE = 0x1000;            // the fire palette
inline constexpr uint32_t DRAW_LIGHTNING = 0x2000;       // the lightning palette
inline constexpr uint32_t DRAW_CYCLE_A = 0x4000;         // a red colour-offset cycle; the same bit as DRAW_SL_INSTALL
inline constexpr uint32_t DRAW_WHITE = 0x8000;           // drawn in white
inline constexpr uint32_t DRAW_PULSE = 0x10000;          // the alpha pulses over 32 fields; the same bit as DRAW_CH_TIMER
inline constexpr uint32_t DRAW_NO_SHADOW = 0x20000;      // the same bit as DRAW_CAUGHT
inline constexpr uint32_t DRAW_BLACK = 0x40000;          // drawn in black; the same bit as DRAW_ROUND_CLEARED
inline constexpr uint32_t DRAW_CYCLE_B = 0x80000;        // a blue colour-offset cycle; the same bit as DRAW_SEALED
inline constexpr uint32_t DRAW_CYCLE_C = 0x100000;       // a violet colour-offset cycle; the same bit as DRAW_DRAINED
inline constexpr uint32_t DRAW_AURA_ONE_ALPHA = 0x400000;  // the aura without its second alpha
inline constexpr uint32_t DRAW_GREY = 0x800000;          // the grey colour offset, as DRAW_FADE_COLOUR; the same bit as DRAW_JUST_GUARD
inline constexpr uint8_t ALTPAL_OTHER_FIGHTER = 0x2;     // a fighter drawn with the other's palette slot
inline constexpr int16_t PLAYER_AFTER_IMAGES = 0x7;      // `stateflags`: after-images wanted
inline constexpr int16_t PLAYER_CARD_MODE = 0x800;       // `stateflags`: rectangles drawn by the card drawer

inline constexpr uint32_t PASS_FIGHTERS = 2;
inline constexpr uint32_t PASS_OBJECTS = 48;
inline constexpr uint32_t PASS_EFFECTS = 160;
inline constexpr uint32_t PASS_HUD = 16;

// The colour-offset cycles A, B and C (at brc_sym_DrawColourCycles), eight colours each, stepped by
// the field counter.
struct DrawColourCycles : brc_record<DrawColourCycles> {
  static constexpr field_array<uint32_t, 8> a{0};
  static constexpr field_array<uint32_t, 8> b{32};
  static constexpr field_array<uint32_t, 8> c{64};
  static constexpr uint32_t bytes = 96;
};
BRC_RECORD(DrawColourCycles, a, b, c);

// The after-images' and the aura's colours and colour offsets (at brc_sym_AfterImageColours).
struct AfterImageColours : brc_record<AfterImageColours> {
  static constexpr field<uint32_t> first{0};
  static constexpr field<uint32_t> first_offset{4};
  static constexpr field<uint32_t> second{8};
  static constexpr field<uint32_t> second_offset{12};
  static constexpr field<uint32_t> aura{16};
  static constexpr field<uint32_t> aura_offset{20};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(AfterImageColours, first, first_offset, second, second_offset, aura, aura_offset);

// The flash's colours (0xAARRGGBB, at brc_sym_FlashColours) and depths (at brc_sym_FlashDepths), chosen
// by the high and the low byte of the flash code. Nothing bounds either index.
struct FlashColours : brc_record<FlashColours> {
  static constexpr field_table<uint32_t> colour{0};
};
struct FlashDepths : brc_record<FlashDepths> {
  static constexpr field_table<int32_t> depth{0};
};

void GraphicExecuteRoot(Core& c);
void GraphicExecute(Core& c, uint32_t work);
void GraphicExecute_Player(Core& c, uint32_t work);
void GraphicExecute_Playersub(Core& c, uint32_t work, uint32_t record);
void DrawParent(Core& c, uint32_t work);
void FlashExecute(Core& c);
void SetFlash(Core& c, int8_t fields, uint16_t code);  // code: colour index << 8 | depth index
void SetFlashOut(Core& c, int32_t fields);             // the last fields fade out; after SetFlash
int32_t GetBGObjCnt(Core& c);
void G_GraphicInit(Core& c, int32_t a);

extern const std::span<const core_fn_def> brc_fns_draw_pass;
extern const std::span<const core_data> brc_data_draw_pass;
