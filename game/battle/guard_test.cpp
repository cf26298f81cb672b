// The faint's end, proved by the player record and the faint stars the check procedure is given.
#include "game/battle/guard.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/key_data.h"
#include "game/battle/rows/pools.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/game_fakes.h"

namespace guard_test {

using battle_kit::work;

TEST(Guard, FaintClearSendsTheSidesStarsToTheirCheck) {
  brc_test::test_core t;
  Core& c = t.c;
  battle_kit::place_rows(t);
  battle_kit::place_pools(c);
  static const core_fn_def kStar = CORE_FN(PIYODeadProc, 0x140C08);
  t.register_fn(kStar);
  struct Seen {
    uint32_t star;
    int16_t faint;
  };
  std::vector<Seen> seen;
  const uint32_t pds[2] = {GameInfo::players.at(0).in(brc_sym_g_info), GameInfo::players.at(1).in(brc_sym_g_info)};
  brc_test::fake(c, &PIYODeadProc, [&](Core& core, uint32_t star) {
    const uint8_t side = core.ld(star, CharacterWork::side);
    seen.push_back({star, core.ld(pds[side], PlayerData::faint)});
  });
  struct Star {
    uint32_t pool, index;
    uint16_t idno, act;
    uint8_t side;
    uint32_t status;
  };
  const Star stars[] = {
      {battle_kit::kEffects, 0, 110, 0, 0, 1},   {battle_kit::kEffects, 1, 110, 0, 1, 1},
      {battle_kit::kEffects, 2, 110, 1, 0, 1},   {battle_kit::kEffects, 3, 111, 0, 0, 1},
      {battle_kit::kEffects, 4, 110, 0, 0, 0},   {battle_kit::kEffects, 5, 110, 0, 0, 0x80000009},
      {battle_kit::kEffects, 159, 110, 0, 1, 1}, {battle_kit::kObjects, 0, 110, 0, 0, 1},
  };
  for (const Star& s : stars) battle_kit::put_kind(c, work(s.pool, s.index), s.idno, s.act, s.side, s.status);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t w = work(battle_kit::kPlayers, s);
    c.st(w, CharacterWork::side, uint8_t(s));
    c.st(w, CharacterWork::player, pds[s]);
    c.st(pds[s], PlayerData::faint, int16_t(200));
    c.st(pds[s], PlayerData::faintpoint, int16_t(-1));
  }

  FaintClear(c, work(battle_kit::kPlayers, 0));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].star, work(battle_kit::kEffects, 0));
  EXPECT_EQ(seen[1].star, work(battle_kit::kEffects, 5));
  EXPECT_EQ(seen[0].faint, 0) << "the faint time is gone before the stars look at it";
  EXPECT_EQ(c.ld(pds[0], PlayerData::faintpoint), -1) << "the faint points stay";
  EXPECT_EQ(c.ld(pds[1], PlayerData::faint), 200);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), 0u);

  seen.clear();
  FaintClear(c, work(battle_kit::kPlayers, 1));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].star, work(battle_kit::kEffects, 1));
  EXPECT_EQ(seen[1].star, work(battle_kit::kEffects, 159));
  EXPECT_EQ(c.ld(pds[1], PlayerData::faint), 0);
}

}  // namespace guard_test
