// The SPU2's register map: byte offsets in the chip's 2 KiB register window, of which only bits
// 1..10 count. Each core has a window of per-core registers (core 0's at 0x000, core 1's
// SPU2_CORE1 higher) and a volume block (core 0's at SPU2_VOL_BLOCK, core 1's right after it);
// the registers from SPU2_SHARED on are shared by both cores.
//
// A 32-bit value held in two registers comes in one of two orders: voice masks (bit n for voice n)
// put the low half (voices 0..15) first, sound-RAM word addresses put the high half first.
#pragma once

#include <cstdint>

inline constexpr uint32_t SPU2_REG_MASK = 0x7FE;
inline constexpr uint32_t SPU2_CORE1 = 0x400;  // core 1's per-core registers lie this much higher

// Voice v's volume, pitch and envelope registers lie at SPU2_VOICE_STRIDE * v plus one of these.
inline constexpr uint32_t SPU2_VOICE_STRIDE = 0x10;
inline constexpr uint32_t SPU2_VOLL = 0x0, SPU2_VOLR = 0x2, SPU2_PITCH = 0x4, SPU2_ADSR1 = 0x6, SPU2_ADSR2 = 0x8;
inline constexpr uint32_t SPU2_ENVX = 0xA;                    // the envelope level
inline constexpr uint32_t SPU2_VOLXL = 0xC, SPU2_VOLXR = 0xE;  // the current volumes, read-only

// Core registers: voice masks.
inline constexpr uint32_t SPU2_PMON_LO = 0x180, SPU2_PMON_HI = 0x182;  // pitch modulation
inline constexpr uint32_t SPU2_NON_LO = 0x184, SPU2_NON_HI = 0x186;    // noise
inline constexpr uint32_t SPU2_VMIXL_LO = 0x188, SPU2_VMIXL_HI = 0x18A;    // dry mix, left
inline constexpr uint32_t SPU2_VMIXEL_LO = 0x18C, SPU2_VMIXEL_HI = 0x18E;  // effect mix, left
inline constexpr uint32_t SPU2_VMIXR_LO = 0x190, SPU2_VMIXR_HI = 0x192;    // dry mix, right
inline constexpr uint32_t SPU2_VMIXER_LO = 0x194, SPU2_VMIXER_HI = 0x196;  // effect mix, right
inline constexpr uint32_t SPU2_KON_LO = 0x1A0, SPU2_KON_HI = 0x1A2;
inline constexpr uint32_t SPU2_KOFF_LO = 0x1A4, SPU2_KOFF_HI = 0x1A6;
inline constexpr uint32_t SPU2_ENDX_LO = 0x340, SPU2_ENDX_HI = 0x342;
// The rest of the core registers.
inline constexpr uint32_t SPU2_MMIX = 0x198;
inline constexpr uint32_t SPU2_ATTR = 0x19A;
inline constexpr uint32_t SPU2_IRQA_HI = 0x19C, SPU2_IRQA_LO = 0x19E;
inline constexpr uint32_t SPU2_TSA_HI = 0x1A8, SPU2_TSA_LO = 0x1AA;  // transfer start address
inline constexpr uint32_t SPU2_DATA = 0x1AC;                         // transfer data port
inline constexpr uint32_t SPU2_ADMAS = 0x1B0;
inline constexpr uint32_t SPU2_ESA_HI = 0x2E0, SPU2_ESA_LO = 0x2E2;  // reverb work area start
inline constexpr uint32_t SPU2_EEA_HI = 0x33C, SPU2_EEA_LO = 0x33E;  // its end; the low half is fixed
inline constexpr uint32_t SPU2_STATX = 0x344;
// Holds no field of the chip; the driver's set-up clears it.
inline constexpr uint32_t SPU2_SPARE = 0x360;

// ATTR bits.
inline constexpr uint32_t SPU2_ATTR_REVERB_WRITE = 0x0080;  // the reverb writes its work area
inline constexpr uint32_t SPU2_ATTR_TRANSFER = 0x0030;      // transfer mode, bits 4..5
inline constexpr uint32_t SPU2_ATTR_TRANSFER_WRITE = 0x0020;

// Voice v's addresses lie at SPU2_ADDR_REGS + SPU2_ADDR_STRIDE * v plus one of these.
inline constexpr uint32_t SPU2_ADDR_REGS = 0x1C0, SPU2_ADDR_STRIDE = 12;
inline constexpr uint32_t SPU2_SSA_HI = 0x0, SPU2_SSA_LO = 0x2;    // start address
inline constexpr uint32_t SPU2_LSAX_HI = 0x4, SPU2_LSAX_LO = 0x6;  // loop address
inline constexpr uint32_t SPU2_NAX_HI = 0x8, SPU2_NAX_LO = 0xA;    // next address

// The reverb's address registers: pair t (0..21) at SPU2_REVERB_ADDR + 4t, high half first.
inline constexpr uint32_t SPU2_REVERB_ADDR = 0x2E4, SPU2_REVERB_ADDR_PAIRS = 22;
inline constexpr uint32_t SPU2_REVERB_ADDR_END = SPU2_REVERB_ADDR + 4 * SPU2_REVERB_ADDR_PAIRS;
static_assert(SPU2_REVERB_ADDR_END == SPU2_EEA_HI);

// Volume blocks: these registers are offsets inside a core's block.
inline constexpr uint32_t SPU2_VOL_BLOCK = 0x760, SPU2_VOL_BLOCK_SIZE = 0x28;
inline constexpr uint32_t SPU2_MVOLL = 0x0, SPU2_MVOLR = 0x2;    // master volume
inline constexpr uint32_t SPU2_EVOLL = 0x4, SPU2_EVOLR = 0x6;    // reverb return
inline constexpr uint32_t SPU2_AVOLL = 0x8, SPU2_AVOLR = 0xA;    // the other core's input
inline constexpr uint32_t SPU2_BVOLL = 0xC, SPU2_BVOLR = 0xE;    // sound data input
inline constexpr uint32_t SPU2_MVOLXL = 0x10, SPU2_MVOLXR = 0x12;  // current master volume, read-only
// Reverb coefficient k (0..9) at SPU2_REVERB_COEF + 2k.
inline constexpr uint32_t SPU2_REVERB_COEF = 0x14, SPU2_REVERB_COEFS = 10;
static_assert(SPU2_REVERB_COEF + 2 * SPU2_REVERB_COEFS == SPU2_VOL_BLOCK_SIZE);

// Shared registers. The chip acts on SPDIF_OUT and SPDIF_MODE only and keeps the others as written.
inline constexpr uint32_t SPU2_SHARED = 0x7C0, SPU2_SHARED_END = 0x7CE;
inline constexpr uint32_t SPU2_SPDIF_OUT = 0x7C0;
inline constexpr uint32_t SPU2_SPDIF_MODE = 0x7C6;
inline constexpr uint32_t SPU2_SPDIF_MEDIA = 0x7C8;
inline constexpr uint32_t SPU2_SPDIF_COPY = 0x7CA;

// Register numbers for core `core` (0 or 1).
constexpr uint32_t spu2_core_reg(int core, uint32_t reg) { return SPU2_CORE1 * uint32_t(core) + reg; }
constexpr uint32_t spu2_voice_reg(int core, uint32_t voice, uint32_t reg) {
  return spu2_core_reg(core, SPU2_VOICE_STRIDE * voice + reg);
}
constexpr uint32_t spu2_addr_reg(int core, uint32_t voice, uint32_t reg) {
  return spu2_core_reg(core, SPU2_ADDR_REGS + SPU2_ADDR_STRIDE * voice + reg);
}
constexpr uint32_t spu2_vol_reg(int core, uint32_t reg) {
  return SPU2_VOL_BLOCK + SPU2_VOL_BLOCK_SIZE * uint32_t(core) + reg;
}
// The high half of reverb address pair t; its low half is 2 higher.
constexpr uint32_t spu2_reverb_addr_reg(int core, uint32_t t) { return spu2_core_reg(core, SPU2_REVERB_ADDR + 4 * t); }
constexpr uint32_t spu2_reverb_coef_reg(int core, uint32_t k) { return spu2_vol_reg(core, SPU2_REVERB_COEF + 2 * k); }
