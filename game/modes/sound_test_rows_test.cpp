// The sound test's rows over the real loader, sound layer and music requests (the loader's test host
// with an archive of 330 files): the music page and its medley, loading a bank or a voice set and the
// wait after it, and playing the loaded sounds.
#include "game/modes/sound_test_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "game/battle/sound_effects.h"
#include "game/menus/menu_kit.h"
#include "game/menus/options.h"
#include "game/menus/rows/sound_test_page.h"
#include "game/menus/sound_test_page.h"
#include "game/modes/modes_kit.h"
#include "game/modes/rows/sound_test_rows.h"
#include "game/system/archive.h"
#include "game/system/loader_kit.h"
#include "game/system/pads.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/title_kit.h"
#include "game/system/userinfo.h"

namespace sound_test_rows_test {

constexpr uint32_t kTexts = 0x1A00000, kTables = 0x1A10000;
constexpr uint32_t kVoiceBuffer = 0x900000;  // FileSlot 5's buffer, where voice packs load

class SoundTestRows : public ::testing::Test {
 protected:
  static std::vector<brc_test::archive_file> files() {
    std::vector<brc_test::archive_file> out;
    for (uint8_t n = 0; out.size() < 330; ++n) out.push_back({brc_test::pattern(16 + n, n), false});
    return out;
  }
  void SetUp() override {
    title_kit::place_kr_rows(h.t);
    for (auto row : {brc_sym_se_file_counts, brc_sym_se_packs, brc_sym_se_pack_slots, brc_sym_se_common_loaded,
                     brc_sym_se_voice, brc_sym_se_bank_a_map, brc_sym_se_channel, brc_sym_se_channel_owner})
      h.t.place(row);
    for (auto row : {brc_sym_SoundTestWork, brc_sym_SoundTestLayer0, brc_sym_SoundTestLayer1}) h.t.place(row);
    clib_initial_data(c(), 0x5B0000, 0x640000);
    SnDrvInit(c());
    c().st_u32(brc_test::row_addr(brc_sym_se_pack_slots) + 4 * SE_VOICE_0, 5);
    c().st(core_addr(c(), brc_sym_FileSlot), FileSlot::buffer.at(5), kVoiceBuffer);
    for (uint32_t i = 0; i < FILE_SLOTS; ++i) c().st(core_addr(c(), brc_sym_FileSlot), FileSlot::file.at(i), -1);
    modes_kit::sound_test_data(h.t, c(), kTexts, kTables);
    const uint32_t l = core_addr(c(), brc_sym_FileLoader);  // the loader idle, nothing queued
    c().st(l, FileLoader::state, FILE_IDLE);
    c().st(l, FileLoader::unpack, -1);
    c().st(l, FileLoader::read, c().ld(l, FileLoader::write));
    ear = std::make_unique<menu_kit::sound_ear>(c());
    soundtest_init(c());
    ear->heard();
  }
  Core& c() { return h.c(); }
  int32_t word(auto f) { return c().ld(core_addr(c(), brc_sym_SoundTestWork), f); }
  void set(auto f, int32_t v) { c().st(core_addr(c(), brc_sym_SoundTestWork), f, v); }
  int32_t entry() { return c().ld(brc_sym_opt, OptionMenu::bgm); }
  int32_t track() { return c().ld_s32(core_addr(c(), brc_sym_BgmTrack)); }
  void music(int32_t playing) { c().st(core_addr(c(), brc_sym_SoundDriver), SoundDriver::status, playing); }
  // One field of a row function with the pads' words: the sounds it asked for.
  std::vector<int32_t> field(void (*row)(Core&, uint32_t), uint32_t held0 = 0, uint32_t pressed0 = 0,
                             uint32_t held1 = 0, uint32_t pressed1 = 0) {
    menu_kit::set_pads(c(), held0 | pressed0, pressed0, held1 | pressed1, pressed1);
    row(c(), 0);
    return ear->heard();
  }
  // The reads queued since the last call, (file, destination); the loader idle afterwards.
  std::vector<std::pair<int32_t, uint32_t>> reads() { return brc_test::take_reads(c()); }
  std::string text(uint32_t at) {
    std::string s;
    for (uint8_t ch; (ch = c().ld_u8(at)) != 0; ++at) s += char(ch);
    return s;
  }

  brc_test::loader_host h{files()};
  std::unique_ptr<menu_kit::sound_ear> ear;
};

// The music cursor stops at 0 and 35 (a step sounds 6). Circle plays the entry once (single), marking
// the test used; Start with music playing stops it and sets the medley and its repeat, so the next
// step replays the same entry; after that each step goes one on, 35 to 0. Single mode replays its
// entry. Cross stops everything: medley and entry -1, the layer's pair 0 and -1.
TEST_F(SoundTestRows, MusicPageAndMedley) {
  const struct {
    int32_t from;
    uint32_t key;
    int32_t to;
    std::vector<int32_t> sounds;
  } moves[] = {{0, PAD_LEFT, 0, {}}, {35, PAD_RIGHT, 35, {}}, {34, PAD_RIGHT, 35, {6}}, {1, PAD_LEFT, 0, {6}}};
  for (const auto& m : moves) {
    field(&stst_bgm);  // nothing held: the repeat counters back to 0
    set(SoundTestWork::bgm_cursor, m.from);
    EXPECT_EQ(field(&stst_bgm, m.key), m.sounds) << m.from;
    EXPECT_EQ(word(SoundTestWork::bgm_cursor), m.to) << m.from;
  }
  set(SoundTestWork::bgm_cursor, 3);
  field(&stst_bgm, 0, BUTTON_CIRCLE);
  EXPECT_EQ(entry(), 3);
  EXPECT_EQ(word(SoundTestWork::medley), 1);
  EXPECT_EQ(track(), modes_kit::kSoundTestMusic[3]);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_SoundTestUsed)), 1);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_SoundTestUsed) + 4), 3);
  music(1);
  field(&stst_bgm, 0, BUTTON_START);
  EXPECT_EQ(word(SoundTestWork::medley), 0);
  EXPECT_EQ(word(SoundTestWork::repeat), 1);
  EXPECT_EQ(track(), -1) << "the music stopped";
  // The medley's step each time the driver reports the music over.
  const auto ended = [&] {
    music(0);
    play_nextsnd(c(), 0);
  };
  music(1);
  play_nextsnd(c(), 0);
  EXPECT_EQ(track(), -1) << "nothing while the driver still plays";
  ended();
  EXPECT_EQ(entry(), 3) << "the repeat replays the entry";
  EXPECT_EQ(track(), modes_kit::kSoundTestMusic[3]);
  EXPECT_EQ(word(SoundTestWork::repeat), 0);
  ended();
  EXPECT_EQ(entry(), 4);
  EXPECT_EQ(track(), modes_kit::kSoundTestMusic[4]);
  c().st(brc_sym_opt, OptionMenu::bgm, 35);
  ended();
  EXPECT_EQ(entry(), 0) << "after 35 comes 0";
  EXPECT_EQ(track(), modes_kit::kSoundTestMusic[0]);
  set(SoundTestWork::medley, 1);
  c().st(brc_sym_opt, OptionMenu::bgm, 7);
  ended();
  EXPECT_EQ(entry(), 7) << "single mode replays its entry";
  EXPECT_EQ(track(), modes_kit::kSoundTestMusic[7]);
  // A pack load pending: the music is freed instead.
  set(SoundTestWork::load_wait, 3);
  ended();
  EXPECT_EQ(track(), -1);
  set(SoundTestWork::load_wait, -1);
  EXPECT_EQ(field(&stst_bgm, 0, BUTTON_CROSS), std::vector<int32_t>{59});
  EXPECT_EQ(word(SoundTestWork::medley), -1);
  EXPECT_EQ(entry(), -1);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_SoundTestLayer0)), 0);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_SoundTestLayer1)), -1);
  EXPECT_EQ(track(), -1);
  EXPECT_EQ(field(&stst_bgm, 0, BUTTON_CROSS), std::vector<int32_t>{}) << "Cross with no entry is the page's";
}

// Circle on a bank loads the character's effects (file 257 + 4 x bank into the driver's bank 1), on
// COMMON nothing; on a voice set its character's voices (250 + 4 x character + variant) into the
// voice buffer. Either way the pack's caption, count and kind, then a wait of 32 fields that counts
// only while the loader is idle, Left and Right ignored, before the first sound is chosen. The same
// pack again loads nothing but waits as long.
TEST_F(SoundTestRows, PacksLoadThenWait) {
  const struct {
    const char* what;
    void (*row)(Core&, uint32_t);
    ::field<int32_t, true, SoundTestWork> cursor, number;
    int32_t at;
    std::vector<std::pair<int32_t, uint32_t>> reads;
    std::string caption;
    int32_t count, kind, pack;
  } cases[] = {
      {"bank 4", &stst_se, SoundTestWork::se_bank, SoundTestWork::se_number, 4, {{273, 1}}, "OBI FAN", 5, 3, 1},
      {"COMMON", &stst_se, SoundTestWork::se_bank, SoundTestWork::se_number, 18, {}, "COMMON", 96, 0, 1},
      {"voice set 7", &stst_voice, SoundTestWork::voice_set, SoundTestWork::voice_number, 7, {{263, kVoiceBuffer}},
       "ZEV TYPE-B", 43, 2, 0},
  };
  for (const auto& k : cases) {
    soundtest_init(c());
    set(k.cursor, k.at);
    EXPECT_EQ(field(k.row, 0, BUTTON_CIRCLE), std::vector<int32_t>{57}) << k.what;
    EXPECT_EQ(reads(), k.reads) << k.what;
    EXPECT_EQ(text(c().ld(core_addr(c(), brc_sym_SoundTestWork), SoundTestWork::loaded_text)), k.caption) << k.what;
    EXPECT_EQ(word(SoundTestWork::sound_count), k.count) << k.what;
    EXPECT_EQ(word(SoundTestWork::request_kind), k.kind) << k.what;
    EXPECT_EQ(word(SoundTestWork::pack_kind), k.pack) << k.what;
    EXPECT_EQ(word(SoundTestWork::loaded_number), k.at) << k.what;
    EXPECT_EQ(word(SoundTestWork::load_wait), 32) << k.what;
    for (int round = 0; round < 2; ++round) {
      // A read of someone else's keeps the loader busy: the wait stands.
      FileRead(c(), 5, 0x1B00000);
      for (int f = 0; f < 10; ++f) field(k.row, PAD_RIGHT);
      EXPECT_EQ(word(SoundTestWork::load_wait), 32) << k.what;
      EXPECT_EQ(word(k.cursor), k.at) << k.what << ": Right ignored";
      reads();
      int fields = 0;
      while (word(k.number) < 0 && fields < 100) {
        field(k.row);
        ++fields;
      }
      EXPECT_EQ(fields, 33) << k.what << ": 32 idle fields, then the first sound";
      EXPECT_EQ(word(k.number), 0) << k.what;
      EXPECT_EQ(word(SoundTestWork::load_wait), -1) << k.what;
      if (round == 1) break;
      // Back to choosing and the same pack again: no read, the same wait.
      EXPECT_EQ(field(k.row, 0, BUTTON_CROSS), std::vector<int32_t>{59}) << k.what;
      EXPECT_EQ(word(k.number), -1) << k.what;
      field(k.row, 0, BUTTON_CIRCLE);
      EXPECT_TRUE(reads().empty()) << k.what << ": loaded already";
      EXPECT_EQ(word(SoundTestWork::load_wait), 32) << k.what;
    }
  }
}

// With COMMON loaded: Left and Right step the sound number over 0..96 with wrap-around on the first
// field of a hold and then every fourth from the 21st, not while Up or Down is held; Circle plays the
// number as a common sound.
TEST_F(SoundTestRows, CommonSoundsStepAndPlay) {
  set(SoundTestWork::se_bank, 18);
  set(SoundTestWork::se_number, 0);
  set(SoundTestWork::sound_count, 96);
  set(SoundTestWork::request_kind, 0);
  EXPECT_EQ(field(&stst_se, PAD_LEFT), std::vector<int32_t>{6});
  EXPECT_EQ(word(SoundTestWork::se_number), 96) << "0 wraps to the count";
  field(&stst_se);
  std::vector<int32_t> moved;
  for (int f = 1; f <= 26; ++f) {
    const int32_t before = word(SoundTestWork::se_number);
    field(&stst_se, PAD_RIGHT);
    if (word(SoundTestWork::se_number) != before) moved.push_back(f);
  }
  EXPECT_EQ(moved, (std::vector<int32_t>{1, 21, 25}));
  EXPECT_EQ(word(SoundTestWork::se_number), 2) << "96 wrapped to 0, then 1, 2";
  field(&stst_se);
  EXPECT_EQ(field(&stst_se, PAD_RIGHT | PAD_UP), std::vector<int32_t>{}) << "Up held: the page's";
  EXPECT_EQ(field(&stst_se, 0, 0, PAD_DOWN, 0), std::vector<int32_t>{});
  EXPECT_EQ(word(SoundTestWork::se_number), 2);
  EXPECT_EQ(field(&stst_se, 0, BUTTON_CIRCLE), std::vector<int32_t>{2}) << "common sound 2 played";
  EXPECT_EQ(word(SoundTestWork::last_sound), 2);
}

// MODE: Left or Right sends the driver the other output mode and keeps it in userinfo. BGM VOLUME:
// the step wraps both ways, the step's volume becomes the setting and the live volume.
TEST_F(SoundTestRows, ModeAndMusicVolume) {
  const uint32_t driver = core_addr(c(), brc_sym_SoundDriver);
  for (int32_t mode : {0, 1}) {
    field(&stst_mode);
    c().st(driver, SoundDriver::mode, mode);
    EXPECT_EQ(field(&stst_mode, PAD_RIGHT), std::vector<int32_t>{6}) << mode;
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::sound_mode), uint8_t(1 - mode)) << mode;
  }
  const struct {
    uint8_t from;
    uint32_t key;
    uint8_t to;
  } steps[] = {{0, PAD_LEFT, 4}, {4, PAD_RIGHT, 0}, {2, PAD_RIGHT, 3}, {1, PAD_LEFT, 0}};
  for (const auto& k : steps) {
    field(&stst_bgm_vol);
    c().st(brc_sym_userinfo, UserInfo::volume_index, k.from);
    EXPECT_EQ(field(&stst_bgm_vol, k.key), std::vector<int32_t>{6}) << int(k.from);
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::volume_index), k.to) << int(k.from);
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::music_volume), int8_t(modes_kit::kSoundTestVolumes[k.to]));
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::music_current), int8_t(modes_kit::kSoundTestVolumes[k.to]));
  }
}

// A character bank's sound goes to the driver as a character effect (kind 3), a voice set's as a
// voice (kind 2): the channel takes the kind and the next one is made ready.
TEST_F(SoundTestRows, CharacterEffectsAndVoicesTakeTheirKinds) {
  const uint32_t packs = core_addr(c(), brc_sym_se_packs);
  for (int32_t kind : {SE_VOICE_0, SE_PRIVATE_0}) c().st(packs, SePacks::count.at(uint32_t(kind)), 40);
  c().st(packs, SePacks::addr.at(uint32_t(SE_VOICE_0)), kVoiceBuffer);
  for (uint32_t i = 0; i <= 40; ++i) c().st_u32(kVoiceBuffer + 4 * i, 0x100 + 16 * i);  // 16-byte voices
  const uint32_t channel = core_addr(c(), brc_sym_se_channel);
  const uint32_t owners = core_addr(c(), brc_sym_se_channel_owner);
  const struct {
    void (*row)(Core&, uint32_t);
    ::field<int32_t, true, SoundTestWork> number;
    int32_t request, kind;
  } cases[] = {{&stst_se, SoundTestWork::se_number, 3, SE_PRIVATE_0}, {&stst_voice, SoundTestWork::voice_number, 2, SE_VOICE_0}};
  for (const auto& k : cases) {
    soundtest_init(c());
    set(k.number, 7);
    set(SoundTestWork::request_kind, k.request);
    set(SoundTestWork::sound_count, 30);
    c().st_u32(channel, 4);
    field(k.row, 0, BUTTON_CIRCLE);
    EXPECT_EQ(word(SoundTestWork::last_sound), 7) << k.kind;
    EXPECT_EQ(c().ld(owners, SeChannelOwner::owner.at(4)), k.kind) << "channel 4 plays the kind";
    EXPECT_EQ(c().ld_s32(channel), 5) << k.kind;
    EXPECT_EQ(c().ld(owners, SeChannelOwner::owner.at(5)), SE_FREE) << k.kind << ": the next channel freed";
  }
}

}  // namespace sound_test_rows_test
