// The play parameters a character's play data fills, proved by the whole parameter table after each
// call: the side's slots as the rows ask, every other byte as it was.
#include "game/draw/play_param.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/player.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/play_param.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace play_param_test {

// Where the fixture writes the play data under test. Its 200 bytes cover the values and the chain
// table at +128.
constexpr uint32_t kBlock = 0x870000;
// Fills the whole table first, so any byte still holding it afterwards was not written.
constexpr uint8_t kUntouched = 0xA5;

// What a plain block (value at +off = 10 x off, type 4) gives each row, by the rows' table: rows
// 0-9 from +2..+20, 10 and 11 from +26 and +28, 12 and 13 from +22 and +24, 14-37 from +30..+76,
// 38 and 39 none.
constexpr int16_t kPlain[40] = {20,  40,  60,  80,  100, 120, 140, 160, 180, 200, 260, 280, 220, 240,
                                300, 320, 340, 360, 380, 400, 420, 440, 460, 480, 500, 520, 540, 560,
                                580, 600, 620, 640, 660, 680, 700, 720, 740, 760, 0,   0};

class PlayParams : public ::testing::Test {
 protected:
  // Value k is 10 × (2 + 2k), so the value at +off is 10 × off. Type 4 lies above PLAY_DAT_SIMPLE,
  // which keeps the plain rows free of the simple-type override. Each case calls SetUp again to
  // start from this state.
  void SetUp() override {
    c.fill(params(), kUntouched, PlayParam::bytes);
    c.st(kBlock, PlayDat::marker, PLAY_DAT_MARKER);
    c.st(kBlock, PlayDat::type, uint8_t(4));
    for (uint32_t k = 0; k < PlayDat::values.count; ++k) c.st(kBlock, PlayDat::values.at(k), int16_t(10 * (2 + 2 * k)));
  }
  uint32_t params() const { return core_addr(c, brc_sym_PlayParam); }
  // Takes a byte offset into the block, the same way set_PlayDat's value lambda does.
  void value_at(uint32_t off, int16_t v) { c.st(kBlock, PlayDat::values.at((off - 2) / 2), v); }
  // Both bytes keep bit 7 set, so only bit 0, the one set_PlayDat tests, tells them apart.
  void variant(uint32_t s, bool on) { c.st(brc_sym_userinfo, UserInfo::character_kind.at(s), uint8_t(on ? 0x81 : 0x80)); }
  // Writes the two bytes set_PlayDat consults: this side's over byte and the other side's byte_66.
  void computer(uint32_t s, uint8_t opponents_stage) {
    c.st(brc_sym_g_info, GameInfo::over.at(s), uint8_t(1));
    c.st(brc_sym_g_info, GameInfo::byte_66.at(s ^ 1), opponents_stage);
  }
  void character(uint32_t s, int16_t id) { c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), id); }

  // The whole table expected when side s got `rows` (the other slots untouched).
  std::vector<uint8_t> expected(uint32_t s, const std::vector<int16_t>& rows) const {
    // Starts from an untouched table. It then puts the chain address little-endian at 4 × s and
    // each row's two bytes little-endian in side s's slot, so the other side's slots and slots 2
    // and 3 must stay 0xA5.
    std::vector<uint8_t> out(PlayParam::bytes, kUntouched);
    const uint32_t chain = PlayDat::chain.in(kBlock);
    for (uint32_t i = 0; i < 4; ++i) out[4 * s + i] = uint8_t(chain >> (8 * i));
    for (uint32_t r = 0; r < 40; ++r) {
      const uint32_t at = play_param(r, s).off;
      out[at] = uint8_t(rows[r]);
      out[at + 1] = uint8_t(uint16_t(rows[r]) >> 8);
    }
    return out;
  }

  battle_kit::fight f;
  Core& c = f.c;
};

// Each case compares the whole table, so a stray write to the other side or to an unused slot
// fails it as well.
TEST_F(PlayParams, EachSideGetsItsRowsAdjustedForVariantComputerAndCharacter) {
  struct Case {
    const char* what;
    uint32_t side;
    bool variant;
    int16_t character;
    int32_t stage;  // the opponent's stage when this side is the computer's, else -1
    std::map<uint32_t, int16_t> rows;  // the rows that differ from kPlain
  } cases[] = {
      {"plain, side 0", 0, false, 1, -1, {}},
      {"plain, side 1", 1, false, 1, -1, {}},
      {"variant: six fifths of the speeds, a bonus to defence, fixed air-dash rows", 0, true, 1, -1,
       {{0, 24}, {1, 48}, {2, 72}, {3, 96}, {14, 360}, {20, 10}, {24, 510}, {30, 1}}},
      {"a human on character 11", 1, false, 11, -1, {{39, -2}}},
      {"a human on character 16", 0, false, 16, -1, {{39, -2}}},
      {"the computer on character 16, stage 3", 0, false, 16, 3, {}},
      {"the computer against stage 7", 1, false, 1, 7, {{39, 8}, {38, 4}, {24, 470}}},
      {"the computer against stage 8", 0, false, 1, 8, {{39, 12}, {38, 5}, {37, 2}, {24, 460}}},
      {"the computer against stage 9", 1, false, 1, 9, {{39, 16}, {38, 6}, {23, 90}, {37, 2}, {24, 450}}},
      {"the computer's variant against stage 9", 0, true, 1, 9,
       {{0, 24}, {1, 48}, {2, 72}, {3, 96}, {14, 360}, {20, 10}, {24, 460}, {30, 1}, {39, 16}, {38, 6}, {23, 90},
        {37, 2}}},
  };
  for (const Case& k : cases) {
    SetUp();
    // Clears both over bytes, so a side is the computer's only when the case calls computer().
    for (uint32_t s = 0; s < 2; ++s) c.st(brc_sym_g_info, GameInfo::over.at(s), uint8_t(0));
    variant(k.side, k.variant);
    // The other side gets the opposite variant bit and character 11, to prove set_PlayDat reads
    // only the given side's bytes.
    variant(k.side ^ 1, !k.variant);  // the other side's settings must not count
    character(k.side, k.character);
    character(k.side ^ 1, 11);
    if (k.stage >= 0) computer(k.side, uint8_t(k.stage));
    // Setting this side's own byte_66 to 9 would trigger the stage-9 changes if set_PlayDat read
    // the wrong side's stage.
    c.st(brc_sym_g_info, GameInfo::byte_66.at(k.side), uint8_t(9));  // its own stage does not count
    set_PlayDat(c, int32_t(k.side), kBlock);
    std::vector<int16_t> rows(kPlain, kPlain + 40);
    for (auto [r, v] : k.rows) rows[r] = v;
    const std::vector<uint8_t> got = battle_kit::bytes(c, params(), PlayParam::bytes);
    const std::vector<uint8_t> want = expected(k.side, rows);
    EXPECT_EQ(got, want) << k.what << ::testing::PrintToString(battle_kit::differ(got, want));
    // Type 4 is neither the marker nor simple, so the block's type byte must survive.
    EXPECT_EQ(c.ld(kBlock, PlayDat::type), 4u) << k.what;
  }
}

TEST_F(PlayParams, TheVariantsSixFifthsTruncateTowardZero) {
  variant(0, true);
  // The products are divided in 32 bits and truncated toward zero: -7 × 6 = -42 gives -8, 9 × 6 =
  // 54 gives 10, and -4 × 6 = -24 gives -4.
  for (auto [given, row0] : {std::pair<int16_t, int16_t>{-7, -8}, {100, 120}, {-5, -6}, {4, 4}, {-4, -4}, {9, 10}}) {
    value_at(2, given);
    set_PlayDat(c, 0, kBlock);
    EXPECT_EQ(c.ld(params(), play_param(PLAY_PARAM_WALK_FORWARD, 0)), row0) << given;
  }
}

TEST_F(PlayParams, TheComputerOnStageNineLowersDefenceAndFaintLimit) {
  // A defence of 200 minus the stage-9 cut of 50 gives 150.
  value_at(50, 200);
  variant(1, false);
  computer(1, 9);
  set_PlayDat(c, 1, kBlock);
  EXPECT_EQ(c.ld(params(), play_param(PLAY_PARAM_DEFENCE, 1)), 150);
  EXPECT_EQ(c.ld(params(), play_param(PLAY_PARAM_FAINT_LIMIT, 1)), 90);
}

TEST_F(PlayParams, SimpleTypesStandStillWithTheDefaultGravity) {
  struct Case {
    uint8_t type;
    uint8_t left;  // the type byte afterwards
    bool simple;
  } cases[] = {{0xE5, 0, true}, {3, 3, true}, {0, 0, true}, {4, 4, false}, {0xE4, 0xE4, false}};
  for (const Case& k : cases) {
    SetUp();
    c.st(kBlock, PlayDat::type, k.type);
    set_PlayDat(c, 0, kBlock);
    EXPECT_EQ(c.ld(kBlock, PlayDat::type), k.left) << int(k.type);
    std::vector<int16_t> rows(kPlain, kPlain + 40);
    // A simple type zeroes the two walk rows and sets gravity to 600.
    if (k.simple) rows[0] = 0, rows[1] = 0, rows[27] = 600;
    EXPECT_EQ(battle_kit::bytes(c, params(), PlayParam::bytes), expected(0, rows)) << int(k.type);
  }
}

TEST_F(PlayParams, WithoutTheMarkerNothingChanges) {
  // The type byte is set to the marker's value to show that the rewrite to 0 also depends on the
  // marker.
  c.st(kBlock, PlayDat::marker, uint8_t(0xE4));
  c.st(kBlock, PlayDat::type, PLAY_DAT_MARKER);
  const std::vector<uint8_t> block = battle_kit::bytes(c, kBlock, PlayDat::bytes);
  set_PlayDat(c, 0, kBlock);
  set_PlayDat(c, 1, kBlock);
  EXPECT_EQ(battle_kit::bytes(c, params(), PlayParam::bytes), std::vector<uint8_t>(PlayParam::bytes, kUntouched));
  EXPECT_EQ(battle_kit::bytes(c, kBlock, PlayDat::bytes), block) << "the type stays";
}

TEST_F(PlayParams, ASideOtherThanZeroOrOneTraps) {
  // Negative sides trap too, and the message prints the side as a signed number.
  for (int32_t side : {2, -1}) {
    EXPECT_EQ(brc_test::trap_what([&] { set_PlayDat(c, side, kBlock); }),
              "set_PlayDat: side " + std::to_string(side) + " is neither 0 nor 1");
  }
  // After both traps, the table and the block's type are exactly as SetUp left them.
  EXPECT_EQ(battle_kit::bytes(c, params(), PlayParam::bytes), std::vector<uint8_t>(PlayParam::bytes, kUntouched));
  EXPECT_EQ(c.ld(kBlock, PlayDat::type), 4u);
}

// The fight kit hands each side its own play data.
TEST(PlayParamsInAFight, BothSidesHoldTheirOwnCharactersRows) {
  battle_kit::fight f;
  for (uint32_t s = 0; s < 2; ++s) {
    // Each side's chain slot holds the address of the chain table inside the play data the kit
    // gave that side.
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayParam), PlayParam::chain.at(s)), PlayDat::chain.in(battle_kit::fight::play_dat(s)));
    // Row 14 differs between the sides (114 and 214), so a side reading the other's block would
    // fail here.
    EXPECT_EQ(f.param(PLAY_PARAM_DASH_ACCEL, s), 100 * (int32_t(s) + 1) + 14) << s;
  }
}

}  // namespace play_param_test
