// The gallery: its working record GalleryInfo, made once from the game heap; its address is the word
// at gl_info. Fields are added by the first module that needs them.
#pragma once

#include "game/menus/addresses.h"
#include "game/runtime/record.h"

struct GalleryInfo {
  static constexpr field<int32_t> pict{1036};  // the picture the viewer shows
  static constexpr field_array<uint16_t, 2> health{0x428};  // each side's health at a round's start
  static constexpr uint32_t bytes = 1188;
};
BRC_RECORD(GalleryInfo, pict, health);
