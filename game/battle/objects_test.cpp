// The pools' procedure search, proved by the record it answers, the records it marks, the records it
// hands to the procedure and the procedure word it leaves.
#include "game/battle/objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/rows/pools.h"

namespace objects_test {

using battle_kit::work;

constexpr uint32_t kLog = 0x8A0000;  // the visiting procedure's log: a count, then the records

void Visit(Core& c, uint32_t w) {
  const uint32_t n = c.ld_u32(kLog);
  c.st_u32(kLog + 4 + 4 * n, w);
  c.st_u32(kLog, n + 1);
}
const core_fn_def kVisit = CORE_FN_AS(ActFn, Visit, 0x100100);

uint32_t effect(uint32_t i) { return work(battle_kit::kEffects, i); }
uint32_t object(uint32_t i) { return work(battle_kit::kObjects, i); }

TEST(Objects, SearchCharacterExecuteFindsMarksOrVisitsByMode) {
  brc_test::test_core t;
  Core& c = t.c;
  battle_kit::place_rows(t);
  battle_kit::place_pools(c);
  t.register_fn(kVisit);
  const uint32_t me = work(battle_kit::kPlayers, 0), other = work(battle_kit::kPlayers, 1);
  c.st(other, CharacterWork::side, uint8_t(1));

  struct Rec {
    uint32_t at;
    uint16_t idno, act;
    uint8_t side;
    uint32_t parent;
    uint16_t link;
    uint32_t status;
  };
  const Rec recs[] = {
      {effect(0), 77, 0, 0, other, 0, 1},   {effect(1), 77, 1, 0, me, LINK_FOLLOW, 1},
      {effect(2), 77, 0, 0, me, 0, 1},      {effect(3), 77, 0, 0, me, LINK_FOLLOW, 1},
      {effect(4), 40, 0, 1, 0, 0, 1},       {effect(5), 130, 0, 0, 0, 0, 1},
      {effect(6), 77, 0, 0, me, 0, 0},      {effect(7), 20, 0, 1, 0, 0, 1},
      {object(0), 77, 2, 0, me, 0, 1},      {object(1), 77, 0, 1, me, 0, 1},
  };
  struct Case {
    int32_t mode;
    int32_t idno, act;
    uint32_t result;
    std::vector<uint32_t> marked, visited;
    uint32_t word_after;
  };
  constexpr uint32_t kKept = 0x100100;  // a first match returns before the word is cleared
  const Case cases[] = {
      {0x86, 77, 0, effect(2), {}, {}, kKept},
      {0x8E, 77, 0, effect(3), {}, {}, kKept},
      {0x82, 77, 0, effect(1), {}, {}, kKept},
      {0x0A, 77, 0, effect(1), {}, {}, kKept},
      {0x02, 77, 0, effect(0), {}, {}, kKept},
      {0x06, 77, 1, effect(1), {}, {}, kKept},
      {0x83, 77, 0, object(0), {}, {}, kKept},
      {0x40, 0, 0, effect(0), {}, {}, kKept},
      {0x42, 40, 0, effect(4), {}, {}, kKept},
      {0x02, 40, 0, 0, {}, {}, 0},
      {0x07, 77, 0, 0, {}, {}, 0},
      {0x12, 77, 0, 0, {effect(0), effect(1), effect(2), effect(3)}, {}, 0},
      {0x50, 0, 0, 0, {effect(0), effect(1), effect(2), effect(3), effect(4)}, {}, 0},
      {0x13, 77, 0, 0, {object(0)}, {}, 0},
      {0x36, 77, 0, 0, {effect(0), effect(2), effect(3)}, {}, 0},  // marking wins over the procedure
      {0x26, 77, 0, 0, {}, {effect(0), effect(2), effect(3)}, 0},
      {0xA0, 0, 0, 0, {}, {effect(1), effect(2), effect(3)}, 0},
  };
  for (const Case& k : cases) {
    for (const Rec& r : recs) {
      battle_kit::put_kind(c, r.at, r.idno, r.act, r.side, r.status);
      c.st(r.at, CharacterWork::parent, r.parent);
      c.st(r.at, CharacterWork::linkflags, r.link);
    }
    c.st_u32(kLog, 0);
    SetSearchExecProcAddr(c, kKept);
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), kKept);
    EXPECT_EQ(SearchCharacterExecute(c, me, k.idno, k.act, k.mode), k.result) << std::hex << k.mode;
    std::vector<uint32_t> marked, visited;
    for (const Rec& r : recs) {
      const uint32_t status = c.ld(r.at, CharacterWork::status);
      if (status & STATUS_DELETE) marked.push_back(r.at);
      EXPECT_EQ(status & ~STATUS_DELETE, r.status) << std::hex << k.mode;
    }
    for (uint32_t i = 0; i < c.ld_u32(kLog); ++i) visited.push_back(c.ld_u32(kLog + 4 + 4 * i));
    EXPECT_EQ(marked, k.marked) << std::hex << k.mode;
    EXPECT_EQ(visited, k.visited) << std::hex << k.mode;
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), k.word_after) << std::hex << k.mode;
  }
}

}  // namespace objects_test
