// High scores and versus records in userinfo. The routines take the address of their area (for the
// high scores UserInfo::high_scores, for the versus records UserInfo::versus, in the record at
// brc_sym_userinfo) or of one table or record.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"

void HighScore_Clear(Core& c, uint32_t area);
void HighScore_ClearSub(Core& c, uint32_t table);
int32_t HighScore_Entry(Core& c, uint32_t area, uint32_t table_index, uint32_t score);  // rank 0-4 or -1
int32_t HighScore_EntrySub(Core& c, uint32_t table, uint32_t score);
void HighScore_EntryName(Core& c, uint32_t area, uint32_t table_index, uint32_t row, uint32_t name);
void HighScore_EntryNameSub(Core& c, uint32_t table, uint32_t row, uint32_t name);
uint32_t HighScore_GetName(Core& c, uint32_t area, uint32_t table_index, uint32_t row);
uint32_t HighScore_GetScore(Core& c, uint32_t area, uint32_t table_index, uint32_t row);

void Diagram_Clear(Core& c, uint32_t area);
uint32_t Diagram_GetAccessPointer(Core& c, uint32_t area, uint32_t a, uint32_t b);  // 0 when a == b
void Diagram_SetResult(Core& c, uint32_t area, uint32_t winner, uint32_t loser);
void Diagram_WriteResult(Core& c, uint32_t record, uint32_t flag);
uint32_t Diagram_GetWinnerCount(Core& c, uint32_t record);  // 64 for address 0
uint32_t Diagram_GetScore(Core& c, uint32_t count);          // rating 1-9

extern const std::span<const core_fn_def> brc_fns_records;
