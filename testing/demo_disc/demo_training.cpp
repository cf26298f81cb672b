// The demo disc's training data (demo_training.h).
#include "testing/demo_disc/demo_training.h"

#include <stdexcept>
#include <string>

#include "game/battle/rows/input_feed.h"
#include "game/menus/practice_marks.h"
#include "game/menus/rows/select_input.h"
#include "game/menus/rows/training_pause.h"
#include "game/menus/select_input.h"
#include "game/menus/training_page_kit.h"
#include "game/menus/training_pause.h"
#include "game/runtime/ee_float.h"
#include "host/common/le.h"
#include "testing/core_kit.h"

namespace demo_disc {

namespace {

// Texts and lists laid one after another in the training block.
struct block {
  // Texts and lists are appended here in the order put is called, and an item's address is
  // kTrainingDataAt plus its offset in these bytes.
  brc_test::bytes bytes;
  uint32_t put(const brc_test::bytes& b) {
    // The address is taken before the insert, so the first item lands at kTrainingDataAt itself.
    const uint32_t at = kTrainingDataAt + uint32_t(bytes.size());
    bytes.insert(bytes.end(), b.begin(), b.end());
    // Pads with zeros up to a multiple of 4 so the next item starts on a word; for example, 5
    // bytes grow to 8.
    bytes.resize((bytes.size() + 3) & ~std::size_t(3), 0);
    // The check runs after the append and padding, so an item that would pass kTrainingDataEnd
    // throws instead of returning an address.
    if (kTrainingDataAt + bytes.size() > kTrainingDataEnd) throw std::runtime_error("demo_disc: the training data overruns its block");
    return at;
  }
  uint32_t text(const char* s) {
    const std::string t(s);
    brc_test::bytes b(t.begin(), t.end());
    // Stored NUL-terminated; the returned address points at the first character.
    b.push_back(0);
    return put(b);
  }
};

void layouts(brc_test::boot_image& img) {
  // Holds kSelectIds + 1 rows, and the last one stays all zero; row id - 1 gets id's four
  // neighbours, one byte each, from select_neighbour.
  brc_test::bytes moves(SelectMoves::bytes * (kSelectIds + 1), 0);
  for (int32_t id = 1; id <= kSelectIds; ++id)
    for (uint32_t k = 0; k < 4; ++k) moves[SelectMoves::bytes * uint32_t(id - 1) + k] = uint8_t(select_neighbour(id, k));
  // The same neighbour table is copied to each of these layout rows.
  for (const auto row : {brc_sym_sel_layout_0, brc_sym_sel_layout_1, brc_sym_sel_layout_2, brc_sym_sel_layout_4, brc_sym_sel_layout_5})
    img.data("", brc_test::row_addr(row), moves);
}

// The pages as menu_kit::training_pages plants them in a test's memory: x 48, y 136 + 32 x row, the
// kit's labels and numbers of choices; ENEMY SETTING's rows 2 to 5 serve FREE only and row 6 VSCPU.
void pages(brc_test::boot_image& img, block& data) {
  constexpr int32_t kCounts[3][9] = {{0, 4, -1, 2, 0, 0, 0, 0, 0}, {0, 3, 4, 2, 5, 2, 33, 4, 0}, {0, 1, 0, 0, 0, 0, 0, 0, 0}};
  brc_test::bytes rows(TrainingPages::bytes, 0), enable(TrainingRowEnable::bytes, 0);
  for (uint32_t p = 0; p < TRAINING_PAGES; ++p)
    for (uint32_t r = 0; r < TRAINING_ROWS; ++r) {
      // Byte offset of row r inside page p, counted from the start of the pages row.
      uint8_t* row = &rows[TrainingPage::row.at(r).in(TrainingPages::page.at(p).in(0))];
      // A row with no label keeps a zero text word.
      if (menu_kit::kTrainingRowLabels[p][r]) le_put_u32(row + TrainingRow::text.off, data.text(menu_kit::kTrainingRowLabels[p][r]));
      // x and y are stored as single-float bit patterns; for example, row 2's y is 136 + 64 = 200.
      le_put_u32(row + TrainingRow::x.off, ee_fpu_cvt_s_w(48).bits);
      le_put_u32(row + TrainingRow::y.off, ee_fpu_cvt_s_w(136 + 32 * int32_t(r)).bits);
      le_put_u32(row + TrainingRow::count.off, uint32_t(kCounts[p][r]));
      // Page 1's rows 2-5 get 0, its row 6 gets 1, and every other row gets -1; the enable list is
      // flat, indexed TRAINING_ROWS * p + r.
      const int32_t serves = p == 1 && r >= 2 && r <= 5 ? 0 : p == 1 && r == 6 ? 1 : -1;
      le_put_u32(&enable[TrainingRowEnable::mode.at(TRAINING_ROWS * p + r).off], uint32_t(serves));
    }
  img.data("", brc_test::row_addr(brc_sym_tr_page), rows);
  img.data("", brc_test::row_addr(brc_sym_tr_row_enable), enable);
}

// Every character's row of the practice directory names one item list.
void practices(brc_test::boot_image& img, block& data) {
  constexpr uint32_t kItems = sizeof kPractices / sizeof kPractices[0];
  brc_test::bytes items(PracticeItem::bytes * kItems, 0);
  for (uint32_t i = 0; i < kItems; ++i) {
    brc_test::bytes steps;
    for (const uint32_t input : kPractices[i].steps) {
      // A zero input ends the steps early; each step kept lasts 1 frame.
      if (input == 0) break;
      brc_test::bytes step(PracticeStep::bytes, 0);
      le_put_u32(&step[PracticeStep::duration.off], 1);
      le_put_u32(&step[PracticeStep::input.off], input);
      steps.insert(steps.end(), step.begin(), step.end());
    }
    brc_test::bytes end(PracticeStep::bytes, 0);
    // An end step with duration 0xFFFFFFFF closes every item's step list.
    le_put_u32(&end[PracticeStep::duration.off], 0xFFFFFFFF);
    steps.insert(steps.end(), end.begin(), end.end());
    uint8_t* item = &items[PracticeItem::bytes * i];
    le_put_u32(item + PracticeItem::name.off, data.text(kPractices[i].name));
    le_put_u32(item + PracticeItem::steps.off, data.put(steps));
    le_put_u32(item + PracticeItem::conditions.off, kPractices[i].conditions);
  }
  const uint32_t list = data.put(items);
  const uint32_t table = brc_test::row_addr(brc_sym_prac_table);
  brc_test::bytes rows(brc_test::row_named("prac_table").size, 0);
  // Every whole PracticeRow in the prac_table row gets the same count and list, and any trailing
  // partial row stays zero.
  for (uint32_t at = 0; at + PracticeRow::bytes <= rows.size(); at += PracticeRow::bytes) {
    le_put_u32(&rows[at + PracticeRow::items.off], kItems);
    le_put_u32(&rows[at + PracticeRow::list.off], list);
  }
  img.data("", table, rows);
}

}  // namespace

void training(screen_kit::screen_disc& d) {
  d.extend_executable([](brc_test::boot_image& img) {
    // All three makers append to one block, and it is written only after the last put, once every
    // address handed out is final.
    block data;
    layouts(img);
    pages(img, data);
    practices(img, data);
    img.data("", kTrainingDataAt, data.bytes);
  });
}

}  // namespace demo_disc
