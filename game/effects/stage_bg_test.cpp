#include "game/effects/stage_bg.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/battle/pools.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_kit.h"
#include "game/effects/stage_props.h"
#include "game/records/player.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/userinfo.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/stage_bg.h"
#include "game/effects/rows/stage_props.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"

namespace stage_bg_test {

using stage_kit::file;
using stage_kit::script;
using stage_kit::stage;

constexpr int32_t kNoObjects = 12;  // the stage that links no sections and places nothing

uint32_t word(const Core& c, auto row) { return c.ld_u32(core_addr(c, row)); }

// The alive stage objects in pool order: "idno act (x, y)".
std::vector<std::string> objects(const Core& c) {
  std::vector<std::string> out;
  for (work_addr w : pool_works(c.ld_u32(core_addr(c, brc_sym_EffectWork_ptr)), EFFECT_WORKS)) {
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    out.push_back(std::to_string(c.ld(w, CharacterWork::idno)) + " " + std::to_string(c.ld(w, CharacterWork::actno)) +
                  " (" + std::to_string(c.ld(w, CharacterWork::posx)) + ", " +
                  std::to_string(c.ld(w, CharacterWork::posy)) + ")");
  }
  return out;
}

// The head's entry k + 1 is a section while entry k + 2 is not the end: the last entry before the
// end mark is not taken.
TEST(StageBg, SectionsStopBeforeTheLastEntry) {
  struct Case {
    uint32_t sections;
    bool trailing;
    uint32_t linked;
  };
  for (const Case& k : {Case{1, false, 0}, Case{2, true, 2}, Case{3, false, 2}}) {
    stage s(kNoObjects);
    s.write({{}, script().end(), k.sections, k.trailing});
    const uint32_t list = core_addr(s.c, brc_sym_BgSections);
    s.c.fill(list, 0xEE, BgSections::bytes);
    s.set_up();
    for (uint32_t i = 0; i < BG_SECTIONS; ++i) {
      const uint32_t want = i < k.linked ? s.sections[i] : 0xEEEEEEEEu;
      EXPECT_EQ(s.c.ld(list, BgSections::section.at(i)), want) << k.sections << " sections, entry " << i;
    }
  }
}

// Heights pad to a power of two from 8; a padded texture's records lie 10 deeper. Command 1 places
// the record from the group's origin; a mirrored group counts from the texture's right edge. The
// total counts this set-up's records only, whatever an earlier fight's left there.
TEST(StageBg, TexturesPadAndRecordsPlace) {
  stage s(kNoObjects);
  s.write({{{16, 30}, {8, 4}, {32, 64}},
           script()
               .group(7, 5, 300, 10, 20)
               .record(0, 100, 40)
               .op(3)
               .record(1, 5, 6)
               .record(2, 0, 0)
               .group(9, 2, 0, 10, 20)
               .op(11)
               .op(12)
               .record(0, 100, 40)
               .end()});
  s.c.st_u32(core_addr(s.c, brc_sym_BgRecordTotal), 5);  // what the fight before left
  s.set_up();
  const uint32_t heights = word(s.c, brc_sym_BgHeights_ptr), sizes = word(s.c, brc_sym_BgSizes_ptr);
  const int32_t pads[] = {2, 4, 0}, padded[] = {32, 8, 64};
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(s.c.ld(heights, BgTexHeights::entry.at(k)), pads[k]) << k;
    EXPECT_EQ(s.c.ld(sizes, BgTexHeights::entry.at(k)), padded[k]) << k;
  }
  EXPECT_EQ(word(s.c, brc_sym_BgTexIndex), 0xFFFFFFFFu) << "all loaded";
  const int32_t first = int32_t(word(s.c, brc_sym_BgFirstSprite));
  EXPECT_EQ(first, 384);
  struct Want {
    uint32_t flags;
    int16_t layer, sprite;
    int32_t x, y, z, parallax;
    int16_t ox, oy, px, py, translucent, padded;
  };
  const Want want[] = {
      {BG_MADE, 7, 384, 9000, -6200, 60, 300, 10, 20, 100, 42, 1, 32},
      {BG_MADE, 7, 385, -500, -3000, 60, 300, 10, 20, 5, 10, 0, 8},
      {BG_MADE, 7, 386, -1000, -2000, 50, 300, 10, 20, 0, 0, 0, 64},
      {BG_MADE | BG_MIRRORED | BG_BLEND_1, 9, 384, -12600, -6200, 30, 0, 10, 20, -116, 42, 1, 32},
  };
  for (uint32_t i = 0; i < std::size(want); ++i) {
    auto r = s.c.record<BgWork>(s.record(i));
    const Want& w = want[i];
    EXPECT_EQ(r.ld(BgWork::flag_word), w.flags) << i;
    EXPECT_EQ(r.ld(BgWork::object_id), w.layer) << i;
    EXPECT_EQ(r.ld(BgWork::half_18), w.sprite) << i;
    EXPECT_EQ(r.ld(BgWork::world_x), w.x) << i;
    EXPECT_EQ(r.ld(BgWork::world_y), w.y) << i;
    EXPECT_EQ(r.ld(BgWork::z), w.z) << i;
    EXPECT_EQ(r.ld(BgWork::parallax), w.parallax) << i;
    EXPECT_EQ(r.ld(BgWork::x_offset), w.ox) << i;
    EXPECT_EQ(r.ld(BgWork::y_offset), w.oy) << i;
    EXPECT_EQ(r.ld(BgWork::base_x), w.px) << i;
    EXPECT_EQ(r.ld(BgWork::base_y), w.py) << i;
    EXPECT_EQ(r.ld(BgWork::translucent), w.translucent) << i;
    EXPECT_EQ(r.ld(BgWork::padded_height), w.padded) << i;
  }
  EXPECT_EQ(s.c.ld(s.record(4), BgWork::flags), 0) << "four records";
  // Counted and shown; layer 255 ends the table.
  EXPECT_EQ(s.layer_word(7), BG_LAYER_SHOWN | 3);
  EXPECT_EQ(s.layer_word(9), BG_LAYER_SHOWN | 1);
  EXPECT_EQ(s.layer_word(8), 0u);
  EXPECT_EQ(s.layer_word(255), 0xFFFFFFFFu);
  EXPECT_EQ(word(s.c, brc_sym_BgRecordTotal), 4u) << "this set-up's records alone";
}

// One command-5 record per group: it keeps the group's raw translucent mode and its command's
// address, and gives the latest command 1 its unmirrored place; a new group allows another.
TEST(StageBg, OneExtraRecordPerGroup) {
  stage s(kNoObjects);
  s.write({{{16, 30}, {8, 8}},
           script().group(3, 1, 0, 4, 6).op(11).record(1, 2, 3).extra(0, 50, 7).extra(1, 1, 1).group(4, 1, 0).extra(1, 0, 0).end()});
  s.set_up();
  const uint32_t script_at = word(s.c, brc_sym_BgScript);  // the end command, where the runner stopped
  const uint32_t first_extra = script_at - 20 - 12 - 20 - 20;
  auto one = s.c.record<BgWork>(s.record(0));
  EXPECT_EQ(one.ld(BgWork::base_x), 2) << "unmirrored by the extra record";
  EXPECT_EQ(one.ld(BgWork::base_y), 3);
  EXPECT_EQ(one.ld(BgWork::world_x), -1400) << "the world place stays mirrored";
  auto extra = s.c.record<BgWork>(s.record(1));
  EXPECT_EQ(extra.ld(BgWork::world_x), 4600) << "never mirrored";
  EXPECT_EQ(extra.ld(BgWork::world_y), -1500);
  EXPECT_EQ(extra.ld(BgWork::z), 20);
  EXPECT_EQ(extra.ld(BgWork::translucent), 2);
  EXPECT_EQ(extra.ld(BgWork::script), first_extra);
  EXPECT_EQ(extra.ld(BgWork::script_copy), first_extra);
  EXPECT_EQ(s.c.ld(s.record(2), BgWork::object_id), 4) << "the next group's";
  EXPECT_EQ(s.c.ld(s.record(3), BgWork::flags), 0);
  EXPECT_EQ(s.layer_word(3), BG_LAYER_SHOWN | 2);
}

// Stage 0 asks for stage 5's file; the request keeps the stage and the file's address.
TEST(StageBg, StageZeroLoadsStageFive) {
  stage s(0);
  s.write({{}, script().end()});
  ForeStellBG(s.c);
  EXPECT_EQ(word(s.c, brc_sym_StageNumber), 5u);
  EXPECT_EQ(word(s.c, brc_sym_StageRequested), 5u);
  EXPECT_EQ(word(s.c, brc_sym_StageFile), stage::kBuffer);
  EXPECT_EQ(s.c.ld(core_addr(s.c, brc_sym_FileSlot), FileSlot::file.at(2)), 245);
}

// A command 6 takes the first free slot after the runner cleared them all; a ninth finds none.
TEST(StageBg, AnimationsTakeTheFreeSlots) {
  stage s(kNoObjects);
  script sc;
  sc.group(1, 0, 0).record(0, 0, 0);
  for (int i = 0; i < 9; ++i) sc.op(6).op(7, {5}).op(8, {1});
  s.write({{{8, 8}}, sc.end()});
  const uint32_t slots = core_addr(s.c, brc_sym_LayerAnimSlots);
  s.c.fill(slots, 0x77, LayerAnimSlots::bytes);
  s.set_up();
  const uint32_t first = word(s.c, brc_sym_BgScript) - 9 * 12 + 0;  // the first command 6
  for (uint32_t i = 0; i < LAYER_ANIM_SLOTS; ++i) {
    auto a = s.c.record(LayerAnimSlots::slot.at(i).in(slots));
    EXPECT_EQ(a.ld(LayerAnimSlot::start), first + 12 * i) << i;
    EXPECT_EQ(a.ld(LayerAnimSlot::cursor), first + 12 * i + 4) << i;
    EXPECT_EQ(a.ld(LayerAnimSlot::timer), 0) << i;
    EXPECT_EQ(a.ld(LayerAnimSlot::wait), 0) << i;
  }
}

// A faulty file stops its script where it goes wrong, saying where; what came before stays.
TEST(StageBg, FaultyScriptsStopLogged) {
  struct Case {
    const char* what;
    script sc;
    uint32_t stop;  // the faulty command's offset in the script
    const char* line;
  };
  const Case cases[] = {
      {"command 0", script().group(1, 0, 0).record(0, 0, 0).op(0).record(0, 0, 0), 20, "holds an unknown command"},
      {"command 13", script().group(1, 0, 0).record(0, 0, 0).op(13).record(0, 0, 0), 20, "holds an unknown command"},
      {"layer 255", script().group(1, 0, 0).record(0, 0, 0).group(255, 0, 0).record(0, 0, 0), 20,
       "names a layer outside 0-254"},
      {"layer -1", script().group(1, 0, 0).record(0, 0, 0).group(-1, 0, 0).record(0, 0, 0), 20,
       "names a layer outside 0-254"},
      {"texture 1 of 1", script().group(1, 0, 0).record(0, 0, 0).record(1, 0, 0), 20,
       "names a texture the file did not load"},
      {"extra texture -1", script().group(1, 0, 0).record(0, 0, 0).extra(-1, 0, 0), 20,
       "names a texture the file did not load"},
  };
  for (const Case& k : cases) {
    stage s(kNoObjects);
    script sc = k.sc;
    s.write({{{8, 8}}, sc.end()});
    s.set_up();
    const uint32_t at = word(s.c, brc_sym_BgScript);
    char line[160];
    std::snprintf(line, sizeof line, "BG_LoadTexture: the stage script at 0x%08x %s; the script stops there", at,
                  k.line);
    EXPECT_EQ(s.notes, std::vector<std::string>{line}) << k.what;
    EXPECT_EQ(s.layer_word(1), BG_LAYER_SHOWN | 1) << k.what;
    EXPECT_EQ(word(s.c, brc_sym_BgRecordTotal), 1u) << k.what;
  }
  // The 641st record.
  stage s(kNoObjects);
  script sc;
  sc.group(2, 0, 0);
  for (int i = 0; i < 641; ++i) sc.record(0, 0, 0);
  s.write({{{8, 8}}, sc.end()});
  s.set_up();
  ASSERT_EQ(s.notes.size(), 1u);
  EXPECT_NE(s.notes[0].find("asks for a 641st background record"), std::string::npos);
  EXPECT_EQ(s.layer_word(2), BG_LAYER_SHOWN | 640);
  EXPECT_EQ(word(s.c, brc_sym_BgRecordTotal), 640u);
}

// A zero from the arenas traps naming the block.
TEST(StageBg, FullArenasTrapNamingTheBlock) {
  {
    stage s(kNoObjects);
    s.write({{}, script().end()});
    s.arena_room(0x100);
    EXPECT_EQ(brc_test::trap_what([&] { ForeStellBG(s.c); }), "ForeStellBG: the work arena has no room for \"IsVQ\"");
  }
  {
    stage s(1);
    s.write({{}, script().end(), 2});
    ForeStellBG(s.c);
    s.arena_room(0x100);
    const uint32_t heap = core_addr(s.c, brc_sym_HeapState);
    s.c.st(heap, HeapState::scratch, SCRATCHPAD_BASE + SCRATCHPAD_SIZE);  // no room there either
    EXPECT_EQ(brc_test::trap_what([&] { BG_Init(s.c); }),
              "BG_LoadTextureInit: the work arena has no room for \"LayerHeaderp\"");
  }
  {
    stage s(1);
    s.write({{}, script().end(), 2});
    ForeStellBG(s.c);
    s.arena_room(0x100);
    EXPECT_EQ(brc_test::trap_what([&] { BG_Init(s.c); }), "BG_Init: the work arena has no room for \"the rain buffer\"");
  }
}

// The stages' objects at load, with their Random steps.
TEST(StageBg, StagesPlaceTheirObjects) {
  struct Case {
    int32_t stage;
    uint32_t sections, seed;
    int32_t steps;
    std::vector<std::string> made;
  };
  // Seed 0x1234: the first step is 0x1234 x 5497 + 32681 (low 16 bits 0x2DE5, & 0x7F = 101), the second odd.
  const uint32_t s1 = 0x1234u * RANDOM_MULTIPLIER + RANDOM_INCREMENT, s2 = s1 * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
  const int32_t x1 = int32_t(s1 & 0x7F) * 100 * ((s2 & 1) != 0 ? -1 : 1);
  const std::string first = "128 0 (" + std::to_string(x1) + ", -3000)";
  const Case cases[] = {
      {1, 2, 0x1234, 2,
       {first, "129 1 (-44000, -31600)", "129 4 (-44000, -4000)", "129 2 (-30800, -34800)", "129 5 (-30800, -2000)",
        "129 3 (-24000, -32000)", "129 5 (-24000, -6000)"}},
      {6, 2, 1, 0, {"129 0 (-40000, -17000)"}},
      {8, 4, 1, 0,
       {"128 0 (31600, -26000)", "128 0 (-31600, -26000)", "130 0 (0, -48200)", "131 0 (15000, -50000)",
        "131 0 (-15000, -50000)"}},
      {10, 3, 1, 0, {"129 0 (30400, -12500)", "129 0 (35600, -12000)"}},
      {11, 2, 1, 0,
       {"128 0 (62500, -8800)", "129 0 (16800, -3600)", "129 0 (11100, -3100)", "129 0 (-55000, -2700)",
        "130 0 (-64000, -24600)"}},
      {2, 1, 1, 0, {}},
      {3, 2, 1, 1, {}},  // places nothing; its layer 20 takes one draw
  };
  for (const Case& k : cases) {
    stage s(k.stage);
    s.write({{}, script().end(), k.sections});
    s.seed(k.seed);
    s.set_up();
    EXPECT_EQ(draw_trace::seed_steps(k.seed, s.seed()), k.steps) << k.stage;
    EXPECT_EQ(objects(s.c), k.made) << k.stage;
    if (k.stage == 1) {
      EXPECT_NE(word(s.c, brc_sym_RainBuffer_ptr), 0u);
      BG_End(s.c);
      EXPECT_EQ(word(s.c, brc_sym_RainBuffer_ptr), 0u);
      EXPECT_EQ(word(s.c, brc_sym_BgLayers_ptr), 0u);
    }
  }
}

// Stage 7: ten pairs of lights (act 0 and act i at light i's place, its index and phase) and one more.
TEST(StageBg, StageSevenPlacesTwentyOneLights) {
  stage s(7);
  s.write({{}, script().end(), 1});
  s.set_up();
  const int32_t xs[] = {-242, -59, 124, 251, 335, 380, 338, 276, 198, 106};
  const int32_t ys[] = {-170, -166, -173, -168, -168, -190, -206, -215, -222, -225};
  std::vector<std::string> want;
  for (int i = 0; i < 10; ++i) {
    const std::string at = " (" + std::to_string(xs[i] * 100) + ", " + std::to_string(ys[i] * 100) + ")";
    want.push_back("128 0" + at);
    want.push_back("128 " + std::to_string(i + 1) + at);
  }
  want.push_back("128 11 (500, -21200)");
  EXPECT_EQ(objects(s.c), want);
  uint32_t n = 0;
  for (work_addr w : pool_works(s.c.ld_u32(core_addr(s.c, brc_sym_EffectWork_ptr)), EFFECT_WORKS)) {
    if ((s.c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    EXPECT_EQ(s.c.ld(w, CharacterWork::actvalue2), n < 20 ? int32_t(n / 2) : 9) << n;
    EXPECT_EQ(s.c.ld(w, CharacterWork::actwork), n < 20 ? int16_t((n / 2) & 3) : 1) << n;
    ++n;
  }
}

// Stage 5 sets up its hull parts (six draws, homes from layers 1 to 3's origins), then resets its
// crowd; its end lets the parts go.
TEST(StageBg, StageFiveSetsUpItsParts) {
  stage s(5);
  s.write({{{16, 16}},
           script().group(1, 50, 0, 12, -7).record(0, 0, 0).group(3, 50, 0, -4, 9).record(0, 0, 0).end(),
           1});
  s.seed(1);
  s.set_up();
  EXPECT_EQ(draw_trace::seed_steps(1, s.seed()), 6);
  const uint32_t parts = word(s.c, brc_sym_mybg_ptr);
  ASSERT_NE(parts, 0u);
  EXPECT_EQ(s.c.ld(ShipParts::part.at(0).in(parts), ShipPart::home.at(0)), 12);
  EXPECT_EQ(s.c.ld(ShipParts::part.at(0).in(parts), ShipPart::home.at(1)), -7);
  EXPECT_EQ(s.c.ld(ShipParts::part.at(2).in(parts), ShipPart::home.at(0)), -4);
  EXPECT_EQ(s.c.ld(ShipParts::part.at(2).in(parts), ShipPart::home.at(1)), 9);
  const uint32_t crowd = core_addr(s.c, brc_sym_CrowdState);
  EXPECT_EQ(s.c.ld(crowd, CrowdState::busy), 1);
  EXPECT_EQ(s.c.ld(crowd, CrowdState::frame), 0);
  EXPECT_EQ(s.c.ld(crowd, CrowdState::timer), 1);
  BG_End(s.c);
  EXPECT_EQ(word(s.c, brc_sym_mybg_ptr), 0u);
}

// The stage for the coming fight: the other side's home outside training and versus or without a
// choice (0xFF is none); a choice's row; 19 a random row among those the unlock level opens.
TEST(StageBg, StageChoice) {
  struct Case {
    const char* what;
    uint32_t mode;
    uint8_t choice, side;
    int32_t want;
  };
  // Characters: side 0 ML (home 3), side 1 KR (home 11).
  const Case cases[] = {
      {"arcade, side 0 plays", 0x1, 3, 0, 11},   {"arcade, side 1 plays", 0x1, 3, 1, 3},
      {"versus without a choice", GAME_MODE_VERSUS, 0xFF, 0, 11},
      {"training, choice 0", GAME_MODE_TRAINING, 0, 1, 3},
      {"versus, JS's row", GAME_MODE_VERSUS, 18, 0, 12},
      {"training, AX's row", GAME_MODE_TRAINING, 5, 0, 1},
  };
  for (const Case& k : cases) {
    stage s(0);
    s.c.st(core_addr(s.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), int16_t(4));
    s.c.st(core_addr(s.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(17));
    s.c.st(core_addr(s.c, brc_sym_g_info), GameInfo::mode, k.mode);
    s.c.st(core_addr(s.c, brc_sym_g_info), GameInfo::player_side, k.side);
    s.c.st(core_addr(s.c, brc_sym_sc), SystemControl::stage_choice, k.choice);
    const uint32_t seed = s.seed();
    Enter_Stage_Bg(s.c);
    EXPECT_EQ(word(s.c, brc_sym_StageNumber), uint32_t(k.want)) << k.what;
    EXPECT_EQ(s.seed(), seed) << k.what;
  }
  // Random rows: 1..14 at unlock level 0 (stages 1 to 9), 1..18 at level 5 (10, 11, 12 besides).
  for (uint8_t level : {uint8_t(0), uint8_t(5)}) {
    std::set<int32_t> seen;
    stage s(0);
    s.c.st(core_addr(s.c, brc_sym_g_info), GameInfo::mode, GAME_MODE_VERSUS);
    s.c.st(core_addr(s.c, brc_sym_sc), SystemControl::stage_choice, uint8_t(19));
    s.c.st(core_addr(s.c, brc_sym_userinfo), UserInfo::phase, level);
    for (uint32_t seed = 1; seed < 400; ++seed) {
      s.seed(seed);
      Enter_Stage_Bg(s.c);
      EXPECT_EQ(draw_trace::seed_steps(seed, s.seed()), 1);
      seen.insert(int32_t(word(s.c, brc_sym_StageNumber)));
    }
    const std::set<int32_t> want = level == 0 ? std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}
                                              : std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(seen, want) << int(level);
  }
}

}  // namespace stage_bg_test
