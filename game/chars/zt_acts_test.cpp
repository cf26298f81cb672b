// ZT's acts through the kit's step: the dive turns back at a wall it faces only from field 50 and
// after 240 fields always; the flight damps its speeds by height band and keeps them in hit stop;
// the HW6 hold counts its fields; the instant kill holds the opponent at ZT's hold point.
#include <gtest/gtest.h>

#include "game/chars/zt_kit.h"
#include "game/modes/training.h"

namespace zt_acts_test {

using zt_kit::zt_fight;
using namespace zt_kit;  // the button and direction bits

// The act numbers of the dive, its turn-back act and the flight in ZT's act table, as the tests
// below enter them and look for them in traces.
constexpr uint16_t kDive = 88, kDiveBack = 89, kFly = 97;

// Each name in ZT's act list must be found among ZT's joined functions with the act signature, and
// the instant kill's enemy-position helper with its own signature; a failing act is named in the
// message.
TEST(ZTActs, EveryActIsRegisteredAsAnAct) {
  const auto fns = zt_kit::functions();
  for (const auto& [act, name] : zt_kit::acts()) EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  EXPECT_TRUE((char_kit::registered_as<uint32_t(uint32_t)>(fns, "ZTItigeki_SetEnemyPos")));
}

// The field (0 the first) in which the dive became its turn-back act, -1 none in 245 fields.
TEST(ZTActs, TheDiveTurnsBackAtAWallItFacesFromField50AndAfter240Always) {
  // The dive's facing, its x place, the wall bit put into its status, and the field in which the
  // trace should first show the turn-back act.
  struct dive_case {
    const char* what;
    uint8_t dir;
    int32_t x;
    uint32_t wall;
    int32_t field;
  };
  // Only the first two cases face their own half while touching a wall, so only they turn back at
  // field 50; the rest reach field 241, after the 240 fields.
  const dive_case cases[] = {
      {"facing its own half at the left wall", 0, -30000, STATUS_EDGE, 50},
      {"facing its own half at the right wall", 1, 30000, 0x2000, 50},
      {"facing the other half at a wall", 0, 30000, STATUS_EDGE, 241},
      {"facing its own half, no wall", 0, -30000, 0, 241},
      {"at the centre", 1, 0, STATUS_EDGE, 241},
  };
  for (const dive_case& k : cases) {
    zt_fight f;
    f.acts_only = true;
    // The dive's animation gets two entries of 255 so the act is still running when the check at
    // field 241 comes.
    f.anime(0, kDive, {{255}, {255}});
    const uint32_t w = f.player(0);
    f.face(0, k.dir);
    f.place(0, k.x, -20000);
    // STATUS_CROUCH_TOO is set here so the first traced field can show that entering the dive
    // cleared it.
    f.status(0, STATUS_AIRBORNE | k.wall | STATUS_CROUCH_TOO);
    f.enter(0, kDive);
    const char_kit::trace tr = f.act_trace(w, 245, {"act", "status", "mask"});
    const auto acts = tr["act"];
    // The first field showing the turn-back act gives its index, so a later return to the dive
    // does not count.
    const auto back = std::find(acts.begin(), acts.end(), kDiveBack);
    EXPECT_EQ(back == acts.end() ? -1 : int32_t(back - acts.begin()), k.field) << k.what;
    EXPECT_EQ(tr["status"][0] & STATUS_CROUCH_TOO, 0) << k.what;
    // The dive's first field must leave the cancel mask at CANCEL_BUSY.
    EXPECT_EQ(tr["mask"][0], CANCEL_BUSY) << k.what;
  }
}

// One flight field after the first, called as the act table calls it.
struct fly_case {
  // One flight field: ZT's height, its speeds and held keys before the field, its hit stop, and
  // the y and x speeds expected after it.
  const char* what;
  int32_t y, yspeed, xspeed;
  uint32_t held;
  uint8_t hitstop;
  int32_t want_y, want_x;
};

TEST(ZTActs, TheFlightDampsItsSpeedsByHeightBand) {
  // With no keys held, the y speed from 0 becomes -24 when y is below -50000, -39 from -50000 to
  // -40001, and -53 from -40000 down to the ground; with both Up and Down held, 500 becomes 485.
  // The x speed falls by 1 a field (16 to 15, -16 to -15), and becomes 0 once its size is 15 or
  // less. Back takes 1000 to 868, and Forward takes it only to 999. In hit stop both speeds stay
  // as they were.
  const fly_case cases[] = {
      {"above 500 pixels", -50001, 0, 0, 0, 0, -24, 0},
      {"at 500 pixels", -50000, 0, 0, 0, 0, -39, 0},
      {"above 400 pixels", -40001, 0, 0, 0, 0, -39, 0},
      {"at 400 pixels", -40000, 0, 0, 0, 0, -53, 0},
      {"up and down together", -40000, 500, 0, kUp | kDown, 0, 485, 0},
      {"forward held", 0, 0, 1000, kForward, 0, -53, 999},
      {"back held", 0, 0, 1000, kBack, 0, -53, 868},
      {"x speed 16 keeps 15", 0, 0, 16, 0, 0, -53, 15},
      {"x speed 15 stops", 0, 0, 15, 0, 0, -53, 0},
      {"x speed -16 keeps -15", 0, 0, -16, 0, 0, -53, -15},
      {"x speed -15 stops", 0, 0, -15, 0, 0, -53, 0},
      {"hit stop keeps the speeds", -40000, 500, 1000, kUp | kForward, 3, 500, 1000},
  };
  for (const fly_case& k : cases) {
    zt_fight f;
    const uint32_t w = f.player(0);
    const uint32_t fly = f.addr("ZTAct_Fly");
    f.face(0, 1);
    f.place(0, 0, k.y);
    f.place(1, -5000);  // behind ZT: the flight turns it round
    f.enter(0, kFly);
    // The first field sets up the flight and turns ZT towards the opponent.
    call_indirect<ActFn>(f.c, fly, w);  // the first field
    f.face(0, 1);
    // acttime 5 makes the call a later field, well before the drop at 100.
    f.c.st(w, CharacterWork::acttime, int16_t(5));
    f.speed(0, k.xspeed, k.yspeed);
    f.keys(0, k.held);
    f.c.st(w, CharacterWork::hitstop, k.hitstop);
    call_indirect<ActFn>(f.c, fly, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.want_y) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.want_x) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), 0) << k.what << ": turned to the opponent";
    // landact, cancelflags and nextact are written on every field, in hit stop too.
    EXPECT_EQ(f.c.ld(w, CharacterWork::landact), 0x200015) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::cancelflags), 0xC13Fu) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1) << k.what;
  }
}

// On its first field the flight drops any x speed, sets gravity 70 and starts at -800 y speed, and
// the same field's lift and damping then take it to -821. It starts no next act while acttime is
// 99, and starts 0x10008 once acttime is 100.
TEST(ZTActs, TheFlightStartsUpwardsAndDropsAfter100Fields) {
  zt_fight f;
  const uint32_t w = f.player(0);
  const uint32_t fly = f.addr("ZTAct_Fly");
  f.place(0, 0, -1000);
  f.place(1, 5000);
  f.speed(0, 700, 0);
  f.enter(0, kFly);
  call_indirect<ActFn>(f.c, fly, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 0);
  EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 70);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -821) << "-800, then the field's lift and damping";
  f.c.st(w, CharacterWork::acttime, int16_t(99));
  call_indirect<ActFn>(f.c, fly, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
  f.c.st(w, CharacterWork::acttime, int16_t(100));
  call_indirect<ActFn>(f.c, fly, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 0x10008);
}

// chr_word counts the hold's fields, with Kick held before each field. Field 119 is still the
// hold, with its follow-up check stored and status bit 0x100000 set. Field 120, the 121st counted,
// is the finish, and the count ends at 121.
TEST(ZTActs, TheHW6HoldFinishesAfter121CountedFieldsWithKickHeld) {
  zt_fight f;
  const uint32_t w = f.player(0);
  f.anime(0, ZT_ACT_HW6_HOLD, {{255}, {255}});
  f.c.st(f.data(0), PlayerData::chr_word, int16_t(0));
  f.enter(0, ZT_ACT_HW6_HOLD);
  const char_kit::trace tr = f.act_trace(w, 122, {"act", "excheck", "status"}, [&](uint32_t) { f.keys(0, kKick); });
  EXPECT_EQ(tr["act"][119], ZT_ACT_HW6_HOLD);
  EXPECT_EQ(tr["excheck"][119], 1) << "its follow-up check stored";
  EXPECT_NE(tr["status"][119] & 0x100000, 0);
  EXPECT_EQ(tr["act"][120], ZT_ACT_HW6_END) << "the 121st counted field";
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word), 121);
}

// The lean is held only in fields 0 and 1. The trace still shows the turn in field 2 and the hold
// from field 3, and chr_word rises from 10 to 15, one for each of the five fields.
TEST(ZTActs, TheHW6TurnsGoBackToTheHoldWhenTheirDirectionIsLetGo) {
  struct turn_case {
    uint16_t act;
    uint32_t lean;
  };
  for (const turn_case& k : {turn_case{ZT_ACT_HW6_FORWARD, kForward}, turn_case{ZT_ACT_HW6_BACK, kBack}}) {
    zt_fight f;
    const uint32_t w = f.player(0);
    f.anime(0, int16_t(k.act), {{255}});
    f.anime(0, ZT_ACT_HW6_HOLD, {{255}});
    f.c.st(f.data(0), PlayerData::chr_word, int16_t(10));
    f.enter(0, k.act);
    const char_kit::trace tr = f.act_trace(w, 5, {"act"}, [&](uint32_t field) {
      f.keys(0, field < 2 ? kKick | k.lean : kKick);
    });
    EXPECT_EQ(tr["act"], (std::vector<int64_t>{k.act, k.act, k.act, ZT_ACT_HW6_HOLD, ZT_ACT_HW6_HOLD})) << k.act;
    // Two fields of the turn after the first: the count went on in both acts.
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word), 15) << k.act;
  }
}

TEST(ZTActs, TheInstantKillHoldsTheOpponentAtItsPointThenShowsTheFace) {
  struct hold_case {
    uint8_t dir;
    bool point;
    int32_t want_x, want_y;
  };
  // With the point at (30, -40), ZT facing 0 at (1000, -500) puts the opponent at x 1000 + 3000 =
  // 4000 and y -500 - 4000 + 12000 = 7500. Facing 1 mirrors x to 1000 - 3000 = -2000. With no
  // point the opponent stays at 7000 and keeps its speeds.
  const hold_case cases[] = {{0, true, 1000 + 100 * 30, -500 + 100 * -40 + 12000},
                             {1, true, 1000 - 100 * 30, -500 + 100 * -40 + 12000},
                             {1, false, 7000, 0}};
  for (const hold_case& k : cases) {
    zt_fight f;
    f.acts_only = true;
    const uint32_t w = f.player(0);
    const uint32_t enemy = f.player(1);
    f.anime(0, 95, {{255}});
    f.anime(0, 96, {{255}});
    // The act finds the opponent through this link in ZT's player data.
    f.c.st(f.data(0), PlayerData::enemy, enemy);
    f.c.st(brc_sym_g_info, GameInfo::mode, f.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_TRAINING);
    f.face(0, k.dir);
    f.place(0, 1000, -500);
    f.place(1, 7000);
    f.speed(1, 300, -200);
    // stopkind 9 is set beforehand so the first step can be shown to clear it.
    f.c.st(w, CharacterWork::stopkind, uint8_t(9));
    f.enter(0, 95);
    f.step();
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
    EXPECT_EQ(f.c.ld(w, CharacterWork::stopkind), 0);
    EXPECT_EQ(f.c.ld(f.c.ld_u32(core_addr(f.c, brc_sym_tr_info)), TrainingInfo::byte_06), 1);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1) << "no hit: stand only at the animation's end";
    EXPECT_EQ(f.c.ld(enemy, CharacterWork::posx), 7000);
    // The attack flag 0x80000 is set before the second step, and after it the act asks for act 96
    // at once.
    f.c.st(w, CharacterWork::attackflags, f.c.ld(w, CharacterWork::attackflags) | 0x80000u);
    if (k.point) f.boxes(w, {{30, -40, 0, 0, battle_kit::fight::kExtraPoint}});
    f.step();
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 96);
    EXPECT_EQ(f.c.ld(enemy, CharacterWork::posx), k.want_x) << int(k.dir) << k.point;
    EXPECT_EQ(f.c.ld(enemy, CharacterWork::posy), k.want_y) << int(k.dir) << k.point;
    EXPECT_EQ(f.c.ld(enemy, CharacterWork::xspeed), k.point ? 0 : 300);
    EXPECT_EQ(f.c.ld(enemy, CharacterWork::yspeed), k.point ? 0 : -200);
    // The opponent gets status bit 0x400000 only when it is held at the point.
    EXPECT_EQ((f.c.ld(enemy, CharacterWork::status) & 0x400000) != 0, k.point);
    f.step();
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 96);
    // The step into act 96 sets bit 0x10 of the game's flag word.
    EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x10, 0u) << "the darkening";
  }
}

}  // namespace zt_acts_test
