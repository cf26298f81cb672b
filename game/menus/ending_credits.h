// The ending credits after a cleared arcade: jobs 43 (EndingCreditInit: the option screen's, the ending
// pictures' and the ending font's files) and 44 (EndingCreditMain: the staff list scrolled up over the
// cleared character's picture in the ending font with a shadow, the publisher's logo under the final
// line for 240 fields, a fade, then the winner job 40). A playing side's Start skips.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One line of the credit list (executable data): its text (0 an empty line) and alignment.
struct EndingLine : brc_record<EndingLine> {
  static constexpr field<uint32_t> text{0};
  static constexpr field<int32_t> align{4};  // ENDING_CENTRED, ENDING_RIGHT, anything else left at x 80
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(EndingLine, text, align);

inline constexpr int32_t ENDING_CENTRED = 2;  // centred on x 320
inline constexpr int32_t ENDING_RIGHT = 3;    // right-aligned at x 560

// The ending font's extents of one cell (executable data, ENDING_FONT_COLUMNS cells a row): its left
// and right texel columns in the 256-texel sheet.
struct EndingGlyph : brc_record<EndingGlyph> {
  static constexpr field<ee_f32> left{0};
  static constexpr field<ee_f32> right{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(EndingGlyph, left, right);

inline constexpr int32_t ENDING_FONT_COLUMNS = 10;
inline constexpr int32_t ENDING_FONT_ROWS = 9;

// The Core's tables of the ending: the music by cleared character id, the sign cells by character - 33.
struct EndingMusicTable : brc_record<EndingMusicTable> {
  static constexpr field_table<int32_t> music{0};
};
struct EndingCellTable : brc_record<EndingCellTable> {
  static constexpr field_table<int32_t> cell{0};
};

// The release's list: its length, the scroll a field (f32 bits) and the final line's offset from
// entry 0 (23 pixels a line, f32 bits).
#if BRC_RELEASE_VALUE == 1
inline constexpr int32_t ENDING_LINES = 788;
inline constexpr uint32_t ENDING_STEP_BITS = 0x3FD241BAu;    // 1.6426308
inline constexpr uint32_t ENDING_LAST_LINE_BITS = 0x468D6A00u;  // 18101.0
#else
inline constexpr int32_t ENDING_LINES = 689;
inline constexpr uint32_t ENDING_STEP_BITS = 0x3FB638F6u;    // 1.4236133
inline constexpr uint32_t ENDING_LAST_LINE_BITS = 0x46774000u;  // 15824.0
#endif

void EndingCreditInit(Core& c);  // job 43
void EndingCreditMain(Core& c);  // job 44
// Draws the visible lines of `list` at the scroll word's y and the shading bands, scrolls unless
// `freeze`, sets the logo's stop line; the last line drawn (0 none).
int32_t EndingCreditExe(Core& c, uint32_t list, uint32_t scroll, int32_t freeze);
// A text in the ending font from (x, y), its colour factor `factor` (1.0 white, else grey).
void EndFontDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t depth, ee_f32 factor);
// `right` less the text's width in the ending font.
int32_t SetRightPosPr(Core& c, uint32_t text, int32_t right);
// The ending font's cell of the character at `ch`: its column and row written to the two words (-1, -1
// for a character outside the font).
void GetEdFont_UV(Core& c, uint32_t ch, uint32_t column, uint32_t row);
// The logo of the sprite record and its shadow 6 pixels lower right.
void DrawTolen(Core& c, uint32_t sprite);

extern const std::span<const core_fn_def> brc_fns_ending_credits;
extern const std::span<const core_data> brc_data_ending_credits;
