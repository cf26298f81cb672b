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
