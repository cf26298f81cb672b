// The air recovery, turning to face an opponent who passed behind, and the winner's win pose. The
// interrupt checks call the first two; the winner and loser displays the win-pose pair.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// A side's win poses, 16 bytes by idno at the WinActionTable row: four win acts (0 ends the list),
// then two {act, enemy idno} pairs and two {act, winner's act} pairs.
struct WinActions : brc_record<WinActions> {
  static constexpr field_array<uint16_t, 4> acts{0};
  static constexpr field<uint8_t> enemy_act0{8};
  static constexpr field<uint8_t> enemy0{9};
  static constexpr field<uint8_t> enemy_act1{10};
  static constexpr field<uint8_t> enemy1{11};
  static constexpr field<uint8_t> own_act0{12};
  static constexpr field<uint8_t> own0{13};
  static constexpr field<uint8_t> own_act1{14};
  static constexpr field<uint8_t> own1{15};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(WinActions, acts, enemy_act0, enemy0, enemy_act1, enemy1, own_act0, own0, own_act1, own1);

// The WinActionTable row: one WinActions by idno, 0..18.
struct WinActionTable : brc_record<WinActionTable> {
  static constexpr field_array<WinActions, 19> id{0};
  static constexpr uint32_t bytes = 304;
};
BRC_RECORD(WinActionTable, id);

inline constexpr int32_t ACT_RECOVERY = 0x10042;  // the air recovery, keeping the x speed
inline constexpr int32_t EFFECT_RECOVERY = 112;   // the recovery's flash

int32_t UkemiCheck(Core& c, uint32_t work);      // 1: the air recovery started
int32_t TurnCheck(Core& c, uint32_t work);       // 1: turned (or turned to guard)
int32_t TurnGuardCheck(Core& c, uint32_t work);  // 1: turned round and guarding; else the facing stays
// The winner's win pose: the choice into the work's `parentact` (1 only for a pose with its own key
// hook, else 0), and its start when no act is pending (the pose, or 0 when none was chosen).
int32_t WinActionDecide(Core& c, uint32_t work);
int32_t WinActionSet(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_recovery;
extern const std::span<const core_data> brc_data_recovery;
