/*
 * Unit tests for an SPU2 sound chip model, driven through its register, RAM and tick functions and
 * checked against its internal state, its output and its RAM captures. A fixture owns one chip and
 * has helpers to write ADPCM blocks, set a voice's registers, key voices on and step samples.
 * Table-driven tests call spu2_reset before each case, so every case starts from the chip's reset
 * state. The tests cover reset contents, ADPCM decoding and its block cache, interpolation, volume
 * sweeps, envelopes, pitch and modulation, noise, mixing and captures, register read-back, RAM
 * transfers and snapshots. The last test encodes a sine as ADPCM, renders one second of it and
 * measures the result with sox.
 */
#include "host/sound/spu2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/le.h"
#include "testing/disc_kit.h"

namespace spu2_test {

// Flag bits of an ADPCM block header. adpcm_block places them in bits 8..15 of the header word.
constexpr uint16_t END = 0x01, REPEAT = 0x02, START = 0x04;

// One 16-byte ADPCM block: header (shift, filter, flags) and 28 nibbles (-8..7).
std::array<uint16_t, 8> adpcm_block(int shift, int filter, int flags, const std::vector<int>& nibbles) {
  // Zero-initialised, so any nibble left out decodes as 0 and any flag left out is clear.
  std::array<uint16_t, 8> b{};
  // Shift goes in bits 0..3, filter in bits 4..7 and flags in bits 8..15; e.g. shift 4, filter 1,
  // flags START gives 0x0414.
  b[0] = uint16_t(shift | filter << 4 | flags << 8);
  // Nibble k goes into data word 1 + k/4 at bit 4*(k%4), lowest nibble first. Masking with 0xF
  // stores a negative nibble as two's complement (-1 becomes 0xF). Nibbles past the 28th are
  // dropped.
  for (size_t k = 0; k < nibbles.size() && k < 28; ++k) b[1 + k / 4] |= uint16_t((nibbles[k] & 0xF) << (4 * (k % 4)));
  return b;
}

// Each test gets a fresh chip. Looping tests reuse that chip and call spu2_reset for each case.
class Spu2 : public ::testing::Test {
 protected:
  // Ends the test at once if spu2_new returned no chip.
  void SetUp() override { ASSERT_TRUE(chip) << "no memory for the chip"; }

  // Goes through spu2_write_words rather than writing ram directly; the cache test shows this path
  // makes the chip decode a changed block anew.
  void put_block(uint32_t word_addr, const std::array<uint16_t, 8>& b) {
    spu2_write_words(chip.get(), word_addr, b.data(), 8);
  }
  // A voice ready to sound: start address, pitch, envelope, fixed volumes.
  void set_voice(int core, int v, uint32_t ssa, uint16_t pitch, uint16_t adsr1 = 0x00FF, uint16_t adsr2 = 0x1FC0,
                 uint16_t voll = 0x3FFF, uint16_t volr = 0x3FFF) {
    // SSA is written as two halves, high then low. The defaults give a full envelope and fixed
    // volumes of 0x3FFF, which become level 0x7FFE.
    spu2* c = chip.get();
    spu2_write(c, spu2_addr_reg(core, v, SPU2_SSA_HI), uint16_t(ssa >> 16));
    spu2_write(c, spu2_addr_reg(core, v, SPU2_SSA_LO), uint16_t(ssa));
    spu2_write(c, spu2_voice_reg(core, v, SPU2_PITCH), pitch);
    spu2_write(c, spu2_voice_reg(core, v, SPU2_ADSR1), adsr1);
    spu2_write(c, spu2_voice_reg(core, v, SPU2_ADSR2), adsr2);
    spu2_write(c, spu2_voice_reg(core, v, SPU2_VOLL), voll);
    spu2_write(c, spu2_voice_reg(core, v, SPU2_VOLR), volr);
  }
  // Bits 16 and up of the mask go to KON_HI. The key-on only takes effect at the next tick.
  void key_on(int core, uint32_t mask) {
    spu2_write(chip.get(), spu2_core_reg(core, SPU2_KON_LO), uint16_t(mask));
    spu2_write(chip.get(), spu2_core_reg(core, SPU2_KON_HI), uint16_t(mask >> 16));
  }
  // Runs one sample of the whole chip and returns the mixed left/right pair.
  std::array<int16_t, 2> tick() {
    std::array<int16_t, 2> out{};
    spu2_tick(chip.get(), out.data());
    return out;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  // Direct access to a voice's internal state, so tests can check phase, level, addresses and
  // decoded samples.
  spu2_voice& voice(int core, int v) { return chip->cores[core].voices[v]; }

  // Each fixture instance owns its chip through spu2_ptr.
  spu2_ptr chip = spu2_new();
};

// ---- Reset, end blocks and loops -------------------------------------------------------------------

TEST_F(Spu2, ResetBlockLoopsAndSetsEndxEvery28SamplesAtPitch1000) {
  spu2* c = chip.get();
  // Reset fills the words at 0x2800 and 0xE870 with 0x0707. As a header word this is shift 7,
  // filter 0 and flags START | REPEAT | END, so the block loops on itself.
  EXPECT_EQ(c->ram[0x2800], 0x0707);
  EXPECT_EQ(c->ram[0xE870], 0x0707);
  // After reset, ENDX reads back with all 24 voice bits set.
  EXPECT_EQ(spu2_read(c, spu2_core_reg(0, SPU2_ENDX_LO)), 0xFFFF);
  EXPECT_EQ(spu2_read(c, spu2_core_reg(0, SPU2_ENDX_HI)), 0x00FF);

  // Reset leaves the envelope phases zero, so a voice keyed on before its ADSR registers are written
  // would stop at once; the music voices' envelope holds the level up.
  set_voice(0, 5, 0x2800, 0x1000, 0x000F, 0x1FC0, 0, 0);
  // At pitch 0x1000 a 28-sample block takes 28 ticks, so the loop below covers twelve passes
  // through the block.
  key_on(0, 1u << 5);
  std::vector<int> set_at;
  for (int t = 1; t <= 28 * 12; ++t) {
    tick();
    // Because the block has REPEAT set, the voice must never turn off.
    ASSERT_NE(voice(0, 5).phase, SPU2_OFF) << "the repeating block stopped the voice at sample " << t;
    const uint32_t nax = voice(0, 5).nax;
    // Header at 0x2800 plus data words 0x2801..0x2807: the next address stays inside the block,
    // because every loop returns to its start.
    ASSERT_TRUE(nax >= 0x2801 && nax <= 0x2807) << std::hex << nax;
    // Records each tick on which the end flag of voice 5 rises, then clears it, so the next rise
    // can be seen.
    if (c->cores[0].endx & (1u << 5)) {
      set_at.push_back(t);
      spu2_write(c, spu2_core_reg(0, SPU2_ENDX_LO), 0);
    }
  }
  // Twelve passes should give about a dozen rises; at least 10 are required before the gaps are
  // checked.
  ASSERT_GE(set_at.size(), 10u);
  // The ring is refilled (4 samples, one address) whenever it holds 12 or fewer samples ahead: at
  // one sample a step the first five steps each take an address (words 1..5), then every fourth
  // (word 6 on step 9, word 7, the last, on step 13).
  EXPECT_EQ(set_at[0], 13);
  // The gap after the first rise is left unchecked. Every later gap is exactly one block of 28
  // samples at one sample a step.
  for (size_t i = 2; i < set_at.size(); ++i) EXPECT_EQ(set_at[i] - set_at[i - 1], 28) << "pass " << i;
  // The block's data words 0x0707 hold the nibbles 7, 0, 7, 0: shift 7 makes them 224 and 0.
  for (int k = 0; k < 28; ++k) EXPECT_EQ(voice(0, 5).block[k], k % 2 ? 0 : 224) << k;
}

TEST_F(Spu2, EndFlagsStopOrLoopTheVoiceAndLoopStartSetsLsa) {
  struct Case {
    const char* name;
    int last_flags;
    bool write_lsax;
    bool stops;
    uint32_t loop_to;  // word address of the block played after the end block
  };
  // The loop target is 0x3008 in the first two cases because that block carries START. In the
  // third case the LSAX written after key-on points back to 0x3000.
  const Case cases[] = {
      {"end without repeat stops", END, false, true, 0x3008},
      {"end and repeat loops to the start block", END | REPEAT, false, false, 0x3008},
      {"a written LSAX wins over the start flag", END | REPEAT, true, false, 0x3000},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_reset(chip.get());
    // Three consecutive blocks: a plain one, one marked START at 0x3008, and a last one whose
    // flags vary by case.
    put_block(0x3000, adpcm_block(4, 0, 0, std::vector<int>(28, 1)));
    put_block(0x3008, adpcm_block(4, 0, START, std::vector<int>(28, 2)));
    put_block(0x3010, adpcm_block(4, 0, k.last_flags, std::vector<int>(28, 3)));
    set_voice(0, 0, 0x3000, 0x1000);
    key_on(0, 1);
    // One tick applies the key-on before LSAX is written.
    tick();
    if (k.write_lsax) {  // after the key-on, which forgets an earlier LSAX
      spu2_write(chip.get(), spu2_addr_reg(0, 0, SPU2_LSAX_HI), 0);
      spu2_write(chip.get(), spu2_addr_reg(0, 0, SPU2_LSAX_LO), 0x3000);
    }
    // Clearing ENDX means the next set bit comes from the end block.
    spu2_write(chip.get(), spu2_core_reg(0, SPU2_ENDX_LO), 0);
    int t = 0;
    // Steps until the end block sets bit 0, giving up after 500 samples.
    while (!(chip->cores[0].endx & 1) && t < 500) {
      tick();
      ++t;
    }
    ASSERT_LT(t, 500) << "the end block never set ENDX";
    EXPECT_EQ(voice(0, 0).lsa, k.loop_to);
    // After the end block, nax points to the first data word after the loop block's header
    // (loop_to + 1). The voice is positioned there whether it loops or stops.
    EXPECT_EQ(voice(0, 0).nax, k.loop_to + 1);
    EXPECT_EQ(voice(0, 0).phase == SPU2_OFF, k.stops);
    if (k.stops) {
      // A stopped voice has its envelope level forced to 0.
      EXPECT_EQ(voice(0, 0).level, 0);
    }
  }
}

// ---- ADPCM decoding and the decode cache -----------------------------------------------------------

TEST(Spu2Adpcm, EachFilterDecodesToHandComputedSamples) {
  // Nibbles 1, 2, -1, 7, -8, 0 at shift 4 are 256, 512, -256, 1792, -2048, 0 before prediction.
  // History 1 = 1000, history 2 = -500. Filter 1's first sample: 256 + ((1000 * 60 + 32) >> 6) =
  // 256 + 938 = 1194; filter 4's: 256 + ((1000 * 122 + -500 * -60 + 32) >> 6) = 256 + 2375 = 2631.
  struct Case {
    int shift, filter;
    int32_t h1, h2;
    std::vector<int> nibbles;
    std::vector<int16_t> expect;
  };
  const std::vector<int> n6 = {1, 2, -1, 7, -8, 0};
  // In the last case, the first sample is 28672 + ((32000 x 122 + 20000 x 60 + 32) >> 6) = 28672 +
  // 79750, clamped to 32767. The second sample is -32768 + ((32767 x 122 - 32000 x 60 + 32) >> 6)
  // = -32768 + 32462 = -306, so the prediction works from the clamped value. Filter 2 with
  // coefficients 115 and -52 gives 256 + 2203 = 2459 for the first sample.
  const Case cases[] = {
      {4, 0, 1000, -500, n6, {256, 512, -256, 1792, -2048, 0}},
      {4, 1, 1000, -500, n6, {1194, 1631, 1273, 2985, 750, 703}},
      {4, 2, 1000, -500, n6, {2459, 4118, 5146, 7693, 7594, 7395}},
      {4, 3, 1000, -500, n6, {2217, 3047, 2504, 3008, 406, -1963}},
      {4, 4, 1000, -500, n6, {2631, 4590, 6027, 8978, 9416, 9532}},
      {4, 5, 1000, -500, {1}, {256}},                           // filters 5..15 predict nothing
      {12, 0, 0, 0, {7, -8, 1, -1}, {7, -8, 1, -1}},            // shift 12: the bare nibble
      {0, 4, 32000, -20000, {7, -8}, {32767, -306}},            // clamped, then predicted from the clamp
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "filter " << k.filter << " shift " << k.shift);
    const auto b = adpcm_block(k.shift, k.filter, 0, k.nibbles);
    int32_t h1 = k.h1, h2 = k.h2;
    int16_t out[28];
    // The decoder updates the two histories in place, so consecutive calls chain the prediction
    // across blocks.
    spu2_adpcm_decode(b.data(), &h1, &h2, out);
    for (size_t i = 0; i < k.expect.size(); ++i) EXPECT_EQ(out[i], k.expect[i]) << "sample " << i;
    // After a block, history 1 holds its last sample and history 2 the one before.
    EXPECT_EQ(h1, out[27]);
    EXPECT_EQ(h2, out[26]);
  }
}

// A one-block loop is played for a while, its RAM is then changed behind the cache's back (as the
// chip's captures change it) or through a transfer; the next pass shows whether it was decoded anew.
TEST_F(Spu2, BlocksBelowByte5000AreDecodedAfreshAndTransfersInvalidateTheCache) {
  // The three ways the block's RAM is changed: a raw memcpy the chip never sees, the word-transfer
  // function, and the byte-transfer function.
  enum Via { DIRECT, WORDS, BYTES };
  struct Case {
    const char* name;
    uint32_t addr;
    Via via;
    bool sees_new;
  };
  const Case cases[] = {
      {"below 0x2800, changed directly", 0x2400, DIRECT, true},
      {"cached block, changed directly", 0x3000, DIRECT, false},
      {"cached block, spu2_write_words", 0x3000, WORDS, true},
      {"cached block, spu2_write_ram", 0x3000, BYTES, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_reset(chip.get());
    // A single block with START, END and REPEAT loops on itself. Nibble 3 at shift 4 decodes to
    // 768.
    put_block(k.addr, adpcm_block(4, 0, START | END | REPEAT, std::vector<int>(28, 3)));
    set_voice(0, 0, k.addr, 0x1000);
    key_on(0, 1);
    // Four passes of the block, so it has been decoded and, at 0x3000, cached.
    ticks(28 * 4);
    EXPECT_EQ(voice(0, 0).block[0], 3 * 256);

    const auto fresh = adpcm_block(4, 0, START | END | REPEAT, std::vector<int>(28, -2));
    switch (k.via) {
      // The memcpy bypasses the chip. Only the block at 0x2400 words (byte 0x4800, below byte
      // 0x5000) picks up the change, because blocks there are decoded on every pass.
      case DIRECT: std::memcpy(&chip->ram[k.addr], fresh.data(), 16); break;
      case WORDS: spu2_write_words(chip.get(), k.addr, fresh.data(), 8); break;
      case BYTES: {
        uint8_t bytes[16];
        // spu2_write_ram takes little-endian bytes and a byte address, so the word address is
        // doubled.
        for (int i = 0; i < 8; ++i) le_put_u16(bytes + 2 * i, fresh[size_t(i)]);
        spu2_write_ram(chip.get(), k.addr * 2, bytes, 16);
        break;
      }
    }
    // Two more passes let the voice re-enter the block and show whether it decoded the new nibble
    // -2 (-512).
    ticks(28 * 2);
    EXPECT_EQ(voice(0, 0).block[0], k.sees_new ? -2 * 256 : 3 * 256);
  }
}

// Two voices enter one block with different histories: the second re-decodes the shared cache entry,
// and the first must still play what it decoded.
TEST_F(Spu2, AVoiceKeepsItsSamplesWhenAnotherVoiceRedecodesTheSameBlock) {
  auto run = [&](bool second_voice) {
    spu2_reset(chip.get());
    // Shift 2 with nibble 5 leaves nonzero histories for voice 0 when it enters the next block.
    put_block(0x3000, adpcm_block(2, 0, 0, std::vector<int>(28, 5)));
    std::vector<int> ramp;
    for (int k = 0; k < 28; ++k) ramp.push_back(k % 16 - 8);
    // Filter 2 makes this block's decode depend on the entering histories. END without REPEAT
    // stops the voice after it.
    put_block(0x3008, adpcm_block(6, 2, END, ramp));
    set_voice(0, 0, 0x3000, 0x1000);
    // Voice 1 starts directly at 0x3008, so it decodes the block from histories 0, 0.
    set_voice(0, 1, 0x3008, 0x1000);
    key_on(0, 1);
    std::vector<int32_t> out;
    int second_entries = 0;
    for (int t = 0; t < 60; ++t) {
      // decoded holds a block index (word address >> 3). Voice 1 is keyed on once voice 0 has
      // decoded 0x3008, and keyed on again whenever voice 1 has gone quiet.
      if (second_voice && voice(0, 0).decoded == 0x3008 >> 3 && voice(0, 1).phase == SPU2_OFF) {
        key_on(0, 2);
        ++second_entries;
      }
      tick();
      // Voice 0's output on each step is what the two runs compare.
      out.push_back(voice(0, 0).output);
    }
    if (second_voice) {
      EXPECT_GT(second_entries, 0) << "the second voice never entered the block";
    }
    return out;
  };
  const auto alone = run(false);
  const auto shared = run(true);
  // The shared entry now holds the second voice's decode, from histories 0, 0.
  EXPECT_NE(std::memcmp(chip->cache[0x3008 >> 3].samples, voice(0, 0).block, 56), 0);
  // Voice 0 must sound the same whether or not voice 1 re-decoded the shared entry.
  EXPECT_EQ(alone, shared);
}

// An impulse of 8192 as stream sample 61 passes the four interpolation taps; the level is held at
// 0x7FFF, so each output is (0x7FFF x tap sum) >> 15. At pitch 0x1000 the phase is 0 throughout
// (taps -1, 4871, 22963, 4807 as the sample moves from newest to oldest); at 0x0800 it alternates
// between 0 and 0x80 (taps 105 ... 3986 ... 102 in between).
TEST_F(Spu2, GaussianInterpolationWeighsTheFourRingSamplesByPhase) {
  struct Case {
    uint16_t pitch;
    std::vector<std::pair<int, int32_t>> outputs;  // tick, nonzero output
  };
  const Case cases[] = {
      {0x1000, {{59, -1}, {60, 1216}, {61, 5739}, {62, 1200}}},
      {0x0800, {{117, -1}, {118, 105}, {119, 1216}, {120, 3986}, {121, 5739}, {122, 3962}, {123, 1200}, {124, 102}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.pitch);
    spu2_reset(chip.get());
    std::vector<int> impulse(28, 0);
    impulse[5] = 4;  // 4 << 12 >> 1 = 8192
    put_block(0x3000, adpcm_block(1, 0, 0, {}));
    put_block(0x3008, adpcm_block(1, 0, 0, {}));
    // The impulse is nibble 5 of the third block: stream sample 2 x 28 + 5 = 61.
    put_block(0x3010, adpcm_block(1, 0, 0, impulse));
    put_block(0x3018, adpcm_block(1, 0, START | END | REPEAT, {}));
    set_voice(0, 0, 0x3000, k.pitch);
    key_on(0, 1);
    std::vector<std::pair<int, int32_t>> seen;
    // Records each tick with a nonzero output. At half pitch the impulse passes each ring position
    // at two phases, so eight outputs appear instead of four.
    for (int t = 1; t <= 200; ++t) {
      tick();
      if (voice(0, 0).output != 0) seen.push_back({t, voice(0, 0).output});
    }
    EXPECT_EQ(seen, k.outputs);
  }
}

// ---- Volumes and sweeps --------------------------------------------------------------------------

TEST_F(Spu2, FixedVolumeRegistersSetTheLevel) {
  struct Case {
    uint16_t value;
    int16_t level;
  };
  // The 15-bit fixed value is doubled into a signed level. 0x3FFF gives 0x7FFE. 0x4000 sets the
  // sign bit and gives 0x8000 = -32768. 0x7FFF gives 0xFFFE = -2. 0x0001 gives 2.
  const Case cases[] = {{0x3FFF, 0x7FFE}, {0x4000, -32768}, {0x7FFF, -2}, {0x0001, 2}, {0x0000, 0}};
  for (const Case& k : cases) {
    spu2_write(chip.get(), spu2_voice_reg(1, 7, SPU2_VOLL), k.value);
    EXPECT_EQ(spu2_read(chip.get(), spu2_voice_reg(1, 7, SPU2_VOLL)), k.value);
    // VOLXL reads back the current level as a signed value.
    EXPECT_EQ(int16_t(spu2_read(chip.get(), spu2_voice_reg(1, 7, SPU2_VOLXL))), k.level) << std::hex << k.value;
    EXPECT_EQ(voice(1, 7).voll.level, k.level);
  }
  // A sweep value only stores the register.
  spu2_write(chip.get(), spu2_voice_reg(1, 7, SPU2_VOLL), 0x3FFF);
  // Bit 15 selects a sweep. Writing one leaves the level at the earlier fixed 0x7FFE until samples
  // run.
  spu2_write(chip.get(), spu2_voice_reg(1, 7, SPU2_VOLL), 0xA07F);
  EXPECT_EQ(voice(1, 7).voll.level, 0x7FFE);
  EXPECT_EQ(spu2_read(chip.get(), spu2_voice_reg(1, 7, SPU2_VOLL)), 0xA07F);
}

TEST_F(Spu2, SweepsMoveTheLevelByTheirRateDirectionAndShape) {
  struct Case {
    const char* name;
    uint16_t fixed;  // the start level comes from this fixed value
    uint16_t sweep;
    int ticks;
    int32_t level;
  };
  // A linear rise adds 7 << 11 = 14336 a sample. A linear fall subtracts 16384: 32766 - 16384 =
  // 16382. The exponential fall scales the step by the level: 32766 + ((-16384 x 32766) >> 15) =
  // 16383, then 16383 - 8192 = 8191. 0x9000 and 0xB000 differ from 0x8000 and 0xA000 in bit 12,
  // which the cases treat as the negative phase. Start 0x3800 gives level 0x7000, which is above
  // 0x6000, so the exponential rise waits four samples and then clamps at 32767.
  const Case cases[] = {
      {"up linear, 7 << 11 a sample", 0x0000, 0x8000, 1, 14336},
      {"up linear, clamped", 0x0000, 0x8000, 3, 32767},
      {"down linear, -8 << 11", 0x3FFF, 0xA000, 1, 16382},
      {"down linear stops at 0", 0x3FFF, 0xA000, 3, 0},
      {"down exponential, by the level", 0x3FFF, 0xE000, 1, 16383},
      {"down exponential, second step", 0x3FFF, 0xE000, 2, 8191},
      {"up, negative phase goes down", 0x0000, 0x9000, 2, -28672},
      {"up exponential, negative phase goes down too", 0x0000, 0xD000, 1, -14336},
      {"down linear, negative phase rises to 0", 0x4000, 0xB000, 1, -16384},
      {"down linear, negative phase stops at 0", 0x4000, 0xB000, 3, 0},
      {"shift 13: one step of 7 every 4 samples", 0x0000, 0x8034, 3, 0},
      {"shift 13, fourth sample", 0x0000, 0x8034, 4, 7},
      {"up exponential above 0x6000 is 4x slower", 0x3800, 0xC000, 3, 0x7000},
      {"up exponential above 0x6000, fourth sample", 0x3800, 0xC000, 4, 32767},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_reset(chip.get());
    // The fixed value sets the start level first. The sweep value written next only stores the
    // register.
    spu2_write(chip.get(), spu2_voice_reg(0, 2, SPU2_VOLR), k.fixed);
    spu2_write(chip.get(), spu2_voice_reg(0, 2, SPU2_VOLR), k.sweep);
    spu2_write(chip.get(), spu2_vol_reg(1, SPU2_MVOLL), k.fixed);  // core 1 MVOLL sweeps the same way, once a sample
    spu2_write(chip.get(), spu2_vol_reg(1, SPU2_MVOLL), k.sweep);
    ticks(k.ticks);
    EXPECT_EQ(voice(0, 2).volr.level, k.level);
    EXPECT_EQ(int16_t(spu2_read(chip.get(), spu2_voice_reg(0, 2, SPU2_VOLXR))), int16_t(k.level));
    EXPECT_EQ(int16_t(spu2_read(chip.get(), spu2_vol_reg(1, SPU2_MVOLXL))), int16_t(k.level));
  }
}

// ---- Envelopes -----------------------------------------------------------------------------------

TEST_F(Spu2, MusicVoiceEnvelopeAttacksInThreeSamplesHalvesAndSustainsSlowly) {
  // ADSR1 0x000F and ADSR2 0x1FC0 form the envelope the reset-time music voices use.
  set_voice(0, 18, 0x2800, 0x1000, 0x000F, 0x1FC0);
  key_on(0, 1u << 18);
  struct Step {
    int tick;
    int32_t level;
    uint32_t phase;
  };
  // Attack rises 14336 a sample and reaches 32767 on sample 3. Decay halves the level to 16383 in
  // one sample. Sustain then holds until sample 4 + 32768, when it rises by 4.
  const Step steps[] = {
      {1, 14336, SPU2_ATTACK}, {2, 28672, SPU2_ATTACK}, {3, 32767, SPU2_DECAY}, {4, 16383, SPU2_SUSTAIN},
      {5, 16383, SPU2_SUSTAIN}, {4 + 32767, 16383, SPU2_SUSTAIN}, {4 + 32768, 16387, SPU2_SUSTAIN},
  };
  int t = 0;
  for (const Step& s : steps) {
    ticks(s.tick - t);
    t = s.tick;
    EXPECT_EQ(int16_t(spu2_read(chip.get(), spu2_voice_reg(0, 18, SPU2_ENVX))), s.level) << "sample " << t;
    EXPECT_EQ(voice(0, 18).phase, s.phase) << "sample " << t;
  }
  // Release: linear, shift 0, -8 << 11 a sample; at 0 the voice stops.
  spu2_write(chip.get(), spu2_core_reg(0, SPU2_KOFF_HI), 1u << 2);
  tick();
  EXPECT_EQ(voice(0, 18).phase, SPU2_RELEASE);
  // Releasing from the sustain level: 16387 - 16384 = 3. One more sample reaches 0 and turns the
  // voice off.
  EXPECT_EQ(voice(0, 18).level, 3);
  tick();
  EXPECT_EQ(voice(0, 18).phase, SPU2_OFF);
  EXPECT_EQ(voice(0, 18).level, 0);
}

// Exponential attack (ADSR1 bit 15): 7 << 11 a sample up to 0x6000, then a step every fourth sample.
TEST_F(Spu2, ExponentialAttackSlowsAbove0x6000) {
  // ADSR1 bit 15 selects the exponential attack. Level 28672 is above 0x6000, so the level holds
  // for samples 3..5 and clamps on sample 6.
  set_voice(0, 3, 0x2800, 0x1000, 0x800F, 0x1FC0);
  key_on(0, 1u << 3);
  const std::pair<int, int32_t> steps[] = {{1, 14336}, {2, 28672}, {3, 28672}, {5, 28672}, {6, 32767}};
  int t = 0;
  for (auto [at, level] : steps) {
    ticks(at - t);
    t = at;
    EXPECT_EQ(voice(0, 3).level, level) << "sample " << t;
  }
  // At exactly 0x6000 the attack is still fast.
  spu2_key_on(chip.get(), 0, 1u << 3);
  tick();
  spu2_write(chip.get(), spu2_voice_reg(0, 3, SPU2_ENVX), 0x6000);
  tick();
  EXPECT_EQ(voice(0, 3).level, 32767);
}

TEST_F(Spu2, KeyOnAndKeyOffActAtTheNextSample) {
  spu2* c = chip.get();
  set_voice(1, 20, 0x2800, 0x1000, 0x000F, 0x1FC0);
  // Setting up a voice leaves its reset ENDX bit standing. Only the key-on clears it.
  EXPECT_NE(c->cores[1].endx & (1u << 20), 0u);
  key_on(1, 1u << 20);
  EXPECT_EQ(voice(1, 20).phase, SPU2_OFF) << "key-on waits for the sample step";
  tick();
  EXPECT_EQ(voice(1, 20).phase, SPU2_ATTACK);
  EXPECT_EQ(c->cores[1].endx & (1u << 20), 0u);
  // The pending KON mask is consumed by the sample step.
  EXPECT_EQ(c->cores[1].kon, 0u);
  ticks(10);
  // KOFF_HI bit 4 is voice 16 + 4 = 20.
  spu2_write(c, spu2_core_reg(1, SPU2_KOFF_HI), 1u << 4);
  EXPECT_EQ(voice(1, 20).phase, SPU2_SUSTAIN);
  tick();  // the release (-16384 a sample) takes 16383 to 0 at once, which stops the voice
  EXPECT_EQ(voice(1, 20).phase, SPU2_OFF);
  EXPECT_EQ(c->cores[1].koff, 0u);
  // Key-off of a silent voice leaves it silent.
  spu2_key_off(c, 1, 1u << 21);
  EXPECT_EQ(voice(1, 21).phase, SPU2_OFF);
}

// ---- Pitch and pitch modulation -------------------------------------------------------------------

TEST_F(Spu2, PitchStepsTheRingAndModulationScalesItByThePreviousVoice) {
  struct Case {
    const char* name;
    uint16_t pitch;
    int32_t previous_output;
    uint16_t pmon;  // PMON low half written
    int ticks;
    uint32_t read, fraction;
  };
  // Unmodulated: 7 x 0x800 = 0x3800 gives read 3 and fraction 0x800. 4 x 0x3FFF = 0xFFFC gives
  // read 15 and fraction 0xFFC. The modulated cases fit step = pitch x (output + 32768) >> 15:
  // 0x1000 x 49152 >> 15 = 0x1800, so 4 steps reach 6. -32768 gives 0. 0xFFFF x 65535 overflows a
  // signed 32-bit product, so the step is 0. 0x2000 x 65535 >> 15 = 16383.
  const Case cases[] = {
      {"0x1000 is one sample a step", 0x1000, 0, 0, 7, 7, 0},
      {"0x0800 is half a sample", 0x0800, 0, 0, 7, 3, 0x800},
      {"0x4000 is taken as 0x3FFF", 0x4000, 0, 0, 4, 15, 0xFFC},
      {"0xFFFF is taken as 0x3FFF", 0xFFFF, 0, 0, 4, 15, 0xFFC},
      {"modulated by +16384: x 1.5", 0x1000, 16384, 0x0002, 4, 6, 0},
      {"PMON off: unchanged", 0x1000, 16384, 0x0000, 4, 4, 0},
      {"modulated by -32768: stands still", 0x1000, -32768, 0x0002, 4, 0, 0},
      {"a negative 32-bit product gives step 0", 0xFFFF, 0x7FFF, 0x0002, 4, 0, 0},
      {"a large product is capped at 0x3FFF", 0x2000, 0x7FFF, 0x0002, 4, 15, 0xFFC},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_reset(chip.get());
    spu2_write(chip.get(), spu2_voice_reg(0, 1, SPU2_PITCH), k.pitch);
    spu2_write(chip.get(), spu2_core_reg(0, SPU2_PMON_LO), k.pmon);
    // Voice 0 is never keyed on, so its stored output is used as the modulator of voice 1.
    voice(0, 0).output = k.previous_output;  // voice 0 is silent and keeps its stored output
    ticks(k.ticks);
    EXPECT_EQ(voice(0, 1).ring_read, k.read);
    EXPECT_EQ(voice(0, 1).fraction, k.fraction);
  }
}

TEST_F(Spu2, PmonAndNonHalvesGiveTheVoicesTheirFlags) {
  spu2* c = chip.get();
  // PMON bits 0..15, 16 and 23 are set, and NON bits 0 and 23.
  spu2_write(c, spu2_core_reg(1, SPU2_PMON_LO), 0xFFFF);
  spu2_write(c, spu2_core_reg(1, SPU2_PMON_HI), 0x0081);
  spu2_write(c, spu2_core_reg(1, SPU2_NON_LO), 0x0001);
  spu2_write(c, spu2_core_reg(1, SPU2_NON_HI), 0x0080);
  // Voice 0's bit is ignored because voice 0 has no previous voice to follow.
  EXPECT_EQ(voice(1, 0).pmon, 0u) << "voice 0 has no previous voice";
  for (int v = 1; v < 16; ++v) EXPECT_EQ(voice(1, v).pmon, 1u) << v;
  EXPECT_EQ(voice(1, 16).pmon, 1u);
  EXPECT_EQ(voice(1, 17).pmon, 0u);
  EXPECT_EQ(voice(1, 23).pmon, 1u);
  EXPECT_EQ(voice(1, 0).non, 1u);
  EXPECT_EQ(voice(1, 1).non, 0u);
  EXPECT_EQ(voice(1, 23).non, 1u);
  EXPECT_EQ(spu2_read(c, spu2_core_reg(1, SPU2_PMON_HI)), 0x0081);
  // The core's register keeps all written bits, bit 0 included.
  EXPECT_EQ(c->cores[1].pmon, 0x0081FFFFu);
}

// ---- Noise ---------------------------------------------------------------------------------------

TEST_F(Spu2, NoiseShiftsItsRegisterAtTheClockAndNoiseVoicesPlayIt) {
  // From 0 the register fills with ones (the feedback is 1 xor bits 10, 11, 12, 15); bit 10 set
  // feeds a 0, bits 10 and 11 set a 1.
  struct Case {
    uint16_t attr;
    int ticks;
    uint32_t noise;
  };
  // ATTR bits 10..13 give the noise clock, 15 for 0x3C00 and 14 for 0x3800. After 11 shifts the
  // register is 0x7FF. On shift 12 only bit 10 is set, so a 0 is fed and the register becomes
  // 0xFFE. On shift 13 bits 10 and 11 are set, so a 1 is fed and it becomes 0x1FFD.
  const Case cases[] = {
      {0x3C00, 11, 0x7FF},  {0x3C00, 12, 0xFFE}, {0x3C00, 13, 0x1FFD},  // shift 15: one shift a sample
      {0x3800, 8, 0xF},                                               // shift 14: every second sample
      {0x0000, 8, 0x0},                                               // shift 0: far slower
  };
  for (const Case& k : cases) {
    spu2_reset(chip.get());
    spu2_write(chip.get(), spu2_core_reg(0, SPU2_ATTR), k.attr);
    ticks(k.ticks);
    EXPECT_EQ(chip->cores[0].noise & 0xFFFF, k.noise) << std::hex << k.attr << " after " << std::dec << k.ticks;
  }
  // A noise voice plays the register as it stood before this sample's noise step.
  spu2_reset(chip.get());
  spu2_write(chip.get(), spu2_core_reg(1, SPU2_ATTR), 0x3C00);
  spu2_write(chip.get(), spu2_core_reg(1, SPU2_NON_LO), 1);
  set_voice(1, 0, 0x2800, 0x1000, 0x000F, 0x1FC0);
  key_on(1, 1);
  ticks(13);
  // Reads the register before the tick, because the voice plays the value from before this
  // sample's noise step.
  const int32_t before = int16_t(chip->cores[1].noise);
  tick();
  // A noise voice outputs its envelope level times the signed noise value, shifted right by 15.
  EXPECT_EQ(voice(1, 0).output, (voice(1, 0).level * before) >> 15);
  EXPECT_NE(voice(1, 0).output, 0);
}

// ---- Mixing, captures and output modes -------------------------------------------------------------

// A looping block of the constant 3072.
void steady_block(spu2* c, uint32_t addr) {
  const auto b = adpcm_block(2, 0, START | END | REPEAT, std::vector<int>(28, 3));
  spu2_write_words(c, addr, b.data(), 8);
}

TEST_F(Spu2, CoreZeroReachesTheOutputOnlyThroughCoreOnesExternalInput) {
  struct Case {
    const char* name;
    uint16_t mmix1;
    uint16_t spdif_out;
    bool audible;
  };
  const Case cases[] = {
      {"core 1 takes core 0 in (bits 2 and 3)", 0x0C0C, 0x0000, true},
      {"core 1 without bits 2 and 3", 0x0C00, 0x0000, false},
      {"output mode 4 keeps core 0 back", 0x0C0C, 0x0100, false},
      {"output mode 8 silences", 0x0C0C, 0x0004, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    spu2_reset(chip.get());
    spu2* c = chip.get();
    steady_block(c, 0x3000);
    set_voice(0, 18, 0x3000, 0x1000);
    spu2_write(c, spu2_core_reg(0, SPU2_MMIX), 0x0C00);
    // All four VMIXE halves are zero, so no core 0 voice reaches the wet sum. The 0x1400 capture
    // stays 0.
    for (uint32_t wet : {SPU2_VMIXEL_LO, SPU2_VMIXEL_HI, SPU2_VMIXER_LO, SPU2_VMIXER_HI})
      spu2_write(c, spu2_core_reg(0, wet), 0);
    spu2_write(c, spu2_core_reg(1, SPU2_MMIX), k.mmix1);
    // Core 0's master volume halves what it passes on; core 1's is full.
    spu2_write(c, spu2_vol_reg(0, SPU2_MVOLL), 0x2000);
    spu2_write(c, spu2_vol_reg(0, SPU2_MVOLR), 0x2000);
    spu2_write(c, spu2_vol_reg(1, SPU2_MVOLL), 0x3FFF);
    spu2_write(c, spu2_vol_reg(1, SPU2_MVOLR), 0x3FFF);
    spu2_write(c, SPU2_SPDIF_OUT, k.spdif_out);
    key_on(0, 1u << 18);
    // 40 samples let the attack finish and the ring fill before the checked sample.
    ticks(40);
    std::array<int32_t, 2> pair{};
    c->hook_user = &pair;
    // The voice hook copies the left/right pair (two int32, 8 bytes) of core 0 voice 18.
    c->voice_hook = [](void* user, spu2*, int core, int v, int32_t, const int32_t* p) {
      if (core == 0 && v == 18) std::memcpy(user, p, 8);
    };
    const auto out = tick();
    // Captures are 512-word rings, indexed by the tick just run: (tick - 1) & 511.
    const uint32_t p = (c->tick - 1) & 511;
    ASSERT_GT(pair[0], 1000);
    // The dry sums are captured whatever the routing.
    EXPECT_EQ(int16_t(c->ram[0x1000 + p]), pair[0]);
    EXPECT_EQ(int16_t(c->ram[0x1200 + p]), pair[1]);
    EXPECT_EQ(c->ram[0x1400 + p], 0) << "no wet sum";
    if (k.audible) {
      // Halved by core 0's master volume; the other stages (0x7FFE or 0x7FFF) lose at most a unit each.
      EXPECT_NEAR(out[0], pair[0] / 2, 3);
      EXPECT_NEAR(out[1], pair[1] / 2, 3);
      EXPECT_NEAR(int16_t(c->ram[0x800 + p]), pair[0] / 2, 1) << "core 0's output capture";
    } else {
      EXPECT_EQ(out[0], 0);
      EXPECT_EQ(out[1], 0);
    }
  }
}

TEST_F(Spu2, OutputModeFollowsSpdifOutAndSpdifMode) {
  struct Case {
    uint16_t spdif_out, spdif_mode;
    int32_t mode;
  };
  // Every case with bit 2 set in SPDIF_OUT gives mode 8, even with other bits set. 0x0100 gives
  // mode 4 with SPDIF_MODE 0 and mode 2 with SPDIF_MODE 2. 0x0020 and 0xC032 give mode 1.
  const Case cases[] = {{0x0000, 0, 0}, {0x0020, 0, 1}, {0x0100, 0, 4}, {0x0100, 2, 2},
                        {0x0004, 0, 8}, {0x0124, 2, 8}, {0xC032, 0, 1}};
  for (const Case& k : cases) {
    spu2_write(chip.get(), SPU2_SPDIF_MODE, k.spdif_mode);
    spu2_write(chip.get(), SPU2_SPDIF_OUT, k.spdif_out);
    EXPECT_EQ(chip->output_mode, k.mode) << std::hex << k.spdif_out << " " << k.spdif_mode;
    EXPECT_EQ(spu2_read(chip.get(), SPU2_SPDIF_OUT), k.spdif_out);
  }
}

TEST_F(Spu2, SoundDataInputIsReadFromRamUnlessTheModeSuppressesIt) {
  struct Seen {
    int32_t in_l[2], in_r[2];
  } seen{};
  struct Case {
    uint16_t spdif_out;
    bool core0, core1;
  };
  const Case cases[] = {{0x0000, true, true}, {0x0004, true, false}, {0x0102, false, true}};
  for (const Case& k : cases) {
    spu2_reset(chip.get());
    spu2* c = chip.get();
    spu2_write(c, SPU2_SPDIF_MODE, 2);
    spu2_write(c, SPU2_SPDIF_OUT, k.spdif_out);
    // Sound data input words: 0x2000 and 0x2200 feed core 0 left and right, 0x2400 and 0x2600 feed
    // core 1.
    c->ram[0x2000] = 1000;
    c->ram[0x2200] = uint16_t(-1000);
    c->ram[0x2400] = 2000;
    c->ram[0x2600] = 3000;
    spu2_write(c, spu2_vol_reg(0, SPU2_BVOLL), 0xC000);  // BVOLL core 0: -0.5
    c->hook_user = &seen;
    c->mix_hook = [](void* user, spu2*, int core, const spu2_mix_values* v) {
      auto* s = static_cast<Seen*>(user);
      s->in_l[core] = v->in_l;
      s->in_r[core] = v->in_r;
    };
    tick();  // capture position 0
    EXPECT_EQ(seen.in_l[0], k.core0 ? -500 : 0) << std::hex << k.spdif_out;
    // Unchanged volumes scale by 0x7FFF: (-1000 x 32767) >> 15 = -1000 and (2000 x 32767) >> 15 =
    // 1999. BVOLL -0.5 halves 1000 to -500.
    EXPECT_EQ(seen.in_r[0], k.core0 ? (-1000 * 0x7FFF) >> 15 : 0);
    EXPECT_EQ(seen.in_l[1], k.core1 ? (2000 * 0x7FFF) >> 15 : 0);
    EXPECT_EQ(seen.in_r[1], k.core1 ? (3000 * 0x7FFF) >> 15 : 0);
  }
}

TEST_F(Spu2, Voices1And3CaptureTheirOutputZeroWhenSilent) {
  spu2* c = chip.get();
  steady_block(c, 0x3000);
  set_voice(0, 1, 0x3000, 0x1000);
  set_voice(1, 3, 0x3000, 0x1000);
  // A value planted in the core 0 voice 3 capture ring is overwritten with 0, because a silent
  // voice still writes its capture.
  c->ram[0x600 + 20] = 0x1234;  // core 0 voice 3 is silent and writes 0 over this
  key_on(0, 1u << 1);
  key_on(1, 1u << 3);
  for (int t = 0; t < 30; ++t) {
    tick();
    const uint32_t p = (c->tick - 1) & 511;
    // Core 0 voice 1 captures to 0x400, core 0 voice 3 to 0x600 and core 1 voice 3 to 0xE00, each
    // at the current ring position.
    EXPECT_EQ(int16_t(c->ram[0x400 + p]), int16_t(voice(0, 1).output));
    EXPECT_EQ(int16_t(c->ram[0xE00 + p]), int16_t(voice(1, 3).output));
    EXPECT_EQ(c->ram[0x600 + p], 0);
  }
  EXPECT_NE(voice(0, 1).output, 0);
}

TEST_F(Spu2, MutedVoicesKeepPlayingButAddNothing) {
  spu2* c = chip.get();
  steady_block(c, 0x3000);
  set_voice(1, 9, 0x3000, 0x1000);
  spu2_write(c, spu2_core_reg(1, SPU2_MMIX), 0x0C00);
  spu2_write(c, spu2_vol_reg(1, SPU2_MVOLL), 0x3FFF);
  spu2_write(c, spu2_vol_reg(1, SPU2_MVOLR), 0x3FFF);
  key_on(1, 1u << 9);
  ticks(30);
  EXPECT_NE(tick()[0], 0);
  // The mute mask of core 1 drops voice 9 from the mix. The voice itself keeps running, so its
  // output stays nonzero.
  c->mute[1] = 1u << 9;
  EXPECT_EQ(tick()[0], 0);
  EXPECT_NE(voice(1, 9).output, 0);
}

// ---- Registers -------------------------------------------------------------------------------------

TEST_F(Spu2, RegistersReadBackAsTheChipKeepsThem) {
  struct Case {
    uint32_t reg;
    uint16_t write;
    uint32_t read_reg;
    uint16_t read;
  };
  const Case cases[] = {
      {spu2_addr_reg(0, 4, SPU2_SSA_HI), 0x001F, spu2_addr_reg(0, 4, SPU2_SSA_HI), 0x000F},  // keeps 4 bits
      {spu2_addr_reg(0, 4, SPU2_SSA_LO), 0x1237, spu2_addr_reg(0, 4, SPU2_SSA_LO), 0x1230},  // block aligned
      {spu2_addr_reg(1, 23, SPU2_LSAX_HI), 0x0003, spu2_addr_reg(1, 23, SPU2_LSAX_HI), 0x0003},
      {spu2_addr_reg(1, 23, SPU2_NAX_LO), 0x1230, spu2_addr_reg(1, 23, SPU2_NAX_LO), 0x1231},  // gets bit 0
      {spu2_core_reg(0, SPU2_ESA_HI), 0x1234, spu2_core_reg(0, SPU2_ESA_HI), 0x1234},  // unmasked
      {spu2_core_reg(1, SPU2_EEA_HI), 0x0009, spu2_core_reg(1, SPU2_EEA_LO), 0xFFFF},
      {spu2_core_reg(1, SPU2_EEA_LO), 0x0000, spu2_core_reg(1, SPU2_EEA_HI), 0x000F},  // changes nothing
      {spu2_core_reg(0, SPU2_STATX), 0x1111, spu2_core_reg(0, SPU2_STATX), 0x0080},
      {spu2_core_reg(0, SPU2_IRQA_HI), 0xABCD, spu2_core_reg(0, SPU2_IRQA_HI), 0xABCD},
      {spu2_core_reg(0, SPU2_ADMAS), 0x0003, spu2_core_reg(0, SPU2_ADMAS), 0x0003},
      {spu2_core_reg(0, SPU2_MMIX), 0xFFFF, spu2_core_reg(0, SPU2_MMIX), 0xFFFF},  // reads the register
      {spu2_core_reg(1, 0x1AE), 0x4321, spu2_core_reg(1, 0x1AE), 0x4321},  // no field of its own: the mirror
      {spu2_core_reg(0, 0x3F0), 0x5555, spu2_core_reg(0, 0x3F0), 0x5555},
      {spu2_core_reg(1, 0x1AE) | 0x800, 0x6666, spu2_core_reg(1, 0x1AE), 0x6666},  // bit 11 does not count
      {spu2_core_reg(0, SPU2_ADMAS | 1), 0x0007, spu2_core_reg(0, SPU2_ADMAS), 0x0007},  // nor bit 0
      {spu2_vol_reg(0, SPU2_EVOLR), 0x8001, spu2_vol_reg(0, SPU2_EVOLR), 0x8001},
      {spu2_vol_reg(1, SPU2_AVOLL), 0x1234, spu2_vol_reg(1, SPU2_AVOLL), 0x1234},
      {spu2_vol_reg(1, SPU2_MVOLXR), 0x3FFF, spu2_vol_reg(1, SPU2_MVOLXR), 0x0000},  // not written
      {spu2_reverb_coef_reg(0, 0), 0xFFF0, spu2_reverb_coef_reg(0, 0), 0xFFF0},
      {spu2_reverb_addr_reg(1, 2), 0x0002, spu2_reverb_addr_reg(1, 2), 0x0002},  // an address's high half
      {0x7B0, 0x1111, 0x7B0, 0x0000},
      {SPU2_SHARED_END, 0x1111, SPU2_SHARED_END, 0x0000},
      {SPU2_SHARED_END - 2, 0x2222, SPU2_SHARED_END - 2, 0x2222},
  };
  // Each case resets first, so an earlier case's write cannot change the value read back.
  for (const Case& k : cases) {
    spu2_reset(chip.get());
    spu2_write(chip.get(), k.reg, k.write);
    EXPECT_EQ(spu2_read(chip.get(), k.read_reg), k.read) << std::hex << "write " << k.reg << " read " << k.read_reg;
  }
  // EVOL etc. are used as signed values.
  EXPECT_EQ(chip->cores[0].evolr, 0);
  spu2_write(chip.get(), spu2_vol_reg(0, SPU2_EVOLR), 0x8001);
  EXPECT_EQ(chip->cores[0].evolr, -32767);
}

TEST_F(Spu2, AddressRegistersCombineTheirHalves) {
  spu2* c = chip.get();
  spu2_write(c, spu2_addr_reg(0, 2, SPU2_SSA_HI), 0x0001);
  spu2_write(c, spu2_addr_reg(0, 2, SPU2_SSA_LO), 0x2348);
  // SSA combines its halves as 0x1 << 16 | 0x2348.
  EXPECT_EQ(voice(0, 2).ssa, 0x12348u);
  spu2_write(c, spu2_addr_reg(0, 2, SPU2_NAX_HI), 0x000F);
  spu2_write(c, spu2_addr_reg(0, 2, SPU2_NAX_LO), 0xFFF8);
  // The NAX low half read back gets bit 0 set: 0xFFF8 becomes 0xFFF9.
  EXPECT_EQ(voice(0, 2).nax, 0xFFFF9u);
  EXPECT_EQ(voice(0, 2).lsa_set, 0u);
  spu2_write(c, spu2_addr_reg(0, 2, SPU2_LSAX_LO), 0x0010);
  // Writing LSAX marks it as set, and that mark is what a key-on clears.
  EXPECT_EQ(voice(0, 2).lsa_set, 1u);
  EXPECT_EQ(voice(0, 2).lsa, 0x10u);
  // Key-on starts at SSA and forgets the written LSAX.
  key_on(0, 1u << 2);
  tick();
  EXPECT_EQ(voice(0, 2).lsa_set, 0u);
  // Key-on starts at SSA 0x12348. Its first data word is 0x12349, and the first tick has already
  // taken one more address.
  EXPECT_EQ(voice(0, 2).nax, 0x12349u + 1);
  // TSA halves and the data port.
  spu2_write(c, spu2_core_reg(1, SPU2_TSA_HI), 0x000F);
  spu2_write(c, spu2_core_reg(1, SPU2_TSA_LO), 0xFFFF);
  spu2_write(c, spu2_core_reg(1, SPU2_DATA), 0x0707);
  // TSA 0xFFFFF is the last word of sound RAM, so one write through the data port wraps it to 0.
  EXPECT_EQ(c->cores[1].tsa, 0u) << "the data port wraps TSA at the end of sound RAM";
  spu2_write(c, spu2_core_reg(1, SPU2_DATA), 0x0707);
  EXPECT_EQ(spu2_read(c, spu2_core_reg(1, SPU2_TSA_LO)), 1);
}

TEST_F(Spu2, EndxClearsByHalvesWhateverIsWritten) {
  struct Case {
    uint32_t reg;
    uint16_t value;
    uint32_t endx;
  };
  const Case cases[] = {
      {SPU2_ENDX_LO, 0x0000, 0xFF0000}, {SPU2_ENDX_LO, 0x1234, 0xFF0000}, {SPU2_ENDX_HI, 0xFFFF, 0x00FFFF}};
  // Writing either ENDX half clears that half of the 24-bit flags whatever the value, and the
  // other core's flags stay at their reset 0xFFFFFF.
  for (const Case& k : cases) {
    for (int core = 0; core < 2; ++core) {
      spu2_reset(chip.get());
      spu2_write(chip.get(), spu2_core_reg(core, k.reg), k.value);
      EXPECT_EQ(chip->cores[core].endx, k.endx) << std::hex << k.reg;
      EXPECT_EQ(chip->cores[1 - core].endx, 0xFFFFFFu);
    }
  }
}

TEST_F(Spu2, EveryRegisterWriteReachesTheRegisterHookFirst) {
  struct Seen {
    std::vector<std::pair<uint32_t, uint16_t>> writes;
    std::vector<uint16_t> pitch_at_call;
  } seen;
  spu2* c = chip.get();
  c->hook_user = &seen;
  // The hook gets the chip, the register offset and the value, and runs before the write is
  // applied.
  c->reg_hook = [](void* user, spu2* chip, uint32_t reg, uint16_t value) {
    auto* s = static_cast<Seen*>(user);
    s->writes.push_back({reg, value});
    s->pitch_at_call.push_back(chip->cores[0].voices[0].pitch);
  };
  spu2_write(c, spu2_voice_reg(0, 0, SPU2_PITCH), 0x1000);
  spu2_write(c, 0x7FE, 1);
  ASSERT_EQ(seen.writes.size(), 2u);
  EXPECT_EQ(seen.writes[0], (std::pair<uint32_t, uint16_t>{4, 0x1000}));
  EXPECT_EQ(seen.writes[1], (std::pair<uint32_t, uint16_t>{0x7FE, 1}));
  // 0x3FFF is the pitch after reset, seen before the 0x1000 write lands. The pitch register of
  // voice 0 is offset 4.
  EXPECT_EQ(seen.pitch_at_call[0], 0x3FFF) << "the hook sees the chip before the write";
}

// ---- Sound-RAM transfers -----------------------------------------------------------------------------

TEST_F(Spu2, RamTransfersWrapAtTheTopOfSoundRamAndComeInPieces) {
  struct Call {
    uint32_t addr, count;
  };
  std::vector<Call> calls;
  spu2* c = chip.get();
  c->hook_user = &calls;
  c->ram_hook = [](void* user, spu2*, uint32_t addr, const uint16_t*, uint32_t count) {
    static_cast<std::vector<Call>*>(user)->push_back({addr, count});
  };
  // Marks as cached the last two blocks of sound RAM (words 0xFFFF0 and 0xFFFF8) and the first two
  // (words 0 and 8).
  for (uint32_t b : {0x1FFFEu, 0x1FFFFu, 0u, 1u}) c->cache[b].valid = 1;

  const uint8_t bytes[9] = {1, 0, 2, 0, 3, 0, 4, 0, 5};
  // Byte address 0x1FFFFC is word 0xFFFFE. Nine bytes make four whole words, which wrap past
  // 0xFFFFF to words 0 and 1.
  spu2_write_ram(c, 0x1FFFFC, bytes, 9);  // the odd last byte is ignored
  EXPECT_EQ(c->ram[0xFFFFE], 1);
  EXPECT_EQ(c->ram[0xFFFFF], 2);
  EXPECT_EQ(c->ram[0], 3);
  EXPECT_EQ(c->ram[1], 4);
  EXPECT_EQ(c->ram[2], 0);
  // Only the blocks the four words touched (0x1FFFF and 0) are invalidated. Their neighbours stay
  // cached.
  EXPECT_EQ(c->cache[0x1FFFE].valid, 1);
  EXPECT_EQ(c->cache[0x1FFFF].valid, 0);
  EXPECT_EQ(c->cache[0].valid, 0);
  EXPECT_EQ(c->cache[1].valid, 1);
  // The RAM hook is called once for the four words, even though they wrap.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].addr, 0xFFFFEu);
  EXPECT_EQ(calls[0].count, 4u);

  calls.clear();
  spu2_write_ram(c, 0x100, bytes, 1);
  EXPECT_TRUE(calls.empty()) << "fewer than 2 bytes do nothing";

  // 0x10001 words come as two full pieces and one word.
  std::vector<uint8_t> big(0x20002);
  for (size_t i = 0; i < big.size(); i += 2) le_put_u16(&big[i], uint16_t(i / 2 + 7));
  // 0x20002 bytes are 0x10001 words from word 0xF8000. They arrive as 0x8000 words up to the top
  // of RAM, 0x8000 more from word 0, and one final word at 0x8000.
  spu2_write_ram(c, 0x1F0000, big.data(), uint32_t(big.size()));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].addr, 0xF8000u);
  EXPECT_EQ(calls[0].count, 0x8000u);
  EXPECT_EQ(calls[1].addr, 0x0u);
  EXPECT_EQ(calls[2].addr, 0x8000u);
  EXPECT_EQ(calls[2].count, 1u);
  EXPECT_EQ(c->ram[0xF8000], 7);
  // Word 0x7FFF is stream word 0x8000 + 0x7FFF = 0xFFFF, so it holds 0xFFFF + 7 cut to 16 bits.
  EXPECT_EQ(c->ram[0x7FFF], uint16_t(0xFFFF + 7));
  EXPECT_EQ(c->ram[0x8000], uint16_t(0x10000 + 7));

  // More words than sound RAM: the later ones win and every block is invalidated.
  for (auto& e : c->cache) e.valid = 1;
  std::vector<uint16_t> words(SPU2_RAM_WORDS + 8);
  for (size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i ^ (i >> 8));
  // Eight more words than sound RAM holds, starting at 0xFFFF0. The first eight positions are
  // written twice, and the later writes remain.
  spu2_write_words(c, 0xFFFF0, words.data(), uint32_t(words.size()));
  // Word 0x100000 is 0x100000 ^ 0x1000, which is 0x1000 when cut to 16 bits.
  EXPECT_EQ(c->ram[0xFFFF0], 0x1000) << "word 0x100000 overwrote word 0";
  EXPECT_EQ(c->ram[0xFFFF7], 0x1007);
  EXPECT_EQ(c->ram[0xFFFF8], 0x0008) << "written once only";
  size_t still_valid = 0;
  for (const auto& e : c->cache) still_valid += e.valid;
  EXPECT_EQ(still_valid, 0u);
}

// ---- Snapshots -----------------------------------------------------------------------------------

TEST_F(Spu2, ACopiedChipRendersExactlyWhatTheOriginalRenders) {
  spu2* c = chip.get();
  steady_block(c, 0x3000);
  // Four voices at pitches 0x0800, 0x0B00, 0x0E00 and 0x1100 sound the same looping block.
  for (int v = 0; v < 4; ++v) set_voice(1, v, 0x3000, uint16_t(0x0800 + 0x300 * v));
  spu2_write(c, spu2_core_reg(1, SPU2_MMIX), 0x0C00);
  spu2_write(c, spu2_vol_reg(1, SPU2_MVOLL), 0x3FFF);
  spu2_write(c, spu2_vol_reg(1, SPU2_MVOLR), 0x3FFF);
  key_on(1, 0xF);
  ticks(100);
  spu2_ptr copy = spu2_new();
  ASSERT_TRUE(copy);
  // The copy is taken mid-play, after 100 samples, so voices, rings and envelopes are all in
  // motion.
  spu2_copy(copy.get(), c);
  int nonzero = 0;
  for (int t = 0; t < 2000; ++t) {
    const auto a = tick();
    int16_t b[2];
    spu2_tick(copy.get(), b);
    ASSERT_EQ(a[0], b[0]) << t;
    ASSERT_EQ(a[1], b[1]) << t;
    nonzero += a[0] != 0;
  }
  EXPECT_GT(nonzero, 1000);
  // After the same ticks, the two chips must match byte for byte across the whole structure.
  EXPECT_EQ(std::memcmp(c, copy.get(), sizeof(spu2)), 0);
}

// ---- End to end: a sine through a voice, checked by sox -------------------------------------------------

// Encodes samples (a multiple of 28) as ADPCM blocks, choosing per block the filter and shift that
// decode closest to the input, with the decoder's own arithmetic. The first block uses filter 0,
// which does not depend on the histories, so that a loop back to it decodes as the first pass did.
std::vector<uint16_t> adpcm_encode(const std::vector<int16_t>& pcm) {
  // Prediction coefficients per filter, the same ones the decoder test's worked numbers use (60;
  // 115, -52; 122, -60).
  static const int K[5][2] = {{0, 0}, {60, 0}, {115, -52}, {98, -55}, {122, -60}};
  std::vector<uint16_t> out;
  int32_t h1 = 0, h2 = 0;
  // Only whole blocks are encoded. Trailing samples short of 28 are dropped.
  for (size_t b = 0; b + 28 <= pcm.size(); b += 28) {
    int64_t best_err = INT64_MAX;
    std::array<uint16_t, 8> best{};
    int32_t best_h1 = 0, best_h2 = 0;
    for (int filter = 0; filter < (b == 0 ? 1 : 5); ++filter) {
      // scale = 1 << (12 - shift), so shift 12 keeps the bare nibble and shift 0 scales it by
      // 4096.
      for (int shift = 0; shift <= 12; ++shift) {
        std::array<uint16_t, 8> blk{};
        blk[0] = uint16_t(shift | filter << 4);
        int32_t e1 = h1, e2 = h2;
        int64_t err = 0;
        for (int k = 0; k < 28; ++k) {
          // The same rounding (+32, >> 6) as the decoder, applied to the encoder's own
          // reconstructed history.
          const int32_t predicted = (e1 * K[filter][0] + e2 * K[filter][1] + 32) >> 6;
          const int32_t scale = 1 << (12 - shift);
          const double want = double(pcm[b + size_t(k)] - predicted) / scale;
          // Rounds to the nearest representable nibble, clamped to -8..7.
          const int nib = std::clamp(int(std::lround(want)), -8, 7);
          // Reconstructs the sample as the decoder would, with clamping. That value, not the
          // input, becomes the next history, so prediction matches playback.
          const int32_t s = std::clamp(nib * scale + predicted, -32768, 32767);
          // Squared error in 64 bits. 28 samples of a 16-bit difference squared can exceed 32
          // bits.
          err += int64_t(s - pcm[b + size_t(k)]) * (s - pcm[b + size_t(k)]);
          blk[1 + size_t(k) / 4] |= uint16_t((nib & 0xF) << (4 * (k % 4)));
          e2 = e1;
          e1 = s;
        }
        // The strict comparison keeps the first of equal candidates, i.e. the lowest filter, then
        // the lowest shift.
        if (err < best_err) {
          best_err = err;
          best = blk;
          best_h1 = e1;
          best_h2 = e2;
        }
      }
    }
    // The flag byte is left 0. The caller adds START, END and REPEAT.
    out.insert(out.end(), best.begin(), best.end());
    // The chosen block's decoded histories carry into the next block's prediction.
    h1 = best_h1;
    h2 = best_h2;
  }
  return out;
}

std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& frames) {
  const uint32_t data = uint32_t(frames.size() * 2);
  // A 44-byte canonical WAV header followed by the interleaved 16-bit samples.
  std::vector<uint8_t> w(44 + data);
  auto tag = [&](size_t at, std::string_view text) { std::copy(text.begin(), text.end(), w.begin() + ptrdiff_t(at)); };
  tag(0, "RIFF");
  // RIFF size counts everything after the first 8 bytes: 36 header bytes plus the data.
  le_put_u32(&w[4], 36 + data);
  tag(8, "WAVEfmt ");
  le_put_u32(&w[16], 16);
  // Format 1 (PCM), 2 channels, 48000 Hz, byte rate 48000 x 4 = 192000, block align 4, 16 bits per
  // sample.
  le_put_u16(&w[20], 1);
  le_put_u16(&w[22], 2);
  le_put_u32(&w[24], 48000);
  le_put_u32(&w[28], 192000);
  le_put_u16(&w[32], 4);
  le_put_u16(&w[34], 16);
  tag(36, "data");
  le_put_u32(&w[40], data);
  for (size_t i = 0; i < frames.size(); ++i) le_put_u16(&w[44 + 2 * i], uint16_t(frames[i]));
  return w;
}

double sox_stat(const std::string& log, const char* name) {
  // Matches the stat's name, a colon, spaces and a signed decimal number.
  const std::regex re(std::string(name) + R"(:\s+(-?[0-9.]+))");
  std::smatch m;
  // A missing stat returns NaN, which makes every EXPECT_NEAR on it fail.
  if (!std::regex_search(log, m, re)) return NAN;
  return std::stod(m[1]);
}

TEST_F(Spu2, ASineEncodedAsAdpcmPlaysAtItsPitchAndLevel) {
  BRC_REQUIRE_TOOL("sox");
  // 1 kHz at 48 kHz: 48 samples a period; 336 samples (12 blocks) hold 7 whole periods and loop.
  constexpr double kPi = 3.14159265358979323846;
  std::vector<int16_t> pcm(336);
  // Peak 16000, so the left channel's expected peak is 16000 / 32768 of full scale.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(std::lround(16000 * std::sin(2 * kPi * double(i) / 48)));
  std::vector<uint16_t> words = adpcm_encode(pcm);
  // 336 / 28 = 12 blocks of 8 words each.
  ASSERT_EQ(words.size(), 12u * 8);
  // The flag byte of the first header gets START, and that of the last gets END | REPEAT, so the
  // voice loops the seven periods.
  words[0] |= START << 8;
  words[words.size() - 8] |= (END | REPEAT) << 8;

  spu2* c = chip.get();
  spu2_write_words(c, 0x8000, words.data(), uint32_t(words.size()));
  // Left at full volume, right at half; at 1 kHz, pitch 0x1000 plays the samples as they are.
  set_voice(1, 0, 0x8000, 0x1000, 0x00FF, 0x1FC0, 0x3FFF, 0x1FFF);
  spu2_write(c, spu2_core_reg(1, SPU2_MMIX), 0x0C00);
  spu2_write(c, spu2_vol_reg(1, SPU2_MVOLL), 0x3FFF);
  spu2_write(c, spu2_vol_reg(1, SPU2_MVOLR), 0x3FFF);
  key_on(1, 1);
  std::vector<int16_t> frames;
  // 48000 samples are one second at the WAV's 48 kHz. Each sample pushes left then right.
  for (int t = 0; t < 48000; ++t) {
    const auto out = tick();
    frames.push_back(out[0]);
    frames.push_back(out[1]);
  }

  brc_test::temp_dir dir;
  const auto wav = dir.file("sine.wav");
  brc_test::write_file(wav, wav_bytes(frames));
  struct Case {
    int channel;
    double amplitude;
  };
  for (const Case k : {Case{1, 16000.0 / 32768}, Case{2, 8000.0 / 32768}}) {
    SCOPED_TRACE(k.channel);
    // remix picks one channel, 1 left or 2 right, and stat writes its measurements to the log.
    const auto r = brc_test::run("sox " + brc_test::quote(wav) + " -n remix " + std::to_string(k.channel) + " stat");
    ASSERT_TRUE(r.ok()) << r.log;
    EXPECT_NEAR(sox_stat(r.log, "Maximum amplitude"), k.amplitude, k.amplitude * 0.04) << r.log;
    // The RMS of a sine is its peak divided by the square root of 2.
    EXPECT_NEAR(sox_stat(r.log, "RMS     amplitude"), k.amplitude / std::sqrt(2.0), k.amplitude * 0.04) << r.log;
    EXPECT_NEAR(sox_stat(r.log, "Rough   frequency"), 1000, 15) << r.log;
    // A midline near 0 means the played sine has no offset.
    EXPECT_NEAR(sox_stat(r.log, "Midline amplitude"), 0, 0.005) << r.log;
  }
}

}  // namespace spu2_test
