// The training pause's kit: its three pages' initial rows at tr_page and the rows' availability by
// enemy mode at tr_row_enable, as the boot executable holds them, with the kit's own labels
// (`training_pages`); the practice table's rows (`practice_table`); the training frame's page
// functions registered (`training_page_fns`).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/core_kit.h"

namespace menu_kit {

// tr_page's initial rows as the boot executable holds them, with the kit's own labels (texts written
// from kTrainingLabels): x 48, y 136 + 32 x row, value 0, and the numbers of choices: CONFIG 4, -1
// (a number), 2 on rows 1 to 3; ENEMY SETTING 3, 4, 2, 5, 2, 33 (the levels 0 to 32), 4 on rows 1 to
// 7; PRACTICE 1 on row 1 (its range is the trainee's item count); every other row 0. tr_row_enable:
// ENEMY SETTING's rows 2 to 5 serve FREE (0) only and row 6 VSCPU (1) only; every other row always.
inline constexpr uint32_t kTrainingLabels = 0x1A00000;  // clear of the kits' and the rows' data
inline const char* const kTrainingRowLabels[3][9] = {
    {"RETURN", "TENSION", "GUARD", "DAMAGE", "SELECT", "KEY CONFIG", "COMMAND LIST", "DEFAULT", "EXIT"},
    {"RETURN", "CONTROL", "STATE", "BLOCK", "RECOVER", "RECORD", "LEVEL", "LIFE", "RESET"},
    {"RETURN", "ITEM", "CLEAR", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
void training_pages(brc_test::test_core& t);

// prac_table's rows for character ids 0 to 18, all naming one item list at `at` with `items` (their
// number the rows' count): each item's name text, its steps' input bits (each step one field long,
// judge word 0, then the end record) and its condition bits. Names and step lists follow the list.
struct practice_spec {
  std::string name;
  std::vector<uint32_t> inputs;
  uint32_t conditions = 0;
};
void practice_table(brc_test::test_core& t, uint32_t at, const std::vector<practice_spec>& items);
// The training frame's page functions registered at code addresses from `at` (0x40 apart) and
// tr_page_func bound to them, so the real frame calls the real pages.
void training_page_fns(brc_test::test_core& t, uint32_t at);

}  // namespace menu_kit
