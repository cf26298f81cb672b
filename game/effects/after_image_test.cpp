// The after-image rings, proved by the poses SetAfterImage hands back into a fighter's work and by
// the bytes the rings and the save area hold.
#include "game/effects/after_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/effects/rows/after_image.h"
#include "game/records/battle.h"
#include "testing/core_kit.h"

namespace after_image_test {

// These are fixed guest addresses for the fighter's work record and its PlayerData.
constexpr uint32_t kWork = 0x800000;
constexpr uint32_t kPlayer = 0x801000;

// Each test starts with both rings freshly emptied and the fighter on side 1.
struct AfterImageHistory : ::testing::Test {
  AfterImageHistory() {
    ring = t.place(brc_sym_AfterImages);
    save = t.place(brc_sym_AfterImageSave);
    // The fill covers all 1024 bytes of both rings, so only InitAfterImage can make their slots
    // read -1.
    c.fill(ring, 0x5A, 1024);  // whatever the last fight left
    InitAfterImage(c);
    fighter(1);
  }
  void fighter(uint8_t side) {
    auto w = c.record<CharacterWork>(kWork);
    w.st(CharacterWork::side, side);
    w.st(CharacterWork::player, kPlayer);
  }
  // One field's pose: the cell's slot, and an x that names the field.
  void pose(int16_t slot, int32_t x) {
    auto w = c.record<CharacterWork>(kWork);
    w.st(CharacterWork::slotno, slot);
    w.st(CharacterWork::posx, x);
  }
  void save_pose(int16_t slot, int32_t x) {
    pose(slot, x);
    SaveAfterImage(c, kWork);
  }
  // The x that SetAfterImage(n) loads, or -1 when it answers 0.
  int32_t back(int32_t n) {
    c.st(kWork, CharacterWork::posx, -7);
    if (SetAfterImage(c, kWork, n) == 0) return c.ld(kWork, CharacterWork::posx) == -7 ? -1 : -2;
    return c.ld(kWork, CharacterWork::posx);
  }
  // This is a byte-by-byte snapshot of the whole work, for comparing before and after a call.
  std::vector<uint8_t> work_bytes() {
    std::vector<uint8_t> out(CharacterWork::bytes);
    for (uint32_t i = 0; i < CharacterWork::bytes; ++i) out[i] = c.ld_u8(kWork + i);
    return out;
  }

  // t owns the test core; ring and save hold the addresses placed for the two symbols.
  brc_test::test_core t;
  Core& c = t.c;
  uint32_t ring = 0, save = 0;
};

// The loop covers 32 records, 2 sides of 16, each 32 bytes with its slot at offset 16. The
// priority set here puts a nonzero field in the snapshot that must survive the 0 answer.
TEST_F(AfterImageHistory, EmptyRingLoadsNothing) {
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(c.ld_s16(ring + 32 * i + 16), -1) << "record " << i;
  pose(12, 4500);
  c.st(kWork, CharacterWork::priority, int16_t(90));
  const std::vector<uint8_t> before = work_bytes();
  EXPECT_EQ(SetAfterImage(c, kWork, 3), 0);
  EXPECT_EQ(work_bytes(), before);
}

TEST_F(AfterImageHistory, SaveRecordsThePoseInTheSidesRing) {
  auto w = c.record<CharacterWork>(kWork);
  w.st(CharacterWork::posx, -123456);
  w.st(CharacterWork::posy, -7000);
  w.st(CharacterWork::celloffsetx, int16_t(-30));
  w.st(CharacterWork::celloffsety, int16_t(45));
  w.st(CharacterWork::cellwidth, int16_t(128));
  w.st(CharacterWork::cellheight, int16_t(256));
  w.st(CharacterWork::slotno, int16_t(301));
  w.st(CharacterWork::direction, uint8_t(1));
  w.st(CharacterWork::sphere, 0x1234568u);
  w.st(CharacterWork::imageno, uint16_t(77));
  // The newest index starts at 15, so the save wraps it to 0, and side 1's record 0 sits 512 bytes
  // into the block.
  c.st(kPlayer, PlayerData::afterimage, uint8_t(15));
  SaveAfterImage(c, kWork);
  EXPECT_EQ(c.ld(kPlayer, PlayerData::afterimage), 0) << "the index wraps";
  const uint32_t r = ring + 512;  // side 1, record 0
  EXPECT_EQ(c.ld_s32(r + 0), -123456);
  EXPECT_EQ(c.ld_s32(r + 4), -7000);
  EXPECT_EQ(c.ld_s16(r + 8), -30);
  EXPECT_EQ(c.ld_s16(r + 10), 45);
  EXPECT_EQ(c.ld_s16(r + 12), 128);
  EXPECT_EQ(c.ld_s16(r + 14), 256);
  EXPECT_EQ(c.ld_s16(r + 16), 301);
  EXPECT_EQ(c.ld_u16(r + 18), 1u);
  EXPECT_EQ(c.ld_u32(r + 20), 0x1234568u);
  EXPECT_EQ(c.ld_s16(r + 28), 77);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(c.ld_s16(ring + 32 * i + 16), -1) << "side 0 untouched, " << i;

  // Loaded back into a work that shows something else.
  w.st(CharacterWork::posx, 0);
  w.st(CharacterWork::posy, 0);
  w.st(CharacterWork::celloffsetx, int16_t(0));
  w.st(CharacterWork::celloffsety, int16_t(0));
  w.st(CharacterWork::cellwidth, int16_t(0));
  w.st(CharacterWork::cellheight, int16_t(0));
  w.st(CharacterWork::slotno, int16_t(5));
  w.st(CharacterWork::direction, uint8_t(0));
  w.st(CharacterWork::sphere, 0u);
  w.st(CharacterWork::imageno, uint16_t(0));
  // These three fields are set so the test can show that SetAfterImage leaves them alone.
  w.st(CharacterWork::alpha, uint8_t(99));
  w.st(CharacterWork::priority, int16_t(40));
  w.st(CharacterWork::scalex, int16_t(700));
  // k 0 loads the pose just saved.
  ASSERT_EQ(SetAfterImage(c, kWork, 0), 1);
  EXPECT_EQ(w.ld(CharacterWork::posx), -123456);
  EXPECT_EQ(w.ld(CharacterWork::posy), -7000);
  EXPECT_EQ(w.ld(CharacterWork::celloffsetx), -30);
  EXPECT_EQ(w.ld(CharacterWork::celloffsety), 45);
  EXPECT_EQ(w.ld(CharacterWork::cellwidth), 128);
  EXPECT_EQ(w.ld(CharacterWork::cellheight), 256);
  EXPECT_EQ(w.ld(CharacterWork::slotno), 301);
  EXPECT_EQ(w.ld(CharacterWork::direction), 1);
  EXPECT_EQ(w.ld(CharacterWork::sphere), 0x1234568u);
  EXPECT_EQ(w.ld(CharacterWork::imageno), 77);
  EXPECT_EQ(w.ld(CharacterWork::alpha), 99) << "alpha, depth and scale are the caller's";
  EXPECT_EQ(w.ld(CharacterWork::priority), 40);
  EXPECT_EQ(w.ld(CharacterWork::scalex), 700);
}

// With one cell throughout, the run never breaks and nothing is emptied. back(n) then finds the
// field 15 - n, and k 16 wraps to the newest.
TEST_F(AfterImageHistory, OneCellHeldForSixteenFieldsKeepsThemAll) {
  for (int32_t f = 0; f < 16; ++f) save_pose(20, 100 * f);
  for (int32_t n = 0; n < 16; ++n) EXPECT_EQ(back(n), 100 * (15 - n)) << n;
  EXPECT_EQ(back(16), 1500) << "16 fields back is the newest again";
}

TEST_F(AfterImageHistory, ACellShownAgainAfterAnotherEmptiesItsOlderCopies) {
  struct row {
    const char* what;
    std::vector<int16_t> cells;    // oldest to newest
    std::vector<int32_t> expect;   // back(0), back(1) ...: the field's index, or -1 emptied
  };
  // In B A B A the oldest B is emptied when the third field saves B, because the A between them
  // broke the run. The fourth field's A then empties the second field's A.
  const row rows[] = {
      {"A A B A", {7, 7, 8, 7}, {3, 2, -1, -1}},
      {"A B A A", {7, 8, 7, 7}, {3, 2, 1, -1}},
      {"B A B A", {8, 7, 8, 7}, {3, 2, -1, -1}},
      {"A A B B", {7, 7, 8, 8}, {3, 2, 1, 0}},
  };
  for (const row& r : rows) {
    // The newest index is not reset between rows. The expectations count back from the newest
    // pose, so where the ring starts does not change them.
    InitAfterImage(c);
    for (size_t f = 0; f < r.cells.size(); ++f) save_pose(r.cells[f], int32_t(f));
    std::vector<int32_t> got;
    for (size_t n = 0; n < r.cells.size(); ++n) got.push_back(back(int32_t(n)));
    EXPECT_EQ(got, r.expect) << r.what;
  }
}

// The pose saved first gives SetAfterImage something to load that differs from the work's current
// pose.
TEST_F(AfterImageHistory, PopPutsBackWhatPushSaved) {
  auto w = c.record<CharacterWork>(kWork);
  save_pose(33, 9000);
  pose(44, 1200);
  w.st(CharacterWork::posy, -500);
  w.st(CharacterWork::celloffsetx, int16_t(3));
  w.st(CharacterWork::celloffsety, int16_t(-4));
  w.st(CharacterWork::cellwidth, int16_t(64));
  w.st(CharacterWork::cellheight, int16_t(32));
  w.st(CharacterWork::direction, uint8_t(1));
  w.st(CharacterWork::sphere, 0xABC0u);
  w.st(CharacterWork::imageno, uint16_t(12));
  w.st(CharacterWork::alpha, uint8_t(200));
  w.st(CharacterWork::priority, int16_t(-20));
  w.st(CharacterWork::scalex, int16_t(1500));
  const std::vector<uint8_t> before = work_bytes();
  PushAfterImage(c, kWork);
  // These checks read offsets 24, 26 and 30 of the save area, where alpha, depth and scalex are
  // kept.
  EXPECT_EQ(c.ld_u8(save + 24), 200u);
  EXPECT_EQ(c.ld_s16(save + 26), -20);
  EXPECT_EQ(c.ld_s16(save + 30), 1500);
  // What the drawing pass does in between: an older pose, another depth, alpha and scale.
  ASSERT_EQ(SetAfterImage(c, kWork, 0), 1);
  w.st(CharacterWork::alpha, uint8_t(224));
  w.st(CharacterWork::priority, int16_t(-8));
  w.st(CharacterWork::scalex, int16_t(1000));
  // This guard proves the steps in between really changed the work, so the final equality tests
  // PopAfterImage itself.
  ASSERT_NE(work_bytes(), before);
  PopAfterImage(c, kWork);
  EXPECT_EQ(work_bytes(), before);
}

}  // namespace after_image_test
