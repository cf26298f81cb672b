// The throw-damage acts through the fight kit's real players' pass: every release row, the release conditions,
// ZT's EX hiding, VE's throw script and instant kill (with the stores a result of 0 sends to the
// bottom of memory, as the console's do), JY's and TS's finishes, FA's super and the damage callbacks.
#include "game/battle/throw_damage_acts.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/battle/battle_kit.h"
#include "game/battle/bounds.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/results.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/throw_damage_acts.h"
#include "game/battle/screen.h"
#include "game/battle/throws.h"
#include "game/chars/ve_actions.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace throw_damage_acts_test {

using battle_kit::fight;

constexpr uint16_t kAct = 100;       // where the kit's table puts the act under test
constexpr uint8_t kLong = 200;       // an animation that does not end by itself in a test
constexpr int16_t kDownSentinel = 77;
constexpr int32_t kSpeedSentinel = 5;

// A fight whose side 0 (the defender) runs one act at kAct, with the damage and screen flags of each
// field logged in `calls`.
struct throw_fight : fight {
  std::vector<std::string> calls;

  explicit throw_fight(const core_fn_def& act, int16_t defender = 1, int16_t attacker = 2) : fight(defender, attacker) {
    acts(0, {{kAct, act}});
    anime(0, kAct, kLong);
    t.place(brc_sym_ThrowVictimActs);
    t.place(brc_sym_DmpByFAEndActs);
    plain_damage();
    c.st(data(0), PlayerData::enemy, player(1));
    c.st(data(1), PlayerData::enemy, player(0));
  }
  // One field; the screen flags its acts set are logged after the field's damage and cleared, as the
  // camera clears them after every fighting field.
  std::array<step, 2> field() {
    const size_t first = calls.size();
    const std::array<step, 2> out = fight::field();
    // The damage the defender took this field, as the first of the field's lines.
    const int16_t d = damage_taken(0);
    if (d != kNoDamage) calls.insert(calls.begin() + std::ptrdiff_t(first), "damage " + std::to_string(d));
    const int32_t flags = c.ld(kScreenWork, ScreenWork::flags);
    if (flags != 0) calls.push_back("screen flags " + std::to_string(flags));
    camera_flags(0);
    return out;
  }
  uint32_t me() const { return player(0); }
  uint32_t enemy() const { return player(1); }
  void start(uint8_t direction = 1) {
    face(0, direction);
    c.st(data(0), PlayerData::downtime, kDownSentinel);
    c.st(data(0), PlayerData::jumpflags, JUMP_SPECIAL_LANDING);
    c.st(me(), CharacterWork::gravity, kSpeedSentinel);
    speed(0, 0, kSpeedSentinel);
    enter(0, kAct);
    calls.clear();
  }
  void end_anime(uint16_t bits) {
    c.st(me(), CharacterWork::animestate, uint16_t(c.ld(me(), CharacterWork::animestate) | bits));
  }
};

struct release_row {
  const char* name;
  core_fn_def act;
  bool screen;
  bool held;                      // the held bits; otherwise only the damage state
  int16_t downtime;               // kDownSentinel: left alone
  std::optional<int32_t> yspeed;  // with gravity (-1: the side's default)
  int32_t gravity;
  std::optional<int32_t> xspeed;  // facing +x
  uint32_t status;                // bits the release adds
  uint16_t downflags;
  uint8_t jumpflags;              // bits the release adds
  bool damage;                    // 60 damage at the release
  int32_t next;
};

#define ACT(f) #f, CORE_FN_AS(ActFn, f, 0)
constexpr int32_t F = 0x30000;
constexpr uint32_t kSlam = STATUS_HALF_DAMAGE | STATUS_DAMAGED;
const std::optional<int32_t> kNo;

// clang-format off
const release_row kRows[] = {
    {ACT(CmnAct_ThrowDamageByKR), true, true, 36, 1500, 110, -100, kSlam, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, F | 78},
    {ACT(CmnAct_ThrowDamageByJS), true, true, 36, 2000, 110, -100, kSlam, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, F | 76},
    {ACT(CmnAct_ThrowDamageBySL), true, true, 28, -1300, 110, -800, STATUS_DAMAGED, 0, JUMP_FREEZE_X, false, F | 49},
    {ACT(CmnAct_ThrowDamageBySLEX), true, true, 36, 2000, 110, -100, kSlam, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, F | 51},
    {ACT(CmnAct_ThrowDamageByKY), true, true, kDownSentinel, kNo, 0, kNo, 0, 0, 0, false, F | 0},
    {ACT(CmnAct_ThrowDamageByKYEX), true, true, kDownSentinel, kNo, 0, kNo, 0, 0, 0, false, F | 0},
    {ACT(CmnAct_ThrowDamageByPO), true, true, 32, -1600, 110, 1200, STATUS_DAMAGED, 0, 0, false, F | 67},
    {ACT(CmnAct_ThrowDamageByJM), true, true, 60, -2000, 100, 300, 0, 0, 0, false, F | 68},
    {ACT(CmnAct_ThrowDamageByML), false, true, 60, -1300, 110, 100, 0, 0, 0, false, F | 49},
    {ACT(CmnAct_ThrowDamageByMY), true, true, 60, -2400, 110, 800, 0, 0, 0, false, F | 67},
    {ACT(CmnAct_ThrowDamageByMYEX), true, true, 60, -2500, 100, 700, 0, 0, 0, false, F | 68},
    {ACT(CmnAct_ThrowDamageByMYITJump), false, true, 60, 1000, 100, 0, 0, DOWN_LONG | DOWN_NO_LYING, 0, false, F | 73},
    {ACT(CmnAct_ThrowDamageByZT), true, true, 60, -1800, 110, -800, 0, 0, 0, false, F | 49},
    {ACT(CmnAct_ThrowDamageByZTEX), true, true, 60, -1800, -1, -800, 0, 0, 0, false, F | 49},
    {ACT(CmnAct_ThrowDamageByCH), true, true, -1, kNo, 0, 0, STATUS_DOWN, 0, 0, false, F | 50},
    {ACT(CmnAct_ThrowDamageByCHEX), true, true, 60, -1800, 110, 0, 0, 0, 0, false, F | 52},
    {ACT(CmnAct_ThrowDamageByJY), true, true, 40, -2500, 110, -300, 0, 0, 0, false, F | 68},
    {ACT(CmnAct_ThrowDamageByFA), true, true, kDownSentinel, kNo, 0, kNo, 0, 0, 0, false, 0},
    {ACT(CmnAct_ThrowDamageByFA_NAME), true, true, kDownSentinel, kNo, 0, kNo, 0, 0, 0, false, 0},
    {ACT(CmnAct_DmgByANHW3), false, true, kDownSentinel, kNo, 0, kNo, 0, 0, 0, false, 8},
    {ACT(CmnAct_ThrowDamageByDZ), true, true, 60, -1800, 110, -500, 0, 0, 0, false, F | 68},
    {ACT(CmnAct_ThrowDamageByPOEXLand), false, true, 60, -800, 55, 700, 0, 0, 0, false, F | 49},
    {ACT(CmnAct_ThrowDamageByPOEX2Land), false, true, 60, -800, 55, 700, 0, 0, 0, false, F | 49},
    {ACT(CmnAct_ThrowDamageByBK), true, true, -1, -1350, 100, -1500, 0, 0, 0, false, F | 49},
    {ACT(CmnAct_ThrowDamageByAX), true, true, 36, 1900, 110, -300, STATUS_DAMAGED, DOWN_FLOOR_BOUNCE, JUMP_FREEZE_X, false, F | 51},
    {ACT(CmnAct_ThrowDamageByTS), true, true, 60, -1000, 70, 700, 0, 0, 0, false, F | 68},
    {ACT(CmnAct_ThrowDamageByAN), true, true, 60, -1800, 110, -500, 0, 0, 0, false, F | 68},
    {ACT(CmnAct_JSVADamege), false, true, 60, 400, 70, -400, 0, DOWN_FLOOR_BOUNCE, 0, true, F | 51},
    {ACT(CmnAct_AXTenhousekiDamege), false, true, 60, -1000, 70, -900, 0, 0, 0, true, F | 49},
    {ACT(CmnAct_ItigekiDamegeByBK), false, false, 60, -1500, 110, -100, 0, 0, 0, false, F | 49},
};
// clang-format on

// Every release row: held (or only damaged) with nothing of the release written until it comes,
// then the down timer, speeds (x by the facing), flags and the request, in both facings.
TEST(ThrowDamageActs, EveryReleaseRow) {
  for (const release_row& r : kRows) {
    for (uint8_t facing : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(testing::Message() << r.name << " facing " << int(facing));
      throw_fight f(r.act);
      f.c.st(f.data(0), PlayerData::downflags, uint16_t(0));
      f.start(facing);
      const uint32_t before = f.c.ld(f.me(), CharacterWork::status);
      const auto held = f.field()[0];
      EXPECT_EQ(held.mask, HELD_CANCEL);
      EXPECT_EQ(held.nextact, -1);
      EXPECT_EQ(held.status & HELD_STATUS, r.held ? HELD_STATUS : STATUS_DAMAGED);
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::jumpflags), r.held ? 0 : JUMP_SPECIAL_LANDING);
      // A player not held counts its down timer down after its act, every field outside hit stop.
      const int16_t counted = r.held ? 0 : 1;
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::downtime), kDownSentinel - counted) << "nothing of the release yet";
      EXPECT_EQ(held.yspeed, kSpeedSentinel);
      EXPECT_EQ(held.xspeed, 0);
      const bool js = std::string(r.name) == "CmnAct_ThrowDamageByJS";
      std::vector<std::string> screen;
      if (r.screen) screen.push_back(js ? "screen flags 132" : "screen flags 128");
      EXPECT_EQ(f.calls, screen);
      f.calls.clear();

      if (std::string(r.name) == "CmnAct_ThrowDamageByPO") f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
      else f.end_anime(ANIME_ENDS);
      const auto out = f.field()[0];
      EXPECT_EQ(out.nextact, r.next);
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::downtime), r.downtime - counted);
      if (r.yspeed) {
        const int32_t g = r.gravity == -1 ? f.param(PLAY_PARAM_GRAVITY, 0) : r.gravity;
        EXPECT_EQ(out.yspeed, *r.yspeed);
        EXPECT_EQ(f.c.ld(f.me(), CharacterWork::gravity), g);
      } else {
        EXPECT_EQ(out.yspeed, kSpeedSentinel);
        EXPECT_EQ(f.c.ld(f.me(), CharacterWork::gravity), kSpeedSentinel);
      }
      EXPECT_EQ(out.xspeed, r.xspeed ? (facing ? *r.xspeed : -*r.xspeed) : 0);
      const uint32_t added = out.status & ~(before | held.status);
      EXPECT_EQ(added, r.status & ~(before | held.status));
      EXPECT_EQ(out.status & r.status, r.status);
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::downflags), r.downflags);
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::jumpflags), uint8_t((r.held ? 0 : JUMP_SPECIAL_LANDING) | r.jumpflags));
      std::vector<std::string> expect;
      if (r.damage) expect.push_back("damage 60");
      expect.insert(expect.end(), screen.begin(), screen.end());
      EXPECT_EQ(f.calls, expect);
    }
  }
}

// SL's throw lets go on the last field of its animation only; the others on any end; PO's on the
// script's mark, which it clears.
TEST(ThrowDamageActs, ReleaseConditions) {
  struct row {
    core_fn_def act;
    uint16_t anime_bits;
    uint8_t mark;
    bool released;
  };
  const core_fn_def kr = CORE_FN_AS(ActFn, CmnAct_ThrowDamageByKR, 0);
  const core_fn_def sl = CORE_FN_AS(ActFn, CmnAct_ThrowDamageBySL, 0);
  const core_fn_def po = CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPO, 0);
  const row rows[] = {
      {kr, ANIME_FINISHED, 0, true}, {kr, ANIME_ENDS, 0, true},  {kr, ANIME_WRAPS, 0, true}, {kr, 0, 1, false},
      {sl, ANIME_FINISHED, 0, false}, {sl, ANIME_WRAPS, 0, false}, {sl, ANIME_ENDS, 0, true},
      {po, ANIME_FINISHED, 0, false}, {po, 0, 3, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.act.name << " bits " << r.anime_bits << " mark " << int(r.mark));
    throw_fight f(r.act);
    f.start();
    f.field();
    f.end_anime(r.anime_bits);
    f.c.st(f.me(), CharacterWork::actflags, r.mark);
    const auto s = f.field()[0];
    EXPECT_EQ(s.nextact != -1, r.released);
    if (r.act.fn == po.fn && r.released) {
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actflags), 0);
    }
  }
}

// The animations not numbered like the act: PO's second EX landing from the boot executable's victim
// acts, JS's and AX's finishes from their tables, by the defender's id.
TEST(ThrowDamageActs, AnimationsByTheDefendersId) {
  struct row {
    core_fn_def act;
    int16_t id;
    int16_t anime;  // 0: from the victim acts' row
  };
  const row rows[] = {
      {CORE_FN_AS(ActFn, CmnAct_JSVADamege, 0), 1, 203},
      {CORE_FN_AS(ActFn, CmnAct_JSVADamege, 0), 12, 210},
      {CORE_FN_AS(ActFn, CmnAct_JSVADamege, 0), 18, 153},
      {CORE_FN_AS(ActFn, CmnAct_AXTenhousekiDamege, 0), 1, 183},
      {CORE_FN_AS(ActFn, CmnAct_AXTenhousekiDamege, 0), 11, 130},
      {CORE_FN_AS(ActFn, CmnAct_AXTenhousekiDamege, 0), 18, 141},
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2Land, 0), 4, 0},
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2Land, 0), 17, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.act.name << " id " << r.id);
    throw_fight f(r.act, r.id);
    const uint32_t victims = f.t.place(brc_sym_ThrowVictimActs);
    // Row 8 of the victim acts gives id i the animation 30 + i; the rows around it other values.
    for (uint32_t row_no = 7; row_no <= 9; ++row_no)
      for (uint32_t id = 0; id < 19; ++id)
        f.c.st(ThrowVictimActs::row.at(row_no).in(victims), ThrowVictimRow::by_id.at(id), uint16_t(row_no * 10 + id));
    f.start();
    const auto s = f.field()[0];
    EXPECT_EQ(s.anime, r.anime ? r.anime : 80 + r.id);
  }
}

// ZT's EX throw hides the defender from act time 24 on, every call, until its release.
TEST(ThrowDamageActs, ZTExHidesFromActTime24) {
  throw_fight f(CORE_FN_AS(ActFn, CmnAct_ThrowDamageByZTEX, 0));
  f.start();
  for (int t = 0; t < 30; ++t) {
    f.status(0, STATUS_VISIBLE);
    const auto s = f.field()[0];
    EXPECT_EQ((s.status & STATUS_VISIBLE) != 0, t < ZT_EX_HIDE_TIME) << "act time " << t;
  }
}

// CH's throw marks the defender's state on every call and lays it down at the release.
TEST(ThrowDamageActs, CHMarksTheStateEveryCall) {
  throw_fight f(CORE_FN_AS(ActFn, CmnAct_ThrowDamageByCH, 0));
  f.start();
  for (int k = 0; k < 2; ++k) {
    f.c.st(f.data(0), PlayerData::stateflags, int16_t(0));
    f.field();
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::stateflags), STATE_THROWN_CH);
  }
}

// VE's throw: the object on the script's mark, the hold counting actwork to 31 with 2 damage a
// field, the drop at 31, the struck flight until an edge, and nothing in hit stop.
struct ve_throw : throw_fight {
  static inline const core_fn_def kInterrupt = CORE_FN(ThrowDamageInterrupt, 0x14A2D0);
  ve_throw() : throw_fight(CORE_FN_AS(ActFn, CmnAct_ThrowDamageByVE, 0)) {
    t.register_fn(kInterrupt);
    start();
  }
};

TEST(ThrowDamageActs, VEThrowScript) {
  ve_throw f;
  const uint32_t object = fight::object(0);  // the object pool's first free record
  f.c.st(f.me(), CharacterWork::actwork, int16_t(55));
  auto s = f.field()[0];
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), 0) << "the first call starts at 0";
  EXPECT_NE(s.status & STATUS_HALF_DAMAGE, 0u);
  EXPECT_EQ(f.calls, std::vector<std::string>{"screen flags 128"});
  EXPECT_EQ(f.c.ld(object, CharacterWork::status) & STATUS_ALIVE, 0u) << "no object before the mark";
  f.calls.clear();
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  f.field();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"screen flags 128"}));
  EXPECT_NE(f.c.ld(object, CharacterWork::status) & STATUS_ALIVE, 0u);
  EXPECT_EQ(int32_t(f.c.ld(object, CharacterWork::idno)), IDNO_VE_THROW_OBJECT);
  EXPECT_EQ(f.c.ld(object, CharacterWork::parent), f.me());
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::throwobject), object);
  EXPECT_EQ(f.c.ld(object, CharacterWork::linkflags), LINK_FOLLOW);
  EXPECT_EQ(f.c.ld(object, CharacterWork::posx), f.c.ld(f.me(), CharacterWork::posx));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actflags), 0);

  // The attacker starts the hold.
  f.c.st(f.me(), CharacterWork::actwork, int16_t(1));
  for (int16_t k = 1; k <= VE_THROW_HOLD; ++k) {
    f.calls.clear();
    s = f.field()[0];
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), k + 1);
    // VE_THROW_DAMAGE, halved: the throw holds the defender with the half-damage status.
    EXPECT_EQ(f.calls.at(0), "damage " + std::to_string(VE_THROW_DAMAGE / 2));
    EXPECT_EQ(s.nextact, -1);
  }
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::damagecallback), core_fn_addr(f.c, ThrowDamageInterrupt));
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::damagecallback), ve_throw::kInterrupt.addr);
  // Hit stop holds the count and the release.
  f.c.st(f.me(), CharacterWork::hitstop, uint8_t(4));
  s = f.field()[0];
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), 31);
  EXPECT_EQ(s.nextact, -1);
  f.c.st(f.me(), CharacterWork::hitstop, uint8_t(0));
  s = f.field()[0];
  EXPECT_EQ(s.nextact, 0x30031);
  EXPECT_EQ(s.xspeed, -500);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::gravity), 110);
  EXPECT_EQ(s.yspeed, -1500 + 110) << "the field's jump control has added the gravity once";
  EXPECT_NE(s.status & STATUS_VISIBLE, 0u);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::downtime), 16);
}

TEST(ThrowDamageActs, VEThrowStruckFliesBackUntilAnEdge) {
  for (uint32_t edge : {0u, STATUS_EDGE, STATUS_SCREEN_EDGE}) {
    SCOPED_TRACE(testing::Message() << "edge bits " << edge);
    ve_throw f;
    f.field();
    f.c.st(f.me(), CharacterWork::actwork, VE_THROW_STRUCK);
    f.status(0, edge);
    const auto s = f.field()[0];
    if (edge == 0) {
      EXPECT_EQ(s.nextact, -1);
      EXPECT_EQ(s.xspeed, -2500);
      EXPECT_EQ(s.yspeed, 0);
      EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::downtime), kDownSentinel);
    } else {
      EXPECT_EQ(s.nextact, 0x30031);
      EXPECT_EQ(s.xspeed, 1000);
      EXPECT_EQ(s.yspeed, -1500 + 110) << "the field's jump control has added the gravity once";
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::gravity), 110);
      EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::downtime), 30);
    }
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), VE_THROW_STRUCK);
  }
}

// With the object pool full the object is 0: the throw keeps 0 and its stores land at their offsets
// from EE 0, as the console's do.
TEST(ThrowDamageActs, VEThrowWithAFullPoolStoresAtTheBottomOfMemory) {
  ve_throw f;
  for (uint32_t i = 0; i < OBJECT_WORKS; ++i) f.make_object(i, 33, 1);
  f.field();
  f.c.st(f.data(0), PlayerData::throwobject, 0x1234u);
  f.c.st(0, CharacterWork::parent, f.me());  // what the bytes at EE 0x18 happen to hold
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  f.field();
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::throwobject), 0u);
  EXPECT_EQ(f.c.ld(0, CharacterWork::linkflags), LINK_FOLLOW);
  EXPECT_EQ(f.c.ld(0, CharacterWork::linkx), 0);
  EXPECT_EQ(f.c.ld(0, CharacterWork::posx), f.c.ld(f.me(), CharacterWork::posx));
  EXPECT_EQ(f.c.ld(0, CharacterWork::posy), f.c.ld(f.me(), CharacterWork::posy));
}

// VE's instant kill.
struct ve_kill : throw_fight {
  static inline const core_fn_def kInterrupt = CORE_FN(VEItigekiDamageInterrupt, 0x14A528);
  ve_kill() : throw_fight(CORE_FN_AS(ActFn, CmnAct_ITIGEKIDamageByVE, 0), 1, 6) {
    t.register_fn(kInterrupt);
    c.st(enemy(), CharacterWork::side, uint8_t(1));
  }
  // The acts of the alive piece objects, in pool order.
  std::vector<int32_t> object_acts() {
    std::vector<int32_t> acts;
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i) {
      const uint32_t o = object(i);
      if ((c.ld(o, CharacterWork::status) & STATUS_ALIVE) && c.ld(o, CharacterWork::idno) == IDNO_VE_PIECE)
        acts.push_back(c.ld(o, CharacterWork::actno));
    }
    return acts;
  }
  // VE in its act (or not), naming the point (px, py) in pixels.
  void ve(uint16_t act, int16_t px, int16_t py) {
    c.st(enemy(), CharacterWork::actno, act);
    c.st(data(1), PlayerData::chr_word2, px);
    c.st(data(1), PlayerData::chr_word3, py);
  }
};

TEST(ThrowDamageActs, VEKillHomesByDistance) {
  struct row {
    int32_t d;      // the defender's distance left of the point
    int32_t speed;  // its x speed going into the second call
    int32_t x;      // its x speed after it
  };
  const row rows[] = {
      {299, 1000, 0},   {300, 1000, 880}, {300, 50, 100},  {1999, 1000, 880},
      {2000, 1000, 600}, {2000, 300, 380}, {5000, 0, 80},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "d " << r.d << " speed " << r.speed);
    ve_kill f;
    f.ve(ACT_VE_ITIGEKI, 100, -20);
    f.start();
    f.place(0, 10000 - r.d, -2000);
    auto s = f.field()[0];
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::damagecallback), ve_kill::kInterrupt.addr);
    EXPECT_EQ(s.mask, HELD_CANCEL);
    f.place(0, 10000 - r.d, -2000);
    f.speed(0, r.speed, 0);
    s = f.field()[0];
    EXPECT_EQ(s.xspeed, r.x);
    EXPECT_EQ(s.yspeed, 0);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::gravity), 0);
  }
}

TEST(ThrowDamageActs, VEKillHomesAlongTheLineToThePoint) {
  ve_kill f;
  f.ve(ACT_VE_ITIGEKI, 30, -40);  // (3000, -4000) from the origin: 5000 away
  f.start();
  f.place(0, 0, 0);
  const auto s = f.field()[0];
  // From rest: v = 80, along (0.6, -0.8); the EE's division truncates, so 3000 / 5000 lies just
  // below 0.6 and the speeds just inside 48 and -64.
  EXPECT_EQ(s.xspeed, 47);
  EXPECT_EQ(s.yspeed, -63);
}

// The pieces: made once, while actwork is 0 and VE's point is reached, then placed round the
// defender every field by its facing.
TEST(ThrowDamageActs, VEKillPiecesOnceAndMirrored) {
  for (uint8_t facing : {uint8_t(1), uint8_t(0)}) {
    SCOPED_TRACE(testing::Message() << "facing " << int(facing));
    ve_kill f;
    f.ve(ACT_VE_ITIGEKI, 10, 0);
    f.start(facing);
    f.place(0, 1000, 0);
    f.field();
    f.field();
    EXPECT_EQ(f.object_acts(), std::vector<int32_t>{VE_PIECE_FIRST_ACT});
    EXPECT_EQ(f.c.ld(fight::object(0), CharacterWork::parent), f.enemy()) << "VE's own piece";
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), 1);
    const int32_t x = f.c.ld(f.me(), CharacterWork::posx);
    const int32_t y = f.c.ld(f.me(), CharacterWork::posy);
    const int32_t mirror = facing ? 1 : -1;
    for (uint32_t i = 0; i < VE_PIECES; ++i) {
      const int32_t act = VE_PIECE_FIRST_ACT + int32_t(i);
      uint32_t piece = SearchObjectWorkActno(f.c, f.enemy(), IDNO_VE_PIECE, act);
      if (piece == 0) piece = SearchEffectWorkActno(f.c, f.enemy(), IDNO_VE_PIECE, act);
      ASSERT_NE(piece, 0u) << "act " << act;
      EXPECT_EQ(f.c.ld(piece, CharacterWork::actvalue2), x + mirror * kVEPieceOffsets[i].x) << "act " << act;
      EXPECT_EQ(f.c.ld(piece, CharacterWork::pushx), y + kVEPieceOffsets[i].y) << "act " << act;
    }
  }
}

// Before the pieces exist every placement goes through a search result of 0: the last one's values
// stand at EE 0xD8 and 0xDC, as on the console.
TEST(ThrowDamageActs, VEKillBeforeThePiecesStoresAtTheBottomOfMemory) {
  ve_kill f;
  f.ve(ACT_VE_ITIGEKI, 100, 0);
  f.start(1);
  f.place(0, -5000, -300);
  f.field();
  EXPECT_EQ(f.c.ld(0, CharacterWork::actvalue2), -5000 + kVEPieceOffsets[VE_PIECES - 1].x);
  EXPECT_EQ(f.c.ld(0, CharacterWork::pushx), -300 + kVEPieceOffsets[VE_PIECES - 1].y);
  EXPECT_TRUE(f.object_acts().empty());
}

// With VE in another act the defender stands still; VE's mark byte at 1 holds the defender's
// animation for the field (the skip bit, which the animation step takes).
TEST(ThrowDamageActs, VEKillOutsideVEsActStandsStill) {
  for (uint8_t mark : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
    SCOPED_TRACE(testing::Message() << "mark " << int(mark));
    ve_kill f;
    f.ve(0, 100, 0);
    f.start();
    f.place(0, -5000, -300);
    f.field();
    f.speed(0, 700, 300);
    f.c.st(f.enemy(), CharacterWork::actflags, mark);
    const uint16_t frame_time = f.c.ld(f.me(), CharacterWork::frametime);
    const auto s = f.field()[0];
    EXPECT_EQ(s.xspeed, 0);
    EXPECT_EQ(s.yspeed, 0);
    EXPECT_EQ(s.status & STATUS_SKIP_ANIME, 0u);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::frametime) == frame_time, mark == 1);
  }
}

// JY's finish holds the defender at (0, 0) every call and makes its effect there once.
TEST(ThrowDamageActs, JYFinishAtTheOrigin) {
  throw_fight f(CORE_FN_AS(ActFn, CmnAct_DieByJY, 0), 3, 7);
  f.start();
  for (int k = 0; k < 3; ++k) {
    f.place(0, 4000 + k, -700);
    const auto s = f.field()[0];
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::direction), 0);
  }
  EXPECT_NE(f.c.ld(f.enemy(), CharacterWork::attackflags) & ATTACK_JY_FINISH, 0u);
  int effects = 0;
  for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS)) {
    if ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    ++effects;
    EXPECT_EQ(f.c.ld(w, CharacterWork::idno), IDNO_JY_FINISH);
    EXPECT_EQ(f.c.ld(w, CharacterWork::parent), f.enemy());
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 0);
  }
  EXPECT_EQ(effects, 1);
}

// TS's finishes turn AX, ZT, JM, AN and DZ round on their first call and no other character.
TEST(ThrowDamageActs, TSFinishesTurnFiveCharacters) {
  for (const core_fn_def& act : {CORE_FN_AS(ActFn, CmnAct_DieByTS, 0), CORE_FN_AS(ActFn, CmnAct_Die2ByTS, 0)}) {
    for (int16_t id = 1; id <= 18; ++id) {
      SCOPED_TRACE(testing::Message() << act.name << " id " << id);
      throw_fight f(act, id, 11);
      f.start(1);
      f.field();
      f.field();
      const bool turned = id == 5 || id == 8 || id == 12 || id == 13 || id == 16;
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::direction), turned ? 0 : 1);
    }
  }
}

TEST(ThrowDamageActs, TSSecondFinishStaysDownAtItsEnd) {
  throw_fight f(CORE_FN_AS(ActFn, CmnAct_Die2ByTS, 0), 2, 11);
  f.start();
  auto s = f.field()[0];
  EXPECT_EQ(s.status & (STATUS_DECIDED | STATUS_SKIP_ANIME), 0u);
  f.end_anime(ANIME_FINISHED);
  s = f.field()[0];
  EXPECT_NE(s.status & STATUS_DECIDED, 0u);
}

// FA's super: the first part lets go at act time 600.
TEST(ThrowDamageActs, FAFirstPartLetsGoAt600) {
  throw_fight f(CORE_FN_AS(ActFn, CmnAct_SHWDamageByFA1, 0));
  f.start();
  f.status(0, STATUS_AIRBORNE | STATUS_SCREEN_EDGE);
  for (int t = 0; t < FA_SUPER_HOLD; ++t) {
    const auto s = f.field()[0];
    ASSERT_EQ(s.nextact, -1) << "act time " << t;
    ASSERT_EQ(s.status & (STATUS_AIRBORNE | STATUS_SCREEN_EDGE | HELD_STATUS), HELD_STATUS);
  }
  EXPECT_EQ(f.field()[0].nextact, ACT_STAND);
}

// The holds and finishes without a release row: the bits each sets and clears on a call, whether it
// holds the animation (the skip bit), and that none of them asks for an act by itself.
TEST(ThrowDamageActs, HoldsAndFinishesMarkThePlayer) {
  struct row {
    core_fn_def act;
    uint32_t set, cleared;
    bool held_jump;   // clears the special-landing jump flag
    bool anime_held;  // the animation stands still this field
  };
  constexpr uint32_t kBefore = STATUS_ALIVE | STATUS_VISIBLE | STATUS_AIRBORNE | STATUS_SCREEN_EDGE;
  const row rows[] = {
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX, 0), HELD_STATUS, 0, true, false},
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEXJump, 0), HELD_STATUS, 0, true, false},
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2Jump, 0), HELD_STATUS, 0, true, false},
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2CeilingLand, 0), HELD_STATUS, 0, true, false},
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByPOEX2Drop, 0), HELD_STATUS, 0, true, false},
      {CORE_FN_AS(ActFn, CmnAct_ThrowDamageByMYIT, 0), 0, 0, false, false},
      // Jump control on: the field's jump step lands the player, which stands on the floor.
      {CORE_FN_AS(ActFn, CmnAct_Casket, 0), STATUS_JUMP_CONTROL, STATUS_AIRBORNE, false, false},
      {CORE_FN_AS(ActFn, CmnAct_SHWDamageByFA1, 0), HELD_STATUS, STATUS_AIRBORNE | STATUS_SCREEN_EDGE, false, false},
      {CORE_FN_AS(ActFn, CmnAct_SHWDamageByFA2, 0), HELD_STATUS, STATUS_SCREEN_EDGE, false, false},
      {CORE_FN_AS(ActFn, CmnAct_DieByFA, 0), STATUS_NO_ATTACK, STATUS_SCREEN_EDGE, false, true},
      {CORE_FN_AS(ActFn, CmnAct_DmpByFA, 0), STATUS_LOCKED | STATUS_NO_ATTACK, STATUS_SCREEN_EDGE, false, false},
      {CORE_FN_AS(ActFn, CmnAct_DieByTS, 0), STATUS_DAMAGED | STATUS_NO_ATTACK, STATUS_SCREEN_EDGE, false, true},
      {CORE_FN_AS(ActFn, CmnAct_Die2ByTS, 0), STATUS_DAMAGED | STATUS_NO_ATTACK, STATUS_SCREEN_EDGE, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.act.name);
    throw_fight f(r.act);
    f.start();
    f.field();
    f.c.st(f.me(), CharacterWork::status, kBefore);
    f.c.st(f.data(0), PlayerData::jumpflags, JUMP_SPECIAL_LANDING);
    const uint16_t frame_time = f.c.ld(f.me(), CharacterWork::frametime);
    const auto s = f.field()[0];
    EXPECT_EQ(s.mask, HELD_CANCEL);
    EXPECT_EQ(s.nextact, -1);
    // The bounds pass after the act sets the screen-edge bit anew by the place (in the middle: clear).
    constexpr uint32_t kByPlace = STATUS_SKIP_ANIME | STATUS_SCREEN_EDGE;
    EXPECT_EQ(s.status & ~kByPlace, (kBefore | r.set) & ~r.cleared & ~kByPlace);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::jumpflags), r.held_jump ? 0 : JUMP_SPECIAL_LANDING);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::frametime) == frame_time, r.anime_held);
  }
}

// FA's dump ends in the act the boot executable's table gives the defender's id, without request
// flags; FA's second super part drops the defender at its end.
TEST(ThrowDamageActs, FAEndings) {
  for (int16_t id : {int16_t(3), int16_t(14)}) {
    throw_fight f(CORE_FN_AS(ActFn, CmnAct_DmpByFA, 0), id, 4);
    const uint32_t table = core_addr(f.c, brc_sym_DmpByFAEndActs);
    for (uint32_t k = 0; k < 19; ++k) f.c.st(table, DmpByFAEndActs::act.at(k), uint16_t(200 + k));
    f.start();
    f.field();
    f.end_anime(ANIME_FINISHED);
    EXPECT_EQ(f.field()[0].nextact, 200 + id);
  }
  throw_fight f(CORE_FN_AS(ActFn, CmnAct_SHWDamageByFA2, 0));
  f.start(0);
  f.speed(0, 900, 0);
  EXPECT_EQ(f.field()[0].nextact, -1);
  f.end_anime(ANIME_ENDS);
  const auto s = f.field()[0];
  EXPECT_EQ(s.nextact, 0x30031);
  EXPECT_EQ(s.xspeed, 0);
  EXPECT_EQ(s.yspeed, -1400);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::gravity), 110);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::downtime), 60);
}

// JY's cut deals 1 damage once, as an instant kill of the overdrive kind (its attribute word), and
// marks the defender's state on every call.
TEST(ThrowDamageActs, JYCutDamagesOnce) {
  throw_fight f(CORE_FN_AS(ActFn, CmnAct_CutByJY, 0));
  f.start();
  f.c.st(f.me(), CharacterWork::vital, int16_t(300));
  std::vector<std::vector<std::string>> lines;  // each field's
  for (int k = 0; k < 3; ++k) {
    f.c.st(f.data(0), PlayerData::stateflags, int16_t(0));
    f.calls.clear();
    f.field();
    lines.push_back(f.calls);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::stateflags), STATE_CUT);
    if (k == 0) {
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::vital), 0) << "the instant kill";
      EXPECT_NE(f.c.ld_u32(core_addr(f.c, brc_sym_ResultFlag)) & RESULT_INSTANT_KILL, 0u);
      EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x40u, 0x40u) << "an overdrive-kind finish";
      f.c.st(f.me(), CharacterWork::vital, int16_t(300));
    }
  }
  EXPECT_EQ(lines, (std::vector<std::vector<std::string>>{{"damage 1"}, {}, {}}));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::vital), 300);
}

}  // namespace throw_damage_acts_test
