// CH's supers and instant kill: the dives' aim and their turns at the edges (from their fourth field),
// SKYRANBU's run of dives with its finish or its fall, RANBU's beat, its way back and the EX kind's
// dives; the kill's hold point, its wait for the stars, the stars disarmed and called back without a
// connection, the pull of the opponent, the drop and the final object at the hold point.
#include <gtest/gtest.h>

#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/chars/ch_kit.h"

namespace ch_supers_test {

using ch_kit::ch_fight;

constexpr uint16_t kKindStar = 59;

TEST(CHSupers, EveryActIsRegisteredWithItsType) {
  for (const char* name : {"CHAct_SHW1_SKYRANBU_First", "CHAct_SHW1_SKYRANBU_1", "CHAct_SHW1_SKYRANBU_7",
                           "CHAct_SHW1_SKYRANBU_Land2", "CHAct_SHW2_RANBU_First", "CHAct_SHW2_RANBU_Back",
                           "CHAct_OVERKILLMODE", "CHAct_ITIGEKI", "CHAct_ITIGEKIJump", "CHAct_ITIGEKILand",
                           "CHITIGEKIClearAttack", "CHITIGEKISetNext"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_ch_supers, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<void(uint32_t)>(brc_fns_ch_supers, "CHITIGEKI_SetEnemyPos"));
  EXPECT_TRUE((char_kit::registered_as<void(uint32_t, int32_t)>(brc_fns_ch_supers, "CHSKYRANBUSetYSpeed")));
}

// The aim: 6,000 x height difference / distance in singles, truncated, kept within -1,000..-300.
TEST(CHSupers, TheDivesAimUpward) {
  struct aim_case {
    const char* what;
    int32_t me_x, me_y, foe_x, foe_y, dy;
    int32_t want;
  };
  const ee_f32 k6000{0x45BB8000u};
  const int32_t between = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(-3333) / ee_fpu_cvt_s_w(30000) * k6000);
  ASSERT_LT(between, -300);
  ASSERT_GT(between, -1000);
  const aim_case cases[] = {
      {"one height", 0, 0, 30000, 0, 0, -300},
      {"opponent below", 0, -20000, 30000, 0, 0, -300},
      {"opponent a little above", 0, 0, 30000, -3333, 0, between},
      {"opponent far above", 0, 0, 30000, -100000, 0, -1000},
      {"200 px above the opponent", 0, 0, 30000, 0, -20000, -1000},
      {"one x, one height", 5000, -1000, 5000, -1000, 0, -300},
      {"one x, opponent below", 5000, -9000, 5000, 0, 0, -300},
      {"one x, opponent above", 5000, 0, 5000, -9000, 0, -1000},
      {"one x, aimed above", 5000, 0, 5000, 0, -20000, -1000},
  };
  for (const aim_case& k : cases) {
    ch_fight f;
    const uint32_t w = f.player(0);
    f.place(0, k.me_x, k.me_y);
    f.place(1, k.foe_x, k.foe_y);
    f.c.st(w, CharacterWork::gravity, 55);
    CHSKYRANBUSetYSpeed(f.c, w, k.dy);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.want) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 0) << k.what;
  }
}

// CH's acts for the supers, four-field animations, CH at x 0 facing +x, the opponent far off; the acts
// step alone (no bounds), so a test sets the edge bits itself.
struct ch_supers : ch_fight {
  explicit ch_supers(uint8_t kind = 0) : ch_fight(kind) {
    acts(0, {{0x5F, "CHAct_SHW1_SKYRANBU_First"}, {0x60, "CHAct_SHW1_SKYRANBU_1"}, {0x61, "CHAct_SHW1_SKYRANBU_2"},
             {0x62, "CHAct_SHW1_SKYRANBU_3"},     {0x63, "CHAct_SHW1_SKYRANBU_4"}, {0x64, "CHAct_SHW1_SKYRANBU_5"},
             {0x65, "CHAct_SHW1_SKYRANBU_6"},     {0x66, "CHAct_SHW1_SKYRANBU_Land"}, {0x67, "CHAct_SHW1_SKYRANBU_7"},
             {0x8A, "CHAct_SHW2_RANBU_First"},    {0x8B, "CHAct_SHW2_RANBU_Beat"}, {0x8C, "CHAct_SHW2_RANBU_BB"},
             {0x8D, "CHAct_SHW2_RANBU_Back"},     {0x95, "CHAct_SHW1_SKYRANBU_Land2"}});
    for (int16_t n : {0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x8A, 0x8B, 0x8C, 0x8D, 0x95})
      anime(0, n, {{4}});
    place(0, 0, -10000);
    face(0, 1);
    place(1, 40000);
    c.st(data(0), PlayerData::enemy, player(1));
    acts_only = true;
  }
  // The acts in order with the fields each lasted.
  std::vector<std::pair<int64_t, int>> runs(const std::vector<int64_t>& acts) {
    std::vector<std::pair<int64_t, int>> out;
    for (int64_t a : acts)
      if (!out.empty() && out.back().first == a) ++out.back().second;
      else out.push_back({a, 1});
    return out;
  }
};

// At an edge all along: each dive lasts four fields (it turns from its fourth); forth, back, forth,
// back, forth, then without a contact the fall 0x65.
TEST(CHSupers, SkyranbuDivesTwiceForthAndBackThenOnce) {
  for (bool contact : {false, true}) {
    ch_supers f;
    const uint32_t w = f.player(0);
    f.status(0, STATUS_EDGE);
    f.enter(0, 0x5F);
    const auto tr = f.act_trace(w, 26, {"act", "xspeed", "status"}, [&](uint32_t) {
      if (contact) f.c.st(w, CharacterWork::attackflags, f.c.ld(w, CharacterWork::attackflags) | 0x1000u);
    });
    using run = std::pair<int64_t, int>;
    const auto got = f.runs(tr["act"]);
    ASSERT_GE(got.size(), 7u);
    const std::vector<run> want = {{0x5F, 4}, {0x60, 4}, {0x61, 4}, {0x60, 4}, {0x61, 4}, {0x62, 4}};
    EXPECT_EQ(std::vector<run>(got.begin(), got.begin() + 6), want) << contact;
    EXPECT_EQ(got[6].first, contact ? 0x67 : 0x65) << contact;
    // Forth is +6,000 for CH facing +x.
    EXPECT_EQ(tr["xspeed"][4], 6000);
    EXPECT_EQ(tr["xspeed"][8], -6000);
    EXPECT_NE(tr["status"][4] & 0x100000, 0);
  }
}

TEST(CHSupers, TheLastDiveFinishesNearTheOpponentBeforeItsEdge) {
  struct last_case {
    int32_t foe_x;
    bool edge;
    int64_t then;
    int at;  // the field of the act that follows
  };
  // CH at 0 moving back at 6,000 a field from its first field: 5,999 away on the first field.
  const last_case cases[] = {{5999, true, 0x63, 1}, {5999, false, 0x63, 1}, {30000, true, 0x65, 4}, {6000, true, 0x65, 4}};
  for (const last_case& k : cases) {
    ch_supers f;
    const uint32_t w = f.player(0);
    f.place(1, k.foe_x);
    if (k.edge) f.status(0, STATUS_EDGE);
    f.enter(0, 0x67);
    const auto tr = f.act_trace(w, 6, {"act", "x"}, [&](uint32_t) { f.place(0, 0, -10000); f.speed(0, 0, 0); });
    EXPECT_EQ(tr["act"][size_t(k.at)], k.then) << k.foe_x << " " << k.edge;
  }
}

// The EX kind's RANBU beat goes into the dives with its first return behind it: 0x60, 0x61, 0x62.
TEST(CHSupers, RanbuBeatsOnlyCloseAndTheEXKindDivesOn) {
  struct ranbu_case {
    uint8_t kind;
    int32_t foe_x, foe_y;
    uint8_t first_length;
    std::vector<int64_t> acts;
  };
  const ranbu_case cases[] = {
      {0, 9999, 0, 4, {0x8A, 0x8B, 0x8C}},
      {0, 10000, 0, 4, {0x8A, 0x8D}},
      {0, 9999, -19999, 4, {0x8A, 0x8B, 0x8C}},
      {0, 9999, -20000, 4, {0x8A, 0x8D}},
      {0, 9999, 0, 31, {0x8A, 0x8B, 0x8C}},  // the end and the 30 fields in one field: the beat
      {KIND_EX, 9999, 0, 4, {0x8A, 0x8B, 0x60, 0x61, 0x62}},
  };
  for (const ranbu_case& k : cases) {
    ch_supers f(k.kind);
    const uint32_t w = f.player(0);
    f.place(0, 0, 0);
    f.place(1, k.foe_x, k.foe_y);
    f.anime(0, 0x8A, {{k.first_length}});
    f.anime(0, 0x8C, {{40}});
    f.anime(0, 0x8D, {{40}});
    f.status(0, STATUS_EDGE);
    f.enter(0, 0x8A);
    const auto tr = f.act_trace(w, 50, {"act", "actwork"}, [&](uint32_t) { f.place(0, 0, 0); f.place(1, k.foe_x, k.foe_y); });
    std::vector<int64_t> acts;
    for (const auto& r : f.runs(tr["act"])) acts.push_back(r.first);
    acts.resize(std::min(acts.size(), k.acts.size()));
    EXPECT_EQ(acts, k.acts) << int(k.kind) << " " << k.foe_x << " " << k.foe_y << " " << int(k.first_length);
    if (k.acts.size() == 2) {
      const auto all = tr["act"];
      EXPECT_EQ(std::count(all.begin(), all.end(), 0x8A), 31) << "30 fields, then the way back";
    }
  }
}

// CH's kill: the jump with the stars of side 0 (kind 59) around it.
struct ch_kill : ch_fight {
  ch_kill() {
    anime(0, 0x98, {{4}});
    place(0, 2000, -30000);
    face(0, 1);
    place(1, 9000, -1000);
    c.st(data(0), PlayerData::enemy, player(1));
    SetActNo(c, player(0), 0x98);
    CHAct_ITIGEKIJump(c, player(0));  // its first field
  }
  uint32_t star(uint32_t i, uint16_t act) {
    const uint32_t w = make_object(i, kKindStar, 0, player(0));
    c.st(w, CharacterWork::actno, act);
    return w;
  }
  void at(int16_t acttime, bool ended) {
    const uint32_t w = player(0);
    c.st(w, CharacterWork::acttime, acttime);
    const uint16_t s = c.ld(w, CharacterWork::animestate);
    c.st(w, CharacterWork::animestate, uint16_t(ended ? s | ANIME_FINISHED : s & ~ANIME_FINISHED));
    c.st(w, CharacterWork::nextact, -1);
  }
  void connected() {
    c.st(player(0), CharacterWork::attackflags, c.ld(player(0), CharacterWork::attackflags) | 0x80000u);
  }
};

TEST(CHSupers, TheKillJumpRecordsItsHoldPoint) {
  for (uint8_t dir : {uint8_t(1), uint8_t(0)}) {
    ch_kill f;
    const uint32_t w = f.player(0);
    f.face(0, dir);
    f.boxes(w, {{12, -34, 0, 0, battle_kit::fight::kExtraPoint}});
    f.at(5, false);
    CHAct_ITIGEKIJump(f.c, w);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hold_x), 2000 + (dir == 1 ? -1200 : 1200)) << int(dir);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hold_y), -30000 - 3400);
    // Without a point the hold point stays.
    f.boxes(w, {});
    f.place(0, 0, 0);
    CHAct_ITIGEKIJump(f.c, w);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hold_y), -30000 - 3400);
  }
}

TEST(CHSupers, TheKillJumpDecidesOnlyOnceNoStarIsOut) {
  struct decide_case {
    const char* what;
    int16_t star_act;  // -1 none
    bool connected, ended, foe_moving;
    int32_t next;
  };
  const decide_case cases[] = {
      {"a star flying out", 7, false, true, false, -1},
      {"a star flying back", 13, true, true, false, -1},
      {"a star that hit", 8, false, true, false, 0x99},
      {"no star, missed", -1, false, true, false, 0x99},
      {"no star, missed, still jumping", -1, false, false, false, -1},
      {"no star, connected, opponent still pulled", -1, true, true, true, -1},
      {"no star, connected, opponent held", -1, true, true, false, 0x9B},
      {"no star, connected, still jumping", -1, true, false, false, -1},
  };
  for (const decide_case& k : cases) {
    ch_kill f;
    const uint32_t w = f.player(0);
    if (k.star_act >= 0) f.star(0, uint16_t(k.star_act));
    if (k.connected) f.connected();
    // The speeds the last field's pull left: still moving far off, stopped once held.
    f.place(1, k.foe_moving ? 9000 : 2000, k.foe_moving ? -1000 : -30000);
    f.speed(1, k.foe_moving ? -500 : 0, k.foe_moving ? -500 : 0);
    f.at(20, k.ended);
    CHAct_ITIGEKIJump(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << k.what;
  }
}

TEST(CHSupers, WithoutAConnectionTheStarsAreDisarmedThenCalledBack) {
  for (int16_t t : {189, 190, 191, 192}) {
    ch_kill f;
    const uint32_t w = f.player(0);
    const uint32_t out = f.star(0, 7);
    const uint32_t other = f.star(1, 8);
    f.c.st(out, CharacterWork::nextact, -1);
    f.c.st(other, CharacterWork::nextact, -1);
    f.at(t, true);
    CHAct_ITIGEKIJump(f.c, w);
    EXPECT_EQ((f.c.ld(out, CharacterWork::status) & STATUS_NO_ATTACK) != 0, t >= 190) << t;
    EXPECT_EQ(f.c.ld(out, CharacterWork::nextact), t >= 192 ? 13 : -1) << t;
    EXPECT_EQ(f.c.ld(other, CharacterWork::status) & STATUS_NO_ATTACK, 0u) << t << ": only the stars flying out";
    EXPECT_EQ(f.c.ld(other, CharacterWork::nextact), -1) << t;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1) << t << ": a star still out";
  }
}

// With a connection the opponent is pulled at 500 a field and held on CH within 500; the stars still
// flying out stop hitting.
TEST(CHSupers, AConnectionPullsTheOpponentIn) {
  struct pull_case {
    int32_t foe_x, foe_y;
    int32_t xspeed, yspeed, x, y;
  };
  // CH at (2,000, -30,000).
  const pull_case cases[] = {
      {9000, -1000, -500, -500, 9000, -1000},   {-5000, -40000, 500, 500, -5000, -40000},
      {2499, -29501, 0, 0, 2000, -30000},       {1501, -30499, 0, 0, 2000, -30000},
      {2500, -30000, -500, 0, 2500, -30000},    {1500, -29500, 500, -500, 1500, -29500},
  };
  for (const pull_case& k : cases) {
    ch_kill f;
    const uint32_t w = f.player(0);
    const uint32_t foe = f.player(1);
    const uint32_t out = f.star(0, 7);
    f.connected();
    f.place(1, k.foe_x, k.foe_y);
    f.speed(1, 1234, 5678);
    f.c.st(foe, CharacterWork::hitstop, uint8_t(9));
    f.c.st(foe, CharacterWork::gravity, 80);
    f.at(200, true);
    CHAct_ITIGEKIJump(f.c, w);
    const std::string what = std::to_string(k.foe_x) + ", " + std::to_string(k.foe_y);
    EXPECT_EQ(f.c.ld(foe, CharacterWork::xspeed), k.xspeed) << what;
    EXPECT_EQ(f.c.ld(foe, CharacterWork::yspeed), k.yspeed) << what;
    EXPECT_EQ(f.c.ld(foe, CharacterWork::posx), k.x) << what;
    EXPECT_EQ(f.c.ld(foe, CharacterWork::posy), k.y) << what;
    EXPECT_NE(f.c.ld(foe, CharacterWork::status) & 0x400000u, 0u);
    EXPECT_EQ(f.c.ld(foe, CharacterWork::hitstop), 0);
    EXPECT_EQ(f.c.ld(foe, CharacterWork::gravity), 0);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), -1) << "no recovery";
    EXPECT_NE(f.c.ld(out, CharacterWork::status) & STATUS_NO_ATTACK, 0u);
    EXPECT_EQ(f.c.ld(out, CharacterWork::nextact), -1) << "not called back";
  }
}

TEST(CHSupers, TheKillLandsWithItsFinalObjectAtTheHoldPoint) {
  ch_kill f;
  const uint32_t w = f.player(0);
  f.c.st(f.data(0), PlayerData::hold_x, 4321);
  f.c.st(f.data(0), PlayerData::hold_y, -8765);
  SetActNo(f.c, w, 0x9C);
  CHAct_ITIGEKILand(f.c, w);
  EXPECT_TRUE(f.alive().empty()) << "no object while the window is shut";
  f.c.st(w, CharacterWork::actflags, uint8_t(1));
  CHAct_ITIGEKILand(f.c, w);
  const auto made = f.alive();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::idno), kKindStar);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::actno), 12);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::posx), 4321);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::posy), -8765);
  EXPECT_EQ(f.c.ld(made[0], CharacterWork::parent), w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 0) << "the window closed";
  CHAct_ITIGEKILand(f.c, w);
  EXPECT_EQ(f.alive().size(), 1u) << "once per window";
}

TEST(CHSupers, TheKillActMarksTheModeAndClearsTheLastHit) {
  ch_fight f;
  const uint32_t w = f.player(0);
  f.c.st(w, CharacterWork::stopkind, uint8_t(4));
  SetActNo(f.c, w, CH_ACT_KILL);
  CHAct_ITIGEKI(f.c, w);
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
  EXPECT_EQ(f.c.ld(w, CharacterWork::stopkind), 0);
  f.c.st(w, CharacterWork::stopkind, uint8_t(4));
  CHAct_ITIGEKI(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::stopkind), 4) << "first field only";
}

}  // namespace ch_supers_test
