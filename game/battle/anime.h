// Animation scripts: starting an animation from a kind's animation table, the per-field animation
// step, the frame interpreter with its create and jump commands, and what an animation's header
// gives the attack (damage, hit voices, tension).
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

// The two sides' forced-stop timers (at brc_sym_ForceStopTime), in fields.
struct ForceStopTimers : brc_record<ForceStopTimers> {
  static constexpr field_array<uint16_t, 2> side{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(ForceStopTimers, side);

// The frame interpreter's limit on the commands of one call: good data never gets near it, a frame
// that jumps to itself does.
inline constexpr uint32_t ANIME_COMMANDS_PER_FRAME = 4096;

void SetAnimeNo(Core& c, uint32_t work, int32_t n);
void SetAnimeNoLoop(Core& c, uint32_t work, int32_t n);
int32_t SetChangeFrameAnime(Core& c, uint32_t work, int32_t n);
int32_t SetChangeFrameAnimeSameActno(Core& c, uint32_t work);
void SetAnimeData(Core& c, uint32_t work, uint32_t frame);
void SetImageNo(Core& c, uint32_t work);
void ExeAnime(Core& c, uint32_t work);
void NextInstExecute(Core& c, uint32_t work);
void SetDamage(Core& c, uint32_t work, int32_t d);
void SetDefaultHitVoice(Core& c, uint32_t work);
void SetDefaultTension(Core& c, uint32_t work);
void SetSemiTrans(Core& c, uint32_t work, int32_t alpha, int32_t blend);
void SetForceStopTime(Core& c, int32_t a, int32_t b);

extern const std::span<const core_fn_def> brc_fns_anime;
