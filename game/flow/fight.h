// The fight jobs: GameInit (job 30) sets a fight up and queues its files, GameLoad (31) waits for
// them and links everything, GameMain (32) runs the fight a field at a time, GameEnd (33) tears it
// down and picks the next scene by the game mode. The tear-down
// that other scenes share is game/battle/fight_end.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/fight_end.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr int32_t JOB_GAME_INIT = 30;
inline constexpr int32_t JOB_GAME_MAIN = 32;
inline constexpr int32_t JOB_GAME_END = 33;

// The archive files of a fight: a character's two files (by bit 1 of its kind byte), its skill
// file, the common effects.
inline constexpr int32_t FIGHT_FILE_CHARACTER = 203;  // + 2 c, + 1 when kind bit 1 is clear
inline constexpr int32_t FIGHT_FILE_SKILL = 186;      // + c
inline constexpr int32_t FIGHT_FILE_EFFECT_COMMON = 157;

void GameInit(Core& c);
void GameLoad(Core& c);
void GameMain(Core& c);
void GameEnd(Core& c);
void ForeStellPlayer(Core& c);
void ForeStellVoiceLoad(Core& c);
void GameLoad_Skill(Core& c);
void InitExCollisionWork(Core& c);

extern const std::span<const core_data> brc_data_fight_jobs;
extern const std::span<const core_fn_def> brc_fns_fight_jobs;
