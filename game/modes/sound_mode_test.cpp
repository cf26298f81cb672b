// The sound mode, the music volume and the direct sound requests, proved by what they leave for the
// sound driver (its request queue, held by the IOP lock, and its words), the channel word and the
// channel owners, over the loader's host with the real sound layer.
#include "game/modes/sound_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/sound_effects.h"
#include "game/system/loader_kit.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"

namespace sound_mode_test {

// One queued request: its command and payload words.
struct request {
  int32_t command;
  std::vector<uint32_t> words;
  bool operator==(const request&) const = default;
};
void PrintTo(const request& r, std::ostream* os) {
  *os << r.command << "{";
  for (uint32_t w : r.words) *os << w << ",";
  *os << "}";
}

// Packs of every kind at kPacks + 0x10000 k, each of kSounds sounds of kind k + 1 words; the private
// banks' counts only (their data is the driver's).
constexpr uint32_t kPacks = 0x700000;
constexpr int32_t kSounds = 20;
constexpr uint32_t pack_at(int32_t kind) { return kPacks + 0x10000 * uint32_t(kind); }
constexpr uint32_t sound_bytes(int32_t kind) { return 4 * uint32_t(kind + 1); }
constexpr uint32_t sound_at(int32_t kind, int32_t n) {
  return pack_at(kind) + 4 * (kSounds + 1) + sound_bytes(kind) * uint32_t(n);
}

class SoundMode : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto row : {brc_sym_se_file_counts, brc_sym_se_tables, brc_sym_se_packs, brc_sym_se_bank_a_map,
                           brc_sym_se_pack_slots, brc_sym_se_channel_owner, brc_sym_se_common_loaded,
                           brc_sym_se_voice, brc_sym_se_channel})
      h.t.place(row);
    sound_Init(c());
    SnDrvReqClear(c());
    for (int32_t kind = 0; kind < int32_t(SE_PACK_KINDS); ++kind) {
      if (kind != SE_PRIVATE_0 && kind != SE_PRIVATE_1)
        for (int32_t k = 0; k <= kSounds; ++k)
          c().st_u32(pack_at(kind) + 4 * uint32_t(k), 4 * (kSounds + 1) + sound_bytes(kind) * uint32_t(k));
      c().st(packs(), SePacks::addr.at(uint32_t(kind)), pack_at(kind));
      c().st(packs(), SePacks::count.at(uint32_t(kind)), kSounds);
    }
    c().st_u32(core_addr(c(), brc_sym_IOPLockFlag), 1);  // every request stays in the queue
    seen_ = c().ld(core_addr(c(), brc_sym_SoundQueue), SoundQueue::write);
  }

  Core& c() { return h.c(); }
  uint32_t packs() { return core_addr(c(), brc_sym_se_packs); }
  int32_t channel() { return c().ld_s32(core_addr(c(), brc_sym_se_channel)); }
  void set_channel(int32_t ch) { c().st_u32(core_addr(c(), brc_sym_se_channel), uint32_t(ch)); }
  int32_t owner(int32_t ch) {
    return c().ld(core_addr(c(), brc_sym_se_channel_owner), SeChannelOwner::owner.at(uint32_t(ch)));
  }
  // The requests queued since the last call, oldest first.
  std::vector<request> taken() {
    std::vector<request> out;
    const uint32_t q = core_addr(c(), brc_sym_SoundQueue);
    const uint32_t base = core_addr(c(), brc_sym_SoundRequest);
    const int32_t end = c().ld(q, SoundQueue::write);
    for (; seen_ != end; seen_ = (seen_ + 1) % 64) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(seen_)).in(base);
      request r{c().ld(e, SoundRequest::command), {}};
      for (int32_t w = 0; w < c().ld(e, SoundRequest::size) / 4; ++w)
        r.words.push_back(c().ld_u32(SoundRequest::payload.in(e) + 4 * uint32_t(w)));
      out.push_back(r);
    }
    return out;
  }
  static request sent(int32_t kind, int32_t n, int32_t ch) {
    return {SND_SE_TRANS, {uint32_t(ch), sound_bytes(kind), sound_at(kind, n)}};
  }
  static request stop(int32_t ch) { return {SND_STOP, {uint32_t(ch)}}; }

  brc_test::loader_host h{{{brc_test::pattern(2048, 1), false}}};
  int32_t seen_ = 0;
};

// Seventeen voices from channel 5: channels 5..16, then 1..5 again, each request stopping and freeing
// the channel the next one takes; every channel keeps the kind of the sound it plays.
TEST_F(SoundMode, SeventeenRequestsRotateFromTheCurrentChannel) {
  set_channel(5);
  std::vector<request> want;
  for (int32_t i = 0; i < 17; ++i) {
    sound_request_main(c(), i, SE_VOICE_0);
    const int32_t ch = (4 + i) % 16 + 1;
    want.push_back(sent(SE_VOICE_0, i, ch));
    want.push_back(stop(ch % 16 + 1));
  }
  EXPECT_EQ(taken(), want);
  EXPECT_EQ(channel(), 6);
  for (int32_t ch = 1; ch <= 16; ++ch) EXPECT_EQ(owner(ch), ch == 6 ? SE_FREE : SE_VOICE_0) << ch;
}

// A number at the kind's count plays nothing and keeps the channel, for every kind; one below plays.
TEST_F(SoundMode, ANumberAtTheKindsCountChangesNothing) {
  for (int32_t kind = 0; kind < int32_t(SE_PACK_KINDS); ++kind) {
    set_channel(9);
    const int32_t before = owner(9);
    sound_request_main(c(), kSounds, kind);
    EXPECT_TRUE(taken().empty()) << kind;
    EXPECT_EQ(channel(), 9) << kind;
    EXPECT_EQ(owner(9), before) << kind;
    sound_request_main(c(), kSounds - 1, kind);
    EXPECT_EQ(taken().size(), 2u) << kind;
    EXPECT_EQ(channel(), 10) << kind;
    EXPECT_EQ(owner(9), kind) << kind;
  }
}

// Each kind's way to the driver: the private banks by index (kind 5 side 1's bank, kind 3 side 0's),
// bank A's sounds through the common id map, the others straight from their pack.
TEST_F(SoundMode, KindsTakeTheirOwnWayToTheDriver) {
  c().st(core_addr(c(), brc_sym_se_bank_a_map), SeBankAMap::sound.at(4), 11u);
  sound_request_main(c(), 4, SE_BANK_A);
  sound_request_main(c(), 4, SE_BANK_B);
  sound_request_main(c(), 6, SE_PRIVATE_1);
  sound_request_main(c(), 6, SE_PRIVATE_0);
  sound_request_main(c(), 7, SE_VOICE_1);
  EXPECT_EQ(taken(), (std::vector<request>{sent(SE_BANK_A, 11, 1), stop(2), sent(SE_BANK_B, 4, 2), stop(3),
                                           {SND_BANK_PLAY, {3, 1, 6}}, stop(4), {SND_BANK_PLAY, {4, 0, 6}}, stop(5),
                                           sent(SE_VOICE_1, 7, 5), stop(6)}));
  for (int32_t ch = 1; ch <= 5; ++ch) EXPECT_EQ(owner(ch), (std::vector<int32_t>{0, 1, 5, 3, 4})[uint32_t(ch - 1)]);
}

// A sound of the driver's limit or more moves the channel on and keeps its kind, unsent.
TEST_F(SoundMode, ASoundOfTheLimitMovesTheChannelUnsent) {
  for (const uint32_t size : {0x40000u, 0x3FFFCu}) {
    c().st_u32(pack_at(SE_VOICE_0) + 4, c().ld_u32(pack_at(SE_VOICE_0)) + size);
    const int32_t ch = channel();
    sound_request_main(c(), 0, SE_VOICE_0);
    std::vector<request> want;
    if (size < 0x40000u) want.push_back({SND_SE_TRANS, {uint32_t(ch), size, sound_at(SE_VOICE_0, 0)}});
    want.push_back(stop(ch + 1));
    EXPECT_EQ(taken(), want) << std::hex << size;
    EXPECT_EQ(owner(ch), SE_VOICE_0);
  }
}

// The music settings: set_bgmvol makes the setting current and sends it << 10; the sound mode goes
// to the driver and into userinfo, and is read back from the driver.
TEST_F(SoundMode, TheMusicVolumeAndTheSoundMode) {
  const uint32_t driver = core_addr(c(), brc_sym_SoundDriver);
  c().st(brc_sym_userinfo, UserInfo::music_volume, int8_t(13));
  c().st(brc_sym_userinfo, UserInfo::music_current, int8_t(2));
  set_bgmvol(c());
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::music_current), 13);
  EXPECT_EQ(c().ld(driver, SoundDriver::volume), 13 << 10);

  set_soundmode(c(), 1);
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::sound_mode), 1);
  EXPECT_EQ(c().ld(driver, SoundDriver::mode), 1);
  c().st(brc_sym_userinfo, UserInfo::sound_mode, uint8_t(0));
  EXPECT_EQ(get_soundmode(c()), 1);
  EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::sound_mode), 1);

  // A cleared request record sends the same sound's data again.
  taken();
  sound_request_main(c(), 2, SE_VOICE_0);
  sound_rec_clear(c());
  sound_request_main(c(), 2, SE_VOICE_0);
  EXPECT_EQ(taken(), (std::vector<request>{sent(SE_VOICE_0, 2, 1), stop(2), sent(SE_VOICE_0, 2, 2), stop(3)}))
      << "sent again, not replayed by its key";
}

}  // namespace sound_mode_test
