// The small sprite drawers of marks and banners. Each cuts fixed cells out of a texture the drawing
// library has loaded and draws them through gSpriteDrawPS: input marks (the numpad directions and
// the button combinations) from a text of mark characters, one of nine state icons, and message
// banners from a text of banner letters. The practice marks, the training input history, the
// ranking screens' paging arrows and the move list's state icons draw with them.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A cell of a 32-pixel grid: its column and row. A column of MARK_NO_CELL draws nothing.
struct MarkCell : brc_record<MarkCell> {
  static constexpr field<uint8_t> column{0};
  static constexpr field<uint8_t> row{1};
  static constexpr uint32_t bytes = 2;
};
BRC_RECORD(MarkCell, column, row);

inline constexpr uint8_t MARK_NO_CELL = 0xFF;
inline constexpr uint32_t MARK_CHARACTERS = 128;  // a text byte from 128 up has no cell
inline constexpr int32_t STATE_ICONS = 9;         // 0-7 the practice conditions, 8 the progress cursor

// The mark cells by character, and the state icons' cells by icon (module data).
struct MarkCells : brc_record<MarkCells> {
  static constexpr field_array<MarkCell, MARK_CHARACTERS> cell{0};
  static constexpr uint32_t bytes = MARK_CHARACTERS * MarkCell::bytes;
};
BRC_RECORD(MarkCells, cell);
struct StateCells : brc_record<StateCells> {
  static constexpr field_array<MarkCell, STATE_ICONS> cell{0};
  static constexpr uint32_t bytes = STATE_ICONS * MarkCell::bytes;
};
BRC_RECORD(StateCells, cell);

// A banner letter's cell: it starts at u 0 and is width x height texels from v top; width 0 draws
// nothing.
struct BannerCell : brc_record<BannerCell> {
  static constexpr field<int16_t> width{0};
  static constexpr field<int16_t> height{2};
  static constexpr field<int16_t> top{4};
  static constexpr uint32_t bytes = 6;
};
BRC_RECORD(BannerCell, width, height, top);

// The banner cells of the letters "a" to "o" (module data).
inline constexpr uint8_t BANNER_FIRST = 'a';
inline constexpr uint32_t BANNER_LETTERS = 15;
struct BannerCells : brc_record<BannerCells> {
  static constexpr field_array<BannerCell, BANNER_LETTERS> cell{0};
  static constexpr uint32_t bytes = BANNER_LETTERS * BannerCell::bytes;
};
BRC_RECORD(BannerCells, cell);

// Each mark of the zero-ended text at (x, y) from the DC font's mark texture, 32 x 32; every
// character, drawn or not, puts the ones after it 0.2 nearer.
void MarkDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t z, int32_t colour);
// State icon n (0-8) at (x, y) from the DC font's state-icon texture; any other n draws nothing.
void StateDraw(Core& c, int32_t n, int32_t x, int32_t y, int32_t z, int32_t colour);
// Each banner letter of the text at (x, y) from the texture in `slot`, the later ones 0.2 nearer.
void MessDraw(Core& c, uint32_t text, int32_t x, int32_t y, int32_t z, int32_t colour, int32_t slot);

extern const std::span<const core_fn_def> brc_fns_marks;
extern const std::span<const core_data> brc_data_marks;
