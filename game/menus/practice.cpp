// The training pause's PRACTICE page and the practice marks; see practice.h.
#include "game/menus/practice.h"

#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/records/rows/pools.h"
#include "game/draw/fonts.h"
#include "game/menus/marks.h"
#include "game/menus/menu_common.h"
#include "game/menus/practice_marks.h"
#include "game/menus/rows/training_pause.h"
#include "game/menus/training_pause.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/frame.h"
#include "game/system/rows/game_info.h"
#include "game/battle/sound_effects.h"

namespace {

// The page's rows: the tab row, the item (its value the item number, 0 none) and CLEAR.
constexpr int32_t kRowTab = 0, kRowItem = 1, kRowClear = 2;

constexpr ee_f32 kDepth{0x40000000u};      // 2.0
constexpr ee_f32 kNameX{0x43880000u};      // 272.0 right of the row's label
constexpr ee_f32 kNameY{0x41200000u};      // 10.0 below it
// Marks drawn while the pause menu shows use depth 2, and marks drawn over the fight use depth 4.
constexpr int32_t kPauseDepth = 2, kFightDepth = 4;
// These are the last argument to MarkDraw. kLit goes to every mark in the pause and to marks of
// steps already entered in the fight; kDim goes to steps still ahead of the attempt.
constexpr int32_t kLit = 1, kDim = 160;
constexpr int32_t kCursorIcon = 8;  // the state icon on the last completed mark

// This is the TrainingInfo record that the page reads and writes, found through the address stored
// at tr_info.
uint32_t info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_tr_info)); }
uint32_t row_of(uint32_t page, int32_t r) { return TrainingPage::row.at(uint32_t(r)).in(page); }

// The trainee's player work.
uint32_t trainee(Core& c) {
  // The side byte selects which player's work counts as the trainee, so the marks follow that
  // player's keys, facing and character.
  const int32_t side = c.ld(info(c), TrainingInfo::side);
  return pool_work(player_works(c), uint32_t(side));
}

void close_pause(Core& c) {
  sound_request(c, SOUND_MENU_DECIDE);
  // Storing 0 in Pause ends the pause and lets the fight run again.
  c.st_u32(core_addr(c, brc_sym_Pause), 0);
}

// The name of practice item v of the trainee's character right of the item row: bright once an item
// is chosen (its marks drawn first), dim for item 0.
void item_name(Core& c, uint32_t row, int32_t v) {
  int32_t alpha = MENU_CHOICE_OTHER;
  if (v != 0) {
    // prac_mark_disp draws TrainingInfo::prac_item, not v. Because the page copies the row's value
    // only after drawing, a newly stepped item's marks appear one field later.
    prac_mark_disp(c);
    alpha = MENU_CHOICE_ON;
  }
  const uint16_t character = c.ld(trainee(c), CharacterWork::idno);
  const uint32_t item = practice_item(c, character, v);
  // The float sums are converted to whole pixels. For example, a label at x 48, y 168 puts the
  // name at 320, 178.
  const int32_t x = ee_fpu_cvt_w_s(c.ld(row, TrainingRow::x) + kNameX);
  const int32_t y = ee_fpu_cvt_w_s(c.ld(row, TrainingRow::y) + kNameY);
  FontDraw(c, c.ld(item, PracticeItem::name), x, y, alpha, kDepth);
}

bool pause_shown(Core& c) {
  const int32_t p = c.ld_s32(core_addr(c, brc_sym_Pause));
  // Any other Pause value, such as 0 during the fight, selects the fight layout with its box and
  // progress.
  return p == 1 || p == 2;
}

// A mark counts as completed once the step that made it is at most the result's step.
bool completed(Core& c, uint32_t marks, int32_t m, int32_t n, int32_t reached) {
  // The slot past the last mark counts as uncompleted, so once every mark is completed the last
  // one still gets the cursor icon.
  if (m >= n) return false;
  return c.ld(marks, PracticeMarks::step.at(uint32_t(m))) <= reached;
}

}  // namespace

// Every field, this draws the three rows and then acts on the row under the cursor. It returns the
// cursor unchanged.
int32_t pause_training_practice(Core& c, uint32_t page, uint32_t /*options*/, int32_t cursor) {
  for (int32_t r = kRowTab; r <= kRowClear; ++r) {
    const uint32_t row = row_of(page, r);
    const ee_f32 x = c.ld(row, TrainingRow::x);
    const ee_f32 y = c.ld(row, TrainingRow::y);
    menu_item(c, c.ld(row, TrainingRow::text), r == cursor, x, y, kDepth);
    if (r == kRowItem) item_name(c, row, c.ld(row, TrainingRow::value));
  }
  const uint32_t tr = info(c);
  if (cursor == kRowTab) {
    if (menu_pressed_any(c, BUTTON_CIRCLE)) close_pause(c);
  } else if (cursor == kRowItem) {
    // While the cursor rests on the item row, the row's value is copied into the chosen item every
    // field, after drawing.
    c.st(tr, TrainingInfo::prac_item, c.ld(row_of(page, kRowItem), TrainingRow::value));
  } else if (cursor == kRowClear) {
    if (menu_pressed_any(c, BUTTON_CIRCLE)) {
      sound_request(c, SOUND_MENU_DECIDE);
      // The row and the chosen item are both reset, so the page and the marks agree on item 0.
      c.st(row_of(page, kRowItem), TrainingRow::value, 0);
      c.st(tr, TrainingInfo::prac_item, 0);
    }
  }
  return cursor;
}

void pause_training_practice_init(Core& c, uint32_t page) {
  c.st(row_of(page, kRowItem), TrainingRow::value, 0);
  c.st(info(c), TrainingInfo::prac_item, 0);
}

int32_t chk_selectok(Core& c, int32_t row) {
  const uint32_t tr = info(c);
  // The index runs across all pages, one block of TRAINING_ROWS entries per page.
  const int32_t index = int32_t(c.ld(tr, TrainingInfo::page)) * TRAINING_ROWS + row;
  // An index past the table's last entry returns 0, meaning available, without being read.
  if (index > TRAINING_PAGES * TRAINING_ROWS - 1) return 0;
  const int32_t serves = c.ld(core_addr(c, brc_sym_tr_row_enable), TrainingRowEnable::mode.at(uint32_t(index)));
  const int32_t enemy = c.ld(tr, TrainingInfo::enemy_control);
  // A row is disabled only when its mode is neither TRAINING_ROW_ALWAYS nor the current
  // enemy_control value.
  return serves != TRAINING_ROW_ALWAYS && serves != enemy ? 1 : 0;
}

void prac_mark_disp(Core& c) {
  const uint32_t tr = info(c);
  const uint32_t work = trainee(c);
  const int32_t chosen = c.ld(tr, TrainingInfo::prac_item);
  const uint32_t item = practice_item(c, c.ld(work, CharacterWork::idno), chosen);
  const uint32_t steps = c.ld(item, PracticeItem::steps);
  // When the first step is already the -1 record, nothing is drawn at all, not even the condition
  // icons.
  if (c.ld(steps, PracticeStep::duration) == -1) return;

  guest_frame marks(c, PracticeMarks::bytes, true);
  const int32_t n = practice_marks_build(c, work, steps, chosen, marks.addr());
  // A list whose steps carry no input makes no marks, and it also returns before the icons.
  if (n == 0) return;
  auto text_of = [&marks](int32_t m) { return PracticeMarks::text.at(uint32_t(m)).in(marks.addr()); };

  if (pause_shown(c)) {
    for (int32_t m = 0; m < n; ++m) MarkDraw(c, text_of(m), practice_mark_x(m), practice_mark_y(m), kPauseDepth, kLit);
  } else {
    practice_marks_box(c);
    const int32_t result = c.ld(tr, TrainingInfo::prac_count);
    const int32_t reached = c.ld(tr, TrainingInfo::prac_step);
    const int32_t attempt = c.ld(tr, TrainingInfo::judge_last);
    for (int32_t m = 0; m < n; ++m) {
      const int32_t x = practice_mark_x(m);
      const int32_t y = practice_mark_y(m);
      if (result == -1) {
        // No result yet: the steps still to come of the attempt are dimmed.
        const int32_t step = c.ld(marks.addr(), PracticeMarks::step.at(uint32_t(m)));
        // For example, with marks from steps 0, 1 and 2 and attempt 1, the first two are lit and
        // the third is dimmed. An attempt of -1 dims them all.
        MarkDraw(c, text_of(m), x, y, kFightDepth, step <= attempt ? kLit : kDim);
      } else {
        MarkDraw(c, text_of(m), x, y, kFightDepth, kLit);
        // The icon marks the last completed mark. With marks from steps 0, 0 and 1 and reached 0,
        // it sits on the second mark.
        if (completed(c, marks.addr(), m, n, reached) && !completed(c, marks.addr(), m + 1, n, reached))
          StateDraw(c, kCursorIcon, x, y, kFightDepth, kLit);
      }
    }
  }
  // The condition icons follow the marks in both layouts.
  practice_conditions(c, c.ld(item, PracticeItem::conditions));
}

namespace {
// This registers the page function so the training frame can call it as a TrainingPageFn.
const core_fn_def kFunctions[] = {CORE_FN_AS(TrainingPageFn, pause_training_practice, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_practice = kFunctions;
