// The battle camera: the battle screen's work areas, made again at every scene change, the camera's
// reset before a round, and the conversion of world positions to screen pixels through the screen
// rectangle.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The battle camera's record (its address is the word at ScreenWork_ptr), 52 bytes.
struct ScreenWork : brc_record<ScreenWork> {
  static constexpr field<ee_f32> scale_y{16};   // the works' drawing scale: the zoom
  static constexpr field<uint8_t> settled{21};  // non-zero once the zoom has reached its target
  static constexpr field<int32_t> flags{24};    // the screen flags
  static constexpr uint32_t bytes = 52;
};
BRC_RECORD(ScreenWork, scale_y, settled, flags);

// The screen rectangle in world units (at ScreenRect).
struct ScreenRect : brc_record<ScreenRect> {
  static constexpr field<int32_t> left{0};
  static constexpr field<int32_t> top{4};  // the y origin of the world-to-screen conversion
  static constexpr field<int32_t> width{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(ScreenRect, left, top, width);

void Screen_MemKeep(Core& c);
void ScreenClear(Core& c);
int32_t World2ScreenX(Core& c, int32_t x);  // floor((x - left) / 100)
int32_t World2ScreenY(Core& c, int32_t y);  // floor((y - top) / 100)

extern const std::span<const core_fn_def> brc_fns_screen;

// The camera's start values for a fight, and its per-field step (not built yet).
void Screen_Init(Core& c);
void ScreenExecute(Core& c);
void OrScreenFlag(Core& c, int32_t bits);  // ORs the bits into ScreenWork::flags
// A vertical screen shake of the strength; a sideways one (the strength ORed with 4 for a non-zero
// direction).
void SetGroundShake(Core& c, int32_t strength);
void SetGroundShakeX(Core& c, int32_t strength, int32_t direction);
