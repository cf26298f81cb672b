/*
 * Tests the battle messages by driving font_entry and font_execute one field at a time on a fight
 * with the credit font at full brightness and base x 100 and 400, then comparing the texts drawn
 * with expected place and alpha. The cases cover a message's rise, rest and slide off, stacking
 * under the message above, the two sides, a full queue, emptying both queues, and the traps for
 * long texts and bad sides.
 */
#include "game/effects/battle_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/text_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/battle_messages.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"

namespace battle_messages_test {

constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kTexts = 0x1840000;  // the test's strings, 64 bytes apart
constexpr int32_t kBase[2] = {100, 400};

// A fight with the credit font and both sides' base x; `field` runs one field of the messages on an
// empty draw list and reads back what they drew.
struct messages : battle_kit::fight {
  // Each string gets its own 64 bytes from kTexts, so the 31-character text, its NUL and the
  // 32-character trap text never run into the next string.
  uint32_t next_text = kTexts;
  messages() {
    draw_kit::module_data(c);
    t.place(brc_sym_ColorState);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);  // full brightness
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    t.place(brc_sym_BattleMessages);
    for (uint32_t s = 0; s < 2; ++s) c.st(t.place(brc_sym_MessageBaseX), MessageBaseX::x.at(s), kBase[s]);
  }
  uint32_t text(const std::string& s) {
    const uint32_t at = next_text;
    // The loop runs one past the end so that index s.size() stores the NUL.
    for (size_t i = 0; i <= s.size(); ++i) c.st_u8(at + uint32_t(i), i < s.size() ? uint8_t(s[i]) : 0);
    next_text += 64;
    return at;
  }
  void entry(int32_t side, const std::string& s) { font_entry(c, side, text(s)); }
  std::vector<draw_trace::text> field() {
    // Emptying the draw list first makes texts() return only this field's draws.
    SpriteInit(c);
    // A gap of 1 gives 8 * 1 + 8 = 16 pixels between stacked messages, the 16 the stacking test
    // expects.
    font_execute(c, 1);
    return draw_trace::texts(c);
  }
  uint32_t slot(uint32_t side, uint32_t i) {
    // Each side holds 16 slots of 52 bytes, so side 1's queue starts 832 bytes after side 0's.
    return core_addr(c, brc_sym_BattleMessages) + 832 * side + BattleMessage::bytes * i;
  }
};

// The GS alpha byte of a sprite drawn with alpha a (the colour's alpha byte, halved rounding up).
uint32_t gs_alpha(int32_t a) { return (uint32_t(a & 0xFF) + 1) >> 1; }

draw_trace::text at(const std::string& s, int32_t x, int32_t y, int32_t alpha) {
  return {s, float(x), float(y), gs_alpha(alpha), 265};
}

TEST(BattleMessages, OneMessageRisesRestsAndLeaves) {
  messages f;
  f.entry(0, "AB");
  std::vector<std::vector<draw_trace::text>> drawn;
  // drawn[k - 1] holds field k's draws.
  for (int k = 1; k <= 152; ++k) drawn.push_back(f.field());
  EXPECT_EQ(drawn[0], std::vector<draw_trace::text>{at("AB", 100, 320, 18)});
  EXPECT_EQ(drawn[1], std::vector<draw_trace::text>{at("AB", 100, 320, 20)});
  EXPECT_EQ(drawn[3], std::vector<draw_trace::text>{at("AB", 100, 319, 24)}) << "the rise reaches a pixel";
  EXPECT_EQ(drawn[35], std::vector<draw_trace::text>{at("AB", 100, 167, 88)});
  // The message climbs from y 320 to 160 (a y of 160 down to 0) over 37 fields, while alpha rises
  // by 2 a field from 18.
  EXPECT_EQ(drawn[36], std::vector<draw_trace::text>{at("AB", 100, 160, 90)}) << "37 fields to the top";
  EXPECT_EQ(drawn[118], std::vector<draw_trace::text>{at("AB", 100, 160, 254)});
  // After resting, each of the 32 leaving fields moves 8 pixels towards side 0's left edge, and
  // alpha drops by 8 from 256.
  for (int j = 0; j < 32; ++j)
    EXPECT_EQ(drawn[size_t(119 + j)], std::vector<draw_trace::text>{at("AB", 100 - 8 * (j + 1), 160, 256 - 8 * j)})
        << "leaving field " << j;
  EXPECT_TRUE(drawn[151].empty()) << "gone after 151 drawn fields";
  EXPECT_EQ(f.c.ld(f.slot(0, 0), BattleMessage::state), BATTLE_MESSAGE_FREE);
}

TEST(BattleMessages, StackingUnderTheOneAbove) {
  // Queued a field apart: the second rests 16 below the first, and rises again once the first leaves.
  {
    messages f;
    f.entry(0, "AB");
    f.field();
    f.entry(0, "CD");
    std::vector<draw_trace::text> drawn;
    for (int k = 2; k <= 60; ++k) drawn = f.field();
    EXPECT_EQ(drawn, (std::vector<draw_trace::text>{at("AB", 100, 160, 136), at("CD", 100, 176, 134)}));
    for (int k = 61; k <= 119; ++k) drawn = f.field();
    EXPECT_EQ(drawn, (std::vector<draw_trace::text>{at("AB", 100, 160, 254), at("CD", 100, 176, 252)}));
    // The second message rests 16 below the first and does not rise while the first is still
    // showing.
    EXPECT_EQ(f.c.ld(f.slot(0, 1), BattleMessage::rise), 0) << "held under the first";
    drawn = f.field();
    EXPECT_EQ(drawn, (std::vector<draw_trace::text>{at("AB", 92, 160, 256), at("CD", 100, 176, 254)}));
    EXPECT_EQ(f.c.ld(f.slot(0, 1), BattleMessage::rise), 1) << "rising again once the first leaves";
  }
  // Queued 5 fields later: pushed under the first at once, then rests 16 below it.
  {
    messages f;
    f.entry(0, "AB");
    for (int k = 1; k <= 5; ++k) f.field();
    f.entry(0, "CD");
    const std::vector<draw_trace::text> sixth = f.field();
    // Queued while the first is still low, the second is placed straight at 333, 16 below the
    // first's 317, instead of its usual start at 320.
    EXPECT_EQ(sixth, (std::vector<draw_trace::text>{at("AB", 100, 317, 28), at("CD", 100, 333, 18)}));
    std::vector<draw_trace::text> later;
    for (int k = 7; k <= 60; ++k) later = f.field();
    EXPECT_EQ(later, (std::vector<draw_trace::text>{at("AB", 100, 160, 136), at("CD", 100, 176, 126)}));
  }
}

TEST(BattleMessages, SidesQueuesAndEmptying) {
  {
    messages f;
    f.entry(1, "AB");
    for (int k = 1; k < 120; ++k) f.field();
    // Side 1 slides towards its right edge, so its first leaving field is at 400 + 8.
    EXPECT_EQ(f.field(), std::vector<draw_trace::text>{at("AB", 408, 160, 256)}) << "side 1 leaves right";
  }
  {
    messages f;
    for (int i = 0; i < 16; ++i) f.entry(0, "A");
    // The 17th entry finds no free slot in side 0 and must not be written into side 1's queue.
    f.entry(0, "ZZ");
    for (uint32_t i = 0; i < 16; ++i) {
      EXPECT_EQ(f.c.ld(f.slot(0, i), BattleMessage::state), BATTLE_MESSAGE_SHOWING);
      EXPECT_EQ(f.c.ld_u8(BattleMessage::text.at(0).in(f.slot(0, i))), 'A');
    }
    EXPECT_EQ(f.c.ld(f.slot(1, 0), BattleMessage::state), BATTLE_MESSAGE_FREE) << "the 17th dropped, not spilled";
    EXPECT_EQ(f.field().size(), 16u);
  }
  {
    messages f;
    f.entry(0, "AB");
    f.entry(1, "CD");
    for (int k = 1; k <= 125; ++k) f.field();
    // A negative side empties both queues, even while their messages are leaving.
    font_entry(f.c, -1, 0);
    EXPECT_TRUE(f.field().empty()) << "emptied while leaving";
    f.entry(0, "EF");
    // After emptying, a new message starts at slot 0 with the starting y 320 and alpha 18.
    EXPECT_EQ(f.field(), std::vector<draw_trace::text>{at("EF", 100, 320, 18)}) << "slot 0 taken again afresh";
  }
}

TEST(BattleMessages, LongTextsAndSidesTrap) {
  messages f;
  const std::string fits(31, 'A');
  f.entry(0, fits);
  EXPECT_EQ(f.c.ld_u8(BattleMessage::text.at(30).in(f.slot(0, 0))), 'A');
  // 31 characters fit: the NUL lands in the last of the 32 bytes.
  EXPECT_EQ(f.c.ld_u8(BattleMessage::text.at(31).in(f.slot(0, 0))), 0);
  const uint32_t long_text = f.text(std::string(32, 'B'));
  char want[96];
  std::snprintf(want, sizeof want, "font_entry: the text at 0x%08x is longer than a message's 31 characters",
                long_text);
  // A 32-character text traps with its address in the message and leaves the queue unchanged.
  EXPECT_EQ(brc_test::trap_what([&] { font_entry(f.c, 0, long_text); }), want);
  EXPECT_EQ(f.c.ld(f.slot(0, 1), BattleMessage::state), BATTLE_MESSAGE_FREE) << "nothing queued";
  EXPECT_EQ(brc_test::trap_what([&] { f.entry(2, "A"); }), "font_entry: side 2 has no message queue");
}

}  // namespace battle_messages_test
