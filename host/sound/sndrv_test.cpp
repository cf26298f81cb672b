// The sound driver's commands: creation, effect uploads and their timing, the key-on batch, bank
// loads, command descriptions, copies and restores by write marks.
#include "host/sound/sndrv.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/sound/sndrv_kit.h"

namespace sndrv_driver_test {

using namespace sndrv_test;

bool all_zero(const int16_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

TEST(SndrvCreate, BootRunsTheChipWithoutMovingTheClockAndStaysSilent) {
  TestDriver t;
  ASSERT_TRUE(t.d);
  EXPECT_EQ(t.chip()->tick, 97u);
  EXPECT_EQ(t.clock(), 0u);
  // Every voice starts on the silent looping block at byte 0x5000.
  for (uint32_t b = 0x5000; b < 0x5010; ++b) EXPECT_EQ(t.ram_byte(b), 0x07) << b;
  for (uint32_t b = 0x5010; b < 0x5020; ++b) EXPECT_EQ(t.ram_byte(b), 0x00) << b;
  t.cmd(SND_INIT, {});
  const std::vector<int16_t> out = t.render(4000);
  EXPECT_EQ(t.clock(), 4000u);
  EXPECT_TRUE(all_zero(out.data(), out.size()));
}

TEST(SndrvEffects, ABatchOfThreeEffectsIsKeyedOnByOneWriteAfterTheUploads) {
  TestDriver t;
  t.cmd(SND_INIT, {});
  t.render(1);
  t.rec.clear();
  const uint64_t t0 = t.clock();
  // Each effect carries 1,024 data bytes: (1,088 - 1) >> 6 = 16 samples of transfer.
  t.send(SND_SE_TRANS, trans_payload(1, 1024, 1));
  t.send(SND_SE_TRANS, trans_payload(2, 1024, 2));
  t.send(SND_SE_TRANS | SND_LAST, trans_payload(3, 1024, 3));
  const std::vector<int16_t> out = t.render(200);

  const std::vector<RegWrite> kon = t.rec.to(SPU2_CORE1 + SPU2_KON_LO), kon_hi = t.rec.to(SPU2_CORE1 + SPU2_KON_HI);
  ASSERT_EQ(kon.size(), 1u);
  ASSERT_EQ(kon_hi.size(), 1u);
  EXPECT_EQ(kon[0].value, 0b1110);
  EXPECT_EQ(kon_hi[0].value, 0);
  EXPECT_EQ(kon[0].clock, t0 + 48);
  // The effects lie one after another from 0xD000 and each voice starts on its own.
  for (uint32_t v = 1; v <= 3; ++v) {
    EXPECT_EQ(t.chip()->cores[1].voices[v].ssa, (0xD000 + 0x400 * (v - 1)) / 2) << v;
    EXPECT_NE(t.chip()->cores[1].voices[v].phase, SPU2_OFF) << v;
  }
  EXPECT_EQ(t.s()->next_effect, 0xD000u + 3 * 0x400);
  // Nothing sounds before the key-on, and the effects sound after it.
  const size_t on = size_t(kon[0].clock - t0);
  EXPECT_TRUE(all_zero(out.data(), 2 * on));
  EXPECT_FALSE(all_zero(out.data() + 2 * on, out.size() - 2 * on));
}

// A bank image: the table {start, end} of effect 0 then its data.
std::vector<uint8_t> bank_image(uint32_t start, uint32_t bytes, size_t total) {
  std::vector<uint8_t> bank(total);
  le_put_u32(bank.data(), start);
  le_put_u32(bank.data() + 4, start + bytes);
  for (uint32_t i = 0; i < bytes; ++i) bank[start + i] = uint8_t(i * 13 + 5);
  return bank;
}

TEST(SndrvEffects, ABankUploadOf16KiBHoldsTheNextCommandFor256Samples) {
  TestDriver t;
  const std::vector<uint8_t> bank = bank_image(0x40, 0x4000, 0x8000);
  t.disc.files[3000] = bank;
  t.cmd(SND_INIT, {});
  t.cmd(SND_SE_LOAD_CD, {0, 3000, 0x8000});
  t.render(1);
  ASSERT_EQ(t.s()->load_state, 0);
  t.rec.clear();
  t.cmd(SND_SE_BANK, {4, 0, 0});
  t.cmd(SND_BGM_VOLUME, {0x1234, 0});  // writes voice 18's VOLL as soon as it runs
  t.render(400);

  const RamWrite* upload = nullptr;
  for (const RamWrite& w : t.rec.rams)
    if (w.word == 0xD000 / 2) upload = &w;
  ASSERT_NE(upload, nullptr);
  EXPECT_EQ(upload->count, 0x4000u / 2);
  uint64_t probe = 0;
  for (const RegWrite& w : t.rec.to(spu2_voice_reg(0, 18, SPU2_VOLL)))
    if (w.value == 0x1234) probe = w.clock;
  EXPECT_EQ(probe, upload->clock + 256);
  for (uint32_t i = 0; i < 0x4000; i += 0x3FF) EXPECT_EQ(t.ram_byte(0xD000 + i), bank[0x40 + i]) << i;
}

TEST(SndrvEffects, BankLoadsReadAtMostTheirBankAndAFailureIsReportedOnce) {
  struct Case {
    uint32_t bank, bytes;
    uint32_t sectors;
  } cases[] = {{0, 600000, 256}, {1, 600000, 128}, {1, 4096, 2}, {0, 2047, 0}};
  for (const Case& c : cases) {
    TestDriver t;
    t.cmd(SND_SE_LOAD_CD, {c.bank, 5000, c.bytes});
    t.render(1);
    if (c.sectors == 0) {
      EXPECT_TRUE(t.disc.reads.empty());
      EXPECT_EQ(t.s()->load_state, -1);
    } else {
      ASSERT_EQ(t.disc.reads.size(), 1u);
      EXPECT_EQ(t.disc.reads[0].sectors, c.sectors) << c.bank << " " << c.bytes;
      EXPECT_EQ(t.s()->load_state, 0);
    }
  }
  // A failed read: se_status reports -1 once, then 0.
  TestDriver t;
  t.disc.fail = 1;
  t.cmd(SND_SE_LOAD_CD, {0, 5000, 0x8000});
  t.render(1);
  t.cmd(SND_SE_STATUS, {});
  t.render(1);
  EXPECT_EQ(t.s()->status, -1);
  t.cmd(SND_SE_STATUS, {});
  t.render(1);
  EXPECT_EQ(t.s()->status, 0);
}

// One upload case: an se_trans of `len` payload bytes (first data byte `first`), or an se_bank of
// effect `index` from `bank`, whose table entries {start, end} the case writes (into the staging
// buffer when they lie past the data area, where the driver must not read them).
struct UploadCase {
  const char* name;
  uint32_t id;
  uint32_t next_effect;
  uint32_t len;
  uint8_t first;
  uint32_t bank, index, start, end;
  bool accepted;
  uint32_t address, size, busy;
};

constexpr uint32_t TRANS = SND_SE_TRANS, BANK = SND_SE_BANK;
const UploadCase kUploads[] = {
    // name, id, next, len, first, bank, index, start, end, accepted, address, size, busy
    {"80-byte payload: one 64-byte block", TRANS, 0xD000, 80, 1, 0, 0, 0, 0, true, 0xD000, 64, 1},
    {"128 bytes with 64 left before the end wraps", TRANS, 0x1F0000 - 64, 192, 1, 0, 0, 0, 0, true, 0xD000, 128, 2},
    {"128 bytes with 128 left fits", TRANS, 0x1F0000 - 128, 192, 1, 0, 0, 0, 0, true, 0x1EFF80, 128, 2},
    {"largest upload", TRANS, 0xD000, 0x12040, 1, 0, 0, 0, 0, true, 0xD000, 0x12000, 0x480},
    {"one block too large", TRANS, 0xD000, 0x12041, 1, 0, 0, 0, 0, false, 0, 0, 0},
    {"negative first byte", TRANS, 0xD000, 1088, 0x80, 0, 0, 0, 0, false, 0, 0, 0},
    {"empty payload", TRANS, 0xD000, 0, 1, 0, 0, 0, 0, false, 0, 0, 0},
    {"bank 0 effect 1", BANK, 0xD000, 12, 0, 0, 1, 0x100, 0x4100, true, 0xD000, 0x4000, 0x100},
    {"bank 0 last table entry", BANK, 0xD000, 12, 0, 0, 0x1FFFE, 0x100, 0x140, true, 0xD000, 0x40, 1},
    {"index 0x1FFFF", BANK, 0xD000, 12, 0, 0, 0x1FFFF, 0x100, 0x140, false, 0, 0, 0},
    {"end 64 below start", BANK, 0xD000, 12, 0, 0, 2, 0x200, 0x1C0, false, 0, 0, 0},
    {"end 63 below start: empty upload", BANK, 0xD000, 12, 0, 0, 2, 0x200, 0x1C1, true, 0xD000, 0, 0},
    {"size exactly 0x12000", BANK, 0xD000, 12, 0, 0, 3, 0x100, 0x12100, true, 0xD000, 0x12000, 0x480},
    {"size 0x12040", BANK, 0xD000, 12, 0, 0, 3, 0x100, 0x12101, false, 0, 0, 0},
    {"start not a multiple of 4", BANK, 0xD000, 12, 0, 0, 4, 0x102, 0x202, false, 0, 0, 0},
    {"negative start", BANK, 0xD000, 12, 0, 0, 4, 0xFFFFFFF0u, 0x40, false, 0, 0, 0},
    {"bank 1 effect past the data area", BANK, 0xD000, 12, 0, 1, 5, 0x3F000, 0x41000, false, 0, 0, 0},
    {"bank 1 effect ending at the area's end", BANK, 0xD000, 12, 0, 1, 5, 0x3E000, 0x40000, true, 0xD000, 0x2000, 0x80},
    {"bank 1 table entry 0xFFFE, inside", BANK, 0xD000, 12, 0, 1, 0xFFFE, 0x100, 0x140, true, 0xD000, 0x40, 1},
    {"bank 1 table entry 0xFFFF, end word past the area", BANK, 0xD000, 12, 0, 1, 0xFFFF, 0x100, 0x140, false, 0, 0, 0},
    {"bank 1 table entry 0x10000", BANK, 0xD000, 12, 0, 1, 0x10000, 0x100, 0x140, false, 0, 0, 0},
    {"bank 1 table entry 0x1FFFE", BANK, 0xD000, 12, 0, 1, 0x1FFFE, 0x100, 0x140, false, 0, 0, 0},
};

// Puts a table word at data-area offset `at`; words past the area go to the staging buffer right
// behind it, so a table read that strays there would find a plausible effect.
void put_table_word(sndrv_state* s, uint64_t at, uint32_t value) {
  if (at + 4 <= SNDRV_DATA)
    le_put_u32(s->data + at, value);
  else if (at >= SNDRV_DATA && at + 4 <= uint64_t(SNDRV_DATA) + SNDRV_STAGING)
    le_put_u32(s->staging + (at - SNDRV_DATA), value);
}

TEST(SndrvEffects, UploadsFollowTheSizeAddressAndBankRules) {
  for (const UploadCase& c : kUploads) {
    SCOPED_TRACE(c.name);
    TestDriver t;
    t.cmd(SND_INIT, {});
    t.render(1);
    sndrv_state* s = t.s();
    s->next_effect = c.next_effect;
    std::vector<uint8_t> payload;
    const uint8_t* source = nullptr;
    if (c.id == TRANS) {
      payload = trans_payload(7, c.len > 64 ? c.len - 64 : 0);
      payload.resize(c.len);
      if (c.len > 64) payload[64] = c.first;
      source = payload.data() + 64;
    } else {
      const uint64_t base = c.bank ? SNDRV_BANK1 : 0;
      put_table_word(s, base + 4 * uint64_t(c.index), c.start);
      put_table_word(s, base + 4 * uint64_t(c.index) + 4, c.end);
      if (c.accepted && c.size) {
        for (uint32_t i = 0; i < c.size; i += 16) s->data[base + c.start + i] = uint8_t(0x10 + i / 16);
        source = s->data + base + c.start;
      }
      payload = words({7, c.bank, c.index});
    }
    const int32_t ring_before = s->ring_write;
    t.send(c.id, payload);
    t.render(1);
    if (!c.accepted) {
      EXPECT_EQ(s->ring_write, ring_before);
      EXPECT_EQ(s->busy_until, t.clock() - 1);
      continue;
    }
    EXPECT_EQ(s->ring_write, ring_before + 1);
    EXPECT_EQ(s->ring[ring_before].d[2], c.address);
    EXPECT_EQ(s->last_effect, c.address);
    EXPECT_EQ(s->next_effect, c.address + c.size);
    EXPECT_EQ(s->busy_until, t.clock() - 1 + c.busy);
    if (c.id == TRANS) {
      // The first blocks hold the data; the last one begins with the end header 0x00 0x01.
      for (uint32_t i = 0; i + 16 < c.size && i < c.len - 64; ++i)
        ASSERT_EQ(t.ram_byte(c.address + i), source[i]) << i;
      EXPECT_EQ(t.ram_byte(c.address + c.size - 16), 0x00);
      EXPECT_EQ(t.ram_byte(c.address + c.size - 15), 0x01);
    } else {
      for (uint32_t i = 0; i < c.size; i += 16) ASSERT_EQ(t.ram_byte(c.address + i), source[i]) << i;
    }
  }
}

TEST(SndrvEffects, ARefusedFirstByteStillChoosesTheAddressAndWritesTheEndHeader) {
  TestDriver t;
  t.cmd(SND_INIT, {});
  t.render(1);
  t.s()->next_effect = 0x1F0000 - 64;
  std::vector<uint8_t> payload = trans_payload(2, 128);
  payload[64] = 0xF0;
  t.send(SND_SE_TRANS, payload);
  t.render(1);
  EXPECT_EQ(t.s()->ring_write, 0);
  EXPECT_EQ(t.s()->last_effect, 0xD000u);
  EXPECT_EQ(t.s()->next_effect, 0xD000u);
  EXPECT_EQ(t.s()->scratch[64 + 128 - 16], 0x00);
  EXPECT_EQ(t.s()->scratch[64 + 128 - 15], 0x01);
}

// The other ring entries: se_again replays the upload that was the latest when it arrived (not
// when it runs), se_volume sets voices 1 to 23 and leaves voice 0, se_stop silences and keys off its
// voice, se_allstop keys off every voice.
TEST(SndrvEffects, AgainVolumeAndStopEntries) {
  TestDriver t;
  t.cmd(SND_INIT, {});
  t.render(1);
  t.send(SND_SE_TRANS, trans_payload(1, 1024, 1));             // at 0xD000
  t.cmd(SND_SE_AGAIN, {2});                                    // the upload at 0xD000
  t.send(SND_SE_TRANS | SND_LAST, trans_payload(3, 1024, 3));  // at 0xD400, before voice 2 starts
  t.render(100);
  const spu2_core& c1 = t.chip()->cores[1];
  EXPECT_EQ(c1.voices[1].ssa, 0xD000u / 2);
  EXPECT_EQ(c1.voices[2].ssa, 0xD000u / 2);
  EXPECT_EQ(c1.voices[3].ssa, 0xD400u / 2);
  for (uint32_t v = 1; v <= 3; ++v) EXPECT_NE(c1.voices[v].phase, SPU2_OFF) << v;

  t.cmd(SND_SE_VOLUME, {0x1234, 0x0567});
  t.render(1);
  EXPECT_EQ(spu2_read(t.chip(), spu2_voice_reg(1, 0, SPU2_VOLL)), 0u) << "voice 0 is left alone";
  for (uint32_t v = 1; v < SPU2_VOICES; ++v) {
    EXPECT_EQ(spu2_read(t.chip(), spu2_voice_reg(1, v, SPU2_VOLL)), 0x1234) << v;
    EXPECT_EQ(spu2_read(t.chip(), spu2_voice_reg(1, v, SPU2_VOLR)), 0x0567) << v;
  }

  t.rec.clear();
  t.cmd(SND_SE_STOP, {2});
  t.render(2);
  EXPECT_EQ(spu2_read(t.chip(), spu2_voice_reg(1, 2, SPU2_VOLL)), 0u);
  EXPECT_EQ(spu2_read(t.chip(), spu2_voice_reg(1, 2, SPU2_VOLR)), 0u);
  ASSERT_EQ(t.rec.to(SPU2_CORE1 + SPU2_KOFF_LO).size(), 1u);
  EXPECT_EQ(t.rec.to(SPU2_CORE1 + SPU2_KOFF_LO)[0].value, 1u << 2);
  EXPECT_EQ(t.rec.to(SPU2_CORE1 + SPU2_KOFF_HI)[0].value, 0u);
  EXPECT_EQ(c1.voices[2].phase, SPU2_RELEASE);
  EXPECT_TRUE(c1.voices[1].phase != SPU2_RELEASE && c1.voices[1].phase != SPU2_OFF);

  t.rec.clear();
  t.cmd(SND_SE_ALLSTOP, {});
  t.render(1);
  ASSERT_EQ(t.rec.to(SPU2_CORE1 + SPU2_KOFF_LO).size(), 1u);
  EXPECT_EQ(t.rec.to(SPU2_CORE1 + SPU2_KOFF_LO)[0].value, 0xFFFFu);
  EXPECT_EQ(t.rec.to(SPU2_CORE1 + SPU2_KOFF_HI)[0].value, 0xFFu);
}

TEST(SndrvEffects, ChannelsThatNameNoVoiceTouchNoRegister) {
  TestDriver t;
  t.cmd(SND_INIT, {});
  t.render(1);
  t.send(SND_SE_TRANS | SND_LAST, trans_payload(3, 256));
  t.render(10);
  const uint32_t before = t.s()->last_effect;
  t.rec.clear();
  // Voice 24 does not exist; channel 0x45 lies beyond the voices' channels. A valid channel next.
  t.cmd(SND_SE_AGAIN, {24});
  t.cmd(SND_SE_AGAIN, {0x45});
  t.cmd(SND_SE_STOP, {0x45});
  t.cmd(SND_SE_AGAIN | SND_LAST, {0x25});  // voice 5
  t.render(10);
  // Only voice 5's registers and its key-on are written on core 1; nothing lands on the registers
  // that follow the voices' (mixer, key-off, reverb) as channel arithmetic would make it.
  for (const RegWrite& w : t.rec.regs) {
    if (w.reg < SPU2_CORE1 || w.reg >= SPU2_VOL_BLOCK) continue;
    const bool voice5 = (w.reg >= spu2_voice_reg(1, 5, 0) && w.reg < spu2_voice_reg(1, 6, 0)) ||
                        (w.reg >= spu2_addr_reg(1, 5, 0) && w.reg < spu2_addr_reg(1, 6, 0));
    const bool key_on = w.reg == SPU2_CORE1 + SPU2_KON_LO || w.reg == SPU2_CORE1 + SPU2_KON_HI;
    EXPECT_TRUE(voice5 || key_on) << std::hex << w.reg;
  }
  const std::vector<RegWrite> kon = t.rec.to(SPU2_CORE1 + SPU2_KON_LO);
  ASSERT_EQ(kon.size(), 1u);
  EXPECT_EQ(kon[0].value, 1u << 5);
  EXPECT_EQ(t.chip()->cores[1].voices[5].ssa, before / 2);
}

TEST(SndrvCommands, DescriptionsNameCommandsAndTheirArguments) {
  struct Case {
    uint32_t id;
    std::vector<uint8_t> args;
    const char* want;
  } cases[] = {
      {0x8A, words({3}), "se_stop voice 3 (last)"},
      {0x05, words({1, 2}), "0x05 (ignored) 8 bytes"},
      {0x9E, {}, "0x9e (ignored) 0 bytes (last)"},
      {0x00, {}, "init"},
      {0x01, words({0x3FFF}), "mvolume 0x3fff"},
      {0x0C, words({0x1FFF, 0xABC}), "se_volume 0x1fff 0xabc"},
      {0x0D, words({2, 4096, 0x123400}), "se_trans voice 2, 4096 bytes from EE 0x00123400"},
      {0x0F, words({9}), "se_again voice 9"},
      {0x91, words({1, 23456, 600000}), "se_load_cd bank 1, lsn 23456, 600000 bytes (last)"},
      {0x12, words({4, 1}), "se_bank voice 4, bank 1, effect 0"},  // the effect word is missing
      {0x14, words({70000, 32}), "bgm_load_cd lsn 70000, 32 sectors"},
      {0x16, words({1}), "bgm_start loop 1"},
      {0x18, words({0x3FFF, 1}), "bgm_volume 0x3fff, mono"},
      {0x18, words({0x2000}), "bgm_volume 0x2000, stereo"},
      {0x19, words({0, 65536}), "bgm_keep loop 0, 65536 bytes"},
      {0x9F, {}, "bgm_status (last)"},
      {0x20, {}, "se_status"},
      {0x10, {}, "se_load_pc"},
  };
  for (const Case& c : cases) {
    char buf[128];
    const int n = snd_cmd_describe(c.id, c.args.empty() ? nullptr : c.args.data(), uint32_t(c.args.size()), buf,
                                   sizeof buf);
    EXPECT_EQ(std::string(buf), c.want);
    EXPECT_EQ(n, int(std::strlen(c.want)));
  }
  // A short buffer is cut but the full length is returned.
  char small[8];
  const std::vector<uint8_t> a = words({3});
  EXPECT_EQ(snd_cmd_describe(0x8A, a.data(), 4, small, sizeof small), 22);
  EXPECT_STREQ(small, "se_stop");
  EXPECT_EQ(snd_cmd_name(0x7F), nullptr);
  EXPECT_EQ(snd_cmd_name(0x21), nullptr);
  EXPECT_STREQ(snd_cmd_name(0x80 | 24), "bgm_volume");
}

TEST(SndrvCommands, AShortPayloadTakesItsMissingWordsFromTheEarlierCommand) {
  TestDriver t;
  t.render(1);
  t.cmd(SND_BGM_VOLUME, {0x2000, 1});
  t.cmd(SND_BGM_VOLUME, {0x3FFF});  // its mono word is still 1 in the scratch
  t.render(1);
  for (uint32_t v = 18; v <= 21; ++v) {
    EXPECT_EQ(spu2_read(t.chip(), spu2_voice_reg(0, v, SPU2_VOLL)), 0x1FFF) << v;
    EXPECT_EQ(spu2_read(t.chip(), spu2_voice_reg(0, v, SPU2_VOLR)), 0x1FFF) << v;
  }
}

// A node with id -1 is a disc read only when it holds the read's 8 bytes {lsn, sectors}. A command
// whose id happens to be -1 (0xFFFFFFFF: a damaged log, or a stray function number) with fewer bytes
// is an ordinary command without an action: it neither touches the CD model nor reads past its
// payload, and its 0x80 bit still asks for a key-on flush.
TEST(SndrvCommands, ANodeWithIdMinusOneIsADiscReadOnlyWithItsEightBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    bool disc_read;
  } cases[] = {
      {"no payload", {}, false},
      {"three bytes", {1, 2, 3}, false},
      {"lsn and sectors", words({5000, 16}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDriver t;
    t.render(1);
    t.send(0xFFFFFFFFu, c.payload);
    t.render(1);
    sndrv_state* s = t.s();
    EXPECT_TRUE(t.d->pending.empty());
    if (c.disc_read) {
      EXPECT_EQ(s->cd_head, 5016u);
      EXPECT_EQ(s->cd_busy, 1u + 4800 + 39 * 16 + 293);
      EXPECT_EQ(s->ring_write, 0);
    } else {
      EXPECT_EQ(s->cd_head, 0u);
      EXPECT_EQ(s->cd_busy, 0u);
      ASSERT_EQ(s->ring_write, 1);
      EXPECT_EQ(s->ring[0].kind, int32_t(SND_KEY_FLUSH));
    }
  }
}

TEST(SndrvCopy, ACopyRendersTheSameSamplesAsItsOriginal) {
  TestDriver a(false), b(false);
  a.disc.files[3000] = bank_image(0x40, 0x4000, 0x8000);
  a.cmd(SND_INIT, {});
  a.cmd(SND_SE_LOAD_CD, {0, 3000, 0x8000});
  a.cmd(SND_BGM_LOAD_CD, {0x1000, 64});
  a.cmd(SND_BGM_START | SND_LAST, {1});
  a.render(6000);
  // Some commands still wait behind the bank upload when the copy is made.
  a.cmd(SND_SE_BANK, {1, 0, 0});
  a.send(SND_SE_TRANS, trans_payload(2, 2048));
  a.cmd(SND_SE_VOLUME, {0x3000, 0x1000});
  a.send(SND_SE_TRANS | SND_LAST, trans_payload(3, 512));
  sndrv_game_read(a.d.get(), 90000, 40);
  a.render(10);
  ASSERT_GE(a.d->pending.size(), 3u);
  // The destination's own state and queue must not survive the copy.
  b.cmd(SND_INIT, {});
  b.send(SND_SE_TRANS | SND_LAST, trans_payload(9, 4096));
  b.render(3);
  b.send(SND_SE_TRANS | SND_LAST, trans_payload(10, 4096));
  ASSERT_EQ(sndrv_copy(b.d.get(), a.d.get()), 0);

  const std::vector<int16_t> out_a = a.render(48000), out_b = b.render(48000);
  EXPECT_FALSE(all_zero(out_a.data(), out_a.size()));
  EXPECT_EQ(out_a, out_b);
  EXPECT_EQ(std::memcmp(a.s(), b.s(), sizeof(sndrv_state)), 0);
  EXPECT_TRUE(a.d->pending.empty());
  EXPECT_TRUE(b.d->pending.empty());
}

// Where two drivers' blocks first differ, ignoring the chip's write-marks pointer (each driver keeps
// its own); -1 when they are equal.
int64_t first_difference(const sndrv* a, const sndrv* b) {
  const auto* x = reinterpret_cast<const uint8_t*>(a->s.get());
  const auto* y = reinterpret_cast<const uint8_t*>(b->s.get());
  const size_t marks = offsetof(sndrv_state, chip) + offsetof(spu2, write_marks), after = marks + sizeof(uint64_t*);
  if (std::memcmp(x, y, marks) == 0 && std::memcmp(x + after, y + after, sizeof(sndrv_state) - after) == 0) return -1;
  for (size_t i = 0; i < sizeof(sndrv_state); ++i)
    if (x[i] != y[i] && (i < marks || i >= marks + sizeof(uint64_t*))) return int64_t(i);
  return -1;
}

// Core 1's reverb on over a 64 K-word work area at word `esa`, fed by every voice of the core.
void reverb_on(spu2* chip, uint32_t esa) {
  for (uint32_t reg : {SPU2_VMIXEL_LO, SPU2_VMIXER_LO}) spu2_write(chip, spu2_core_reg(1, reg), 0xFFFF);
  spu2_write(chip, spu2_core_reg(1, SPU2_MMIX), 0x0FFC);
  spu2_write(chip, spu2_core_reg(1, SPU2_ESA_HI), uint16_t(esa >> 16));
  spu2_write(chip, spu2_core_reg(1, SPU2_ESA_LO), uint16_t(esa));
  spu2_write(chip, spu2_core_reg(1, SPU2_EEA_HI), uint16_t(esa >> 16));
  spu2_write(chip, spu2_core_reg(1, SPU2_ATTR), uint16_t(spu2_read(chip, spu2_core_reg(1, SPU2_ATTR)) | SPU2_ATTR_REVERB_WRITE));
  for (uint32_t k : {0u, 8u, 9u}) spu2_write(chip, spu2_reverb_coef_reg(1, k), 0x7000);  // reflection, inputs
  // The all-pass stages write after the reflections: away from them, so that those stay.
  for (uint32_t t = 18; t < 22; ++t) spu2_write(chip, spu2_reverb_addr_reg(1, t) + 2, uint16_t(0x1000 * (t - 17)));
}

// Effects on core 1 voices 1 to 3, uploaded by the command.
void three_effects(TestDriver& t) {
  t.send(SND_SE_TRANS, trans_payload(1, 1024, 1));
  t.send(SND_SE_TRANS, trans_payload(2, 4096, 2));
  t.send(SND_SE_TRANS | SND_LAST, trans_payload(3, 1024, 3));
}

// A driver that tracks its writes, put back to a booted one after each kind of input, must be its
// exact copy again: every place the input wrote was marked.
TEST(SndrvRestore, PuttingBackTheMarkedPagesGivesTheBaselineByteForByte) {
  struct Case {
    const char* what;
    std::function<void(TestDriver&)> prepare;  // done to the baseline before it is copied
    std::function<void(TestDriver&)> input;    // done to the tracked copy
    size_t begin, end;                         // part of the block the input must change
  };
  constexpr size_t ram = offsetof(sndrv_state, chip) + offsetof(spu2, ram), ram_end = ram + sizeof(spu2::ram);
  constexpr size_t cache = offsetof(sndrv_state, chip) + offsetof(spu2, cache), cache_end = cache + sizeof(spu2::cache);
  const std::vector<uint8_t> bank = bank_image(0x40, 0x4000, 0x8000);
  const Case cases[] = {
      {"effect uploads, their decoding and the captures", nullptr,
       [](TestDriver& t) {
         t.cmd(SND_INIT, {});
         three_effects(t);
         t.render(3000);
       },
       cache, cache_end},
      // The copy reads through the baseline's disc (a copy takes its reader).
      {"a bank read from the disc into the data area and uploaded",
       [&](TestDriver& base) { base.disc.files[3000] = bank; },
       [](TestDriver& t) {
         t.cmd(SND_SE_LOAD_CD, {1, 3000, 0x8000});
         t.render(1);
         t.cmd(SND_SE_BANK | SND_LAST, {4, 1, 0});
         t.render(2000);
       },
       offsetof(sndrv_state, data), offsetof(sndrv_state, data) + SNDRV_DATA},
      {"music streamed from the disc through the staging chunk", nullptr,
       [](TestDriver& t) {
         t.cmd(SND_INIT, {});
         t.cmd(SND_BGM_LOAD_CD, {0x1000, 64});
         t.cmd(SND_BGM_START | SND_LAST, {1});
         t.render(9000);
       },
       ram, ram_end},
      {"a command longer than the command scratch", nullptr,
       [](TestDriver& t) {
         t.send(SND_SE_TRANS | SND_LAST, trans_payload(2, SNDRV_SCRATCH + 100, 5));
         t.render(400);
       },
       offsetof(sndrv_state, scratch), offsetof(sndrv_state, scratch) + SNDRV_SCRATCH},
      {"a voice decoding what sound RAM held before the baseline",
       [](TestDriver& base) {
         std::vector<uint16_t> adpcm(0x800);
         for (uint32_t i = 0; i < adpcm.size(); ++i) adpcm[i] = i % 8 == 0 ? 0x0004 : uint16_t(i * 0x9E37);
         spu2_write_words(base.chip(), 0x40000, adpcm.data(), uint32_t(adpcm.size()));
       },
       [](TestDriver& t) {
         spu2* chip = t.chip();
         spu2_write(chip, spu2_addr_reg(1, 5, SPU2_SSA_HI), 0x4);
         spu2_write(chip, spu2_addr_reg(1, 5, SPU2_SSA_LO), 0);
         spu2_write(chip, spu2_voice_reg(1, 5, SPU2_PITCH), 0x1000);
         spu2_write(chip, spu2_core_reg(1, SPU2_KON_LO), 1 << 5);
         t.render(3000);
       },
       cache, cache_end},
      {"reverb over a work area set before the baseline",
       [](TestDriver& t) {
         t.cmd(SND_INIT, {});
         t.render(1);
         reverb_on(t.chip(), 0x60000);
       },
       [](TestDriver& t) {
         three_effects(t);
         t.render(3000);
       },
       ram + 2 * 0x60000, ram + 2 * 0x70000},
      {"reverb over a work area moved during a render", nullptr,
       [](TestDriver& t) {
         t.cmd(SND_INIT, {});
         three_effects(t);
         t.render(200);
         reverb_on(t.chip(), 0x30000);
         // Moved again in the middle of a render, as a command run at a sample moves it.
         static int samples;
         samples = 0;
         t.chip()->output_hook = [](void*, spu2* chip, const int16_t*) {
           if (++samples == 1500) reverb_on(chip, 0x90000);
         };
         t.render(3000);
       },
       ram + 2 * 0x30000, ram + 2 * 0xA0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDriver base(false), t(false);
    if (c.prepare) c.prepare(base);
    ASSERT_EQ(sndrv_track_writes(t.d.get()), 0);
    ASSERT_EQ(sndrv_copy(t.d.get(), base.d.get()), 0);
    // The copy marked everything: the first restore copies the whole block.
    ASSERT_EQ(sndrv_restore(t.d.get(), base.d.get()), 0);
    ASSERT_EQ(first_difference(t.d.get(), base.d.get()), -1);
    for (int round = 0; round < 2; ++round) {
      c.input(t);
      // The input changed the part it is about, so the check below is not passed by an input that
      // did nothing there.
      const auto* changed = reinterpret_cast<const uint8_t*>(t.s());
      const auto* baseline = reinterpret_cast<const uint8_t*>(base.s());
      ASSERT_NE(std::memcmp(changed + c.begin, baseline + c.begin, c.end - c.begin), 0);
      sndrv_game_read(t.d.get(), 4000, 2);  // left queued: the queue is put back too
      ASSERT_EQ(sndrv_restore(t.d.get(), base.d.get()), 0);
      EXPECT_EQ(first_difference(t.d.get(), base.d.get()), -1) << "round " << round;
      EXPECT_TRUE(t.d->pending.empty());
    }
  }
}

// The reverb cases above must have written their work areas: otherwise they would show nothing.
TEST(SndrvRestore, TheReverbCasesWriteTheirWorkAreas) {
  for (const uint32_t esa : {0x30000u, 0x60000u}) {
    TestDriver t(false);
    t.cmd(SND_INIT, {});
    t.render(1);
    reverb_on(t.chip(), esa);
    three_effects(t);
    t.render(3000);
    uint32_t written = 0;
    for (uint32_t w = esa; w < esa + 0x10000; ++w) written += t.chip()->ram[w] != 0;
    EXPECT_GT(written, 100u) << std::hex << esa;
  }
}

}  // namespace sndrv_driver_test
