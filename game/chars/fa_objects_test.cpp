// FA's objects through the characters' kit: the plain item's landing act by item, the healing item's
// eaters and its cap, the floating item's sway (and its angle past 32767), the falling item's three
// draws, the dynamite held back by an AX chain effect, the bounce when struck, the boxes opening by the
// choice, the items tied to FA's mark and the reversal drawer.
#include <gtest/gtest.h>

#include "game/battle/effects.h"
#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/battle/build_label.h"
#include "game/chars/fa_kit.h"
#include "game/chars/object_checks.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/object_draw/draw_pass.h"
#include "testing/draw_trace.h"

namespace fa_objects_test {

using fa_kit::fa_fight;

// FA (side 0) with the Core's own tables of its module written, at x -10,000 facing +x.
struct fa_objects : fa_fight {
  fa_objects() {
    brc_test::write_data(c, brc_data_fa_acts);
    brc_test::write_data(c, brc_data_fa_objects);
    // The drawers the items hand over, as their modules register them.
    for (auto list : {brc_fns_sprite_arg, brc_fns_build_label})
      for (const core_fn_def& d : list) {
        if (std::string_view(d.name) != "ReversDraw" && std::string_view(d.name) != "Print_Build") continue;
        t.register_fn(d, next_code);
        next_code += 8;
      }
  }
  // An item of FA's in pool slot i, in `act`, at (x, y).
  uint32_t item(uint32_t i, uint16_t act, int32_t x = 0, int32_t y = 0) {
    return object_of(0, i, FA_KIND_ITEM, act, x, y);
  }
  void run(const char* fn, uint32_t w) { call_indirect<ActFn>(c, addr(fn), w); }
  bool deleted(uint32_t w) const { return (c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0; }
  uint8_t item_flag() const { return c.ld(data(0), PlayerData::objflags) & 1; }
  // The records alive now that were not in `before`.
  std::vector<uint32_t> new_since(const std::vector<uint32_t>& before) const {
    std::vector<uint32_t> out;
    for (uint32_t w : alive())
      if (std::find(before.begin(), before.end(), w) == before.end()) out.push_back(w);
    return out;
  }
};

TEST(FAObjects, EveryNameIsRegisteredAsAnAct) {
  for (const core_fn_def& def : brc_fns_fa_objects)
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_fa_objects, def.name)) << def.name;
  EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_fa_objects, "FANG_ColliCheck"));
  EXPECT_EQ(brc_fns_fa_objects.size(), 31u);
}

// The plain item: the item-out flag and the landing act its item number gives; deleted, flag untouched,
// once its attack touched.
TEST(FAObjects, ThePlainItemLandsByItsItem) {
  const std::pair<uint16_t, int32_t> cases[] = {{1, 20}, {9, 7}, {27, 0}, {6, 21}};
  for (const auto& [act, land] : cases) {
    fa_objects f;
    const uint32_t w = f.item(0, act);
    f.run("FANGAct_Def", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::landact), land) << act;
    EXPECT_EQ(f.item_flag(), 1) << act;
    EXPECT_FALSE(f.deleted(w));
  }
  fa_objects f;
  const uint32_t w = f.item(0, 1);
  f.c.st(w, CharacterWork::attackflags, FA_TOUCHED);
  f.run("FANGAct_Def", w);
  EXPECT_TRUE(f.deleted(w));
  EXPECT_EQ(f.item_flag(), 0);
}

// The healing item: FA first, then its opponent; a fighter airborne, more than 4,800 away or with
// no health cannot eat it; an airborne item is not eaten. The eater gains 16, shown at once, up to
// the full health with "MAXIMUM" for its side.
TEST(FAObjects, TheHealingItemsEaters) {
  struct eat_case {
    const char* what;
    int32_t fa_x, foe_x;
    uint32_t fa_status, foe_status;
    int16_t fa_health, foe_health;
    bool item_air;
    int32_t eater;  // side, -1 none
    int16_t health;
    bool maximum;
  };
  const eat_case cases[] = {
      {"FA at 4,800", 4800, 0, 0, 0, 100, 100, false, 0, 116, false},
      {"FA at -4,800, the opponent too", -4800, 0, 0, 0, 100, 100, false, 0, 116, false},
      {"FA at 4,801", 4801, 0, 0, 0, 100, 100, false, 1, 116, false},
      {"FA airborne", 0, 0, STATUS_AIRBORNE, 0, 100, 100, false, 1, 116, false},
      {"FA without health", 0, 0, 0, 0, 0, 100, false, 1, 116, false},
      {"neither", 4801, -4801, 0, 0, 100, 100, false, -1, 0, false},
      {"the opponent airborne", 4801, 0, 0, STATUS_AIRBORNE, 100, 100, false, -1, 0, false},
      {"the item airborne", 0, 0, 0, 0, 100, 100, true, -1, 0, false},
      {"FA near the top", 0, 0, 0, 0, 410, 100, false, 0, 420, true},
      {"FA at the top", 0, 0, 0, 0, 420, 100, false, 0, 420, true},
  };
  for (const eat_case& k : cases) {
    fa_objects f;
    f.place(0, k.fa_x);
    f.place(1, k.foe_x);
    f.status(0, k.fa_status);
    f.status(1, k.foe_status);
    f.c.st(f.me(), CharacterWork::vital, k.fa_health);
    f.c.st(f.foe(), CharacterWork::vital, k.foe_health);
    const uint32_t w = f.item(0, 2);
    if (k.item_air) f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_AIRBORNE);
    const std::vector<uint32_t> before = f.alive();
    f.run("FANGAct_Choco", w);
    EXPECT_EQ(f.item_flag(), 1) << k.what;
    if (k.eater < 0) {
      EXPECT_FALSE(f.deleted(w)) << k.what;
      EXPECT_EQ(f.c.ld(f.me(), CharacterWork::vital), k.fa_health) << k.what;
      EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::vital), k.foe_health) << k.what;
      EXPECT_TRUE(f.new_since(before).empty()) << k.what;
      continue;
    }
    const uint32_t eater = f.player(uint32_t(k.eater)), other = f.player(1 - uint32_t(k.eater));
    EXPECT_TRUE(f.deleted(w)) << k.what;
    EXPECT_EQ(f.c.ld(eater, CharacterWork::vital), k.health) << k.what;
    EXPECT_EQ(f.c.ld(f.data(uint32_t(k.eater)), PlayerData::showvital), k.health) << k.what;
    EXPECT_EQ(f.c.ld(f.data(uint32_t(k.eater)), PlayerData::lagvital), k.health) << k.what;
    EXPECT_EQ(f.c.ld(other, CharacterWork::vital), k.eater == 0 ? k.foe_health : k.fa_health) << k.what;
    const std::vector<uint32_t> made = f.new_since(before);
    ASSERT_EQ(made.size(), 1u) << k.what;
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::idno), FA_KIND_ITEM);
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::actno), 25);
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::actwork), 255);
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::parent), eater) << k.what;
    const std::vector<std::string> shown =
        k.maximum ? std::vector<std::string>{std::to_string(k.eater) + " MAXIMUM"} : std::vector<std::string>{};
    EXPECT_EQ(battle_kit::queued_messages(f.c), shown) << k.what;
  }
}

// The floating item: based at its first x, 60 pixels of sway by its angle, 512 more a field. Past
// 32767 the angle reads as negative: the sine is taken at its low 16 bits.
TEST(FAObjects, TheFloatingItemSways) {
  struct sway_case {
    int16_t angle;
    int32_t x;
  };
  const sway_case cases[] = {{0, 10000}, {512, 10294}, {-32768, 10000}, {-16384, 4000}};
  for (const sway_case& k : cases) {
    fa_objects f;
    SinMake(f.c);
    const uint32_t thrower = f.item(1, 1);
    const uint32_t w = f.object_of(0, 0, FA_KIND_ITEM, 7, 10000, -100);
    f.c.st(w, CharacterWork::parent, thrower);
    f.c.st(w, CharacterWork::actwork, k.angle);
    f.run("FANG_MiniFA_Ballon", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << k.angle;
    EXPECT_EQ(f.c.ld(w, CharacterWork::actwork), int16_t(k.angle + 512));
    EXPECT_EQ(f.c.ld(w, CharacterWork::parent), f.me()) << "the thrower's own parent";
    EXPECT_EQ(f.c.ld(w, FA_BASE_X), 10000);
  }
}

// The falling item's place: three draws, in order: its height, then two for its distance from the
// screen's centre, on the far side of its facing.
TEST(FAObjects, TheFallingItemsThreeDraws) {
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    fa_objects f;
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    f.c.st_u32(seed, 0x1234);
    f.c.st_u32(core_addr(f.c, brc_sym_camera_y), uint32_t(-3000));
    f.face(0, dir);
    const uint32_t w = f.item(0, 12);
    uint32_t s = 0x1234;
    auto draw = [&s] {
      s = s * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
      return int32_t(s & 0xFFFF);
    };
    const int32_t high = draw(), far1 = draw(), far2 = draw();
    f.run("FANGAct_MeteoFall", w);
    EXPECT_EQ(f.c.ld_u32(seed), s) << "three draws";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -3000 - 50000 - (high & 0x3FF) * 100);
    const int32_t d = (200 - (far1 & 0x1FF) - (far2 & 0xFF)) * 100;
    const int32_t centre = battle_kit::fight::kScreenLeft + battle_kit::fight::kScreenWidth / 2;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), dir == 1 ? centre + d : centre - d) << int(dir);
    EXPECT_EQ(f.item_flag(), 1);
    const uint32_t again = f.c.ld_u32(seed);
    f.run("FANGAct_MeteoFall", w);
    EXPECT_EQ(f.c.ld_u32(seed), again) << "the first field only";
  }
}

// The dynamite on its mark: two explosions (act 27) at its place, FA's and the opponent's, unless an
// effect of kind 81 in act 8 stands on the opponent's side, or the battle time is stopped.
TEST(FAObjects, TheDynamiteAndWhatHoldsItBack) {
  struct dyna_case {
    const char* what;
    uint8_t mark;
    uint16_t blocker_act;  // 0: no effect of kind 81
    uint8_t blocker_side;
    uint32_t time_stop;
    size_t made;
  };
  const dyna_case cases[] = {
      {"the mark", 1, 0, 1, 0, 2},
      {"no mark", 0, 0, 1, 0, 0},
      {"kind 81 in act 8 on the opponent's side", 1, 8, 1, 0, 0},
      {"kind 81 in act 7", 1, 7, 1, 0, 2},
      {"kind 81 in act 8 on FA's side", 1, 8, 0, 0, 2},
      {"the battle time stopped", 1, 0, 1, 1, 0},
  };
  for (const dyna_case& k : cases) {
    fa_objects f;
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), k.time_stop);
    if (k.blocker_act != 0) {
      const uint32_t e = battle_kit::work(battle_kit::kEffects, 5);
      f.c.st(e, CharacterWork::status, STATUS_ALIVE | (k.blocker_side == 1 ? STATUS_SIDE1 : STATUS_SIDE0));
      f.c.st(e, CharacterWork::idno, uint16_t(81));
      f.c.st(e, CharacterWork::side, k.blocker_side);
      f.c.st(e, CharacterWork::actno, k.blocker_act);
    }
    const uint32_t w = f.item(0, 15, 3000, -2000);
    f.run("FANGAct_Dyna", w);  // the first field starts the animation, which clears the mark
    f.c.st(w, CharacterWork::actflags, k.mark);
    const std::vector<uint32_t> before = f.alive();
    f.run("FANGAct_Dyna", w);
    const std::vector<uint32_t> made = f.new_since(before);
    ASSERT_EQ(made.size(), k.made) << k.what;
    EXPECT_EQ(f.item_flag(), 1) << k.what;
    if (made.empty()) continue;
    std::vector<uint32_t> parents;
    for (uint32_t m : made) {
      EXPECT_EQ(f.c.ld(m, CharacterWork::idno), FA_KIND_ITEM);
      EXPECT_EQ(f.c.ld(m, CharacterWork::actno), 27) << k.what;
      EXPECT_EQ(f.c.ld(m, CharacterWork::posx), 3000) << k.what;
      EXPECT_EQ(f.c.ld(m, CharacterWork::posy), -2000) << k.what;
      parents.push_back(f.c.ld(m, CharacterWork::parent));
    }
    EXPECT_EQ(parents, (std::vector<uint32_t>{f.me(), f.foe()})) << k.what;
  }
}

// Struck or striking, an item bounces back against its facing.
TEST(FAObjects, AnItemBouncesWhenStruckOrStriking) {
  struct bounce_case {
    int8_t hit;
    uint8_t struck;
    uint8_t dir;
    bool bounces;
  };
  const bounce_case cases[] = {{1, 0, 0, true}, {0, 1, 0, true}, {0, 1, 1, true}, {0, 0, 0, false}};
  for (const bounce_case& k : cases) {
    fa_objects f;
    const uint32_t w = f.item(0, 3);
    f.c.st(w, CharacterWork::direction, k.dir);
    f.c.st(w, CharacterWork::hitflag, k.hit);
    f.c.st(w, CharacterWork::damageflag, k.struck);
    f.c.st(w, CharacterWork::xspeed, 77);
    FANG_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), !k.bounces ? 77 : k.dir == 0 ? 500 : -500) << int(k.hit) << int(k.struck);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.bounces ? -500 : 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), k.bounces ? 50 : 0);
  }
}

// The closed boxes stand 16,000 apart from the camera; once FA's opponent has chosen, the chosen box
// opens (act 7) and the others go (act 8), in the same field.
TEST(FAObjects, TheBoxesOpenByTheChoice) {
  fa_objects f;
  f.c.st_u32(core_addr(f.c, brc_sym_camera_x), 2000u);
  std::vector<uint32_t> boxes;
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t e = battle_kit::work(battle_kit::kEffects, k);
    f.c.st(e, CharacterWork::status, STATUS_ALIVE);
    f.c.st(e, CharacterWork::idno, FA_KIND_BOX);
    f.c.st(e, CharacterWork::parent, f.me());
    f.c.st(e, CharacterWork::actwork, int16_t(k));
    f.give_animes(e, 0);
    SetActNo(f.c, e, 6);
    boxes.push_back(e);
  }
  for (uint32_t e : boxes) f.run("FASHWBoxAct_1", e);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(f.c.ld(boxes[k], CharacterWork::posx), 2000 + 16000 * int32_t(k) - 26000) << k;
    EXPECT_EQ(f.c.ld(boxes[k], CharacterWork::nextact), -1) << "no choice yet";
  }
  f.c.st(f.data(0), FA_BOX_CHOICE, uint8_t(3));
  for (uint32_t e : boxes) f.run("FASHWBoxAct_1", e);
  std::vector<int32_t> next;
  for (uint32_t e : boxes) next.push_back(f.c.ld(e, CharacterWork::nextact));
  EXPECT_EQ(next, (std::vector<int32_t>{8, 8, 7, 8}));
}

// The items tied to FA's mark go on the first field it is not theirs; the reversal draws through
// the drawing library's full-screen box.
TEST(FAObjects, ItemsTiedToTheMark) {
  struct mark_case {
    const char* fn;
    uint8_t keeps;
  };
  for (const mark_case& k : {mark_case{"FANGAct_Swc", 5}, mark_case{"FANGAct_Atomic", 1}, mark_case{"FANGAct_NegaPogi", 1}}) {
    fa_objects f;
    const uint32_t w = f.item(0, 20);
    f.c.st(f.me(), CharacterWork::actflags, k.keeps);
    f.run(k.fn, w);
    EXPECT_FALSE(f.deleted(w)) << k.fn;
    f.c.st(f.me(), CharacterWork::actflags, uint8_t(k.keeps + 1));
    f.run(k.fn, w);
    EXPECT_TRUE(f.deleted(w)) << k.fn;
  }
  // The drawing pass over an item of the reversal (the fighters not drawn): one white box over the
  // whole screen.
  fa_objects f;
  draw_kit::module_data(f.c);
  f.t.place(brc_sym_ColorState);
  f.t.place(brc_sym_obj_scale);
  const uint32_t w = f.item(0, 20);
  f.c.st(f.me(), CharacterWork::actflags, uint8_t(1));
  f.run("FANGAct_NegaPogi", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), core_fn_addr(f.c, ReversDraw));
  for (uint32_t s = 0; s < 2; ++s) f.status(s, 0, STATUS_VISIBLE);
  f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_VISIBLE);
  SpriteInit(f.c);
  GraphicExecuteRoot(f.c);
  const std::vector<draw_trace::prim> boxes = draw_trace::boxes(f.c);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].x0(), 0.0f);
  EXPECT_EQ(boxes[0].y0(), 0.0f);
  EXPECT_EQ(boxes[0].x1(), 640.0f);
  EXPECT_EQ(boxes[0].y1(), 480.0f);
}

// The bed: put at the origin on its first field, then holding the opponent of its parent on its first
// point (mirrored facing 1), the point also kept as the opponent's offset.
TEST(FAObjects, TheBedHoldsTheOpponentOnItsPoint) {
  for (uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    fa_objects f;
    const uint32_t w = f.item(0, 18, 5000, -5000);
    f.c.st(w, CharacterWork::direction, dir);
    f.run("FANGAct_Bed", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 0);
    f.at(w, 2000, -100);
    f.boxes(w, {{1, 1, 4, 4, battle_kit::fight::kAttackBox}, {30, -20, 0, 0, battle_kit::fight::kExtraPoint}});
    f.run("FANGAct_Bed", w);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posx), dir == 1 ? 2000 - 3000 : 2000 + 3000) << int(dir);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -100 - 2000);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::linkx), 30);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::linky), -20);
    EXPECT_EQ(f.c.ld(w, CharacterWork::gclcount), 2) << "the frame's boxes counted";
  }
}

// The open box: its content made on its first field (act 4 for outcome 3, else 5), then kept over
// the box; act 13 after 120 fields.
TEST(FAObjects, TheOpenBoxShowsTheOutcome) {
  for (uint8_t outcome : {uint8_t(3), uint8_t(1)}) {
    fa_objects f;
    f.c.st_u32(core_addr(f.c, brc_sym_camera_x), 0u);
    f.c.st(f.data(0), FA_OUTCOME, outcome);
    const uint32_t box = battle_kit::work(battle_kit::kEffects, 0);
    f.c.st(box, CharacterWork::status, STATUS_ALIVE);
    f.c.st(box, CharacterWork::idno, FA_KIND_BOX);
    f.c.st(box, CharacterWork::parent, f.me());
    f.c.st(box, CharacterWork::actwork, int16_t(1));
    f.give_animes(box, 0);
    SetActNo(f.c, box, 10);
    const std::vector<uint32_t> before = f.alive();
    f.run("FASHWBoxAct_3", box);
    const std::vector<uint32_t> made = f.new_since(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::idno), FA_KIND_BOX);
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::actno), outcome == 3 ? 4 : 5);
    EXPECT_EQ(f.c.ld(box, CharacterWork::posx), 16000 - 26000);
    f.c.st(made[0], CharacterWork::posx, 777);
    f.c.st(box, CharacterWork::acttime, int16_t(120));
    f.run("FASHWBoxAct_3", box);
    EXPECT_EQ(f.c.ld(made[0], CharacterWork::posx), -10000) << "kept over the box";
    EXPECT_EQ(f.c.ld(box, CharacterWork::nextact), 13);
    EXPECT_EQ(f.new_since(before).size(), 1u) << "made once";
  }
}

}  // namespace fa_objects_test
