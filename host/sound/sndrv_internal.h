// What the driver's command half (sndrv.cpp) and its music and CD half (sndrv_music.cpp) share.
#pragma once

#include <cstdint>

#include "host/sound/sndrv.h"

namespace sndrv_detail {

// Core 0's music voices: 18 and 20 play the left ring, 19 and 21 the right.
inline constexpr uint32_t MUSIC_VOICES[4] = {18, 19, 20, 21};
inline constexpr bool music_left(uint32_t v) { return v % 2 == 0; }

inline void wr(sndrv_state* s, uint32_t reg, uint32_t value) { spu2_write(&s->chip, reg, uint16_t(value)); }
inline uint16_t rd(const sndrv_state* s, uint32_t reg) { return spu2_read(&s->chip, reg); }

// A sound-RAM byte address as the two halves of an address register.
inline uint16_t addr_hi(uint32_t byte) { return uint16_t(byte >> 17); }
inline uint16_t addr_lo(uint32_t byte) { return uint16_t((byte >> 1) & 0xFFF8); }

// Points a core's transfer address at a byte address (high, low, low again, high again) and puts
// the core in transfer mode 2 (SPU2_ATTR_TRANSFER_WRITE).
void transfer_setup(sndrv_state* s, int core, uint32_t byte);

// The CD model: the game's own read and the driver's.
void cd_game_read(sndrv_state* s, uint32_t lsn, uint32_t sectors);
void cd_own_read(sndrv_state* s, uint32_t lsn, uint32_t sectors);

// Music commands at command time (ids 20..25 and 31, by id & 0x7F) and the music part of the
// per-sample step.
void music_command(sndrv* d, uint32_t cmd);
void music_step(sndrv* d);

// Argument word i of the command scratch.
uint32_t arg(const sndrv_state* s, int i);

}  // namespace sndrv_detail
