// The move-list page inside the pause: which side's list is shown, its scrolling, the switch to the
// other side and the way out; and the two drawers of one move: its name, a row of the side's picture
// of names, and its input, a command string drawn as a row of motion and button icons.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One icon of a command string (module data, by byte from COMMAND_FIRST): its column and row on the
// 256 x 256 icon sheet of 32-pixel rows, its cell width in texels and the pen's advance in pixels.
struct CommandIcon : brc_record<CommandIcon> {
  static constexpr field<uint8_t> column{0};
  static constexpr field<uint8_t> row{1};
  static constexpr field<uint8_t> width{2};
  static constexpr field<uint8_t> advance{3};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(CommandIcon, column, row, width, advance);

inline constexpr uint8_t COMMAND_FIRST = 0x30;  // "0" to "M" name icons
inline constexpr uint32_t COMMAND_ICONS = 30;
inline constexpr int32_t COMMAND_GAP = 32;      // the pen's advance over any other byte

struct CommandIcons : brc_record<CommandIcons> {
  static constexpr field_array<CommandIcon, COMMAND_ICONS> icon{0};
  static constexpr uint32_t bytes = COMMAND_ICONS * CommandIcon::bytes;
};
BRC_RECORD(CommandIcons, icon);

// An entry of the move-name pictures' slot table (SkillSprite1 is entry 0, side 1's list).
struct MoveNameSlot : brc_record<MoveNameSlot> {
  static constexpr field<int32_t> slot{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(MoveNameSlot, slot);

inline constexpr int32_t MOVE_LIST_ROWS = 5;  // the moves shown at once

// The page: 0 opens it for the side that asked (the trainee in training), 1 runs one field of it.
void InstDisp(Core& c, int32_t flag);
// A command string from x rightwards at y, each byte an icon or a gap; z the depth, w the alpha.
void CommandDraw(Core& c, uint32_t text, int32_t x, int32_t y, ee_f32 z, ee_f32 w);
// Row `row` of list `list`'s move-name picture (512 x 512, 32-pixel rows) at (x, y); z the depth, w
// the alpha.
void SkillDraw(Core& c, int32_t row, int32_t list, int32_t x, int32_t y, ee_f32 z, ee_f32 w);

extern const std::span<const core_fn_def> brc_fns_move_list;
extern const std::span<const core_data> brc_data_move_list;
