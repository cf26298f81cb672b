// MY's objects through the characters' kit: the floating pieces and their shared float line, the
// walkers' screen edges, the dolphin's bounce, arcs and splashes, and the summoned object's place,
// stay and leave acts.
#include <gtest/gtest.h>

#include "game/battle/anime.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/char_kit.h"
#include "game/chars/my.h"
#include "game/chars/rows/my.h"

namespace my_objects_test {

using char_kit::char_fight;

constexpr uint32_t kStayWord = 0x960000;   // the test procedure's answers left: nonzero while above 0
constexpr uint32_t kStayOwner = 0x960004;  // the work it was last called with

void MYTestObj_Pose(Core& c, uint32_t w) { SetChangeFrameAnimeSameActno(c, w); }
// A summon procedure that keeps the object as many times as the word says.
int32_t MYTestObj_Stay(Core& c, uint32_t owner) {
  c.st_u32(kStayOwner, owner);
  const uint32_t left = c.ld_u32(kStayWord);
  if (left == 0) return 0;
  c.st_u32(kStayWord, left - 1);
  return 1;
}
const core_fn_def kTestFns[] = {CORE_FN_AS(ActFn, MYTestObj_Pose, 0), CORE_FN_AS(CheckFn, MYTestObj_Stay, 0)};

// MY on side 0 (standing at x 1,000, y -500, facing +x), the opponent at x 9,000; MY's object kinds'
// tables with the acts these tests run.
struct my_objects : char_fight {
  std::vector<core_fn_def> fns;
  my_objects() {
    fns.assign(brc_fns_my_objects.begin(), brc_fns_my_objects.end());
    fns.insert(fns.end(), std::begin(kTestFns), std::end(kTestFns));
    as_character(0, CHR_MY, 0, 0, {"MY", fns, -1, 0});
    acts(0, {{0, "MYTestObj_Pose"}});
    place(0, 1000, -500);
    face(0, 1);
    place(1, 9000);
    c.st(data(0), PlayerData::enemy, player(1));
    kind_acts(brc_sym_ActTb_62, {{0, "MYEEAct_0"}, {1, "MYEEAct_1"}, {3, "MYEEAct_3"}});
    kind_acts(brc_sym_ActTb_55, {{1, "MYIGAct_Def"}});
    kind_acts(brc_sym_ActTb_68, {{1, "MYIKAct_1"},   {2, "MYIKAct_2"},      {3, "MYIKAct_3"},     {7, "MYIKAct_7"},
                                 {8, "MYIKAct_Entry"}, {9, "MYIKAct_Leave"}, {10, "MYIKAct_ByHoop"}, {11, "MYIKAct_a"}});
    kind_acts(brc_sym_ActTb_72, {{1, "MYFUAct_1"},       {2, "MYFUAct_2"},       {4, "MYFUAct_4"},
                                 {5, "MYTestObj_Pose"},  {6, "MYFUAct_6"},       {7, "MYTestObj_Pose"},
                                 {8, "MYTestObj_Pose"},  {9, "MYTestObj_Pose"},  {10, "MYTestObj_Pose"}});
    const uint32_t procs = t.place(brc_sym_MYSummonProcs);
    for (uint32_t g = 0; g < 4; ++g) c.st_u32(procs + 4 * g, addr("MYTestObj_Stay"));
    t.place(brc_sym_MYFloatLine);
  }
  uint32_t me() const { return player(0); }
  uint32_t made(uint16_t kind, uint16_t act, int32_t x = 0, int32_t y = 0) { return object_of(0, 0, kind, act, x, y); }
  int32_t float_line() const { return c.ld_s32(core_addr(c, brc_sym_MYFloatLine)); }
  // The alive records of a kind.
  uint32_t count(uint16_t kind) const {
    uint32_t n = 0;
    for (uint32_t w : alive()) n += c.ld(w, CharacterWork::idno) == kind ? 1 : 0;
    return n;
  }
  bool deleted(uint32_t w) const { return (c.ld(w, CharacterWork::status) & (STATUS_DELETE | STATUS_ALIVE)) != STATUS_ALIVE; }
};

TEST(MYObjects, EveryObjectActIsRegisteredAsAnAct) {
  for (const char* name : {"MYEE_ColliCheck", "MYEEAct_3", "MYIGAct_Def", "MYIBAct_BABABackWalk", "MYIKAct_Leave",
                           "MYKUAct_1", "MYFUAct_4", "MYFUAct_HoopShoot"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_my_objects, name)) << name;
}

// The piece drifts back from 200 pixels beside its maker, stops at 131, leaves once at 141 the other
// way, and is gone at 181.
TEST(MYObjects, TheFloatingPieceDriftsStopsLeavesAndGoes) {
  my_objects f;
  f.face(0, 0);
  const uint32_t w = f.made(62, 3, 5000, -2000);
  const auto tr = f.act_trace(w, 183, {"x", "y", "xspeed", "yspeed", "status", "actwork"});
  EXPECT_EQ(f.float_line(), -2000 - 10000 - 4000) << "set on its first field from its new height";
  const auto xs = tr["xspeed"];
  EXPECT_EQ(xs[0], -300);
  EXPECT_EQ(tr["x"][0], 5000 + 20000) << "moved beside its maker (the move comes before the act)";
  EXPECT_EQ(tr["x"][1], 5000 + 20000 - 300) << "then drifting back";
  EXPECT_EQ(xs[130], -300);
  EXPECT_EQ(xs[131], 0);
  EXPECT_EQ(xs[140], 0);
  EXPECT_EQ(xs[141], 400);
  EXPECT_EQ(tr["yspeed"][141], -1300) << "thrown up as it leaves";
  EXPECT_EQ(tr["actwork"][140], 0);
  EXPECT_EQ(tr["actwork"][141], 1);
  EXPECT_EQ(xs[150], 400) << "once: no stop after the launch";
  EXPECT_NE(tr["status"][179] & STATUS_ALIVE, 0);
  EXPECT_EQ(tr["status"][181] & STATUS_ALIVE, 0) << "released on the field its act time reached 181";
  // Once up at its line it bobs over it: never more than a field's rise below it, and pushed up
  // again each time it sinks past it.
  int32_t pushes = 0;
  for (size_t k = 20; k < 130; ++k) {
    EXPECT_LE(tr["y"][k], f.float_line() + 1300) << k;
    if (tr["yspeed"][k] == -1300) ++pushes;
  }
  EXPECT_GE(pushes, 2);
}

// One float line for all pieces: a later piece's line moves the first one's.
TEST(MYObjects, TwoPiecesShareTheFloatLine) {
  my_objects f;
  const uint32_t a = f.made(62, 3, 0, -5000);
  MYEEAct_3(f.c, a);
  EXPECT_EQ(f.float_line(), -19000);
  const uint32_t b = f.object_of(0, 1, 62, 3, 0, 0);
  MYEEAct_3(f.c, b);
  EXPECT_EQ(f.float_line(), -14000);
  // At -16,000 the first piece is below its own line but above the later one: it is not pushed up.
  f.c.st(a, CharacterWork::posy, -16000);
  f.c.st(a, CharacterWork::yspeed, 500);
  MYEEAct_3(f.c, a);
  EXPECT_EQ(f.c.ld(a, CharacterWork::yspeed), 500);
  f.c.st(a, CharacterWork::posy, -13999);
  MYEEAct_3(f.c, a);
  EXPECT_EQ(f.c.ld(a, CharacterWork::yspeed), -1300) << "below the shared line";
  EXPECT_EQ(f.c.ld(a, CharacterWork::gravity), 70);
}

// The walkers start 20 pixels outside the screen behind their facing and go 20 pixels short of the
// far edge, whose limits follow the screen as it scrolls; each field their hits knock down.
TEST(MYObjects, WalkersCrossTheScreenRectangleAsItScrolls) {
  struct edge_case {
    uint8_t dir;
    int32_t left;  // the screen's left edge when the walker is tested (64,000 wide)
    int32_t x;
    bool gone;
  };
  const edge_case cases[] = {
      {1, -32000, 29999, false}, {1, -32000, 30000, true}, {1, -20000, 30000, false}, {1, -20000, 42000, true},
      {0, -32000, -29999, false}, {0, -32000, -30000, true}, {0, -40000, -30000, false}, {0, -40000, -38000, true},
  };
  for (const edge_case& k : cases) {
    my_objects f;
    f.face(0, k.dir);
    const uint32_t w = f.made(55, 1, 777, 0);
    const uint32_t hp = char_fight::kParams;
    f.c.st(w, CharacterWork::hitparam, hp);
    MYIGAct_Def(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.dir == 1 ? -34000 : 34000) << "the start";
    EXPECT_EQ(f.c.ld(hp, HitParam::downflag) & 0x210, 0x210);
    const uint32_t rect = core_addr(f.c, brc_sym_ScreenRect);
    f.c.st(rect, ScreenRect::left, k.left);
    f.c.st(w, CharacterWork::posx, k.x);
    f.c.st(hp, HitParam::downflag, uint16_t(0x8001));
    MYIGAct_Def(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << "placed on the first field only";
    EXPECT_EQ(f.deleted(w), k.gone) << int(k.dir) << " " << k.left << " " << k.x;
    EXPECT_EQ(f.c.ld(hp, HitParam::downflag), 0x8211) << "every field, over the bits it had";
  }
}

// The dolphin of act 1 comes with its floating piece, moves 200 pixels ahead, bounces (-800 against
// gravity 50) and stops at 126, asking for its spin act.
TEST(MYObjects, TheDolphinBouncesBesideItsPieceAndStops) {
  my_objects f;
  const uint32_t w = f.made(68, 1, 5000, 0);
  std::vector<char_kit::spawn> pieces;
  const auto first = f.spawn_log(1);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].kind, 62);
  EXPECT_EQ(first[0].act, 3);
  EXPECT_EQ(f.c.ld(first[0].work, CharacterWork::parent), w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 5000 - 20000) << "facing +x it moves toward -x";
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -800);
  f.c.st(w, CharacterWork::xspeed, 150);
  const auto tr = f.act_trace(w, 130, {"act", "y", "yspeed", "xspeed", "acttime"});
  int32_t bounces = 0;
  for (size_t k = 1; k < tr.rows.size(); ++k) {
    if (tr["act"][k] != 1) break;
    if (tr["yspeed"][k] == -800 && tr["yspeed"][k - 1] > 0) ++bounces;
  }
  EXPECT_GE(bounces, 3) << "-800 up, 50 down a field: one bounce every 33 fields";
  const auto acts = tr["act"], times = tr["acttime"], xs = tr["xspeed"];
  for (size_t k = 0; k < acts.size(); ++k) {
    if (acts[k] == 1 && times[k] <= 126) { EXPECT_EQ(xs[k], 150) << k; }
    if (acts[k] == 1 && times[k] == 127) { EXPECT_EQ(xs[k], 0) << k; }
  }
  EXPECT_EQ(acts.back(), 11) << "the spin act follows";
}

// Act 7's arc by MY's contact mark, read on its first field.
TEST(MYObjects, TheLeftDolphinArcsByTheContactMark) {
  struct arc_case {
    int16_t mark;
    uint8_t dir;
    int32_t xspeed, yspeed, gravity;
  };
  const arc_case cases[] = {{5, 1, -2000, -2000, 10}, {4, 0, 2000, -100, 0}, {3, 1, -2000, 2000, 50}, {0, 1, -2000, -2000, 10}};
  for (const arc_case& k : cases) {
    my_objects f;
    f.face(0, k.dir);
    f.c.st(f.me(), CharacterWork::actwork, k.mark);
    const uint32_t w = f.made(68, 7, 0, -8000);
    MYIKAct_7(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed) << k.mark;
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed) << k.mark;
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), k.gravity) << k.mark;
    EXPECT_EQ(f.c.ld(w, CharacterWork::angle), 4096);
  }
}

// Leaving, the dolphin scatters ten pieces a field while y is -1,999 or more and is gone above 2,000.
TEST(MYObjects, TheLeavingDolphinSplashesAndGoesUnderTheSurface) {
  struct leave_case {
    int32_t y;
    uint32_t pieces;
    bool gone;
  };
  const leave_case cases[] = {{-2000, 0, false}, {-1999, 10, false}, {2000, 10, false}, {2001, 10, true}};
  for (const leave_case& k : cases) {
    my_objects f;
    const uint32_t w = f.made(68, 9, 3000, k.y);
    MYIKAct_Leave(f.c, w);
    EXPECT_EQ(f.count(72), k.pieces) << k.y;
    EXPECT_EQ(f.deleted(w), k.gone) << k.y;
    EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_NO_LANDING, 0u);
    for (uint32_t p : f.alive())
      if (f.c.ld(p, CharacterWork::idno) == 72) { EXPECT_EQ(f.c.ld(p, CharacterWork::actno), 2); }
  }
}

// The hoop's dolphin: a contact asks for act 5; otherwise the landing splashes and deletes it.
TEST(MYObjects, TheHoopDolphinAnswersAContactOrSplashesOnLanding) {
  struct hoop_case {
    uint32_t flags;
    bool airborne;
    int32_t next;
    uint32_t pieces;
    bool gone;
  };
  const hoop_case cases[] = {{OBJECT_CONNECTED, false, 5, 0, false}, {0, false, -1, 10, true}, {0, true, -1, 0, false}};
  for (const hoop_case& k : cases) {
    my_objects f;
    const uint32_t w = f.made(68, 10, 0, 0);
    f.c.st(w, CharacterWork::attackflags, k.flags);
    f.c.st(w, CharacterWork::yspeed, 300);
    if (k.airborne) f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_AIRBORNE);
    MYIKAct_ByHoop(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next);
    EXPECT_EQ(f.count(72), k.pieces);
    EXPECT_EQ(f.deleted(w), k.gone);
  }
}

// The summon's place by its button: MY or the opponent, the offset turned by the object's facing,
// 320 pixels above MY whatever the anchor.
TEST(MYObjects, TheSummonIsPlacedByItsButton) {
  struct place_case {
    int16_t word;  // chr_word2 as the check left it (only its low two bits count)
    uint8_t dir;
    int32_t x;
  };
  const place_case cases[] = {{0, 1, 1000 - 5000}, {0, 0, 1000 + 5000}, {0x11, 1, 1000 + 20000},
                              {2, 1, 9000 - 30000}, {0x7, 0, 9000 + 20000}};
  for (const place_case& k : cases) {
    my_objects f;
    f.face(0, k.dir);
    f.c.st(f.data(0), PlayerData::chr_word2, k.word);
    const uint32_t w = f.made(72, 4, 0, 0);
    MYFUAct_4(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << k.word << " " << int(k.dir);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -500 - 32000);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::chr_word2), k.word & 3);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & 1, 1) << "no second summon while it lives";
    EXPECT_EQ(f.c.ld(w, CharacterWork::cancelflags), CANCEL_BUSY);
  }
}

// The stay: from its animation's end the procedure is asked every field; the first zero answer
// picks the leave act by the fields it stayed (act 10 always for the boss).
TEST(MYObjects, TheSummonLeavesByHowLongItStayed) {
  struct stay_case {
    uint32_t kept;
    int32_t boss;
    int32_t leave;
    int16_t stay;  // the counter it left with: past 1,440 it steps between 1,440 and 1,441
  };
  const stay_case cases[] = {{0, 0, 7, 0},       {239, 0, 7, 239},     {240, 0, 8, 240},   {719, 0, 8, 719},
                             {720, 0, 9, 720},   {1439, 0, 9, 1439},   {1440, 0, 10, 1440}, {1441, 0, 10, 1441},
                             {1600, 0, 10, 1440}, {1601, 0, 10, 1441}, {0, 1, 10, 0}};
  for (const stay_case& k : cases) {
    my_objects f;
    f.anime(0, 4, {{3}});
    f.c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
    f.c.st(f.data(0), PlayerData::chr_word2, int16_t(1));
    f.c.st_u32(kStayWord, k.kept);
    const uint32_t w = f.made(72, 4, 0, 0);
    uint32_t fields = 0;
    while (f.c.ld(w, CharacterWork::actno) == 4 && fields < 1700) {
      f.step();
      ++fields;
    }
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.leave) << k.kept;
    EXPECT_EQ(f.c.ld_u32(kStayOwner), f.me()) << "asked with MY's work";
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), k.stay) << k.kept;
  }
}

// Being hit and a time stop send the summon away at once; the first request of a field wins.
TEST(MYObjects, TheSummonLeavesAtOnceOnAHitOrATimeStopUnlessAskedBefore) {
  struct away_case {
    uint32_t kept;  // answers left: 0, it leaves by act 7 this field
    bool hit, stop;
    int32_t boss;
    int32_t next;
  };
  const away_case cases[] = {
      {5, true, false, 0, 5}, {5, true, false, 1, 10}, {5, false, true, 0, 5}, {5, false, true, 1, 5},
      {0, true, true, 0, 7},  {5, false, false, 0, -1},
  };
  for (const away_case& k : cases) {
    my_objects f;
    f.anime(0, 4, {{1}});
    const uint32_t w = f.made(72, 4, 0, 0);
    f.step();
    f.step();
    ASSERT_EQ(f.c.ld(w, CharacterWork::actno), 4);
    f.c.st_u32(kStayWord, k.kept);
    f.c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
    if (k.hit) f.status(0, STATUS_DAMAGED);
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), k.stop ? 0x2u : 0u);
    f.c.st(w, CharacterWork::nextact, -1);
    MYFUAct_4(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.next) << k.kept << k.hit << k.stop << k.boss;
  }
}

// The splash pieces: the bodies' landing piece on the ground 20 pixels ahead, the raised piece.
TEST(MYObjects, TheBodyAndItsSplashPieces) {
  my_objects f;
  const uint32_t body = f.made(70, 1, 4000, -300);
  MYKUAct_1(f.c, body);
  ASSERT_EQ(f.count(72), 1u) << "a piece on its first field";
  f.c.st(body, CharacterWork::actflags, uint8_t(0x3));
  f.c.st(body, CharacterWork::yspeed, 100);
  MYKUAct_1(f.c, body);
  EXPECT_EQ(f.count(72), 2u) << "and one on landing";
  EXPECT_TRUE(f.deleted(body));
  EXPECT_EQ(f.c.ld(body, CharacterWork::actflags), 0x2);
  std::vector<int32_t> acts;
  for (uint32_t p : f.alive())
    if (f.c.ld(p, CharacterWork::idno) == 72) acts.push_back(f.c.ld(p, CharacterWork::actno));
  std::sort(acts.begin(), acts.end());
  EXPECT_EQ(acts, (std::vector<int32_t>{1, 6}));

  const uint32_t piece = f.object_of(0, 2, 72, 1, 4000, -300);
  MYFUAct_1(f.c, piece);
  EXPECT_EQ(f.c.ld(piece, CharacterWork::posx), 6000);
  EXPECT_EQ(f.c.ld(piece, CharacterWork::posy), 0);
}

}  // namespace my_objects_test
