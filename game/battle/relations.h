// How the players and works of a fight stand to each other: the related players, distances and
// angles by a work's facing, a child placed at its parent's centre, the end and throw tests, and the
// entry of the two fighters of a coming battle.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/core.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The boot executable's entry pairs (at brc_sym_EntryPairs): six pairs of character ids (side 0's,
// side 1's) that enter in the other order.
struct EntryPair : brc_record<EntryPair> {
  static constexpr field_array<int8_t, 2> side{0};
  static constexpr uint32_t bytes = 2;
};
BRC_RECORD(EntryPair, side);

struct EntryPairs : brc_record<EntryPairs> {
  static constexpr field_array<EntryPair, 6> pair{0};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(EntryPairs, pair);

// The lose act by idno (at brc_sym_LoseActs) and the centre height in pixels by idno (at
// brc_sym_CenterHeights); nothing bounds the index.
struct LoseActs : brc_record<LoseActs> {
  static constexpr field_table<uint16_t> act{0};
};
struct CenterHeights : brc_record<CenterHeights> {
  static constexpr field_table<uint8_t> height{0};
};

inline constexpr int32_t STAGE_CENTRE_LIMIT = 46000;  // GetCenterX: how far from the centre counts as far

work_addr other_player(Core& c, uint32_t work);   // by the work's status side bit
work_addr enemy_player(Core& c, uint32_t work);   // the other side's player work
work_addr friend_player(Core& c, uint32_t work);  // the work's own side's player work
// The same as plain words, the game's signatures (registered).
uint32_t GetOtherPlayer(Core& c, uint32_t work);
uint32_t GetEnemyPlayer(Core& c, uint32_t work);
uint32_t GetFriendPlayer(Core& c, uint32_t work);
int32_t GetPlayerDist(Core& c);
int32_t GetPlayerDisty(Core& c);
int32_t GetPlayerDistOff(Core& c, uint32_t work);   // positive while the opponent stands in front
int32_t GetPlayerDistyOff(Core& c, uint32_t work);
int32_t GetXMove(Core& c, uint32_t work, int32_t v);
uint32_t GetAngle_xy(Core& c, uint32_t work, int32_t dx, int32_t dy);  // 65,536 to a turn
ee_f32 G_GetDist(Core& c, ee_f32 x, ee_f32 y);
int32_t GetCenterX(Core& c, uint32_t work);
void LinkParentCenter(Core& c, uint32_t child, uint32_t parent);
int32_t IsChase(Core& c);
int32_t IsBattleEnd(Core& c, uint32_t work);
int32_t GetEntryOrder(Core& c);
int32_t LoseActionSet(Core& c, uint32_t work);
int32_t EnemyThrowCheck(Core& c, uint32_t work);
void EnemyThrowResDisp(Core& c, uint32_t work);
void EntrySelectCharacter(Core& c, int32_t side, int32_t character, int32_t palette, int32_t flag);

extern const std::span<const core_fn_def> brc_fns_relations;
