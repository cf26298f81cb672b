// The drawing library's colour state: the current colour the sprite drawers copy, and the fade value
// that darkens it.
#pragma once

#include "game/runtime/ee_float.h"
#include "game/runtime/record.h"

struct ColorState {
  static constexpr field<uint32_t> current{0};  // 0xAARRGGBB
  static constexpr field<uint32_t> pushed{4};
  static constexpr field<int32_t> offset_flag{8};
  static constexpr field<ee_f32> fade_value{0xC};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ColorState, current, pushed, offset_flag, fade_value);

void gFadeValSet(Core& c, ee_f32 value);  // the fade value, and the current colour its grey
