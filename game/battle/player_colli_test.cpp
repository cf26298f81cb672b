// The collision check: a clash, the attacker's hit stop and cancel rights, the slot rules (mark 10,
// an empty slot, order), the reactions by state and flags (lethal, lying down, airborne, air guard,
// ground guards, the character's reaction act), the callbacks' say, and the extra-box pool.
#include "game/battle/player_colli.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/acts.h"
#include "game/battle/battle_kit.h"
#include "game/battle/gcl.h"
#include "game/battle/rows/gcl.h"
#include "game/battle/rows/hits.h"
#include "game/records/rows/pools.h"
#include "game/effects/hit_effects.h"
#include "game/runtime/ee_float.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_effects.h"
#include "game/battle/sound_effects.h"

namespace player_colli_test {

using battle_kit::fight;
using battle_kit::sound_rig;

// The test callbacks log {K, slot} at kLog (first word the count) and answer kAnswers + 4 x slot.
constexpr uint32_t kLog = 0xA20000;
constexpr uint32_t kAnswers = 0xA21000;
constexpr uint32_t kDamageCode = 0x1FB000;
constexpr uint32_t kInterruptCode = 0x1FB100;
constexpr uint32_t kDamintCode = 0x1FB200;
template <uint32_t K>
void log_call(Core& c, int32_t slot) {
  const uint32_t n = c.ld_u32(kLog);
  c.st_u32(kLog + 4 + 8 * n, K);
  c.st_u32(kLog + 8 + 8 * n, uint32_t(slot));
  c.st_u32(kLog, n + 1);
}
int32_t test_on_damage(Core& c, uint32_t, uint32_t, int32_t slot) {
  log_call<1>(c, slot);
  return c.ld_s32(kAnswers + 4 * uint32_t(slot));
}
int32_t test_on_interrupt(Core& c, uint32_t, uint32_t, uint32_t, int32_t slot) {
  log_call<2>(c, slot);
  return c.ld_s32(kAnswers + 4 * uint32_t(slot));
}
int32_t test_damint(Core& c, uint32_t, uint32_t, uint32_t, int32_t slot) {
  log_call<3>(c, slot);
  return c.ld_s32(kAnswers + 4 * uint32_t(slot));
}

constexpr uint32_t kBoth = 0x400 | 0x800;  // guardable standing and crouching

// Side 1 (character 2) defends at x 10,000 facing -x; side 0 attacks from x -10,000; the damage
// formula neutral; sounds read back; the marks and the sparks read from the effect pool.
struct colli : fight {
  static constexpr int16_t kGravity = 90;  // each side's reaction gravity
  sound_rig sounds{t};
  colli() {
    brc_test::write_data(c, brc_data_player_colli);
    plain_damage();
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(player(s), CharacterWork::side, uint8_t(s));
      params(player(s), s);
      set_param(PLAY_PARAM_GRAVITY, s, kGravity);
    }
    place(0, -10000);
    place(1, 10000);
    face(0, 1);
    face(1, 0);
    static const core_fn_def defs[] = {
        CORE_FN_NAMED("test_on_damage", test_on_damage, kDamageCode),
        CORE_FN_NAMED("test_on_interrupt", test_on_interrupt, kInterruptCode),
        CORE_FN_NAMED("test_damint", test_damint, kDamintCode),
    };
    for (const core_fn_def& d : defs) t.register_fn(d);
    test_fns();
  }
  uint32_t record(uint32_t s) { return c.ld(player(s), CharacterWork::damageparam); }
  // Attack `from` reached side 1 in slot k.
  void hit(uint32_t k, uint32_t from, uint32_t flags, uint8_t level, uint8_t damage, uint8_t mark = 1) {
    const uint32_t w = player(1);
    c.st(w, CharacterWork::damageworks.at(k), from);
    c.st(w, CharacterWork::hitrec.at(2 * k), flags);
    c.st(w, CharacterWork::hitrec.at(2 * k + 1), uint32_t(level) | uint32_t(damage) << 16);
    c.st(w, CharacterWork::damageflag, mark);
  }
  int16_t health(uint32_t s) { return c.ld(player(s), CharacterWork::vital); }
  // The live marks in the effect pool (every effect but the sparks): "idno:act@x,y".
  std::vector<std::string> marks() {
    std::vector<std::string> out;
    for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && c.ld(w, CharacterWork::idno) != EFFECT_HIT_SPARK)
        out.push_back(std::to_string(c.ld(w, CharacterWork::idno)) + ":" + std::to_string(c.ld(w, CharacterWork::actno)) +
                      "@" + std::to_string(c.ld(w, CharacterWork::posx)) + "," +
                      std::to_string(c.ld(w, CharacterWork::posy)));
    return out;
  }
  // The live hit sparks in the effect pool.
  uint32_t sparks() {
    uint32_t n = 0;
    for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      n += (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && c.ld(w, CharacterWork::idno) == EFFECT_HIT_SPARK;
    return n;
  }
  std::vector<std::pair<uint32_t, uint32_t>> log() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (uint32_t i = 0; i < c.ld_u32(kLog); ++i) out.push_back({c.ld_u32(kLog + 4 + 8 * i), c.ld_u32(kLog + 8 + 8 * i)});
    return out;
  }
  void answer(uint32_t slot, int32_t v) { c.st_u32(kAnswers + 4 * slot, uint32_t(v)); }
  int32_t act(uint32_t s) { return c.ld(player(s), CharacterWork::actword); }
};

TEST(PlayerColli, ClashOnBothSidesSoundsOnce) {
  colli f;
  const int16_t before[2] = {f.c.ld(f.data(0), PlayerData::tension), f.c.ld(f.data(1), PlayerData::tension)};
  for (uint32_t s = 0; s < 2; ++s) f.c.st(f.player(s), CharacterWork::hitflag, int8_t(-10));
  PlayerColliCheck(f.c, f.player(0));
  PlayerColliCheck(f.c, f.player(1));
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t w = f.player(s);
    EXPECT_EQ(f.c.ld(w, CharacterWork::stopkind), HIT_RESULT_CLASH) << s;
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitstop), 32) << s;
    EXPECT_EQ(f.c.ld(f.data(s), PlayerData::atkwindow), 26) << s;
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitcount), 1) << s;
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_NO_ATTACK, 0u) << s;
    EXPECT_NE(f.c.ld(w, CharacterWork::attackflags) & 0x1000u, 0u) << s;
    EXPECT_EQ(f.c.ld(f.data(s), PlayerData::tension) - before[s], 500) << s;
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitflag), 0) << "cleared";
  }
  EXPECT_EQ(f.sounds.sent(), (std::vector<std::string>{"22", "33"}));
}

// The attacker's hit stop from the table by level, none with 0x100000, halved and made even with
// 0x200000, never shortened; the hit callback only for an attacker not itself struck.
TEST(PlayerColli, AttackerHitStopAndCancelRights) {
  struct row {
    const char* name;
    uint32_t atk;
    uint8_t level, running;
    uint8_t want;
  };
  const row rows[] = {
      {"by level 2", 0, 2, 0, 13},     {"none", 0x100000, 2, 0, 0},  {"halved, even", 0x200000, 2, 0, 6},
      {"a longer one stays", 0, 1, 20, 20},
  };
  for (const row& r : rows) {
    colli f;
    const uint32_t table = core_addr(f.c, brc_sym_HitStopTable);
    const uint8_t stops[4] = {4, 9, 13, 20};  // by hit level
    for (uint32_t l = 0; l < 4; ++l) f.c.st_u8(table + l, stops[l]);
    const uint32_t w = f.player(0);
    f.attack(w, r.atk, r.level);
    f.c.st(w, CharacterWork::hitstop, r.running);
    f.c.st(w, CharacterWork::hitflag, int8_t(-1));
    PlayerColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitstop), r.want) << r.name;
    EXPECT_NE(f.c.ld(w, CharacterWork::attackflags) & 0x80000u, 0u) << r.name << ": a hit";
  }
  struct rights {
    const char* name;
    uint32_t before, after;
  };
  const rights rs[] = {
      {"a chain attack gets 0x20", 0x1, 0x1 | 0x20 | 0x1000 | 0x80000},
      {"0x400 keeps it from 0x20", 0x401, 0x401 | 0x1000 | 0x80000},
      {"0x80 gets 0x100", 0x80, 0x80 | 0x100 | 0x1000 | 0x80000},
  };
  for (const rights& r : rs) {
    colli f;
    const uint32_t w = f.player(0);
    f.c.st(w, CharacterWork::attackflags, r.before);
    f.c.st(w, CharacterWork::hitflag, int8_t(-1));
    PlayerColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::attackflags), r.after) << r.name;
  }
  // Falling: a chain attack's hit takes a third off the falling speed; rising keeps it.
  for (int32_t ys : {900, -900}) {
    colli f;
    const uint32_t w = f.player(0);
    f.status(0, STATUS_AIRBORNE);
    f.speed(0, 0, ys);
    f.c.st(w, CharacterWork::attackflags, 0x1u);
    f.c.st(w, CharacterWork::hitflag, int8_t(-2));
    PlayerColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), ys > 0 ? 600 : -900);
    EXPECT_EQ(f.c.ld(w, CharacterWork::attackflags) & 0x80000u, 0u) << "guarded: no hit right";
  }
  // The hit callback: a hit calls it; a guard only with on_guard; not when struck or damaged.
  struct gate {
    const char* name;
    int8_t result;
    uint32_t on_guard, status;
    uint8_t struck;
    bool called;
  };
  const gate gates[] = {
      {"hit", -1, 0, 0, 0, true},           {"guarded", -2, 0, 0, 0, false},
      {"guarded, on_guard", -2, 1, 0, 0, true}, {"hit while damaged", -1, 0, STATUS_DAMAGED, 0, false},
      {"hit while struck", -1, 0, 0, 1, false},
  };
  for (const gate& g : gates) {
    colli f;
    const uint32_t w = f.player(0);
    f.c.st(f.data(0), PlayerData::hitcallback, battle_kit::test_check_addr(1));
    f.c.st(f.data(0), PlayerData::on_guard, g.on_guard);
    f.status(0, g.status);
    f.c.st(w, CharacterWork::hitflag, g.result);
    f.c.st(w, CharacterWork::damageflag, g.struck);
    PlayerColliCheck(f.c, w);
    EXPECT_EQ(f.test_calls().size(), g.called ? 1u : 0u) << g.name;
  }
}

// Mark 10 without 0x80 skips that slot and the rest; an empty slot ends the list; three attackers
// run in slot order, and a damage callback's nonzero answer ends its slot only.
// A hit takes away the chain pieces of the side that was hit (the throw tests hold the search's
// rules), not the attacker's; the search procedure word ends cleared.
TEST(PlayerColli, AHitRemovesTheDefendersChainPieces) {
  colli f;
  const uint32_t mine = battle_kit::work(battle_kit::kObjects, 5);
  const uint32_t theirs = battle_kit::work(battle_kit::kObjects, 6);
  const uint32_t effect = battle_kit::work(battle_kit::kEffects, 0);
  battle_kit::put_kind(f.c, mine, IDNO_CHAIN, 3, 1, STATUS_ALIVE | STATUS_SIDE1);
  battle_kit::put_kind(f.c, theirs, IDNO_CHAIN, 3, 0, STATUS_ALIVE | STATUS_SIDE0);
  battle_kit::put_kind(f.c, effect, IDNO_CHAIN, 0, 1, STATUS_ALIVE | STATUS_SIDE1);
  f.c.st_u32(core_addr(f.c, brc_sym_SearchProc), 0x1F0000);
  f.hit(0, f.player(0), kBoth, 0, 20);
  PlayerColliCheck(f.c, f.player(1));
  EXPECT_NE(f.c.ld(mine, CharacterWork::status) & STATUS_DELETE, 0u);
  EXPECT_NE(f.c.ld(effect, CharacterWork::status) & STATUS_DELETE, 0u);
  EXPECT_EQ(f.c.ld(theirs, CharacterWork::status) & STATUS_DELETE, 0u) << "the attacker's own";
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_SearchProc)), 0u);
}

TEST(PlayerColli, SlotRules) {
  {
    colli f;
    f.hit(0, f.player(0), kBoth, 0, 20, HIT_MARK_AIR_CLASS);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.health(1), fight::kFullHealth) << "skipped";
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::stopkind), 0);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::damageflag), 0) << "cleared all the same";
  }
  {
    colli f;
    f.hit(0, f.player(0), kBoth | 0x80, 0, 20, HIT_MARK_AIR_CLASS);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.health(1), fight::kFullHealth - 20) << "0x80 lets mark 10 through";
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::stopkind), HIT_MARK_AIR_CLASS);
  }
  {
    colli f;
    f.hit(0, f.player(0), kBoth, 0, 20);
    f.hit(2, f.object(0), kBoth, 0, 7);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.health(1), fight::kFullHealth - 20) << "slot 2 is behind an empty slot";
  }
  {
    colli f;
    // The callback answers 1 for the first two slots (an act change would drop it).
    f.c.st(f.data(1), PlayerData::damagecallback, kDamageCode);
    f.answer(0, 1);
    f.answer(1, 1);
    f.hit(0, f.player(0), kBoth, 0, 20);
    f.hit(1, f.object(0), kBoth, 0, 7);
    f.hit(2, f.object(1), kBoth, 0, 3);
    PlayerColliCheck(f.c, f.player(1));
    using p = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(f.log(), (std::vector<p>{{1, 0}, {1, 1}, {1, 2}}));
    EXPECT_EQ(f.health(1), fight::kFullHealth - 3) << "the first two slots handled by the callback";
  }
}

TEST(PlayerColli, GroundReactions) {
  {
    colli f;
    f.c.st(f.player(1), CharacterWork::vital, int16_t(5));
    // The knock-out voice's table: one voice for character 2 (an empty entry is a fault of the table).
    const uint32_t tables = core_addr(f.c, brc_sym_se_tables);
    f.c.st(tables, SeTables::knock_out.at(2 * SE_KNOCK_OUT_ENTRY), uint8_t(1));
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.act(1), 0x410031) << "a lethal hit ends in the finishing knock-down";
  }
  {
    colli f;
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_NE(f.act(1), 0x410031) << "a plain hit staggers";
    EXPECT_EQ(f.health(1), fight::kFullHealth - 20);
    EXPECT_EQ(f.marks(), std::vector<std::string>(2, "103:3@0,0")) << "a level-0 slash's marks at slot 0's point";
    EXPECT_EQ(f.sparks(), 13u) << "the slash spark and 12 act-6 sparks";
  }
  {
    colli f;
    f.hit(0, f.player(0), kBoth | 0x40, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_TRUE(f.marks().empty()) << "flag 0x40: no outputs";
    EXPECT_EQ(f.sparks(), 0u);
    EXPECT_TRUE(f.sounds.sent().empty());
    EXPECT_EQ(f.health(1), fight::kFullHealth - 20) << "the damage all the same";
  }
  // The character's own reaction act from the module's table (character 2: 0x8C).
  {
    colli f;
    f.c.st(f.record(1), HitParam::downflag, uint16_t(0x100 | 0x4000));
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actno), 0x8C);
    EXPECT_NE(f.c.ld(f.player(1), CharacterWork::status) & 0x2000000u, 0u) << "0x4000 sets the half-damage state";
  }
}

// Lying down: half the damage, bounced with -400 less the combo correction (the hit counted in the
// combo first), 600 away from the facing.
TEST(PlayerColli, LyingDownTakesHalfAndBounces) {
  struct row {
    uint8_t combo;
    uint8_t dir;
    int32_t yspeed, xspeed;
  };
  const row rows[] = {{0, 0, -400, 600}, {20, 1, -294, -600}, {40, 0, -200, 600}};  // 21 hits: c 16
  for (const row& r : rows) {
    colli f;
    f.status(1, STATUS_DOWN | STATUS_DAMAGED);  // damaged: the hit counts on in the combo
    f.face(1, r.dir);
    f.place(0, r.dir != 0 ? 30000 : -10000);  // the attacker in front, so the facing stays
    f.c.st(f.data(1), PlayerData::combo, r.combo);
    f.hit(0, f.player(0), kBoth, 0, 31);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.health(1), fight::kFullHealth - 15) << int(r.combo);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::yspeed), r.yspeed) << int(r.combo);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::xspeed), r.xspeed) << int(r.combo);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), 8);
  }
}

TEST(PlayerColli, AirborneWithDownKindFallsAtFiveHundred) {
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    colli f;
    f.place(1, 10000, -5000);
    f.face(1, dir);
    f.place(0, dir != 0 ? 30000 : -10000);
    f.c.st(f.data(1), PlayerData::downkind, uint8_t(1));
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.act(1), 0x410034);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), 48) << "its own down timer over the record's (0 here)";
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::xspeed), dir != 0 ? -500 : 500);
    EXPECT_NE(f.c.ld(f.player(1), CharacterWork::status) & STATUS_AIRBORNE, 0u) << "y below 0 makes it airborne";
  }
}

// Airborne without an air guard and without `downkind`: a falling speed stops, a rising one keeps a
// third (truncating), then the down power: (-600, -5D - 1200), or with 0x80 the launch act and
// (-200, -1600). The damage record leaves the powers and the gravity to the call (-1 words).
TEST(PlayerColli, AirborneWithoutDownKindKeepsARisingThird) {
  struct row {
    int32_t yspeed;
    uint32_t flags;
    int32_t want_y, want_x;
    bool launched;
  };
  const row rows[] = {
      {600, kBoth, -1300, 600, false},           {0, kBoth, -1300, 600, false},
      {-900, kBoth, -300 - 1300, 600, false},    {-1000, kBoth, -333 - 1300, 600, false},
      {-1000, kBoth | 0x80, -333 - 1600, 200, true}, {700, kBoth | 0x80, -1600, 200, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.yspeed << " flags 0x" << std::hex << r.flags);
    colli f;
    f.place(1, 10000, -5000);
    f.speed(1, 0, r.yspeed);
    for (auto w : {HitParam::down_x, HitParam::down_y, HitParam::down_grav}) f.c.st(f.record(1), w, int16_t(-1));
    f.hit(0, f.player(0), r.flags, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::yspeed), r.want_y);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::xspeed), r.want_x) << "away from the facing";
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::gravity), colli::kGravity);
    EXPECT_EQ(f.act(1) == 0x410044, r.launched);
    EXPECT_NE(f.act(1), 0x410034) << "no downkind: not the kept knock-down";
    EXPECT_EQ(f.health(1), fight::kFullHealth - 20);
    EXPECT_NE(f.c.ld(f.player(1), CharacterWork::status) & STATUS_AIRBORNE, 0u);
  }
}

// The air guard (the guard parameters set the guard state 0x200): y speed scaled by 0.2 rising or
// 0.6 falling, clamped to -400..900, then the push U = -2D - 200 at combo 0; x speed 900 away.
TEST(PlayerColli, AirGuardScalingAndClamps) {
  struct row {
    int32_t yspeed;
    int32_t want;
  };
  const row rows[] = {{-1000, -200 - 220}, {1000, 600 - 220}, {5000, 900 - 220}, {-5000, -400 - 220}};
  for (const row& r : rows) {
    colli f;
    f.place(1, 10000, -5000);
    f.status(1, STATUS_AIRBORNE);
    f.speed(1, 0, r.yspeed);
    f.c.st(f.player(1), CharacterWork::guardflags, uint16_t(0x4));
    f.hit(0, f.player(0), kBoth | 0x1000, 0, 10);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actno), 60);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::yspeed), r.want) << r.yspeed;
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::xspeed), 900);
  }
  // A hit level above 0 pushes with U = -5D - 400; the gravity is the side's x 0.7, truncated.
  colli f;
  f.place(1, 10000, -5000);
  f.status(1, STATUS_AIRBORNE);
  f.speed(1, 0, 1000);
  f.c.st(f.player(1), CharacterWork::guardflags, uint16_t(0x4));
  f.hit(0, f.player(0), kBoth | 0x1000, 1, 10);
  PlayerColliCheck(f.c, f.player(1));
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actno), 60);
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::yspeed), 600 - 450);
  const int32_t gravity = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(colli::kGravity) * ee_f32{0x3F333333});
  EXPECT_EQ(gravity, 62);
  EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::gravity), gravity);
}

// The guard filter, seen through a damage callback that ends the slot right after it.
TEST(PlayerColli, GuardFilter) {
  struct row {
    const char* name;
    uint16_t guard;
    uint32_t flags;
    uint16_t want;
  };
  const row rows[] = {
      {"both guardable, air guardable: untouched", 0xF, 0x1C00, 0xF},
      {"both guardable, tension guard: untouched", 0xF, 0xC00, 0xF},
      {"no tension guard nor 0x1000: air and tension go", 0x7, 0xC00, 0x3},
      {"not standing-guardable", 0xF, 0x1800, 0xE},
      {"not crouching-guardable", 0xF, 0x1400, 0xD},
      {"neither", 0x7, 0x0, 0x0},
  };
  for (const row& r : rows) {
    colli f;
    f.c.st(f.data(1), PlayerData::damagecallback, kDamageCode);
    f.answer(0, 1);
    f.c.st(f.player(1), CharacterWork::guardflags, r.guard);
    f.hit(0, f.player(0), r.flags, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::guardflags), r.want) << r.name;
  }
}

TEST(PlayerColli, GroundGuardActs) {
  struct row {
    uint16_t guard;
    uint32_t flags;
    uint16_t act;
  };
  const row rows[] = {{0x1, kBoth, 54}, {0x1, kBoth | 0x20, 56}, {0x2, kBoth, 58}, {0x2, kBoth | 0x20, 58}};
  for (const row& r : rows) {
    colli f;
    f.c.st(f.player(1), CharacterWork::guardflags, r.guard);
    f.hit(0, f.player(0), r.flags, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actno), r.act) << r.guard << " " << r.flags;
  }
}

// A guard draws one random number; the guard voice plays when the record's chance byte is not below
// the new seed's low byte (seed 0 steps to 32,681: low byte 169), from the record's kind's table by
// the defender's character, unless that entry is 255.
TEST(PlayerColli, GuardVoiceByChanceKindAndCharacter) {
  struct row {
    uint8_t kind, chance, entry;
    bool voiced;
  };
  const row rows[] = {
      {1, 169, 7, true}, {1, 255, 7, true}, {1, 168, 7, false}, {1, 0, 7, false},
      {1, 200, SE_NONE, false}, {0, 200, 9, true}, {2, 200, 11, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << int(r.kind) << " chance " << int(r.chance));
    colli f;
    const uint32_t tables = core_addr(f.c, brc_sym_se_tables);
    for (uint32_t kind = 0; kind < 3; ++kind)
      f.c.st(tables, SeTables::guard.at(SE_TABLE_STRIDE * kind + 2), uint8_t(kind == r.kind ? r.entry : 3));
    f.c.st(f.record(1), HitParam::guardvoice, r.kind);
    f.c.st(f.record(1), HitParam::guardvoice_chance, r.chance);
    f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), 0);
    f.c.st(f.player(1), CharacterWork::guardflags, uint16_t(0x1));
    f.hit(0, f.player(0), kBoth, 0, 20);
    f.sounds.sent();
    PlayerColliCheck(f.c, f.player(1));
    ASSERT_EQ(f.c.ld(f.player(1), CharacterWork::actno), 54) << "a standing guard";
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed)), 32681u) << "one draw";
    const std::vector<std::string> sent = f.sounds.sent();
    const std::string voice = "v1:" + std::to_string(r.entry);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), voice), r.voiced ? 1 : 0) << testing::PrintToString(sent);
    for (const std::string& s : sent) EXPECT_FALSE(s.rfind("v1:", 0) == 0 && s != voice) << "another voice: " << s;
  }
}

// The interrupt callback runs for a standing or crouching guard and again for 0x400; -1 forces the
// finishing knock-down, another nonzero answer ends the slot.
TEST(PlayerColli, InterruptCallback) {
  using p = std::pair<uint32_t, uint32_t>;
  {
    colli f;
    f.c.st(f.data(1), PlayerData::interruptcallback, kInterruptCode);
    f.c.st(f.player(1), CharacterWork::guardflags, uint16_t(0x401));
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.log(), (std::vector<p>{{2, 0}, {2, 0}}));
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actno), 54);
  }
  {
    colli f;
    f.c.st(f.data(1), PlayerData::interruptcallback, kInterruptCode);
    f.c.st(f.player(1), CharacterWork::guardflags, uint16_t(0x1));
    f.answer(0, -1);
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.act(1), 0x410031);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::guardflags) & 0xF, 0) << "the guard bits dropped";
  }
  {
    colli f;
    f.c.st(f.data(1), PlayerData::interruptcallback, kInterruptCode);
    f.c.st(f.player(1), CharacterWork::guardflags, uint16_t(0x1));
    f.answer(0, 1);
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.log(), (std::vector<p>{{2, 0}}));
    EXPECT_EQ(f.health(1), fight::kFullHealth);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::actword), 0) << "no guard act";
  }
  // 0x400 alone: one call; 0 lets the unguarded hit through, 1 ends the slot, -1 knocks down.
  struct alone {
    int32_t answer;
    int16_t health;
    int32_t act;
  };
  for (const alone& a : {alone{0, fight::kFullHealth - 20, -2}, alone{1, fight::kFullHealth, 0}, alone{-1, fight::kFullHealth, 0x410031}}) {
    SCOPED_TRACE(a.answer);
    colli f;
    f.c.st(f.data(1), PlayerData::interruptcallback, kInterruptCode);
    f.c.st(f.player(1), CharacterWork::guardflags, uint16_t(0x400));
    f.answer(0, a.answer);
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.log(), (std::vector<p>{{2, 0}}));
    EXPECT_EQ(f.health(1), a.health);
    if (a.act != -2) EXPECT_EQ(f.act(1), a.act);
    else EXPECT_NE(f.act(1), 0) << "the stagger";
  }
  {
    colli f;  // no guard: the callback is not asked, the damage interrupt is
    f.c.st(f.data(1), PlayerData::interruptcallback, kInterruptCode);
    f.c.st(f.record(1), HitParam::damint, kDamintCode);
    f.answer(0, 1);
    f.hit(0, f.player(0), kBoth, 0, 20);
    PlayerColliCheck(f.c, f.player(1));
    EXPECT_EQ(f.log(), (std::vector<p>{{3, 0}}));
    EXPECT_EQ(f.health(1), fight::kFullHealth) << "handled by the damage interrupt";
  }
}

TEST(PlayerColli, ExtraBoxReuseAndTheNinth) {
  fight f;
  const uint32_t pool = core_addr(f.c, brc_sym_ExCollisionWork);
  SetExCollision(f.c, f.player(0), 10, -20, 30, 40, 7);
  const uint32_t box = f.c.ld(f.player(0), CharacterWork::excollision);
  EXPECT_EQ(box, pool + 4);
  EXPECT_EQ(f.c.ld(box, GclEntry::x), 10);
  EXPECT_EQ(f.c.ld(box, GclEntry::y), -20);
  EXPECT_EQ(f.c.ld(box, GclEntry::width), 30);
  EXPECT_EQ(f.c.ld(box, GclEntry::height), 40);
  EXPECT_EQ(f.c.ld(box, GclEntry::kind), 7u);
  SetExCollision(f.c, f.player(0), 1, 2, 3, 4, 5);
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::excollision), pool + 4) << "its own record freed and taken again";
  for (uint32_t i = 0; i < 7; ++i) SetExCollision(f.c, f.object(i), 0, 0, 1, 1, 0);
  EXPECT_EQ(f.c.ld(f.object(6), CharacterWork::excollision), pool + 7 * ExCollisionWork::bytes + 4);
  SetExCollision(f.c, f.object(7), 0, 0, 1, 1, 0);
  EXPECT_EQ(f.c.ld(f.object(7), CharacterWork::excollision), 0u) << "the ninth gets none";
  SetExCollision(f.c, f.player(0), 0, 0, 1, 1, 0);
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::excollision), pool + 4) << "a holder frees its own first";
}

}  // namespace player_colli_test
