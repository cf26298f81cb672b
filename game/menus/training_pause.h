// The training mode's pause: a frame of three pages (CONFIG, ENEMY SETTING, PRACTICE) switched with L1
// and R1, each page drawn and worked by its own page function through the module table tr_page_func.
// The pages' rows keep their values between pauses; each row's value reaches TrainingInfo while the
// cursor rests on it.
#pragma once

#include <cstdint>
#include <span>

#include "game/menus/options.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A page function: the EE addresses of the page's TrainingPage and of tr_option_tbl, and the cursor row;
// it answers the new cursor row.
using TrainingPageFn = int32_t(uint32_t page, uint32_t options, int32_t cursor);

// A page's row and a row's choice share the option pages' layouts: label, place, value, number of
// choices (n > 0: 0 to n-1; -1: a number from -128 to 128; 0: none) and the choice list; a choice's
// text and offset from its row.
using TrainingRow = OptionRow;
using TrainingOption = OptionChoice;

inline constexpr int32_t TRAINING_PAGES = 3;
inline constexpr int32_t TRAINING_ROWS = 9;  // row 0 the tab row, 1 to 8 the settings
inline constexpr int32_t TRAINING_OPTIONS = 25;
inline constexpr int32_t TRAINING_PAGE_CONFIG = 0;
inline constexpr int32_t TRAINING_PAGE_ENEMY = 1;
inline constexpr int32_t TRAINING_PAGE_PRACTICE = 2;
inline constexpr int32_t TRAINING_ROW_NUMBER = -1;  // a row's count for a number from -128 to 128

struct TrainingPage : brc_record<TrainingPage> {
  static constexpr field_array<TrainingRow, TRAINING_ROWS> row{0};
  static constexpr uint32_t bytes = 216;
};
BRC_RECORD(TrainingPage, row);

// tr_page: the three pages in page order.
struct TrainingPages : brc_record<TrainingPages> {
  static constexpr field_array<TrainingPage, TRAINING_PAGES> page{0};
  static constexpr uint32_t bytes = 648;
};
BRC_RECORD(TrainingPages, page);

// tr_row_enable, by page x 9 + row: -1 the row is always available, any other value the one enemy
// mode (TrainingInfo::enemy_control) in which it is.
struct TrainingRowEnable : brc_record<TrainingRowEnable> {
  static constexpr field_array<int32_t, TRAINING_PAGES * TRAINING_ROWS> mode{0};
  static constexpr uint32_t bytes = 108;
};
BRC_RECORD(TrainingRowEnable, mode);
inline constexpr int32_t TRAINING_ROW_ALWAYS = -1;

// The module's own tables: the choices, each page's last row, the page functions.
struct TrainingOptions : brc_record<TrainingOptions> {
  static constexpr field_array<TrainingOption, TRAINING_OPTIONS> option{0};
  static constexpr uint32_t bytes = 400;
};
BRC_RECORD(TrainingOptions, option);
struct TrainingRowMax : brc_record<TrainingRowMax> {
  static constexpr field_array<int32_t, TRAINING_PAGES> row{0};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(TrainingRowMax, row);
struct TrainingPageFns : brc_record<TrainingPageFns> {
  static constexpr field_array<uint32_t, TRAINING_PAGES> fn{0};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(TrainingPageFns, fn);

// The choice lists' first entries in tr_option_tbl.
inline constexpr uint32_t TRAINING_LIST_OFF_ON = 3;
inline constexpr uint32_t TRAINING_LIST_RECOVERY = 7;
inline constexpr uint32_t TRAINING_LIST_WHOSE = 14;  // OFF, PLAYER, ENEMY, BOTH
inline constexpr uint32_t TRAINING_LIST_STANCE = 18;
inline constexpr uint32_t TRAINING_LIST_ENEMY = 22;  // FREE, VSCPU, VSPLAYER

// One field of a training pause: the cursor row in, the new cursor row out.
int32_t pause_training(Core& c, int32_t cursor);

// CONFIG (page 0): tension, guard level, damage display, back to the select, key configuration, move
// list, defaults, leave training.
int32_t pause_training_common(Core& c, uint32_t page, uint32_t options, int32_t cursor);
void disp_cmnguard(Core& c, uint32_t row);  // the guard level's slider for the row
// Non-zero `load`: the rows from TrainingInfo's settings; 0: the defaults into both.
void pause_training_common_init(Core& c, uint32_t page, int32_t load);

// ENEMY SETTING (page 1): who plays the dummy, its stance, guard, recovery, the recording switch, the
// computer's level and the life regain; rows that do not serve the enemy mode are greyed out.
int32_t pause_training_enemy(Core& c, uint32_t page, uint32_t options, int32_t cursor);
void disp_enemylevel(Core& c, uint32_t row);  // the computer level's bar for the row
void pause_training_enemy_init(Core& c, uint32_t page, int32_t load);

extern const std::span<const core_fn_def> brc_fns_training_pause;
extern const std::span<const core_data> brc_data_training_pause;
