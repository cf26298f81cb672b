// The computer's actions, guard decision, key encoder and evasion search, in a fight whose two sides
// the computer plays: side 0 acts, side 1 is its opponent; the keys are the kit's one-bit buttons.
#include "game/battle/cpu_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/action_checks.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/cpu.h"
#include "game/battle/key_data.h"
#include "game/battle/random.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/cpu.h"
#include "game/battle/rows/keys.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/libc.h"

namespace cpu_actions_test {

using battle_kit::fight;
using battle_kit::seed_before;

constexpr uint32_t P = fight::kButtonBits[0], K = fight::kButtonBits[1], S = fight::kButtonBits[2];
constexpr uint32_t HS = fight::kButtonBits[3];
constexpr uint32_t UP = KEY_UP, FWD = KEY_FORWARD, DOWN = KEY_DOWN, BACK = KEY_BACK;
constexpr uint32_t kFunctionsAt = 0x1E0000;  // where the test puts the registered functions
constexpr uint32_t kLowGuard = ANIMEFLAG_TENSION | ANIMEFLAG_TYPE11;  // an attack of guard class 0x2
constexpr uint32_t kHighGuard = ANIMEFLAG_TENSION | ANIMEFLAG_TYPE10;  // class 0x1
constexpr uint32_t kAirGuard = ANIMEFLAG_TENSION | 0x1000;            // class 0x4

class CpuActions : public ::testing::Test {
 protected:
  void SetUp() override {
    std::destroy_at(&f);
    std::construct_at(&f);
    f.computer_sides();
    f.status(0, STATUS_SIDE0);
    f.status(1, STATUS_SIDE1);
    f.place(0, -10000);
    f.place(1, 10000);
    f.face(0, 1);
    f.face(1, 0);
    uint32_t at = kFunctionsAt;
    for (const core_fn_def& d : brc_fns_cpu_actions) {
      t.register_fn(d, at);
      at += 8;
    }
    brc_test::write_data(c, brc_data_cpu);
    c.st_u32(core_addr(c, brc_sym_CpuInfo_ptr), core_addr(c, brc_sym_CpuInfo));
    c.st(info(), CpuInfo::enemy, fight::player(1));
    for (uint32_t k = 0; k < 6; ++k) c.st(state(), CpuState::adjust.at(k), int16_t(5000));
    c.st_u32(core_addr(c, brc_sym_RandomSeed), 0x1234);
  }
  static uint32_t player(uint32_t s) { return fight::player(s); }
  uint32_t state() { return core_addr(c, brc_sym_CpuState); }
  uint32_t info() { return core_addr(c, brc_sym_CpuInfo); }
  uint32_t keys() { return core_addr(c, brc_sym_KeyState); }
  uint32_t held() { return c.ld(keys(), KeyState::held); }
  uint32_t pressed() { return c.ld(keys(), KeyState::pressed); }
  uint32_t seed() { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  // The next draw will be `r` (its low 16 bits; the seed word after it is r exactly).
  void next_draw(uint32_t r) { c.st_u32(core_addr(c, brc_sym_RandomSeed), seed_before(r)); }
  // The next n draws, the seed left as it was.
  std::vector<int32_t> peek(uint32_t n) {
    const uint32_t s = seed();
    std::vector<int32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(Random(c));
    c.st_u32(core_addr(c, brc_sym_RandomSeed), s);
    return out;
  }
  // The draws made since `before` (the seed word then), up to 8.
  int draws_since(uint32_t before) {
    const uint32_t now = seed();
    c.st_u32(core_addr(c, brc_sym_RandomSeed), before);
    for (int n = 0; n <= 8; ++n) {
      if (seed() == now) return n;
      Random(c);
    }
    return -1;
  }
  int32_t request() { return int32_t(c.ld(state(), CpuState::request)); }
  uint32_t action() { return c.ld(state(), CpuState::action); }
  void guard_row(uint32_t row, uint8_t base, uint8_t divisor) {
    const uint32_t at = core_addr(c, brc_sym_CpuGuardTable) + row * CpuGuardRow::bytes;
    c.st(at, CpuGuardRow::base, base);
    c.st(at, CpuGuardRow::divisor, divisor);
  }
  // The opponent attacks with these animation flags (0: nothing out).
  void opponent_attack(uint32_t flags) { f.attack(player(1), flags); }

  fight f;
  brc_test::test_core& t = f.t;
  Core& c = f.c;
};

using ActionFn = int32_t (*)(Core&, uint32_t, uint32_t);

// Each move: its move command and held keys, and the requests it adds in its first field only; keys
// left from before are replaced and nothing is pressed.
TEST_F(CpuActions, MovesHoldTheirKeysAndAskForRequestsInTheirFirstField) {
  struct Case {
    const char* what;
    ActionFn fn;
    int32_t move;
    uint32_t held;
    int32_t first_requests;
  };
  const Case cases[] = {
      {"neutral", CPUNeutral, CPU_MOVE_NEUTRAL, 0, 0x41},
      {"forward", CPUForward, CPU_MOVE_FORWARD, FWD, 0x41},
      {"back", CPUBack, CPU_MOVE_BACK, BACK, 0x41},
      {"dash", CPUFDash, CPU_MOVE_DASH, FWD, 0x40},
      {"back step", CPUBDash, CPU_MOVE_BACK_STEP, BACK, 0},
      {"jump forward", CPUFJump, CPU_MOVE_JUMP_FORWARD, UP | FWD, 0},
      {"jump back", CPUBJump, CPU_MOVE_JUMP_BACK, UP | BACK, 0},
      {"jump up", CPUVJump, CPU_MOVE_JUMP_UP, UP, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    for (uint8_t counter : {0, 1}) {
      f.keys(0, DOWN | P, 0);
      c.st(state(), CpuState::request, 0x4u);
      c.st(state(), CpuState::counter, counter);
      const uint32_t before = seed();
      EXPECT_EQ(k.fn(c, player(0), state()), CPU_RUNNING);
      EXPECT_EQ(c.ld(state(), CpuState::move), k.move);
      EXPECT_EQ(held(), k.held);
      EXPECT_EQ(pressed(), 0u);
      EXPECT_EQ(request(), counter == 0 ? 0x4 | k.first_requests : 0x4) << "field " << int(counter);
      EXPECT_EQ(draws_since(before), 0);
    }
  }
}

// A walk forward past four fields and a dash past six add two to the counter near the opponent.
TEST_F(CpuActions, WalkAndDashEndSoonerNearTheOpponent) {
  struct Case {
    const char* what;
    ActionFn fn;
    uint8_t counter;
    int32_t dist;
    uint8_t want;
  };
  const Case cases[] = {
      {"walk near", CPUForward, 5, 9999, 7},       {"walk far", CPUForward, 5, 10000, 5},
      {"walk early", CPUForward, 4, 0, 4},         {"dash near", CPUFDash, 7, 29999, 9},
      {"dash far", CPUFDash, 7, 30000, 7},         {"dash early", CPUFDash, 6, 0, 6},
      {"walk back never", CPUBack, 9, 0, 9},       {"back step never", CPUBDash, 9, 0, 9},
      {"the counter wraps as a byte", CPUForward, 255, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    c.st(state(), CpuState::counter, k.counter);
    c.st(info(), CpuInfo::dist, k.dist);
    EXPECT_EQ(k.fn(c, player(0), state()), CPU_RUNNING);
    EXPECT_EQ(c.ld(state(), CpuState::counter), k.want);
  }
}

// A5 is halved (truncated toward zero) in a jump's first field only; once the work has left the
// ground the jump answers 1, holding nothing, so the side thinks again in the air.
TEST_F(CpuActions, JumpsHalveA5OnceAndFinishOnceAirborne) {
  for (ActionFn jump : {CPUFJump, CPUBJump, CPUVJump}) {
    SetUp();
    c.st(state(), CpuState::adjust.at(5), int16_t(5001));
    EXPECT_EQ(jump(c, player(0), state()), CPU_RUNNING);
    EXPECT_EQ(c.ld(state(), CpuState::adjust.at(5)), 2500);
    c.st(state(), CpuState::counter, uint8_t(1));
    EXPECT_EQ(jump(c, player(0), state()), CPU_RUNNING);
    EXPECT_EQ(c.ld(state(), CpuState::adjust.at(5)), 2500) << "only the first field";
    f.keys(0, 0);
    f.status(0, STATUS_AIRBORNE);
    EXPECT_EQ(jump(c, player(0), state()), CPU_FINISHED);
    EXPECT_EQ(held(), 0u);

    // Already airborne in its first field: halved, finished at once; a negative A5 rounds up.
    SetUp();
    f.status(0, STATUS_AIRBORNE);
    c.st(state(), CpuState::adjust.at(5), int16_t(-3));
    EXPECT_EQ(jump(c, player(0), state()), CPU_FINISHED);
    EXPECT_EQ(c.ld(state(), CpuState::adjust.at(5)), -1);
    EXPECT_EQ(held(), 0u);
  }
}

// Each command bit gives its key; the encoder replaces what the words held, and pressed, held and
// released end up alike.
TEST_F(CpuActions, KeyEncoderTurnsEachCommandBitIntoItsKey) {
  struct Case {
    int32_t bit;
    uint32_t key;
  };
  const Case cases[] = {
      {CPU_KEY_PUNCH, P},   {CPU_KEY_KICK, K}, {CPU_KEY_SLASH, S},  {CPU_KEY_HIGH_SLASH, HS},
      {CPU_KEY_UP, UP},     {CPU_KEY_DOWN, DOWN}, {CPU_KEY_BACK, BACK}, {CPU_KEY_FORWARD, FWD},
  };
  uint32_t all_keys = 0;
  int32_t all_bits = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bit);
    f.keys(0, 0x10 | UP, 0x10 | BACK, 0x10);
    c.st(state(), CpuState::command, k.bit | 0x16);  // a command number in the low byte gives nothing
    CPUATTACKKEYSET(c, player(0), state());
    EXPECT_EQ(pressed(), k.key);
    EXPECT_EQ(held(), k.key);
    EXPECT_EQ(c.ld(keys(), KeyState::released), k.key);
    all_keys |= k.key;
    all_bits |= k.bit;
  }
  c.st(state(), CpuState::command, all_bits);
  CPUATTACKKEYSET(c, player(0), state());
  EXPECT_EQ(pressed(), all_keys);
  EXPECT_EQ(held(), all_keys);

  // The masks are the side's own: another key configuration gives other bits.
  c.st(fight::data(0), PlayerData::keymask.at(2), 0x40u);
  c.st(state(), CpuState::command, CPU_KEY_SLASH | CPU_KEY_DOWN);
  CPUATTACKKEYSET(c, player(0), state());
  EXPECT_EQ(pressed(), 0x40u | DOWN);
}

// The attack gives its keys every field until a character's act reports it taken (SetCPUStatus 0x4):
// then A4 is scaled by the level's band and no keys follow. Its answer is 3 while a drop rule is
// asked for.
TEST_F(CpuActions, AttackKeysUntilTakenThenScalesA4ByLevelBand) {
  struct Case {
    uint8_t level;
    int16_t a4, want;
  };
  const Case cases[] = {
      {0, 10000, 3000}, {7, 3, 0},        {8, 10000, 6000}, {15, 3, 1},      {16, 10000, 7500},
      {23, 3, 2},       {24, 10000, 8500}, {32, 3, 2},      {32, -10, -8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.level));
    SetUp();
    c.st(state(), CpuState::cpulvl, k.level);
    c.st(state(), CpuState::adjust.at(4), k.a4);
    c.st(state(), CpuState::command, CPU_KEY_SLASH | CPU_KEY_FORWARD);
    c.st(state(), CpuState::move, CPU_MOVE_DASH);
    EXPECT_EQ(CPUAttack(c, player(0), state()), CPU_RUNNING);
    EXPECT_EQ(pressed(), S | FWD);
    EXPECT_EQ(c.ld(state(), CpuState::move), CPU_MOVE_DASH) << "the move command stays";
    EXPECT_EQ(c.ld(state(), CpuState::adjust.at(4)), k.a4) << "not taken yet";

    c.st(state(), CpuState::counter, uint8_t(1));
    f.keys(0, 0);
    SetCPUStatus(c, player(0), CPU_ATTACK_TAKEN);
    EXPECT_EQ(c.ld(state(), CpuState::status), CPU_ATTACK_TAKEN);
    EXPECT_EQ(CPUAttack(c, player(0), state()), CPU_RUNNING);
    EXPECT_EQ(pressed(), S | FWD) << "the field it is taken still has its keys";
    EXPECT_EQ(c.ld(state(), CpuState::adjust.at(4)), k.want);
    EXPECT_EQ(c.ld(state(), CpuState::status), CPU_KEYS_GIVEN);

    f.keys(0, 0);
    EXPECT_EQ(CPUAttack(c, player(0), state()), CPU_RUNNING);
    EXPECT_EQ(pressed(), 0u);
    EXPECT_EQ(c.ld(state(), CpuState::adjust.at(4)), k.want) << "scaled once";
  }

  // The first field writes its line into the shared text buffer.
  SetUp();
  c.st(state(), CpuState::command, 0x4016);
  CPUAttack(c, player(0), state());
  std::string line;
  for (uint32_t a = brc_sym_print_buf; c.ld_u8(a) != 0; ++a) line += char(c.ld_u8(a));
  EXPECT_EQ(line, "At    4016\n");

  for (uint32_t req : {0x4u, 0x8u, 0x10u, 0x20u, 0x40u, 0x38u}) {
    SetUp();
    c.st(state(), CpuState::request, req);
    EXPECT_EQ(CPUAttack(c, player(0), state()), (req & 0x38) != 0 ? CPU_UNTIMED : CPU_RUNNING) << req;
  }
}

TEST_F(CpuActions, SetCpuStatusLeavesPlayerSidesAlone) {
  c.st(state(), CpuState::status, 0x100u);
  SetCPUStatus(c, player(0), CPU_ATTACK_TAKEN);
  EXPECT_EQ(c.ld(state(), CpuState::status), 0x104u);
  const uint32_t side1 = state() + CpuState::bytes;
  c.st(fight::data(1), PlayerData::cpu, uint8_t(0));
  SetCPUStatus(c, player(1), CPU_ATTACK_TAKEN);
  EXPECT_EQ(c.ld(side1, CpuState::status), 0u);
}

// The random attack's button is (random / 8) AND 3, with down held while bit 7 is clear; the whole
// key words are replaced.
TEST_F(CpuActions, RandomAttackButtonAndCrouchFromTheFieldsValue) {
  struct Case {
    int32_t random;
    uint32_t button, held;
  };
  const Case cases[] = {{0x00, P, DOWN}, {0x08, K, DOWN}, {0x10, S, DOWN}, {0x18, HS, DOWN},
                        {0x27, P, DOWN}, {0x88, K, 0},    {0xFF, HS, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.random);
    f.keys(0, UP, BACK);
    c.st(info(), CpuInfo::random, k.random);
    EXPECT_EQ(CPURandAttack(c, player(0), state()), CPU_RUNNING);
    EXPECT_EQ(c.ld(state(), CpuState::move), CPU_MOVE_ATTACK);
    EXPECT_EQ(pressed(), k.button);
    EXPECT_EQ(held(), k.held);
  }
}

// The air attack: at an airborne opponent at once (finished); else not while rising; else one draw
// decides whether the opponent is close enough below to strike.
TEST_F(CpuActions, SkyRandomAttackBranches) {
  struct Case {
    const char* what;
    bool opponent_air;
    int32_t yspeed;
    uint32_t draw;  // the low six bits count
    int32_t disty;
    bool strikes;
    int32_t answer;
    int draws;
  };
  const Case cases[] = {
      {"opponent in the air", true, -500, 0, 99999, true, CPU_FINISHED, 0},
      {"rising", false, -1, 0, 0, false, CPU_RUNNING, 0},
      {"at the top", false, 0, 0, 0, false, CPU_RUNNING, 0},
      {"falling, opponent far below", false, 1, 0x40, 12000, false, CPU_RUNNING, 1},
      {"falling, opponent near", false, 1, 0x40, 11999, true, CPU_RUNNING, 1},
      {"the draw widens the reach", false, 1, 0x3F, 18299, true, CPU_RUNNING, 1},
      {"just past the widest reach", false, 1, 0xFF, 18300, false, CPU_RUNNING, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    c.st(info(), CpuInfo::random, 0x10);  // Slash
    c.st(info(), CpuInfo::disty, k.disty);
    if (k.opponent_air) f.status(1, STATUS_AIRBORNE);
    f.speed(0, 0, k.yspeed);
    next_draw(k.draw);
    const uint32_t before = seed();
    EXPECT_EQ(CPUSkyRandAttack(c, player(0), state()), k.answer);
    EXPECT_EQ(c.ld(state(), CpuState::move), CPU_MOVE_ATTACK);
    EXPECT_EQ(pressed(), k.strikes ? S : 0u);
    EXPECT_EQ(held(), 0u);
    EXPECT_EQ(draws_since(before), k.draws);
  }
}

// The guard decision over the opponent's attack classes: a draw below the level's chance picks the
// stance; class 0x4 alone finds a grounded side not guarding. The draw is made even with no attack.
TEST_F(CpuActions, GuardCheckPicksAGuardForTheAttacksOut) {
  struct Case {
    const char* what;
    uint32_t attack;
    bool airborne;
    ActionFn want;  // nullptr: the action stays
    int draws;
  };
  const Case cases[] = {
      {"nothing out", 0, false, nullptr, 1},
      {"a low attack", kLowGuard, false, CPUSitGuard, 1},
      {"a high attack", kHighGuard, false, CPUStandGuard, 1},
      {"class 0x4 alone on the ground", kAirGuard, false, nullptr, 1},
      {"class 0x4 in the air", kAirGuard, true, CPUSkyGuard, 2},
      {"a low attack in the air", kLowGuard, true, CPUSkyGuard, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    guard_row(0, 200, 1);
    opponent_attack(k.attack);
    if (k.airborne) f.status(0, STATUS_AIRBORNE);
    c.st(state(), CpuState::action, 0x1234u);
    c.st(state(), CpuState::request, 0x4Du);
    c.st(state(), CpuState::status, 0x10Cu);
    c.st(state(), CpuState::counter, uint8_t(9));
    c.st(state(), CpuState::limit, uint8_t(3));
    c.st(state(), CpuState::command, 0x4000);
    next_draw(0x100);
    const uint32_t before = seed();
    CPUGuardCheck(c, player(0), state());
    EXPECT_EQ(draws_since(before), k.draws);
    if (k.want == nullptr) {
      EXPECT_EQ(action(), 0x1234u);
      EXPECT_EQ(request(), 0x4C) << "only the guard request goes";
      EXPECT_EQ(c.ld(state(), CpuState::status), 0x10Cu);
      continue;
    }
    EXPECT_EQ(action(), core_fn_addr(c, k.want));
    EXPECT_EQ(request(), 0);
    EXPECT_EQ(c.ld(state(), CpuState::status), 0x100u);
    EXPECT_EQ(c.ld(state(), CpuState::counter), 0);
    EXPECT_EQ(c.ld(state(), CpuState::limit), 30);
    // In the air a chance of 200 beats 0.75 x any byte: push-block later.
    EXPECT_EQ(c.ld(state(), CpuState::command), k.airborne ? 1 : 0);
  }
}

// chance = base + A0 / (10000 / divisor) from row min(level / 2, 15); the draw's low byte below it
// guards. A divisor of 0 leaves the base alone and says so in the log.
TEST_F(CpuActions, GuardChanceFromTheLevelsRow) {
  struct Case {
    const char* what;
    uint8_t level;
    uint8_t base, divisor;
    int16_t a0;
    uint32_t draw;
    bool guards;
  };
  const Case cases[] = {
      {"below the chance", 9, 10, 4, 5000, 0x30B, true},  // 10 + 5000 / 2500 = 12
      {"at the chance", 9, 10, 4, 5000, 0x30C, false},
      {"A0's part truncated", 9, 10, 3, 6665, 0x0A, true},  // 10 + 6665 / 3333 = 11
      {"A0's part truncated, at", 9, 10, 3, 6665, 0x0B, false},
      {"divisor 0: the base", 9, 10, 0, 10000, 0x09, true},
      {"divisor 0: at the base", 9, 10, 0, 10000, 0x0A, false},
      {"levels past 31 use row 15", 40, 10, 4, 5000, 0x0B, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    for (uint32_t row = 0; row < CPU_GUARD_ROWS; ++row) guard_row(row, 0, 1);
    guard_row(std::min<uint32_t>(k.level / 2u, 15), k.base, k.divisor);
    c.st(state(), CpuState::cpulvl, k.level);
    c.st(state(), CpuState::adjust.at(0), k.a0);
    opponent_attack(kHighGuard);
    next_draw(k.draw);
    CPUGuardCheck(c, player(0), state());
    EXPECT_EQ(action(), k.guards ? core_fn_addr(c, CPUStandGuard) : 0u);
    const bool noted = !f.notes.empty();
    EXPECT_EQ(noted, k.divisor == 0);
    if (noted) {
      EXPECT_EQ(f.notes[0], "cpu: guard table row 4 has divisor 0; the base chance alone");
    }
  }
}

// Against both classes a grounded side draws again: stand unless the draw's low two bits are 0, so
// three times in four over seeds that give each low-bit pattern equally often (the generator's low
// bits step by one a draw, so decisions made back to back alone would alternate).
TEST_F(CpuActions, BothClassesStandThreeTimesInFour) {
  guard_row(0, 255, 1);
  c.st(state(), CpuState::adjust.at(0), int16_t(10000));  // chance 256: every draw guards
  opponent_attack(kHighGuard | kLowGuard);
  int stands = 0;
  const uint32_t kDecisions = 400;
  for (uint32_t i = 0; i < kDecisions; ++i) {
    c.st_u32(core_addr(c, brc_sym_RandomSeed), 0xC0FFEE00u + i);
    const std::vector<int32_t> draws = peek(2);
    c.st(state(), CpuState::action, 0u);
    CPUGuardCheck(c, player(0), state());
    const bool stand = (draws[1] & 3) != 0;
    ASSERT_EQ(action(), core_fn_addr(c, stand ? CPUStandGuard : CPUSitGuard)) << "seed " << i;
    stands += stand ? 1 : 0;
  }
  EXPECT_EQ(stands, 300);
}

// In the air the guard presses Punch and Kick later when the chance is above 0.75 x the second draw's
// low byte.
TEST_F(CpuActions, SkyGuardPushesBlockWhenTheChanceBeatsTheSecondDraw) {
  next_draw(0);
  const int32_t v = peek(2)[1] & 0xFF;
  for (int32_t base : {3 * v / 4 - 1, 3 * v / 4, 3 * v / 4 + 1}) {
    SCOPED_TRACE(base);
    SetUp();
    guard_row(0, uint8_t(base), 1);
    c.st(state(), CpuState::adjust.at(0), int16_t(0));
    f.status(0, STATUS_AIRBORNE);
    opponent_attack(kHighGuard);
    next_draw(0);
    CPUGuardCheck(c, player(0), state());
    ASSERT_EQ(action(), core_fn_addr(c, CPUSkyGuard));
    EXPECT_EQ(c.ld(state(), CpuState::command), 4 * base > 3 * v ? 1 : 0);
  }
}

// The ground guards: their first field asks for 0xC0 and draws whether to push-block (A2's share);
// they hold back (and down), push-block with the tension for it while an attack is out, and end when
// the side is not guarding and nothing can hit it.
TEST_F(CpuActions, GroundGuardsHoldBackAndPushBlock) {
  struct Case {
    const char* what;
    ActionFn fn;
    uint8_t counter;
    uint32_t draw;
    int16_t tension;
    uint32_t attack;
    int32_t command, pressed, answer;
  };
  // A2 = 5000: the push-block share is 5000 x 64 / 10000 + 16 = 48.
  const Case cases[] = {
      {"crouch, drawn below the share", CPUSitGuard, 0, 0x12F, 100, kLowGuard, 1, P | K, CPU_RUNNING},
      {"stand, drawn at the share", CPUStandGuard, 0, 0x130, 100, kLowGuard, 0, 0, CPU_RUNNING},
      {"too little tension", CPUSitGuard, 0, 0x00, 99, kLowGuard, 1, 0, CPU_RUNNING},
      {"nothing out: no push, nothing to guard", CPUSitGuard, 0, 0x00, 100, 0, 1, 0, CPU_FINISHED},
      {"a later field keeps the command", CPUStandGuard, 3, 0x00, 100, kHighGuard, 0, 0, CPU_RUNNING},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    c.st(fight::data(0), PlayerData::tension, k.tension);
    opponent_attack(k.attack);
    c.st(state(), CpuState::counter, k.counter);
    c.st(state(), CpuState::request, 0x4u);
    next_draw(k.draw);
    const uint32_t before = seed();
    EXPECT_EQ(k.fn(c, player(0), state()), k.answer);
    EXPECT_EQ(draws_since(before), k.counter == 0 ? 1 : 0);
    EXPECT_EQ(request(), k.counter == 0 ? 0xC4 : 0x4);
    EXPECT_EQ(c.ld(state(), CpuState::command), k.command);
    EXPECT_EQ(held(), k.fn == CPUSitGuard ? DOWN | BACK : BACK);
    EXPECT_EQ(pressed(), uint32_t(k.pressed));
    EXPECT_EQ(c.ld(state(), CpuState::status), 0u) << "not guarding: no progress bits";
  }
}

// While the side guards, each field takes one off the counter (until the guard settles), so the
// crouching guard never reaches its limit however long the attack lasts; with nothing more to guard
// it settles. The standing guard answers 4 unless a low attack is out, then decides again.
TEST_F(CpuActions, GuardingKeepsTheCounterDown) {
  f.status(0, STATUS_GUARDING);
  opponent_attack(kLowGuard);
  c.st(state(), CpuState::action, core_fn_addr(c, CPUSitGuard));
  c.st(state(), CpuState::limit, uint8_t(30));
  c.st(state(), CpuState::counter, uint8_t(0));
  for (int field = 0; field < 100; ++field) {
    ASSERT_EQ(CPUSitGuard(c, player(0), state()), CPU_RUNNING);
    // The field step's count for a running action.
    const uint8_t n = c.ld(state(), CpuState::counter);
    ASSERT_LT(n, c.ld(state(), CpuState::limit)) << "field " << field;
    c.st(state(), CpuState::counter, uint8_t(n + 1));
  }
  EXPECT_EQ(c.ld(state(), CpuState::counter), 1);
  EXPECT_EQ(c.ld(state(), CpuState::status), CPU_GUARD_HELD);
  c.st(state(), CpuState::request, 0x80u);
  opponent_attack(0);
  EXPECT_EQ(CPUSitGuard(c, player(0), state()), CPU_RUNNING);
  EXPECT_EQ(c.ld(state(), CpuState::status), CPU_GUARD_HELD | CPU_GUARD_DONE);
  EXPECT_EQ(request(), 0) << "the crouching guard drops 0x80";
  EXPECT_EQ(c.ld(state(), CpuState::counter), 0);
  c.st(state(), CpuState::counter, uint8_t(5));
  CPUSitGuard(c, player(0), state());
  EXPECT_EQ(c.ld(state(), CpuState::counter), 5) << "settled: counted again";

  struct Case {
    const char* what;
    uint32_t attack;
    uint8_t counter;
    int32_t answer;
    ActionFn after;
  };
  guard_row(0, 255, 1);
  const Case cases[] = {
      {"a high attack", kHighGuard, 5, CPU_UNCOUNTED, CPUStandGuard},
      {"a low attack: decided again, crouch", kLowGuard, 5, CPU_UNCOUNTED, CPUSitGuard},
      {"nothing out", 0, 5, CPU_UNCOUNTED, CPUStandGuard},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c.st(state(), CpuState::action, core_fn_addr(c, CPUStandGuard));
    c.st(state(), CpuState::counter, k.counter);
    c.st(state(), CpuState::status, 0u);
    opponent_attack(k.attack);
    next_draw(0x100);
    EXPECT_EQ(CPUStandGuard(c, player(0), state()), k.answer);
    EXPECT_EQ(action(), core_fn_addr(c, k.after));
    EXPECT_EQ(c.ld(state(), CpuState::status), CPU_GUARD_HELD) << "a new guard keeps the progress bits";
  }
}

// The air guard ends when nothing of classes 0x7 is out; it push-blocks with any tension unless an
// air-class attack is out.
TEST_F(CpuActions, SkyGuardHoldsBack) {
  struct Case {
    const char* what;
    uint32_t attack;
    int32_t command;
    int16_t tension;
    int32_t answer;
    uint32_t pressed, held;
  };
  const Case cases[] = {
      {"nothing out", 0, 1, 100, CPU_FINISHED, 0, 0},
      {"a high attack", kHighGuard, 1, 1, CPU_RUNNING, P | K, BACK},
      {"no tension", kHighGuard, 1, 0, CPU_RUNNING, 0, BACK},
      {"not chosen to push", kLowGuard, 0, 100, CPU_RUNNING, 0, BACK},
      {"an air-class attack", kAirGuard | kHighGuard, 1, 100, CPU_RUNNING, 0, BACK},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    opponent_attack(k.attack);
    c.st(fight::data(0), PlayerData::tension, k.tension);
    c.st(state(), CpuState::command, k.command);
    EXPECT_EQ(CPUSkyGuard(c, player(0), state()), k.answer);
    EXPECT_EQ(pressed(), k.pressed);
    EXPECT_EQ(held(), k.held);
  }
}

// Evasion: the first live object of the opponent's side with a record's idno and act, the x distance
// in 1/100 by the own facing strictly between the bounds, and at most 14,999 apart vertically.
TEST_F(CpuActions, EvasionFindsProjectilesInRange) {
  constexpr uint16_t kShot = 30, kShotAct = 5;
  struct Case {
    const char* what;
    uint8_t facing;
    int32_t dx, dy;  // where the object stands from the side
    uint8_t object_side;
    uint16_t actno;
    int32_t want;
    bool proc_cleared;
  };
  const Case cases[] = {
      {"in range", 1, 15000, 0, 1, kShotAct, 7, false},
      {"one inside the low bound", 1, 10100, 0, 1, kShotAct, 7, false},
      {"at the low bound", 1, 10000, 0, 1, kShotAct, 0, false},
      {"truncated to the low bound", 1, 10099, 0, 1, kShotAct, 0, false},
      {"one inside the high bound", 1, 19999, 0, 1, kShotAct, 7, false},
      {"at the high bound", 1, 20000, 0, 1, kShotAct, 0, false},
      {"14,999 apart vertically", 1, 15000, 14999, 1, kShotAct, 7, false},
      {"15,000 apart vertically", 1, 15000, 15000, 1, kShotAct, 0, false},
      {"15,000 below", 1, 15000, -15000, 1, kShotAct, 0, false},
      {"facing the other way, the object behind", 0, 15000, 0, 1, kShotAct, 0, false},
      {"the own side's object", 1, 15000, 0, 0, kShotAct, 0, true},
      {"another act", 1, 15000, 0, 1, kShotAct + 1, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    f.evasion_rows({{1, kShot, kShotAct, -500, -400, 9}, {2, kShot, kShotAct, 100, 200, 7}});
    c.st_u32(core_addr(c, brc_sym_SearchProc), 0xABCDu);
    f.face(0, k.facing);
    f.place(0, 1000, -3000);
    const uint32_t o = f.make_object(3, kShot, k.object_side);
    c.st(o, CharacterWork::actno, k.actno);
    f.at(o, 1000 + k.dx, -3000 + k.dy);
    EXPECT_EQ(SearchEvasionObject(c, player(0)), k.want);
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), k.proc_cleared ? 0u : 0xABCDu);
  }

  // Mirrored: facing left, an object on the left at the same distance is in range.
  SetUp();
  f.evasion_rows({{2, kShot, kShotAct, 100, 200, 7}});
  f.face(0, 0);
  f.place(0, 1000);
  f.at(f.make_object(3, kShot, 1), 1000 - 15000);
  c.st(fight::object(3), CharacterWork::actno, kShotAct);
  EXPECT_EQ(SearchEvasionObject(c, player(0)), 7);

  // Only the first live match is measured; a miss there goes on to the next record.
  SetUp();
  f.evasion_rows({{2, kShot, kShotAct, 100, 200, 7}, {2, kShot + 1, kShotAct, 100, 200, 8}});
  f.face(0, 1);
  f.place(0, 0);
  f.at(f.make_object(1, kShot, 1), 50000);  // out of range, found first
  f.at(f.make_object(2, kShot, 1), 15000);  // in range, never looked at
  f.at(f.make_object(4, kShot + 1, 1), 15000);
  for (uint32_t i : {1u, 2u, 4u}) c.st(fight::object(i), CharacterWork::actno, kShotAct);
  f.make_object(0, kShot, 1);
  c.st(fight::object(0), CharacterWork::status, 0u);  // dead: skipped
  EXPECT_EQ(SearchEvasionObject(c, player(0)), 8);
}

// With the built checks: a side whose action is the dash dashes, and an attack of Slash slashes.
TEST_F(CpuActions, TheChecksActOnTheActionsKeys) {
  EXPECT_EQ(CPUFDash(c, player(0), state()), CPU_RUNNING);
  EXPECT_EQ(DashCheck(c, player(0)), 1);
  EXPECT_EQ(c.ld(player(0), CharacterWork::actword), ACT_DASH);

  SetUp();
  t.place(brc_sym_AttackMasks);
  t.place(brc_sym_NearSlashDistances);
  c.st(core_addr(c, brc_sym_AttackMasks), AttackMasks::mask.at(1), 0xFFFFFFFFu);
  c.st(core_addr(c, brc_sym_NearSlashDistances), NearSlashDistances::distance.at(1), int16_t(5000));
  c.st(state(), CpuState::command, CPU_KEY_SLASH);
  EXPECT_EQ(CPUAttack(c, player(0), state()), CPU_RUNNING);
  EXPECT_EQ(CmnAttackCheck(c, player(0), ATTACK_FREE), 1);
  EXPECT_EQ(c.ld(player(0), CharacterWork::actword), 0x8001A) << "the far Slash";
}

}  // namespace cpu_actions_test
