// The two pages of the option menu's ranking (its tabs' drawers, called every field through the
// page's table): the arcade's high-score tables and versus diagram a page at a time, and the survival
// records one character at a time, both turned with Left and Right.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr uint32_t RANK_SURVIVAL_ROWS = 18;

// One row of the survival page: a character id and its name.
struct SvRankRow : brc_record<SvRankRow> {
  static constexpr field<int32_t> id{0};
  static constexpr field_array<uint8_t, 20> name{4};
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(SvRankRow, id, name);

// The survival page's rows in the order they are turned (at SvRankRows).
struct SvRankTable : brc_record<SvRankTable> {
  static constexpr field_array<SvRankRow, RANK_SURVIVAL_ROWS> row{0};
  static constexpr uint32_t bytes = SvRankRow::bytes * RANK_SURVIVAL_ROWS;
};
BRC_RECORD(SvRankTable, row);

// The arcade tab: the total table, the characters' tables two a page, the versus diagram last.
void rank_normal(Core& c);
// The survival tab: one character's record a page.
void rank_survival(Core& c);
// Row `row` of the survival page: its character's level, stage, section times and total time.
void result_draw(Core& c, int32_t row);
// The ten section times of the record of character id - 1 = `index`.
void result_draw_sectiontime(Core& c, int32_t index);

extern const std::span<const core_fn_def> brc_fns_rank_pages;
extern const std::span<const core_data> brc_data_rank_pages;
