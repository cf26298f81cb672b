// Screen fades to and from black: the fade state and the calls that start and step a fade.
#pragma once

#include "game/draw/addresses.h"
#include "game/runtime/record.h"

// The fade's words after its state word (FadeMode: 0 none, 1 fading in, 2 fading out).
struct FadeState {
  static constexpr field<uint32_t> value{0};  // f32: 0.0 black .. 1.0 full brightness
  static constexpr field<int32_t> length{8};  // fields
  static constexpr field<int32_t> end_command{0xC};
  static constexpr field<int32_t> cockpit{0x10};
  static constexpr field<int32_t> end_flag{0x14};  // 1 once the last started fade has ended
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(FadeState, value, length, end_command, cockpit, end_flag);

void SetFadeSpeed(Core& c, int32_t fields);
void Rq_Fadeout(Core& c);
