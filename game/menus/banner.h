// The banner text of the stage screens: a line of 26 letters written in the top and the bottom bar.
// The letters fly in one by one from both sides, the line blinks out and in, then the letters drift
// towards the centre. strloop runs and draws it once a field; DispChar_st draws one letter.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint32_t BANNER_LETTERS = 26;

// One letter of the banner, in text order.
struct StrLoopChr : brc_record<StrLoopChr> {
  static constexpr field<ee_f32> x{0};
  static constexpr field<ee_f32> speed{4};     // per field while flying in
  static constexpr field<int32_t> state{8};    // BANNER_* below
  static constexpr field<int16_t> start{12};   // the field it starts flying in
  static constexpr field<uint8_t> side{14};    // 0 enters from the left, 1 from the right
  static constexpr field<uint8_t> code{15};    // ASCII
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(StrLoopChr, x, speed, state, start, side, code);

struct StrLoopLetters : brc_record<StrLoopLetters> {
  static constexpr field_array<StrLoopChr, BANNER_LETTERS> letter{0};
  static constexpr uint32_t bytes = BANNER_LETTERS * StrLoopChr::bytes;
};
BRC_RECORD(StrLoopLetters, letter);

// A letter's row of the banner's table: its place, half its start field, its side and its code.
struct BannerRow : brc_record<BannerRow> {
  static constexpr field<ee_f32> target{0};
  static constexpr field<int16_t> half_start{4};
  static constexpr field<uint8_t> side{6};
  static constexpr field<uint8_t> code{7};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(BannerRow, target, half_start, side, code);

struct BannerRows : brc_record<BannerRows> {
  static constexpr field_array<BannerRow, BANNER_LETTERS> row{0};
  static constexpr uint32_t bytes = BANNER_LETTERS * BannerRow::bytes;
};
BRC_RECORD(BannerRows, row);

// StrLoopChr::state, and the banner's mode word.
inline constexpr int32_t BANNER_FLYING = 0, BANNER_PLACED = 1, BANNER_GATHERING = 2, BANNER_GATHERED = 3;
inline constexpr int32_t BANNER_MODE_FLY_IN = 0, BANNER_MODE_BLINK = 1, BANNER_MODE_GATHER = 2;

// One field of the banner: t is the caller's field counter, 0 on its first call (0 starts it again).
void strloop(Core& c, int32_t t);
// One letter of the banner font (slot 60) with its left edge at x and its bottom edge at y; a code
// outside A-Z draws the A.
void DispChar_st(Core& c, int32_t code, ee_f32 x, ee_f32 y, ee_f32 depth, ee_f32 alpha);

extern const std::span<const core_fn_def> brc_fns_banner;
extern const std::span<const core_data> brc_data_banner;
