// The training pause's kit (training_page_kit.h).
#include "game/menus/training_page_kit.h"

#include "game/battle/rows/input_feed.h"
#include "game/folders.h"
#include "game/menus/practice_marks.h"
#include "game/menus/rows/training_pause.h"
#include "game/menus/training_pause.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"

namespace menu_kit {

// Writes all 27 rows (3 pages of 9) in tr_page. Each row is zeroed first, so its value and choices
// list start at 0. Labels are packed one after another as NUL-ended texts from kTrainingLabels,
// and only rows with a non-null label get a text address.
void training_pages(brc_test::test_core& t) {
  Core& c = t.c;
  const uint32_t pages = t.place(brc_sym_tr_page);
  const uint32_t enable = t.place(brc_sym_tr_row_enable);
  constexpr int32_t kCounts[3][9] = {{0, 4, -1, 2, 0, 0, 0, 0, 0}, {0, 3, 4, 2, 5, 2, 33, 4, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0}};
  uint32_t text = kTrainingLabels;
  for (uint32_t p = 0; p < 3; ++p)
    for (uint32_t r = 0; r < 9; ++r) {
      const uint32_t row = TrainingPage::row.at(r).in(TrainingPages::page.at(p).in(pages));
      c.fill(row, 0, TrainingRow::bytes);
      if (kTrainingRowLabels[p][r] != nullptr) {
        c.st(row, TrainingRow::text, text);
        for (const char* s = kTrainingRowLabels[p][r]; *s != 0; ++s) c.st_u8(text++, uint8_t(*s));
        c.st_u8(text++, 0);
      }
      c.st(row, TrainingRow::x, ee_fpu_cvt_s_w(48));
      // Rows sit 32 apart: row 0 at y 136, row 8 at y 392. The float form is what the pause's draw
      // code reads.
      c.st(row, TrainingRow::y, ee_fpu_cvt_s_w(136 + 32 * int32_t(r)));
      c.st(row, TrainingRow::count, kCounts[p][r]);
      // Only page 1 gets a mode: rows 2 to 5 store 0 and row 6 stores 1. Every other slot of the
      // 27 stores -1.
      const int32_t serves = p == 1 && r >= 2 && r <= 5 ? 0 : p == 1 && r == 6 ? 1 : -1;
      c.st(enable, TrainingRowEnable::mode.at(9 * p + r), serves);
    }
}

// All 19 character rows point at one shared list. The item records come first at `at`, and each
// item's name and step list are packed after the whole item array.
void practice_table(brc_test::test_core& t, uint32_t at, const std::vector<practice_spec>& items) {
  Core& c = t.c;
  const uint32_t table = t.place(brc_sym_prac_table);
  for (uint32_t id = 0; id <= 18; ++id) {
    c.st(table + PracticeRow::bytes * id, PracticeRow::items, int32_t(items.size()));
    c.st(table + PracticeRow::bytes * id, PracticeRow::list, at);
  }
  // Strings and steps start past the item array. With 2 items, next = at + 2 ×
  // PracticeItem::bytes.
  uint32_t next = at + PracticeItem::bytes * uint32_t(items.size());
  for (uint32_t i = 0; i < items.size(); ++i) {
    const uint32_t item = at + PracticeItem::bytes * i;
    c.st(item, PracticeItem::name, next);
    for (char ch : items[i].name) c.st_u8(next++, uint8_t(ch));
    c.st_u8(next++, 0);
    // Rounds up to a 4-byte boundary so the step list that starts here is word aligned: an address
    // ending in 5 becomes one ending in 8.
    next = (next + 3) & ~3u;
    c.st(item, PracticeItem::steps, next);
    c.st(item, PracticeItem::conditions, items[i].conditions);
    for (uint32_t input : items[i].inputs) {
      c.st(next, PracticeStep::duration, 1);
      c.st(next, PracticeStep::input, input);
      c.st(next, PracticeStep::judge, 0);
      next += PracticeStep::bytes;
    }
    // A duration of -1 ends the list. An item with no inputs gets only this record.
    c.st(next, PracticeStep::duration, -1);
    next += PracticeStep::bytes;
  }
}

// The address is advanced before each registration, so the first page function lands at at + 0x40
// and the next ones 0x40 further on. The pause's data, with its tr_page_func references, is
// written after all are registered.
void training_page_fns(brc_test::test_core& t, uint32_t at) {
  for (const core_fn_def& def : brc_game_lists_gathered().functions) {
    const std::string name = def.name;
    if (name == "pause_training_common" || name == "pause_training_enemy" || name == "pause_training_practice")
      t.register_fn(def, at += 0x40);
  }
  brc_test::write_data(t.c, brc_data_training_pause);
}

}  // namespace menu_kit
