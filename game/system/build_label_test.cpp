// The BUILD UP label and the players' kind bit: the blend word and the label's place, and the kind
// bytes Read_Playdat leaves for each mode and option.
#include "game/system/build_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/records.h"
#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/sprite_arg.h"
#include "game/menus/gallery.h"
#include "game/modes/replay.h"
#include "game/runtime/symbols.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/userinfo.h"
#include "testing/core_fixture.h"
#include "testing/game_fakes.h"

namespace {

// Address of the character work passed to Print_Build; its alpha, priority and blend mode are
// stored at this address before each call.
constexpr uint32_t kWork = 0x800000;
constexpr uint32_t kGallery = 0x701000;

// Collects guest bytes from `at` up to the first zero byte, which FontDraw's fake uses to read the
// label text; with no zero byte it never stops.
std::string text_at(Core& c, uint32_t at) {
  std::string s;
  for (uint8_t b; (b = c.ld_u8(at)) != 0; ++at) s += char(b);
  return s;
}

class BuildLabel : public ::testing::Test {
 protected:
  // Each test starts from the placed battle rows and the draw module's data, so the fakes below
  // replace functions in a prepared core.
  void SetUp() override {
    battle_kit::place_rows(t);
    draw_kit::module_data(c);
  }
  brc_test::test_core t;
  Core& c = t.c;
};

TEST_F(BuildLabel, TheLabelTakesTheWorksBlendAndStandsLeftOfIt) {
  struct Label {
    std::string text;
    int32_t x, y, alpha;
    uint32_t z;
  };
  std::vector<Label> drawn;
  uint32_t projected = 0;
  ee_f32 screen_x{}, screen_y{};
  // Records which work was projected, and writes the case's screen x and y plus 1.0f at out, out +
  // 4 and out + 8.
  brc_test::fake(c, &ObjWorld2ScreenV, [&](Core& core, uint32_t work, uint32_t out) {
    projected = work;
    core.st_u32(out, screen_x.bits);
    core.st_u32(out + 4, screen_y.bits);
    core.st_u32(out + 8, 0x3F800000);
    return ee_f32{0x3F800000};
  });
  // Keeps every FontDraw call, so the test can check that there is exactly one label per
  // Print_Build and read its text, place, alpha and depth bits.
  brc_test::fake(c, &FontDraw, [&](Core& core, uint32_t s, int32_t x, int32_t y, int32_t alpha, ee_f32 z) {
    drawn.push_back({text_at(core, s), x, y, alpha, z.bits});
  });
  struct Case {
    uint8_t blend;
    uint64_t word;
    uint32_t x, y;  // the screen position, as floats
    int32_t label_x, label_y;
  };
  // The label goes 48 left of the projected x, truncated toward zero: 100.75 - 48 = 52.75 gives
  // 52, and 200.6 gives 200. Blend 4 leaves the same word as blend 0.
  const Case cases[] = {
      {1, 0x8000000048, 0x42C98000, 0x43489999, 52, 200},  // 100.75, 200.6
      {2, 0x8000000022, 0x423E0000, 0x40000000, 0, 2},     // 47.5: 48 to the left truncates to 0, not -1
      {3, 0x8000000026, 0x00000000, 0xC2280000, -48, -42},  // 0, -42
      {0, 0x8000000044, 0x43A00000, 0x43700000, 272, 240},  // 320, 240
      {4, 0x8000000044, 0x43A00000, 0x43700000, 272, 240},
  };
  // Set once for every case: alpha 180 must reach FontDraw unchanged, and priority -3 shows up as
  // depth 0xC0400000, which is -3.0f.
  c.st(kWork, CharacterWork::alpha, uint8_t(180));
  c.st(kWork, CharacterWork::priority, int16_t(-3));
  for (const Case& k : cases) {
    drawn.clear();
    // Cleared before each call, so the word checked below comes only from this Print_Build.
    c.st_u64(brc_sym_BlendWord, 0);
    c.st(kWork, CharacterWork::blendmode, k.blend);
    screen_x = ee_f32{k.x};
    screen_y = ee_f32{k.y};
    // Print_Build must leave the guest stack pointer where it found it.
    const uint32_t sp = c.sp;
    Print_Build(c, kWork);
    EXPECT_EQ(c.sp, sp);
    EXPECT_EQ(projected, kWork);
    EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), k.word) << "blend " << int(k.blend);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "BUILD UP");
    EXPECT_EQ(drawn[0].x, k.label_x) << "blend " << int(k.blend);
    EXPECT_EQ(drawn[0].y, k.label_y) << "blend " << int(k.blend);
    EXPECT_EQ(drawn[0].alpha, 180);
    EXPECT_EQ(drawn[0].z, 0xC0400000u) << "the work's depth as a float";
  }
}

TEST_F(BuildLabel, TheKindBitFollowsTheModeTheReplayOrTheOption) {
  struct Case {
    const char* name;
    uint32_t mode;
    uint8_t replay_state;
    int32_t recorded0, recorded1;  // get_bcmode's answers
    int32_t gallery0, gallery1;
    int32_t story0, story1;
    int8_t option0, option1;
    uint8_t old0, old1;
    uint32_t seed;
    uint8_t kind0, kind1;
  };
  // Seed 0 steps to 32681 (bit 0 set), then to 32681 x 5497 + 32681 = 179,680,138 (bit 0 clear).
  const Case cases[] = {
      {"replay playback", GAME_MODE_REPLAY | GAME_MODE_GALLERY, REPLAY_PLAYBACK, 0x103, 2, 5, 5, 0, 0, 1, 1, 0, 0, 0,
       0x03, 0x02},
      {"replay recording takes the option", GAME_MODE_REPLAY, 1, 9, 9, 0, 0, 0, 0, 1, 0, 0x02, 0x03, 0, 0x03, 0x02},
      {"gallery, negative is none", GAME_MODE_GALLERY | GAME_MODE_STORY, 0, 0, 0, -1, 0x1FE, 7, 7, 1, 1, 3, 3, 0,
       0x00, 0xFE},
      {"story", GAME_MODE_STORY, 0, 0, 0, 0, 0, 3, 0x12, 0, 1, 3, 3, 0, 0x03, 0x12},
      {"options on and off", 0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0x02, 0xFF, 0, 0x03, 0xFE},
      {"option -2 clears like 0", 0, 0, 0, 0, 0, 0, 0, 0, -2, -128, 0x03, 0x01, 0, 0x02, 0x00},
      {"random from seed 0", 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0x02, 0x02, 0, 0x03, 0x02},
      {"random keeps a set bit", 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, 0x03, 0x03, 0, 0x03, 0x03},
  };
  // The answers of get_bcmode's fake, by side; `asked` logs which sides were asked and in what
  // order.
  int32_t recorded[2] = {};
  std::vector<int32_t> asked;
  brc_test::fake(c, &get_bcmode, [&](Core&, int32_t side) {
    asked.push_back(side);
    return recorded[side];
  });
  // gl_info holds a pointer, so the gallery kinds are read through it at kGallery.
  c.st_u32(core_addr(c, brc_sym_gl_info), kGallery);
  // Case precedence: replay playback takes get_bcmode's low byte, gallery beats story, and
  // negative gallery kinds give 0. Otherwise 1 sets bit 0 of the old kind, while 0 or -2 clears
  // it, and -1 sets it only when the stepped seed is odd.
  for (const Case& k : cases) {
    asked.clear();
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    c.st(brc_sym_sc, SystemControl::replay_state, k.replay_state);
    recorded[0] = k.recorded0;
    recorded[1] = k.recorded1;
    c.st(kGallery, GalleryInfo::kind.at(0), k.gallery0);
    c.st(kGallery, GalleryInfo::kind.at(1), k.gallery1);
    c.st(brc_sym_story, StoryProgress::kind.at(0), k.story0);
    c.st(brc_sym_story, StoryProgress::kind.at(1), k.story1);
    c.st(brc_sym_userinfo, UserInfo::kind_option.at(0), k.option0);
    c.st(brc_sym_userinfo, UserInfo::kind_option.at(1), k.option1);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.old0);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), k.old1);
    c.st_u32(core_addr(c, brc_sym_RandomSeed), k.seed);
    Read_Playdat(c);
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::character_kind.at(0)), k.kind0) << k.name;
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::character_kind.at(1)), k.kind1) << k.name;
    // get_bcmode is asked only in playback, side 0 and then side 1.
    const std::vector<int32_t> sides = k.replay_state == REPLAY_PLAYBACK ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{};
    EXPECT_EQ(asked, sides) << k.name;
  }
}

// Only side 0 asks for random, and side 1's option 1 does not touch the seed, so seed 1 steps
// exactly once.
TEST_F(BuildLabel, ARandomOptionStepsTheSeedOncePerRandomSide) {
  c.st(brc_sym_g_info, GameInfo::mode, 0u);
  c.st(brc_sym_userinfo, UserInfo::kind_option.at(0), int8_t(-1));
  c.st(brc_sym_userinfo, UserInfo::kind_option.at(1), int8_t(1));
  c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(0));
  c.st_u32(core_addr(c, brc_sym_RandomSeed), 1);
  Read_Playdat(c);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), 38178u) << "1 x 5497 + 32681, once";
  // An even draw leaves bit 0 as it was, and side 0 started from 0.
  EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::character_kind.at(0)), 0u) << "38178 is even";
}

}  // namespace
