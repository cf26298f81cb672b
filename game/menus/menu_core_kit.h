// The menus tests' Core: `menu_core`, a fresh guest memory for the front end's functions called one
// by one (every row this release binds at load placed at its KR address, the module data, the draw
// list ready with the credit font in its slots, full brightness), the pads' words and both credit
// records at hand, and what the calls drew read back (credit-font runs, boxes); the pads' words as a
// field's input (`set_pads`, `next_pads`); `sound_ear`, the common sounds a menu asked for, read back
// from the sound queue as their ids.
//
//   menu_kit::menu_core m;
//   m.press(0, 0x800);                 // START newly pressed on pad 0
//   Cr_NameEntry(m.c, 0, 160, 2);
//   EXPECT_EQ(m.texts()[0].s, "RANK IN A");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/runtime/core.h"
#include "game/battle/sound_effects.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"

namespace menu_kit {

// The common sounds asked for: bank A made 64 tiny sounds with sound id k playing sound k, so that
// each queued transfer names its id. The pack is written over the loaded bank A where the game has
// one (a hosted run), else at kEarPack. `heard` gives the ids queued since the last call (a repeat
// of the sound just sent is queued as "again" and reads as that id). Given SE_BANK_B, the same over
// bank B, whose sound k is id 64 + k.
struct sound_ear {
  static constexpr uint32_t kEarPack = 0x1C00000;  // clear of the kits' and the rows' data
  static constexpr uint32_t kSounds = 64, kSoundBytes = 16;
  Core& c;
  uint32_t pack = kEarPack;
  int32_t seen = 0;
  int32_t last = -1;
  int32_t first_id = 0;

  explicit sound_ear(Core& core, int32_t bank = SE_BANK_A);
  std::vector<int32_t> heard();
};

// The pads' words as the game's pad reading leaves them for a field: held, and newly pressed.
void set_pads(Core& c, uint32_t held0, uint32_t pressed0, uint32_t held1 = 0, uint32_t pressed1 = 0);
// A field's held words on both pads, each newly pressed word what was not held the field before (as
// the game's pad reading derives it).
void next_pads(Core& c, uint32_t held0, uint32_t held1);

inline constexpr uint32_t kCircle = 0x20, kCross = 0x40, kStart = 0x800, kSquare = 0x80, kTriangle = 0x10;
inline constexpr uint32_t kL1 = 0x04, kR1 = 0x08, kL2 = 0x01, kR2 = 0x02;

inline constexpr uint32_t kFontPictures = 0x1810000;  // the credit font's three pictures
inline constexpr int16_t kFontSlot = 340;

struct menu_core {
  brc_test::test_core t;
  Core& c = t.c;
  std::vector<std::string> calls;  // what a test logs, in order

  menu_core();

  // Side s's credit record.
  uint32_t credit(uint32_t s);
  // Pad p's held and newly pressed words.
  uint32_t pad(uint32_t p);
  void hold(uint32_t p, uint32_t buttons);
  void press(uint32_t p, uint32_t buttons);
  // Both pads let go.
  void release();
  // Side s's four attack buttons (the buttons that answer its credit line), the rest of its
  // configuration cleared.
  void keys(uint32_t s, uint32_t p, uint32_t k, uint32_t sl, uint32_t hs);
  void mode(uint32_t m);
  uint32_t mode();
  std::string text_at(uint32_t at);

  // A fresh draw list for the next calls; what they drew.
  void clear_list();
  std::vector<draw_trace::text> texts();
  std::vector<draw_trace::prim> boxes();
};

}  // namespace menu_kit
