// The fight's files on the disc archive (each character's two files and skill pictures, the common
// effects) and ForeStellPlayer, which queues both fighters' files: the fight's set-up calls it, and
// the VS screen does so ahead of the fight, so the reads run while the screen plays.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"

// The archive files of a fight: a character's two files (by bit 1 of its kind byte), its skill
// file, the common effects.
inline constexpr int32_t FIGHT_FILE_CHARACTER = 203;  // + 2 c, + 1 when kind bit 1 is clear
inline constexpr int32_t FIGHT_FILE_SKILL = 186;      // + c
inline constexpr int32_t FIGHT_FILE_EFFECT_COMMON = 157;

// Both fighters' character files and skill pictures queued, the smaller file number first.
void ForeStellPlayer(Core& c);

extern const std::span<const core_fn_def> brc_fns_fight_files;
