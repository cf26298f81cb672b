// The debug text printer: an 8x8 font uploaded once at start-up, and characters, strings and numbers
// printed on a grid of 16x16-pixel cells as GS sprites written straight into packet 3, outside the
// draw list. Cell (0, 0) is the frame's top-left corner; column 40 lies right of the 640-pixel frame.
// Also the decimal text of a number for the game's screens (set_char2num).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// One font image of the list at text_fonts (the boot executable's); the image follows the header.
// The next record starts at +size with its lowest bit cleared; a size of 0 ends the list.
struct FontImage : brc_record<FontImage> {
  static constexpr field<uint32_t> size{0};   // bytes, the header included
  static constexpr field<uint32_t> dpsm{4};   // GS pixel format of the image
  static constexpr field<uint32_t> block{8};  // destination GS block, counted from block 1280
  static constexpr field<int16_t> width{12};
  static constexpr field<int16_t> height{14};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(FontImage, size, dpsm, block, width, height);

// The text colour (text_colour): each word 0..255.
struct TextColour : brc_record<TextColour> {
  static constexpr field<int32_t> red{0};
  static constexpr field<int32_t> green{4};
  static constexpr field<int32_t> blue{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(TextColour, red, green, blue);

void TextRead(Core& c);
void TextColor(Core& c, uint32_t colour);  // 0x00RRGGBB
void TextOpen(Core& c, int32_t n);         // the header and a tag for n glyphs that TextPutC writes
void TextPutC(Core& c, int32_t column, int32_t row, int32_t code);
void TextPutS(Core& c, int32_t column, int32_t row, uint32_t text);
void TextPutX(Core& c, int32_t column, int32_t row, uint32_t value, int32_t n);
void TextPutD(Core& c, int32_t column, int32_t row, int32_t value, int32_t n);
// The value in decimal at dest: mode 0 plain, 1 with a sign, 2 and more padded with zeros to at
// least that many digits.
void set_char2num(Core& c, int32_t value, uint32_t dest, int32_t mode);
int32_t getchardatabycode(Core& c, int32_t index);

extern const std::span<const core_fn_def> brc_fns_debug_text;
extern const std::span<const core_data> brc_data_debug_text;
