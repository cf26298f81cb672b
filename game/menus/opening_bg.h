// The opening film's moving backgrounds and its scrolling text: a full-screen box in the colour set's
// colour under translucent strips of four vertices, either rows of dashed lines running left or right
// (the side lines) or diagonal streaks rising to the upper right or the upper left, which step the
// random seed once per row every field they are drawn; and the text strips of the section pictures
// running right to left.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A background effect of the picture sequence: one field at an alpha of 0 to 255.
using BgFxFn = void(int32_t alpha);

// One background area (the words op_bgwork, op_bgworkx and op_bgworky hold their addresses): a word
// per row, the lines' x phase or a streak's x or y.
inline constexpr uint32_t OPENING_BG_ROWS = 98;
struct OpeningBgArea : brc_record<OpeningBgArea> {
  static constexpr field_array<int32_t, OPENING_BG_ROWS> row{0};
  static constexpr uint32_t bytes = 4 * OPENING_BG_ROWS;
};
BRC_RECORD(OpeningBgArea, row);

// The colour per set (0xAARRGGBB) and the lines' two colours per set (0x00RRGGBB).
inline constexpr uint32_t OPENING_BG_SETS = 4;
struct OpeningColours : brc_record<OpeningColours> {
  static constexpr field_array<uint32_t, OPENING_BG_SETS> colour{0};
  static constexpr uint32_t bytes = 4 * OPENING_BG_SETS;
};
BRC_RECORD(OpeningColours, colour);
struct OpeningLineColours : brc_record<OpeningLineColours> {
  static constexpr field_array<uint32_t, 2 * OPENING_BG_SETS> colour{0};
  static constexpr uint32_t bytes = 8 * OPENING_BG_SETS;
};
BRC_RECORD(OpeningLineColours, colour);

// The background's colour set: op_bgset and op_bgcolor.
void opening_bg_set(Core& c, int32_t set);
// Every line phase a fresh random byte times 2: one Random step per word, 98 in all.
void opening_bg_phases(Core& c);
// Every streak row back at its start: x 0, y 10 x row.
void opening_bg_streaks(Core& c);

// The two set-ups as functions of their own (the scenes do the same work themselves).
void OpeningBgVertInit(Core& c, int32_t set);
void OpeningBgRUInit(Core& c, int32_t set);

// The side lines: dir 0 running left, dir 1 running right; 45 rows of up to 10 segments.
void OpeningBgSideDraw(Core& c, int32_t dir, int32_t alpha);
void OpeningBgSideL(Core& c, int32_t alpha);
void OpeningBgSideR(Core& c, int32_t alpha);
// The streaks rising to the upper right and to the upper left: 96 rows of up to 9 bands, each row
// one Random step.
void OpeningBgDrawRU(Core& c, int32_t alpha);
void OpeningBgDrawLU(Core& c, int32_t alpha);

// The six text strips (sprite records 4, 5, 7, 8, 9 and 10) 5 pixels to the left, round a cycle of
// 1,920 pixels.
void ScrlString(Core& c);

extern const std::span<const core_fn_def> brc_fns_opening_bg;
extern const std::span<const core_data> brc_data_opening_bg;
