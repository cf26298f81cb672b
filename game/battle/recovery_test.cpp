// The air recovery's gates and its three rolls, turning round by act and character, and the win pose:
// the pairs before the list, the buttons, the second draw for an empty slot, and JM's key hook.
#include "game/battle/recovery.h"

#include <gtest/gtest.h>

#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/chars/checks.h"
#include "game/chars/jm.h"
#include "game/draw/play_param.h"
#include "game/effects/cockpit.h"
#include "game/system/pads.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/recovery.h"
#include "game/draw/rows/play_param.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"

namespace recovery_test {

using battle_kit::fight;

// Where the tests place JM's win hook, which only the executable's symbol table places in one release.
constexpr uint32_t kJMHookCode = 0x1F2040;
constexpr int16_t kRise = -1500;    // side 0's recovery y speed (the jump's)
// The fixture writes this jump gravity into side 0's play parameters, and a recovery copies it to
// CharacterWork::gravity.
constexpr int16_t kGravity = 90;

// A fight whose side 0 is a computer player falling at (0, -5000) with two buttons pressed, which is
// a recovery input; `texts` collects the screen texts.
struct falling : fight {
  // Each successful recovery queues one message, so the count of texts equals the count of
  // recoveries.
  std::vector<std::string> texts() { return battle_kit::queued_messages(c); }
  falling() {
    // The RECOVERY text has to be in guest memory before font_entry can queue it.
    brc_test::write_data(c, brc_data_recovery);
    const uint32_t pd = data(0);
    c.st(pd, PlayerData::cpu, uint8_t(1));
    // Each button has one keymask bit, 0x10 through 0x80, which the win-pose tests also use.
    c.st(pd, PlayerData::keymask.at(0), 0x10u);
    c.st(pd, PlayerData::keymask.at(1), 0x20u);
    c.st(pd, PlayerData::keymask.at(2), 0x40u);
    c.st(pd, PlayerData::keymask.at(3), 0x80u);
    // Two buttons are pressed together. In the gate cases, one button (0x10) gives no recovery.
    pressed(0x30);
    const uint32_t pp = core_addr(c, brc_sym_PlayParam);
    c.st(pp, play_param(PLAY_PARAM_JUMP_Y, 0), kRise);
    c.st(pp, play_param(PLAY_PARAM_JUMP_GRAVITY, 0), kGravity);
    // At y -5000 the player is not high enough for the 100-pixel rule. The start passes only
    // because yspeed 300 is a slow fall.
    place(0, 0, -5000);
    speed(0, 1001, 300);
    face(0, 1);
    status(0, STATUS_AIRBORNE | STATUS_DOWN | STATUS_HALF_DAMAGE);
    // This sets the air-state bits plus bit 0, so the recovery's mask can be seen keeping bit 0:
    // 0x3001 becomes 0x201.
    c.st(player(0), CharacterWork::drawflags, 0x3001u);
  }
  uint32_t keys() { return core_addr(c, brc_sym_KeyState); }
  // These write the first KeyState entry, which is the one side 0 reads.
  void pressed(uint32_t bits) { c.st(keys(), KeyState::pressed, bits); }
  void held(uint32_t bits) { c.st(keys(), KeyState::held, bits); }
};

// Each case checks the edges of the gate. 500 is the last slow fall, -10000 is the first height
// above -9999, a held direction saves a fast fall, and the lock and a single button both refuse.
TEST(Recovery, GatesByFallHeightDirectionAndLock) {
  struct Case {
    const char* what;
    int32_t yspeed, posy;
    uint32_t held, status, pressed;
    int32_t result;
  };
  const Case cases[] = {
      {"slow fall", 500, -100, 0, 0, 0x30, 1},
      {"fast fall, low", 501, -100, 0, 0, 0x30, 0},
      {"fast fall, just under 100 pixels", 501, -9999, 0, 0, 0x30, 0},
      {"fast fall, 100 pixels up", 501, -10000, 0, 0, 0x30, 1},
      {"fast fall, forward held", 501, -100, KEY_FORWARD, 0, 0x30, 1},
      {"fast fall, back held", 501, -100, KEY_BACK, 0, 0x30, 1},
      {"locked", 500, -100, KEY_FORWARD, STATUS_LOCKED, 0x30, 0},
      {"one button", 500, -100, 0, 0, 0x10, 0},
  };
  for (const Case& k : cases) {
    falling f;
    f.place(0, 0, k.posy);
    f.speed(0, 1001, k.yspeed);
    f.held(k.held);
    f.pressed(k.pressed);
    f.status(0, k.status);
    EXPECT_EQ(UkemiCheck(f.c, fight::player(0)), k.result) << k.what;
    // A refused recovery must leave actno at 0 as well as return 0.
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::actno), k.result != 0 ? 0x42 : 0) << k.what;
    EXPECT_EQ(f.texts().size(), size_t(k.result)) << k.what;
  }
}

// Every case starts at xspeed 1001 and yspeed 300, with rise -1500.
TEST(Recovery, RollsByDirectionAndWall) {
  struct Case {
    const char* what;
    uint32_t held, status;
    uint8_t face;
    int32_t xspeed, yspeed;  // after (before: 1001, 300)
    uint8_t invincible;
  };
  const Case cases[] = {
      {"forward", KEY_FORWARD, 0, 1, 500 + 800, kRise, 16},
      {"forward at a wall", KEY_FORWARD, STATUS_EDGE, 1, 500 + 1300, kRise, 16},
      {"forward facing left", KEY_FORWARD | KEY_BACK, 0, 0, 500 - 800, kRise, 16},
      {"back", KEY_BACK, STATUS_EDGE, 1, 500 - 600, kRise / 2, 14},
      {"neutral", 0, 0, 1, 1001, 300 + kRise / 2, 16},
  };
  for (const Case& k : cases) {
    falling f;
    f.held(k.held);
    f.face(0, k.face);
    f.status(0, k.status);
    const uint32_t w = fight::player(0);
    const uint32_t pd = fight::data(0);
    // A non-negative downtime is set first, so the reset to -1 can be seen.
    f.c.st(pd, PlayerData::downtime, int16_t(40));
    ASSERT_EQ(UkemiCheck(f.c, w), 1) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed) << k.what;
    EXPECT_EQ(f.c.ld(pd, PlayerData::invincible), k.invincible) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), kGravity) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::drawflags), 0x201u) << k.what;
    EXPECT_EQ(f.c.ld(pd, PlayerData::highlight), 6) << k.what;
    EXPECT_EQ(f.c.ld(pd, PlayerData::downtime), -1) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & (STATUS_DOWN | STATUS_HALF_DAMAGE), 0u) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 0x42) << k.what;
    EXPECT_EQ(f.texts(), std::vector<std::string>{"0 RECOVERY"}) << k.what;
  }
}

// The flash takes the player's x and sits 6000 higher, at -5000 - 6000. It lands in the first
// effect slot.
TEST(Recovery, FlashesAboveThePlayer) {
  falling f;
  f.place(0, 2500, -5000);
  ASSERT_EQ(UkemiCheck(f.c, fight::player(0)), 1);
  const uint32_t flash = battle_kit::work(battle_kit::kEffects, 0);
  EXPECT_EQ(f.c.ld(flash, CharacterWork::idno), EFFECT_RECOVERY);
  EXPECT_EQ(f.c.ld(flash, CharacterWork::posx), 2500);
  EXPECT_EQ(f.c.ld(flash, CharacterWork::posy), -11000);
}

TEST(Recovery, TurnActsByActAndCharacter) {
  struct Case {
    const char* what;
    uint16_t idno, act;
    uint8_t face;
    int32_t x0, x1;  // side 0's and side 1's x
    int32_t result, turn;
  };
  const Case cases[] = {
      {"standing, facing right, passed", 1, 0, 1, 0, -100, 1, 17},
      {"standing, facing left, passed", 1, 0, 0, 0, 100, 1, 18},
      {"walking", 1, 5, 1, 0, -100, 1, 17},
      {"walking back", 1, 6, 0, 0, 100, 1, 18},
      {"its own stand", 1, 61, 1, 0, -100, 1, 17},
      {"crouching, facing right", 1, 1, 1, 0, -100, 1, 19},
      {"crouching, facing left", 1, 1, 0, 0, 100, 1, 20},
      {"character 11's act 145", 11, 145, 1, 0, -100, 1, 17},
      {"act 145 of another", 13, 145, 1, 0, -100, 0, 0},
      {"character 13's act 82", 13, 82, 0, 0, 100, 1, 18},
      {"act 82 of another", 11, 82, 0, 0, 100, 0, 0},
      {"an attack", 1, 200, 1, 0, -100, 0, 0},
      {"in front", 1, 0, 1, 0, 100, 0, 0},
      {"level", 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    // Side 0's character is k.idno, so turns_standing's per-character acts can be tested.
    fight f(int16_t(k.idno), 2);
    const uint32_t w = fight::player(0);
    f.c.st(w, CharacterWork::actno, k.act);
    f.face(0, k.face);
    f.place(0, k.x0);
    f.place(1, k.x1);
    EXPECT_EQ(TurnCheck(f.c, w), k.result) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.result != 0 ? k.turn : k.act) << k.what;
    // The facing never changes in these cases. A turn shows only as the turn act.
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), k.face) << k.what;
  }
}

// Side 1 attacks from behind. A guarding player ends up facing it with actno untouched, and a
// non-guarding one keeps its facing and gets turn act 17.
TEST(Recovery, AnAttackBehindTurnsToGuardWhenAGuardHolds) {
  for (bool guarding : {true, false}) {
    fight f;
    const uint32_t w = fight::player(0);
    f.face(0, 1);
    f.place(0, 0);
    f.place(1, -100);
    f.attack(fight::player(1), ANIMEFLAG_TENSION | 0x800);
    if (guarding) f.status(0, STATUS_GUARDING);
    EXPECT_EQ(TurnCheck(f.c, w), 1) << guarding;
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), guarding ? 0 : 1) << "turned to the attacker, else back";
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), guarding ? 0 : 17) << "no turn act while guarding";
  }
}

// With no attack, the result follows STATUS_GUARDING alone, and a failed check restores facing 1.
TEST(Recovery, TurnToGuardKeepsTheTurnOnlyWhenGuarding) {
  for (bool guarding : {true, false}) {
    fight f;
    const uint32_t w = fight::player(0);
    f.face(0, 1);
    f.place(0, 0);
    f.place(1, -100);
    if (guarding) f.status(0, STATUS_GUARDING);
    EXPECT_EQ(TurnGuardCheck(f.c, w), guarding ? 1 : 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), guarding ? 0 : 1) << guarding;
  }
}

// The win poses of side 0's character (5 unless given) against character 3.
struct winner : fight {
  explicit winner(int16_t idno = 5) : fight(idno, 3) {
    // The masks are 0x10, 0x20, 0x40 and 0x80 for slots 0 to 3.
    for (uint32_t b = 0; b < 4; ++b) c.st(data(0), PlayerData::keymask.at(b), 0x10u << b);
  }
  // This matches WinActionTable::id: the table's address plus idno times 16 bytes.
  uint32_t row() { return core_addr(c, brc_sym_WinActionTable) + c.ld(player(0), CharacterWork::idno) * WinActions::bytes; }
  void poses(std::initializer_list<uint16_t> acts) {
    uint32_t i = 0;
    for (uint16_t a : acts) c.st(row(), WinActions::acts.at(i++), a);
    // All four pair conditions are set to 250, so no pair matches the acts and idnos these tests
    // use unless a case overwrites one.
    for (auto cond : {WinActions::enemy0, WinActions::enemy1, WinActions::own0, WinActions::own1}) c.st(row(), cond, uint8_t(250));
  }
  void pad(uint32_t bits) { c.st(core_addr(c, brc_sym_PadWork), PadWork::held, bits); }
  void seed(uint32_t s) { c.st_u32(core_addr(c, brc_sym_RandomSeed), s); }
  int32_t pose() { return c.ld(player(0), CharacterWork::parentact); }
};

TEST(WinPose, PairsComeBeforeTheList) {
  struct Case {
    const char* what;
    uint16_t act;
    uint32_t status;
    int32_t result, pose;
  };
  // Act 70 and 71 hit the own-act pairs, the second even while running. Act 0 against character 3
  // hits enemy0. Running with no own match leaves parentact at 99.
  const Case cases[] = {
      {"own act, first pair", 70, 0, 0, 11},
      {"own act, second pair", 71, STATUS_RUN, 0, 12},
      {"enemy, first pair", 0, 0, 0, 13},
      {"already run: nothing", 0, STATUS_RUN, 0, 99},
  };
  for (const Case& k : cases) {
    winner f;
    f.poses({40, 41});
    const uint32_t r = f.row();
    f.c.st(r, WinActions::own_act0, uint8_t(11));
    f.c.st(r, WinActions::own0, uint8_t(70));
    f.c.st(r, WinActions::own_act1, uint8_t(12));
    f.c.st(r, WinActions::own1, uint8_t(71));
    f.c.st(r, WinActions::enemy_act0, uint8_t(13));
    f.c.st(r, WinActions::enemy0, uint8_t(3));
    f.c.st(fight::player(0), CharacterWork::actno, k.act);
    f.c.st(fight::player(0), CharacterWork::parentact, int16_t(99));
    f.status(0, k.status);
    EXPECT_EQ(WinActionDecide(f.c, fight::player(0)), k.result) << k.what;
    EXPECT_EQ(f.pose(), k.pose) << k.what;
  }
  // enemy0 stays 250 here, so only the second enemy pair can match character 3.
  winner f;
  f.poses({40});
  f.c.st(f.row(), WinActions::enemy_act1, uint8_t(14));
  f.c.st(f.row(), WinActions::enemy1, uint8_t(3));
  WinActionDecide(f.c, fight::player(0));
  EXPECT_EQ(f.pose(), 14) << "enemy, second pair";
}

TEST(WinPose, ButtonsPickTheirSlotAndAnEmptySlotDrawsAgain) {
  struct Case {
    const char* what;
    uint32_t pad;
    uint32_t seed;
    int32_t pose;
  };
  // The first draw from seed 0 is 32681: mod 3 it is 2, AND 3 it is 1.
  const Case cases[] = {
      {"Punch", 0x10 | 0x20, 0, 0x141 & 0xFF},
      {"Kick", 0x20 | 0x80, 0, 42},
      {"Slash", 0x40, 0, 43},
      {"High Slash: empty, drawn again", 0x80, 0, 42},
      {"no button: drawn", 0, 0, 43},
  };
  for (const Case& k : cases) {
    winner f;
    f.poses({0x141, 42, 43});
    f.pad(k.pad);
    f.seed(k.seed);
    // Character 5 has no key hook, so the result is 0 whatever the pose.
    EXPECT_EQ(WinActionDecide(f.c, fight::player(0)), 0) << k.what;
    EXPECT_EQ(f.pose(), k.pose) << k.what;
  }
  winner f;
  // parentact starts at 99 to show that an empty first entry clears it even though entry 1 is 42.
  f.c.st(fight::player(0), CharacterWork::parentact, int16_t(99));
  f.poses({0, 42});
  EXPECT_EQ(WinActionDecide(f.c, fight::player(0)), 0);
  EXPECT_EQ(f.pose(), 0) << "an empty first entry: no pose";
}

TEST(WinPose, JMsKeyPoseStoresItsHookAndSetStartsThePose) {
  for (uint16_t pose : {93, 94}) {
    winner f(12);
    // JM's hook is registered so that core_fn_addr gives the address WinActionDecide stores.
    for (const core_fn_def& d : brc_fns_jm_checks)
      if (std::string_view(d.name) == "JMWinB_KeyHook") f.t.register_fn(d, kJMHookCode);
    const uint32_t w = fight::player(0);
    f.poses({pose});
    EXPECT_EQ(WinActionDecide(f.c, w), pose == 93 ? 1 : 0);
    // Pose 94 stores no hook, so key_hook keeps 0.
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::key_hook), pose == 93 ? int32_t(core_fn_addr(f.c, JMWinB_KeyHook)) : 0);
    // A pending act 7 must survive WinActionSet, while the pose is still returned.
    f.c.st(w, CharacterWork::nextact, 7);
    EXPECT_EQ(WinActionSet(f.c, w), pose) << "a pending act stays";
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 7);
    f.c.st(w, CharacterWork::nextact, -1);
    EXPECT_EQ(WinActionSet(f.c, w), pose);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), pose);
  }
  // A plain fight has parentact 0, so WinActionSet returns 0 and writes nothing.
  fight f;
  EXPECT_EQ(WinActionSet(f.c, fight::player(0)), 0);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::nextact), -1) << "no pose chosen";
}

}  // namespace recovery_test
