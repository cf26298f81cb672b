// The common action checks, proved in a fight: the keys of the field (computer sides, whose button and
// lean tests read the KeyState words alone, unless a case needs a player's command), the play
// parameters as set_PlayDat left them, and the key copy read back from the keys SetLR leaves.
#include "game/battle/action_checks.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/commands.h"
#include "game/battle/cpu.h"
#include "game/battle/key_data.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/commands.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/battle/tension.h"
#include "game/draw/play_param.h"
#include "game/modes/replay.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/modes/training.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "game/records/rows/pools.h"

namespace action_checks_test {

using battle_kit::fight;

// Punch, Kick, Slash, High Slash and the fifth button, one bit each.
constexpr uint32_t P = fight::kButtonBits[0], K = fight::kButtonBits[1], S = fight::kButtonBits[2];
// Each button constant is that button's bit in the fight kit's key words.
constexpr uint32_t HS = fight::kButtonBits[3], FIFTH = fight::kButtonBits[4];
constexpr uint32_t UP = KEY_UP, FWD = KEY_FORWARD, DOWN = KEY_DOWN, BACK = KEY_BACK;
// SetUp writes this into every idno's near-slash row, so a Slash at 5000 is far and one at 4999 is
// near.
constexpr int16_t kNear = 5000;     // every character's near-slash distance here
// SetUp stores it in both act words; a check that answers 0 must leave it there.
constexpr int32_t kUnset = 0x7777;  // the act word before a check

class ActionChecks : public ::testing::Test {
 protected:
  // Each table-driven case calls SetUp again, so every case starts from the same fight.
  void SetUp() override {
    // A fresh fight for each case of a table: the same fight object made anew in place, so that the
    // references to its Core stay good.
    std::destroy_at(&f);
    std::construct_at(&f);
    t.place(brc_sym_AttackMasks);
    t.place(brc_sym_NearSlashDistances);
    // Every idno 0 to 18 gets all mask bits, so a case clears only the bits it needs off.
    for (uint32_t id = 0; id <= 18; ++id) {
      c.st(core_addr(c, brc_sym_AttackMasks), AttackMasks::mask.at(id), 0xFFFFFFFFu);
      c.st(core_addr(c, brc_sym_NearSlashDistances), NearSlashDistances::distance.at(id), kNear);
    }
    // Computer sides read button and lean tests from the KeyState words a case writes; human()
    // switches one side to its pad.
    f.computer_sides();
    for (uint32_t s = 0; s < 2; ++s) c.st(player(s), CharacterWork::actword, kUnset);
    f.status(0, STATUS_SIDE0);
    f.status(1, STATUS_SIDE1);
    // 20000 apart is beyond kNear, so a ground Slash is far unless a case moves the sides.
    apart(20000);
    f.face(0, 1);
    f.face(1, 0);
    // The high-jump motion: up within ten fields; the cleared rings never match it.
    const uint32_t table = core_addr(c, brc_sym_CmdTb_HighJump);
    c.st(table, CommandStep::flags, uint16_t(CMD_UP));
    c.st(table, CommandStep::window, int16_t(10));
    c.st(table + CommandStep::bytes, CommandStep::flags, uint16_t(CMD_END));
    // Empty rings match no command, so only cases that load a ring see a high jump.
    f.ring(0, {});
    f.ring(1, {});
    // The pad's words reach KeyState only through SetLR, so finding kKeysCopied there shows that
    // SetLR ran and with which facing.
    f.pad(0, 0, KEY_FORWARD, kKeysCopied);
    // Outside training, so get_dekustat answers 1 and no dummy rule applies.
    deku(1);
  }
  static uint32_t player(uint32_t s) { return fight::player(s); }
  // "SetLR facing N" once SetLR copied side 0's pad: the pad's released word carries a mark the game
  // keys never hold, and the pressed word says for which facing.
  static constexpr uint32_t kKeysCopied = 0x100000;
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    const uint32_t keys = core_addr(c, brc_sym_KeyState);
    // The mark shows that the copy happened; a forward pressed word means it was done for facing
    // 1, anything else for facing 0.
    if (c.ld(keys, KeyState::released) == kKeysCopied)
      out.push_back("SetLR facing " + std::string(c.ld(keys, KeyState::pressed) == KEY_FORWARD ? "1" : "0"));
    return out;
  }
  static uint32_t pd(uint32_t s) { return fight::data(s); }
  // Side 0 stays at -10000; a negative d puts side 1 to its left and 0 puts both at the same x.
  void apart(int32_t d) {
    f.place(0, -10000);
    f.place(1, -10000 + d);
  }
  // What get_dekustat answers for side 0: 0 (a dummy the training settings hold in place) in training
  // with side 1 the trainee, 1 outside training.
  void deku(int32_t v) {
    // Training with side 1 the trainee makes side 0 the dummy held in place.
    c.st(brc_sym_g_info, GameInfo::mode, v == 0 ? fight::kMode | GAME_MODE_TRAINING : fight::kMode);
    c.st(fight::kTraining, TrainingInfo::side, 1);
  }
  // Clearing the cpu byte makes side 0 a player's, read from its pad.
  void human(uint32_t s) { c.st(pd(s), PlayerData::cpu, uint8_t(0)); }
  // The word that kUnset was written to, so an untouched act reads back as kUnset.
  int32_t act(uint32_t s = 0) const { return c.ld(player(s), CharacterWork::actword); }
  void character(uint32_t s, uint16_t id) { c.st(player(s), CharacterWork::idno, id); }
  void air(uint32_t s, int32_t y, int32_t yspeed) {
    f.status(s, STATUS_AIRBORNE);
    c.st(player(s), CharacterWork::posy, y);
    c.st(player(s), CharacterWork::yspeed, yspeed);
  }
  // v x factor as the EE's soft double gives it, truncated.
  int32_t soft_scaled(int32_t v, uint64_t factor) {
    const ee_f64 d = ee_soft_litodp(c, v);
    const ee_f64 p = ee_soft_dpmul(c, d, ee_f64{factor});
    return ee_soft_dptoli(c, p);
  }

  // Declared first, so f is built before t and c bind to its members.
  fight f;
  brc_test::test_core& t = f.t;
  Core& c = f.c;
};

// Each case: the character, airborne or not, the keys, the mask given, the character's mask, the
// players' distance and the act word started (0: the check answers 0 and starts nothing).
TEST_F(ActionChecks, CmnAttackCheckPicksTheFirstAttackOfItsList) {
  struct Case {
    const char* what;
    uint16_t id;
    bool airborne;
    uint32_t held, pressed;
    int32_t mask;
    uint32_t character_mask;
    int32_t distance;
    int32_t want;
  };
  // Every mask bit; cases clear the bit under test from it.
  constexpr uint32_t ALL = 0xFFFFFFFFu;
  // Wanted words are the act ORed with 0xB0000 in the air or 0x80000 on the ground; the two cancel
  // rows add the extra 0x800000 mark.
  const Case cases[] = {
      {"air Punch", 1, true, 0, P, -1, ALL, 20000, 0xB0021},
      {"air Kick", 1, true, DOWN, K, -1, ALL, 20000, 0xB0022},
      {"air Slash", 1, true, 0, S, -1, ALL, 20000, 0xB0023},
      {"air High Slash", 1, true, 0, HS, -1, ALL, 20000, 0xB0024},
      {"air Slash masked off: the far ground Slash", 1, true, 0, S, -1, ALL & ~0x4000u, 20000, 0x8001A},
      {"air Slash masked off: the near ground Slash", 1, true, 0, S, -1, ALL & ~0x4000u, 100, 0x8001B},
      {"character 7's air Kick with down", 7, true, DOWN, K, -1, ALL, 20000, 0xB0070},
      {"character 10's air Kick with down", 10, true, DOWN, K, -1, ALL, 20000, 0xB006D},
      {"character 7's air Kick without its bit", 7, true, DOWN, K, -1, ALL & ~0x80000u, 20000, 0xB0022},
      {"character 3's air High Slash with down", 3, true, DOWN, HS, -1, ALL, 20000, 0xB0057},
      {"character 3's air High Slash without down", 3, true, 0, HS, -1, ALL, 20000, 0xB0024},
      {"Punch before Kick", 1, true, 0, P | K, -1, ALL, 20000, 0xB0021},
      {"crouching Punch", 1, false, DOWN, P, -1, ALL, 20000, 0x8001D},
      {"crouching Kick", 1, false, DOWN, K, -1, ALL, 20000, 0x8001E},
      {"character 3's down-forward Kick", 3, false, DOWN | FWD, K, -1, ALL, 20000, 0x80055},
      {"character 3's Kick straight down", 3, false, DOWN, K, -1, ALL, 20000, 0x8001E},
      {"crouching Slash", 1, false, DOWN, S, -1, ALL, 100, 0x8001F},
      {"crouching High Slash", 1, false, DOWN, HS, -1, ALL, 20000, 0x80020},
      {"down with Punch masked off: no standing Punch", 1, false, DOWN, P, -1, ALL & ~0x80u, 20000, 0},
      {"forward Punch", 1, false, FWD, P, -1, ALL, 20000, 0x8003E},
      {"Punch", 1, false, 0, P, -1, ALL, 20000, 0x80018},
      {"forward Kick", 1, false, FWD, K, -1, ALL, 20000, 0x80047},
      {"Kick", 1, false, 0, K, -1, ALL, 20000, 0x80019},
      {"Slash at the near distance: far", 1, false, 0, S, -1, ALL, kNear, 0x8001A},
      {"Slash one closer: near", 1, false, 0, S, -1, ALL, kNear - 1, 0x8001B},
      {"near Slash masked off: no far Slash", 1, false, 0, S, -1, ALL & ~0x10u, 100, 0},
      {"a cancel into Slash: always far", 1, false, 0, S, 0x10018, ALL, 100, 0x88001A},
      {"a cancel without the far-slash bit: near", 1, false, 0, S, 0x18, ALL, 100, 0x88001B},
      {"the cancel mask meets the character's", 1, false, 0, P, 0x1, ALL & ~0x1u, 20000, 0},
      {"forward High Slash", 1, false, FWD, HS, -1, ALL, 20000, 0x80041},
      {"High Slash", 1, false, 0, HS, -1, ALL, 20000, 0x8001C},
      {"Slash without either bit falls to High Slash", 1, false, 0, S | HS, -1, ALL & ~0x18u, 20000, 0x8001C},
      {"no button", 1, false, FWD | DOWN, 0, -1, ALL, 20000, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    character(0, k.id);
    // Only the case's own character row is narrowed; the others keep every bit.
    c.st(core_addr(c, brc_sym_AttackMasks), AttackMasks::mask.at(k.id), k.character_mask);
    apart(k.distance);
    // 20000 above the floor and falling, so the work counts as airborne.
    if (k.airborne) air(0, -20000, 100);
    f.keys(0, k.held, k.pressed);
    // A check answers 1 exactly when it started an act.
    EXPECT_EQ(CmnAttackCheck(c, player(0), k.mask), k.want != 0 ? 1 : 0);
    EXPECT_EQ(act(), k.want != 0 ? k.want : kUnset);
  }
}

// A ground attack turns the work to the opponent and then has the keys copied for the new facing; an
// air attack does neither.
TEST_F(ActionChecks, GroundAttacksTurnThenCopyTheKeysAirAttacksDoNot) {
  // Side 0 faces away from an opponent on its right, so a ground attack has to turn it.
  f.face(0, 0);
  f.keys(0, 0, P);
  EXPECT_EQ(CmnAttackCheck(c, player(0), ATTACK_FREE), 1);
  // Turned toward the opponent, and the copy in the next expectation was made for that new facing.
  EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"SetLR facing 1"}));

  SetUp();
  f.face(0, 0);
  // An air attack keeps facing 0 and calls no SetLR.
  air(0, -20000, 0);
  f.keys(0, 0, P);
  EXPECT_EQ(CmnAttackCheck(c, player(0), ATTACK_FREE), 1);
  EXPECT_EQ(act(), 0xB0021);
  EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ActionChecks, DustAttackByCrouchAndMaskWithoutTheCancelMark) {
  struct Case {
    const char* what;
    bool airborne;
    uint32_t held;
    int32_t mask;
    int32_t want;
  };
  // A mask of 0x200 still starts the crouching dust without any cancel mark, and a mask without
  // its bit refuses.
  const Case cases[] = {
      {"crouching", false, DOWN, -1, 0x80040},
      {"standing", false, 0, -1, 0x8003F},
      {"a cancel mask adds no mark", false, DOWN, 0x200, 0x80040},
      {"crouching without its bit", false, DOWN, int32_t(~0x200u), 0},
      {"standing without its bit", false, FWD, int32_t(~0x40000u), 0},
      {"airborne", true, 0, -1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    f.face(0, 0);
    if (k.airborne) air(0, -20000, 0);
    // Slash and High Slash pressed together give IsDustAt its input.
    f.keys(0, k.held, S | HS);
    EXPECT_EQ(CmnDustAttackCheck(c, player(0), k.mask), k.want != 0 ? 1 : 0);
    EXPECT_EQ(act(), k.want != 0 ? k.want : kUnset);
    // The keys are copied only when a dust attack starts.
    EXPECT_EQ(calls(), k.want != 0 ? std::vector<std::string>{"SetLR facing 1"} : std::vector<std::string>{});
  }
  SetUp();
  f.keys(0, 0, S);
  // With Slash alone IsDustAt finds no input.
  EXPECT_EQ(CmnDustAttackCheck(c, player(0), -1), 0) << "Slash alone is no dust attack";
}

TEST_F(ActionChecks, WalkingCrouchingAndStanding) {
  struct Case {
    const char* what;
    int32_t (*check)(Core&, uint32_t);
    uint16_t id;
    uint32_t held;
    uint32_t status;
    int32_t deku;
    int32_t want;
  };
  // A want of -1 means refused; otherwise it is the act number started.
  const Case cases[] = {
      {"sit down", SitCheck, 1, DOWN, 0, 1, 2},
      {"sit while crouching", SitCheck, 1, DOWN | FWD, STATUS_CROUCH, 1, 1},
      {"sit while crouching too", SitCheck, 1, DOWN, STATUS_CROUCH_TOO, 1, 1},
      {"no sit without down", SitCheck, 1, FWD, 0, 1, -1},
      {"character 10 walks crouched instead", SitCheck, 10, DOWN | BACK, 0, 1, -1},
      {"character 10 sits straight down", SitCheck, 10, DOWN, 0, 1, 2},
      {"crouched walk forward", SitForwardWalkCheck, 10, DOWN | FWD, 0, 1, 97},
      {"crouched walk forward: character 10 only", SitForwardWalkCheck, 1, DOWN | FWD, 0, 1, -1},
      {"crouched walk back", SitBackWalkCheck, 10, DOWN | BACK, 0, 1, 98},
      {"crouched walk back: not a dummy held in place", SitBackWalkCheck, 10, DOWN | BACK, 0, 0, -1},
      {"stand up", StandCheck, 1, 0, STATUS_CROUCH, 1, 3},
      {"stand", StandCheck, 1, 0, 0, 1, 0},
      {"stand: crouching too is no crouch", StandCheck, 1, 0, STATUS_CROUCH | STATUS_CROUCH_TOO, 1, 0},
      {"no stand while forward is held", StandCheck, 1, FWD, 0, 1, -1},
      {"a dummy held in place ignores forward and back", StandCheck, 1, FWD | BACK, 0, 0, 0},
      {"a dummy held in place still crouches", StandCheck, 1, DOWN, 0, 0, -1},
      {"a dummy held in place still jumps", StandCheck, 1, UP, 0, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    character(0, k.id);
    deku(k.deku);
    // The case's status word replaces the one SetUp gave.
    f.status(0, k.status);
    f.keys(0, k.held);
    EXPECT_EQ(k.check(c, player(0)), k.want >= 0 ? 1 : 0);
    EXPECT_EQ(act(), k.want >= 0 ? k.want : kUnset);
  }
}

// The walks read the pad, mirrored by the key facing, for a player's side; a computer side's keys
// and its computer flag decide for it.
TEST_F(ActionChecks, WalksByPadOrComputerKeys) {
  struct Case {
    const char* what;
    int32_t (*check)(Core&, uint32_t);
    bool cpu;
    int32_t move;  // the side's computer move word, which is also its computer flag
    uint32_t pad, keys;
    uint8_t keydirection;
    int32_t want;
  };
  // Computer cases set a pad word the check must ignore, so the keys alone decide; a move of 0
  // reads the pad instead.
  const Case cases[] = {
      {"forward on the pad facing right", ForwardWalkCheck, false, 0, FWD, 0, 1, 5},
      {"the pad's right is back facing left", ForwardWalkCheck, false, 0, FWD, 0, 0, -1},
      {"the pad's left is forward facing left", ForwardWalkCheck, false, 0, BACK, 0, 0, 5},
      {"forward and down is no walk", ForwardWalkCheck, false, 0, FWD | DOWN, 0, 1, -1},
      {"a player's move word is not read", ForwardWalkCheck, false, 4, FWD, 0, 1, 5},
      {"a computer side walking", ForwardWalkCheck, true, 2, 0, FWD, 1, 5},
      {"a computer side without a move reads the pad", ForwardWalkCheck, true, 0, FWD, BACK, 1, 5},
      {"a computer side on another move", ForwardWalkCheck, true, 4, 0, FWD, 1, -1},
      {"back on the pad", BackWalkCheck, false, 0, BACK | UP, 0, 1, 6},
      {"back and down is no walk", BackWalkCheck, false, 0, BACK | DOWN, 0, 1, -1},
      {"computer move 3 walks back by its keys", BackWalkCheck, true, 3, 0, BACK, 1, 6},
      {"computer move 3 without back", BackWalkCheck, true, 3, BACK, FWD, 1, -1},
      {"another computer move", BackWalkCheck, true, 2, 0, BACK, 1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    if (!k.cpu) human(0);
    // The move word drives both the computer gate and the computer flag of the walks.
    c.st(core_addr(c, brc_sym_CpuState), CpuState::move, k.move);
    c.st(player(0), CharacterWork::keydirection, k.keydirection);
    // Facing 0 with the opponent on the right, so a started walk shows as a turn to 1.
    f.face(0, 0);
    f.pad(0, k.pad);
    f.keys(0, k.keys);
    EXPECT_EQ(k.check(c, player(0)), k.want >= 0 ? 1 : 0);
    EXPECT_EQ(act(), k.want >= 0 ? k.want : kUnset);
    EXPECT_EQ(c.ld(player(0), CharacterWork::direction), k.want >= 0 ? 1 : 0) << "turned by the positions";
  }
  SetUp();
  // Side 0 becomes the dummy held in place; even computer move CPU_MOVE_BACK with back held cannot
  // walk it back.
  deku(0);
  f.keys(0, BACK);
  c.st(core_addr(c, brc_sym_CpuState), CpuState::move, CPU_MOVE_BACK);
  EXPECT_EQ(BackWalkCheck(c, player(0)), 0) << "a dummy held in place";

  // The dummy test asks about the walking work's own side: the trainee walks, the dummy does not.
  for (const int32_t trainee : {0, 1}) {
    SetUp();
    human(0);
    f.pad(0, BACK);
    c.st(player(0), CharacterWork::keydirection, uint8_t(1));
    // Training mode set directly, with the trainee side chosen by the loop.
    c.st(brc_sym_g_info, GameInfo::mode, fight::kMode | GAME_MODE_TRAINING);
    c.st(fight::kTraining, TrainingInfo::side, trainee);
    EXPECT_EQ(BackWalkCheck(c, player(0)), trainee == 0 ? 1 : 0) << "trainee " << trainee;
  }
}

TEST_F(ActionChecks, DashesAndBackSteps) {
  struct Case {
    const char* what;
    int32_t (*check)(Core&, uint32_t);
    uint16_t id;
    uint32_t mode;
    int32_t recorded, boss, move;
    uint8_t nobackstep;
    int32_t want;
  };
  // Each case sets the replay's recorded side, side 0's boss word, and the computer move that
  // gives IsDash or IsBackStep its input.
  const Case cases[] = {
      {"dash", DashCheck, 1, 0, 0, 0, CPU_MOVE_DASH, 0, ACT_DASH},
      {"no dash without the tap", DashCheck, 1, 0, 0, 0, CPU_MOVE_BACK_STEP, 0, -1},
      {"a replay's recorded side dashes", DashCheck, 1, GAME_MODE_REPLAY, 0, 0, CPU_MOVE_DASH, 0, ACT_DASH},
      {"a replay's other side does not", DashCheck, 1, GAME_MODE_REPLAY, 1, 0, CPU_MOVE_DASH, 0, -1},
      {"character 6 without its word", DashCheck, 6, 0, 0, 0, CPU_MOVE_DASH, 0, -1},
      {"character 6 with its word", DashCheck, 6, 0, 0, 1, CPU_MOVE_DASH, 0, ACT_DASH},
      {"back step", BackStepCheck, 1, 0, 0, 0, CPU_MOVE_BACK_STEP, 0, ACT_BACK_STEP},
      {"back step forbidden", BackStepCheck, 1, 0, 0, 0, CPU_MOVE_BACK_STEP, 1, -1},
      {"character 6 back-steps without its word", BackStepCheck, 6, 0, 0, 0, CPU_MOVE_BACK_STEP, 0, ACT_BACK_STEP},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    character(0, k.id);
    c.st(brc_sym_g_info, GameInfo::mode, fight::kMode | k.mode);
    // The recorded side get_player's answer is compared with.
    c.st(core_addr(c, brc_sym_ReplayRecord), ReplayRecord::side, int8_t(k.recorded));
    c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
    c.st(core_addr(c, brc_sym_CpuState), CpuState::move, k.move);
    c.st(pd(0), PlayerData::nobackstep, k.nobackstep);
    // Facing 0, so a started dash or back step turns to 1.
    f.face(0, 0);
    EXPECT_EQ(k.check(c, player(0)), k.want >= 0 ? 1 : 0);
    EXPECT_EQ(act(), k.want >= 0 ? k.want : kUnset);
    EXPECT_EQ(c.ld(player(0), CharacterWork::direction), k.want >= 0 ? 1 : 0);
  }
}

// The ground jump: parameters of a normal or a high jump, the air counts, direction and kind.
TEST_F(ActionChecks, GroundJumps) {
  struct Case {
    const char* what;
    bool high;
    uint32_t held;
    bool dummy;
    int16_t parent;
    uint8_t kind;
    int32_t inertia;
  };
  // Inertia starts at 1003: halved to 501 except for back jumps, which lose it all; high kinds are
  // the ground kinds plus 4.
  const Case cases[] = {
      {"up", false, UP, false, ACT_JUMP_UP, 0, 501},
      {"up-forward", false, UP | FWD, false, ACT_JUMP_FORWARD, 1, 501},
      {"up-back", false, UP | BACK, false, ACT_JUMP_BACK, 2, 0},
      {"a dummy standing still jumps straight", false, UP | BACK, true, ACT_JUMP_UP, 0, 501},
      {"high", true, 0, false, ACT_JUMP_UP, 4, 501},
      {"high forward", true, FWD, false, ACT_JUMP_FORWARD, 5, 501},
      {"high back, also for a dummy", true, BACK, true, ACT_JUMP_BACK, 6, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    human(0);
    // An up entry in side 0's ring matches the high-jump command from SetUp.
    if (k.high) f.ring(0, {{DIR_NEITHER | DIR_UP, 1}});
    if (k.dummy) {
      // Training without the fight's own mode bits, with side 1 the trainee, so side 0 is the
      // dummy.
      c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_TRAINING);
      c.st(fight::kTraining, TrainingInfo::side, 1);
    }
    f.face(0, 0);
    f.keys(0, k.held);
    // The pad repeats the held keys and carries the copy mark, so the jump's SetLR shows in
    // calls().
    f.pad(0, k.held, KEY_FORWARD, kKeysCopied);  // the keys SetLR copies once the jump faces +x
    const uint32_t p = pd(0);
    // Low bits 0x7 set, so a normal jump leaves 0xE0 and a high one exactly 1.
    c.st(p, PlayerData::jumpflags, uint8_t(0xE7));  // bit 0x10 is the act change's own
    c.st(p, PlayerData::airkeep, uint8_t(3));
    c.st(p, PlayerData::glide, uint8_t(4));
    c.st(p, PlayerData::inertia, 1003);
    // Out-of-range counts show which counters the jump refills.
    c.st(p, PlayerData::airjumps, int8_t(-5));
    c.st(p, PlayerData::airactions, int8_t(-5));
    EXPECT_EQ(JumpCheck(c, player(0)), 1);
    EXPECT_EQ(act(), ACT_JUMP_START);
    EXPECT_EQ(c.ld(player(0), CharacterWork::parentact), k.parent);
    EXPECT_EQ(c.ld(p, PlayerData::jumpkind), k.kind);
    EXPECT_EQ(c.ld(p, PlayerData::inertia), k.inertia);
    EXPECT_EQ(c.ld(p, PlayerData::jumpflags), k.high ? 1 : 0xE0);
    EXPECT_EQ(c.ld(p, PlayerData::airkeep), 0);
    EXPECT_EQ(c.ld(p, PlayerData::glide), 0);
    // Air actions are refilled for high and normal jumps alike.
    EXPECT_EQ(c.ld(p, PlayerData::airactions), int8_t(f.param(PLAY_PARAM_AIR_DASHES, 0)));
    EXPECT_EQ(c.ld(p, PlayerData::airjumps), k.high ? -5 : int8_t(f.param(PLAY_PARAM_AIR_JUMPS, 0)))
        << "a high jump keeps the air jumps it had";
    EXPECT_EQ(c.ld(player(0), CharacterWork::yspeed), f.param(k.high ? PLAY_PARAM_HIGH_JUMP_Y : PLAY_PARAM_JUMP_Y, 0));
    EXPECT_EQ(c.ld(player(0), CharacterWork::gravity),
              f.param(k.high ? PLAY_PARAM_HIGH_JUMP_GRAVITY : PLAY_PARAM_JUMP_GRAVITY, 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"SetLR facing 1"}));
  }
}

TEST_F(ActionChecks, RefusedJumpsStillClearTheLowJumpBits) {
  struct Case {
    const char* what;
    uint8_t nojump;
    uint32_t mode;
    int32_t recorded;
    uint32_t held;
  };
  // Each case fails a different gate, yet the low bits still clear while glide, written only after
  // the gates, keeps its 4.
  const Case cases[] = {
      {"nojump", 1, 0, 0, UP},
      {"the other side of a replay", 0, GAME_MODE_REPLAY, 1, UP},
      {"no up", 0, 0, 0, FWD},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    c.st(brc_sym_g_info, GameInfo::mode, fight::kMode | k.mode);
    c.st(core_addr(c, brc_sym_ReplayRecord), ReplayRecord::side, int8_t(k.recorded));
    c.st(pd(0), PlayerData::nojump, k.nojump);
    c.st(pd(0), PlayerData::jumpflags, uint8_t(0xFF));
    c.st(pd(0), PlayerData::glide, uint8_t(4));
    f.keys(0, k.held);
    EXPECT_EQ(JumpCheck(c, player(0)), 0);
    // 0xFF with the low three bits cleared.
    EXPECT_EQ(c.ld(pd(0), PlayerData::jumpflags), 0xF8);
    EXPECT_EQ(c.ld(pd(0), PlayerData::glide), 4);
    EXPECT_EQ(act(), kUnset);
  }
}

TEST_F(ActionChecks, AirJumps) {
  struct Case {
    const char* what;
    uint16_t id;
    int32_t y, yspeed;
    int8_t airjumps;
    uint8_t nojump;
    uint32_t held, pressed;
    int32_t want;
    uint8_t kind;
  };
  // posy is negative above the floor; rising cases have a negative yspeed, and character 8 starts
  // act 97 and keeps its jumpkind sentinel.
  const Case cases[] = {
      {"rising 6,999 above the floor", 1, -6999, -1, 1, 0, UP, UP, -1, 0},
      {"rising 7,000 above the floor", 1, -7000, -1, 1, 0, UP, UP, ACT_JUMP_UP, 16},
      {"falling just above the floor", 1, -1, 0, 1, 0, UP | FWD, UP, ACT_JUMP_FORWARD, 17},
      {"back", 1, -1, 5, 2, 0, UP | BACK, UP, ACT_JUMP_BACK, 18},
      {"up held, not newly pressed", 1, -8000, 5, 1, 0, UP, 0, -1, 0},
      {"no air jumps left", 1, -8000, 5, 0, 0, UP, UP, -1, 0},
      {"nojump", 1, -8000, 5, 1, 1, UP, UP, -1, 0},
      {"character 8", 8, -8000, 5, 1, 0, UP | FWD, UP, 97, 0x77},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    character(0, k.id);
    air(0, k.y, k.yspeed);
    const uint32_t p = pd(0);
    // -1234 times seven-eighths is -1079.75, which truncates to -1079.
    f.set_param(PLAY_PARAM_JUMP_Y, 0, -1234);
    c.st(p, PlayerData::airjumps, k.airjumps);
    c.st(p, PlayerData::airactions, int8_t(3));
    c.st(p, PlayerData::nojump, k.nojump);
    // A sentinel jumpkind and gravity show what each case leaves untouched.
    c.st(p, PlayerData::jumpkind, uint8_t(0x77));
    c.st(player(0), CharacterWork::gravity, 9);
    f.keys(0, k.held, k.pressed);
    EXPECT_EQ(SkyJumpCheck(c, player(0)), k.want >= 0 ? 1 : 0);
    EXPECT_EQ(act(), k.want >= 0 ? k.want : kUnset);
    EXPECT_EQ(c.ld(p, PlayerData::jumpkind), k.kind != 0 ? k.kind : 0x77);
    // A refused air jump spends neither counter.
    if (k.want < 0) {
      EXPECT_EQ(c.ld(p, PlayerData::airjumps), k.airjumps);
      EXPECT_EQ(c.ld(p, PlayerData::airactions), 3);
      continue;
    }
    // One of each spent on success.
    EXPECT_EQ(c.ld(p, PlayerData::airjumps), k.airjumps - 1);
    EXPECT_EQ(c.ld(p, PlayerData::airactions), 2);
    if (k.id == 8) {
      EXPECT_EQ(c.ld(player(0), CharacterWork::yspeed), k.yspeed) << "character 8 sets nothing else";
      EXPECT_EQ(c.ld(player(0), CharacterWork::gravity), 9);
    } else {
      EXPECT_EQ(c.ld(player(0), CharacterWork::yspeed), soft_scaled(-1234, 0x3FEC000000000000u));
      EXPECT_EQ(c.ld(player(0), CharacterWork::yspeed), -1079) << "-1,079.75 truncated toward zero";
      EXPECT_EQ(c.ld(player(0), CharacterWork::gravity), f.param(PLAY_PARAM_JUMP_GRAVITY, 0));
      EXPECT_EQ(c.ld(p, PlayerData::jumpflags), 1);
    }
  }
}

TEST_F(ActionChecks, AirDashHeights) {
  struct Case {
    const char* what;
    int32_t y, yspeed;
    uint8_t kind;
    int32_t move;
    int32_t want;
  };
  // Rising needs posy at or above minus the dash height of 3000, falling needs at least 4000;
  // character kind bit 0 dashes at -1 while rising.
  const Case cases[] = {
      {"rising at the least height", -3000, -1, 0, CPU_MOVE_DASH, 0x1000C},
      {"rising one below it", -2999, -1, 0, CPU_MOVE_DASH, -1},
      {"falling at 4,000", -4000, 0, 0, CPU_MOVE_BACK_STEP, 0x1000D},
      {"falling at 3,999", -3999, 0, 0, CPU_MOVE_DASH, -1},
      {"a character kind with bit 0 dashes low", -1, -1, 1, CPU_MOVE_DASH, 0x1000C},
      {"no tap", -8000, 0, 0, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    f.set_param(PLAY_PARAM_AIR_DASH_HEIGHT, 0, 3000);
    air(0, k.y, k.yspeed);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
    // The computer move gives IsDash or IsBackStep its input; move 0 gives neither.
    c.st(core_addr(c, brc_sym_CpuState), CpuState::move, k.move);
    const uint32_t p = pd(0);
    c.st(p, PlayerData::airactions, int8_t(1));
    c.st(p, PlayerData::airjumps, int8_t(1));
    // Halved toward zero to -3 on success.
    c.st(p, PlayerData::inertia, -7);
    EXPECT_EQ(SkyDashCheck(c, player(0)), k.want >= 0 ? 1 : 0);
    EXPECT_EQ(act(), k.want >= 0 ? k.want : kUnset);
    EXPECT_EQ(c.ld(p, PlayerData::airactions), k.want >= 0 ? 0 : 1);
    EXPECT_EQ(c.ld(p, PlayerData::airjumps), k.want >= 0 ? 0 : 1);
    EXPECT_EQ(c.ld(p, PlayerData::inertia), k.want >= 0 ? -3 : -7);
  }
  SetUp();
  c.st(pd(0), PlayerData::airactions, int8_t(1));
  c.st(core_addr(c, brc_sym_CpuState), CpuState::move, CPU_MOVE_DASH);
  // High up by posy alone, without the airborne status bit.
  c.st(player(0), CharacterWork::posy, -8000);
  EXPECT_EQ(SkyDashCheck(c, player(0)), 0) << "high up but not airborne";
  air(0, -8000, 0);
  // Airborne now, but with no air actions left.
  c.st(pd(0), PlayerData::airactions, int8_t(0));
  EXPECT_EQ(SkyDashCheck(c, player(0)), 0) << "no air actions left";
}

TEST_F(ActionChecks, HomingJumpOnlyAgainstActFiftyTwo) {
  // Only act 52, the value of ACT_KIRIMOMI, allows the homing jump; its neighbours do not.
  for (uint16_t other : {51, 52, 53}) {
    SCOPED_TRACE(other);
    SetUp();
    c.st(player(1), CharacterWork::actno, other);
    f.face(0, 0);
    // Chosen to show truncation toward zero: -1801 halves to -900 and -77 to -38.
    f.set_param(PLAY_PARAM_HIGH_JUMP_Y, 0, -1801);
    f.set_param(PLAY_PARAM_HIGH_JUMP_GRAVITY, 0, -77);
    f.keys(0, UP);
    const uint32_t p = pd(0);
    // Cleared on success, kept when refused.
    c.st(p, PlayerData::inertia, 900);
    EXPECT_EQ(IsKirimomi(c, player(0)), other == 52 ? 1 : 0);
    EXPECT_EQ(HomingJumpCancelCheck(c, player(0)), other == 52 ? 1 : 0);
    if (other != 52) {
      EXPECT_EQ(act(), kUnset);
      EXPECT_EQ(c.ld(p, PlayerData::inertia), 900);
      continue;
    }
    EXPECT_EQ(act(), 0x8000B);
    EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"SetLR facing 1"}));
    EXPECT_EQ(c.ld(player(0), CharacterWork::yspeed), soft_scaled(-1801, 0x3FE0000000000000u));
    EXPECT_EQ(c.ld(player(0), CharacterWork::yspeed), -900);
    EXPECT_EQ(c.ld(player(0), CharacterWork::gravity), -38) << "halved toward zero";
    EXPECT_EQ(c.ld(p, PlayerData::jumpkind), 33);
    EXPECT_EQ(c.ld(p, PlayerData::jumpflags), 1);
    EXPECT_EQ(c.ld(p, PlayerData::homingfacing), 1);
    EXPECT_EQ(c.ld(p, PlayerData::inertia), 0);
  }
  SetUp();
  c.st(player(1), CharacterWork::actno, uint16_t(52));
  // Opponent in act 52 and up held, but nojump refuses.
  c.st(pd(0), PlayerData::nojump, uint8_t(1));
  f.keys(0, UP);
  EXPECT_EQ(HomingJumpCancelCheck(c, player(0)), 0) << "nojump";

  // In the air it keeps its facing and the keys; the speed, signed by the facing, shows while the act
  // waits out the hit stop.
  SetUp();
  c.st(player(1), CharacterWork::actno, uint16_t(52));
  air(0, -9000, 100);
  c.st(player(0), CharacterWork::hitstop, uint8_t(2));
  f.face(0, 0);
  f.keys(0, UP);
  EXPECT_EQ(HomingJumpCancelCheck(c, player(0)), 1);
  EXPECT_EQ(c.ld(player(0), CharacterWork::nextact), 0x8000B);
  EXPECT_EQ(c.ld(player(0), CharacterWork::xspeed), -HOMING_JUMP_XSPEED);
  EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ActionChecks, FacingHelpers) {
  // The opponent faces 1, so copying gives 1 and reversing gives 0.
  f.face(1, 1);
  DirectionEnemySame(c, player(0));
  EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 1);
  DirectionEnemyReverse(c, player(0));
  EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 0);
  // Both sides at the same x: DirectionDirectChange leaves the facing alone.
  apart(0);
  DirectionDirectChange(c, player(0));
  EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 0) << "level: unchanged";
  // Side 1 one unit left of side 0, so side 0 turns to 0 while side 1, with side 0 on its right,
  // turns to 1.
  apart(-1);
  f.face(0, 1);
  DirectionDirectChange(c, player(0));
  EXPECT_EQ(c.ld(player(0), CharacterWork::direction), 0) << "the opponent one unit to the left";
  DirectionDirectChange(c, player(1));
  EXPECT_EQ(c.ld(player(1), CharacterWork::direction), 1);
}

// The Rush Cancel, with the sound queue held (the IOP lock) so that its requests stay readable, and
// bank B a pack of 32 small sounds.
class RushCancel : public ActionChecks {
 protected:
  // The address where the fake bank B pack is written.
  static constexpr uint32_t kPackB = 0x880000;
  static constexpr uint32_t kSounds = 32, kSoundBytes = 16;
  void SetUp() override {
    ActionChecks::SetUp();
    // The sound rows the requests and the queue use.
    for (auto row : {brc_sym_se_packs, brc_sym_se_channel_owner, brc_sym_SoundRequest}) t.place(row);
    for (auto row : {brc_sym_se_channel, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue}) t.place(row);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);
    // 33 offsets of 4 bytes form the pack's header, then 16 bytes per sound, so a sound's index
    // follows from its address.
    for (uint32_t k = 0; k <= kSounds; ++k) c.st(kPackB, SePack::offset.at(k), 4 * (kSounds + 1) + kSoundBytes * k);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::addr.at(SE_BANK_B), kPackB);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::count.at(SE_BANK_B), int32_t(kSounds));
    // Exactly the tension a Rush Cancel needs.
    c.st(pd(0), PlayerData::tension, int16_t(RUSH_CANCEL_TENSION));
    // Punch, Kick and Slash pressed together give IsRUSHCANCEL its input.
    f.keys(0, 0, P | K | S);
  }
  // The sounds queued, as the sound numbers of bank B they play (one again counts as the last one).
  std::vector<int32_t> sounds() {
    std::vector<int32_t> out;
    const uint32_t q = core_addr(c, brc_sym_SoundQueue);
    const uint32_t base = core_addr(c, brc_sym_SoundRequest);
    // Walks the queue from its read index to its write index, wrapping at SOUND_QUEUE.
    for (int32_t i = c.ld(q, SoundQueue::read); i != c.ld(q, SoundQueue::write); i = (i + 1) % int32_t(SOUND_QUEUE)) {
      const uint32_t e = SoundRequestQueue::entry.at(uint32_t(i)).in(base);
      const int32_t command = c.ld(e, SoundRequest::command);
      if (command == SND_SE_TRANS) {
        // The sound's address within the pack, turned back into its index by the SetUp layout and
        // offset by 64 as the code does.
        const uint32_t addr = c.ld_u32(SoundRequest::payload.in(e) + 8);
        out.push_back(int32_t((addr - kPackB - 4 * (kSounds + 1)) / kSoundBytes) + 64);
      } else if (command == SND_SE_AGAIN) {
        out.push_back(out.empty() ? -1 : out.back());
      }
    }
    return out;
  }
  std::vector<uint32_t> effects() {
    std::vector<uint32_t> out;
    // Each of the 160 effect works that is alive, as idno in the high half and actno in the low
    // half.
    for (uint32_t i = 0; i < 160; ++i) {
      const uint32_t e = battle_kit::work(battle_kit::kEffects, i);
      if ((c.ld(e, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
      out.push_back(uint32_t(c.ld(e, CharacterWork::idno)) << 16 | c.ld(e, CharacterWork::actno));
    }
    return out;
  }
  // Nothing of the start: no act, sound, effect, tension spend or mark.
  void expect_nothing_started() {
    EXPECT_EQ(act(), kUnset);
    // -1 is the nextact of a fresh fight, so any waiting act would show.
    EXPECT_EQ(c.ld(player(0), CharacterWork::nextact), -1);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(c.ld(pd(0), PlayerData::tpenalty), 0) << "no tension spent";
    EXPECT_EQ(c.ld(pd(0), PlayerData::highlight), 0);
    EXPECT_EQ(c.ld(player(0), CharacterWork::drawflags) & DRAW_FADE_COLOUR, 0u);
  }
};

TEST_F(RushCancel, OnTheGroundAndInTheAir) {
  for (bool in_air : {false, true}) {
    SCOPED_TRACE(in_air ? "air" : "ground");
    SetUp();
    if (in_air) air(0, -9000, -300);
    // With 6000 tension the 5000 spend leaves 1000.
    c.st(pd(0), PlayerData::tension, int16_t(6000));
    f.speed(0, 700, -300);
    // A low gravity that both ground and air cancels replace with the jump gravity.
    c.st(player(0), CharacterWork::gravity, 10);
    EXPECT_EQ(RUSHCANCELCheck(c, player(0)), 1);
    EXPECT_EQ(act(), in_air ? 0x44010008 : 0x44010000);
    // Five requests of sound 92, read back through the bank B layout.
    EXPECT_EQ(sounds(), std::vector<int32_t>(5, 92));
    // Three effects, each of idno 111 in act 0.
    EXPECT_EQ(effects(), std::vector<uint32_t>(3, 111u << 16));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(c.ld(pd(0), PlayerData::tension), 1000) << "5,000 spent";
    EXPECT_EQ(c.ld(pd(0), PlayerData::tpenalty), 240);
    EXPECT_EQ(c.ld(pd(0), PlayerData::highlight), 5);
    EXPECT_NE(c.ld(player(0), CharacterWork::drawflags) & DRAW_FADE_COLOUR, 0u);
    EXPECT_EQ(c.ld(player(0), CharacterWork::gravity), f.param(PLAY_PARAM_JUMP_GRAVITY, 0));
  }
}

TEST_F(RushCancel, InHitStopTheActWaits) {
  // During hit stop the act word keeps kUnset and the act waits in nextact, yet the cancel is
  // marked and paid.
  c.st(player(0), CharacterWork::hitstop, uint8_t(4));
  air(0, -9000, 0);
  EXPECT_EQ(RUSHCANCELCheck(c, player(0)), 1);
  EXPECT_EQ(act(), kUnset);
  EXPECT_EQ(c.ld(player(0), CharacterWork::nextact), 0x44010008);
  EXPECT_NE(c.ld(player(0), CharacterWork::attackflags) & ATTACK_SUPER_TOO_USED, 0u);
  // The 5000 tension SetUp gave is spent in full.
  EXPECT_EQ(c.ld(pd(0), PlayerData::tension), 0);
}

TEST_F(RushCancel, Refusals) {
  struct Case {
    const char* what;
    int16_t tension;
    uint8_t nocommand, itigekimode;
    int32_t referee;
    uint32_t pressed;
  };
  // Each case fails one gate: tension one short, nocommand, instant-kill mode, a referee state of
  // 3, or only two of the three buttons.
  const Case cases[] = {
      {"4,999 tension", 4999, 0, 0, 2, P | K | S},
      {"nocommand", 10000, 1, 0, 2, P | K | S},
      {"instant-kill mode reads no tension", 10000, 0, 1, 2, P | K | S},
      {"the referee not fighting", 10000, 0, 0, 3, P | K | S},
      {"two buttons", 10000, 0, 0, 2, P | K},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    c.st(pd(0), PlayerData::tension, k.tension);
    c.st(pd(0), PlayerData::nocommand, k.nocommand);
    c.st(pd(0), PlayerData::itigekimode, k.itigekimode);
    c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(k.referee));
    f.keys(0, 0, k.pressed);
    f.speed(0, 700);
    EXPECT_EQ(RUSHCANCELCheck(c, player(0)), 0);
    // Every refusal here comes before the ground stop, so xspeed stays 700.
    EXPECT_EQ(c.ld(player(0), CharacterWork::xspeed), 700);
    expect_nothing_started();
  }
}

// A second Rush Cancel in the same act is refused; on the ground it still stops the work, in the air
// it still raises a gravity below 50 to 50.
TEST_F(RushCancel, ASecondIsRefused) {
  struct Case {
    const char* what;
    bool in_air;
    int32_t gravity, want_gravity;
  };
  // The ground case keeps a gravity of 10; in the air 49 rises to the floor of 50 and 51 is left.
  const Case cases[] = {
      {"ground", false, 10, 10},
      {"air, gravity 49", true, 49, 50},
      {"air, gravity 51", true, 51, 51},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    if (k.in_air) air(0, -9000, -300);
    // The mark of a cancel already taken in this act.
    c.st(player(0), CharacterWork::attackflags, ATTACK_SUPER_TOO_USED);
    c.st(player(0), CharacterWork::gravity, k.gravity);
    f.speed(0, 700, -300);
    EXPECT_EQ(RUSHCANCELCheck(c, player(0)), 0);
    EXPECT_EQ(c.ld(player(0), CharacterWork::gravity), k.want_gravity);
    // On the ground the refused cancel still stops the work; in the air xspeed is left alone.
    EXPECT_EQ(c.ld(player(0), CharacterWork::xspeed), k.in_air ? 700 : 0);
    expect_nothing_started();
  }
}

}  // namespace action_checks_test
