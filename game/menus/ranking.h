// The attract ranking (job 10): the total high-score table, one table per character two to a row, and
// the versus diagram, a square of 1-9 ratings between the characters ordered by their total; the
// pages scroll up by themselves and Start ends the screen. The drawing routines also serve the
// records page of the options.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint32_t RANK_TABLES = 19;   // the total, then one per character id 1-18
inline constexpr uint32_t RANK_ROWS = 5;
inline constexpr uint32_t DIAGRAM_IDS = 18;

// The diagram order (at DiagramOrder): character ids from the best total down, 0 after the last.
struct DiagramOrder : brc_record<DiagramOrder> {
  static constexpr field_array<int32_t, DIAGRAM_IDS> id{0};
  static constexpr uint32_t bytes = 4 * DIAGRAM_IDS;
};
BRC_RECORD(DiagramOrder, id);

// The character names (at CharaNameTable): a text address per character id, 0 unused.
struct CharaNameTable : brc_record<CharaNameTable> {
  static constexpr field_array<uint32_t, RANK_TABLES> name{0};
  static constexpr uint32_t bytes = 4 * RANK_TABLES;
};
BRC_RECORD(CharaNameTable, name);

// The row labels of a high-score table (at RankLabels): a text address per row.
struct RankLabels : brc_record<RankLabels> {
  static constexpr field_array<uint32_t, RANK_ROWS> text{0};
  static constexpr uint32_t bytes = 4 * RANK_ROWS;
};
BRC_RECORD(RankLabels, text);

// The screen's constant tables (at RankingTables): the high-score table shown at each table position
// (TS's table after VE's), and the lowest count of set bits giving the ratings 9 down to 2.
struct RankingTables : brc_record<RankingTables> {
  static constexpr field_array<int32_t, RANK_TABLES> order{0};
  static constexpr field_array<int32_t, 8> lowest{76};
  static constexpr uint32_t bytes = 108;
};
BRC_RECORD(RankingTables, order, lowest);

void RankingInit(Core& c);  // starts the screen and changes the job to 10
void RankingMain(Core& c);  // job 10
// One field of the page time-line without drawing: 1 once the last page has been shown 180 fields.
int32_t RankingScroll(Core& c);
// Kind 0 the total table, 1 the character tables, 2 the diagram, where the scroll puts them.
void RankDraw(Core& c, int32_t kind, int32_t scroll);
void RankDrawSub(Core& c, int32_t position, int32_t x, int32_t y);  // one high-score table
void RankBGDrawSub(Core& c);
void DispDiagram(Core& c, int32_t colour, int32_t x, int32_t y);
// The diagram order from the versus records, for the characters the unlock status lets take part.
void DiagramMakeSortTable(Core& c);

extern const std::span<const core_fn_def> brc_fns_ranking;
extern const std::span<const core_data> brc_data_ranking;
