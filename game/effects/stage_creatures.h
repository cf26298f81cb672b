// The acts of the stage creatures beyond the pigeons and the DZ animals: the AX stage's pig and rain
// (creatures_ax.cpp), the KR stage's birds (creatures_kr.cpp), the falling leaves, smoke, steam and
// walkers (creatures_small.cpp) and the glowing lights of stages 7, 8 and 9 (stage_lights.cpp). The
// effect pass reaches each through its stage's act table.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/anime.h"
#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// An act's first field: its animation started and the new-act flag taken. True when it was new.
inline bool creature_start(Core& c, uint32_t work, int32_t animation) {
  if ((c.ld(work, CharacterWork::animestate) & ANIME_NEW_ACT) == 0) return false;
  SetAnimeNo(c, work, animation);
  c.st(work, CharacterWork::animestate, uint16_t(c.ld(work, CharacterWork::animestate) & ~ANIME_NEW_ACT));
  return true;
}

// An act request that keeps the x speed through the change.
inline constexpr int32_t ACT_KEEP_SPEED = 0x10000;

// Stage 1: the pig (idno 128) and a rain splash (idno 129).
void SAXObj_BUTAPriority(Core& c, uint32_t work);
void SAXObj_Siting(Core& c, uint32_t work);
void SAXObj_Standup(Core& c, uint32_t work);
void SAXObj_Sitdown(Core& c, uint32_t work);
void SAXObj_Walk(Core& c, uint32_t work);
void SAXObj_Trun(Core& c, uint32_t work);
void SAXObj_Rain(Core& c, uint32_t work);

// Stage 11: the walking bird (128), the standing birds (129), the flying bird (130).
void SKRObj_Stand(Core& c, uint32_t work);
void SKRObj_Face(Core& c, uint32_t work);
void SKRObj_Walk(Core& c, uint32_t work);
void SKRObj_WalkEnd(Core& c, uint32_t work);
void SKRObj_LtoR(Core& c, uint32_t work);
void SKRObj_RtoL(Core& c, uint32_t work);
void SKRObj2_Stand(Core& c, uint32_t work);
void SKRObj2_Face(Core& c, uint32_t work);
void SKRObj2_LtoR(Core& c, uint32_t work);
void SKRObj2_RtoL(Core& c, uint32_t work);
void SKRObj3_Stand(Core& c, uint32_t work);
void SKRObj3_StandLtoR(Core& c, uint32_t work);
void SKRObj3_StandRtoL(Core& c, uint32_t work);
void SKRObj3_Fly(Core& c, uint32_t work);
void SKRObj3_FlyLtoR(Core& c, uint32_t work);
void SKRObj3_FlyRtoL(Core& c, uint32_t work);
void SKRObj3_Takeoff(Core& c, uint32_t work);
void SKRObj3_Landing(Core& c, uint32_t work);

// Stage 2's falling leaves, stage 5's smoke, stage 4's steam pair, stage 6's walkers (all idno 128).
void SBKObj_Momiji(Core& c, uint32_t work);
void SMYObj_Smoke(Core& c, uint32_t work);
void SJMObj_Steam1(Core& c, uint32_t work);
void SJMObj_Steam2(Core& c, uint32_t work);
void SPOObj_Walk(Core& c, uint32_t work);
void SPOObj_Stand(Core& c, uint32_t work);
void SPOObj_Stop(Core& c, uint32_t work);

// Stage 9's drifting lights (128) and fixed glow (129); stage 8's lamps (128, 130, 131); stage 7's
// arc of lights (128, act 0).
void STSObj_Create(Core& c, uint32_t work);
void STSObj_Flying(Core& c, uint32_t work);
void STSObj_Moving(Core& c, uint32_t work);
void STSObj_Moved(Core& c, uint32_t work);
void STSObj_Delete(Core& c, uint32_t work);
void STSObj2_Main(Core& c, uint32_t work);
void SSLObj_Loop1(Core& c, uint32_t work);
void SSLObj_Loop2(Core& c, uint32_t work);
void SSLObj3_1(Core& c, uint32_t work);
void SSLObj3_2(Core& c, uint32_t work);
void SSLObj3_3(Core& c, uint32_t work);
void SSLObj3_4(Core& c, uint32_t work);
void SSLObj4_Loop(Core& c, uint32_t work);
void SVEObj_Jirou(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_creatures_ax;
extern const std::span<const core_data> brc_data_creatures_ax;
extern const std::span<const core_fn_def> brc_fns_creatures_kr;
extern const std::span<const core_fn_def> brc_fns_creatures_small;
extern const std::span<const core_fn_def> brc_fns_stage_lights;
extern const std::span<const core_data> brc_data_stage_lights;
