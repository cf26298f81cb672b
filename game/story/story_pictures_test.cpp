// The story's pictures, endings and closing page through the story kit (strips 80 in, 40 out): a
// talk's picture with its strip entrance and exit into the fight, its gallery number across three
// characters, the picture that leads to the closing page, an ending's lines and pictures, and the
// closing page's timeline, Start and the story's end.
#include "game/story/story_pictures.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/draw/draw_list.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/addresses.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_kit.h"
#include "game/story/talk.h"
#include "game/story/talk_draw.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/draw_trace.h"

namespace story_pictures_test {

using screen_kit::field_record;
using story_kit::message_def;

constexpr uint32_t kCircle = STORY_CIRCLE, kStart = STORY_START;

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
uint32_t sprite_alpha(ee_f32 a) { return gs_alpha((uint32_t(ee_fpu_cvt_w_s(a * f(255))) & 0xFF) << 24); }
// A quad's centre (its edges are cut to whole pixels, so an odd width puts it half a pixel off).
float cx(const draw_trace::prim& p) { return (p.x0() + p.x1()) / 2; }
float cy(const draw_trace::prim& p) { return (p.y0() + p.y1()) / 2; }
std::vector<draw_trace::prim> of(const std::vector<draw_trace::prim>& p, int32_t slot) {
  std::vector<draw_trace::prim> out;
  for (const draw_trace::prim& q : p)
    if (q.slot == slot) out.push_back(q);
  return out;
}

class Pictures : public story_kit::story_test {
 protected:
  // Character `me`'s story at a talk (scene 1, against 3) whose message list is `list`; the talk has
  // just faded out onto the entry before its end (msg_index `at`) and hands over to the picture.
  void open_at_picture(const std::vector<message_def>& list, int32_t at, int32_t me = 4) {
    ASSERT_NO_FATAL_FAILURE(open_story(me, 3));
    const uint32_t messages = story_kit::plant_messages(c(), 0, list);
    story_kit::plant_scene(c(), me, 1, 1, {.kind = 3, .messages = messages});
    start(STORY_INIT_JOB);
    trace_draws = false;
    const uint32_t talk = core_fn_addr(c(), talk_scene);
    run_until([&](const field_record&) { return word("scene") == talk; }, 30);
    trace_draws = true;
    hand_over(at);
  }
  // The talk's fade-out just ended with the picture scene next.
  void hand_over(int32_t at) {
    set_sw("msg_index", at);
    set_sw("wait", 300);
    set_sw("fade_level", 256);
    set_word("step", core_fn_addr(c(), fadeout));
    set_word("draw", core_fn_addr(c(), draw_talk_scene));
    set_word("scene", core_fn_addr(c(), picture_scene));
  }
  uint32_t word(const char* name) { return uint32_t(sw(name)); }
  void set_word(const char* name, uint32_t v) { set_sw(name, int32_t(v)); }
  field_record field(uint32_t pad0 = 0) {
    field_record r = step({pad0, 0});
    EXPECT_TRUE(r.trap.empty()) << r.trap;
    return r;
  }
  void closing_page(bool autosave);
  // The story pictures' gallery marks (UserInfo's gallery bytes that are set).
  std::vector<uint32_t> marked() {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < GALLERY_ENTRIES; ++i)
      if (c().ld(brc_sym_userinfo, UserInfo::gcheck.at(i)) != 0) out.push_back(i);
    return out;
  }
};

// A talk ending in -(41 + 1) shows story picture 41 (slot 185): its entrance runs 80 fields (scroll
// 640 to 8) with the strips on their ways, then the whole picture stands; Circle sends it out by 16
// columns and 12 rows narrowing over 30 fields under the fast fade-out, then the fight's VS screen.
TEST_F(Pictures, APicturesEntranceAndExit) {
  ASSERT_NO_FATAL_FAILURE(open_at_picture({{1}, {-42}}, 0));
  constexpr int32_t kSlot = 144 + 41;
  field();
  EXPECT_EQ(sw("picture"), 41);
  EXPECT_EQ(sw("scroll"), 640);
  EXPECT_EQ(word("draw"), core_fn_addr(c(), draw_picture_scene));
  struct columns {
    int32_t scroll;
    float left0, left7, right0, right7, top0, top5, bottom0, bottom5;
  };
  // Scroll 640 (O 0): columns at -40 - 128k and 600 + 128k; scroll 320 (O 480, S 360); scroll 8
  // (O 639, S 479: the last columns 1 pixel short of their places).
  const columns kAt[] = {{640, -40, -936, 600, 1496, -40, -680, 440, 1080},
                         {320, 40, 216, 600, 344, 40, 160, 440, 240},
                         {8, 40, 598, 600, 41, 40, 438, 440, 41}};
  int entrance = 0;
  for (;;) {
    const int32_t scroll = sw("scroll");
    const field_record r = field();
    const std::vector<draw_trace::prim> p = of(r.prims, kSlot);
    if (scroll == 0) {
      ASSERT_EQ(p.size(), 1u);
      EXPECT_EQ(p[0].x1() - p[0].x0(), 16.f) << "the whole picture";
      EXPECT_EQ(p[0].v[0].rgba >> 24, sprite_alpha(EE_F32_ONE));
      break;
    }
    ++entrance;
    ASSERT_EQ(p.size(), 28u) << "scroll " << scroll;
    for (const columns& k : kAt) {
      if (k.scroll != scroll) continue;
      EXPECT_NEAR(cx(p[0]), k.left0, 0.5) << scroll;
      EXPECT_NEAR(cx(p[14]), k.left7, 0.5) << scroll;
      EXPECT_NEAR(cx(p[1]), k.right0, 0.5) << scroll;
      EXPECT_NEAR(cx(p[15]), k.right7, 0.5) << scroll;
      EXPECT_NEAR(cy(p[16]), k.top0, 0.5) << scroll;
      EXPECT_NEAR(cy(p[26]), k.top5, 0.5) << scroll;
      EXPECT_NEAR(cy(p[17]), k.bottom0, 0.5) << scroll;
      EXPECT_NEAR(cy(p[27]), k.bottom5, 0.5) << scroll;
    }
    if (scroll == 640) {
      EXPECT_EQ(p[0].v[0].rgba >> 24, sprite_alpha(ee_f32{0x3F4CCCCD})) << "0.4 x zoom 2";
      EXPECT_EQ(p[1].y1() - p[1].y0(), 32.f) << "zoom 2";
    }
    if (scroll == 320) {
      EXPECT_EQ(p[0].v[0].rgba >> 24, sprite_alpha(ee_f32{0x3F000000})) << "0.4 x zoom 1.25";
      // Column 7 from the left shows u 560 to 640 of the picture, row 5 from the top v 400 to 480.
      float u_lo = 99, v_lo = 99;
      for (const draw_trace::vertex& v : p[14].v) u_lo = std::min(u_lo, v.u);
      for (const draw_trace::vertex& v : p[26].v) v_lo = std::min(v_lo, v.v);
      EXPECT_EQ(u_lo, 14.f);
      EXPECT_NEAR(v_lo, 16.f * 400 / 480, 1.f / 16);
    }
  }
  EXPECT_EQ(entrance, 80);
  ASSERT_EQ(word("scene"), core_fn_addr(c(), picture_scene));
  field(kCircle);
  EXPECT_EQ(word("draw"), core_fn_addr(c(), fade_picture_scene));
  EXPECT_EQ(sw("scroll"), 30);
  field_record r = field();
  std::vector<draw_trace::prim> p = of(r.prims, kSlot);
  ASSERT_EQ(p.size(), 28u);
  EXPECT_NEAR(cx(p[0]), 20.f, 0.5);
  EXPECT_NEAR(cx(p[15]), 620.f, 0.5);
  EXPECT_NEAR(cy(p[16]), 20.f, 0.5);
  EXPECT_NEAR(cy(p[27]), 460.f, 0.5);
  EXPECT_EQ(p[0].v[0].rgba >> 24, sprite_alpha(ee_f32{0x3F000000}));
  int exit = 1;
  while (sw("scroll") != 0) {
    field();
    ++exit;
  }
  EXPECT_EQ(exit, 30);
  const std::vector<field_record> rest =
      run_until([&](const field_record& f) { return f.job == 21; }, 10);
  EXPECT_EQ(rest.size(), 4u) << "33 fields of fade-out, the last handing over to go_vs, which changes job";
}

// The gallery number of a talk's picture: the pictures of the characters before (4 each) plus the
// index less the character's first picture (10 x id): 0, 5 and 11 for characters 1, 2 and 3.
TEST_F(Pictures, APictureIsMarkedByItsGalleryNumber) {
  ASSERT_NO_FATAL_FAILURE(open_at_picture({{1}, {-11}}, 0, 1));
  struct row {
    int32_t id, picture;
    uint32_t number;
  };
  std::vector<uint32_t> before = marked();
  uint32_t first = 0;
  for (const row& k : {row{1, 10, 0}, row{2, 21, 5}, row{3, 33, 11}}) {
    c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), int16_t(k.id));
    const uint32_t list = story_kit::plant_messages(c(), uint32_t(k.id), {{1}, {-(k.picture + 1)}});
    story_kit::plant_scene(c(), k.id, 1, 1, {.kind = 3, .messages = list});
    hand_over(0);
    field();
    EXPECT_EQ(sw("picture"), k.picture);
    const std::vector<uint32_t> now = marked();
    ASSERT_EQ(now.size(), before.size() + 1) << "character " << k.id;
    uint32_t added = 0;
    for (uint32_t i : now)
      if (std::find(before.begin(), before.end(), i) == before.end()) added = i;
    if (k.id == 1) first = added;
    EXPECT_EQ(added - first, k.number) << "character " << k.id;
    before = now;
    const field_record r = field();
    EXPECT_EQ(of(r.prims, 144 + k.picture).size(), 28u) << "the entrance of slot 144 + picture";
  }
}

// A picture whose end entry has type 2 leads to the closing page: the picture shrinks away (G above
// 360 whole, 241-360 at G / 360 with alpha (G - 240) / 120), nothing from 240 to 101, then the
// closing mark appears at (480, 360) moved by the shake, over the old-film frame framing the picture's
// frame version. No way out in 1,000 fields; Start fades out over 129 fields into the auto-save job
// (marked to run), or the reset job with the switch off and the mark left alone.
void Pictures::closing_page(bool autosave) {
  {
    ASSERT_NO_FATAL_FAILURE(open_at_picture({{1}, {-42, 0, 0, 0, 2}}, 0));
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(autosave ? 1 : 0));
    c().st(brc_sym_sc, SystemControl::autosave, uint8_t(7));
    trace_draws = false;
    run_until([&](const field_record&) { return sw("scroll") == 0 && sw("fade_level") < 0; }, 100);
    field(kCircle);
    ASSERT_EQ(word("scene"), core_fn_addr(c(), the_end));
    EXPECT_EQ(sw("intro_timer"), 400);
    trace_draws = true;
    constexpr int32_t kPicture = 144 + 41, kFrame = 144 + 4 + 41, kMark = 138;
    for (int32_t g = 400; g >= 0; --g) {
      const field_record r = field();
      const std::vector<draw_trace::prim> pic = of(r.prims, kPicture), mark = of(r.prims, kMark);
      EXPECT_EQ(of(r.prims, kFrame).size(), 3u) << "the framed picture: " << g;
      if (g == 361 || g == 300) {
        ASSERT_EQ(pic.size(), 1u) << g;
        EXPECT_TRUE(mark.empty());
        const ee_f32 half = g == 361 ? f(8) : f(g) / f(360) * f(8);
        EXPECT_EQ(pic[0].x0(), float(ee_fpu_cvt_w_s(f(320) - half))) << g;
        EXPECT_EQ(pic[0].v[0].rgba >> 24, sprite_alpha(g == 361 ? EE_F32_ONE : f(60) / f(120))) << g;
      } else if (g == 200) {
        EXPECT_TRUE(pic.empty() && mark.empty());
      } else if (g == 50 || g == 0) {
        EXPECT_TRUE(pic.empty());
        ASSERT_EQ(mark.size(), 1u) << g;
        EXPECT_NEAR(cx(mark[0]), float(480 + c().ld_s32(story_kit::row_at("op_shift"))), 0.5);
        EXPECT_EQ(mark[0].v[0].rgba >> 24, sprite_alpha(g == 0 ? EE_F32_ONE : f(50) / f(100))) << g;
      }
    }
    EXPECT_EQ(sw("intro_timer"), 0);
    trace_draws = false;
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(field().job, STORY_MAIN_JOB);
    field(kStart);
    EXPECT_EQ(word("scene"), core_fn_addr(c(), the_end_is_the_begin));
    EXPECT_EQ(word("draw"), core_fn_addr(c(), draw_the_end));
    const std::vector<field_record> out =
        run_until([&](const field_record& f) { return f.job != STORY_MAIN_JOB; }, 200);
    EXPECT_EQ(out.size(), 129u) << "the slow fade-out's 129 fields, the last changing the job";
    EXPECT_EQ(out.back().job, autosave ? 45 : 3);
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), autosave ? 255 : 7);
  }
}
TEST_F(Pictures, TheClosingPageWaitsForStartThenAutoSaves) { closing_page(true); }
TEST_F(Pictures, TheClosingPageWaitsForStartThenResetsWithTheSwitchOff) { closing_page(false); }

// An ending (kind 255) of two pictures, character 4: picture 40 with lines 5 and 6, picture 43 with
// line 7, then the closing page. Each line after a picture's first changes over 100 fields and stands
// 300; every picture is marked and restarts track 32; Start in a line's change fades out and the
// entry after the line decides.
TEST_F(Pictures, AnEndingsLinesAndPictures) {
  ASSERT_NO_FATAL_FAILURE(open_story(4, 3));
  const uint32_t list = story_kit::plant_messages(c(), 0, {{5}, {6, 1}, {-44, 0, 0, 0, 3}, {7, 2}, {0}});
  story_kit::plant_scene(c(), 4, 1, 1, {.kind = STORY_ENDING, .stage = 41, .messages = list});
  start(STORY_INIT_JOB);
  trace_draws = false;
  const uint32_t ending = core_fn_addr(c(), ending_scene);
  run_until([&](const field_record&) { return word("scene") == ending; }, 30);
  EXPECT_EQ(sw("picture"), 40);
  const size_t marks = marked().size();
  std::vector<int> chosen;
  int n = 0;
  int32_t line = sw("line_index");
  while (sw("picture") == 40 && n < 2000) {
    field();
    ++n;
    if (sw("line_index") != line) {
      line = sw("line_index");
      chosen.push_back(n);
    }
  }
  ASSERT_EQ(chosen.size(), 3u) << "lines 5 and 6, then the picture entry";
  EXPECT_EQ(chosen[0], 33) << "the first line as the fast fade-in ends";
  // The first line's change is its 30-field entrance, from the picture entrance's last field on.
  EXPECT_EQ(chosen[1], 80 + 30 + 300 - 1);
  EXPECT_EQ(n, chosen[1] + 100 + 300 + 33) << "the second line's change and stand, then the fast fade-out";
  EXPECT_EQ(sw("ed_line"), 3);
  EXPECT_EQ(marked().size(), marks + 1) << "picture 43 marked";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), 32);

  // Line 7 of picture 43 stands; the end entry then takes it to the closing page, its line leaving
  // under the picture.
  c().st_u32(core_addr(c(), brc_sym_BgmTrack), 0);
  run_until([&](const field_record&) { return word("scene") == core_fn_addr(c(), the_end); }, 800);
  EXPECT_EQ(sw("line_index"), 4);
  EXPECT_EQ(sw("intro_timer"), 400);
  trace_draws = true;
  const field_record r = field();
  EXPECT_EQ(of(r.prims, 143 + 7).size(), 1u) << "line 7 leaving";
  EXPECT_EQ(of(r.prims, 144 + 43).size(), 1u) << "over its picture";
}

// Start while a line changes: the fast fade-out, then the entry after the current line decides: a
// picture entry shows the next picture (its lines then run as usual), anything else ends the story.
TEST_F(Pictures, StartInALinesChange) {
  ASSERT_NO_FATAL_FAILURE(open_story(4, 3));
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(0));
  const uint32_t list = story_kit::plant_messages(c(), 0, {{5}, {-44, 0, 0, 0, 3}, {6}, {7}, {0}});
  story_kit::plant_scene(c(), 4, 1, 1, {.kind = STORY_ENDING, .stage = 41, .messages = list});
  start(STORY_INIT_JOB);
  trace_draws = false;
  const uint32_t ending = core_fn_addr(c(), ending_scene);
  run_until([&](const field_record&) { return word("scene") == ending; }, 30);
  run_until([&](const field_record&) { return sw("line_index") == 0; }, 100);
  field();
  ASSERT_NE(c().ld_s32(story_kit::row_at("box_anim")), 0) << "the line still moves";
  field(kStart);
  EXPECT_EQ(word("step"), core_fn_addr(c(), fadeout));
  run_until([&](const field_record&) { return sw("picture") == 43; }, 40);
  // The next picture's lines run: the first comes once the wait the cut line left has run out, and
  // stands; the next one follows after 300 fields.
  run_until([&](const field_record&) { return sw("line_index") == 2; }, 400);
  const std::vector<field_record> stand = run_until([&](const field_record&) { return sw("line_index") == 3; }, 600);
  EXPECT_GT(stand.size(), 300u);
  field();
  field(kStart);
  const std::vector<field_record> out = run_until([&](const field_record& f) { return f.job != STORY_MAIN_JOB; }, 40);
  EXPECT_EQ(out.back().job, 3) << "line 7 is no picture entry: the story ends";
}

}  // namespace story_pictures_test
