// The round words' accessors, proved by the words they answer and leave.
#include "game/battle/round.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace round_test {

// Each test gets a fresh test core whose rows are placed by SetUp, and stop_word reads the
// time-stop word back from its symbol.
class Round : public ::testing::Test {
 protected:
  void SetUp() override { battle_kit::place_rows(t); }
  uint32_t stop_word() const { return c.ld_u32(core_addr(c, brc_sym_BattleTimeStopFlag)); }

  brc_test::test_core t;
  Core& c = t.c;
};

// A negative bit number answers the whole word, and bit n answers the word masked to that bit, so
// {3, 1} gives 2 and {2, 0} gives 0.
TEST_F(Round, TimeStopBitsAnswerOneBitOrTheWholeWord) {
  struct Case {
    uint32_t word;
    int32_t n;
    uint32_t answer;
  };
  const Case cases[] = {
      {0, -1, 0},     {1, -1, 1},      {2, -1, 2},    {0x80000000u, -1, 0x80000000u}, {3, -5, 3},
      {1, 1, 0},      {2, 1, 2},       {3, 1, 2},     {1, 0, 1},                      {2, 0, 0},
      {0x10, 4, 0x10}, {0xFFFFFFEFu, 4, 0},
  };
  for (const Case& k : cases) {
    c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), k.word);
    EXPECT_EQ(GetBattleTimeStopFlag(c, k.n), k.answer) << std::hex << k.word << " bit " << std::dec << k.n;
  }
}

// Setting a bit ORs it into the word: 0x100 with bit 1 gives 0x102, and setting bit 1 again
// changes nothing.
TEST_F(Round, SettingATimeStopBitKeepsTheOthers) {
  c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), 0x100);
  SetBattleTimeStopFlag(c, 1);
  EXPECT_EQ(stop_word(), 0x102u);
  SetBattleTimeStopFlag(c, 0);
  SetBattleTimeStopFlag(c, 1);
  EXPECT_EQ(stop_word(), 0x103u);
}

// The camera block is filled with 0xEE, so any byte written by mistake would show. SetScreenFlag
// writes only the word at offset 24, and IsScaleSettle answers the byte at offset 21.
TEST_F(Round, TheCameraRecordsFlagsAndSettledByte) {
  const uint32_t camera = 0x70001000;
  c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), camera);
  c.fill(camera, 0xEE, ScreenWork::bytes);
  SetScreenFlag(c, 45);
  EXPECT_EQ(c.ld_u32(camera + 24), 45u);
  EXPECT_EQ(c.ld_u8(camera + 23), 0xEE) << "the word only";
  EXPECT_EQ(c.ld_u8(camera + 28), 0xEE);
  EXPECT_EQ(IsScaleSettle(c), 0xEE);
  c.st_u8(camera + 21, 0);
  EXPECT_EQ(IsScaleSettle(c), 0);
  EXPECT_EQ(GetScreenRect(c), core_addr(c, brc_sym_ScreenRect));
  c.st(brc_sym_g_info, GameInfo::demo, 1);
  EXPECT_EQ(IsDemoBattle(c), 1);
}

}  // namespace round_test
