// The damage reactions and downs: the standing and crouching staggers, the air tumble, the wall
// bounce, the falls, the impact and bounce on the floor, lying on the floor, the faint and the air
// recovery. Most acts name an animation and the act that follows and run one of eight shared routines,
// which decay the hit momentum, follow the jump, choose the next act from the speed, the floor
// contact and the damage flags the hit left in the PlayerData, and add the status-mark effects.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// The lying act marks a special fall in a player's `status` with the bit the effect pass uses on its
// own records as STATUS_RUN.
inline constexpr uint32_t STATUS_SPECIAL_FALL = 0x40000000;
static_assert(STATUS_SPECIAL_FALL == STATUS_RUN);

// `actflags` marks of the down-bound animations.
inline constexpr uint8_t ACTFLAG_BOUNCE_POINT = 0x1;
inline constexpr uint8_t ACTFLAG_BOUNCE_END = 0x2;

// The effects these acts make.
inline constexpr int32_t EFFECT_MARK_FIRE = 106;       // the status mark of DRAW_MARK_FIRE
inline constexpr int32_t EFFECT_MARK_LIGHTNING = 107;  // the status mark of DRAW_MARK_LIGHTNING
inline constexpr int32_t EFFECT_IMPACT_DUST = 108;

void CmnAct_StdDmg_ToStand(Core& c, uint32_t work, int32_t animation);
void CmnAct_StdDmg_ToSit(Core& c, uint32_t work, int32_t animation);
void CmnAct_SkyDmg_ToJump(Core& c, uint32_t work, int32_t animation);
void CmnAct_SkyDmgBound(Core& c, uint32_t work, int32_t animation);
void CmnAct_SkyDmg_ToDrop(Core& c, uint32_t work, int32_t animation, int32_t next, int32_t kind);
void CmnAct_SkyDmg_ToDown(Core& c, uint32_t work, int32_t animation, int32_t next, int32_t kind);
void CmnAct_DownBoundSub(Core& c, uint32_t work, int32_t animation, int32_t next);
void CmnAct_DownLandSub(Core& c, uint32_t work, int32_t animation, int32_t next);

void CmnAct_StandDamage(Core& c, uint32_t work);
void CmnAct_StandDamage2(Core& c, uint32_t work);
void CmnAct_StandDamage3(Core& c, uint32_t work);
void CmnAct_StandLowDamage(Core& c, uint32_t work);
void CmnAct_StandLowDamage2(Core& c, uint32_t work);
void CmnAct_StandLowDamage3(Core& c, uint32_t work);
void CmnAct_SitDamage(Core& c, uint32_t work);
void CmnAct_SitDamage2(Core& c, uint32_t work);
void CmnAct_SitDamage3(Core& c, uint32_t work);
void CmnAct_SkyDamage(Core& c, uint32_t work);
void CmnAct_SkyDamage2(Core& c, uint32_t work);
void CmnAct_WallBound(Core& c, uint32_t work);
void CmnAct_Down(Core& c, uint32_t work);
void CmnAct_Down2(Core& c, uint32_t work);
void CmnAct_Kirimomi(Core& c, uint32_t work);
void CmnAct_ForwardDown(Core& c, uint32_t work);
void CmnAct_VertDown(Core& c, uint32_t work);
void CmnAct_VertDownDrop(Core& c, uint32_t work);
void CmnAct_DownBound(Core& c, uint32_t work);
void CmnAct_ForwardDownBound(Core& c, uint32_t work);
void CmnAct_VertDownBound(Core& c, uint32_t work);
void CmnAct_DownLand(Core& c, uint32_t work);
void CmnAct_ForwardDownLand(Core& c, uint32_t work);
void CmnAct_VertDownLand(Core& c, uint32_t work);
void CmnAct_Ukemi(Core& c, uint32_t work);
void CmnAct_Faint(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_damage_acts;
