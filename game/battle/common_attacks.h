// The common attack acts: the normal attacks (standing, crouching and in the air) and the dust attack.
// Every character runs the same act functions; only the animation, taken from the normal-attack
// animation table (or fixed for the right kick and the dust attack), makes an attack its own. Each
// act marks the work as attacking, plays its animation once and hands the player back to standing,
// crouching or falling.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// A row of the normal-attack animation table (at NormalAttackAnimes, one row per attack).
struct NormalAttackAnime : brc_record<NormalAttackAnime> {
  static constexpr field<uint16_t> normal{0};
  static constexpr field<uint16_t> install{2};  // while SL's Dragon Install runs
  static constexpr uint32_t bytes = 8;          // the last two words are not read
};
BRC_RECORD(NormalAttackAnime, normal, install);

struct NormalAttackAnimes : brc_record<NormalAttackAnimes> {
  static constexpr field_array<NormalAttackAnime, 17> row{0};
  static constexpr uint32_t bytes = 136;
};
BRC_RECORD(NormalAttackAnimes, row);

// The acts the attacks end in and the ones they are entered at.
inline constexpr int32_t ACT_JUMP_LAND = 21;
inline constexpr int32_t ACT_DUST_ATTACK = 63;
inline constexpr int32_t ACT_RIGHT_KICK = 71;  // also the right kick's fixed animation
inline constexpr int32_t ACT_KR_DUST_END = 91;  // the act KR's dust attack ends in
inline constexpr uint16_t IDNO_KR = 17;
inline constexpr uint32_t CANCEL_COMMON_ACT = 0xC05F;  // the mask of every attack and damage act
inline constexpr uint32_t ATTACK_NORMAL = 0x1;         // `attackflags` of a normal attack act
inline constexpr uint32_t ATTACK_DUST = 0x80;          // `attackflags` of the dust attack

// The routines the act functions run; character acts call them too.
void CmnAct_StdAtk_ToStand(Core& c, uint32_t work, int32_t animation);
void CmnAct_StdAtk_ToSit(Core& c, uint32_t work, int32_t animation);
void CmnAct_StdAtk_Jump(Core& c, uint32_t work, int32_t animation);
void CmnAct_DustAtk(Core& c, uint32_t work, int32_t animation);

void CmnAct_StandPunch(Core& c, uint32_t work);
void CmnAct_RightPunch(Core& c, uint32_t work);
void CmnAct_StandKick(Core& c, uint32_t work);
void CmnAct_RightKick(Core& c, uint32_t work);
void CmnAct_StandSlash(Core& c, uint32_t work);
void CmnAct_StandSlashNear(Core& c, uint32_t work);
void CmnAct_StandHighSlash(Core& c, uint32_t work);
void CmnAct_SuperHSlash(Core& c, uint32_t work);
void CmnAct_SitPunch(Core& c, uint32_t work);
void CmnAct_SitKick(Core& c, uint32_t work);
void CmnAct_SitRightKick(Core& c, uint32_t work);
void CmnAct_SitSlash(Core& c, uint32_t work);
void CmnAct_SitHighSlash(Core& c, uint32_t work);
void CmnAct_JumpPunch(Core& c, uint32_t work);
void CmnAct_JumpKick(Core& c, uint32_t work);
void CmnAct_JumpSlash(Core& c, uint32_t work);
void CmnAct_JumpHighSlash(Core& c, uint32_t work);
void CmnAct_DustAttack(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_common_attacks;
