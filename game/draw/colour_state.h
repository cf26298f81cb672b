// The drawing library's colour state: the current colour every sprite drawer copies into its vertices,
// the fade value that darkens it, a one-level colour stack and the object colour-offset switch (the
// flash colour the offset strips add in a second pass).
#pragma once

#include "game/runtime/ee_float.h"
#include "game/runtime/record.h"

struct ColorState : brc_record<ColorState> {
  static constexpr field<uint32_t> current{0};     // 0xAARRGGBB
  static constexpr field<uint32_t> pushed{4};      // the one level gColPush saves
  static constexpr field<int32_t> offset_flag{8};  // 0 or 1: the offset strips draw their flash pass
  static constexpr field<ee_f32> fade_value{0xC};  // 1.0 full brightness .. 0.0 black
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ColorState, current, pushed, offset_flag, fade_value);

// The computing setters leave the alpha byte 0, but nothing clamps: a fade value above 1.0 spills each
// channel's carry into the byte above it, a negative one gives a negative grey (all high bits set).
void gFadeValSet(Core& c, ee_f32 value);  // the fade value, and the current colour its grey
void gCurrentColorClear(Core& c);          // the current colour := the fade grey
void gCurrentColorSet(Core& c, ee_f32 k);  // the grey of fade value x k
void gCurrentColorSetARBG(Core& c, uint32_t colour);  // each channel by the fade value; alpha dropped
void gCurrentColorSetARBGFade(Core& c, uint32_t colour, ee_f32 k);  // each channel by fade value x k
uint32_t gCurrentColorGet(Core& c);
void gColPush(Core& c, uint32_t colour);  // saves the current colour (one level) and sets any word
void gColPop(Core& c);                    // back to the saved colour, which stays saved
void gSetObjColorOffset(Core& c, uint32_t colour);  // the flash colour into the strip buffer's first quad
