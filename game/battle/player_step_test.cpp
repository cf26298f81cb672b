#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/bounds.h"
#include "game/battle/commands.h"
#include "game/battle/player.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/keys.h"
#include "game/modes/replay.h"
#include "game/records/rows/replay.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/userinfo.h"
#include "game/modes/training.h"
#include "game/system/rows/boot.h"

namespace player_step_test {

using battle_kit::fight;

constexpr uint32_t kTrainingRoom = 0xA00000;  // the full TrainingInfo, larger than the kit's room
constexpr uint32_t kUnsaved = 0x5A5A0000u;      // a training pad word no save writes
constexpr uint32_t kButton = 0x20;            // a pad button no facing mirrors

// A fight (by default SL on side 0, KY on side 1) apart and facing each other, both in act 0, a kit act that
// logs its calls, so the log shows the order of the players' acts.
struct stepping : fight {
  explicit stepping(int16_t id0 = 1, int16_t id1 = 2) : fight(id0, id1) {
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s)
      acts(s, {{0, CORE_FN_NAMED("kit_test_act_0", battle_kit::test_act<0>, 0)}});
    c.st_u32(battle_kit::kTestLog, 0);
    quiet_checks();  // also places the rows the pass reads
    place(0, -10000);
    place(1, 10000);
    face(0, 1);
    face(1, 0);
    c.st_u32(core_addr(c, brc_sym_tr_info), kTrainingRoom);
    c.fill(kTrainingRoom, 0, TrainingInfo::bytes);
    c.st(kTrainingRoom, TrainingInfo::prac_count, -1);
    c.st(kTrainingRoom, TrainingInfo::prac_step, -1);
  }
  void counter(int32_t n) { c.st_u32(core_addr(c, brc_sym_field_counter), uint32_t(n)); }
  // The sides in the order their acts ran since the last look.
  std::string act_order() {
    std::string out;
    for (const std::string& call : test_calls()) out += call == "act0(p0)" ? "0" : call == "act0(p1)" ? "1" : "?";
    c.st_u32(battle_kit::kTestLog, 0);
    return out;
  }
  uint32_t key_held(uint32_t s) const { return c.ld(core_addr(c, brc_sym_KeyState) + s * KeyState::bytes, KeyState::held); }
  uint32_t pad_held(uint32_t port) const {
    return c.ld(PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)), PadWork::held);
  }
};

// A player just hit goes first; then one outside the damaged state; ties follow the field parity.
TEST(PlayerStep, FirstSideByHitMarkThenDamagedStateThenParity) {
  struct row {
    const char* what;
    uint8_t mark0, mark1;
    bool damaged0, damaged1;
    int32_t counter;
    const char* order;
  };
  const row rows[] = {
      {"both marked: side 0", 1, 1, false, false, 1, "01"},
      {"side 1 marked beats side 0's damaged state", 0, 1, false, true, 0, "10"},
      {"side 0 marked though damaged", 1, 0, true, false, 1, "01"},
      {"side 0 damaged goes second", 0, 0, true, false, 0, "10"},
      {"side 1 damaged goes second", 0, 0, false, true, 1, "01"},
      {"both damaged, even field", 0, 0, true, true, 2, "01"},
      {"both damaged, odd field", 0, 0, true, true, 3, "10"},
      {"neither, even field", 0, 0, false, false, 4, "01"},
      {"neither, odd field", 0, 0, false, false, 5, "10"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    stepping f;
    f.counter(r.counter);
    f.c.st(fight::player(0), CharacterWork::damageflag, r.mark0);
    f.c.st(fight::player(1), CharacterWork::damageflag, r.mark1);
    if (r.damaged0) f.status(0, STATUS_DAMAGED);
    if (r.damaged1) f.status(1, STATUS_DAMAGED);
    f.pass();
    EXPECT_EQ(f.act_order(), r.order);
  }
}

// A side whose work is not in use is skipped by every step.
TEST(PlayerStep, ASideNotInUseIsSkipped) {
  stepping f;
  f.status(1, 0, STATUS_ALIVE);
  f.speed(1, 700);
  f.pass();
  EXPECT_EQ(f.act_order(), "0");
  EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::posx), 10000);
}

// The training dummy takes its settings only when the mode word is exactly training with the other
// side playing; any further bit feeds it like a played side, from its pad.
TEST(PlayerStep, TrainingDummyOnlyAtExactlyTrainingAndTheOtherSidesBit) {
  struct row {
    uint32_t mode;
    bool dummy;
  };
  for (const row& r : {row{0x101, true}, row{0x111, false}, row{0x102, false}}) {
    SCOPED_TRACE(testing::Message() << std::hex << r.mode);
    stepping f;
    f.c.st(kTrainingRoom, TrainingInfo::trainee_held, kUnsaved);
    f.c.st(brc_sym_g_info, GameInfo::mode, r.mode);
    f.pad(0, kButton, kButton);
    f.pad(1, kButton, kButton);
    f.pass();
    EXPECT_EQ((f.key_held(1) & kButton) != 0, !r.dummy) << "side 1's keys from its pad unless it is the dummy";
    EXPECT_EQ(f.c.ld(kTrainingRoom, TrainingInfo::trainee_held), kButton) << "the trainee's keys saved";
    EXPECT_EQ(f.c.ld(kTrainingRoom, TrainingInfo::trainee_prev), kUnsaved) << "once: the word before is the planted one";
  }
}

// With the dummy played like any side, the trainee's keys are not saved and the dummy takes its pad.
TEST(PlayerStep, APlayedDummyTakesItsPadAndNoKeysAreSaved) {
  stepping f;
  f.c.st(kTrainingRoom, TrainingInfo::trainee_held, kUnsaved);
  f.c.st(brc_sym_g_info, GameInfo::mode, 0x101u);
  f.c.st(kTrainingRoom, TrainingInfo::enemy_control, uint8_t(1));
  f.pad(1, kButton, kButton);
  f.pass();
  EXPECT_EQ(f.c.ld(kTrainingRoom, TrainingInfo::trainee_held), kUnsaved) << "no keys saved";
  EXPECT_EQ(f.key_held(1) & kButton, kButton);
}

// Replay playback: the side not recorded has neutral words yet its direction ring advances; the
// recorded side is fed from the recording's frame after both input passes, whichever side goes first.
TEST(PlayerStep, ReplayPlaybackFeedsTheRecordedSideAfterBothPasses) {
  for (const int32_t counter : {0, 1}) {  // the parity chooses the first side
    SCOPED_TRACE(counter);
    stepping f;
    f.counter(counter);
    f.t.place(brc_sym_FreezeCount);
    f.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_REPLAY | 0x1u);
    f.c.st(brc_sym_sc, SystemControl::replay_state, REPLAY_PLAYBACK);
    // Side 1 recorded; its frame 0 holds its first configured button, Square here.
    const uint32_t rec = core_addr(f.c, brc_sym_ReplayRecord);
    f.c.st(UserInfo::keys.at(1).in(brc_sym_userinfo), KeyConfig::masks.at(0), 0x80u);
    f.c.st(rec, ReplayRecord::side, int8_t(1));
    f.c.st(rec, ReplayRecord::frame_count, 0);
    for (auto stream : {ReplayRecord::held, ReplayRecord::pressed, ReplayRecord::released, ReplayRecord::held_before})
      f.c.st(rec, stream.at(0), uint16_t(0x1));
    f.pad(0, kButton, kButton);
    f.pad(1, kButton, kButton);
    f.keys(0, kButton, kButton);
    f.ring(0, {{3, 5}}, 2);
    f.pass();
    EXPECT_EQ(f.c.ld(rec, ReplayRecord::frame_count), 1);
    EXPECT_EQ(f.pad_held(0), 0u);
    EXPECT_EQ(f.key_held(0), 0u);
    EXPECT_EQ(f.pad_held(1), 0x80u) << "port 1 fed from the recording, its live word gone";
    EXPECT_EQ(f.key_held(1) & 0x80u, 0x80u) << "side 1 played from the recording's word";
    const uint32_t ring = core_addr(f.c, brc_sym_DirectionHistory);
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_DirectionIndex)), 3u) << "a new neutral entry";
    EXPECT_EQ(f.c.ld(ring + 3 * DirectionEntry::bytes, DirectionEntry::count), 1);
  }
}

// The pushback: 50 either way is dropped without a move, 51 moves by 51 and leaves 43; the one-shot
// shift is taken with it; hit stop leaves both.
TEST(PlayerStep, PushBackAndShift) {
  struct row {
    int32_t xback, xshift;
    uint8_t hitstop;
    int32_t x, xback_after, xshift_after;
  };
  const row rows[] = {
      {50, 0, 0, 1000, 0, 0},      {-50, 0, 0, 1000, 0, 0},     {51, 0, 0, 949, 43, 0},
      {-51, 0, 0, 1051, -43, 0},   {600, 0, 0, 400, 500, 0},    {-605, 0, 0, 1605, -505, 0},
      {0, 200, 0, 800, 0, 0},      {51, 200, 3, 1000, 51, 200},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.xback << " " << r.xshift << " " << int(r.hitstop));
    fight f;
    const uint32_t w = fight::player(0);
    f.place(0, 1000);
    f.c.st(w, CharacterWork::slidex, r.xback);
    f.c.st(w, CharacterWork::pushx, r.xshift);
    f.c.st(w, CharacterWork::hitstop, r.hitstop);
    PlayerMove2(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), r.x);
    EXPECT_EQ(f.c.ld(w, CharacterWork::slidex), r.xback_after);
    EXPECT_EQ(f.c.ld(w, CharacterWork::pushx), r.xshift_after);
  }
}

// The move: the speed unless x motion is suspended; nothing in hit stop.
TEST(PlayerStep, MoveBySpeedUnlessSuspendedOrInHitStop) {
  struct row {
    uint8_t jumpflags, hitstop;
    int32_t x;
  };
  for (const row& r : {row{0, 0, 1300}, row{JUMP_FREEZE_X, 0, 1000}, row{0, 1, 1000}}) {
    fight f;
    const uint32_t w = fight::player(0);
    f.place(0, 1000);
    f.speed(0, 300);
    f.c.st(fight::data(0), PlayerData::jumpflags, r.jumpflags);
    f.c.st(w, CharacterWork::hitstop, r.hitstop);
    PlayerMove(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), r.x) << int(r.jumpflags) << " " << int(r.hitstop);
  }
}

// In the pass: outside hit stop the shift and pushback move the player; in hit stop neither does, yet the screen bounds and the push-apart still act on it.
TEST(PlayerStep, HitStopKeepsThePlaceButBoundsAndPushApartAct) {
  for (uint8_t hitstop : {uint8_t(0), uint8_t(5)}) {
    SCOPED_TRACE(int(hitstop));
    stepping f;
    const uint32_t w = fight::player(0);
    f.c.st(w, CharacterWork::slidex, 100);
    f.c.st(w, CharacterWork::pushx, 20);
    f.c.st(w, CharacterWork::hitstop, hitstop);
    f.pass();
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), hitstop ? -10000 : -10000 - 20 - 100);
    EXPECT_EQ(f.c.ld(w, CharacterWork::slidex), hitstop ? 100 : 84);
  }
  {
    stepping f;
    const uint32_t w = fight::player(0);
    f.place(0, fight::kScreenLeft);
    f.c.st(w, CharacterWork::hitstop, uint8_t(5));
    f.pass();
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), fight::kScreenLeft + SCREEN_MARGIN) << "held inside the screen";
  }
  {
    stepping f;
    const uint32_t bodies = core_addr(f.c, brc_sym_BodyTables);
    for (uint32_t id : {1u, 2u}) f.c.st(bodies, BodyTables::stand_extent.at(id), int16_t(3000));
    f.place(0, -1000);
    f.place(1, 1000);
    for (uint32_t s = 0; s < PLAYER_WORKS; ++s) f.c.st(fight::player(s), CharacterWork::hitstop, uint8_t(5));
    f.pass();
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::posx), -3000);
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::posx), 3000);
  }
}

// A player pinned at a world wall while damaged or guarding passes its hit-back shift to the other.
TEST(PlayerStep, APinnedPlayerPassesItsShiftToTheOther) {
  struct row {
    uint32_t status;
    int32_t other_x;
  };
  for (const row& r : {row{STATUS_DAMAGED, 10000 - 700}, row{STATUS_GUARDING, 10000 - 700}, row{0, 10000}}) {
    SCOPED_TRACE(r.status);
    stepping f(2, 4);  // characters without a guard special of their own
    f.place(0, -WORLD_EDGE - 100);
    f.c.st(fight::player(0), CharacterWork::actvalue2, 700);
    f.status(0, r.status | STATUS_SIDE0);
    f.camera_flags(SCREEN_NO_SCREEN_BOUNDS);
    f.pass();
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::posx), r.other_x);
  }
}

// `stateflags` 0x400 runs the animation twice more and is cleared.
TEST(PlayerStep, ExtraAnimationStepsOnce) {
  uint16_t times[2] = {};
  for (int k = 0; k < 2; ++k) {
    stepping f;
    f.anime(0, 0, 20);
    SetAnimeNo(f.c, fight::player(0), 0);
    if (k == 1) f.c.st(fight::data(0), PlayerData::stateflags, PLAYER_STATE_EXTRA_ANIME);
    f.pass();
    times[k] = f.c.ld(fight::player(0), CharacterWork::frametime);
    if (k == 1) {
      EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::stateflags) & PLAYER_STATE_EXTRA_ANIME, 0);
    }
  }
  EXPECT_EQ(times[1], times[0] + 2);
}

}  // namespace player_step_test
