// The sound driver's CD model and music stream, against a fake disc of synthetic 32 KiB chunks.
#include "host/sound/sndrv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/sound/sndrv_kit.h"

namespace sndrv_music_test {

using namespace sndrv_test;

constexpr uint32_t TRACK = 0x1000;  // first sector of the test tracks, a multiple of 16

void start_disc_track(TestDriver& t, uint32_t sectors, uint32_t loop) {
  t.cmd(SND_INIT, {});
  t.cmd(SND_BGM_LOAD_CD, {TRACK, sectors});
  t.cmd(SND_BGM_START | SND_LAST, {loop});
}

// Writes of value to reg at samples from..to.
size_t count_writes(const Recorder& r, uint32_t reg, uint16_t value, uint64_t from = 0,
                    uint64_t to = ~uint64_t(0)) {
  size_t n = 0;
  for (const RegWrite& w : r.regs)
    if (w.reg == reg && w.value == value && w.clock >= from && w.clock <= to) ++n;
  return n;
}

TEST(SndrvCd, ReadsCostSeekSectorsAndTheHandOverToTheDriver) {
  struct Case {
    const char* name;
    bool own;  // the driver's own read (an effect bank), else the game's
    uint32_t head, was_own;
    uint64_t busy;
    uint32_t lsn, sectors;
    uint64_t want;
  } cases[] = {
      {"game, far seek", false, 1000, 0, 0, 200000, 100, 4800 + 3900 + 293},
      {"game, 5 sectors on, drive busy", false, 200000, 0, 5000, 200005, 16, 5000 + 624 + 293},
      {"game, 7 sectors on", false, 100, 0, 0, 107, 1, 39 + 293},
      {"game, 8 sectors on", false, 100, 0, 0, 108, 1, 1440 + 39 + 293},
      {"game, 4370 sectors on", false, 0, 1, 0, 4370, 1, 1440 + 39 + 293},
      {"game, 4371 sectors on", false, 0, 1, 0, 4371, 1, 4800 + 39 + 293},
      {"game, backwards", false, 5000, 0, 0, 4000, 1, 1440 + 39 + 293},
      {"driver after the game", true, 200000, 0, 0, 200000, 16, 17328 + 917},
      {"driver after the game, far", true, 0, 0, 0, 200000, 16, 4800 + 17328 + 917},
      {"driver after itself", true, 1000, 1, 0, 1000, 16, 917},
      {"driver after itself, drive busy", true, 1000, 1, 10000, 1000, 16, 10000 + 917},
      {"driver after itself, far back", true, 300000, 1, 0, 1000, 16, 4800 + 917},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDriver t;
    sndrv_state* s = t.s();
    s->cd_head = c.head;
    s->cd_own = c.was_own;
    s->cd_busy = c.busy;
    if (c.own)
      t.cmd(SND_SE_LOAD_CD, {0, c.lsn, c.sectors * SNDRV_SECTOR});
    else
      sndrv_game_read(t.d.get(), c.lsn, c.sectors);
    t.render(1);
    EXPECT_EQ(s->cd_busy, c.want);
    EXPECT_EQ(s->cd_head, c.lsn + c.sectors);
    EXPECT_EQ(s->cd_own, c.own ? 1u : 0u);
    // The game's read holds no command; the driver's holds the effect ring until the drive is free.
    EXPECT_EQ(s->busy_until, 0u);
    if (c.own) {
      EXPECT_EQ(s->ring_next, c.want);
    }
  }
}

TEST(SndrvMusic, ALoopingTrackOfTwoChunksReadsItsStartAgainAfter32Sectors) {
  TestDriver t;
  start_disc_track(t, 32, 1);
  std::vector<int16_t> out;
  ASSERT_TRUE(t.render_until([&] { return t.disc.reads.size() >= 7; }, 400000, &out));
  const uint32_t want[] = {TRACK, TRACK + 16, TRACK, TRACK + 16, TRACK, TRACK + 16, TRACK};
  for (size_t i = 0; i < 7; ++i) {
    const FakeDisc::Read& r = t.disc.reads[i];
    EXPECT_EQ(r.lsn, want[i]) << i;
    EXPECT_EQ(r.sectors, 16u) << i;
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.clock % 32, 0u) << i;  // the stream runs on every 32nd sample only
  }
  // The voices were keyed on once and the music is heard.
  EXPECT_EQ(count_writes(t.rec, SPU2_KON_HI, 0x3C), 1u);
  size_t loud = 0;
  for (int16_t v : out) loud += v != 0;
  EXPECT_GT(loud, out.size() / 2);
}

TEST(SndrvMusic, ATrackThatDoesNotLoopStopsAfterItsEnd) {
  TestDriver t;
  start_disc_track(t, 48, 0);
  ASSERT_TRUE(t.render_until([&] { return t.s()->music.step == 0 && t.disc.reads.size() >= 3; }, 400000));
  ASSERT_EQ(t.disc.reads.size(), 3u);
  EXPECT_EQ(t.disc.reads[2].lsn, TRACK + 32);
  EXPECT_EQ(t.s()->music.play_state, 0);
  // The end mark went into the staged chunk.
  EXPECT_EQ(t.s()->staging[0x3FFF], 1);
  EXPECT_EQ(t.s()->staging[0x7FFF], 1);
  const std::vector<int16_t> out = t.render(2000);
  for (size_t i = 1000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  EXPECT_EQ(t.disc.reads.size(), 3u);
}

TEST(SndrvMusic, AFailedRefillReadStallsTheVoicesAndIsRetriedEvery32Samples) {
  TestDriver t;
  start_disc_track(t, 160, 0);
  ASSERT_TRUE(t.render_until([&] { return t.disc.reads.size() == 2; }, 40000));
  t.disc.fail = 3;
  ASSERT_TRUE(t.render_until([&] { return t.disc.reads.size() == 6; }, 100000));
  ASSERT_TRUE(t.render_until([&] { return t.s()->music.play_state == 1 && t.s()->music.pending_read == 0; }, 10000));
  const std::vector<FakeDisc::Read>& r = t.disc.reads;
  for (size_t i = 2; i < 6; ++i) {
    EXPECT_EQ(r[i].lsn, TRACK + 32) << i;
    EXPECT_EQ(r[i].ok, i == 5) << i;
    if (i > 2) {
      EXPECT_EQ(r[i].clock, r[i - 1].clock + 32) << i;
    }
  }
  // Voices off at the first failure, on again once the good read's time has passed.
  EXPECT_EQ(count_writes(t.rec, SPU2_KOFF_HI, 0x3C, r[2].clock, r[2].clock), 1u);
  uint64_t resumed = 0;
  for (const RegWrite& w : t.rec.to(SPU2_KON_HI))
    if (w.value == 0x3C && w.clock > r[5].clock) resumed = w.clock;
  const uint64_t ready = r[5].clock + 917;  // the drive stayed with the driver: sectors only
  EXPECT_EQ(resumed, (ready + 31) / 32 * 32);
}

TEST(SndrvMusic, AnUnderrunReuploadsTheRingAndRestartsFromTheReadPosition) {
  TestDriver t;
  t.disc.early_loop = true;  // the left voice jumps back to its ring's start after 17 blocks
  start_disc_track(t, 160, 0);
  auto key_ons = [&] { return count_writes(t.rec, SPU2_KON_HI, 0x3C); };
  ASSERT_TRUE(t.render_until([&] { return key_ons() == 1; }, 20000));
  const uint64_t first_on = t.rec.to(SPU2_KON_HI).back().clock;
  ASSERT_TRUE(t.render_until([&] { return key_ons() == 2; }, 20000));
  uint64_t second_on = 0;
  for (const RegWrite& w : t.rec.to(SPU2_KON_HI))
    if (w.value == 0x3C) second_on = w.clock;
  // In between: the voices off and the whole staged chunk uploaded to both rings again.
  EXPECT_GE(count_writes(t.rec, SPU2_KOFF_HI, 0x3C, first_on + 1), 1u);
  size_t uploads = 0;
  for (const RamWrite& w : t.rec.rams)
    if (w.word == 0x2800 && w.count == 0x4000 && w.clock > first_on && w.clock < second_on) ++uploads;
  EXPECT_EQ(uploads, 1u);
  ASSERT_EQ(t.disc.reads.size(), 3u);
  EXPECT_EQ(t.disc.reads[2].lsn, TRACK + 32);
  EXPECT_EQ(t.disc.reads[2].clock, second_on);
}

TEST(SndrvMusic, StatusReportsOnlyMusicFromTheDisc) {
  TestDriver idle;
  idle.cmd(SND_BGM_STATUS, {});
  idle.render(1);
  EXPECT_EQ(idle.s()->status, 0);

  TestDriver keep;
  keep.cmd(SND_INIT, {});
  keep.cmd(SND_BGM_KEEP, {1, 0x10000});
  keep.render(100);
  ASSERT_GE(keep.s()->music.step, 1);
  keep.cmd(SND_BGM_STATUS, {});
  keep.render(1);
  EXPECT_EQ(keep.s()->status, 0);

  TestDriver disc;
  start_disc_track(disc, 160, 1);
  disc.render(5000);
  disc.cmd(SND_BGM_STATUS, {});
  disc.render(1);
  EXPECT_EQ(disc.s()->status, 1);
}

TEST(SndrvMusic, VolumesPanStereoAndHalveMono) {
  struct Case {
    uint32_t volume, mono;
    uint16_t left_voices[2], right_voices[2];  // {VOLL, VOLR} of voices 18/20 and 19/21
  } cases[] = {
      {0x3FFF, 0, {0x3FFF, 0}, {0, 0x3FFF}},
      {0x3FFF, 1, {0x1FFF, 0x1FFF}, {0x1FFF, 0x1FFF}},
      {0xFFFFFFFD, 7, {0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF}},  // -3 / 2 rounds toward zero
  };
  for (const Case& c : cases) {
    TestDriver t;
    t.render(1);  // off the stream's 32-sample beat, which silences idle music voices
    t.cmd(SND_BGM_VOLUME, {c.volume, c.mono});
    t.render(1);
    for (uint32_t v = 18; v <= 21; ++v) {
      const uint16_t* want = v % 2 ? c.right_voices : c.left_voices;
      EXPECT_EQ(spu2_read(t.chip(), 16 * v), want[0]) << c.volume << " " << c.mono << " voice " << v;
      EXPECT_EQ(spu2_read(t.chip(), 16 * v + 2), want[1]) << c.volume << " " << c.mono << " voice " << v;
    }
  }
}

TEST(SndrvMusic, MusicFromTheDataAreaPlaysAndWrapsAtTheAreasEnd) {
  TestDriver t;
  sndrv_state* s = t.s();
  // The same music as on the disc, 16 KiB runs that each loop onto their start.
  for (uint32_t k = 0; k < SNDRV_DATA / SNDRV_SECTOR; ++k) t.disc.sector(k, s->data + k * SNDRV_SECTOR);
  t.cmd(SND_INIT, {});
  t.cmd(SND_BGM_KEEP, {0, SNDRV_DATA});
  ASSERT_TRUE(t.render_until([&] { return s->music.step == 2; }, 1000));
  // A chunk that starts 16 KiB before the end of the area takes its second half from the start.
  s->music.read_pos = SNDRV_DATA - 0x4000;
  ASSERT_TRUE(t.render_until([&] { return s->music.pending_read == 4; }, 2000));
  for (uint32_t i = 0; i < SNDRV_STAGING; i += 97) {
    const uint32_t from = (SNDRV_DATA - 0x4000 + i) % SNDRV_DATA;
    ASSERT_EQ(t.ram_byte(0x5000 + i), s->data[from]) << i;
  }
  // It plays, and needs no disc.
  const std::vector<int16_t> out = t.render(5000);
  EXPECT_EQ(s->music.step, 5);
  EXPECT_EQ(s->music.play_state, 1);
  EXPECT_NE(std::count(out.begin(), out.end(), 0), std::ptrdiff_t(out.size()));
  EXPECT_TRUE(t.disc.reads.empty());
}

}  // namespace sndrv_music_test
