// The replay record over a kit fight: the frame-word coding, recording and playback with their gates,
// the seed, the header's set-up and its check.
#include "game/modes/replay.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/random.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/menus/recording_menu.h"
#include "game/menus/rows/recording_menu.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/records/rows/replay.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace replay_record_test {

using battle_kit::fight;

// The default key configuration's first five masks: Square, Cross, Triangle, Circle, R1.
constexpr uint32_t kDefaultMasks[5] = {0x80, 0x40, 0x10, 0x20, 0x08};

// A kit fight with both sides' default key configurations, the halt counter and the presence table
// placed, side `recorded` recorded and the mode byte `state`.
struct replay_fight : fight {
  explicit replay_fight(uint8_t state = REPLAY_RECORDING, int8_t recorded = 0) {
    t.place(brc_sym_FreezeCount);
    t.place(brc_sym_ReplayPresence);
    for (uint32_t s = 0; s < 2; ++s) masks(s, kDefaultMasks);
    c.st(brc_sym_sc, SystemControl::replay_state, state);
    c.st(rec(), ReplayRecord::side, recorded);
    replay_local_init(c);
    c.st(brc_sym_sc, SystemControl::replay_state, state);
    referee(2);
  }
  void masks(uint32_t s, const uint32_t (&m)[5]) {
    for (uint32_t i = 0; i < 5; ++i) c.st(UserInfo::keys.at(s).in(brc_sym_userinfo), KeyConfig::masks.at(i), m[i]);
  }
  uint32_t rec() { return core_addr(c, brc_sym_ReplayRecord); }
  uint32_t port(uint32_t s) { return PadPorts::port.at(s).in(core_addr(c, brc_sym_PadWork)); }
  void referee(int32_t state) { c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(state)); }
  void halt(int32_t n) { c.st_u32(core_addr(c, brc_sym_FreezeCount), uint32_t(n)); }
  int32_t frame() { return c.ld(rec(), ReplayRecord::frame_count); }
  void set_frame(int32_t n) { c.st(rec(), ReplayRecord::frame_count, n); }
  // A side's four fed words: held, pressed, released, held before.
  std::vector<uint32_t> words(uint32_t s) {
    const uint32_t p = port(s);
    return {c.ld(p, PadWork::held), c.ld(p, PadWork::pressed), c.ld(p, PadWork::released), c.ld(p, PadWork::prev_held)};
  }
  void feed(uint32_t s, const std::vector<uint32_t>& w) {
    const uint32_t p = port(s);
    c.st(p, PadWork::held, w[0]);
    c.st(p, PadWork::pressed, w[1]);
    c.st(p, PadWork::released, w[2]);
    c.st(p, PadWork::prev_held, w[3]);
  }
  // Frame n of the four streams.
  std::vector<uint32_t> frame_words(uint32_t n) {
    return {c.ld(rec(), ReplayRecord::held.at(n)), c.ld(rec(), ReplayRecord::pressed.at(n)),
            c.ld(rec(), ReplayRecord::released.at(n)), c.ld(rec(), ReplayRecord::held_before.at(n))};
  }
  void put_frame(uint32_t n, const std::vector<uint32_t>& w) {
    c.st(rec(), ReplayRecord::held.at(n), uint16_t(w[0]));
    c.st(rec(), ReplayRecord::pressed.at(n), uint16_t(w[1]));
    c.st(rec(), ReplayRecord::released.at(n), uint16_t(w[2]));
    c.st(rec(), ReplayRecord::held_before.at(n), uint16_t(w[3]));
  }
  std::vector<uint8_t> bytes(uint32_t at, uint32_t n) {
    std::vector<uint8_t> out(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = c.ld_u8(at + i);
    return out;
  }
};

const std::vector<uint32_t> kCleared(4, 0xFFFF);

// The coding with the default masks: only the five first configured buttons and the directions
// survive; the same frame word decodes to the buttons of the configuration in force; bits 9 to 15
// of a word are ignored.
TEST(Replay, FrameWordsCodeFiveButtonsAndTheDirections) {
  replay_fight f;
  struct row {
    uint32_t pad, word, decoded;
  };
  const row rows[] = {
      {0x0800, 0x0000, 0x0000},  // Start alone
      {0x9000, 0x00A0, 0x9000},  // Up and Left
      {0x1080, 0x0021, 0x1080},  // Square and Up
      {0x60F8, 0x015F, 0x60F8},  // every configured button, Down and Right
      {0x0107, 0x0000, 0x0000},  // Select, L2, R2, L1: no mask holds them
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.pad);
    EXPECT_EQ(make_replaydat(f.c, r.pad, 1), r.word);
    EXPECT_EQ(make_inputdat(f.c, r.word, 1), r.decoded);
  }
  EXPECT_EQ(make_inputdat(f.c, 0xFE21, 0), 0x1080u) << "bits 9-15 ignored";
  const uint32_t swapped[5] = {0x02, 0x01, 0x10, 0x20, 0x08};  // side 1's Punch on R2, Kick on L2
  f.masks(1, swapped);
  EXPECT_EQ(make_inputdat(f.c, 0x0023, 1), 0x1003u) << "decoded with the configuration at playback time";
  EXPECT_EQ(make_inputdat(f.c, 0x0023, 0), 0x10C0u) << "side 0 keeps its own";
  EXPECT_EQ(make_replaydat(f.c, 0x0003, 1), 0x0003u);
}

// Recording: the recorded side's four words into frame [count] of the streams and the count + 1 -
// halted fields too; nothing outside the recording mode byte, at frame 0 once the referee reached 4,
// or past frame 3,599 (the streams kept).
TEST(Replay, RecordingTakesTheRecordedSidesWordsWhileOpen) {
  struct row {
    const char* what;
    uint8_t state;
    int32_t frame, referee, halted;
    bool records;
  };
  const row rows[] = {
      {"first frame", REPLAY_RECORDING, 0, 2, 0, true},
      {"halted field", REPLAY_RECORDING, 7, 2, 3, true},
      {"later frame after the decision", REPLAY_RECORDING, 7, 4, 0, true},
      {"last frame", REPLAY_RECORDING, 3599, 2, 0, true},
      {"first frame after the decision", REPLAY_RECORDING, 0, 4, 0, false},
      {"first frame, referee 3", REPLAY_RECORDING, 0, 3, 0, true},
      {"past the cap", REPLAY_RECORDING, 3600, 2, 0, false},
      {"playback", REPLAY_PLAYBACK, 7, 2, 0, false},
      {"off", 0, 7, 2, 0, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    replay_fight f(r.state, 1);
    f.set_frame(r.frame);
    f.referee(r.referee);
    f.halt(r.halted);
    f.feed(0, {0x1080, 0x1080, 0x1080, 0x1080});  // the side not recorded
    f.feed(1, {0x9040, 0x0040, 0x2000, 0x9000});
    const std::vector<uint8_t> streams = f.bytes(f.rec(), ReplayRecord::bytes);
    replay_status_chk(f.c);
    EXPECT_EQ(f.frame(), r.frame + (r.records ? 1 : 0));
    if (r.records) {
      EXPECT_EQ(f.frame_words(uint32_t(r.frame)), (std::vector<uint32_t>{0xA2, 0x02, 0x100, 0xA0}));
    } else {
      std::vector<uint8_t> now = f.bytes(f.rec(), ReplayRecord::bytes);
      EXPECT_EQ(now, streams);
    }
  }
}

// replay_recording has no gate, and past the last frame its words would land beyond the record, in
// the presence table that follows it: the streams' bounds trap there instead.
TEST(Replay, UngatedRecordingTrapsPastTheLastFrame) {
  replay_fight f(REPLAY_RECORDING, 0);
  f.feed(0, {0x1000, 0, 0, 0});
  f.set_frame(3599);
  replay_recording(f.c);
  EXPECT_EQ(f.frame(), 3600);
  EXPECT_EQ(f.frame_words(3599)[0], 0x20u);
  const std::vector<uint8_t> presence = f.bytes(core_addr(f.c, brc_sym_ReplayPresence), ReplayPresence::bytes);
  EXPECT_THROW(replay_recording(f.c), core_trap);
  EXPECT_EQ(f.bytes(core_addr(f.c, brc_sym_ReplayPresence), ReplayPresence::bytes), presence);
  EXPECT_EQ(f.frame(), 3600);
}

// Playback: frame [count] decoded into the recorded side's four words (any non-zero mode byte); a
// halted field clears them and still counts; past frame 3,599, at frame 0 after the decision or with
// the mode byte 0 nothing is fed or counted.
TEST(Replay, PlaybackFeedsTheRecordedSide) {
  struct row {
    const char* what;
    uint8_t state;
    int32_t frame, referee, halted;
    std::vector<uint32_t> fed;  // empty: nothing fed, not counted
  };
  const std::vector<uint32_t> decoded = {0x9040, 0x0040, 0x2000, 0x9000};
  const std::vector<uint32_t> cleared = {0, 0, 0, 0};
  const row rows[] = {
      {"playing", REPLAY_PLAYBACK, 12, 2, 0, decoded},
      {"recording byte", REPLAY_RECORDING, 12, 2, 0, decoded},
      {"halted", REPLAY_PLAYBACK, 12, 2, 1, cleared},
      {"last frame", REPLAY_PLAYBACK, 3599, 2, 0, decoded},
      {"past the cap", REPLAY_PLAYBACK, 3600, 2, 0, {}},
      {"first frame after the decision", REPLAY_PLAYBACK, 0, 4, 0, {}},
      {"off", 0, 12, 2, 0, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    replay_fight f(r.state, 1);
    f.set_frame(r.frame);
    f.referee(r.referee);
    f.halt(r.halted);
    if (r.frame < 3600) f.put_frame(uint32_t(r.frame), {0xFEA2, 0x02, 0x100, 0xA0});  // bits 9-15 ignored
    const std::vector<uint32_t> before = {0x11, 0x22, 0x33, 0x44};
    f.feed(0, before);
    f.feed(1, before);
    replay_playback(f.c);
    EXPECT_EQ(f.words(0), before) << "the side not recorded";
    EXPECT_EQ(f.words(1), r.fed.empty() ? before : r.fed);
    EXPECT_EQ(f.frame(), r.frame + (r.fed.empty() ? 0 : 1));
  }
}

// The seed: recording draws one value, keeps it and reseeds with it; playback reseeds from the kept
// one; the mode byte 0 leaves the generator alone.
TEST(Replay, SeedIsDrawnOnceAndReplayed) {
  replay_fight f(REPLAY_RECORDING, 0);
  const uint32_t seed_at = core_addr(f.c, brc_sym_RandomSeed);
  f.c.st_u32(seed_at, 0x1234);
  const uint32_t drawn = uint32_t(Random(f.c));
  f.c.st_u32(seed_at, 0x1234);
  set_random_seed(f.c);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::seed), drawn);
  EXPECT_EQ(f.c.ld_u32(seed_at), drawn);

  f.c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_PLAYBACK);
  f.c.st_u32(seed_at, 0x4321);
  set_random_seed(f.c);
  EXPECT_EQ(f.c.ld_u32(seed_at), drawn);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::seed), drawn);

  f.c.st(brc_sym_sc, SystemControl::replay_state, uint8_t(0));
  f.c.st_u32(seed_at, 0x4321);
  set_random_seed(f.c);
  EXPECT_EQ(f.c.ld_u32(seed_at), 0x4321u);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::seed), drawn);
}

// The header from the match (set_replay_info) and the match from the header (get_replay_info) on a
// fresh record: characters, colours, voices, the stage, the variant bytes; the seed, the BGM byte and
// the streams left alone.
TEST(Replay, HeaderCarriesTheMatchSetUp) {
  replay_fight f(REPLAY_RECORDING, 1);
  const uint32_t ids = core_addr(f.c, brc_sym_PlayerCharacterId);
  f.c.st(ids, PlayerCharacterId::side.at(0), int16_t(0x102));  // the low byte is kept
  f.c.st(ids, PlayerCharacterId::side.at(1), int16_t(18));
  f.c.st(brc_sym_g_info, GameInfo::side_state.at(0), uint8_t(3));
  f.c.st(brc_sym_g_info, GameInfo::side_state.at(1), uint8_t(10));
  f.c.st(brc_sym_g_info, GameInfo::voice.at(0), uint8_t(1));
  f.c.st(brc_sym_g_info, GameInfo::voice.at(1), uint8_t(2));
  f.c.st_u32(core_addr(f.c, brc_sym_StageNumber), 12);
  f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(7));
  f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), uint8_t(0));
  f.c.st(f.rec(), ReplayRecord::seed, 0xBEEFu);
  f.c.st(f.rec(), ReplayRecord::music_track, uint8_t(36));
  f.c.st(f.rec(), ReplayRecord::spare, uint8_t(9));
  f.set_frame(321);
  set_replay_info(f.c);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::replay_valid), 1);
  const std::vector<uint8_t> header = {0xEF, 0xBE, 0, 0, 0x41, 1, 0, 0, 1, 9, 2, 18, 3, 10, 1, 2, 12, 36, 7, 0};
  EXPECT_EQ(f.bytes(f.rec(), 20), header);
  EXPECT_EQ(check_replay_info(f.c), 0);
  EXPECT_EQ(get_player(f.c), 1);
  EXPECT_EQ(get_bcmode(f.c, 0), 7);
  EXPECT_EQ(get_replay_sound(f.c), 36);
  EXPECT_THROW(get_bcmode(f.c, 2), core_trap) << "past side 1";
  set_replay_sound(f.c, 5);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::music_track), 5);

  // The finished recording discarded: the valid byte and the spare byte, nothing else.
  clr_preaction(f.c);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::replay_valid), 0);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::spare), 0);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::chara.at(1)), 18);

  // Both sides reset for a new match, then set up again from the header.
  f.c.st(brc_sym_g_info, GameInfo::voice.at(0), uint8_t(0));
  replay_init(f.c);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::half_28), -1);
  EXPECT_EQ(f.c.ld(ids, PlayerCharacterId::side.at(0)), 0);
  EXPECT_EQ(f.c.ld(ids, PlayerCharacterId::side.at(1)), 0);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_StageNumber)), 0);
  get_replay_info(f.c);
  EXPECT_EQ(f.frame(), 0);
  EXPECT_EQ(f.c.ld(ids, PlayerCharacterId::side.at(0)), 2);
  EXPECT_EQ(f.c.ld(ids, PlayerCharacterId::side.at(1)), 18);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(0)), 3);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), 10);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::voice.at(0)), 1) << "the recorded voice, not a drawn one";
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::voice.at(1)), 2);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(0)), 1);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_34.at(1)), 1);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_StageNumber)), 12);
}

// check_replay_info at each range's edges: the header is refused by any one byte outside.
TEST(Replay, HeaderCheckRefusesEachRangesNeighbours) {
  struct row {
    uint32_t at;
    uint8_t value;
    int32_t refused;
  };
  const row rows[] = {
      {0x0A, 0, 1},  {0x0A, 1, 0},  {0x0A, 18, 0}, {0x0B, 19, 1}, {0x0B, 0, 1},   {0x0C, 10, 0},
      {0x0C, 11, 1}, {0x0D, 11, 1}, {0x0E, 2, 0},  {0x0E, 3, 1},  {0x0F, 3, 1},   {0x10, 0, 1},
      {0x10, 1, 0},  {0x10, 12, 0}, {0x10, 13, 1}, {0x11, 0, 1},  {0x11, 1, 0},   {0x11, 36, 0},
      {0x11, 37, 1}, {0x12, 7, 0},  {0x12, 8, 1},  {0x13, 8, 1},  {0x08, 1, 0},   {0x08, 2, 1},
      {0x08, 0xFF, 1},
  };
  replay_fight f;
  const uint8_t good[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 0, 1, 0, 1, 6, 20, 0, 3};
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.at) + " = " + std::to_string(r.value));
    for (uint32_t i = 0; i < 20; ++i) f.c.st_u8(f.rec() + i, good[i]);
    ASSERT_EQ(check_replay_info(f.c), 0);
    f.c.st_u8(f.rec() + r.at, r.value);
    EXPECT_EQ(check_replay_info(f.c), r.refused);
  }
}

// replay_local_init: the count and the mode byte 0, every frame of the four streams 0xFFFF, the
// header kept.
TEST(Replay, LocalInitClearsTheStreams) {
  replay_fight f(REPLAY_PLAYBACK, 1);
  f.c.fill(f.rec(), 0x5A, ReplayRecord::bytes);
  replay_local_init(f.c);
  EXPECT_EQ(f.frame(), 0);
  EXPECT_EQ(f.c.ld(brc_sym_sc, SystemControl::replay_state), 0);
  EXPECT_EQ(f.frame_words(0), kCleared);
  EXPECT_EQ(f.frame_words(3599), kCleared);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::chara.at(0)), 0x5A);
  EXPECT_EQ(f.c.ld(f.rec(), ReplayRecord::side), 0x5A);
}

// A kit fight recorded from a pad script of the five configured buttons and the directions, then
// played back on a fresh fight from the record alone: the recorded side's game keys, both fighters'
// positions and vitals equal field by field, and the frame count the same.
TEST(Replay, ARecordedFightPlaysBackTheSame) {
  const uint32_t script[] = {0x0000, 0x1000, 0x1080, 0x9040, 0x0010, 0x0020, 0x4008, 0x2000,
                             0x2000, 0x0000, 0x60F8, 0x8000, 0x0040, 0x0000, 0x5080, 0x0008};
  constexpr uint32_t kFields = 48;
  struct snap {
    uint32_t held, pressed, released;
    int32_t x0, x1, y0, y1;
    int16_t vital0, vital1;
    bool operator==(const snap&) const = default;
  };
  std::vector<uint8_t> recorded;
  const auto run = [&](uint8_t state) {
    replay_fight f(state, 0);
    f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_REPLAY | 0x1u);
    f.quiet_checks();
    f.place(0, -10000);
    f.place(1, 10000);
    if (state == REPLAY_PLAYBACK)
      for (uint32_t i = 0; i < ReplayRecord::bytes; ++i) f.c.st_u8(f.rec() + i, recorded[i]);
    f.set_frame(0);
    std::vector<snap> out;
    uint32_t before = 0;
    for (uint32_t n = 0; n < kFields; ++n) {
      if (state == REPLAY_RECORDING) {
        const uint32_t held = script[n % std::size(script)];
        f.feed(0, {held, held & ~before, before & ~held, before});
        before = held;
      }
      f.pass();
      if (state == REPLAY_RECORDING) replay_status_chk(f.c);
      const uint32_t keys = KeyStates::side.at(0).in(core_addr(f.c, brc_sym_KeyState));
      out.push_back({f.c.ld(keys, KeyState::held), f.c.ld(keys, KeyState::pressed), f.c.ld(keys, KeyState::released),
                     f.c.ld(fight::player(0), CharacterWork::posx), f.c.ld(fight::player(1), CharacterWork::posx),
                     f.c.ld(fight::player(0), CharacterWork::posy), f.c.ld(fight::player(1), CharacterWork::posy),
                     f.c.ld(fight::player(0), CharacterWork::vital), f.c.ld(fight::player(1), CharacterWork::vital)});
    }
    EXPECT_EQ(f.frame(), int32_t(kFields));
    if (state == REPLAY_RECORDING) recorded = f.bytes(f.rec(), ReplayRecord::bytes);
    return out;
  };
  const std::vector<snap> live = run(REPLAY_RECORDING);
  const std::vector<snap> played = run(REPLAY_PLAYBACK);
  ASSERT_EQ(live.size(), played.size());
  uint32_t pressed = 0;
  for (uint32_t n = 0; n < live.size(); ++n) {
    EXPECT_TRUE(live[n] == played[n]) << "field " << n;
    pressed |= live[n].held;
  }
  EXPECT_NE(pressed, 0u) << "the script reached the side's keys";
}

}  // namespace replay_record_test
