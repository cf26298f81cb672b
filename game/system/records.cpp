// High scores and versus records: the rows of the ranking tables and the fight history of every pair
// of characters, with the 1-to-9 rating derived from it.
#include "game/system/records.h"

#include "game/system/userinfo.h"

namespace {

constexpr uint32_t kRows = HighScoreTable::rows.count;
constexpr uint32_t kNameLetters = 3;
// Character ids run 1-18, so there are 18 * 17 / 2 = 153 pairs.
constexpr uint32_t kIds = 18;

// The tables lie back to back, HighScoreTable::bytes apart, from the start of the area.
uint32_t table_at(uint32_t area, uint32_t index) { return area + index * HighScoreTable::bytes; }
uint32_t row_at(uint32_t table, uint32_t row) { return HighScoreTable::rows.at(row).in(table); }

// Three letters, then a NUL in the fourth name byte.
void put_name(Core& c, uint32_t row, uint8_t a, uint8_t b, uint8_t d) {
  c.st(row, HighScoreRow::name.at(0), a);
  c.st(row, HighScoreRow::name.at(1), b);
  c.st(row, HighScoreRow::name.at(2), d);
  c.st(row, HighScoreRow::name.at(3), 0);
}

}  // namespace

// Row r gets 50000 - 10000 * r, running from 50000 at the top down to 10000 at row 4.
void HighScore_ClearSub(Core& c, uint32_t table) {
  for (uint32_t r = 0; r < kRows; ++r) {
    put_name(c, row_at(table, r), 'B', 'R', 'C');
    c.st(row_at(table, r), HighScoreRow::score, 50000 - 10000 * r);
  }
}

void HighScore_Clear(Core& c, uint32_t area) {
  for (uint32_t i = 0; i < HIGH_SCORE_TABLES; ++i) HighScore_ClearSub(c, table_at(area, i));
}

// The new score ranks below every row scoring at least as much, so equal older entries stay above
// it. If no row is lower, the result is -1 and the table is untouched.
int32_t HighScore_EntrySub(Core& c, uint32_t table, uint32_t score) {
  uint32_t rank = 0;
  while (rank < kRows && c.ld(row_at(table, rank), HighScoreRow::score) >= score) ++rank;
  if (rank == kRows) return -1;
  // Rows move down one place starting from the bottom, so each row is copied before it is
  // overwritten, and the last row is lost. Example: 50000, 45000, 40000, 30000, 20000 with 40000
  // gives rank 3, and 20000 drops out.
  for (uint32_t r = kRows - 1; r > rank; --r) c.copy(row_at(table, r), row_at(table, r - 1), HighScoreRow::bytes);
  // The new row's name is three spaces until HighScore_EntryName fills it.
  put_name(c, row_at(table, rank), ' ', ' ', ' ');
  c.st(row_at(table, rank), HighScoreRow::score, score);
  return int32_t(rank);
}

int32_t HighScore_Entry(Core& c, uint32_t area, uint32_t table_index, uint32_t score) {
  return HighScore_EntrySub(c, table_at(area, table_index), score);
}

void HighScore_EntryNameSub(Core& c, uint32_t table, uint32_t row, uint32_t name) {
  const uint32_t at = row_at(table, row);
  // Exactly three bytes are copied from the guest name, whatever follows them, and the fourth is
  // set to NUL, so "ZETA" is stored as "ZET".
  for (uint32_t i = 0; i < kNameLetters; ++i) c.st(at, HighScoreRow::name.at(i), c.ld_u8(name + i));
  c.st(at, HighScoreRow::name.at(kNameLetters), 0);
}

void HighScore_EntryName(Core& c, uint32_t area, uint32_t table_index, uint32_t row, uint32_t name) {
  HighScore_EntryNameSub(c, table_at(area, table_index), row, name);
}

uint32_t HighScore_GetName(Core& c, uint32_t area, uint32_t table_index, uint32_t row) {
  const uint32_t at = row_at(table_at(area, table_index), row);
  // The NUL is rewritten before the address is returned, so a caller reads at most three letters,
  // straight from the row itself.
  c.st(at, HighScoreRow::name.at(kNameLetters), 0);
  return HighScoreRow::name.in(at);
}

uint32_t HighScore_GetScore(Core& c, uint32_t area, uint32_t table_index, uint32_t row) {
  return c.ld(row_at(table_at(area, table_index), row), HighScoreRow::score);
}

// 0xAA sets four bits in every byte, so a cleared record counts 64 wins, the even point of the
// ratings.
void Diagram_Clear(Core& c, uint32_t area) { c.fill(area, 0xAA, VERSUS_PAIRS * VersusRecord::bytes); }

uint32_t Diagram_GetAccessPointer(Core&, uint32_t area, uint32_t a, uint32_t b) {
  if (a == b) return 0;
  const uint32_t lo = a < b ? a : b, hi = a < b ? b : a;
  // Ids outside 1-18 would name a record outside the area: a fault in game data.
  if (lo < 1 || hi > kIds) core_raise_what(WASM_RT_TRAP_OOB, "Diagram_GetAccessPointer: a character id outside 1-18");
  const uint32_t i = lo - 1, j = hi - 1;
  // The pairs are numbered row by row over the upper triangle: row i begins at 17 * i - i * (i -
  // 1) / 2, and j - i - 1 is the place within it. Example: ids 17 and 18 give i = 16 and j = 17,
  // so 272 - 120 + 0 = 152, the last of the 153.
  const uint32_t index = (kIds - 1) * i - i * (i - 1) / 2 + (j - i - 1);
  return area + index * VersusRecord::bytes;
}

void Diagram_WriteResult(Core& c, uint32_t record, uint32_t flag) {
  if (record == 0) return;
  const uint32_t last = VersusRecord::history.count - 1;
  // The results shift down one bit across the bytes. Each byte takes its upper seven bits down and
  // the next byte's lowest bit as its top, so byte 0's lowest bit, the oldest result, drops out.
  // Going up in k reads byte k + 1 before it is rewritten.
  for (uint32_t k = 0; k < last; ++k) {
    const uint32_t next = c.ld(record, VersusRecord::history.at(k + 1));
    const uint32_t here = c.ld(record, VersusRecord::history.at(k));
    c.st(record, VersusRecord::history.at(k), uint8_t((next << 7 | here >> 1) & 0xFF));
  }
  uint8_t top = uint8_t(c.ld(record, VersusRecord::history.at(last)) >> 1);
  // The new result enters at the top of the last byte: a cleared 0xAA record given flag 1 ends in
  // 0xD5, with 0x55 before it.
  if (flag) top |= 0x80;
  c.st(record, VersusRecord::history.at(last), top);
}

void Diagram_SetResult(Core& c, uint32_t area, uint32_t winner, uint32_t loser) {
  if (winner == loser) return;
  const uint32_t record = Diagram_GetAccessPointer(c, area, winner, loser);
  // The flag is 1 when the lower id won, so every set bit is a win for the lower id of the pair.
  Diagram_WriteResult(c, record, loser > winner ? 1 : 0);
}

uint32_t Diagram_GetWinnerCount(Core& c, uint32_t record) {
  // No record, as for the same id twice, counts as even.
  if (record == 0) return 64;
  uint32_t n = 0;
  for (uint32_t k = 0; k < VersusRecord::history.count; ++k) n += uint32_t(__builtin_popcount(c.ld(record, VersusRecord::history.at(k))));
  return n;
}

uint32_t Diagram_GetScore(Core&, uint32_t count) {
  // Example: count 64 passes 58 but not 71, so it rates 5. The thresholds mirror around 64, so the
  // ratings of counts c and 128 - c add up to 10.
  static constexpr uint32_t kLowest[] = {104, 89, 79, 71, 58, 50, 40, 25};  // the lowest count of 9, 8 ... 2
  for (uint32_t i = 0; i < 8; ++i)
    if (count >= kLowest[i]) return 9 - i;
  return 1;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(HighScore_Clear, 0),          CORE_FN(HighScore_ClearSub, 0),     CORE_FN(HighScore_Entry, 0),
    CORE_FN(HighScore_EntrySub, 0),       CORE_FN(HighScore_EntryName, 0),    CORE_FN(HighScore_EntryNameSub, 0),
    CORE_FN(HighScore_GetName, 0),        CORE_FN(HighScore_GetScore, 0),     CORE_FN(Diagram_Clear, 0),
    CORE_FN(Diagram_GetAccessPointer, 0), CORE_FN(Diagram_SetResult, 0),      CORE_FN(Diagram_WriteResult, 0),
    CORE_FN(Diagram_GetWinnerCount, 0),   CORE_FN(Diagram_GetScore, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_records = kFunctions;
