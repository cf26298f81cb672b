// The argument bytes every frame command shares: its id, the byte after it and the 16-bit word at
// +2 (a few read the word at +1 or the word at +4). Commands sit at any byte of an animation, so
// these are read without alignment.
#pragma once

#include "game/runtime/record.h"

struct AfArgs : brc_record<AfArgs> {
  static constexpr field<uint8_t> id{0};
  static constexpr field<uint8_t> mode{1};     // the byte after the id (a mode, a flag or a value)
  static constexpr field<int16_t> value{2};    // the word at +2, signed
  static constexpr view<uint16_t> uvalue{2};   // the same word unsigned
  static constexpr view<uint8_t> byte2{2};     // its bytes one by one
  static constexpr view<uint8_t> byte3{3};
  static constexpr view<int8_t> smode{1};      // the byte after the id, signed
  static constexpr view<uint16_t> word1{1};    // the word at +1, across the mode byte and byte 2
  static constexpr field<uint32_t> word4{4};   // the word after the first four bytes
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(AfArgs, id, mode, value, uvalue, byte2, byte3, smode, word1, word4);
