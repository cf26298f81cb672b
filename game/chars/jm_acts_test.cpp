// JM's other acts: the rush super's miss and its hits to the one burst, the EX super's repeats to its
// finish beside the opponent and a miss among them, the instant kill's miss and its scene with the
// opponent held and dropped, the guard special's highlight, and the first win pose's objects at the
// cell's points.
#include <gtest/gtest.h>

#include "game/battle/gcl.h"
#include "game/battle/rows/effects.h"
#include "game/chars/jm_kit.h"
#include "game/draw/rows/draw_pass.h"
#include "game/object_draw/draw_pass.h"

namespace jm_acts_test {

using jm_kit::jm_fight;

constexpr uint32_t kHit = 0x80000;

void run(jm_fight& f, const char* act) { f.run(act); }
void start(jm_fight& f, int32_t act, const char* name) { f.start(act, name); }
void ended(jm_fight& f) { f.ended(); }
int32_t next(jm_fight& f) { return f.next(); }
void hit(jm_fight& f, bool yes = true) { f.c.st(f.me(), CharacterWork::attackflags, yes ? kHit : 0u); }
std::vector<std::pair<uint16_t, uint16_t>> kinds_and_acts(jm_fight& f) {
  std::vector<std::pair<uint16_t, uint16_t>> out;
  for (uint32_t w : f.alive()) out.push_back({f.c.ld(w, CharacterWork::idno), f.c.ld(w, CharacterWork::actno)});
  std::sort(out.begin(), out.end());
  return out;
}

// The act an act asks for at its end (or at once): -1 none.
int32_t after(jm_fight& f, int32_t act, const char* name, bool hits, bool end) {
  start(f, act, name);
  hit(f, hits);
  if (end) ended(f);
  f.c.st(f.me(), CharacterWork::nextact, -1);
  run(f, name);
  return next(f);
}

TEST(JMActs, EveryNameIsRegisteredWithItsTypeAndTheDirectoryWordIsJMs) {
  for (const core_fn_def& d : brc_fns_jm_acts) EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_jm_acts, d.name)) << d.name;
  EXPECT_EQ(brc_fns_jm_acts.size(), 40u);
  const auto names = core_data_ref_names(brc_data_jm_acts, brc_sym_ActDirectory, ActDirectory::table.count);
  ASSERT_NE(names[CHR_JM], nullptr);
  EXPECT_STREQ(names[CHR_JM], "JMActionTable");
}

// The rush super: a miss goes 133, 134, stand; a hit goes 133, 135, 136, 169, where one burst comes.
TEST(JMActs, TheRushSuper) {
  jm_fight f;
  EXPECT_EQ(after(f, 0x85, "JMAct_SHW2_RANBU_1", false, true), 134);
  EXPECT_EQ(after(f, 0x86, "JMAct_SHW2_RANBU_2", false, true), 0);
  EXPECT_EQ(after(f, 0x85, "JMAct_SHW2_RANBU_1", true, false), 135) << "at the hit, not the end";
  EXPECT_EQ(after(f, 0x87, "JMAct_SHW2_RANBU_3", false, true), 136);
  EXPECT_EQ(after(f, 0x88, "JMAct_SHW2_RANBU_4", true, false), 169);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 1u, 1u) << "the stage darkened";
  start(f, 0xA9, "JMAct_SHW2_RANBU_5");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), 21);
  hit(f);
  for (int field = 0; field < 4; ++field) run(f, "JMAct_SHW2_RANBU_5");
  EXPECT_EQ(kinds_and_acts(f), (std::vector<std::pair<uint16_t, uint16_t>>{{47, 5}})) << "one burst";
}

// The EX super: eight repeated hits, then the rush super's finish with JM 50 pixels from the opponent
// on the side it came from, facing it; a repeat that misses ends in 214.
TEST(JMActs, TheEXSuperRepeatsEightTimes) {
  for (bool from_right : {false, true}) {
    jm_fight f(KIND_EX);
    f.place(0, from_right ? 20000 : -20000);
    f.place(1, 3000);
    EXPECT_EQ(after(f, 0xD5, "JMAct_SHW3_Start", true, true), 215);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::direction), from_right ? 0 : 1);
    EXPECT_EQ(after(f, 0xD7, "JMAct_SHW3_First", true, true), 216);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actwork), 0);
    int repeats = 0;
    for (;;) {
      f.enter(0, 216);
      run(f, "JMAct_SHW3_Second");
      ++repeats;
      hit(f);
      ended(f);
      f.c.st(f.me(), CharacterWork::nextact, -1);
      run(f, "JMAct_SHW3_Second");
      if (next(f) != 216) break;
      ASSERT_LT(repeats, 20);
    }
    EXPECT_EQ(repeats, 8);
    EXPECT_EQ(next(f), 136);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posx), from_right ? 8000 : -2000);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::direction), from_right ? 0 : 1);
  }
  jm_fight f(KIND_EX);
  after(f, 0xD7, "JMAct_SHW3_First", true, true);
  for (int k = 0; k < 3; ++k) {
    f.enter(0, 216);
    run(f, "JMAct_SHW3_Second");
    hit(f, k < 2);
    ended(f);
    f.c.st(f.me(), CharacterWork::nextact, -1);
    run(f, "JMAct_SHW3_Second");
  }
  EXPECT_EQ(next(f), 214) << "the third repeat missed";
}

// The instant kill's miss plays to its end, then 115, which clears the screen bit; a hit clears the
// other side's works, flashes, makes JM invincible and asks for the scene.
TEST(JMActs, TheInstantKillHitsOrGoesBack) {
  jm_fight f;
  f.c.st(f.me(), CharacterWork::drawflags, DRAW_SCREEN);
  EXPECT_EQ(after(f, 0x65, "JMAct_ITIGEKI", false, true), JM_ACT_KILL_MISS);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  start(f, JM_ACT_KILL_MISS, "JMAct_ITIGEKI_Back");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::drawflags) & DRAW_SCREEN, 0u);

  jm_fight g;
  g.t.place(brc_sym_flash_out);
  const uint32_t theirs = g.make_object(3, 60, 1, g.foe());
  const uint32_t mine = g.make_object(4, 60, 0, g.me());
  EXPECT_EQ(after(g, 0x65, "JMAct_ITIGEKI", true, false), JM_ACT_KILL_SCENE);
  EXPECT_NE(g.c.ld(theirs, CharacterWork::status) & STATUS_DELETE, 0u) << "the other side's object goes";
  EXPECT_EQ(g.c.ld(mine, CharacterWork::status) & STATUS_DELETE, 0u);
  EXPECT_EQ(g.c.ld(g.data(0), PlayerData::invincible), 255);
  EXPECT_EQ(g.c.ld(brc_sym_g_info, GameInfo::flash), 1);
}

// The scene holds JM and the opponent in place; at its end the finish drops them from the top.
TEST(JMActs, TheKillScenePlacesBoth) {
  jm_fight f;
  f.t.place(brc_sym_flash_out);
  f.c.st(f.foe(), CharacterWork::gravity, 90);
  f.c.st(f.foe(), CharacterWork::xspeed, 300);
  f.status(1, STATUS_VISIBLE);
  start(f, JM_ACT_KILL_SCENE, "JMAct_ITIGEKI2");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posx), 32000);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posy), 44000);
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::drawflags) & DRAW_SCREEN, 0u);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -10000);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & STATUS_VISIBLE, 0u);
  EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), 20);
  EXPECT_EQ(kinds_and_acts(f), (std::vector<std::pair<uint16_t, uint16_t>>{{39, 12}}));
  ended(f);
  run(f, "JMAct_ITIGEKI2");
  EXPECT_EQ(next(f), JM_ACT_KILL_FINISH);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 10);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), -200);

  start(f, JM_ACT_KILL_FINISH, "JMAct_ITIGEKI_DK");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posx), 0);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::posy), -40000);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -40000);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::drawflags) & DRAW_SCREEN, 0u);
  EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & STATUS_VISIBLE, 0u);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), 21);
  EXPECT_EQ(kinds_and_acts(f), (std::vector<std::pair<uint16_t, uint16_t>>{{39, 11}, {39, 12}}));
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flash), 10);
}

// The guard special's highlight covers act fields 0 to 4; it keeps the crouch bit set.
TEST(JMActs, TheGuardSpecialHighlightsFiveFields) {
  jm_fight f(0, 0, {false, 10000, 0});
  for (int16_t t : {0, 4, 5, 9}) {
    f.enter(0, 0x63);
    f.c.st(f.me(), CharacterWork::acttime, t);
    run(f, "JMAct_DA1");
    EXPECT_EQ((f.c.ld(f.me(), CharacterWork::drawflags) & DRAW_FADE_COLOUR) != 0, t < 5) << t;
    EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_CROUCH, 0u) << t;
  }
  EXPECT_LT(f.c.ld(f.data(0), PlayerData::tension), 10000) << "paid on the first fields";
}

// The first win pose: the script's marks make objects at the cell's points 0 to 2, 480 pixels up,
// keep the fallen ones there, send them on when JM jumps, and the last pose's three at point 0.
TEST(JMActs, TheFirstWinPosePlacesItsObjectsAtTheCellsPoints) {
  jm_fight f;
  f.place(0, -10000);
  f.face(0, 1);
  f.boxes(f.me(), {{10, -20, 0, 0, battle_kit::fight::kExtraPoint},
                   {30, -40, 0, 0, battle_kit::fight::kExtraPoint},
                   {-50, -60, 0, 0, battle_kit::fight::kExtraPoint}});
  start(f, 0x52, "JMAct_WinA_0");
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(0x15));
  run(f, "JMAct_WinA_0");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actflags), 0) << "the make bits cleared";
  std::vector<std::tuple<uint16_t, int32_t, int32_t>> made;
  for (uint32_t w : f.alive())
    made.push_back({f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::posx), f.c.ld(w, CharacterWork::posy)});
  std::sort(made.begin(), made.end());
  // Facing right mirrors the points' x.
  EXPECT_EQ(made, (std::vector<std::tuple<uint16_t, int32_t, int32_t>>{
                      {0, -10000 - 1000, -2000 - 48000}, {2, -10000 - 3000, -4000 - 48000}, {4, -10000 + 5000, -6000 - 48000}}));

  // A fallen object (act 3 here) is kept at its point.
  const uint32_t fallen = f.alive()[1];
  SetActNo(f.c, fallen, 3);
  f.c.st(fallen, CharacterWork::posy, 0);
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(0x8));
  run(f, "JMAct_WinA_0");
  EXPECT_EQ(f.c.ld(fallen, CharacterWork::posy), -4000);

  for (uint32_t w : f.alive()) SetActNo(f.c, w, f.c.ld(w, CharacterWork::actno) | 1);  // fallen: 1, 3, 5
  start(f, 0x53, "JMAct_WinA_1");
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::yspeed), -1800);
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::landact), 84);
  EXPECT_EQ(kinds_and_acts(f), (std::vector<std::pair<uint16_t, uint16_t>>{{48, 6}, {48, 6}, {48, 6}}));

  for (uint32_t w : f.alive()) f.c.st(w, CharacterWork::status, 0u);
  start(f, 0x54, "JMAct_WinA_2");
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  run(f, "JMAct_WinA_2");
  made.clear();
  for (uint32_t w : f.alive())
    made.push_back({f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::posx), f.c.ld(w, CharacterWork::posy)});
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::tuple<uint16_t, int32_t, int32_t>>{
                      {7, -11000, -2000 - 48000}, {8, -11000, -3000 - 51200}, {9, -11000, -4000 - 54400}}));
  EXPECT_EQ(f.c.ld(f.me(), CharacterWork::actflags), 0);
}

// The second entry moves JM by its first field's speeds alone.
TEST(JMActs, TheSecondEntryMovesOnlyByItsFirstSpeeds) {
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    jm_fight f;
    f.face(0, dir);
    start(f, 117, "JMAct_EntryB_1");
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::xspeed), dir == 1 ? -50000 : 50000);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::yspeed), -46000);
    run(f, "JMAct_EntryB_1");
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::xspeed), 0);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::yspeed), 0);
    EXPECT_EQ(f.c.ld(f.me(), CharacterWork::gravity), 0);
  }
}

}  // namespace jm_acts_test
