// The title screen's jobs (6 set-up, 7 load, 8 the title itself: the menu, the attract turns, the
// watch mode's buttons), the matcher of its two hidden button sequences, which the mode menu calls while "PRESS START BUTTON" is shown, and the
// title's small operations the game reaches through its function table.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The hidden sequences (module data at brc_sym_HiddenCommands): per table 16 pad masks, four
// directions, then Start, then zeros; a press sharing a bit with the mask at the table's position
// moves it on.
inline constexpr uint32_t HIDDEN_TABLES = 2;
struct HiddenCommandTable : brc_record<HiddenCommandTable> {
  static constexpr field_array<uint32_t, 16> mask{0};
  static constexpr uint32_t bytes = 64;
};
BRC_RECORD(HiddenCommandTable, mask);
struct HiddenCommands : brc_record<HiddenCommands> {
  static constexpr field_array<HiddenCommandTable, HIDDEN_TABLES> table{0};
  static constexpr uint32_t bytes = 128;
};
BRC_RECORD(HiddenCommands, table);
// Each table's position (at brc_sym_TitleHidden).
struct TitleHiddenPositions : brc_record<TitleHiddenPositions> {
  static constexpr field_array<int32_t, HIDDEN_TABLES> table{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(TitleHiddenPositions, table);

// TitleFlags, kept across title visits: the first attract pass started; show the ranking next (an
// attract fight or a game over ended); run the title's set-up once more (the arcade's tenth stage);
// the next attract turn is the opening film.
inline constexpr uint32_t TITLE_FLAG_STARTED = 0x1;
inline constexpr uint32_t TITLE_FLAG_RANKING = 0x2;
inline constexpr uint32_t TITLE_FLAG_REPEAT = 0x4;
inline constexpr uint32_t TITLE_FLAG_OPENING = 0x8;

// Job 6: the work heaps emptied, the game information set up, the title file and the voice packs read.
void TitleInit(Core& c);
// Job 7: waits for the loader; the demo flag, choice and idle count cleared, the sprites freed.
void TitleLoad(Core& c);
// Job 8: the set-up (or the first title's turn to the opening, the ranking, a repeat), the menu with
// the idle count, then twenty fields and the fade-out before the hand-over to the chosen mode.
void TitleMain(Core& c);
// reset non-zero: both sequences back to their start; 0: one field of the matcher, which on a
// completed sequence raises the unlock level or plays the refusal sound.
void chk_kakusicmd(Core& c, int32_t reset);
// The title block forgotten (never released singly).
void TitleClose(Core& c);
// The arcade's streak and both sides' stage flags cleared for a new run.
void VsCpuInit(Core& c);
// 1 when the entry is V S (1) and a pad is not ready, else 0.
int32_t vschk(Core& c, int32_t entry);
// A menu table of eight {text, x, y} entries drawn in DC font 2 at depth 4, the cursor's shade 1.
void select_disp(Core& c, int32_t cursor, uint32_t table);

extern const std::span<const core_fn_def> brc_fns_title;
extern const std::span<const core_data> brc_data_title;
