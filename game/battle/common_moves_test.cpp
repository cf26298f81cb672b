// The common movement acts, stepped field by field through the real players' pass over the battle kit's
// act tables: every act's
// mask, animation, status bits and the act it hands over to (with the field it does), then the
// choices inside single acts: the fall after a jump by character, the turns' end, the stand's idle
// draws, Dragon Install's speeds, the air dashes' halving and glide, and the dash's dust, limit and
// brake.
#include "game/battle/common_moves.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/interrupts.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/draw/play_param.h"
#include "game/story/story.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/story/rows/story.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace common_moves_test {

using battle_kit::fight;

constexpr uint16_t kKYLandAct = 121;  // where the test's table holds the crouching landing
constexpr uint32_t kPosture = STATUS_CROUCH_TOO;
constexpr uint32_t kSettled = STATUS_DEMO_END;
constexpr uint32_t kJumping = STATUS_AIRBORNE | STATUS_JUMP_CONTROL;

// Every common act at its number.
std::vector<std::pair<uint16_t, core_fn_def>> table() {
  return {
      {0, CORE_FN_AS(ActFn, CmnAct_Stand, 0)},           {1, CORE_FN_AS(ActFn, CmnAct_Sit, 0)},
      {2, CORE_FN_AS(ActFn, CmnAct_Stand2Sit, 0)},       {3, CORE_FN_AS(ActFn, CmnAct_Sit2Stand, 0)},
      {4, CORE_FN_AS(ActFn, CmnAct_JumpReady, 0)},       {5, CORE_FN_AS(ActFn, CmnAct_ForwardWalk, 0)},
      {6, CORE_FN_AS(ActFn, CmnAct_BackWalk, 0)},        {7, CORE_FN_AS(ActFn, CmnAct_Jump_Vert, 0)},
      {8, CORE_FN_AS(ActFn, CmnAct_Drop_Vert, 0)},       {9, CORE_FN_AS(ActFn, CmnAct_Jump_Forward, 0)},
      {10, CORE_FN_AS(ActFn, CmnAct_Jump_Back, 0)},      {11, CORE_FN_AS(ActFn, CmnAct_Jump_Homing, 0)},
      {12, CORE_FN_AS(ActFn, CmnAct_JumpDash_Forward, 0)}, {13, CORE_FN_AS(ActFn, CmnAct_JumpDash_Back, 0)},
      {14, CORE_FN_AS(ActFn, CmnAct_Dash, 0)},           {15, CORE_FN_AS(ActFn, CmnAct_Reduce, 0)},
      {16, CORE_FN_AS(ActFn, CmnAct_BackStep, 0)},       {17, CORE_FN_AS(ActFn, CmnAct_StandTurnLeft, 0)},
      {18, CORE_FN_AS(ActFn, CmnAct_StandTurnRight, 0)}, {19, CORE_FN_AS(ActFn, CmnAct_SitTurnLeft, 0)},
      {20, CORE_FN_AS(ActFn, CmnAct_SitTurnRight, 0)},   {21, CORE_FN_AS(ActFn, CmnAct_JumpLand, 0)},
      {22, CORE_FN_AS(ActFn, CmnAct_Drop_Forward, 0)},   {23, CORE_FN_AS(ActFn, CmnAct_GetUp, 0)},
      {61, CORE_FN_AS(ActFn, CmnAct_Stand2, 0)},         {69, CORE_FN_AS(ActFn, CmnAct_ForwardGetUp, 0)},
      {75, CORE_FN_AS(ActFn, CmnAct_Drop_Back, 0)},      {97, CORE_FN_AS(ActFn, CmnAct_SitForwardWalk, 0)},
      {98, CORE_FN_AS(ActFn, CmnAct_SitBackWalk, 0)},    {kKYLandAct, CORE_FN_AS(ActFn, CmnAct_KYJumpLand, 0)},
  };
}

// Side 0 (SL unless a test says otherwise) at x 0 facing the opponent at 500 pixels, with every common
// act in its table and play parameters the tests can read back.
struct moves {
  fight f;
  Core& c = f.c;
  explicit moves(int16_t character = 1) : f(character, 2) {
    f.acts(0, table());
    f.place(0, 0);
    f.place(1, 50000);
    f.face(0, 1);
    f.set_param(PLAY_PARAM_WALK_FORWARD, 0, 400);
    f.set_param(PLAY_PARAM_WALK_BACK, 0, -300);
    f.set_param(PLAY_PARAM_JUMP_GRAVITY, 0, 80);
    f.set_param(PLAY_PARAM_AIR_DASH_FORWARD_LOCK, 0, 5);
    f.set_param(PLAY_PARAM_AIR_DASH_BACK_LOCK, 0, 5);
    f.set_param(PLAY_PARAM_AIR_DASH_FORWARD_HOLD, 0, 10);
    f.set_param(PLAY_PARAM_AIR_DASH_BACK_HOLD, 0, 10);
    f.set_param(PLAY_PARAM_BACKSTEP_X, 0, -500);
    f.set_param(PLAY_PARAM_BACKSTEP_Y, 0, -400);
    f.set_param(PLAY_PARAM_BACKSTEP_GRAVITY, 0, 100);
  }
  uint32_t w() const { return fight::player(0); }
  uint32_t pd() const { return fight::data(0); }
  void rising(int32_t yspeed = -300, int32_t gravity = 100) {
    c.st(w(), CharacterWork::yspeed, yspeed);
    c.st(w(), CharacterWork::gravity, gravity);
  }
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void set_seed(uint32_t s) { c.st_u32(core_addr(c, brc_sym_RandomSeed), s); }
};

TEST(CommonMoves, EveryActsMaskAnimationStatusAndHandOver) {
  struct Case {
    const char* name;
    uint16_t act;
    std::function<void(moves&)> prep;  // after the act is entered
    uint32_t mask;                     // after the first field
    int16_t anime;
    uint32_t set, clear;  // status bits after the first field (`clear` is set before it)
    int32_t then;         // the act word entered next
    int32_t at;           // the field it is entered in
    uint32_t held = 0;    // the keys held throughout (a crouch needs down, a walk its direction)
    bool alone = false;   // stepped by the act alone: the walks' own hand-over, before the interrupts'
  };
  auto none = [](moves&) {};
  auto rise = [](moves& m) { m.rising(); };
  auto high = [](moves& m) {
    m.f.place(0, 0, -1000);
    m.rising(0, 100);
  };
  const Case cases[] = {
      {"stand", 0, none, 0x101, 0, kSettled, kPosture, -1, 0},
      {"idle variation", 61, none, 0x101, 61, kSettled, kPosture, 0, 4},
      {"crouch", 1, none, 0x108, 1, STATUS_CROUCH, kPosture, -1, 0, KEY_DOWN},
      {"crouching down", 2, none, 0x108, 2, STATUS_CROUCH | kPosture, 0, 1, 4, KEY_DOWN},
      {"standing up", 3, none, 0x101, 2, kPosture, 0, 0, 4},
      {"turn left", 17, none, 0x109, 17, 0, 0, 0, 4},
      {"turn right", 18, none, 0x109, 18, 0, 0, 0, 4},
      {"crouching turn left", 19, none, 0x109, 19, 0, 0, 1, 4, KEY_DOWN},
      {"crouching turn right", 20, none, 0x109, 20, 0, 0, 1, 4, KEY_DOWN},
      {"walk", 5, none, 0x102, 5, 0, 0, -1, 0, KEY_FORWARD, true},
      {"walk back", 6, none, 0x104, 6, 0, 0, -1, 0, KEY_BACK},
      {"crouching walk", 97, none, 0x4100, 97, STATUS_CROUCH, kPosture, -1, 0, KEY_DOWN | KEY_FORWARD, true},
      {"crouching walk back", 98, none, 0x8100, 98, STATUS_CROUCH, kPosture, -1, 0, KEY_DOWN | KEY_BACK, true},
      {"jump start", 4, [](moves& m) { m.c.st(m.w(), CharacterWork::parentact, int16_t(9)); }, 0xD05F, 3, 0, 0,
       0x30009, 4},
      {"jump up", 7, rise, 0xC53F, 7, kJumping, 0, 0x30008, 5},
      {"jump forward", 9, rise, 0xC53F, 9, kJumping, 0, 0x30008, 5},
      {"jump back", 10, rise, 0xC53F, 10, kJumping, 0, 0x30008, 5},
      {"homing jump", 11, rise, 0xC43F, 11, STATUS_AIRBORNE, 0, 0x30008, 8},
      {"fall", 8, high, 0xC53F, 8, kJumping, 0, REQUEST_LAND, 5},
      {"forward fall", 22, high, 0xC53F, 22, kJumping, 0, REQUEST_LAND, 5},
      {"back fall", 75, high, 0xC53F, 75, kJumping, 0, REQUEST_LAND, 5},
      {"landing", 21, [](moves& m) { m.f.status(0, STATUS_AIRBORNE); }, 0xC11F, 21, kPosture, STATUS_AIRBORNE, 0, 4},
      {"crouching landing", kKYLandAct, [](moves& m) { m.f.status(0, STATUS_AIRBORNE | kPosture); }, 0xC11F, 21, 0,
       STATUS_AIRBORNE | kPosture, 1, 4, KEY_DOWN},
      {"air dash", 12, [](moves& m) { m.f.place(0, 0, -50000); }, 0xC05F, 12, kJumping, 0, 0x30008, 4},
      {"air dash back", 13, [](moves& m) { m.f.place(0, 0, -50000); }, 0xC05F, 13, kJumping, 0, 0x30008, 4},
      {"dash", 14, none, 0xE00F, 14, STATUS_NO_ATTACK, 0, REQUEST_REDUCE, 11},
      {"brake", 15, none, 0xE00F, 15, 0, 0, 0, 14},
      {"back step", 16, none, 0xC05F, 16, STATUS_AIRBORNE, 0, 0, 10},
      {"get up", 23, none, 0xC05F, 23, 0x8000, 0, 0, 4},
      {"forward get up", 69, none, 0xC05F, 69, 0x8000, 0, 0, 4},
  };
  for (const Case& k : cases) {
    moves m;
    m.f.enter(0, k.act);
    m.f.status(0, k.clear);
    k.prep(m);
    m.f.keys(0, k.held);
    const uint32_t seed = m.seed();
    auto field = [&] { return k.alone ? m.f.acts_only_field()[0] : m.f.field()[0]; };
    const fight::step first = field();
    // The per-field upkeep opens the recovery check while the down timer is 0.
    EXPECT_EQ(first.mask & ~CHECK_RECOVERY, k.mask) << k.name;
    EXPECT_EQ(first.anime, k.anime) << k.name;
    EXPECT_EQ(first.status & k.set, k.set) << k.name;
    EXPECT_EQ(first.status & k.clear, 0u) << k.name;
    int32_t at = -1;
    for (int32_t n = 1; n < 16 && at < 0; ++n)
      if (field().act != k.act) at = n;
    if (k.then < 0) {
      EXPECT_EQ(at, -1) << k.name << ": the act lasts";
    } else {
      EXPECT_EQ(at, k.at) << k.name;
      EXPECT_EQ(m.c.ld(m.w(), CharacterWork::actword), k.then) << k.name;
    }
    EXPECT_EQ(m.seed(), seed) << k.name << ": no random draw";
  }
}

// One call of a jump act while already falling, or (CH) near the top: the fall it asks for.
TEST(CommonMoves, TheFallAfterAJumpByCharacter) {
  struct Case {
    int16_t id;
    int32_t yspeed;
    int32_t forward, back;
  };
  const int32_t D = REQUEST_DROP, F = REQUEST_DROP_FORWARD, B = REQUEST_DROP_BACK;
  const Case cases[] = {
      {1, 1, D, D},     {2, 1, D, B},  {3, 1, F, B},  {4, 1, F, B},    {5, 1, D, D},    {6, 1, D, D},
      {7, 1, D, D},     {8, 1, D, D},  {9, 1, D, D},  {10, 1, D, D},   {11, 1, D, D},   {12, 1, F, B},
      {13, 1, D, D},    {15, 1, D, D}, {18, 1, D, D},
      {7, -500, F, B},  // CH six fields before the top (gravity 100): its own turn-over
      {7, -600, -1, -1}, {3, 0, -1, -1},
  };
  for (const Case& k : cases) {
    for (const bool forward : {true, false}) {
      moves m(k.id);
      m.f.enter(0, forward ? 9 : 10);
      m.rising(k.yspeed, 100);
      if (forward) CmnAct_Jump_Forward(m.c, m.w());
      else CmnAct_Jump_Back(m.c, m.w());
      EXPECT_EQ(m.c.ld(m.w(), CharacterWork::nextact), forward ? k.forward : k.back)
          << "id " << k.id << (forward ? " forward" : " back") << ", yspeed " << k.yspeed;
    }
  }
}

TEST(CommonMoves, TurnsEndOnTheLastFieldOfAOneShotAnimationOnly) {
  for (const uint8_t mode : {uint8_t(0), ANIME_MODE_LOOP, ANIME_MODE_ACT}) {
    moves m;
    m.f.anime(0, 17, 3, mode);
    m.f.enter(0, 17);
    int32_t at = -1;
    for (int32_t field = 0; field < 12 && at < 0; ++field)
      if (m.f.field()[0].nextact != -1) at = field;
    if (mode == ANIME_MODE_LOOP) {
      EXPECT_EQ(at, -1) << "a looping turn never ends";
    } else {
      EXPECT_EQ(at, 2) << "mode " << int(mode);
      EXPECT_EQ(m.c.ld(m.w(), CharacterWork::nextact), 0) << "mode " << int(mode);
    }
  }
}

// A seed from which the next draw has its low three bits 0 (zero = true) or not.
uint32_t seed_drawing(bool zero) {
  fight scratch;
  for (uint32_t s = 1;; ++s) {
    scratch.c.st_u32(core_addr(scratch.c, brc_sym_RandomSeed), s);
    if (((Random(scratch.c) & 7) == 0) == zero) return s;
  }
}

// How many draws lead from one seed to another (up to 4).
int32_t draws_between(uint32_t from, uint32_t to) {
  fight scratch;
  scratch.c.st_u32(core_addr(scratch.c, brc_sym_RandomSeed), from);
  for (int32_t n = 0; n <= 4; ++n) {
    if (scratch.c.ld_u32(core_addr(scratch.c, brc_sym_RandomSeed)) == to) return n;
    Random(scratch.c);
  }
  return -1;
}

TEST(CommonMoves, TheStandsIdleVariationDrawsOncePerCycle) {
  struct Case {
    const char* what;
    int16_t id;
    bool zero;  // the first draw picks the variation
    int32_t draws;
    int32_t request;
    int32_t referee = 2;
    bool story_entry = false;
    bool ts_object = false;
  };
  const Case cases[] = {
      {"SL picks", 1, true, 1, REQUEST_STAND2},
      {"SL passes", 1, false, 1, -1},
      {"AX", 5, true, 1, REQUEST_STAND2},
      {"JM", 12, true, 1, REQUEST_STAND2},
      {"VE", 15, false, 1, -1},
      {"AN's first draw", 13, true, 1, REQUEST_STAND2},
      {"AN's second draw", 13, false, 2, -2},  // -2: by the second draw
      {"TS with its object", 11, true, 1, REQUEST_TS_IDLE, 2, false, true},
      {"TS without it: the field's upkeep makes it", 11, true, 1, REQUEST_TS_IDLE},
      {"KY", 2, true, 0, -1},
      {"ML", 4, true, 0, -1},
      {"round decided", 1, true, 0, -1, 3},
      {"round over", 13, true, 0, -1, 4},
      {"story entry running", 1, true, 0, -1, 2, true},
  };
  for (const Case& k : cases) {
    moves m(k.id);
    m.f.anime(0, 0, 2, ANIME_MODE_LOOP);  // the loop wraps at the end of every second field
    m.c.st_u32(core_addr(m.c, brc_sym_RefereeState), uint32_t(k.referee));
    if (k.story_entry) {
      m.c.st(brc_sym_g_info, GameInfo::mode, GAME_MODE_STORY);
      m.c.st(brc_sym_story, StoryProgress::entry_running, 1);
    }
    if (k.ts_object) m.f.make_object(0, IDNO_TS_IDLE_OBJECT, 0);
    m.f.enter(0, 0);
    const uint32_t start = seed_drawing(k.zero);
    m.set_seed(start);
    // A scripted story entry feeds its input from the story's script, which this test has not: there
    // the act alone steps.
    auto field = [&] { return k.story_entry ? m.f.acts_only_field()[0] : m.f.field()[0]; };
    const fight::step quiet = field();
    EXPECT_EQ(quiet.seed, start) << k.what << ": no cycle ended before the first field";
    const fight::step cycle = field();
    EXPECT_EQ(draws_between(start, cycle.seed), k.draws) << k.what;
    int32_t request = k.request;
    if (request == -2) {
      fight scratch;  // the second draw decides: recompute it
      scratch.c.st_u32(core_addr(scratch.c, brc_sym_RandomSeed), start);
      Random(scratch.c);
      request = (Random(scratch.c) & 7) == 0 ? REQUEST_AN_IDLE : -1;
    }
    EXPECT_EQ(cycle.nextact, request) << k.what;
  }
}

// The object is the first alive one of its kind on TS's side: another kind or the other side's does not
// count.
TEST(CommonMoves, TSsIdleNeedsItsObjectAtRestAndItsWordClear) {
  struct Case {
    uint16_t actno;
    uint32_t word;
    uint16_t idno;
    uint8_t side;
    int32_t request;
  };
  const Case cases[] = {{0, 0, IDNO_TS_IDLE_OBJECT, 0, REQUEST_TS_IDLE},
                        {1, 0, IDNO_TS_IDLE_OBJECT, 0, -1},
                        {0, 1, IDNO_TS_IDLE_OBJECT, 0, -1},
                        {0, 0, IDNO_TS_IDLE_OBJECT, 1, -1},
                        {0, 0, IDNO_TS_IDLE_OBJECT + 1, 0, -1}};
  for (const auto& [actno, word, idno, side, request] : cases) {
    moves m(11);
    m.f.anime(0, 0, 2, ANIME_MODE_LOOP);
    const uint32_t object = m.f.make_object(3, idno, side);
    m.c.st(object, CharacterWork::actno, actno);
    m.c.st(m.pd(), PlayerData::chr_words.at(0), word);
    m.f.enter(0, 0);
    m.set_seed(seed_drawing(true));
    // The act alone: the players' pass would make TS its own object when it finds none of the kind.
    m.f.acts_only_field();
    EXPECT_EQ(m.f.acts_only_field()[0].nextact, request) << "object act " << actno << ", word " << word << ", kind " << idno
                                               << ", side " << int(side);
  }
}

TEST(CommonMoves, DragonInstallDoublesTheWalkAndSpeedsTheBackStepByHalf) {
  struct Case {
    uint16_t act;
    uint32_t row;
    int16_t value;
    int16_t install;  // SL's install time
    uint8_t facing;
    int32_t xspeed;
  };
  const Case cases[] = {
      {5, PLAY_PARAM_WALK_FORWARD, 400, 0, 1, 400},      {5, PLAY_PARAM_WALK_FORWARD, 400, 30, 1, 800},
      {5, PLAY_PARAM_WALK_FORWARD, 400, 30, 0, -800},    {6, PLAY_PARAM_WALK_BACK, -300, 30, 1, -600},
      {16, PLAY_PARAM_BACKSTEP_X, 1001, 0, 1, 1001},     {16, PLAY_PARAM_BACKSTEP_X, 1001, 30, 1, 1501},
      {16, PLAY_PARAM_BACKSTEP_X, -1001, 30, 1, -1501},  {16, PLAY_PARAM_BACKSTEP_X, 1001, 30, 0, -1501},
  };
  for (const Case& k : cases) {
    moves m;
    m.f.set_param(k.row, 0, k.value);
    m.c.st(m.pd(), PlayerData::chr_timer, k.install);
    m.f.face(0, k.facing);
    m.f.place(1, k.facing ? 50000 : -50000);  // facing the opponent: no turn
    m.f.enter(0, k.act);
    const fight::step s = m.f.field()[0];
    EXPECT_EQ(s.xspeed, k.xspeed) << "act " << k.act << ", " << k.value << ", install " << k.install;
  }
}

TEST(CommonMoves, TheForwardAirDashHalvesAtSixtyFieldsAndAgainAtItsEnd) {
  struct Case {
    uint16_t act;
    uint8_t duration;  // of the dash's animation
    int32_t xspeed;    // after field 60
    int32_t then;      // nextact after field 60
  };
  const Case cases[] = {
      {12, 61, 0, REQUEST_DROP},     // both: -3 -> -1 -> 0
      {12, 200, -1, REQUEST_DROP},   // the time limit alone
      {13, 200, -3, -1},             // no limit backwards
      {13, 61, -1, REQUEST_DROP},    // the end alone
  };
  for (const Case& k : cases) {
    moves m;
    m.f.set_param(PLAY_PARAM_AIR_DASH_FORWARD_HOLD, 0, 200);
    m.f.set_param(PLAY_PARAM_AIR_DASH_BACK_HOLD, 0, 200);
    m.f.anime(0, int16_t(k.act), k.duration);
    m.f.place(0, 0, -50000);
    m.f.enter(0, k.act);
    m.c.st(m.w(), CharacterWork::xspeed, -3);
    std::vector<fight::step> steps = m.f.fields(0, 61);
    EXPECT_EQ(steps[59].xspeed, -3) << "act " << k.act << ": kept before";
    EXPECT_EQ(steps[60].xspeed, k.xspeed) << "act " << k.act << ", animation " << int(k.duration);
    EXPECT_EQ(steps[60].nextact, k.then) << "act " << k.act << ", animation " << int(k.duration);
    EXPECT_EQ(m.c.ld(m.pd(), PlayerData::airkeep), k.then == -1 ? 200 - 61 : 0) << "act " << k.act;
  }
}

TEST(CommonMoves, AirDashesSetTheirHoldGlideAndMarks) {
  struct Case {
    uint16_t act;
    uint8_t kind;  // the side's character-kind byte
    uint8_t glide;
  };
  const Case cases[] = {{12, 0, 3}, {12, 1, 0}, {12, 2, 3}, {13, 0, 4}, {13, 1, 4}};
  for (const Case& k : cases) {
    moves m;
    m.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
    m.c.st(m.pd(), PlayerData::chase, 9);
    m.f.enter(0, k.act);
    if (k.act == 12) CmnAct_JumpDash_Forward(m.c, m.w());
    else CmnAct_JumpDash_Back(m.c, m.w());
    EXPECT_EQ(m.c.ld(m.pd(), PlayerData::glide), k.glide) << "act " << k.act << ", kind " << int(k.kind);
    EXPECT_EQ(m.c.ld(m.pd(), PlayerData::airkeep), 10);
    EXPECT_EQ(m.c.ld(m.pd(), PlayerData::jumpflags) & (JUMP_FACE_ENEMY | JUMP_HOVER), JUMP_FACE_ENEMY | JUMP_HOVER);
    EXPECT_EQ(m.c.ld(m.pd(), PlayerData::chase), 0);
    EXPECT_EQ(m.c.ld(m.w(), CharacterWork::gravity), 80) << "the jump gravity";
  }
}

uint32_t dust(Core& c) {
  uint32_t n = 0;
  for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) && c.ld(w, CharacterWork::idno) == DASH_DUST_EFFECT) ++n;
  return n;
}

TEST(CommonMoves, TheDashMakesDustEveryEighthFieldAndBrakesWithoutForward) {
  for (const bool forward : {false, true}) {
    moves m;
    if (forward) m.f.keys(0, KEY_FORWARD);
    m.f.enter(0, 14);
    std::vector<uint32_t> dusty;
    int32_t brake = -1;
    for (uint32_t field = 0; field < 20; ++field) {
      const uint32_t before = dust(m.c);
      const fight::step s = m.f.acts_only_field()[0];
      if (dust(m.c) > before) dusty.push_back(field);
      if (s.nextact != -1) {
        brake = int32_t(field);
        EXPECT_EQ(s.nextact, REQUEST_REDUCE);
        break;
      }
    }
    if (forward) {
      EXPECT_EQ(brake, -1) << "forward held: the dash goes on";
      EXPECT_EQ(dusty, (std::vector<uint32_t>{0, 8, 16}));
    } else {
      EXPECT_EQ(brake, 10) << "the first field past act time 9";
      EXPECT_EQ(dusty, (std::vector<uint32_t>{0, 8}));
    }
  }
}

TEST(CommonMoves, TheDashSpeedStopsAtItsLimit) {
  struct Case {
    uint8_t touch, facing;
    int32_t limit;
  };
  const Case cases[] = {{0, 1, 3000}, {3, 1, 2200}, {0, 0, -3000}, {1, 0, -2200}};
  for (const auto& [touch, facing, limit] : cases) {
    moves m;
    m.f.set_param(PLAY_PARAM_DASH, 0, 5000);
    m.f.face(0, facing);
    m.c.st(m.pd(), PlayerData::touchtime, touch);
    m.f.enter(0, 14);
    EXPECT_EQ(m.f.field()[0].xspeed, limit) << "touching " << int(touch) << ", facing " << int(facing);
    m.f.set_param(PLAY_PARAM_DASH, 0, 1000);
    m.c.st(m.w(), CharacterWork::xspeed, 0);
    EXPECT_EQ(m.f.field()[0].xspeed, facing ? 1000 : -1000) << "below the limit: the start speed";
  }
}

}  // namespace common_moves_test

namespace common_moves_test {

// The words single acts set besides their mask: a table of what a few fields leave in one word.
TEST(CommonMoves, ActsLeaveTheirOwnWords) {
  struct Case {
    const char* what;
    int16_t id;
    uint16_t act;
    std::function<void(moves&)> prep;   // after the act is entered
    std::function<void(moves&)> later;  // before the last field
    uint32_t fields;
    std::function<int32_t(moves&)> read;
    int32_t want;
  };
  auto none = [](moves&) {};
  auto gravity = [](moves& m) { return m.c.ld(m.w(), CharacterWork::gravity); };
  auto anime = [](moves& m) { return int32_t(m.c.ld(m.w(), CharacterWork::animeno)); };
  auto xspeed = [](moves& m) { return m.c.ld(m.w(), CharacterWork::xspeed); };
  auto chase = [](moves& m) { return m.c.ld(m.pd(), PlayerData::chase); };
  auto high = [](int32_t g) {
    return [g](moves& m) {
      m.f.place(0, 0, -5000);
      m.c.st(m.w(), CharacterWork::gravity, g);
    };
  };
  auto moving = [](moves& m) { m.c.st(m.w(), CharacterWork::xspeed, 500); };
  const Case cases[] = {
      {"a weak fall's gravity is raised to half the jump's", 1, 8, high(30), none, 1, gravity, 40},
      {"a strong one is kept", 1, 8, high(50), none, 1, gravity, 50},
      {"exactly half is kept", 1, 8, high(40), none, 1, gravity, 40},
      {"KY crouches by 141 after a posture change", 2, 1, [](moves& m) { m.f.status(0, kPosture); }, none, 1, anime,
       141},
      {"KY's plain crouch", 2, 1, none, none, 1, anime, 1},
      {"SL ignores the posture", 1, 1, [](moves& m) { m.f.status(0, kPosture); }, none, 1, anime, 1},
      {"the stand stops on its first call", 1, 0, moving, none, 1, xspeed, 0},
      {"and only then", 1, 0, none, moving, 2, xspeed, 500},
      {"the brake stops every call", 1, 15, none, moving, 2, xspeed, 0},
      {"the homing jump starts its chase", 1, 11, [](moves& m) { m.rising(); }, none, 1, chase, 30},
      {"and keeps it above 15", 1, 11, [](moves& m) { m.rising(); },
       [](moves& m) { m.c.st(m.pd(), PlayerData::chase, 15); }, 2, chase, 16},
      {"a chase of 17 is left to the homing step", 1, 11, [](moves& m) { m.rising(); },
       [](moves& m) { m.c.st(m.pd(), PlayerData::chase, 17); }, 2, chase, 17},
      {"the crouching landing keeps the turn mask after a mark", 2, kKYLandAct,
       [](moves& m) { m.c.st(m.w(), CharacterWork::actflags, uint8_t(1)); }, none, 1,
       [](moves& m) { return int32_t(m.c.ld(m.w(), CharacterWork::cancelflags)); }, 0x109},
      {"the landing drops the inertia", 1, 21, [](moves& m) { m.c.st(m.pd(), PlayerData::inertia, 700); }, none, 1,
       [](moves& m) { return m.c.ld(m.pd(), PlayerData::inertia); }, 0},
      {"the back step bars the next one", 1, 16, none, none, 1,
       [](moves& m) { return int32_t(m.c.ld(m.pd(), PlayerData::nobackstep)); }, 5},
      {"the get-up clears only its down bit", 1, 23, [](moves& m) { m.c.st(m.pd(), PlayerData::downflags, uint16_t(0x231)); },
       none, 1, [](moves& m) { return int32_t(m.c.ld(m.pd(), PlayerData::downflags)); }, 0x211},
      {"the jump start holds the x position", 1, 4, none, none, 1,
       [](moves& m) { return int32_t(m.c.ld(m.pd(), PlayerData::jumpflags) & JUMP_FREEZE_X); }, JUMP_FREEZE_X},
  };
  for (const Case& k : cases) {
    moves m(k.id);
    m.f.enter(0, k.act);
    k.prep(m);
    for (uint32_t i = 0; i < k.fields; ++i) {
      if (i + 1 == k.fields) k.later(m);
      m.f.acts_only_field();  // the act's own words, before the field's upkeep reads or counts them
    }
    EXPECT_EQ(k.read(m), k.want) << k.what;
  }
}

// After an air jump or an air dash the air acts turn to the opponent; otherwise they keep facing.
TEST(CommonMoves, AirActsFaceTheOpponentAfterAnAirMove) {
  for (const uint16_t act : {uint16_t(7), uint16_t(8), uint16_t(9), uint16_t(10), uint16_t(22), uint16_t(75)}) {
    for (const bool moved : {false, true}) {
      moves m;
      m.f.place(0, 60000, -5000);  // the opponent (at 50000) is behind
      m.f.enter(0, act);
      m.rising();
      if (moved) m.c.st(m.pd(), PlayerData::jumpflags, JUMP_FACE_ENEMY);
      m.f.field();
      EXPECT_EQ(m.c.ld(m.w(), CharacterWork::direction), moved ? 0 : 1) << "act " << act << (moved ? " after" : " without")
                                                                          << " an air move";
    }
  }
}

}  // namespace common_moves_test
