// The character select's per-side input: joining, moving the cursor over the icon grid, deciding
// with a colour button (the random box draws its character then), the character's variant by R2
// and L2, cancelling with R1 and the stage choice with L1; the random pick that avoids the ten
// recent random characters; and the select screen's per-side words that the input and the drawing
// share.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"
#include "game/runtime/symbols.h"

// Two s16 words, one per side (sel_chara, sel_state, sel_color, sel_reload).
struct SelectHalves : brc_record<SelectHalves> {
  static constexpr field_array<int16_t, 2> side{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(SelectHalves, side);
// A side's word of one of those rows.
template <class Row>
inline int16_t select_half(Core& c, Row row, int32_t side) {
  return c.ld(core_addr(c, row), SelectHalves::side.at(uint32_t(side)));
}
template <class Row>
inline void set_select_half(Core& c, Row row, int32_t side, int16_t v) {
  c.st(core_addr(c, row), SelectHalves::side.at(uint32_t(side)), v);
}

// Two s32 words, one per side (sel_hande, sel_lock, sel_bustx, sel_zoom, sel_lastchara).
struct SelectWords : brc_record<SelectWords> {
  static constexpr field_array<int32_t, 2> side{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(SelectWords, side);

// A cursor layout: per character id from 1, the ids reached by Left, Up, Right and Down. The game
// indexes it by the cursor's id without a bound.
struct SelectMoves : brc_record<SelectMoves> {
  static constexpr field_array<int8_t, 4> to{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(SelectMoves, to);
struct SelectLayout : brc_record<SelectLayout> {
  static constexpr field_table<SelectMoves> id_from_1{0};
};

// The select file as linked: the address of each character's bust-up set, from id 1.
struct SelectFile : brc_record<SelectFile> {
  static constexpr field_table<uint32_t> bust_from_1{0};
};

// The random box's availability, one 19-byte row per unlock level 0..5 (byte i: id i + 1).
struct RandSelAvail : brc_record<RandSelAvail> {
  static constexpr field_array<uint8_t, 114> byte{0};
  static constexpr uint32_t bytes = 114;
};
BRC_RECORD(RandSelAvail, byte);
struct RandSelHist : brc_record<RandSelHist> {
  static constexpr field_array<int32_t, 10> pick{0};  // character indexes 0..17
  static constexpr uint32_t bytes = 40;
};
BRC_RECORD(RandSelHist, pick);

inline constexpr int16_t SELECT_RANDOM_BOX = 19;
inline constexpr int16_t SELECT_DECIDED = 4;  // what a decision writes; any non-zero state is decided
inline constexpr int32_t SELECT_BUST_SLOT = 32;  // + side

// The module data: the five cursor layouts' addresses in unlock-status order 0, 1, 2, 4, 5.
struct SelectLayouts : brc_record<SelectLayouts> {
  static constexpr field_array<uint32_t, 5> layout{0};
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(SelectLayouts, layout);

void SelectExecuteByPlayerSide(Core& c, int32_t side);
void SelectInputExecute(Core& c, int32_t arg);  // side arg & 1; bit 16: read the other side's pad
int32_t RandSel(Core& c);                       // a character id 1..18
int32_t GetSelectColorIndexByKey(Core& c, int32_t pad);
int32_t GetCursorMoveIndexByKey(Core& c, int32_t pad);
void chk_select_reset(Core& c, int32_t side);  // nothing
// The side's bust-up when its reload count is 1: slot 32 + side and its palette (32 or 48) freed,
// the cursor character's set of the select file loaded there; the count then drops by one.
void select_reload_bust(Core& c, int32_t side);

extern const std::span<const core_fn_def> brc_fns_select_input;
extern const std::span<const core_data> brc_data_select_input;
