// Screen fades to and from black: the fade state, the requests that start a fade, and the step that
// moves it once a field and hands the value to the colour state.
#pragma once

#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The fade's words after its state word (FadeMode: FADE_NONE, FADE_IN, FADE_OUT).
struct FadeState : brc_record<FadeState> {
  static constexpr field<ee_f32> value{0};  // 0.0 black .. 1.0 full brightness
  static constexpr field<int32_t> length{8};  // fields
  static constexpr field<int32_t> end_command{0xC};  // non-zero: the state returns to FADE_NONE at the end
  static constexpr field<int32_t> cockpit{0x10};     // non-zero: the fight's HUD is drawn outside the fade
  static constexpr field<int32_t> end_flag{0x14};    // 1 once the last started fade has ended
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(FadeState, value, length, end_command, cockpit, end_flag);

inline constexpr int32_t FADE_NONE = 0;
inline constexpr int32_t FADE_IN = 1;
inline constexpr int32_t FADE_OUT = 2;

void FadeInit(Core& c);
ee_f32 FadeExecute(Core& c);     // one field of the fade; the value given to the colour state
ee_f32 FadeoutExecute(Core& c);  // the value again, without a step
void Rq_Fadein(Core& c);
void Rq_Fadeout(Core& c);
void SetFadeSpeed(Core& c, int32_t fields);
void SetFadeEndCommand(Core& c, int32_t on);
void SetFadeCockpitFlag(Core& c, int32_t on);
void SetFadeFlag(Core& c);
void SetFadeVal(Core& c, int32_t percent);  // takes effect at the next step
int32_t GetFadeFlag(Core& c);
int32_t GetFadeVal(Core& c);  // the value x 255, truncated
int32_t IsFadeEnd(Core& c);
int32_t GetFadeCockpitFlag(Core& c);
uint32_t gStripGetFadeColor(Core& c, uint32_t color);  // 0xAARRGGBB darkened by the current grey

extern const std::span<const core_fn_def> brc_fns_fades;
