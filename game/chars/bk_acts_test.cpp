// BK's acts, one field at a time on a fight: the guard windows and their procedures, the seal acts'
// damage interrupts, TTT's pieces, the stiff landing, the instant kill's dash and finish.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/rows/effects.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/screen.h"
#include "game/chars/bk_kit.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"

namespace bk_acts_test {

using bk_kit::bk_fight;

// BK on side 0 facing +x at x 0 with a hit-parameter record, the opponent of id `other` at 20,000;
// BK's acts started afresh by `start` (the first field next, nothing queued).
struct acts_fight : bk_fight {
  explicit acts_fight(uint8_t kind = 0, int16_t other = CHR_SL) : bk_fight(kind, {}, other) {
    params(bk(), 0);
    t.place(brc_sym_FadeState);
    t.place(brc_sym_ColorState);  // a fade request hands its value on
  }
  void start(int32_t act) {
    enter(0, act);
    c.st(bk(), CharacterWork::nextact, -1);
  }
  void ended() { c.st(bk(), CharacterWork::animestate, uint16_t(c.ld(bk(), CharacterWork::animestate) | ANIME_FINISHED)); }
  int32_t next() const { return c.ld(bk(), CharacterWork::nextact); }
  uint32_t interrupt() const { return c.ld(data(0), PlayerData::interruptcallback); }
  uint16_t guard() const { return c.ld(bk(), CharacterWork::guardflags); }
  int32_t xspeed() const { return c.ld(bk(), CharacterWork::xspeed); }
};

// Every act the game names is an ActFn; the act-table directory's word for character 9 is BK's row,
// and the victims' acts stand as the Core's own data.
TEST(BKActs, EveryActIsRegisteredAndTheDirectoryNamesTheTable) {
  for (const char* act : {"LongHair1", "LongHair2", "LongHair3", "LongHair4", "HW4_1", "HW3", "WinA", "WinB", "WinC",
                          "HW2_RZ", "SHW1_TTT", "HW1_Tatami", "HW5", "EntryA_2", "EntryB_2", "EntryC_2", "EntryA_1",
                          "EntryB_1", "EntryC_1", "KakuseiNo2", "OVERKILLMODE", "ITIGEKI_DASH", "ITIGEKI_MISS",
                          "ITIGEKI", "DA1", "Throw", "HW6_GuardDash", "StiffLand", "SHW2_Jump", "SHW2_Arts",
                          "SHW2_Attack", "SHW2_Defense", "HW1_STatami", "HW1_STatamiLand", "HW1_Tatami2", "Lose"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_bk_acts, std::string("BKAct_") + act)) << act;
  const auto names = core_data_ref_names(brc_data_bk_acts, brc_sym_ActDirectory, ActDirectory::table.count);
  ASSERT_NE(names[CHR_BK], nullptr);
  EXPECT_STREQ(names[CHR_BK], "BKActionTable");
  acts_fight f;
  const uint32_t victims = brc_sym_BKVictimActs;
  EXPECT_EQ(f.c.ld(victims, BKVictimActs::act.at(0)), 0);
  EXPECT_EQ(f.c.ld(victims, BKVictimActs::act.at(CHR_SL)), 0xC6);
  EXPECT_EQ(f.c.ld(victims, BKVictimActs::act.at(CHR_JS)), 0x95);
  EXPECT_EQ(f.c.ld_u16(victims + 38), 0) << "the two bytes after the table stay 0";
}

// The guard dash's window follows the animation's mark: open, the guard procedure, the guard bits
// 0x201 and a backward x speed turned forward; closed, none of them and the speed left alone.
TEST(BKActs, GuardDashWindowFollowsTheMark) {
  const struct {
    uint8_t dir, mark;
    int32_t xs, want_xs;
  } cases[] = {
      {1, 1, -300, 300}, {1, 1, 300, 300}, {0, 1, 300, -300}, {0, 1, -300, -300}, {1, 0, -300, -300}, {0, 0, 300, 300},
  };
  for (const auto& k : cases) {
    acts_fight f;
    f.start(0x8E);
    f.face(0, k.dir);
    BKAct_HW6_GuardDash(f.c, f.bk());  // the first field: the animation clears the mark
    f.c.st(f.bk(), CharacterWork::actflags, k.mark);
    f.speed(0, k.xs);
    f.c.st(f.bk(), CharacterWork::guardflags, uint16_t(0x8));
    BKAct_HW6_GuardDash(f.c, f.bk());
    const std::string what = "dir " + std::to_string(k.dir) + " mark " + std::to_string(k.mark) + " x speed " + std::to_string(k.xs);
    EXPECT_EQ(f.interrupt(), k.mark ? f.addr("BKGuardDash") : 0u) << what;
    EXPECT_EQ(f.guard(), k.mark ? 0x201 : 0) << what;
    EXPECT_EQ(f.xspeed(), k.want_xs) << what;
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::cancelflags), CANCEL_BUSY);
  }
}

// The EX kind's HW3 guards everything from its first field through acttime 32, or until something
// takes bit 0x400 away (then for good); the other kinds' HW3 has no window.
TEST(BKActs, HW3WindowOfTheEXKind) {
  for (uint8_t kind : {uint8_t(0), KIND_BC, KIND_EX, uint8_t(KIND_BC | KIND_EX)}) {
    acts_fight f(kind);
    const bool ex = (kind & KIND_EX) != 0;
    f.start(0x56);
    std::vector<int64_t> open;
    for (int16_t field = 0; field < 35; ++field) {
      f.c.st(f.bk(), CharacterWork::acttime, field);
      BKAct_HW3(f.c, f.bk());
      open.push_back(f.interrupt() == f.addr("BKGuardHW3") && (f.guard() & 0x400) != 0);
      if (!ex) { EXPECT_EQ(f.guard(), 0) << int(kind); }
    }
    std::vector<int64_t> want(35, 0);
    if (ex)
      for (int i = 0; i <= 32; ++i) want[size_t(i)] = 1;
    EXPECT_EQ(open, want) << int(kind);
    EXPECT_EQ(f.interrupt(), 0u) << int(kind);
  }
  acts_fight f(KIND_EX);
  f.start(0x56);
  BKAct_HW3(f.c, f.bk());
  f.c.st(f.bk(), CharacterWork::guardflags, uint16_t(0x1));  // the bit taken away
  BKAct_HW3(f.c, f.bk());
  EXPECT_EQ(f.guard(), 0);
  EXPECT_EQ(f.interrupt(), 0u);
  BKAct_HW3(f.c, f.bk());
  EXPECT_EQ(f.interrupt(), 0u) << "not again in the same act";
}

// Each seal act writes its procedure into its hit-parameter record every field; without a record it
// writes nothing. The screen is darkened.
TEST(BKActs, SealActsPlantTheirProcedureEveryField) {
  using Act = void (*)(Core&, uint32_t);
  const std::pair<int32_t, const char*> seals[] = {
      {0x95, "BKDamInt_JumpSeal"}, {0x96, "BKDamInt_ArtsSeal"}, {0x97, "BKDamInt_AtkDown"}, {0x98, "BKDamInt_DefDown"}};
  const Act fns[] = {BKAct_SHW2_Jump, BKAct_SHW2_Arts, BKAct_SHW2_Attack, BKAct_SHW2_Defense};
  for (size_t i = 0; i < std::size(seals); ++i) {
    acts_fight f;
    const uint32_t param = f.c.ld(f.bk(), CharacterWork::hitparam);
    f.start(seals[i].first);
    for (int field = 0; field < 3; ++field) {
      f.c.st(param, HitParam::damint, 0u);
      fns[i](f.c, f.bk());
      EXPECT_EQ(f.c.ld(param, HitParam::damint), f.addr(seals[i].second)) << seals[i].second << " field " << field;
    }
    EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & 0x10, 0u) << "darkened";
    f.c.st(f.bk(), CharacterWork::hitparam, 0u);
    f.c.st(param, HitParam::damint, 0u);
    fns[i](f.c, f.bk());
    EXPECT_EQ(f.c.ld(param, HitParam::damint), 0u) << seals[i].second << ": no record, nothing written";
    f.ended();
    fns[i](f.c, f.bk());
    EXPECT_EQ(f.next(), 0);
  }
}

// TTT: once its attack has hit, every piece bit set sends its piece (acts 2, 3, 4 in that order, in
// one field), and each bit goes; before the hit nothing goes.
TEST(BKActs, TTTSendsItsPiecesOnTheHit) {
  acts_fight f;
  f.start(0x5A);
  f.acts(0, {{0, "BkKitPose"}, {0x5A, "BKAct_SHW1_TTT"}});
  f.kind_acts(brc_sym_ActTb_58, {{2, "BkKitPose"}, {3, "BkKitPose"}, {4, "BkKitPose"}});
  f.acts_only = true;
  f.step();  // the first field starts the animation
  const auto put = [&](uint8_t bits, uint32_t attack) {
    f.c.st(f.bk(), CharacterWork::actflags, bits);
    f.c.st(f.bk(), CharacterWork::attackflags, attack);
  };
  put(0x7, 0);
  EXPECT_TRUE(f.spawn_log(1).empty()) << "no hit yet";
  put(0x7, 0x80000);
  const std::vector<char_kit::spawn> pieces = f.spawn_log(1);
  ASSERT_EQ(pieces.size(), 3u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_TRUE(pieces[k].effect);
    EXPECT_EQ(pieces[k].kind, BK_EFFECT_KIND);
    EXPECT_EQ(pieces[k].act, 2 + k);
    EXPECT_EQ(f.c.ld(pieces[k].work, CharacterWork::parent), f.bk());
  }
  EXPECT_LT(pieces[0].work, pieces[1].work);
  EXPECT_LT(pieces[1].work, pieces[2].work);
  EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::actflags), 0);
  EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::attackflags) & 0x80000, 0u);
  put(0x2, 0x80000);
  const std::vector<char_kit::spawn> one = f.spawn_log(1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].act, 3);
}

// HW2 RZ sets the landing bit itself, so the landing it names becomes the stiff landing 0x8F.
TEST(BKActs, HW2RZLandsStiff) {
  acts_fight f;
  f.acts(0, {{0, "BkKitPose"}, {0x59, "BKAct_HW2_RZ"}, {0x8F, "BKAct_StiffLand"}});
  f.acts_only = true;
  f.place(0, 0, -5000);
  f.status(0, STATUS_AIRBORNE);
  f.start(0x59);
  f.step();
  EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::landact), BK_ACT_STIFF_LAND);
  EXPECT_NE(f.c.ld(f.data(0), PlayerData::jumpflags) & 0x4, 0);
  f.place(0, 0, 0);
  f.speed(0, 0, 0);
  f.status(0, 0, STATUS_AIRBORNE);
  f.step();
  EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::actno), BK_ACT_STIFF_LAND) << "landed stiff";
  f.acts_only = false;
  f.start(0x9E);
  f.c.st(f.data(0), PlayerData::jumpflags, uint8_t(0));
  BKAct_HW1_STatami(f.c, f.bk());
  EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::landact), 0x9F) << "the air tatami names its own landing";
}

// The kill dash connects: the fade out (30 fields, no end command, the HUD outside it), BK invincible
// 255 and the opponent 60 and unhittable, both held 60 fields, BK's finish and the opponent's victim
// act by its id queued, the hit used up.
TEST(BKActs, KillDashHit) {
  const std::pair<int16_t, int32_t> victims[] = {{CHR_SL, 0xC6}, {CHR_BK, 0x8D}, {CHR_ZT, 0x9C}, {CHR_JS, 0x95}};
  for (const auto& [id, victim] : victims) {
    acts_fight f(0, id);
    brc_test::write_data(f.c, brc_data_bk_acts);
    f.c.st(brc_sym_g_info, GameInfo::mode, f.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_TRAINING);
    f.start(BK_ACT_ITIGEKI_DASH);
    BKAct_ITIGEKI_DASH(f.c, f.bk());
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_byte), 1) << "the facing kept";
    EXPECT_EQ(f.c.ld(acts_fight::kTraining, TrainingInfo::byte_06), 1);
    EXPECT_EQ(f.next(), -1);
    f.c.st(f.bk(), CharacterWork::attackflags, 0x80000u);
    BKAct_ITIGEKI_DASH(f.c, f.bk());
    const uint32_t fade = core_addr(f.c, brc_sym_FadeState);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FadeMode)), FADE_OUT) << id;
    EXPECT_EQ(f.c.ld(fade, FadeState::length), 30);
    EXPECT_EQ(f.c.ld(fade, FadeState::end_command), 0);
    EXPECT_EQ(f.c.ld(fade, FadeState::cockpit), 1);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), 255);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::invincible), 60);
    EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & STATUS_NO_HIT, 0u);
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::hitstop), 60);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::hitstop), 60);
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::actflags), 1);
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::attackflags), 0u);
    EXPECT_EQ(f.next(), BK_ACT_ITIGEKI);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::nextact), victim) << id;
  }
}

// Before it connects, the dash misses into the wall ahead (status 0x800 or 0x2000 with x on the side
// it faces), never into the wall behind; a contact without a hit misses too; once connected, neither.
TEST(BKActs, KillDashMisses) {
  const struct {
    const char* what;
    uint8_t dir;
    int32_t x;
    uint32_t status, attack;
    uint8_t connected;
    int32_t act, next;
  } cases[] = {
      {"wall ahead, +x", 1, 1, STATUS_EDGE, 0, 0, BK_ACT_ITIGEKI_MISS, -1},
      {"screen edge ahead, -x", 0, -1, 0x2000, 0, 0, BK_ACT_ITIGEKI_MISS, -1},
      {"wall behind, +x", 1, 0, STATUS_EDGE, 0, 0, BK_ACT_ITIGEKI_DASH, -1},
      {"wall behind, -x", 0, 0, STATUS_EDGE, 0, 0, BK_ACT_ITIGEKI_DASH, -1},
      {"no wall", 1, 40000, 0, 0, 0, BK_ACT_ITIGEKI_DASH, -1},
      {"contact", 1, 0, 0, 0x1000, 0, BK_ACT_ITIGEKI_DASH, BK_ACT_ITIGEKI_MISS},
      {"connected", 1, 1, STATUS_EDGE, 0x1000, 1, BK_ACT_ITIGEKI_DASH, -1},
  };
  for (const auto& k : cases) {
    acts_fight f;
    f.start(BK_ACT_ITIGEKI_DASH);
    BKAct_ITIGEKI_DASH(f.c, f.bk());
    f.face(0, k.dir);
    f.place(0, k.x);
    f.status(0, k.status);
    f.c.st(f.bk(), CharacterWork::attackflags, k.attack);
    f.c.st(f.bk(), CharacterWork::actflags, k.connected);
    BKAct_ITIGEKI_DASH(f.c, f.bk());
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::actno), k.act) << k.what;
    EXPECT_EQ(f.next(), k.next) << k.what;
  }
}

// The finish's first field: BK 30,000 beyond the opponent on the side it dashed from, inside
// +-50,000 (then the opponent at +-20,000), both on the ground facing each other, the opponent
// without recovery, its objects gone, the camera snapped; later fields hold the camera.
TEST(BKActs, KillFinishPlacesBoth) {
  const struct {
    uint8_t facing;
    int32_t foe, want_bk, want_foe;
  } cases[] = {
      {1, 10000, 40000, 10000},   {1, 20000, 50000, 20000},   {1, 20001, 50000, 20000},
      {1, 45000, 50000, 20000},   {0, 0, -30000, 0},          {0, -20000, -50000, -20000},
      {0, -20001, -50000, -20000}, {0, -45000, -50000, -20000},
  };
  for (const auto& k : cases) {
    acts_fight f;
    f.c.st(f.data(0), PlayerData::chr_byte, k.facing);
    f.face(0, uint8_t(1 - k.facing));
    f.face(1, k.facing);
    f.place(0, 0, -3000);
    f.place(1, k.foe, -5000);
    f.status(1, STATUS_AIRBORNE);
    f.c.st(f.foe(), CharacterWork::cancelflags, 0x801u);
    f.c.st(f.data(1), PlayerData::downtime, int16_t(20));
    const uint32_t shot = f.make_object(3, 60, 1, f.foe());
    f.camera_flags(0);
    f.start(BK_ACT_ITIGEKI);
    BKAct_ITIGEKI(f.c, f.bk());
    const std::string what = "facing " + std::to_string(k.facing) + " opponent at " + std::to_string(k.foe);
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::posx), k.want_bk) << what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), k.want_foe) << what;
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::posy), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), 0);
    EXPECT_EQ(f.c.ld(f.bk(), CharacterWork::direction), k.facing) << what;
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::direction), 1 - k.facing) << what;
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), -1);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::status) & STATUS_AIRBORNE, 0u);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::cancelflags), 0x1u);
    EXPECT_NE(f.c.ld(shot, CharacterWork::status) & STATUS_DELETE, 0u) << "the opponent's object";
    EXPECT_EQ(f.c.ld(acts_fight::kScreenWork, ScreenWork::flags), 0x41000);
    f.camera_flags(0);
    f.place(1, 0);
    BKAct_ITIGEKI(f.c, f.bk());
    EXPECT_EQ(f.c.ld(acts_fight::kScreenWork, ScreenWork::flags), 0xC0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), 0) << "placed once";
    f.ended();
    BKAct_ITIGEKI(f.c, f.bk());
    EXPECT_EQ(f.next(), 0);
  }
}

}  // namespace bk_acts_test
