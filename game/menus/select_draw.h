// The character select's own drawing: the icon grid with its opening (white boxes rising and
// falling into place, a black curtain opening from the centre, the icons appearing one by one, then
// the live grid sliding away from a lone player's picture), the running arrows and zipper lines of
// the choosing step, the mode's background colour; and three small functions of the same screens
// that the game reaches only through its function table.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// One icon of the grid: its place, whether it is a wide cell, and the f32 the game hands the
// drawer with it (its table calls it the scale; the drawer takes it as the depth).
struct SelectIcon : brc_record<SelectIcon> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr field<int32_t> wide{8};
  static constexpr field<ee_f32> scale{12};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(SelectIcon, x, y, wide, scale);

// A box of the grid's frame: two corners. A rising box's y0 and a falling box's y1 are where they
// end; the moving edge is kept in the f32 tables beside.
struct SelectBox : brc_record<SelectBox> {
  static constexpr field<int16_t> x0{0};
  static constexpr field<int16_t> y0{2};
  static constexpr field<int16_t> x1{4};
  static constexpr field<int16_t> y1{6};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(SelectBox, x0, y0, x1, y1);

inline constexpr uint32_t SELECT_ICONS = 19;
inline constexpr uint32_t SELECT_RISING = 6;
inline constexpr uint32_t SELECT_FALLING = 7;
inline constexpr uint32_t SELECT_FIXED = 9;
inline constexpr int32_t SELECT_ICON_SLOT = 88;  // + icon
inline constexpr int32_t SELECT_ARROW_SLOT = 114;

enum : int32_t { CHARICON_OPENING = 0, CHARICON_APPEAR = 1, CHARICON_LIVE = 2 };

void CharIcon(Core& c, int32_t flag);  // 0 resets the animation, 1 draws one field
void Ebbs(Core& c, int32_t timer);     // 0 starts the arrows and lines, any other value runs a field
void SelectBGDraw(Core& c);
void ReLoadPalette(Core& c, int32_t side);
int32_t FACE_ID(Core& c, int32_t n);  // the face picture of a story talk entry

extern const std::span<const core_fn_def> brc_fns_select_draw;
