// Training's input marks and practice judge: the row of marks at the bottom of the screen (one a
// change of the held direction, one a group of buttons pressed within three fields), cleared after a
// quiet spell and dropped 240 fields after the last new mark, kept on two linked lists of 19 records;
// the code builders the practice page's marks share; the practice judge that follows the trainee's
// input through the chosen practice's steps; and the input-interval history.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// minfo: the row's timers and this field's words.
struct MarkInfo : brc_record<MarkInfo> {
  static constexpr field<int32_t> show{0};      // fields the row stays; 240 on a new mark
  static constexpr field<int32_t> renewal{4};   // 0: the next mark starts a fresh row
  static constexpr field<uint32_t> held{8};     // the mark input word of the held buttons
  static constexpr field<uint32_t> pressed{12};  // and of the newly pressed ones
  static constexpr field<uint32_t> gathered{16};  // buttons pressed since the group began
  static constexpr field<int32_t> group{20};    // fields since the group began, 0 none open
  static constexpr uint32_t bytes = 24;
};
BRC_RECORD(MarkInfo, show, renewal, held, pressed, gathered, group);

// One mark record of mdata, on the free list or the shown row.
struct MarkData : brc_record<MarkData> {
  static constexpr field<uint32_t> prev{0};
  static constexpr field<uint32_t> next{4};
  static constexpr field_array<uint8_t, 4> code{8};
  static constexpr field<int32_t> kind{12};     // MARK_KIND_*
  static constexpr field<uint32_t> source{16};  // the bits that made it; 0 after a neutral field
  static constexpr uint32_t bytes = 20;
};
BRC_RECORD(MarkData, prev, next, code, kind, source);
inline constexpr uint32_t MARK_RECORDS = 19;
struct MarkDataTable : brc_record<MarkDataTable> {
  static constexpr field_array<MarkData, MARK_RECORDS> record{0};
  static constexpr uint32_t bytes = MARK_RECORDS * MarkData::bytes;
};
BRC_RECORD(MarkDataTable, record);
inline constexpr int32_t MARK_KIND_DIRECTION = 1;
inline constexpr int32_t MARK_KIND_BUTTON = 2;

void mark_init_main(Core& c);
void mark_init_info(Core& c);
void mark_init_sort(Core& c);
void mark_init_clear(Core& c);
void mark_execute(Core& c);
int32_t mark_making(Core& c);
void mark_disp(Core& c);
int32_t mark_make_key(Core& c, uint32_t held);
int32_t mark_make_button(Core& c, uint32_t gathered);
void trg_wait_frame(Core& c, uint32_t pressed);
int32_t chk_oldkey(Core& c, uint32_t word, int32_t kind);
void mark_oldkey_clr(Core& c, uint32_t held);
void chk_renewal(Core& c);
uint32_t get_mark(Core& c);
void free_mark(Core& c, uint32_t record);
void link_mark_busy(Core& c, uint32_t record);
void link_mark_blank(Core& c, uint32_t record);
void mark_dataclear(Core& c, uint32_t record);
void prac_judge_main(Core& c);
void prac_judge_get_next(Core& c, int32_t from_current);
int32_t prac_judge_cmp_next(Core& c);
void prac_mark_init_buf(Core& c, uint32_t code);
int32_t prac_mark_make_key(Core& c, uint32_t word, uint32_t code);
int32_t prac_mark_make_button(Core& c, uint32_t word, uint32_t code);
void prac_input_main(Core& c);

extern const std::span<const core_fn_def> brc_fns_training_marks;
extern const std::span<const core_data> brc_data_training_marks;
