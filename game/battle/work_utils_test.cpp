// The work utilities: the touch count over fields, the hold counters' reset, the wall-bounce gates,
// the removal of objects that spares the stage's creatures, the same-character test and a side's
// graphic tables.
#include "game/battle/work_utils.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/buttons.h"
#include "game/battle/player.h"
#include "game/draw/cells.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/cells.h"
#include "game/system/rows/game_info.h"

namespace work_utils_test {

using battle_kit::fight;

// Sets the touch word before each call and checks both sides after it, plus the word itself, which
// each call leaves at 0.
TEST(WorkUtils, TouchTimeCountsFieldsOfContactAndDropsToZeroWithout) {
  fight f;
  const uint32_t touch = core_addr(f.c, brc_sym_TouchWord);
  // 1 and 1 count up to 2, 0 drops both sides to 0, and 7 counts as touching, so the count
  // restarts at 1.
  const int32_t flags[] = {1, 1, 0, 7};
  const uint8_t expected[] = {1, 2, 0, 1};
  for (size_t k = 0; k < std::size(flags); ++k) {
    f.c.st_u32(touch, uint32_t(flags[k]));
    TouchTimeExecute(f.c);
    for (uint32_t s = 0; s < 2; ++s) EXPECT_EQ(f.c.ld(fight::data(s), PlayerData::touchtime), expected[k]) << k << " side " << s;
    EXPECT_EQ(f.c.ld_u32(touch), 0u) << "the flag is the field's own";
  }
  // Both counts start at 255 with touching set, so the uint8_t increment wraps to 0.
  f.c.st(fight::data(0), PlayerData::touchtime, uint8_t(255));
  f.c.st(fight::data(1), PlayerData::touchtime, uint8_t(255));
  f.c.st_u32(touch, 1);
  TouchTimeExecute(f.c);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::touchtime), 0) << "wraps at 256";
}

TEST(WorkUtils, HoldCountersRestartForTheSideAlone) {
  fight f;
  const uint32_t counters = core_addr(f.c, brc_sym_KeyHoldCounter);
  // Both sides are filled with 30+b so that a stray write to side 0 would show. Side s's record
  // starts at counters + s * KeyHoldCounter::bytes.
  for (uint32_t s = 0; s < 2; ++s)
    for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b)
      f.c.st(counters + s * KeyHoldCounter::bytes, KeyHoldCounter::counts.at(b), int16_t(30 + b));
  clrl_commanddat(f.c, 1);
  for (uint32_t b = 0; b < HISTORY_BUTTONS; ++b) {
    // Side 1's counter b is back to 4*b.
    EXPECT_EQ(f.c.ld(counters + KeyHoldCounter::bytes, KeyHoldCounter::counts.at(b)), int16_t(4 * b)) << b;
    EXPECT_EQ(f.c.ld(counters, KeyHoldCounter::counts.at(b)), int16_t(30 + b)) << "side 0 keeps " << b;
  }
}

TEST(WorkUtils, WallBounceNeedsTheArmedBitAndAWall) {
  struct Case {
    const char* what;
    uint16_t downflags;
    uint32_t status;
    int32_t result;
  };
  // Each failing case drops exactly one gate: the armed bit, or the edge and wall bits.
  const Case cases[] = {
      {"armed at the edge", DOWN_WALL_BOUNCE, STATUS_EDGE, 1},
      {"armed at a wall", DOWN_WALL_BOUNCE | DOWN_LONG, STATUS_WALL, 1},
      {"armed in open space", DOWN_WALL_BOUNCE, STATUS_AIRBORNE | STATUS_DOWN, 0},
      {"at a wall, not armed", DOWN_FLOOR_BOUNCE | DOWN_COUNTER_HIT, STATUS_EDGE | STATUS_WALL, 0},
  };
  for (const Case& k : cases) {
    // A fresh fight for each case, so `nextact` starts at -1 and only this case's call can change
    // it.
    fight f;
    f.c.st(fight::data(0), PlayerData::downflags, k.downflags);
    f.status(0, k.status);
    EXPECT_EQ(WallBoundCheck(f.c, fight::player(0)), k.result) << k.what;
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::nextact), k.result != 0 ? 0x10030 : -1) << k.what;
  }
}

TEST(WorkUtils, KillAllSparesTheStageCreatures) {
  fight f;
  // The idnos straddle the spared range 128..131 on both sides. Objects go in even slots 0 to 10,
  // and slot 1 stays free for the dead-slot check.
  const uint16_t kinds[] = {40, 127, 128, 129, 131, 132};
  const bool stays[] = {false, false, true, true, true, false};
  for (uint32_t i = 0; i < std::size(kinds); ++i) f.make_object(2 * i, kinds[i], 0);
  f.c.st(fight::object(1), CharacterWork::idno, uint16_t(40));  // not in use: left as it is
  object_killall(f.c);
  for (uint32_t i = 0; i < std::size(kinds); ++i) {
    EXPECT_EQ(f.c.ld(fight::object(2 * i), CharacterWork::status) & STATUS_ALIVE, stays[i] ? STATUS_ALIVE : 0u) << kinds[i];
    // A removed object reads back `idno` 0 as well as a cleared alive bit.
    EXPECT_EQ(f.c.ld(fight::object(2 * i), CharacterWork::idno), stays[i] ? kinds[i] : 0) << kinds[i];
  }
  // The dead slot was skipped, so its `idno` survives.
  EXPECT_EQ(f.c.ld(fight::object(1), CharacterWork::idno), 40);
}

TEST(WorkUtils, SameCharacterTestNeedsOneCharacterInTwoKinds) {
  struct Case {
    const char* what;
    int32_t a, b;
    int16_t second;  // side 1's character (side 0 plays 5)
    uint8_t kind0, kind1;
    int32_t result;
  };
  // Each failing case changes one condition from the first case.
  const Case cases[] = {
      {"same character, kinds apart", 1, 1, 5, 0x0, 0x2, 1},
      {"largest a", 18, 3, 5, 0x2, 0x0, 1},
      {"a past the characters", 19, 1, 5, 0x0, 0x2, 0},
      {"b not positive", 1, 0, 5, 0x0, 0x2, 0},
      {"characters differ", 1, 1, 6, 0x0, 0x2, 0},
      {"kinds alike in bit 1", 1, 1, 5, 0x3, 0x2, 0},
  };
  for (const Case& k : cases) {
    // Side 0 plays character 5 and side 1 plays `k.second`.
    fight f(5, k.second);
    const uint32_t user = core_addr(f.c, brc_sym_userinfo);
    f.c.st(user, UserInfo::character_kind.at(0), k.kind0);
    f.c.st(user, UserInfo::character_kind.at(1), k.kind1);
    EXPECT_EQ(chk_douchar_ex(f.c, k.a, k.b), k.result) << k.what;
  }
}

TEST(WorkUtils, GraphicTablesOfAKindGoToTheSidesPlayer) {
  fight f;
  const uint32_t cells = core_addr(f.c, brc_sym_cell_top);
  const uint32_t gcls = core_addr(f.c, brc_sym_gcl_top);
  // Distinct values in two entries show which entry lands in which side's field.
  f.c.st(cells, ObjTable::entry.at(KIND_TWIN_ENTRY), 0x7A0000u);
  f.c.st(gcls, ObjTable::entry.at(KIND_TWIN_ENTRY), 0x7B0000u);
  f.c.st(cells, ObjTable::entry.at(143), 0x7C0000u);
  // Side 0's GCL table is taken before the side 1 calls, to prove they leave it alone.
  const uint32_t gcl0 = f.c.ld(fight::player(0), CharacterWork::gcltable);
  set_celltop(f.c, 1, int32_t(KIND_TWIN_ENTRY));
  set_gcltop(f.c, 1, int32_t(KIND_TWIN_ENTRY));
  EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::celltable), 0x7A0000u);
  EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::gcltable), 0x7B0000u);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::gcltable), gcl0) << "side 0 untouched";
  // A second entry, 143, written to side 0's cell table.
  set_celltop(f.c, 0, 143);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::celltable), 0x7C0000u);
}

}  // namespace work_utils_test
