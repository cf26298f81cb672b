// The player effects' acts run by the real effect pass over act tables the tests write, proved by the
// records they leave field by field, the sounds they ask for and what their drawers put on the draw
// list; the negative mark and the opening's after-image step by the records they write.
#include "game/effects/player_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/battle/pools.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/links.h"
#include "game/battle/rows/relations.h"
#include "game/battle/relations.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/sine.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/effects/effect_drawers.h"
#include "game/effects/guard_shells.h"
#include "game/effects/rows/guard_shells.h"
#include "game/effects/rows/player_effects.h"
#include "game/runtime/module.h"
#include "testing/draw_trace.h"

namespace player_effects_test {

using battle_kit::fight;

// A fight whose effect kinds run the acts a test puts at act 0 of their kit act tables, each field
// through the real effect pass (pending act, act, act time, x speed, animation, deletion).
struct effects_fight : fight {
  effects_fight() { acts(0, {}); }  // side 0's animation area, where the kinds' animations go

  // Act 0 of the kind whose act table is `row` runs `def`.
  template <class Row>
  void kind_act(Row row, const core_fn_def& def) {
    c.st_u32(t.place(row), code(def));
  }
  // The kind's animation 0: one frame of `fields` fields that stops.
  static constexpr uint32_t kKindAnimes = 0x8F8000;  // kind k's animation table at kKindAnimes + 0x10 k
  void kind_animation(int32_t idno, uint8_t fields) {
    const uint32_t table = kKindAnimes + 0x10 * uint32_t(idno);
    c.st_u32(table, put_anime(0, fields, 0));
    c.st_u32(core_addr(c, brc_sym_inst_top) + 4 * uint32_t(idno), table);
  }
  // A new effect of the kind in act 0 at (x, y), made by `parent` (0 none).
  uint32_t make(int32_t idno, uint32_t parent = 0, int32_t x = 12300, int32_t y = -4500, int16_t actwork = 0) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT | EFFECT_ACTWORK));
    c.st(block.addr(), EffectCreateParam::x, x);
    c.st(block.addr(), EffectCreateParam::y, y);
    c.st(block.addr(), EffectCreateParam::actwork, actwork);
    const uint32_t w = EffectCreate(c, parent, idno, block.addr());
    EXPECT_NE(w, 0u);
    return w;
  }
  // A function of the game's module (built or listed) registered on this Core, as a drawer an act
  // installs must be: its code address here.
  uint32_t known(void (*fn)(Core&, uint32_t)) {
    for (const core_fn_def& def : core_module_linked().functions)
      if (def.fn == reinterpret_cast<void (*)()>(fn)) return code(def);
    ADD_FAILURE() << "not a function of the module";
    return 0;
  }
  bool alive(uint32_t w) const { return (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; }
  // The effect pass's fields until the work is gone (at most `limit`): how many left it alive.
  int fields_alive(uint32_t w, int limit = 100) {
    int n = 0;
    for (; n < limit; ++n) {
      EffectExecute(c);
      if (!alive(w)) break;
    }
    return n;
  }
};

// The acts that only install their drawer: every field the drawer is in place, and the record is gone
// in the pass of its last field, so it is drawn in as many fields as it lived (the shell's ring, 16
// fields, with the shell below).
TEST(PlayerEffects, DrawerActsInstallTheirDrawerAndLiveTheirFields) {
  struct Case {
    const char* what;
    core_fn_def act;
    void (*drawer)(Core&, uint32_t);
    int fields;
  };
  const Case cases[] = {
      {"recovery ring", CORE_FN_AS(ActFn, PLYEFF01Act, 0), UkemiEffectDraw, 20},
      {"ripple", CORE_FN_AS(ActFn, PLYEFFHamonAct, 0), HamonEffectDraw, 20},
      {"lightning", CORE_FN_AS(ActFn, PLYLIGHTNING, 0), LightningEffectDraw, 16},
      {"lightning centre", CORE_FN_AS(ActFn, PLYLIGHTNING_C, 0), LightningCenterEffectDraw, 16},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    effects_fight f;
    f.kind_act(brc_sym_ActTb_117, k.act);
    const uint32_t drawer = f.known(k.drawer);
    const uint32_t w = f.make(117, fight::player(0));
    int drawn = 0;
    for (int field = 0; field < 40 && f.alive(w); ++field) {
      EffectExecute(f.c);
      if (!f.alive(w)) break;
      ++drawn;
      EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), drawer) << field;
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 12300) << "in place";
      EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), 0) << "the record's own words untouched";
    }
    EXPECT_EQ(drawn, k.fields);
    EXPECT_EQ(f.c.ld(w, CharacterWork::status), 0u) << "the record freed";
  }
}

// A spark's speeds from its word: angle (low byte) x 256, factor (bits 8-11) + 2, each speed the
// unit component x factor x 2.0 x 100.0 in singles, truncated. x moves by the pass after the act, y by
// the act itself from the first field on; the spark is drawn in 20 fields.
TEST(PlayerEffects, SlashSparkFliesTwentyFields) {
  struct Case {
    int16_t word;
    int32_t vx, vy;
  };
  const Case cases[] = {
      {0x0340, 1000, 0},    // a quarter turn, k 5
      {0x0F00, 0, 3400},    // straight down, k 17
      {0x0C80, 0, -2800},   // half a turn: up, k 14
      {0x0020, 282, 282},   // an eighth: 11585 / 16384 x 2 x 2.0 x 100.0 = 289625 / 1024, cut to 282
      {0x70E0, -282, 282},  // seven eighths; bits above 11 ignored, k 2
  };
  effects_fight f;
  SinMake(f.c);
  f.kind_act(brc_sym_ActTb_117, CORE_FN_AS(ActFn, SlashSpark, 0));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.word);
    const uint32_t w = f.make(117, 0, 1000, -2000, k.word);
    std::vector<std::pair<int32_t, int32_t>> got, want;
    for (int field = 0; field < 30; ++field) {
      EffectExecute(f.c);
      if (!f.alive(w)) break;
      got.emplace_back(f.c.ld(w, CharacterWork::posx), f.c.ld(w, CharacterWork::posy));
      want.emplace_back(1000 + (field + 1) * k.vx, -2000 + (field + 1) * k.vy);
      EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.vx);
      EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.vy);
    }
    EXPECT_EQ(got.size(), 20u);
    EXPECT_EQ(got, want);
  }
}

// The banner: its first field sets everything at once (and ten requests of sound 76), eight fields of
// sliding bring both images to the centre, and from field 9 it stands at x 320 until field 69; the
// pass of field 70 deletes it.
TEST(PlayerEffects, SlashBannerSlidesToTheCentreThenStands) {
  effects_fight f;
  battle_kit::sound_rig sounds(f.t);
  f.kind_act(brc_sym_ActTb_117, CORE_FN_AS(ActFn, Slash_Act1, 0));
  f.kind_animation(117, 255);
  const uint32_t drawer = f.known(SlashDraw);
  const uint32_t w = f.make(117);
  constexpr uint32_t kCells = 0x8F0000;
  f.c.st(w, CharacterWork::celltable, kCells);
  f.c.st(w, CharacterWork::cellno, int16_t(3));
  f.c.st_u32(kCells + 12, 0x8F1230);  // cell 3's picture, whose palette the banner takes

  EffectExecute(f.c);
  auto r = f.c.record<CharacterWork>(w);
  EXPECT_EQ(r.ld(CharacterWork::alpha), 55);
  EXPECT_EQ(r.ld(CharacterWork::posx), -25500);
  EXPECT_EQ(r.ld(CharacterWork::posy), 24000);
  EXPECT_EQ(r.ld(CharacterWork::scalex), 3000);
  EXPECT_EQ(r.ld(CharacterWork::actvalue2), 89500);
  EXPECT_EQ(r.ld(CharacterWork::priority), 2);
  EXPECT_EQ(r.ld(CharacterWork::paltable), 0x8F1230u);
  EXPECT_EQ(r.ld(CharacterWork::drawfunc), drawer);
  EXPECT_EQ(r.ld(CharacterWork::drawflags) & DRAW_SCREEN, DRAW_SCREEN);
  EXPECT_EQ(r.ld(CharacterWork::status) & STATUS_VISIBLE, STATUS_VISIBLE);
  EXPECT_EQ(r.ld(CharacterWork::animestate) & ANIME_NEW_ACT, 0) << "the flag taken";
  EXPECT_EQ(sounds.sent(), std::vector<std::string>(10, "76"));

  for (int16_t t = 1; t <= 8; ++t) {
    EffectExecute(f.c);
    EXPECT_EQ(r.ld(CharacterWork::posx), -25500 + 7187 * t) << t;
    EXPECT_EQ(r.ld(CharacterWork::actvalue2), 89500 - 7187 * t) << t;
    EXPECT_EQ(r.ld(CharacterWork::scalex), 3000 - 250 * t) << t;
    EXPECT_EQ(r.ld(CharacterWork::alpha), 55 + 25 * t) << t;
    EXPECT_EQ(r.ld(CharacterWork::priority), 2) << t;
  }
  EXPECT_EQ(r.ld(CharacterWork::posx), 31996) << "the images meet either side of the centre";
  EXPECT_EQ(r.ld(CharacterWork::actvalue2), 32004);
  r.st(CharacterWork::scalex, int16_t(700));  // the standing banner puts its size back every field
  r.st(CharacterWork::alpha, uint8_t(9));
  for (int16_t t = 9; t <= 69; ++t) {
    EffectExecute(f.c);
    ASSERT_TRUE(f.alive(w)) << t;
    EXPECT_EQ(r.ld(CharacterWork::posx), 32000) << t;
    EXPECT_EQ(r.ld(CharacterWork::scalex), 1000) << t;
    EXPECT_EQ(r.ld(CharacterWork::alpha), 255) << t;
  }
  EXPECT_EQ(sounds.sent(), std::vector<std::string>{}) << "the sound only in the first field";
  EffectExecute(f.c);
  EXPECT_FALSE(f.alive(w)) << "gone in field 70";
}

// A banner whose animation stops after 30 fields goes in the pass of field 30, when the act first sees
// the animation finished; one whose animation runs on stays until field 70.
TEST(PlayerEffects, SlashBannerEndsWithItsAnimation) {
  for (const uint8_t length : {30, 80}) {
    effects_fight f;
    f.kind_act(brc_sym_ActTb_117, CORE_FN_AS(ActFn, Slash_Act1, 0));
    f.kind_animation(117, length);
    f.known(SlashDraw);
    const uint32_t w = f.make(117);
    EXPECT_EQ(f.fields_alive(w), length == 30 ? 30 : 70) << int(length);
  }
}

// The banner's drawer: the sprite at x, then, while the images slide (act time below 9), again with
// the second image's x in its place, which is put back after.
TEST(PlayerEffects, SlashDrawDrawsTheSecondImageWhileSliding) {
  constexpr uint32_t kPicture = 0x1900000;
  constexpr int16_t kSlot = 360;
  effects_fight f;
  draw_kit::module_data(f.c);
  f.t.place(brc_sym_ColorState);
  for (auto row : {brc_sym_obj_scale, brc_sym_rect_anchor, brc_sym_scr_pos}) f.t.place(row);
  draw_kit::plain_image(f.c, kPicture, 6, 5);
  PXF_Entry(f.c, kPicture, kSlot, -1, 0);
  const uint32_t w = pool_work(battle_kit::kEffects, 0);
  battle_kit::put_kind(f.c, w, 117, 0, 0, STATUS_ALIVE | STATUS_VISIBLE);
  auto r = f.c.record<CharacterWork>(w);
  r.st(CharacterWork::celltable, 0x8F0000u);
  r.st(CharacterWork::loadedcell, int16_t(0));  // the cell is loaded: its slot stays
  r.st(CharacterWork::slotno, kSlot);
  r.st(CharacterWork::alpha, uint8_t(255));
  r.st(CharacterWork::alpha2, uint8_t(255));
  r.st(CharacterWork::drawflags, DRAW_SCREEN);
  r.st(CharacterWork::priority, int16_t(2));
  r.st(CharacterWork::posy, 24000);
  f.boxes(w, {}, 128, 128);
  struct Case {
    int16_t t;
    int32_t x, second;
    size_t sprites;
  };
  const Case cases[] = {{0, -25500, 89500, 2}, {8, 31996, 32004, 2}, {9, 32000, 32004, 1}, {40, 32000, 32004, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.t);
    r.st(CharacterWork::acttime, k.t);
    r.st(CharacterWork::posx, k.x);
    r.st(CharacterWork::actvalue2, k.second);
    SpriteInit(f.c);
    SlashDraw(f.c, w);
    const std::vector<draw_trace::prim> drawn = draw_trace::sprites(f.c, kSlot);
    ASSERT_EQ(drawn.size(), k.sprites);
    if (k.t == 0) { EXPECT_EQ(drawn[1].x0() - drawn[0].x0(), 1150.0f) << "the second image at its own x"; }
    EXPECT_EQ(r.ld(CharacterWork::posx), k.x) << "x put back";
  }
}

// The negative mark: effect 74 in act 6 made by the work, at the work's first point and linked to it,
// and the work's hit mark cleared (its other attack bits kept); with the pool full nothing is made and
// the mark is cleared all the same.
TEST(PlayerEffects, MakeNegaSpawnsTheMarkAtTheFirstPoint) {
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    effects_fight f;
    f.t.place(brc_sym_LinkPointCounter);
    const uint32_t p = fight::player(1);
    f.place(1, 50000, -2000);
    f.face(1, 1);
    f.c.st(p, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE1);
    f.c.st(p, CharacterWork::actno, uint16_t(33));
    f.c.st(p, CharacterWork::attackflags, 0x80000u | 0x201u);
    f.boxes(p, {{12, -30, 0, 0, fight::kExtraPoint}});
    if (full)
      for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
        battle_kit::put_kind(f.c, pool_work(battle_kit::kEffects, i), 50, 0, 0, STATUS_ALIVE);
    const auto before = battle_kit::bytes(f.c, battle_kit::kEffects, EFFECT_WORKS * CharacterWork::bytes);
    const uint32_t made = MakeNega(f.c, p);
    EXPECT_EQ(f.c.ld(p, CharacterWork::attackflags), 0x201u);
    if (full) {
      EXPECT_EQ(made, 0u);
      EXPECT_EQ(battle_kit::bytes(f.c, battle_kit::kEffects, EFFECT_WORKS * CharacterWork::bytes), before);
      continue;
    }
    ASSERT_EQ(made, pool_work(battle_kit::kEffects, 0));
    auto e = f.c.record<CharacterWork>(made);
    EXPECT_EQ(e.ld(CharacterWork::idno), EFFECT_NEGATIVE);
    EXPECT_EQ(e.ld(CharacterWork::actno), 6);
    EXPECT_EQ(e.ld(CharacterWork::parent), p);
    EXPECT_EQ(e.ld(CharacterWork::parentact), 33);
    EXPECT_EQ(e.ld(CharacterWork::side), 1);
    EXPECT_EQ(e.ld(CharacterWork::status), STATUS_ALIVE | STATUS_VISIBLE | STATUS_SIDE1);
    EXPECT_EQ(e.ld(CharacterWork::posx), 50000 - 1200) << "the point mirrored for the parent facing +x";
    EXPECT_EQ(e.ld(CharacterWork::posy), -2000 - 3000);
    EXPECT_EQ(e.ld(CharacterWork::linkx), 12);
    EXPECT_EQ(e.ld(CharacterWork::linky), -30);
    EXPECT_EQ(e.ld(CharacterWork::linkflags), 0) << "a first-point link asks no following";
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_LinkPointCounter)), 1u);
  }
}

// The after-image step over the opening's 20 sprite records: record 5, 6, 7, then 5 again take record
// 4's place, size, alpha and flags and its depth plus the index in singles; nothing else of any record
// changes.
TEST(PlayerEffects, XEffectExeWritesRecordsFiveSixSevenThenFive) {
  brc_test::test_core t;
  Core& c = t.c;
  constexpr uint32_t kRecords = 0x900000;
  c.st_u32(t.place(brc_sym_op_sprites), kRecords);
  const uint32_t index = t.place(brc_sym_op_ghost);
  c.st_u32(index, 0);
  for (uint32_t i = 0; i < 20 * SpriteArg::bytes; ++i) c.st_u8(kRecords + i, uint8_t(0x40 + i % 151));
  const uint32_t figure = kRecords + 4 * SpriteArg::bytes;
  auto pose = [&](uint32_t x, uint32_t z, uint16_t flags) {
    c.st(figure, SpriteArg::x, ee_f32{x});
    c.st(figure, SpriteArg::y, ee_f32{x + 1});
    c.st(figure, SpriteArg::z, ee_f32{z});
    c.st(figure, SpriteArg::size_x, ee_f32{x + 2});
    c.st(figure, SpriteArg::size_y, ee_f32{x + 3});
    c.st(figure, SpriteArg::alpha, ee_f32{x + 4});
    c.st(figure, SpriteArg::flags, flags);
  };
  // 16777218.0: one more is not a single, so the sum is cut to 16777218.0 (to nearest it would be
  // 16777220.0).
  constexpr uint32_t kDeep = 0x4B800001u;
  const uint32_t kPoses[4] = {0x43000000u, 0x43100000u, 0x43200000u, 0x43300000u};
  const uint32_t kDepths[4] = {0x42C80000u, kDeep, 0x42C80000u, 0x3F000000u};
  for (int call = 0; call < 4; ++call) {
    SCOPED_TRACE(call);
    const uint32_t k = uint32_t(call % 3);
    pose(kPoses[call], kDepths[call], uint16_t(0x100 + call));
    std::vector<uint8_t> want = battle_kit::bytes(c, kRecords, 20 * SpriteArg::bytes);
    const uint32_t ghost = kRecords + (5 + k) * SpriteArg::bytes;
    auto put = [&](SpriteArg::field<ee_f32> f, ee_f32 v) { std::memcpy(&want[ghost - kRecords + f.off], &v.bits, 4); };
    put(SpriteArg::x, ee_f32{kPoses[call]});
    put(SpriteArg::y, ee_f32{kPoses[call] + 1});
    put(SpriteArg::size_x, ee_f32{kPoses[call] + 2});
    put(SpriteArg::size_y, ee_f32{kPoses[call] + 3});
    put(SpriteArg::alpha, ee_f32{kPoses[call] + 4});
    put(SpriteArg::z, ee_fpu_add(ee_f32{kDepths[call]}, ee_fpu_cvt_s_w(int32_t(k))));
    const uint16_t flags = uint16_t(0x100 + call);
    std::memcpy(&want[ghost - kRecords + SpriteArg::flags.off], &flags, 2);
    XEffectExe(c);
    EXPECT_EQ(battle_kit::differ(battle_kit::bytes(c, kRecords, 20 * SpriteArg::bytes), want), std::vector<uint32_t>{});
    EXPECT_EQ(c.ld_u32(index), (k + 1) % 3);
  }
  EXPECT_EQ(c.ld(kRecords + 6 * SpriteArg::bytes, SpriteArg::z).bits, 0x4B800001u) << "cut, not rounded";
}

// The perfect-guard shell over side 0's fighter (idno 1, the kit's first character): the kind tables
// give each idno its own size and heights, so a shell reading another's shows.
struct shell_fight : effects_fight {
  uint32_t owner = player(0);
  uint32_t shell_draw = known(PerfectGuardEffectDraw);
  uint32_t gone_draw = known(PerfectGuardDisaappearEffectDraw);
  shell_fight() {
    kind_act(brc_sym_ActTb_115, CORE_FN_AS(ActFn, PerfectGuard, 0));
    kind_act(brc_sym_ActTb_116, CORE_FN_AS(ActFn, PerfectGuard2, 0));
    const uint32_t sizes = t.place(brc_sym_ShellSizes), standing = t.place(brc_sym_ShellHeights);
    const uint32_t crouching = t.place(brc_sym_ShellCrouchHeights), airborne = core_addr(c, brc_sym_CenterHeights);
    for (uint16_t idno = 0; idno < 3; ++idno) {
      c.st(sizes, ShellSizes::size.at(idno), uint8_t(40 + idno));
      c.st(standing, ShellHeights::height.at(idno), uint8_t(50 + idno));
      c.st(crouching, ShellHeights::height.at(idno), uint8_t(30 + idno));
      c.st(airborne, CenterHeights::height.at(idno), uint8_t(70 + idno));
    }
    place(0, -20000, 0);
    guard(GUARD_PERFECT);
  }
  void guard(uint16_t bits) { c.st(owner, CharacterWork::guardflags, uint16_t(GUARD_STANDING | bits)); }
};

// The shell stands over its owner every field at the height of the owner's posture: airborne before
// crouching before standing.
TEST(PlayerEffects, ShellHeightByTheOwnersStatus) {
  struct Case {
    uint32_t status;
    int32_t height;
  };
  const Case cases[] = {{0, 51}, {STATUS_CROUCH, 31}, {STATUS_AIRBORNE, 71}, {STATUS_AIRBORNE | STATUS_CROUCH, 71},
                        {STATUS_CROUCH | STATUS_GUARDING, 31}};
  shell_fight f;
  const uint32_t shell = f.make(115, f.owner);
  int32_t x = -20000;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.status);
    x += 700;
    f.place(0, x, -3000);
    f.status(0, k.status, STATUS_AIRBORNE | STATUS_CROUCH | STATUS_GUARDING);
    EffectExecute(f.c);
    EXPECT_EQ(f.c.ld(shell, CharacterWork::posx), x);
    EXPECT_EQ(f.c.ld(shell, CharacterWork::posy), -3000 - 100 * k.height);
  }
}

// While the owner guards perfectly the shell counts its animation from the first field, takes its size
// there, and flashes for 4 fields after each field the owner's flash bit is set, its timer running
// down to 0 and no further.
TEST(PlayerEffects, ShellCountsAndFlashesWhileTheGuardHolds) {
  shell_fight f;
  const uint32_t shell = f.make(115, f.owner);
  f.c.st(shell, CharacterWork::attackflags, 0x1234u);
  const std::vector<uint16_t> flash_bit = {0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0};
  const std::vector<int16_t> want_timer = {0, 0, 4, 3, 2, 1, 0, 0, 4, 4, 3};
  std::vector<int16_t> timer;
  std::vector<uint32_t> counter;
  for (size_t field = 0; field < flash_bit.size(); ++field) {
    f.guard(uint16_t(GUARD_PERFECT | (flash_bit[field] ? 0x20 : 0)));
    EffectExecute(f.c);
    ASSERT_TRUE(f.alive(shell)) << field;
    timer.push_back(f.c.ld(shell, CharacterWork::actwork));
    counter.push_back(f.c.ld(shell, CharacterWork::attackflags));
    EXPECT_EQ(f.c.ld(shell, CharacterWork::drawfunc), f.shell_draw);
    EXPECT_EQ(f.c.ld(shell, CharacterWork::actvalue2), 41) << "the size of idno 1";
  }
  EXPECT_EQ(timer, want_timer);
  EXPECT_EQ(counter, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// The guard ends in the shell's third field: in that field's pass the shell makes the disappearing ring
// at its own place, with its owner and link bits, and is gone, so it is drawn in two fields; the ring
// runs its first field in the same pass and lives 16 fields at that place, taking the owner's size.
TEST(PlayerEffects, GuardEndingInTheThirdFieldLeavesTheRing) {
  shell_fight f;
  const uint32_t shell = f.make(115, f.owner);
  f.c.st(shell, CharacterWork::linkflags, LINK_HITSTOP);  // a bit the ring must carry over
  EffectExecute(f.c);
  f.place(0, -19000, -1000);
  EffectExecute(f.c);
  EXPECT_TRUE(f.alive(shell));
  f.place(0, -18000, -2000);
  f.guard(0);
  EffectExecute(f.c);
  EXPECT_FALSE(f.alive(shell)) << "gone in its third field";
  const uint32_t ring = pool_work(battle_kit::kEffects, 1);
  auto r = f.c.record<CharacterWork>(ring);
  ASSERT_TRUE(f.alive(ring));
  EXPECT_EQ(r.ld(CharacterWork::idno), EFFECT_GUARD_SHELL_GONE);
  EXPECT_EQ(r.ld(CharacterWork::parent), f.owner);
  EXPECT_EQ(r.ld(CharacterWork::linkflags), LINK_HITSTOP);
  EXPECT_EQ(r.ld(CharacterWork::posx), -18000) << "where the shell stood this field";
  EXPECT_EQ(r.ld(CharacterWork::posy), -2000 - 5100);
  EXPECT_EQ(r.ld(CharacterWork::acttime), 1) << "its first field run in the same pass";
  EXPECT_EQ(r.ld(CharacterWork::drawfunc), f.gone_draw);
  EXPECT_EQ(r.ld(CharacterWork::actvalue2), 41);
  int fields = 1;
  for (; fields < 40; ++fields) {
    f.place(0, 5000, 0);
    EffectExecute(f.c);
    if (!f.alive(ring)) break;
    EXPECT_EQ(r.ld(CharacterWork::posx), -18000) << "the ring stays";
  }
  EXPECT_EQ(fields, 16);
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
    EXPECT_FALSE(f.alive(pool_work(battle_kit::kEffects, i))) << "nothing else was made: " << i;
}

}  // namespace player_effects_test
