// A move's command shown as input marks: the step list of a character's practice item (the gallery's
// command moves come from the same lists) turned into at most 64 marks, as the player would enter
// them now (its button configuration and facing), and the pieces both displays draw them with: the
// place of each mark (19 a line), the translucent box behind them in the fight and the item's
// condition icons. The practice page and the gallery's goal display each draw the marks their way.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"
#include "game/runtime/record.h"

// prac_table's row per character id.
struct PracticeRow : brc_record<PracticeRow> {
  static constexpr field<int32_t> items{0};   // the number of practice items
  static constexpr field<uint32_t> list{4};   // the character's PracticeItem list
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(PracticeRow, items, list);

// One practice item (or a move of the gallery's command list).
struct PracticeItem : brc_record<PracticeItem> {
  static constexpr field<uint32_t> word_0{0};
  static constexpr field<uint32_t> name{4};        // its name text
  static constexpr field<uint32_t> steps{8};       // its PracticeStep list
  static constexpr field<uint32_t> conditions{12}; // bits 0-7: the condition icons shown beside it
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(PracticeItem, word_0, name, steps, conditions);

// One step of an item.
struct PracticeStep : brc_record<PracticeStep> {
  static constexpr field<int32_t> duration{0};  // -1 in the record after the last step
  static constexpr field<uint32_t> input{4};    // PRACTICE_* bits
  static constexpr field<int32_t> judge{8};     // what the practice judge waits for
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(PracticeStep, duration, input, judge);

inline constexpr uint32_t PRACTICE_PUNCH = 0x1;
inline constexpr uint32_t PRACTICE_KICK = 0x2;
inline constexpr uint32_t PRACTICE_SLASH = 0x4;
inline constexpr uint32_t PRACTICE_HIGH_SLASH = 0x8;
inline constexpr uint32_t PRACTICE_FIFTH = 0x10;
inline constexpr uint32_t PRACTICE_FORWARD = 0x100;  // the pad's Right while the facing byte is 0
inline constexpr uint32_t PRACTICE_BACK = 0x200;     // the pad's Left while the facing byte is 0
inline constexpr uint32_t PRACTICE_UP = 0x400;
inline constexpr uint32_t PRACTICE_DOWN = 0x800;
inline constexpr uint32_t PRACTICE_DIRECTIONS = 0xF00;

// The marks of one item: each a text of one or two mark characters in a 4-byte slot (zeros after
// them), with the index of the step that made it. The caller keeps it in its own frame.
inline constexpr uint32_t PRACTICE_MARKS = 64;
struct PracticeMarks : brc_record<PracticeMarks> {
  static constexpr field_array<uint32_t, PRACTICE_MARKS> text{0};
  static constexpr field_array<int32_t, PRACTICE_MARKS> step{256};
  static constexpr uint32_t bytes = 512;
};
BRC_RECORD(PracticeMarks, text, step);

// Item `item` of the character's list in prac_table.
uint32_t practice_item(Core& c, uint16_t character, int32_t item);
// The marks of the step list `steps` as the player of `work` enters them now, into `marks`; their
// count (0 for an empty list). A direction repeated from the step before is not shown again. A 65th
// mark traps naming the character and `item`.
int32_t practice_marks_build(Core& c, uint32_t work, uint32_t steps, int32_t item, uint32_t marks);

// Mark l stands at x 16 + 32 (l mod 19), y 368 + 32 (l div 19): 19 marks a line.
inline constexpr int32_t PRACTICE_MARKS_PER_LINE = 19;
constexpr int32_t practice_mark_x(int32_t l) { return 16 + 32 * (l % PRACTICE_MARKS_PER_LINE); }
constexpr int32_t practice_mark_y(int32_t l) { return 368 + 32 * (l / PRACTICE_MARKS_PER_LINE); }

// The red part of the box behind the marks, from the low byte (the grey) of the current drawing colour.
constexpr uint32_t practice_box_red(uint32_t grey) { return ((grey & 0xFF) * 0x1011 >> 16) & 0x1F; }
// The box behind the marks in the fight: 0xC0 alpha over (8, 364)-(664, 430) at depth 12.
void practice_marks_box(Core& c);
// The item's condition icons, bits 0-7 in order, on y 332 at depth 2, the row ending at x 592.
void practice_conditions(Core& c, uint32_t conditions);
