// The sound driver's block, boot, command intake, effect uploads and the effect work ring. The music
// stream and the CD model are in sndrv_music.cpp.
#include "host/sound/sndrv.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>

#include "host/common/le.h"
#include "host/sound/sndrv_internal.h"

using namespace sndrv_detail;

namespace {

constexpr uint32_t EFFECT_FIRST = 0xD000;   // uploaded effects go from here ...
constexpr uint32_t EFFECT_END = 0x1F0000;   // ... up to here, then wrap back
constexpr int64_t EFFECT_MAX = 0x12000;     // the largest effect upload
constexpr uint32_t BANK_INDEX_MAX = 0x1FFFE;

struct reg_pair {
  uint16_t reg, value;
};

// Core 1's per-core registers; the volume-block registers of each core.
constexpr uint32_t C1 = SPU2_CORE1;
constexpr uint32_t VOL0 = spu2_vol_reg(0, 0), VOL1 = spu2_vol_reg(1, 0);

// Chip set-up written once the boot's first samples have run.
constexpr reg_pair CORES[] = {
    {SPU2_SPDIF_MEDIA, 0x0200}, {SPU2_SPDIF_OUT, 0x0020}, {SPU2_SPDIF_MODE, 0x0800}, {SPU2_SPDIF_MODE, 0x0900},
    {SPU2_SPDIF_MEDIA, 0x0200}, {SPU2_SPDIF_COPY, 0x0008}, {SPU2_SPDIF_OUT, 0x0000}, {SPU2_SPDIF_OUT, 0x8000},
    {VOL0 + SPU2_MVOLL, 0}, {VOL0 + SPU2_MVOLR, 0}, {SPU2_SPARE, 0}, {SPU2_SPARE + 2, 0},
    {SPU2_ADMAS, 0}, {SPU2_ATTR, 0}, {SPU2_ATTR, 0x8000},
    {VOL0 + SPU2_MVOLL, 0}, {VOL0 + SPU2_MVOLR, 0}, {SPU2_KOFF_LO, 0xFFFF}, {SPU2_KOFF_HI, 0xFFFF},
    {C1 + SPU2_ADMAS, 0}, {C1 + SPU2_ATTR, 0}, {C1 + SPU2_ATTR, 0x8000},
    {VOL1 + SPU2_MVOLL, 0}, {VOL1 + SPU2_MVOLR, 0}, {C1 + SPU2_KOFF_LO, 0xFFFF}, {C1 + SPU2_KOFF_HI, 0xFFFF},
    {C1 + SPU2_PMON_LO, 0}, {C1 + SPU2_PMON_HI, 0}, {C1 + SPU2_NON_LO, 0}, {C1 + SPU2_NON_HI, 0},
    {C1 + SPU2_PMON_LO, 0}, {C1 + SPU2_PMON_HI, 0}, {C1 + SPU2_NON_LO, 0}, {C1 + SPU2_NON_HI, 0},
    {SPU2_ESA_HI, 0x000E}, {SPU2_ESA_LO, 0xFFF8}, {C1 + SPU2_ESA_HI, 0x000F}, {C1 + SPU2_ESA_LO, 0xFFF8},
    {SPU2_TSA_HI, SPU2_LOOP_BLOCK >> 16}, {SPU2_TSA_LO, SPU2_LOOP_BLOCK & 0xFFFF},
};
static_assert(std::size(CORES) == 40);

// The silent looping block every voice starts on: eight words 0x0707 then eight words 0 at
// SPU2_LOOP_BLOCK (header: shift 7, filter 0, flags loop start, repeat and end).
constexpr uint16_t LOOP[16] = {0x0707, 0x0707, 0x0707, 0x0707, 0x0707, 0x0707, 0x0707, 0x0707, 0, 0, 0, 0, 0, 0, 0, 0};

// Routing and mixer set-up at the end of the boot.
constexpr reg_pair SETUP[] = {
    {SPU2_ENDX_HI, 0}, {SPU2_ENDX_LO, 0}, {SPU2_SPDIF_OUT, 0xC032}, {SPU2_ATTR, 0xC000}, {C1 + SPU2_ATTR, 0xC001},
    {SPU2_VMIXL_LO, 0xFFFF}, {SPU2_VMIXL_HI, 0xFF}, {SPU2_VMIXR_LO, 0xFFFF}, {SPU2_VMIXR_HI, 0xFF},
    {SPU2_VMIXEL_LO, 0xFFFF}, {SPU2_VMIXEL_HI, 0xFF}, {SPU2_VMIXER_LO, 0xFFFF}, {SPU2_VMIXER_HI, 0xFF},
    {C1 + SPU2_VMIXL_LO, 0xFFFF}, {C1 + SPU2_VMIXL_HI, 0xFF}, {C1 + SPU2_VMIXR_LO, 0xFFFF},
    {C1 + SPU2_VMIXR_HI, 0xFF}, {C1 + SPU2_VMIXEL_LO, 0xFFFF}, {C1 + SPU2_VMIXEL_HI, 0xFF},
    {C1 + SPU2_VMIXER_LO, 0xFFFF}, {C1 + SPU2_VMIXER_HI, 0xFF},
    {SPU2_MMIX, 0x0FF0}, {C1 + SPU2_MMIX, 0x0FFC},
    {VOL0 + SPU2_MVOLL, 0}, {VOL0 + SPU2_MVOLR, 0}, {VOL1 + SPU2_MVOLL, 0}, {VOL1 + SPU2_MVOLR, 0},
    {VOL0 + SPU2_EVOLL, 0}, {VOL0 + SPU2_EVOLR, 0}, {VOL1 + SPU2_EVOLL, 0}, {VOL1 + SPU2_EVOLR, 0},
    {SPU2_EEA_HI, 0x000E}, {C1 + SPU2_EEA_HI, 0x000F},
    {VOL0 + SPU2_AVOLL, 0}, {VOL0 + SPU2_AVOLR, 0}, {VOL1 + SPU2_AVOLL, 0x7FFF}, {VOL1 + SPU2_AVOLR, 0x7FFF},
    {VOL0 + SPU2_BVOLL, 0}, {VOL0 + SPU2_BVOLR, 0}, {VOL1 + SPU2_BVOLL, 0}, {VOL1 + SPU2_BVOLR, 0},
};
static_assert(std::size(SETUP) == 41);

void write_pairs(sndrv_state* s, const reg_pair* pairs, size_t n) {
  for (size_t i = 0; i < n; ++i) wr(s, pairs[i].reg, pairs[i].value);
}
void write_pairs(sndrv_state* s, std::initializer_list<reg_pair> pairs) {
  for (const reg_pair& p : pairs) wr(s, p.reg, p.value);
}

void chip_steps(sndrv_state* s, int n) {
  int16_t scratch[2];
  spu2_mark_sample_areas(&s->chip);
  for (int i = 0; i < n; ++i) spu2_tick(&s->chip, scratch);
}

void boot(sndrv_state* s) {
  s->music.volume = 0x3FFF;
  s->music.mono = 0;
  // The four music voices panned hard left and right.
  for (uint32_t v : MUSIC_VOICES) {
    wr(s, spu2_voice_reg(0, v, SPU2_VOLL), music_left(v) ? 0x3FFF : 0);
    wr(s, spu2_voice_reg(0, v, SPU2_VOLR), music_left(v) ? 0 : 0x3FFF);
  }
  chip_steps(s, 24);
  write_pairs(s, CORES, std::size(CORES));
  for (uint32_t i = 0; i < 8; ++i) {
    wr(s, SPU2_DATA, 0x0707);
    spu2_write_words(&s->chip, SPU2_LOOP_BLOCK + i, &LOOP[i], 1);
  }
  for (uint32_t i = 0; i < 8; ++i) {
    wr(s, SPU2_DATA, 0);
    spu2_write_words(&s->chip, SPU2_LOOP_BLOCK + 8 + i, &LOOP[8 + i], 1);
  }
  wr(s, SPU2_ATTR, 0x8010);
  wr(s, SPU2_ATTR, 0x8000);
  // Every voice silent, at full pitch, on the looping block.
  const reg_pair voice_init[] = {
      {SPU2_VOLL, 0}, {SPU2_VOLR, 0}, {SPU2_PITCH, 0x3FFF}, {SPU2_ADSR1, 0}, {SPU2_ADSR2, 0}};
  for (uint32_t v = 0; v < SPU2_VOICES; ++v) {
    for (const reg_pair& p : voice_init) {
      wr(s, spu2_voice_reg(1, v, p.reg), p.value);
      wr(s, spu2_voice_reg(0, v, p.reg), p.value);
    }
    wr(s, spu2_addr_reg(1, v, SPU2_SSA_HI), SPU2_LOOP_BLOCK >> 16);
    wr(s, spu2_addr_reg(0, v, SPU2_SSA_HI), SPU2_LOOP_BLOCK >> 16);
    wr(s, spu2_addr_reg(1, v, SPU2_SSA_LO), SPU2_LOOP_BLOCK & 0xFFFF);
    wr(s, spu2_addr_reg(0, v, SPU2_SSA_LO), SPU2_LOOP_BLOCK & 0xFFFF);
  }
  // Key everything on and off once so every voice has run.
  write_pairs(s, {{C1 + SPU2_KON_LO, 0xFFFF}, {SPU2_KON_LO, 0xFFFF}, {C1 + SPU2_KON_HI, 0xFF},
                  {SPU2_KON_HI, 0xFF}});
  chip_steps(s, 36);
  write_pairs(s, {{C1 + SPU2_KOFF_LO, 0xFFFF}, {SPU2_KOFF_LO, 0xFFFF}, {C1 + SPU2_KOFF_HI, 0xFF},
                  {SPU2_KOFF_HI, 0xFF}});
  chip_steps(s, 37);
  write_pairs(s, SETUP, std::size(SETUP));
}

// The effect unit of core 0 turned off (reverb address registers and coefficients cleared).
void effect_off(sndrv_state* s) {
  wr(s, VOL0 + SPU2_EVOLL, 0);
  wr(s, VOL0 + SPU2_EVOLR, 0);
  for (uint32_t r = spu2_reverb_addr_reg(0, 0); r < spu2_reverb_addr_reg(0, 2); r += 2) wr(s, r, 0);
  for (uint32_t r = spu2_reverb_coef_reg(0, 0); r < spu2_reverb_coef_reg(0, 8); r += 2) wr(s, r, 0);
  // The low halves of pairs 2, 3, 10 and 11 (both sides' reflection destinations) get 4.
  const auto low = [](uint32_t t) { return spu2_reverb_addr_reg(0, t) + 2; };
  for (uint32_t r = spu2_reverb_addr_reg(0, 2); r < SPU2_REVERB_ADDR_END; r += 2)
    wr(s, r, (r == low(2) || r == low(3) || r == low(10) || r == low(11)) ? 4 : 0);
  wr(s, spu2_reverb_coef_reg(0, 8), 0);
  wr(s, spu2_reverb_coef_reg(0, 9), 0);
  wr(s, SPU2_ESA_HI, rd(s, SPU2_EEA_HI));
  wr(s, SPU2_ESA_LO, 0xFFF8);
}

void mvolume(sndrv_state* s, uint32_t value) {
  wr(s, VOL0 + SPU2_MVOLL, value & 0xFFFF);
  wr(s, VOL0 + SPU2_MVOLR, (value >> 16) & 0xFF);
  wr(s, VOL0 + SPU2_MVOLR, value & 0xFFFF);
  wr(s, VOL0 + SPU2_EVOLL, (value >> 16) & 0xFF);
}

void reverb_write_off(sndrv_state* s, int core) {
  const uint32_t attr = spu2_core_reg(core, SPU2_ATTR);
  wr(s, attr, rd(s, attr) & ~SPU2_ATTR_REVERB_WRITE);
}

// Command 0: mixer, voices and effect units as the game expects them. Effects play dry on core 1;
// core 0 carries the music voices and reaches the output through core 1's external input.
void init_command(sndrv_state* s) {
  for (uint32_t r : {SPU2_PMON_LO, SPU2_PMON_HI, SPU2_NON_LO, SPU2_NON_HI}) wr(s, r, 0);
  wr(s, VOL0 + SPU2_MVOLL, 0x3FFF);
  wr(s, VOL0 + SPU2_MVOLR, 0x3FFF);
  for (uint32_t r : {SPU2_PMON_LO, SPU2_PMON_HI, SPU2_NON_LO, SPU2_NON_HI}) wr(s, C1 + r, 0);
  wr(s, VOL1 + SPU2_MVOLL, 0x3FFF);
  wr(s, VOL1 + SPU2_MVOLR, 0x3FFF);
  mvolume(s, 0x3FFF);
  wr(s, VOL0 + SPU2_BVOLL, 0);
  wr(s, VOL0 + SPU2_BVOLR, 0);
  for (uint32_t v = 0; v < SPU2_VOICES; ++v) {
    wr(s, spu2_voice_reg(0, v, SPU2_VOLL), 0);
    wr(s, spu2_voice_reg(0, v, SPU2_VOLR), 0);
  }
  for (uint32_t v = 0; v < SPU2_VOICES; ++v) {
    wr(s, spu2_voice_reg(0, v, SPU2_PITCH), 0x0555);
    wr(s, spu2_voice_reg(0, v, SPU2_ADSR1), 0x81FF);
    wr(s, spu2_voice_reg(0, v, SPU2_ADSR2), 0xDFE1);
  }
  effect_off(s);
  for (uint32_t v = 0; v < SPU2_VOICES; ++v) {
    wr(s, spu2_voice_reg(1, v, SPU2_PITCH), 0x0555);
    wr(s, spu2_voice_reg(1, v, SPU2_ADSR1), 0x81FF);
    wr(s, spu2_voice_reg(1, v, SPU2_ADSR2), 0xDFE1);
  }
  effect_off(s);
  reverb_write_off(s, 0);
  for (uint32_t r : {SPU2_EVOLL, SPU2_EVOLR, SPU2_AVOLL, SPU2_AVOLR}) wr(s, VOL0 + r, 0);
  write_pairs(s, {{SPU2_VMIXEL_LO, 0}, {SPU2_VMIXEL_HI, 0}, {SPU2_VMIXER_LO, 0}, {SPU2_VMIXER_HI, 0},
                  {SPU2_VMIXL_LO, 0xFFFF}, {SPU2_VMIXL_HI, 0xFF}, {SPU2_VMIXR_LO, 0xFFFF}, {SPU2_VMIXR_HI, 0xFF},
                  {SPU2_MMIX, 0x0C00}, {SPU2_ESA_HI, 0x001F}, {SPU2_ESA_LO, 0x8000}});
  s->effect_left = s->effect_right = 0x1FFF;
  for (uint32_t v = 1; v < SPU2_VOICES; ++v) {
    wr(s, spu2_voice_reg(1, v, SPU2_VOLL), 0x1FFF);
    wr(s, spu2_voice_reg(1, v, SPU2_VOLR), 0x1FFF);
  }
  s->next_effect = EFFECT_FIRST;
  reverb_write_off(s, 1);
  write_pairs(s, {{VOL1 + SPU2_EVOLL, 0}, {VOL1 + SPU2_EVOLR, 0}, {VOL1 + SPU2_AVOLL, 0x7FFF},
                  {VOL1 + SPU2_AVOLR, 0x7FFF}, {C1 + SPU2_VMIXEL_LO, 0}, {C1 + SPU2_VMIXEL_HI, 0},
                  {C1 + SPU2_VMIXER_LO, 0}, {C1 + SPU2_VMIXER_HI, 0}, {C1 + SPU2_VMIXL_LO, 0xFFFF},
                  {C1 + SPU2_VMIXL_HI, 0xFF}, {C1 + SPU2_VMIXR_LO, 0xFFFF}, {C1 + SPU2_VMIXR_HI, 0xFF},
                  {C1 + SPU2_MMIX, 0x0C0C}, {C1 + SPU2_ESA_HI, 0}, {C1 + SPU2_ESA_LO, 0x003F}});
}

// A transfer of bytes into sound RAM through a core: one sample per 64 bytes, charged to the
// command that made it when it goes through core 0.
void voice_trans(sndrv_state* s, int core, const uint8_t* source, uint32_t address, uint32_t bytes) {
  transfer_setup(s, core, address);
  spu2_write_ram(&s->chip, address, source, bytes);
  const uint32_t cost = (bytes + 63) >> 6;
  const uint64_t end = s->clock + cost;
  s->transfer_end[core] = end;
  if (core == 1) {
    s->core1_pending = 1;
    s->core1_pending_end = end;
  } else {
    s->extra_busy += int32_t(cost);
  }
}

bool ring_full(const sndrv_state* s) { return (s->ring_write + 1) % int32_t(SNDRV_RING_SIZE) == s->ring_read; }
bool ring_empty(const sndrv_state* s) { return s->ring_write == s->ring_read; }
void ring_add(sndrv_state* s) { s->ring_write = (s->ring_write + 1) % int32_t(SNDRV_RING_SIZE); }

// Where the next effect goes: after the last one, or back at the start when it would not fit.
uint32_t effect_address(sndrv_state* s, uint32_t size) {
  if (s->next_effect < EFFECT_FIRST || uint64_t(s->next_effect) + size > EFFECT_END) s->next_effect = EFFECT_FIRST;
  s->last_effect = s->next_effect;
  return s->next_effect;
}

// An effect upload carried in the command: a 64-byte header, then the ADPCM data.
void se_upload(sndrv_state* s, se_entry& e, int64_t len) {
  e.kind = SND_SE_TRANS;
  e.d[0] = arg(s, 0);
  e.d[1] = arg(s, 1);
  if (len <= 0) return;
  const int64_t size = (len - 1) & ~int64_t(63);
  if (size > EFFECT_MAX) return;
  const uint32_t address = effect_address(s, uint32_t(size));
  e.d[2] = address;
  // The last block of the upload gets an end flag (filter 0, shift 0): the effect stops there.
  // An upload of less than one block puts it in the command header, inside the scratch.
  uint8_t* data = s->scratch + 64;
  data[size - 16] = 0x00;
  data[size - 15] = 0x01;
  spu2_mark_bytes(&s->chip, data + size - 16, 2);
  if (int8_t(data[0]) < 0) return;
  transfer_setup(s, 0, address);
  spu2_write_ram(&s->chip, address, data, uint32_t(size));
  const int32_t cost = int32_t((len - 1) >> 6);
  s->transfer_end[0] = s->clock + uint64_t(cost);
  s->extra_busy += cost;
  s->next_effect += uint32_t(size);
  e.length = 12;
  ring_add(s);
}

// An effect upload from a bank in the data area: a table of u32 start offsets, effect i running
// from entry i to entry i + 1. The table read itself must stay inside the data area (bank 1's
// index limit alone would let it run 0x40000 bytes past it).
void se_bank_upload(sndrv_state* s, se_entry& e) {
  e.kind = SND_SE_TRANS;
  e.d[0] = arg(s, 0);
  const uint32_t bank_off = arg(s, 1) ? SNDRV_BANK1 : 0;
  const uint32_t index = arg(s, 2);
  if (index > BANK_INDEX_MAX) return;
  if (uint64_t(bank_off) + 4 * uint64_t(index) + 8 > SNDRV_DATA) return;
  const uint8_t* bank = s->data + bank_off;
  const int64_t start = int32_t(le_u32(bank + 4 * size_t(index)));
  const int64_t end = int32_t(le_u32(bank + 4 * size_t(index) + 4));
  const int64_t diff = end - start;
  const int64_t size = (diff + 63) & ~int64_t(63);
  if (diff < -63 || size > EFFECT_MAX || start > int64_t(SNDRV_DATA) || start < 0 || start % 4 != 0 ||
      int64_t(bank_off) + start + size > int64_t(SNDRV_DATA))
    return;
  const uint32_t address = effect_address(s, uint32_t(size));
  e.d[2] = address;
  voice_trans(s, 0, bank + start, address, uint32_t(size));
  s->next_effect += uint32_t(size);
  e.length = 12;
  ring_add(s);
}

// Appends a work-ring entry; a full ring drops it.
void se_command(sndrv_state* s, uint32_t kind, const uint8_t* payload, int64_t len) {
  if (ring_full(s)) return;
  se_entry& e = s->ring[s->ring_write];
  if (kind == SND_SE_TRANS) return se_upload(s, e, len);
  if (kind == SND_SE_BANK) return se_bank_upload(s, e);
  e.kind = int32_t(kind);
  std::memset(e.d, 0, sizeof e.d);
  const size_t n = size_t(std::clamp<int64_t>(len, 0, int64_t(sizeof e.d)));
  for (size_t i = 0; i < n; ++i) e.d[i / 4] |= uint32_t(payload[i]) << (8 * (i % 4));
  if (kind == SND_SE_AGAIN) e.d[1] = s->last_effect;
  e.length = int32_t(len);
  ring_add(s);
}

// Effect channel c names core 1 voice c & 0x1F when c is below 0x40. Channels that name no voice
// are ignored: their register arithmetic would land on other registers of the chip.
bool channel_voice(uint32_t channel, uint32_t* voice) {
  if (channel >= 0x40 || (channel & 0x1F) >= uint32_t(SPU2_VOICES)) return false;
  *voice = channel & 0x1F;
  return true;
}

void set_voice_volume(sndrv_state* s, uint32_t voice) {
  wr(s, spu2_voice_reg(1, voice, SPU2_VOLL), uint32_t(s->effect_left) & 0xFFFF);
  wr(s, spu2_voice_reg(1, voice, SPU2_VOLR), uint32_t(s->effect_right) & 0xFFFF);
}

// Readies an effect voice to start at address with the batch's key-on.
void se_trans(sndrv_state* s, uint32_t channel, uint32_t address) {
  uint32_t v;
  if (!channel_voice(channel, &v)) return;
  for (int i = 0; i < 2; ++i) {
    wr(s, spu2_addr_reg(1, v, SPU2_SSA_HI), addr_hi(address));
    wr(s, spu2_addr_reg(1, v, SPU2_SSA_LO), addr_lo(address));
  }
  s->kon_mask |= uint32_t(1) << v;
  set_voice_volume(s, v);
}

void se_load_cd(sndrv* d, const se_entry& e) {
  sndrv_state* s = d->s.get();
  const bool bank1 = e.d[0] != 0;
  const uint32_t sectors = std::min(e.d[2] / SNDRV_SECTOR, bank1 ? 128u : 256u);
  const int32_t lsn = int32_t(e.d[1]);
  uint8_t* const dest = s->data + (bank1 ? SNDRV_BANK1 : 0);
  // A failed read may have written some of the bank too.
  if (lsn >= 0 && sectors >= 1 && d->reader) spu2_mark_bytes(&s->chip, dest, size_t(sectors) * SNDRV_SECTOR);
  if (lsn >= 0 && sectors >= 1 && d->reader && d->reader(d->user, uint32_t(lsn), sectors, dest) == 0) {
    cd_own_read(s, uint32_t(lsn), sectors);
    s->load_state = 0;
    s->ring_next = s->cd_busy;
  } else {
    s->load_state = -1;
    s->ring_next = s->clock;
  }
}

// Runs one ring entry; true when it was a key-on that ends this sample's ring work.
bool run_entry(sndrv* d, const se_entry& e) {
  sndrv_state* s = d->s.get();
  switch (e.kind) {
    case SND_SE_STOP: {
      uint32_t v;
      if (!channel_voice(e.d[0], &v)) break;
      wr(s, spu2_voice_reg(1, v, SPU2_VOLL), 0);
      wr(s, spu2_voice_reg(1, v, SPU2_VOLR), 0);
      const uint32_t bit = uint32_t(1) << v;
      wr(s, C1 + SPU2_KOFF_LO, bit & 0xFFFF);
      wr(s, C1 + SPU2_KOFF_HI, (bit >> 16) & 0xFF);
      break;
    }
    case SND_SE_ALLSTOP:
      wr(s, C1 + SPU2_KOFF_LO, 0xFFFF);
      wr(s, C1 + SPU2_KOFF_HI, 0xFF);
      break;
    case SND_SE_VOLUME:
      s->effect_left = int32_t(e.d[0]);
      s->effect_right = int32_t(e.d[1]);
      for (uint32_t v = 1; v < SPU2_VOICES; ++v) set_voice_volume(s, v);
      break;
    case SND_SE_TRANS: se_trans(s, e.d[0], e.d[2]); break;
    case SND_SE_AGAIN: se_trans(s, e.d[0], e.d[1]); break;
    case SND_SE_LOAD_PC: s->load_state = 0; break;
    case SND_SE_LOAD_CD: se_load_cd(d, e); break;
    case SND_KEY_FLUSH:
      if (s->kon_mask == 0) break;
      wr(s, C1 + SPU2_KON_LO, s->kon_mask & 0xFFFF);
      wr(s, C1 + SPU2_KON_HI, (s->kon_mask >> 16) & 0xFF);
      s->kon_mask = 0;
      s->ring_next = s->clock + 1;
      return true;
    default: break;
  }
  return false;
}

void run_ring(sndrv* d) {
  sndrv_state* s = d->s.get();
  while (!ring_empty(s)) {
    const se_entry e = s->ring[s->ring_read];
    const bool keyed = run_entry(d, e);
    s->ring_read = (s->ring_read + 1) % int32_t(SNDRV_RING_SIZE);
    if (keyed || s->ring_next > s->clock) break;
  }
}

void run_command(sndrv* d, const sndrv_node& node) {
  sndrv_state* s = d->s.get();
  const uint32_t id = uint32_t(node.id);
  const int64_t len = int64_t(node.payload.size());
  const size_t n = std::min<size_t>(node.payload.size(), SNDRV_SCRATCH);
  if (n) std::memcpy(s->scratch, node.payload.data(), n);
  spu2_mark_bytes(&s->chip, s->scratch, n);
  s->status = 0;
  s->extra_busy = 0;
  switch (const uint32_t cmd = id & 0x7F) {
    case SND_INIT: init_command(s); break;
    case SND_MVOLUME: mvolume(s, arg(s, 0)); break;
    case SND_SE_STOP:
    case SND_SE_ALLSTOP:
    case SND_SE_VOLUME:
    case SND_SE_AGAIN:
    case SND_SE_TRANS:
    case SND_SE_BANK: se_command(s, cmd, s->scratch, len); break;
    case SND_SE_LOAD_PC:
    case SND_SE_LOAD_CD:
      s->load_state = 1;
      se_command(s, cmd, s->scratch, len);
      break;
    case SND_BGM_LOAD_CD:
    case SND_BGM_LOAD_PC:
    case SND_BGM_START:
    case SND_BGM_STOP:
    case SND_BGM_VOLUME:
    case SND_BGM_KEEP:
    case SND_BGM_STATUS: music_command(d, cmd); break;
    case SND_SE_STATUS:
      s->status = s->load_state;
      if (s->load_state < 0) s->load_state = 0;
      break;
    default: break;
  }
  if ((id & SND_LAST) && !ring_full(s)) se_command(s, SND_KEY_FLUSH, nullptr, 0);
  s->busy_until = s->clock + uint64_t(std::max(s->extra_busy, 0));
}

// The driver's step before every chip sample: finished transfers, commands whose turn has come, the
// effect ring, then the music.
void iop_tick(sndrv* d) {
  sndrv_state* s = d->s.get();
  for (int core = 0; core < 2; ++core) {
    if (s->transfer_end[core] && s->clock >= s->transfer_end[core]) {
      s->transfer_end[core] = 0;
      const uint32_t attr = spu2_core_reg(core, SPU2_ATTR);
      wr(s, attr, rd(s, attr) & ~SPU2_ATTR_TRANSFER);
    }
  }
  while (!d->pending.empty() && s->clock >= s->busy_until) {
    const sndrv_node node = std::move(d->pending.front());
    d->pending.pop_front();
    // A game disc read carries {lsn, sectors}; a command that shares its id (-1) but is shorter
    // than those eight bytes is run as a command rather than read past its payload.
    if (node.id == SNDRV_DISC_READ && node.payload.size() >= 8)
      cd_game_read(s, le_u32(node.payload.data()), le_u32(node.payload.data() + 4));
    else
      run_command(d, node);
  }
  if (s->clock >= s->busy_until && !ring_empty(s) && s->clock >= s->ring_next) run_ring(d);
  music_step(d);
}

sndrv_node* enqueue(sndrv* d, int32_t id, const void* data, uint32_t len) {
  try {
    sndrv_node node{id, {}};
    if (data && len) {
      const auto* p = static_cast<const uint8_t*>(data);
      node.payload.assign(p, p + len);
    }
    d->pending.push_back(std::move(node));
    return &d->pending.back();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

constexpr const char* NAMES[33] = {
    "init",       "mvolume",    nullptr,     nullptr,     nullptr,      nullptr,       nullptr,
    nullptr,      nullptr,      nullptr,     "se_stop",   "se_allstop", "se_volume",   "se_trans",
    nullptr,      "se_again",   "se_load_pc", "se_load_cd", "se_bank",   nullptr,       "bgm_load_cd",
    "bgm_load_pc", "bgm_start", "bgm_stop",  "bgm_volume", "bgm_keep",  nullptr,       nullptr,
    nullptr,      nullptr,      nullptr,     "bgm_status", "se_status",
};

}  // namespace

namespace sndrv_detail {

uint32_t arg(const sndrv_state* s, int i) { return le_u32(s->scratch + 4 * i); }

void transfer_setup(sndrv_state* s, int core, uint32_t byte) {
  const uint32_t hi = spu2_core_reg(core, SPU2_TSA_HI), lo = spu2_core_reg(core, SPU2_TSA_LO);
  wr(s, hi, addr_hi(byte));
  wr(s, lo, addr_lo(byte));
  wr(s, lo, addr_lo(byte));
  wr(s, hi, addr_hi(byte));
  const uint32_t attr = spu2_core_reg(core, SPU2_ATTR);
  wr(s, attr, (rd(s, attr) & ~SPU2_ATTR_TRANSFER) | SPU2_ATTR_TRANSFER_WRITE);
}

}  // namespace sndrv_detail

void sndrv_block_free::operator()(sndrv_state* s) const { std::free(s); }

sndrv* sndrv_create(sndrv_reader reader, void* user) { return sndrv_create_attached(reader, user, nullptr, nullptr); }

sndrv* sndrv_create_attached(sndrv_reader reader, void* user, sndrv_attach attach, void* value) {
  std::unique_ptr<sndrv> d;
  try {
    d = std::make_unique<sndrv>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  d->s.reset(static_cast<sndrv_state*>(std::calloc(1, sizeof(sndrv_state))));
  if (!d->s) return nullptr;
  d->reader = reader;
  d->user = user;
  sndrv_state* s = d->s.get();
  s->music.read_pos = -1;
  spu2_reset(&s->chip);
  if (attach) attach(d.get(), value);
  boot(s);
  return d.release();
}

int sndrv_copy(sndrv* dst, const sndrv* src) {
  if (dst == src) return 0;
  std::deque<sndrv_node> pending;
  try {
    pending = src->pending;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  dst->pending.swap(pending);
  spu2* const chip = &dst->s->chip;
  uint64_t* const marks = chip->write_marks;
  std::memcpy(dst->s.get(), src->s.get(), sizeof(sndrv_state));
  chip->write_marks = marks;
  spu2_mark_bytes(chip, dst->s.get(), sizeof(sndrv_state));
  dst->reader = src->reader;
  dst->user = src->user;
  return 0;
}

int sndrv_track_writes(sndrv* driver) {
  if (!driver->write_marks.empty()) return 0;
  constexpr size_t pages = (sizeof(sndrv_state) + SPU2_MARK_PAGE - 1) / SPU2_MARK_PAGE;
  try {
    driver->write_marks.assign((pages + 63) / 64, ~uint64_t(0));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  driver->s->chip.write_marks = driver->write_marks.data();
  return 0;
}

int sndrv_restore(sndrv* dst, const sndrv* src) {
  if (dst->write_marks.empty()) return sndrv_copy(dst, src);
  if (dst == src) return 0;
  std::deque<sndrv_node> pending;
  try {
    pending = src->pending;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  dst->pending.swap(pending);
  auto* to = reinterpret_cast<uint8_t*>(dst->s.get());
  const auto* from = reinterpret_cast<const uint8_t*>(src->s.get());
  const auto copy = [&](size_t begin, size_t end) { std::memcpy(to + begin, from + begin, end - begin); };
  // What every sample writes, and the small parts of the driver its commands write all over: the
  // chip's registers and voices (from its cores on, hooks included), the driver's fields but for
  // its command scratch and data area (whose writes are marked where they are made).
  copy(offsetof(sndrv_state, chip) + offsetof(spu2, cores), offsetof(sndrv_state, scratch));
  copy(offsetof(sndrv_state, staging), sizeof(sndrv_state));
  std::vector<uint64_t>& marks = dst->write_marks;
  for (size_t w = 0; w < marks.size(); ++w) {
    for (uint64_t bits = marks[w]; bits; bits &= bits - 1) {
      const size_t begin = (64 * w + size_t(std::countr_zero(bits))) * SPU2_MARK_PAGE;
      if (begin < sizeof(sndrv_state)) copy(begin, std::min(begin + SPU2_MARK_PAGE, sizeof(sndrv_state)));
    }
    marks[w] = 0;
  }
  dst->s->chip.write_marks = marks.data();
  dst->reader = src->reader;
  dst->user = src->user;
  return 0;
}

void sndrv_free(sndrv* driver) { std::unique_ptr<sndrv> owned(driver); }

sndrv_node* sndrv_command(sndrv* driver, uint32_t id, const void* data, uint32_t len) {
  return enqueue(driver, int32_t(id), data, data ? len : 0);
}

sndrv_node* sndrv_game_read(sndrv* driver, uint32_t lsn, uint32_t sectors) {
  uint8_t payload[8];
  le_put_u32(payload, lsn);
  le_put_u32(payload + 4, sectors);
  return enqueue(driver, SNDRV_DISC_READ, payload, sizeof payload);
}

void sndrv_render(sndrv* driver, int16_t* out, uint32_t n) {
  sndrv_state* s = driver->s.get();
  if (n) spu2_mark_sample_areas(&s->chip);
  for (uint32_t i = 0; i < n; ++i) {
    iop_tick(driver);
    spu2_tick(&s->chip, out + 2 * size_t(i));
    ++s->clock;
  }
}

spu2* sndrv_spu2(sndrv* driver) { return &driver->s->chip; }
sndrv_state* sndrv_block(sndrv* driver) { return driver->s.get(); }

const char* snd_cmd_name(uint32_t id) {
  const uint32_t cmd = id & 0x7F;
  return cmd < std::size(NAMES) ? NAMES[cmd] : nullptr;
}

int snd_cmd_describe(uint32_t id, const void* args, uint32_t len, char* buf, size_t size) {
  const auto* p = static_cast<const uint8_t*>(args);
  auto word = [&](uint32_t i) { return p && len >= 4 * (i + 1) ? le_u32(p + 4 * i) : 0u; };
  const uint32_t b = word(0), s = word(1), n = word(2);
  const char* last = (id & SND_LAST) ? " (last)" : "";
  const char* name = snd_cmd_name(id);
  if (!name) return std::snprintf(buf, size, "0x%02x (ignored) %u bytes%s", id, len, last);
  switch (id & 0x7F) {
    case SND_MVOLUME: return std::snprintf(buf, size, "%s 0x%x%s", name, b, last);
    case SND_SE_STOP:
    case SND_SE_AGAIN: return std::snprintf(buf, size, "%s voice %u%s", name, b, last);
    case SND_SE_VOLUME: return std::snprintf(buf, size, "%s 0x%x 0x%x%s", name, b, s, last);
    case SND_SE_TRANS:
      return std::snprintf(buf, size, "%s voice %u, %u bytes from EE 0x%08x%s", name, b, s, n, last);
    case SND_SE_LOAD_CD: return std::snprintf(buf, size, "%s bank %u, lsn %u, %u bytes%s", name, b, s, n, last);
    case SND_SE_BANK: return std::snprintf(buf, size, "%s voice %u, bank %u, effect %u%s", name, b, s, n, last);
    case SND_BGM_LOAD_CD: return std::snprintf(buf, size, "%s lsn %u, %u sectors%s", name, b, s, last);
    case SND_BGM_START: return std::snprintf(buf, size, "%s loop %u%s", name, b, last);
    case SND_BGM_VOLUME: return std::snprintf(buf, size, "%s 0x%x, %s%s", name, b, s ? "mono" : "stereo", last);
    case SND_BGM_KEEP: return std::snprintf(buf, size, "%s loop %u, %u bytes%s", name, b, s, last);
    default: return std::snprintf(buf, size, "%s%s", name, last);
  }
}
