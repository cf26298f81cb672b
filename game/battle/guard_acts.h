// The common guard acts: the guard pose and the guard stagger, standing (two heights), crouching and in
// the air. The guard check enters the poses; the guard handling of a blocked attack enters the
// staggers and sets their length (`guardtime`). They hold the pose while an enemy attack is near, run
// the perfect guard and its tension cost, push the player back and return it to standing, crouching
// or falling.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// The guard acts' numbers in every character's act table.
inline constexpr int32_t ACT_GUARD_V = 53;
inline constexpr int32_t ACT_GUARD_V2 = 54;
inline constexpr int32_t ACT_GUARD_H = 55;
inline constexpr int32_t ACT_GUARD_H2 = 56;
inline constexpr int32_t ACT_GUARD_SIT = 57;
inline constexpr int32_t ACT_GUARD_SIT2 = 58;
inline constexpr int32_t ACT_GUARD_SKY = 59;
inline constexpr int32_t ACT_GUARD_SKY2 = 60;

inline constexpr uint32_t GUARD_POSE_CANCEL = 0x8304;
inline constexpr uint32_t GUARD_STAGGER_CANCEL = 0xC05F;
inline constexpr uint32_t GUARD_SKY_CANCEL = 0xC13F;
inline constexpr int32_t GUARD_SKY_STAGGER_LIMIT = 23;  // the air stagger falls after this act time
inline constexpr int32_t GUARD_SKY_STAGGER_LEFT = 4;    // ... or once less guard time than this is left

// The shared steps, with the animation to start.
void CmnAct_StdGuard(Core& c, uint32_t work, int32_t anime);
void CmnAct_StdGuard2(Core& c, uint32_t work, int32_t anime);
void CmnAct_SkyGuard_(Core& c, uint32_t work, int32_t anime);
void CmnAct_SkyGuard2_(Core& c, uint32_t work, int32_t anime);

// The acts (ActFn).
void CmnAct_StdGuardV(Core& c, uint32_t work);
void CmnAct_StdGuardH(Core& c, uint32_t work);
void CmnAct_SitGuard(Core& c, uint32_t work);
void CmnAct_StdGuardV2(Core& c, uint32_t work);
void CmnAct_StdGuardH2(Core& c, uint32_t work);
void CmnAct_SitGuard2(Core& c, uint32_t work);
void CmnAct_SkyGuard(Core& c, uint32_t work);
void CmnAct_SkyGuard2(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_guard_acts;
