// High scores and versus records, proved by what they leave in userinfo.
#include "game/system/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/runtime/symbols.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"

namespace records_test {

// There is no SetUp: each test clears the area it reads.
class Records : public ::testing::Test {
 protected:
  uint32_t scores_area() const { return UserInfo::high_scores.in(brc_sym_userinfo); }
  uint32_t versus_area() const { return UserInfo::versus.in(brc_sym_userinfo); }
  std::vector<uint32_t> scores(uint32_t table) {
    std::vector<uint32_t> s;
    for (uint32_t r = 0; r < 5; ++r) s.push_back(HighScore_GetScore(c, scores_area(), table, r));
    return s;
  }
  // The loop stops at the NUL that HighScore_GetName writes after the third letter, or sooner.
  std::string name(uint32_t table, uint32_t row) {
    const uint32_t at = HighScore_GetName(c, scores_area(), table, row);
    std::string n;
    for (uint32_t i = 0; c.ld_u8(at + i); ++i) n += char(c.ld_u8(at + i));
    return n;
  }

  brc_test::test_core t;
  Core& c = t.c;
};

// These are the offsets of the two areas inside the userinfo record.
TEST_F(Records, TheAreasLieWhereTheSaveDataHasThem) {
  EXPECT_EQ(versus_area(), brc_sym_userinfo + 0x572);
  EXPECT_EQ(scores_area(), brc_sym_userinfo + 0xF08);
}

TEST_F(Records, EntriesRankBelowEqualScoresAndTheLastRowDropsOut) {
  HighScore_Clear(c, scores_area());
  EXPECT_EQ(scores(18), (std::vector<uint32_t>{50000, 40000, 30000, 20000, 10000}));
  EXPECT_EQ(name(18, 4), "BRC");
  // 45000 ranks 1 and 10000 drops out; next, 40000 ties row 2 and goes in below it at 3, pushing
  // 20000 out.
  EXPECT_EQ(HighScore_Entry(c, scores_area(), 0, 45000), 1);
  EXPECT_EQ(scores(0), (std::vector<uint32_t>{50000, 45000, 40000, 30000, 20000}));
  EXPECT_EQ(name(0, 1), "   ");
  EXPECT_EQ(HighScore_Entry(c, scores_area(), 0, 40000), 3) << "below the equal 40,000";
  EXPECT_EQ(scores(0), (std::vector<uint32_t>{50000, 45000, 40000, 40000, 30000}));
  EXPECT_EQ(scores(1), (std::vector<uint32_t>{50000, 40000, 30000, 20000, 10000})) << "other tables stay";
}

// 9999 is below row 4's 10000, so no rank is found and even the last name is kept.
TEST_F(Records, ALowScoreChangesNothing) {
  HighScore_Clear(c, scores_area());
  EXPECT_EQ(HighScore_Entry(c, scores_area(), 2, 9999), -1);
  EXPECT_EQ(scores(2), (std::vector<uint32_t>{50000, 40000, 30000, 20000, 10000}));
  EXPECT_EQ(name(2, 4), "BRC");
}

TEST_F(Records, TheNameTakesThreeLettersAndItsNul) {
  HighScore_Clear(c, scores_area());
  // Only "ZET" reaches row 2; the fourth letter and its NUL stay in the source, and the row above
  // is untouched.
  const char typed[] = "ZETA";
  for (uint32_t i = 0; i < sizeof typed; ++i) c.st_u8(0x1000 + i, uint8_t(typed[i]));
  HighScore_EntryName(c, scores_area(), 5, 2, 0x1000);
  EXPECT_EQ(name(5, 2), "ZET");
  EXPECT_EQ(name(5, 1), "BRC");
}

TEST_F(Records, PairsNumberTheUpperTriangleRowByRow) {
  struct Case {
    uint32_t a, b, index;
  };
  // (1,18) is i = 0, j = 17, place 16, the end of row 0; (2,3) is the start of row 1 at 17.
  // Swapped ids give the same record.
  const Case cases[] = {{1, 2, 0}, {2, 1, 0}, {1, 18, 16}, {2, 3, 17}, {17, 18, 152}, {18, 17, 152}};
  for (const Case& k : cases)
    EXPECT_EQ(Diagram_GetAccessPointer(c, versus_area(), k.a, k.b), versus_area() + 16 * k.index) << k.a << "," << k.b;
  EXPECT_EQ(Diagram_GetAccessPointer(c, versus_area(), 5, 5), 0u);
  // Ids 0 and 19 fall outside 1-18 and raise an out-of-bounds trap, which trap_of reports.
  EXPECT_EQ(brc_test::trap_of([&] { Diagram_GetAccessPointer(c, versus_area(), 0, 3); }), WASM_RT_TRAP_OOB);
  EXPECT_EQ(brc_test::trap_of([&] { Diagram_GetAccessPointer(c, versus_area(), 3, 19); }), WASM_RT_TRAP_OOB);
}

TEST_F(Records, ResultsShiftInAtTheTopAndTheRatingFollowsTheWins) {
  Diagram_Clear(c, versus_area());
  // 153 records of 16 bytes: the last byte is 0xAA, and the byte after it is still 0.
  EXPECT_EQ(c.ld_u8(versus_area() + 153 * 16 - 1), 0xAAu);
  EXPECT_EQ(c.ld_u8(versus_area() + 153 * 16), 0u) << "nothing past the area";
  const uint32_t rec = Diagram_GetAccessPointer(c, versus_area(), 4, 9);
  EXPECT_EQ(Diagram_GetWinnerCount(c, rec), 64u);
  // Ids 4 and 9 with 4 the winner shift in a 1.
  Diagram_SetResult(c, versus_area(), 4, 9);  // the lower id won: a 1
  EXPECT_EQ(c.ld_u8(rec + 15), 0xD5u);
  EXPECT_EQ(c.ld_u8(rec + 14), 0x55u) << "byte 15's old low bit moves into byte 14's top";
  EXPECT_EQ(c.ld_u8(rec), 0x55u) << "the oldest result dropped";
  Diagram_SetResult(c, versus_area(), 7, 7);
  EXPECT_EQ(c.ld_u8(rec + 15), 0xD5u) << "the same id twice changes nothing";
  // 128 wins for id 9 shift in 128 zeros and replace every earlier bit, so the count is 0 and the
  // rating 1.
  for (int i = 0; i < 128; ++i) Diagram_SetResult(c, versus_area(), 9, 4);
  EXPECT_EQ(Diagram_GetWinnerCount(c, rec), 0u);
  EXPECT_EQ(Diagram_GetScore(c, 0), 1u);
  EXPECT_EQ(Diagram_GetWinnerCount(c, 0), 64u);
  Diagram_WriteResult(c, 0, 1);  // no record: nothing
}

TEST_F(Records, RatingBandsMirrorAroundSixtyFour) {
  struct Case {
    uint32_t count, rating;
  };
  // Each case is checked both ways, as count c and as 128 - c, whose ratings add up to 10.
  const Case cases[] = {{0, 1},  {24, 1}, {25, 2}, {39, 2}, {40, 3}, {49, 3},  {50, 4},  {57, 4},  {58, 5},
                        {64, 5}, {70, 5}, {71, 6}, {78, 6}, {79, 7}, {88, 7},  {89, 8},  {103, 8}, {104, 9},
                        {128, 9}};
  for (const Case& k : cases) {
    EXPECT_EQ(Diagram_GetScore(c, k.count), k.rating) << k.count;
    EXPECT_EQ(Diagram_GetScore(c, 128 - k.count), 10 - k.rating) << k.count;
  }
}

}  // namespace records_test
