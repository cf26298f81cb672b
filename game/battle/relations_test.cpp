// Player relations and battle entry, proved on a fight in progress by what the functions answer and
// leave in guest memory.
#include "game/battle/relations.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/rows/player.h"
#include "game/battle/rows/relations.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace relations_test {

using battle_kit::fight;

// An object of the pool, owned by a side or by none.
constexpr uint32_t kObject = battle_kit::kObjects;

TEST(Relations, OtherPlayerGoesByTheStatusBitEnemyPlayerByTheSideByte) {
  fight f;
  struct Case {
    const char* what;
    uint32_t status;
    uint8_t side;
    uint32_t other;  // GetOtherPlayer's side
    uint32_t enemy;  // GetEnemyPlayer's side
  } cases[] = {
      {"side 0's object", STATUS_SIDE0, 0, 1, 1},
      {"side 1's object", STATUS_SIDE1, 1, 0, 0},
      {"an object of neither side", 0, 0, 0, 1},
      {"a side-0 bit on a side-1 byte", STATUS_SIDE0, 1, 1, 0},
  };
  for (const Case& k : cases) {
    battle_kit::put_kind(f.c, kObject, 40, 0, k.side, k.status | STATUS_ALIVE);
    EXPECT_EQ(GetOtherPlayer(f.c, kObject), fight::player(k.other)) << k.what;
    EXPECT_EQ(GetEnemyPlayer(f.c, kObject), fight::player(k.enemy)) << k.what;
    EXPECT_EQ(GetFriendPlayer(f.c, kObject), fight::player(k.side)) << k.what;
  }
  // The round start linked each fighter to the other.
  EXPECT_EQ(GetEnemyPlayer(f.c, fight::player(0)), fight::player(1));
  EXPECT_EQ(GetEnemyPlayer(f.c, fight::player(1)), fight::player(0));
}

}  // namespace relations_test
