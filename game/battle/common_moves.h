// The common movement acts every fighter shares: standing and crouching, the posture changes and
// turns, the walks, the jump start, jumps and falls, the landings, the air dashes, the ground dash
// with its brake, the back step and the get-ups. Each character's act table points the common act
// numbers at these functions; each runs once per field with the player's work, writes its cancel mask,
// starts its animation on its first call, moves the work and posts the next act.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// The act words these acts post (act number, request flags above).
inline constexpr int32_t REQUEST_DROP = 0x30008;          // act 8, the vertical fall
inline constexpr int32_t REQUEST_DROP_FORWARD = 0x30016;  // act 22
inline constexpr int32_t REQUEST_DROP_BACK = 0x3004B;     // act 75
inline constexpr int32_t REQUEST_REDUCE = 0x3000F;        // act 15, the dash's brake
inline constexpr int32_t REQUEST_STAND2 = 0x8003D;        // act 61, the idle variation
inline constexpr int32_t REQUEST_AN_IDLE = 0x80052;       // AN's act 82
inline constexpr int32_t REQUEST_TS_IDLE = 0x80091;       // TS's act 145
inline constexpr int32_t REQUEST_JUMP = 0x30000;          // added to the jump act in `parentact`
inline constexpr int32_t REQUEST_LAND = 0x200015;         // act 21, the landing every fall arms

inline constexpr uint16_t IDNO_TS_IDLE_OBJECT = 82;  // TS's idle variation needs this object of its side
inline constexpr int32_t DASH_DUST_EFFECT = 97;      // made in act 1 every eighth field of a dash
inline constexpr int32_t DASH_LIMIT = 3000;
inline constexpr int32_t DASH_LIMIT_TOUCHING = 2200;  // while the fighters touch
inline constexpr int32_t AIR_DASH_TIME_LIMIT = 60;    // the forward air dash's longest flight

void CmnAct_Stand(Core& c, uint32_t work);
void CmnAct_Stand2(Core& c, uint32_t work);
void CmnAct_Sit(Core& c, uint32_t work);
void CmnAct_Stand2Sit(Core& c, uint32_t work);
void CmnAct_Sit2Stand(Core& c, uint32_t work);
void CmnAct_StandTurnLeft(Core& c, uint32_t work);
void CmnAct_StandTurnRight(Core& c, uint32_t work);
void CmnAct_SitTurnLeft(Core& c, uint32_t work);
void CmnAct_SitTurnRight(Core& c, uint32_t work);
void CmnAct_ForwardWalk(Core& c, uint32_t work);
void CmnAct_BackWalk(Core& c, uint32_t work);
void CmnAct_SitForwardWalk(Core& c, uint32_t work);
void CmnAct_SitBackWalk(Core& c, uint32_t work);
void CmnAct_JumpReady(Core& c, uint32_t work);
void CmnAct_Jump_Vert(Core& c, uint32_t work);
void CmnAct_Jump_Forward(Core& c, uint32_t work);
void CmnAct_Jump_Back(Core& c, uint32_t work);
void CmnAct_Jump_Homing(Core& c, uint32_t work);
void CmnAct_Drop_Vert(Core& c, uint32_t work);
void CmnAct_Drop_Forward(Core& c, uint32_t work);
void CmnAct_Drop_Back(Core& c, uint32_t work);
void CmnAct_JumpLand(Core& c, uint32_t work);
void CmnAct_KYJumpLand(Core& c, uint32_t work);
void CmnAct_JumpDash_Forward(Core& c, uint32_t work);
void CmnAct_JumpDash_Back(Core& c, uint32_t work);
void CmnAct_Dash(Core& c, uint32_t work);
void CmnAct_Reduce(Core& c, uint32_t work);
void CmnAct_BackStep(Core& c, uint32_t work);
void CmnAct_GetUp(Core& c, uint32_t work);
void CmnAct_ForwardGetUp(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_common_moves;
