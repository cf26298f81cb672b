// The BUILD UP label and the players' kind bit: the blend word and the label's place, and the kind
// bytes Read_Playdat leaves for each mode and option.
#include "game/battle/build_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/records/battle.h"
#include "game/battle/screen.h"
#include "game/draw/draw_list.h"
#include "game/draw/fonts.h"
#include "game/draw/text_kit.h"
#include "game/draw/sprite_arg.h"
#include "game/menus/gallery.h"
#include "game/modes/replay.h"
#include "game/runtime/symbols.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "game/system/title_kit.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/draw_list.h"
#include "game/records/rows/info.h"
#include "game/records/rows/replay.h"
#include "game/story/rows/story.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace build_label_test {

// Fixed guest addresses for the character work and the gallery record. kGallery is stored in
// gl_info, so new_kind reaches the gallery kinds through that pointer.
constexpr uint32_t kWork = 0x800000;
constexpr uint32_t kGallery = 0x701000;

// Each test starts from a fresh core with the title and battle rows placed and the draw module's
// data loaded, so symbols such as userinfo and BlendWord resolve.
class BuildLabel : public ::testing::Test {
 protected:
  void SetUp() override {
    title_kit::place_kr_rows(t);
    battle_kit::place_rows(t);
    draw_kit::module_data(c);
  }
  // t owns the test core. c refers into it and is declared after t, so it binds to a member that
  // is already built.
  brc_test::test_core t;
  Core& c = t.c;
};

TEST_F(BuildLabel, TheLabelTakesTheWorksBlendAndStandsLeftOfIt) {
  // The camera at the origin with zoom 1: a work at world (x, y) stands on screen at
  // ((x + 32000) / 100, (y + 44000) / 100), a negative sum taken 99 lower.
  t.place(brc_sym_camera_x);
  t.place(brc_sym_camera_y);
  constexpr uint32_t kScreen = 0x802000;
  // The projection reads the screen work through this pointer. A scale_y of 1.0 gives the zoom of
  // 1 that the coordinate formula above assumes.
  c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), kScreen);
  c.st(kScreen, ScreenWork::scale_y, ee_f32{0x3F800000});
  // Installs a credit font so that credit_lines can read FontDraw's output back as text with
  // positions.
  text_kit::credit_font(c, 0x1810000, 340);
  struct Case {
    uint8_t blend;
    uint64_t word;
    int32_t x, y;  // the work's world position
    int32_t label_x, label_y;
  };
  // The label's x is screen x minus 48, truncated toward zero, and y is screen y truncated. Case 2
  // gives 47.5 - 48 = -0.5, which becomes 0. Case 3 gives y -42.99, which becomes -42. Blends 0
  // and 4 expect the same word.
  const Case cases[] = {
      {1, 0x8000000048, -21925, -23950, 52, 200},  // screen (100.75, 200.5)
      {2, 0x8000000022, -27250, -43775, 0, 2},     // (47.5, 2.25): 48 to the left truncates to 0, not -1
      {3, 0x8000000026, -32000, -48200, -48, -42},  // (0, -42.99)
      {0, 0x8000000044, 0, -20000, 272, 240},       // (320, 240)
      {4, 0x8000000044, 0, -20000, 272, 240},
  };
  // Alpha and priority are set once and shared by every case; the quad checks below read them
  // back.
  c.st(kWork, CharacterWork::alpha, uint8_t(180));
  c.st(kWork, CharacterWork::priority, int16_t(30));
  for (const Case& k : cases) {
    // Resetting the sprites and clearing BlendWord before each case makes each case's lines and
    // blend word depend only on that case.
    SpriteInit(c);
    c.st_u64(brc_sym_BlendWord, 0);
    c.st(kWork, CharacterWork::blendmode, k.blend);
    c.st(kWork, CharacterWork::posx, k.x);
    c.st(kWork, CharacterWork::posy, k.y);
    // Records the stack pointer to prove that Print_Build's guest frame pops exactly what it
    // pushed.
    const uint32_t sp = c.sp;
    Print_Build(c, kWork);
    EXPECT_EQ(c.sp, sp);
    EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), k.word) << "blend " << int(k.blend);
    EXPECT_EQ(text_kit::credit_lines(c), (std::vector<text_kit::line>{{"BUILD UP", k.label_x, k.label_y}}))
        << "blend " << int(k.blend);
    // Every quad the label produced must carry the work's depth and alpha, not just the first.
    for (const text_kit::quad& q : text_kit::quads(c)) {
      EXPECT_EQ(q.key, 0x41F00000u) << "the work's depth 30 as a float";
      EXPECT_EQ(q.rgba >> 24, 90u) << "the work's alpha 180, halved for the GS";
    }
  }
}

// Each case fills every kind source. The sources its mode should ignore hold values that would
// change the answer if they were read. The playback case, for example, also sets the gallery bit
// and gallery kinds of 5, yet expects the recorded bytes.
TEST_F(BuildLabel, TheKindBitFollowsTheModeTheReplayOrTheOption) {
  struct Case {
    const char* name;
    uint32_t mode;
    uint8_t replay_state;
    int32_t recorded0, recorded1;  // the replay header's variant bytes (their low bytes)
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
  // Places the replay record so the playback case can store its variant bytes there. Only the low
  // byte of each recorded value is stored, so 0x103 becomes 0x03.
  const uint32_t replay = t.place(brc_sym_ReplayRecord);
  c.st_u32(core_addr(c, brc_sym_gl_info), kGallery);
  for (const Case& k : cases) {
    // Every input is rewritten on each pass, so one case's state cannot leak into the next.
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    c.st(brc_sym_sc, SystemControl::replay_state, k.replay_state);
    c.st(replay, ReplayRecord::variant.at(0), uint8_t(k.recorded0));
    c.st(replay, ReplayRecord::variant.at(1), uint8_t(k.recorded1));
    c.st(kGallery, GalleryInfo::kind.at(0), k.gallery0);
    c.st(kGallery, GalleryInfo::kind.at(1), k.gallery1);
    c.st(brc_sym_story, StoryProgress::kind.at(0), k.story0);
    c.st(brc_sym_story, StoryProgress::kind.at(1), k.story1);
    c.st(brc_sym_userinfo, UserInfo::kind_option.at(0), k.option0);
    c.st(brc_sym_userinfo, UserInfo::kind_option.at(1), k.option1);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.old0);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), k.old1);
    // The random cases start from seed 0. Side 0 draws 32681, which is odd and sets its bit (0x02
    // becomes 0x03). Side 1 draws 179,680,138, which is even, so 0x02 stays 0x02.
    c.st_u32(core_addr(c, brc_sym_RandomSeed), k.seed);
    Read_Playdat(c);
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::character_kind.at(0)), k.kind0) << k.name;
    EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::character_kind.at(1)), k.kind1) << k.name;
  }
}

// Side 0 is random and side 1 has option 1. The seed must step exactly once, showing that only
// random sides consume it.
TEST_F(BuildLabel, ARandomOptionStepsTheSeedOncePerRandomSide) {
  c.st(brc_sym_g_info, GameInfo::mode, 0u);
  c.st(brc_sym_userinfo, UserInfo::kind_option.at(0), int8_t(-1));
  c.st(brc_sym_userinfo, UserInfo::kind_option.at(1), int8_t(1));
  c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), uint8_t(0));
  c.st_u32(core_addr(c, brc_sym_RandomSeed), 1);
  Read_Playdat(c);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_RandomSeed)), 38178u) << "1 x 5497 + 32681, once";
  EXPECT_EQ(c.ld(brc_sym_userinfo, UserInfo::character_kind.at(0)), 0u) << "38178 is even";
}

}  // namespace build_label_test
