// JS's full-screen strip effect: 128 translucent streaks placed from the C library's generator, moved,
// shrunk, gathered, held and faded by the strip state that JS's kill scene sets, and drawn every field
// while the state is not 0 (also while the game is paused). The fight step runs it every field with
// the state as it read it.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// One streak: its head (1/100 pixel), its length and width (pixels) and its alpha (0..255).
struct JSStreak : brc_record<JSStreak> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr field<int32_t> length{8};
  static constexpr field<int32_t> width{12};
  static constexpr field<int32_t> unused{16};
  static constexpr field<int32_t> alpha{20};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(JSStreak, x, y, length, width, unused, alpha);

inline constexpr uint32_t JS_STREAKS = 128;
// The JSStreaks row.
struct JSStreaks : brc_record<JSStreaks> {
  static constexpr field_array<JSStreak, JS_STREAKS> streak{0};
  static constexpr uint32_t bytes = JS_STREAKS * JSStreak::bytes;
};
BRC_RECORD(JSStreaks, streak);

// The strip states (StripEffectState) and directions (StripDirection).
inline constexpr int32_t STRIP_OFF = 0;
inline constexpr int32_t STRIP_PLACE = 1;
inline constexpr int32_t STRIP_MOVE = 2;
inline constexpr int32_t STRIP_SHRINK = 3;
inline constexpr int32_t STRIP_GATHER = 4;
inline constexpr int32_t STRIP_HOLD = 5;
inline constexpr int32_t STRIP_FADE = 6;
inline constexpr int32_t STRIP_TO_MINUS_X = 0;
inline constexpr int32_t STRIP_TO_PLUS_X = 1;
inline constexpr int32_t STRIP_UP = 2;
// The length scale the kill scene starts the streaks with: length = scale x (width + 72) / 80,000.
inline constexpr int32_t STRIP_SCALE_FULL = 80000;

void JSTokorotenExecute(Core& c, int32_t state);

extern const std::span<const core_fn_def> brc_fns_js_tokoroten;
