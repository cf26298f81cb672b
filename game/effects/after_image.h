// The fighters' after-image history: 16 recent poses per side, and the save area the drawing pass
// parks a fighter's own pose in while it draws an older one.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

inline constexpr uint32_t AFTER_IMAGE_RING = 16;  // poses kept per side
inline constexpr int16_t AFTER_IMAGE_EMPTY = -1;  // `slot` of a pose not recorded

// One recorded pose: what the fighter drawing reads of the work, copied from it.
struct AfterImage : brc_record<AfterImage> {
  static constexpr field<int32_t> x{0};         // the work's posx, 1/100 pixel
  static constexpr field<int32_t> y{4};         // posy
  static constexpr field<int16_t> offsetx{8};   // celloffsetx
  static constexpr field<int16_t> offsety{10};  // celloffsety
  static constexpr field<int16_t> width{12};    // cellwidth
  static constexpr field<int16_t> height{14};   // cellheight
  static constexpr field<int16_t> slot{16};     // slotno; AFTER_IMAGE_EMPTY: nothing recorded
  static constexpr field<uint16_t> facing{18};  // direction, widened
  static constexpr field<uint32_t> sprite{20};  // sphere, the cell's sprite header
  static constexpr field<int16_t> cell{28};     // imageno
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(AfterImage, x, y, offsetx, offsety, width, height, slot, facing, sprite, cell);

// One side's ring; PlayerData::afterimage is the index of its newest pose.
struct AfterImageRing : brc_record<AfterImageRing> {
  static constexpr field_array<AfterImage, AFTER_IMAGE_RING> pose{0};
  static constexpr uint32_t bytes = 512;
};
BRC_RECORD(AfterImageRing, pose);

// Both sides' rings (at brc_sym_AfterImages).
struct AfterImages : brc_record<AfterImages> {
  static constexpr field_array<AfterImageRing, 2> side{0};
  static constexpr uint32_t bytes = 1024;
};
BRC_RECORD(AfterImages, side);

// The one save area (at brc_sym_AfterImageSave): a pose and the work's alpha, depth and x scale.
struct AfterImageState : brc_record<AfterImageState> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr field<int16_t> offsetx{8};
  static constexpr field<int16_t> offsety{10};
  static constexpr field<int16_t> width{12};
  static constexpr field<int16_t> height{14};
  static constexpr field<int16_t> slot{16};
  static constexpr field<int16_t> facing{18};
  static constexpr field<uint32_t> sprite{20};
  static constexpr field<uint8_t> alpha{24};
  static constexpr field<int16_t> depth{26};    // the work's priority
  static constexpr field<int16_t> cell{28};
  static constexpr field<int16_t> scalex{30};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(AfterImageState, x, y, offsetx, offsety, width, height, slot, facing, sprite, alpha, depth, cell, scalex);

void InitAfterImage(Core& c);                     // every entry of both sides empty
// This field's pose into the side's ring; older copies of the same cell shown again after another
// cell are emptied.
void SaveAfterImage(Core& c, uint32_t work);
// The work's pose, alpha, depth and x scale into the save area, and back; one area, so no nesting.
void PushAfterImage(Core& c, uint32_t work);
void PopAfterImage(Core& c, uint32_t work);
// 1: the pose k fields back loaded into the work (alpha, depth and scale left); 0: none, work unchanged.
int32_t SetAfterImage(Core& c, uint32_t work, int32_t k);

extern const std::span<const core_fn_def> brc_fns_after_image;
