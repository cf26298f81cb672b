// The fight jobs: GameInit (job 30) sets a fight up and queues its files, GameLoad (31) waits for
// them and links everything, GameMain (32) runs the fight a field at a time, GameEnd (33) tears it
// down and picks the next scene by the game mode. The tear-down
// that other scenes share is game/battle/fight_end.h.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/fight_end.h"
#include "game/battle/fight_files.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr int32_t JOB_GAME_INIT = 30;
inline constexpr int32_t JOB_GAME_MAIN = 32;
inline constexpr int32_t JOB_GAME_END = 33;


void GameInit(Core& c);
void GameLoad(Core& c);
void GameMain(Core& c);
void GameEnd(Core& c);
void ForeStellVoiceLoad(Core& c);
void GameLoad_Skill(Core& c);
void InitExCollisionWork(Core& c);

extern const std::span<const core_data> brc_data_fight_jobs;
extern const std::span<const core_fn_def> brc_fns_fight_jobs;
