// The options' memory-card page's slot menu over the real card page and card layer (menu_kit's
// card_screen): each slot's problem or free room under its line, the page's lines, and the slot
// choice's keys. The save and load it runs are followed to their ends by the card page's own tests.
#include "game/modes/card_slots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/card_page.h"
#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/card_page.h"
#include "game/system/memory_card.h"
#include "game/system/rows/memory_card.h"

namespace card_slots_test {

using draw_trace::text;
constexpr uint32_t kUp = 0x1000, kDown = 0x4000;
constexpr uint32_t kOpaque = 0x80;
constexpr uint32_t kLabels = 0x1890000;  // the rows' labels, as the executable's data gives them

class CardSlots : public ::testing::Test {
 protected:
  // The page open over two formatted cards, its rows placed as the executable places them.
  void SetUp() override {
    s = std::make_unique<menu_kit::card_screen>(1, 1);
    const struct {
      int32_t x, y, count;
    } rows[6] = {{64, 112, 0}, {352, 112, 0}, {64, 352, 2}, {64, 400, 0}, {64, 160, 1}, {64, 256, 1}};
    for (uint32_t i = 0; i < 6; ++i) {
      c().st(row(i), OptionRow::x, ee_fpu_cvt_s_w(rows[i].x));
      c().st(row(i), OptionRow::y, ee_fpu_cvt_s_w(rows[i].y));
      c().st(row(i), OptionRow::count, rows[i].count);
    }
    c().st(brc_sym_opt, OptionMenu::page, OPTION_MEMORY_CARD);
    Opt_MemAccess(c(), 0);
    s->ear->heard();
  }
  Core& c() { return s->c(); }
  uint32_t row(uint32_t i) { return OptionMenu::card_rows.at(i).in(brc_sym_opt); }
  uint32_t rows() { return row(0); }
  void port(uint32_t p, int32_t type, int32_t free_kb) {
    const uint32_t st = MemoryControl::status.at(p).in(brc_sym_MemoryControl);
    c().st(st, MemoryPortStatus::type, type);
    c().st(st, MemoryPortStatus::free, free_kb);
  }
  template <class Fn>
  std::vector<text> drawn(Fn&& f, uint32_t held0 = 0, uint32_t held1 = 0) {
    s->field(
        [&] {
          f();
          return 0;
        },
        held0, held1);
    sounds = s->ear->heard();
    return s->texts();
  }
  int32_t slot() { return c().ld_s32(core_addr(c(), brc_sym_CardPageSlot)); }
  std::string guest_text(uint32_t at) {
    std::string out;
    for (uint8_t ch; (ch = c().ld_u8(at)) != 0; ++at) out += char(ch);
    return out;
  }

  std::unique_ptr<menu_kit::card_screen> s;
  std::vector<int32_t> sounds;
};

// Each slot's line: its problem, or its free room (the card's figure less the 2 KB the layer keeps
// back) with "%3d", drawn 46 pixels right of the slot line's free-room place, 42 below 100 KB, and
// 16 pixels above the place's y. Slot 2 uses slot 1's place offsets on its own line.
TEST_F(CardSlots, FreeRoomOrTheSlotsProblem) {
  const struct {
    int32_t type, free_kb;
    std::string line;
    float x;
  } cases[] = {
      {MEMORY_TYPE_UNKNOWN, 0, "NO CARD", 462},
      {MEMORY_TYPE_NONE, 8000, "NO CARD", 462},
      {MEMORY_TYPE_ILLEGAL, 8000, "ILLEGAL", 462},
      {MEMORY_TYPE_UNFORMATTED, 8000, "UNFORMAT", 462},
      {MEMORY_TYPE_FORMATTED, 8000, "7998KB FREE", 462},
      {MEMORY_TYPE_FORMATTED, 102, "100KB FREE", 462},
      {MEMORY_TYPE_FORMATTED, 101, "99KB FREE", 458 + 12},  // " 99": a blank first
      {MEMORY_TYPE_FORMATTED, 1, "0KB FREE", 458 + 24},
  };
  for (const auto& k : cases) {
    port(0, k.type, k.free_kb);
    port(1, MEMORY_TYPE_UNFORMATTED, 0);
    const std::vector<text> t = drawn([&] { disp_freeblock(c(), rows()); });
    const std::vector<text> want = {{k.line, k.x, 160, kOpaque, 4.0f}, {"UNFORMAT", 462, 256, kOpaque, 4.0f}};
    EXPECT_EQ(t, want) << k.line;
  }
}

// The page's lines: the title and its mark, the menu rows (the cursor's bright) with AUTO SAVE's
// choices (the chosen at full alpha), and the two slot lines 32 pixels right of their x, the chosen
// slot's bright.
TEST_F(CardSlots, PageLinesFollowTheCursorTheSettingAndTheSlot) {
  const char* const labels[6] = {"DATA SAVE", "DATA LOAD", "AUTO SAVE", "EXIT", "MEMORY CARD SLOT1", "MEMORY CARD SLOT2"};
  uint32_t at = kLabels;
  for (uint32_t i = 0; i < 6; ++i) {
    c().st(row(i), OptionRow::text, at);
    for (const char* p = labels[i];; ++p, ++at) {
      c().st_u8(at, uint8_t(*p));
      if (*p == 0) break;
    }
    ++at;
  }
  c().st_u32(core_addr(c(), brc_sym_CardPageCursor), 2);
  c().st_u32(core_addr(c(), brc_sym_CardPageSlot), 1);
  c().st(row(2), OptionRow::value, 1);
  const uint32_t choices = c().ld(row(2), OptionRow::choices);
  const std::string off = guest_text(c().ld(choices, OptionChoice::text));
  const std::string on = guest_text(c().ld(choices + OptionChoice::bytes, OptionChoice::text));
  const float off_x = 64 + draw_trace::as_float(c().ld(choices, OptionChoice::x).bits);
  const float on_x = 64 + draw_trace::as_float(c().ld(choices + OptionChoice::bytes, OptionChoice::x).bits);
  const std::vector<text> t = drawn([&] { vm_disp(c(), rows()); });
  EXPECT_EQ(t, (std::vector<text>{{"(PS2)", 384, 55, kOpaque, 4.0f},
                                  {off, off_x, 352, 0x28, 4.0f},
                                  {on, on_x, 352, kOpaque, 4.0f}}))
      << "the credit-font lines: the mark and AUTO SAVE's choices";
  constexpr uint32_t kBright = 0x80, kOther = 0x30;
  EXPECT_EQ(s->dc_texts(), (std::vector<draw_trace::dc_text>{{"MEMORY CARD", 0, 32, 40, kBright, 4.0f},
                                                             {"DATA SAVE", 1, 64, 112, kOther, 4.0f},
                                                             {"DATA LOAD", 1, 352, 112, kOther, 4.0f},
                                                             {"AUTO SAVE", 1, 64, 352, kBright, 4.0f},
                                                             {"EXIT", 1, 64, 400, kOther, 4.0f},
                                                             {"MEMORY CARD SLOT1", 1, 96, 160, kOther, 4.0f},
                                                             {"MEMORY CARD SLOT2", 1, 96, 256, kBright, 4.0f}}));
}

// The slot choice: Up wins over Down held with it, on one pad or across the two (pad 0's first),
// each move sounding 55 and wrapping over the two slots; Cross gives the slot up (-1, sound 59)
// without a word to the card layer.
TEST_F(CardSlots, SlotChoiceKeys) {
  const struct {
    const char* what;
    int32_t from;
    uint32_t held0, held1;
    int32_t to, sound;
  } cases[] = {
      {"Up with Down", 1, kUp | kDown, 0, 0, 55},
      {"Up on pad 1, Down on pad 0", 1, kDown, kUp, 0, 55},
      {"Up wraps", 0, kUp, 0, 1, 55},
      {"Down wraps", 1, 0, kDown, 0, 55},
      {"Cross", 1, 0, menu_kit::kCross, -1, 59},
  };
  for (const auto& k : cases) {
    c().st_u32(core_addr(c(), brc_sym_CardSlotState), 0);
    drawn([&] { slot_execute(c(), 1); });  // a field without keys: the repeat counters back to 0
    c().st_u32(core_addr(c(), brc_sym_CardPageSlot), uint32_t(k.from));
    const uint32_t request = c().ld(brc_sym_MemoryControl, MemoryControl::request);
    drawn([&] { slot_execute(c(), 1); }, k.held0, k.held1);
    EXPECT_EQ(slot(), k.to) << k.what;
    EXPECT_EQ(sounds, std::vector<int32_t>{k.sound}) << k.what;
    EXPECT_EQ(c().ld(brc_sym_MemoryControl, MemoryControl::request), request) << k.what;
    EXPECT_EQ(c().ld(brc_sym_MemoryControl, MemoryControl::poll), 1u) << k.what << ": the layer still polls";
  }
  c().st_u32(core_addr(c(), brc_sym_CardSlotState), 2);
  slot_execute(c(), 0);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CardSlotState)), 0) << "0 only resets the run state";
}

}  // namespace card_slots_test
