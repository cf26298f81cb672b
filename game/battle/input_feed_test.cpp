// The input of a played side and of the training dummy: the dummy's stance, guard, idle throw and
// recovery words, the recorder and its end mark, the practice demonstration's steps, a story battle's
// script, the survival clock and the recorder frame's bounds.
#include "game/battle/input_feed.h"

#include <gtest/gtest.h>

#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/guard.h"
#include "game/battle/key_data.h"
#include "game/battle/rows/input_feed.h"
#include "game/system/userinfo.h"

namespace input_feed_test {

using battle_kit::fight;

// Room for the training record (14,584 bytes), clear of the kit's records, and for the practice and
// story tables the tests write.
constexpr uint32_t kTrainingRoom = 0xA00000;
constexpr uint32_t kTables = 0xA10000;

// Button masks: the trainee (side 0) and the dummy (side 1) use different pad bits, so a translated
// word shows whose masks it took. Punch, Kick, Slash, High Slash, the fifth and sixth buttons.
constexpr std::array<uint32_t, 6> kMasks0{0x80, 0x40, 0x20, 0x10, 0x1, 0x2};
constexpr std::array<uint32_t, 6> kMasks1{0x10, 0x20, 0x40, 0x80, 0x4, 0x8};
constexpr uint32_t kStopButton = 0x100;  // the trainee's recorder stop (its configuration's word 5)

// A training fight: side 0 trains, side 1 is the dummy facing +x at the centre with the trainee in
// front; the recorder off, stance 0, no guard, no recovery.
struct training : fight {
  training() {
    brc_test::write_data(c, brc_data_input_feed);
    t.place(brc_sym_prac_table);
    c.st_u32(core_addr(c, brc_sym_tr_info), kTrainingRoom);
    c.fill(kTrainingRoom, 0, TrainingInfo::bytes);
    c.st(kTrainingRoom, TrainingInfo::prac_count, -1);
    c.st(kTrainingRoom, TrainingInfo::prac_step, -1);
    c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING | 0x1);
    for (uint32_t b = 0; b < kMasks0.size(); ++b) {
      c.st(data(0), PlayerData::keymask.at(b), kMasks0[b]);
      c.st(data(1), PlayerData::keymask.at(b), kMasks1[b]);
    }
    const uint32_t keys0 = UserInfo::keys.at(0).in(core_addr(c, brc_sym_userinfo));
    c.st(keys0, KeyConfig::masks.at(5), kStopButton);
    for (uint32_t s = 0; s < 2; ++s) c.st(player(s), CharacterWork::side, uint8_t(s));
    status(0, STATUS_SIDE0);
    status(1, STATUS_SIDE1);
    face(1, 1);
    place(1, 0);
    place(0, 10000);
    // Each side moves at its own speed and its speed word holds a mark, so a side whose speed
    // magnitude was worked out this field shows its speed in place of the mark.
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(player(s), CharacterWork::xspeed, kXSpeed[s]);
      c.st(data(s), PlayerData::speed, kSpeedMark);
    }
  }
  static constexpr int32_t kXSpeed[2] = {300, -700};
  static constexpr int16_t kSpeedMark = 0x7777;
  // The sides whose speed magnitude was worked out since the marks were set ("p0", "p1"); the marks
  // are set again.
  std::vector<std::string> speed_calcs() {
    std::vector<std::string> sides;
    for (uint32_t s = 0; s < 2; ++s) {
      const int16_t v = c.ld(data(s), PlayerData::speed);
      if (v != kSpeedMark) {
        EXPECT_EQ(v, kXSpeed[s] < 0 ? -kXSpeed[s] : kXSpeed[s]) << "side " << s;
        sides.push_back(s == 0 ? "p0" : "p1");
      }
      c.st(data(s), PlayerData::speed, kSpeedMark);
    }
    return sides;
  }
  uint32_t tr() const { return kTrainingRoom; }
  template <class F, class T>
  void set(F f, T v) { c.st(kTrainingRoom, f, v); }
  template <class F>
  uint32_t pad_word(uint32_t s, F f) {
    return c.ld(PadPorts::port.at(s).in(core_addr(c, brc_sym_PadWork)), f);
  }
  uint32_t held(uint32_t s) { return pad_word(s, PadWork::held); }
  // The trainee's attack as the dummy's guard scan sees it.
  void trainee_attack(uint32_t flags) { c.st(player(0), CharacterWork::animeflags, ANIMEFLAG_TENSION | flags); }
};

TEST(InputFeed, DekustatIsZeroOnlyForTheSettingsDrivenDummy) {
  struct row {
    const char* name;
    uint32_t mode;
    uint32_t side;
    uint8_t source, recorder;
    int32_t want;
  };
  const row rows[] = {
      {"training off", 0x1, 1, 0, 0, 1},
      {"the trainee's side", GAME_MODE_TRAINING, 0, 0, 0, 1},
      {"the dummy played like a side", GAME_MODE_TRAINING, 1, 1, 0, 1},
      {"recording", GAME_MODE_TRAINING, 1, 0, 2, 1},
      {"playing back", GAME_MODE_TRAINING, 1, 0, 3, 1},
      {"recorder on standby", GAME_MODE_TRAINING, 1, 0, 1, 0},
      {"recorder off", GAME_MODE_TRAINING, 1, 0, 0, 0},
  };
  for (const row& r : rows) {
    training f;
    f.c.st(brc_sym_g_info, GameInfo::mode, r.mode);
    f.set(TrainingInfo::enemy_control, r.source);
    f.set(TrainingInfo::record_state, r.recorder);
    EXPECT_EQ(get_dekustat(f.c, f.player(r.side)), r.want) << r.name;
  }
}

// The dummy's held word from its stance and guard setting against the trainee's attack (1: to be
// guarded standing, 2: crouching); the dummy faces +x, so back is 0x8000.
TEST(InputFeed, DummyStanceAndGuard) {
  constexpr uint32_t kStandAttack = ANIMEFLAG_TYPE10;   // GetOtherAttackFlag & 3 == 1
  constexpr uint32_t kCrouchAttack = 0x800;             // == 2
  struct row {
    const char* name;
    uint8_t stance, guard;
    uint32_t attack, status, want;
  };
  const row rows[] = {
      {"stand, no guard", 0, 0, kCrouchAttack, 0, 0},
      {"crouch, no guard", 1, 0, kStandAttack, 0, KEY_DOWN},
      {"crouch guard stands up for a standing attack", 1, 1, kStandAttack, 0, KEY_BACK},
      {"crouch guard stays down for a low attack", 1, 1, kCrouchAttack, 0, KEY_BACK | KEY_DOWN},
      {"stand guard crouches for a low attack", 0, 1, kCrouchAttack, 0, KEY_BACK | KEY_DOWN},
      {"stand guard", 0, 1, kStandAttack, 0, KEY_BACK},
      {"jump guard", 2, 1, kStandAttack, 0, KEY_BACK | KEY_UP},
      {"jump guard trades up for down", 2, 1, kCrouchAttack, 0, KEY_BACK | KEY_DOWN},
      {"jump, airborne", 2, 0, kStandAttack, STATUS_AIRBORNE, KEY_DOWN},
      {"guard airborne and hit: no direction", 0, 1, kStandAttack, STATUS_AIRBORNE | STATUS_DAMAGED, 0},
      {"throw stance holds down", 3, 0, kStandAttack, 0, KEY_DOWN},
  };
  for (const row& r : rows) {
    training f;
    f.set(TrainingInfo::stance, r.stance);
    f.set(TrainingInfo::dummy_guard, r.guard);
    f.set(TrainingInfo::record_state, uint8_t(1));  // stance 3 idles only with the recorder at 0
    f.c.st(f.data(1), PlayerData::hitdisptime, uint8_t(40));
    f.trainee_attack(r.attack);
    f.status(1, r.status);
    ioexe_deku(f.c, 1);
    EXPECT_EQ(f.held(1), r.want) << r.name;
  }
  // Without the damage display running the guard setting does nothing.
  training f;
  f.set(TrainingInfo::stance, TRAINING_STANCE_CROUCH);
  f.set(TrainingInfo::dummy_guard, uint8_t(1));
  f.trainee_attack(kStandAttack);
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.held(1), KEY_DOWN);
}

TEST(InputFeed, ThrowStancePressesHighSlashAfter300IdleFields) {
  training f;
  f.set(TrainingInfo::stance, TRAINING_STANCE_THROW);
  for (int32_t i = 1; i <= 300; ++i) {
    ioexe_deku(f.c, 1);
    ASSERT_EQ(f.held(1), 0u) << "field " << i << ": only the horizontal bits stay";
  }
  EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::idle_count), 300);
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.held(1), kMasks1[3]) << "field 301 presses the dummy's High Slash";
  EXPECT_EQ(f.pad_word(1, PadWork::pressed), kMasks1[3]);
  EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::idle_count), 0) << "and counts again";
  ioexe_deku(f.c, 1);
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::idle_count), 2);
  f.c.st(f.player(1), CharacterWork::actno, uint16_t(5));
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::idle_count), 0) << "another act resets the count";
  // A character's own standing act counts as idle only for that character.
  f.c.st(f.player(1), CharacterWork::actno, uint16_t(145));
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::idle_count), 0) << "145 is idle only for character 11";
  f.c.st(f.player(1), CharacterWork::idno, uint16_t(11));
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::idle_count), 1);
}

TEST(InputFeed, RecoverySettings) {
  const uint32_t pk = kMasks1[0] | kMasks1[1];
  struct row {
    const char* name;
    uint8_t setting;
    uint32_t cancel;
    int16_t wait;
    uint32_t want;
  };
  const row rows[] = {
      {"none", TRAINING_RECOVERY_NONE, 0x800, 0, 0},
      {"forward", TRAINING_RECOVERY_FORWARD, 0x800, 0, KEY_FORWARD | pk},
      {"in place", TRAINING_RECOVERY_IN_PLACE, 0x800, 0, pk},
      {"back", TRAINING_RECOVERY_BACK, 0x800, 0, KEY_BACK | pk},
      {"back on the wait's last field", TRAINING_RECOVERY_BACK, 0, 1, KEY_BACK | pk},
      {"not yet: wait 2", TRAINING_RECOVERY_BACK, 0, 2, 0},
  };
  for (const row& r : rows) {
    training f;
    f.set(TrainingInfo::recovery, r.setting);
    f.c.st(f.player(1), CharacterWork::cancelflags, r.cancel);
    f.c.st(f.data(1), PlayerData::downtime, r.wait);
    ioexe_deku(f.c, 1);
    EXPECT_EQ(f.held(1), r.want) << r.name;
  }
  // Facing -x turns forward and back round.
  training turned;
  turned.face(1, 0);
  turned.set(TrainingInfo::recovery, TRAINING_RECOVERY_FORWARD);
  turned.c.st(turned.player(1), CharacterWork::cancelflags, 0x800u);
  ioexe_deku(turned.c, 1);
  EXPECT_EQ(turned.held(1), KEY_BACK | pk);
  // Random: one draw of the shared generator, its remainder by 3 picks {none, 0x2000, 0x8000}.
  const uint32_t directions[3] = {0, KEY_FORWARD, KEY_BACK};
  for (int32_t seed : {1, 2, 3, 12345}) {
    training f;
    f.set(TrainingInfo::recovery, TRAINING_RECOVERY_RANDOM);
    f.c.st(f.player(1), CharacterWork::cancelflags, 0x800u);
    const uint32_t seed_at = core_addr(f.c, brc_sym_RandomSeed);
    f.c.st_u32(seed_at, uint32_t(seed));
    const int32_t r = Random(f.c);
    const uint32_t after = f.c.ld_u32(seed_at);
    f.c.st_u32(seed_at, uint32_t(seed));
    ioexe_deku(f.c, 1);
    EXPECT_EQ(f.held(1), directions[uint32_t(r) % 3] | pk) << "seed " << seed;
    EXPECT_EQ(f.c.ld_u32(seed_at), after) << "one draw";
  }
  // The trainee's own side, or a dummy played like a side, does not recover by the setting.
  training own;
  own.set(TrainingInfo::side, 1);
  own.set(TrainingInfo::recovery, TRAINING_RECOVERY_BACK);
  own.c.st(own.player(1), CharacterWork::cancelflags, 0x800u);
  ioexe_deku(own.c, 1);
  EXPECT_EQ(own.held(1), 0u);
}

// Recording turns the trainee's words into the dummy's buttons and stores them at the frame; the stop
// button writes the end mark in all four streams; playback of the end mark empties held and pressed.
TEST(InputFeed, RecorderRecordsStopsAndPlaysBack) {
  training f;
  f.set(TrainingInfo::record_state, TRAINING_RECORDER_RECORDING);
  f.set(TrainingInfo::record_frame, int16_t(7));
  f.set(TrainingInfo::trainee_prev, KEY_UP | kMasks0[0]);                 // Punch
  f.set(TrainingInfo::trainee_held, KEY_DOWN | kMasks0[1] | kMasks0[4]);  // Kick, the fifth
  f.set(TrainingInfo::trainee_pressed, kMasks0[3] | 0x200);               // High Slash, a stray bit
  f.set(TrainingInfo::trainee_released, KEY_BACK | kMasks0[5]);           // the sixth is not translated
  ioexe_deku(f.c, 1);
  const uint32_t tr = f.tr();
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_prev.at(7)), KEY_UP | kMasks1[0]);
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_held.at(7)), KEY_DOWN | kMasks1[1] | kMasks1[4]);
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_pressed.at(7)), kMasks1[3]);
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_released.at(7)), KEY_BACK);
  EXPECT_EQ(f.held(1), KEY_DOWN | kMasks1[1] | kMasks1[4]);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::word_6c.at(1)), 1u) << "an input field counted";
  EXPECT_EQ(f.speed_calcs(), std::vector<std::string>{"p1"});
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_held.at(8)), 0u) << "only the frame is written";

  // The stop button, unless ignored.
  f.set(TrainingInfo::record_frame, int16_t(8));
  f.set(TrainingInfo::trainee_pressed, kStopButton);
  f.set(TrainingInfo::stop_ignored, uint8_t(1));
  ioexe_deku(f.c, 1);
  EXPECT_NE(f.c.ld(tr, TrainingInfo::rec_held.at(8)), 0xFFFFFFFFu) << "stop ignored";
  f.set(TrainingInfo::stop_ignored, uint8_t(0));
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_prev.at(8)), 0xFFFFFFFFu);
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_held.at(8)), 0xFFFFFFFFu);
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_pressed.at(8)), 0xFFFFFFFFu);
  EXPECT_EQ(f.c.ld(tr, TrainingInfo::rec_released.at(8)), 0xFFFFFFFFu);

  // Playback: frame 7 gives back its four words, frame 8's end mark empties held and pressed only.
  f.set(TrainingInfo::record_state, TRAINING_RECORDER_PLAYBACK);
  f.set(TrainingInfo::record_frame, int16_t(7));
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.pad_word(1, PadWork::prev_held), KEY_UP | kMasks1[0]);
  EXPECT_EQ(f.held(1), KEY_DOWN | kMasks1[1] | kMasks1[4]);
  EXPECT_EQ(f.pad_word(1, PadWork::pressed), kMasks1[3]);
  EXPECT_EQ(f.pad_word(1, PadWork::released), KEY_BACK);
  f.set(TrainingInfo::record_frame, int16_t(8));
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.held(1), 0u);
  EXPECT_EQ(f.pad_word(1, PadWork::pressed), 0u);
  EXPECT_EQ(f.pad_word(1, PadWork::released), KEY_BACK) << "left as it was";
}

// A recorder frame outside the streams traps naming it before anything is written.
TEST(InputFeed, RecorderFrameOutsideTheStreamsTraps) {
  for (int16_t frame : {int16_t(900), int16_t(-1)}) {
    for (uint8_t state : {TRAINING_RECORDER_RECORDING, TRAINING_RECORDER_PLAYBACK}) {
      training f;
      f.set(TrainingInfo::record_state, state);
      f.set(TrainingInfo::record_frame, frame);
      f.set(TrainingInfo::trainee_held, 0x1234u);
      const std::vector<uint8_t> before = battle_kit::bytes(f.c, f.tr() + TrainingInfo::bytes, 64);
      const std::string what = brc_test::trap_what([&] { ioexe_deku(f.c, 1); });
      EXPECT_NE(what.find("recorder frame " + std::to_string(frame)), std::string::npos) << what;
      EXPECT_EQ(brc_test::trap_of([&] { ioexe_deku(f.c, 1); }), WASM_RT_TRAP_OOB);
      EXPECT_EQ(battle_kit::bytes(f.c, f.tr() + TrainingInfo::bytes, 64), before);
    }
  }
  training f;
  f.set(TrainingInfo::record_state, TRAINING_RECORDER_RECORDING);
  f.set(TrainingInfo::record_frame, int16_t(899));
  f.set(TrainingInfo::trainee_held, kMasks0[0]);
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::rec_held.at(899)), kMasks1[0]) << "the last frame is inside";
}

TEST(InputFeed, OutsideTheFightTheDummysWordsAreZero) {
  training f;
  f.set(TrainingInfo::stance, TRAINING_STANCE_CROUCH);
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 3);
  f.pad(1, 0x1, 0x1, 0x1);
  f.keys(1, 0x1, 0x1, 0x1);
  ioexe_deku(f.c, 1);
  EXPECT_EQ(f.held(1), 0u);
  EXPECT_EQ(f.pad_word(1, PadWork::pressed), 0u);
  EXPECT_EQ(f.pad_word(1, PadWork::released), 0u);
  EXPECT_EQ(f.pad_word(1, PadWork::prev_held), 0u);
  const uint32_t keys = core_addr(f.c, brc_sym_KeyState) + KeyState::bytes;
  EXPECT_EQ(f.c.ld(keys, KeyState::held) | f.c.ld(keys, KeyState::pressed) | f.c.ld(keys, KeyState::released), 0u);
}

// The practice demonstration's steps: the first field adds the fifth and sixth buttons and START to
// the previous word; a step's directions turn with the facing; after the last step (-1, -1).
TEST(InputFeed, PracticeStepsEndAtMinusOne) {
  training f;
  f.face(0, 0);  // the trainee faces -x: forward is left (0x8000)
  const uint32_t items = kTables;
  const uint32_t steps = kTables + 0x100;
  const uint16_t idno = f.c.ld(f.player(0), CharacterWork::idno);
  f.c.st_u32(core_addr(f.c, brc_sym_prac_table) + 8u * idno + 4u, items);
  f.c.st_u32(items + 16 + 8, steps);  // item 1
  const int32_t durations[3] = {2, 1, -1};
  const uint32_t inputs[3] = {0x1 | 0x200, 0x8 | 0x10 | 0x800, 0};
  for (uint32_t k = 0; k < 3; ++k) {
    f.c.st_u32(steps + 12 * k, uint32_t(durations[k]));
    f.c.st_u32(steps + 12 * k + 4, inputs[k]);
  }
  f.set(TrainingInfo::prac_item, 1);
  f.set(TrainingInfo::prac_count, 0);
  f.set(TrainingInfo::prac_step, 0);
  f.pad(0, KEY_START | 0x4000);

  struct field_want {
    uint32_t prev, held;
    int32_t count, step;
  };
  const uint32_t first = kMasks0[0] | KEY_BACK | KEY_START;
  const uint32_t second = kMasks0[3] | kMasks0[4] | KEY_DOWN | KEY_START;
  const field_want wants[] = {
      {kMasks0[4] | kMasks0[5] | KEY_START, first, 1, 0},
      {first, first, 0, 1},
      {first, second, -1, -1},
  };
  for (const field_want& w : wants) {
    training_execute_prac(f.c);
    EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::trainee_prev), w.prev);
    EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::trainee_held), w.held);
    EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::trainee_pressed), w.held & ~w.prev);
    EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::trainee_released), w.prev & ~w.held);
    EXPECT_EQ(f.held(0), w.held);
    EXPECT_EQ(f.pad_word(0, PadWork::prev_held), w.prev);
    EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::prac_count), w.count);
    EXPECT_EQ(f.c.ld(f.tr(), TrainingInfo::prac_step), w.step);
  }
  f.pad(0, 0x77);
  training_execute_prac(f.c);
  EXPECT_EQ(f.held(0), 0x77u) << "no practice runs: nothing written";
}

// A played side in training: the practice runs for the trainee from ioexe_play, the input is counted
// and the key data follow the pad.
TEST(InputFeed, PlayedSideCountsItsInput) {
  training f;
  f.pad(0, KEY_UP);
  ioexe_play(f.c, 0);
  EXPECT_EQ(f.speed_calcs(), std::vector<std::string>{"p0"});
  ioexe_play(f.c, 0);
  EXPECT_EQ(f.speed_calcs(), std::vector<std::string>{"p0"});
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::word_6c.at(0)), 2u);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_KeyState), KeyState::held), KEY_UP);
  // Referee state 3 with its countdown at 0 empties the keys; with a countdown running they stay.
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 3);
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeTimer), 5);
  ioexe_play(f.c, 0);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_KeyState), KeyState::held), KEY_UP);
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeTimer), 0);
  ioexe_play(f.c, 0);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_KeyState), KeyState::held), 0u);
  // A work not in use is left alone.
  f.status(0, 0, STATUS_ALIVE);
  ioexe_play(f.c, 0);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::word_6c.at(0)), 4u);
}

TEST(InputFeed, SurvivalClockKeepsWholeSecondsUpToLevel99) {
  for (int16_t level : {int16_t(99), int16_t(100)}) {
    training f;
    const uint32_t sv = fight::kSurvival;
    const int32_t times[10] = {61, 119, 120, 59, 0, 0, 0, 0, 0, 3600};
    for (uint32_t i = 0; i < 10; ++i) f.c.st(sv, SvInfo::fight_times.at(i), times[i]);
    f.c.st(sv, SvInfo::time, 5000);
    f.c.st(sv, SvInfo::level, level);
    sv_timehosei(f.c);
    EXPECT_EQ(f.c.ld(sv, SvInfo::time), level == 99 ? 60 + 60 + 120 + 3600 : 5000) << level;
    EXPECT_EQ(f.c.ld(sv, SvInfo::fight_times.at(1)), 60) << "stored back cut";
    EXPECT_EQ(f.c.ld(sv, SvInfo::fight_times.at(3)), 0);
  }
  // From the played side: fighting counts a field, otherwise the clock is recomputed.
  training f;
  f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_SURVIVAL | 0x1);
  const uint32_t sv = fight::kSurvival;
  f.c.st(sv, SvInfo::time, 10);
  f.c.st(sv, SvInfo::fight_times.at(0), 130);
  ioexe_play(f.c, 0);
  EXPECT_EQ(f.c.ld(sv, SvInfo::time), 11);
  f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), 3);
  ioexe_play(f.c, 0);
  EXPECT_EQ(f.c.ld(sv, SvInfo::time), 120);
}

TEST(InputFeed, ChangeKeyLRMirrorsForTheStorySideOnTheRight) {
  struct row {
    int32_t story_side;
    uint32_t in, out;
  };
  const row rows[] = {
      {0, KEY_FORWARD | 0x10, KEY_FORWARD | 0x10}, {1, KEY_FORWARD | 0x10, KEY_BACK | 0x10},
      {1, KEY_BACK | KEY_UP, KEY_FORWARD | KEY_UP}, {1, KEY_FORWARD | KEY_BACK, KEY_BACK},
      {1, KEY_DOWN, KEY_DOWN},
  };
  for (const row& r : rows) {
    training f;
    f.c.st(brc_sym_story, StoryProgress::side, r.story_side);
    EXPECT_EQ(change_keyLR(f.c, r.in), r.out) << r.story_side << " " << r.in;
  }
}

// A scripted story battle: kind 2 presses once over its duration, kind 3 holds, other kinds only
// face; the index steps by 2; the flags mirror for the story side on the right.
TEST(InputFeed, StoryScriptSteps) {
  training f;
  f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_STORY | 0x1);
  f.c.st(brc_sym_story, StoryProgress::side, 1);
  f.c.st(brc_sym_story, StoryProgress::entry_running, 1);
  f.c.st(brc_sym_story, StoryProgress::chapter, uint8_t(2));
  f.c.st(brc_sym_story, StoryProgress::scene, uint8_t(3));
  f.c.st(brc_sym_story, StoryProgress::direction.at(0), 0);
  const uint32_t chapters = kTables, chapter = kTables + 0x40, script = kTables + 0x200;
  const uint16_t id = f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1));
  f.c.st_u32(core_addr(f.c, brc_sym_ChapterTables) + 4u * id, chapters);
  f.c.st_u32(chapters + 4, chapter);                  // chapter 2
  f.c.st_u32(chapter + 2 * StoryScene::bytes + 16, script);  // scene 3's script
  const int32_t entries[3][3] = {{2, int32_t(0x80 | KEY_FORWARD), 2}, {3, 0x40, 2}, {0, 0x80, 1}};
  for (uint32_t k = 0; k < 3; ++k)
    for (uint32_t w = 0; w < 3; ++w) f.c.st_u32(script + 24 * k + 4 * w, uint32_t(entries[k][w]));
  f.face(1, 1);
  const uint32_t kick = kMasks1[1];
  const uint32_t want[] = {kMasks1[0] | KEY_BACK, 0, kick, kick, 0};
  const int32_t index[] = {0, 2, 2, 4, 4};
  for (uint32_t i = 0; i < 5; ++i) {
    ioexe_play(f.c, 1);
    EXPECT_EQ(f.held(1), want[i]) << "field " << i;
    EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::last_pad.at(1)), want[i]);
    EXPECT_EQ(f.c.ld(brc_sym_story, StoryProgress::list_index.at(0)), index[i]) << "field " << i;
  }
  EXPECT_EQ(f.pad_word(1, PadWork::pressed), 0u);
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::direction), 0) << "faces by the script's word";
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::word_6c.at(1)), 0u) << "a script is not the side's own input";
}

}  // namespace input_feed_test

namespace input_feed_test {

TEST(InputFeed, ComboCorrectionAndYSpeedSub) {
  struct row {
    uint8_t combo;
    int32_t correction, v, want;
  };
  const row rows[] = {
      {4, 0, -400, -400},   {5, 0, -400, -400},   {6, 1, -400, -394},  {34, 29, -400, -207},
      {35, 30, -400, -200}, {200, 30, 601, 301},  {0, 0, 40000, -25536},  // kept to 16 bits
  };
  for (const row& r : rows) {
    fight f;
    f.c.st(f.data(0), PlayerData::combo, r.combo);
    EXPECT_EQ(combo_correction(f.c, f.player(0)), r.correction) << int(r.combo);
    EXPECT_EQ(yspeedsub(f.c, f.player(0), r.v), r.want) << int(r.combo) << " " << r.v;
  }
}

}  // namespace input_feed_test
