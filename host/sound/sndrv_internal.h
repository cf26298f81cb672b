// What the driver's command half (sndrv.cpp) and its music and CD half (sndrv_music.cpp) share.
#pragma once

#include <cstdint>

#include "host/sound/sndrv.h"

namespace sndrv_detail {

// Register numbers (core 0; core 1's per-core registers lie 0x400 higher).
inline constexpr uint32_t CORE1 = 0x400;
inline constexpr uint32_t REG_ATTR = 0x19A;
inline constexpr uint32_t REG_KON_LO = 0x1A0, REG_KON_HI = 0x1A2;
inline constexpr uint32_t REG_KOFF_LO = 0x1A4, REG_KOFF_HI = 0x1A6;
inline constexpr uint32_t REG_TSA_HI = 0x1A8, REG_TSA_LO = 0x1AA;

// Voice registers of voice v: volume, pitch and envelope at 16v, addresses at 0x1C0 + 12v.
inline constexpr uint32_t voice_reg(uint32_t v) { return 16 * v; }
inline constexpr uint32_t addr_reg(uint32_t v) { return 0x1C0 + 12 * v; }
inline constexpr uint32_t VOLL = 0, VOLR = 2, PITCH = 4, ADSR1 = 6, ADSR2 = 8;
inline constexpr uint32_t SSA_HI = 0, SSA_LO = 2, LSAX_HI = 4, LSAX_LO = 6, NAX_HI = 8, NAX_LO = 0xA;

inline void wr(sndrv_state* s, uint32_t reg, uint32_t value) { spu2_write(&s->chip, reg, uint16_t(value)); }
inline uint16_t rd(const sndrv_state* s, uint32_t reg) { return spu2_read(&s->chip, reg); }

// A sound-RAM byte address as the two halves of an address register.
inline uint16_t addr_hi(uint32_t byte) { return uint16_t(byte >> 17); }
inline uint16_t addr_lo(uint32_t byte) { return uint16_t((byte >> 1) & 0xFFF8); }

// Points a core's transfer address at a byte address (high, low, low again, high again) and puts
// the core in transfer mode (ATTR bits 5..4 = 2).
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
