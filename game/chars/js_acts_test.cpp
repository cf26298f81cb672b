// JS's acts on a fight: the counter stance through the real collision check (a player's attack taken
// over with both fighters' counter acts and hit stops, an object's attack let through with the guard
// bits lost), the instant kill's hit and miss, and its scene: the caught player held at JS's first
// cell point with its frame stopped, the strip effect's states by act time, and the camera lifted at
// the end.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/battle/player_colli.h"
#include "game/battle/player_main.h"
#include "game/battle/round.h"
#include "game/battle/rows/player_colli.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/js_kit.h"
#include "game/effects/hit_effects.h"
#include "game/system/rows/boot.h"

namespace js_acts_test {

using js_kit::js_fight;

constexpr uint32_t kAttackHit = 0x80000;
constexpr uint32_t kBoth = 0x400 | 0x800;  // a strike guardable standing and crouching

// JS on side 0 in `act` started afresh (its first field next, nothing queued), the opponent of id
// `other`.
struct acts_fight : js_fight {
  explicit acts_fight(int32_t act, int16_t other = CHR_SL) : js_fight({}, other) {
    params(js(), 0);
    params(foe(), 1);
    anime(0, int16_t(act), {{255}, {255}});
    enter(0, act);
    c.st(js(), CharacterWork::nextact, -1);
  }
  int32_t next(uint32_t w) const { return c.ld(w, CharacterWork::nextact); }
};

// ---- The counter stance ---------------------------------------------------------------------------

struct counter_fight : acts_fight {
  explicit counter_fight(int16_t other) : acts_fight(0x57, other) {
    brc_test::write_data(c, brc_data_player_colli);
    plain_damage();
    JSAct_Hissatu1_Start(c, js());
  }
  void window(bool open) {
    c.st(js(), CharacterWork::actflags, uint8_t(open ? 1 : 0));
    JSAct_Hissatu1_Start(c, js());
  }
  void strike(uint32_t attacker) {
    c.st(js(), CharacterWork::damageworks.at(0), attacker);
    c.st(js(), CharacterWork::hitrec.at(0), kBoth);
    c.st(js(), CharacterWork::hitrec.at(1), uint32_t(40) << 16);
    c.st(js(), CharacterWork::damageflag, uint8_t(1));
    PlayerColliCheck(c, js());
  }
  int16_t health() const { return c.ld(js(), CharacterWork::vital); }
};

TEST(JSActs, TheCounterTakesAPlayersAttack) {
  const std::map<int16_t, int32_t> answers = {{CHR_JM, 0xD2}, {CHR_FA, 0xCA}, {CHR_DZ, 0x99}, {CHR_SL, 0xCB}};
  for (const auto& [other, act] : answers) {
    counter_fight f(other);
    f.window(true);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), f.addr("JS_InterruptProc"));
    EXPECT_EQ(f.c.ld(f.js(), CharacterWork::guardflags), 0xA01);
    f.strike(f.foe());
    EXPECT_EQ(f.health(), battle_kit::fight::kFullHealth) << other << ": no damage";
    EXPECT_EQ(f.next(f.js()), JS_ACT_COUNTER_HIT) << other;
    EXPECT_EQ(f.next(f.foe()), act) << other;
    EXPECT_EQ(f.c.ld(f.js(), CharacterWork::hitstop), 60) << other;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitstop), 60) << other;
    EXPECT_EQ(f.c.ld(f.js(), CharacterWork::actflags) & 1, 0) << other << ": the window closes";
  }
}

TEST(JSActs, AnObjectsAttackIsNotCaught) {
  counter_fight f(CHR_SL);
  f.window(true);
  const uint32_t shot = f.make_object(0, 50, 1, f.foe());
  f.strike(shot);
  EXPECT_EQ(f.c.ld(f.js(), CharacterWork::guardflags) & 3, 0) << "the guard bits 0 and 1 lost";
  EXPECT_NE(f.next(f.js()), JS_ACT_COUNTER_HIT);
  EXPECT_NE(f.c.ld(f.js(), CharacterWork::hitstop), 60);
  f.window(false);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::interruptcallback), 0u);
  EXPECT_EQ(f.c.ld(f.js(), CharacterWork::guardflags), 0);
}

// ---- The instant kill -----------------------------------------------------------------------------

TEST(JSActs, TheKillsHitAndMiss) {
  struct kill_case {
    const char* what;
    bool hit;
    int32_t referee;
  };
  const kill_case cases[] = {{"hit while fighting", true, REFEREE_FIGHTING},
                             {"hit after the decision", true, 3},
                             {"whiff", false, REFEREE_FIGHTING}};
  for (const kill_case& k : cases) {
    acts_fight f(0x5D);
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(k.referee));
    f.status(1, STATUS_DAMAGED);
    JSAct_ITIGEKI(f.c, f.js());
    f.c.st(f.js(), CharacterWork::attackflags, k.hit ? kAttackHit : 0u);
    f.c.st(f.js(), CharacterWork::animestate, uint16_t(f.c.ld(f.js(), CharacterWork::animestate) | ANIME_FINISHED));
    JSAct_ITIGEKI(f.c, f.js());
    const bool caught = k.hit && k.referee == REFEREE_FIGHTING;
    EXPECT_EQ(f.next(f.js()), caught ? JS_ACT_KILL_SCENE : JS_ACT_KILL_MISS) << k.what;
    EXPECT_EQ(f.c.ld(f.js(), CharacterWork::posx), caught ? 0 : -10000) << k.what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), caught ? 0 : 10000) << k.what;
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::invincible), caught ? 16 : 0) << k.what;
    EXPECT_EQ((f.c.ld(f.foe(), CharacterWork::status) & STATUS_DAMAGED) != 0, !caught) << k.what;
    EXPECT_EQ((f.c.ld(brc_sym_g_info, GameInfo::flag_word) & GAME_FLAG_BLACKOUT) != 0, caught) << k.what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2) << k.what;
  }
}

// The scene, field by field at set act times with JS in the air: the strip states 1, 3 at 48, 4 at
// 194, 5 at 202 and 6 at 256 (direction 2, scale 20,000); the caught player at JS's point 0, 20,000
// below; its frame held on act times 32-192; the camera's y lifted 700 a field on 194-201.
TEST(JSActs, TheKillsSceneDrivesTheStripAndHoldsTheCaughtPlayer) {
  acts_fight f(JS_ACT_KILL_SCENE);
  const uint32_t state = f.t.place(brc_sym_StripEffectState);
  const uint32_t direction = f.t.place(brc_sym_StripDirection);
  const uint32_t scale = f.t.place(brc_sym_StripScale);
  f.face(0, 0);
  f.place(0, 5000, -30000);
  f.c.st(f.js(), CharacterWork::yspeed, -10);
  f.c.st(battle_kit::fight::kScreenWork, ScreenWork::track1, 1000);
  f.c.st(battle_kit::fight::kScreenWork, ScreenWork::track2, 3000);
  f.c.st(battle_kit::fight::kScreenWork, ScreenWork::target_y, -4000);
  std::map<int32_t, int32_t> states;
  std::vector<int32_t> held, lifted;
  for (int16_t t = 0; t <= 260; ++t) {
    f.c.st(f.js(), CharacterWork::acttime, t);
    f.c.st(f.foe(), CharacterWork::frametime, uint16_t(5));
    f.c.st(f.js(), CharacterWork::posy, -30000);
    const int32_t y_before = f.c.ld(battle_kit::fight::kScreenWork, ScreenWork::target_y);
    JSAct_ITIGEKI2(f.c, f.js());
    if (t == 0) {
      f.boxes(f.js(), {{12, -80, 0, 0, battle_kit::fight::kExtraPoint}});
      EXPECT_EQ(f.c.ld_s32(scale), STRIP_SCALE_FULL);
      EXPECT_EQ(f.c.ld_s32(direction), STRIP_TO_PLUS_X) << "JS faces 0";
      EXPECT_EQ(f.next(f.foe()), JS_VICTIM_ACT);
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), 255);
    }
    if (t > 0 && t <= 192) {
      EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 5000 + 12 * 100) << t;
      EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -30000 - 8000 + 20000) << t;
    }
    if (f.c.ld(f.foe(), CharacterWork::frametime) == 0) held.push_back(t);
    if (f.c.ld(battle_kit::fight::kScreenWork, ScreenWork::target_y) != y_before) lifted.push_back(t);
    const int32_t s = f.c.ld_s32(state);
    if (states.empty() || std::prev(states.end())->second != s) states[t] = s;
  }
  EXPECT_EQ(states, (std::map<int32_t, int32_t>{{0, 1}, {48, 3}, {194, 4}, {202, 5}, {256, 6}}));
  EXPECT_EQ(held.size(), 161u);
  EXPECT_EQ(held.front(), 32);
  EXPECT_EQ(held.back(), 192);
  EXPECT_EQ(lifted, (std::vector<int32_t>{194, 195, 196, 197, 198, 199, 200, 201}));
  EXPECT_EQ(f.c.ld(battle_kit::fight::kScreenWork, ScreenWork::target_y), -4000 - 8 * 700);
  EXPECT_EQ(f.c.ld_s32(direction), STRIP_UP);
  EXPECT_EQ(f.c.ld_s32(scale), 20000);
}

// On the ground from act time 193 the scene stands at once and the stage layers come back.
TEST(JSActs, TheSceneEndsOnTheGround) {
  acts_fight f(JS_ACT_KILL_SCENE);
  f.t.place(brc_sym_StripEffectState);
  f.t.place(brc_sym_StripDirection);
  f.t.place(brc_sym_StripScale);
  JSAct_ITIGEKI2(f.c, f.js());
  f.c.st(brc_sym_g_info, GameInfo::flag_word, f.c.ld(brc_sym_g_info, GameInfo::flag_word) | GAME_FLAG_BLACKOUT);
  f.c.st(f.js(), CharacterWork::acttime, int16_t(192));
  JSAct_ITIGEKI2(f.c, f.js());
  EXPECT_EQ(f.c.ld(f.js(), CharacterWork::actno), JS_ACT_KILL_SCENE) << "192: still in the scene";
  f.c.st(f.js(), CharacterWork::acttime, int16_t(193));
  JSAct_ITIGEKI2(f.c, f.js());
  EXPECT_EQ(f.c.ld(f.js(), CharacterWork::actno), 0);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & GAME_FLAG_BLACKOUT, 0u);
}

}  // namespace js_acts_test
