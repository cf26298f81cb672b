// The super darkening: while a super's flash holds the stage dark, a backdrop of 240 speed lines (one
// every two rows, chains of coloured wedges sliding right at each line's speed) and 16 white streaks
// rushes behind the fighters, faded in and out by the darkening value, 0.1 a field. Its per-field
// step and drawing are declared in stage_bg.h; the arrays are allocated with the super finish's
// buffers (super_finish.cpp).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One speed line: the x of its chain's head and its speed, pixels a field; line i covers rows 2 i and
// 2 i + 1.
struct DarkenLine : brc_record<DarkenLine> {
  static constexpr field<int16_t> position{0};
  static constexpr field<int16_t> speed{2};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(DarkenLine, position, speed);
inline constexpr uint32_t DARKEN_LINES = 240;

// One white streak: its head's x, its row (its y is twice it) and its speed.
struct DarkenStreak : brc_record<DarkenStreak> {
  static constexpr field<int16_t> position{0};
  static constexpr field<int16_t> row{2};
  static constexpr field<int16_t> speed{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(DarkenStreak, position, row, speed);
inline constexpr uint32_t DARKEN_STREAKS = 16;

// The arrays (their addresses are the words at DarkenLines_ptr and DarkenStreaks_ptr). The game
// allocates more than they hold (1,060 and 228 bytes).
struct DarkenLines : brc_record<DarkenLines> {
  static constexpr field_array<DarkenLine, DARKEN_LINES> line{0};
  static constexpr uint32_t bytes = DarkenLine::bytes * DARKEN_LINES;
};
BRC_RECORD(DarkenLines, line);
struct DarkenStreaks : brc_record<DarkenStreaks> {
  static constexpr field_array<DarkenStreak, DARKEN_STREAKS> streak{0};
  static constexpr uint32_t bytes = DarkenStreak::bytes * DARKEN_STREAKS;
};
BRC_RECORD(DarkenStreaks, streak);

// The lines' colours by speed / 8 (the Core's own data): dark blue for slow lines to pink for fast.
inline constexpr uint32_t DARKEN_COLOURS = 13;
struct DarkenLineColours : brc_record<DarkenLineColours> {
  static constexpr field_array<uint32_t, DARKEN_COLOURS> colour{0};
  static constexpr uint32_t bytes = 4 * DARKEN_COLOURS;
};
BRC_RECORD(DarkenLineColours, colour);

// The stage's bits of the battle flags (GameInfo::flag_word): the one-field darkening requests (a
// super's, a dimming's and a deep darkening's) that the stage clears after each field, the stage
// darkened through, the super finish requested and running.
inline constexpr uint32_t BATTLE_DARKEN = 0x01;
inline constexpr uint32_t BATTLE_DIM = 0x10;
inline constexpr uint32_t BATTLE_DEEP_DARKEN = 0x100;
inline constexpr uint32_t BATTLE_DARKENED = 0x20;
inline constexpr uint32_t BATTLE_FINISH_REQUEST = 0x40;
inline constexpr uint32_t BATTLE_FINISH_RUNNING = 0x80;
inline constexpr uint32_t BATTLE_FINISH = BATTLE_FINISH_REQUEST | BATTLE_FINISH_RUNNING;

// New random speeds for the lines (slow in the middle rows, fast at the top and bottom) and new
// speeds and rows for the streaks, every position 0: 240 + 32 Random steps.
void KakuseiBG_Clear(Core& c);
// The darkening value, 0.0 to 1.0.
ee_f32 KakuseiBG_GetFadeVal(Core& c);

extern const std::span<const core_fn_def> brc_fns_super_darken;
extern const std::span<const core_data> brc_data_super_darken;
