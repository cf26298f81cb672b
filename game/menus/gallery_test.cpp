// The gallery screen through the screens' kit: a synthetic picture table (challenge pictures 0-31,
// user pictures 32-39, story 40-81, endings 82-97) with challenge records and number texts, the menu
// file of 205 tiny sets, and the challenges' rules faked from their lines (gallery.h). The jobs 27-29 run field by field from the title's boot.
#include "game/menus/gallery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/player.h"
#include "game/battle/random.h"
#include "game/records/rows/player.h"
#include "game/draw/rows/textures.h"
#include "game/draw/textures.h"
#include "game/effects/stage_bg.h"
#include "game/menus/gallery_kit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/ranking.h"
#include "game/records/rows/gallery.h"
#include "game/menus/rows/gallery_records.h"
#include "game/menus/rows/gallery_screen.h"
#include "game/records/rows/info.h"
#include "game/menus/rows/ranking.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/memory_card.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/jobs.h"
#include "game/system/rows/memory_card.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "testing/screen_kit.h"

namespace gallery_test {

using screen_kit::field_record;
using screen_kit::held;
using namespace gallery_kit;
// Adds nothing to gallery_kit's screen fixture. Each test below first calls open() under
// ASSERT_NO_FATAL_FAILURE, so a failed set-up ends the test before any of its cases run.
class Gallery : public gallery_kit::gallery_screen {};

// ---- The set-up and the menu file --------------------------------------------------------------------

TEST_F(Gallery, StartsOnTheRememberedPictureWhileItIsListedElsePictureZero) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct Case {
    int32_t remembered;
    bool kesto_listed;
    int32_t shown;
  } cases[] = {{9, false, 9}, {26, false, 0}, {26, true, 26}, {97, false, 97}};
  for (const Case& k : cases) {
    listed(26, k.kesto_listed);
    cleared(5);
    c().st(kRecord, GalleryInfo::gcheck.at(6), 1);  // a copy from an earlier visit, replaced
    c().st(kRecord, GalleryInfo::pict, k.remembered);
    c().st_u32(core_addr(c(), brc_sym_gallery_sel), 3);
    c().st_u32(core_addr(c(), brc_sym_gallery_next_job), 45);
    // Job 27 is the set-up: it finishes in one field and hands over to 28.
    start(27);
    const field_record init = field();
    EXPECT_EQ(init.job, 28) << k.remembered;
    EXPECT_EQ(pict(), k.shown) << k.remembered;
    EXPECT_EQ(sel(), GALLERY_CHALLENGE);
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_gallery_next_job)), 0);
    // The check bytes are rebuilt from the clear state. Challenge 5, cleared through cleared(5),
    // reads 1. Byte 6, set only in the record, reads 0.
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::gcheck.at(5)), 1);
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::gcheck.at(6)), 0);
    // The start byte of 26 follows its listing, and byte 98 (past the last picture, 97) stays 0.
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::gstart.at(26)), k.kesto_listed ? 1 : 0);
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::gstart.at(98)), 0);
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::half_28), -1) << "both selection bytes 255";
    const uint32_t slots = core_addr(c(), brc_sym_FileSlot);
    // The menu file goes to file slot 1 as file 152, and the screen keeps that slot's buffer as
    // its menu file.
    EXPECT_EQ(c().ld(slots, FileSlot::file.at(1)), 152);
    EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_gallery_menu_file)), c().ld(slots, FileSlot::buffer.at(1)));
  }
}

TEST_F(Gallery, TheMenuFilesTexturesFillSlots32To236AndTheThumbnailsStartSliding) {
  ASSERT_NO_FATAL_FAILURE(open());
  c().st(kRecord, GalleryInfo::pict, 0);
  start(27);
  // Runs fields until job 29 reaches step 1, giving up after 200. An empty result means the menu
  // never came up.
  const auto fields = run_until([](const field_record& r) { return r.job == 29 && r.step == 1; }, 200);
  ASSERT_FALSE(fields.empty());
  const uint32_t file = c().ld_u32(core_addr(c(), brc_sym_gallery_menu_file));
  // Set n lands in texture slot 32 + n. So the 205 sets fill slots 32 to 236, and set 98 (picture
  // 0's caption) sits at 130.
  EXPECT_EQ(slot_source(32), file + screen_kit::set_offset(kMenuSets, 0));
  EXPECT_EQ(slot_source(130), file + screen_kit::set_offset(kMenuSets, 98)) << "picture 0's caption";
  EXPECT_EQ(slot_source(236), file + screen_kit::set_offset(kMenuSets, 204));
  EXPECT_EQ(slot_source(237), 0u);
  // The word just past the 205-word table reads 0 once the file is prepared.
  EXPECT_EQ(c().ld_u32(file + 4 * kMenuSets), 0u) << "the end mark becomes the table's end";
  // The eight thumbnail copies start with slide counters 32, 36, …, 60, four apart.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(slide(i), int32_t(32 + 4 * i)) << i;
  // Prepared again (a second visit finds the table linked): the same textures in the same slots.
  const std::vector<uint32_t> linked = {c().ld_u32(file), c().ld_u32(file + 4 * 204)};
  Gallery_Main_Init(c(), file, 32);
  EXPECT_EQ(c().ld_u32(file), linked[0]);
  EXPECT_EQ(c().ld_u32(file + 4 * 204), linked[1]);
  EXPECT_EQ(slot_source(236), file + screen_kit::set_offset(kMenuSets, 204));
}

TEST_F(Gallery, AMenuFileWithoutItsEndMarkTrapsAtTheFilesEnd) {
  // The word after the table is overwritten with 0x20202020, so the table has no end mark anywhere
  // in the file.
  brc_test::bytes f = screen_kit::screen_file(kMenuSets, 4, 4, 0x10);  // no texel word reads as -1
  f[4 * kMenuSets] = f[4 * kMenuSets + 1] = f[4 * kMenuSets + 2] = f[4 * kMenuSets + 3] = 0x20;
  ASSERT_NO_FATAL_FAILURE(open(f));
  c().st(kRecord, GalleryInfo::pict, 0);
  start(27);
  field_record last;
  // Stops at the first trap, at job 29 step 1, or after 200 fields. The expectations below need
  // the trap, raised by Gallery_Main_Init at the file's end.
  for (int n = 0; n < 200 && last.trap.empty() && !(last.job == 29 && last.step == 1); ++n) last = step();
  EXPECT_NE(last.trap.find("Gallery_Main_Init"), std::string::npos) << last.trap;
  EXPECT_NE(last.trap.find("file's end"), std::string::npos) << last.trap;
}

// ---- The menu --------------------------------------------------------------------------------------

TEST_F(Gallery, ItemsAreFaintWhereThePictureRefusesThem) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Only challenge 1 is cleared. Challenge 0 is the locked case, and 32 and 40 stand for a user
  // picture and an unseen story picture.
  cleared(1);
  struct Case {
    int32_t pict;
    int32_t sel;
    uint32_t challenge, view;  // the items' alpha as the GS takes it: 255, 96 and 16 halved
  } cases[] = {
      {1, 0, 128, 48},   // a cleared challenge
      {0, 2, 48, 8},     // a challenge not won yet
      {32, 1, 8, 128},   // a user picture
      {40, 4, 8, 8},     // a story picture not seen
  };
  for (const Case& k : cases) {
    to_menu(k.pict, k.sel);
    const field_record r = field();
    const auto* title = dc(r, "GALLERY MODE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, 0);
    EXPECT_EQ(title->alpha, 128u);
    const char* items[] = {"CHALLENGE", "VIEW", "RESULT", "BONUS", "TITLE"};
    // Items sit at x 80, 32 pixels apart from y 88, so TITLE (item 4) is at 216.
    for (int32_t i = 0; i < GALLERY_ITEMS; ++i) {
      const auto* t = dc(r, items[i]);
      ASSERT_NE(t, nullptr) << items[i];
      EXPECT_EQ(t->font, 1);
      EXPECT_EQ(t->x, 80.0f);
      EXPECT_EQ(t->y, float(88 + 32 * i));
      // CHALLENGE and VIEW take the alpha the picture allows. The other items are 128 under the
      // cursor and 48 elsewhere.
      const uint32_t want = i == 0 ? k.challenge : i == 1 ? k.view : i == k.sel ? 128u : 48u;
      EXPECT_EQ(t->alpha, want) << "picture " << k.pict << " " << items[i];
    }
  }
}

TEST_F(Gallery, TheInformationPanelNamesThePicturesKind) {
  ASSERT_NO_FATAL_FAILURE(open());
  // Listing 26 lets its panel show the KESTO level.
  listed(26, true);
  // Each line as the credit font's runs join it: its label and its value, 12 pixels a letter apart.
  struct Case {
    int32_t pict;
    std::vector<std::string> lines;
  } cases[] = {
      {2, {"NO  P2 @256", "PLAYER  CH3 @276", "ENEMY  CH8 @296", "LEVEL  EASY @316"}},
      {13, {"NO  P13 @256", "PLAYER  CH14 @276", "ENEMY  CH1 @296", "LEVEL  NORMAL @316"}},
      {17, {"NO  P17 @256", "PLAYER  CH18 @276", "ENEMY  CH5 @296", "LEVEL  HARD @316"}},
      {26, {"NO  P26 @256", "PLAYER  CH9 @276", "ENEMY  CH14 @296", "LEVEL  KESTO @316"}},
      {33, {"USER GALLERY @256", "NO  P33 @296"}},
      {50, {"STORY GALLERY @256", "NO  P50 @296"}},
      {90, {"ENDING GALLERY @256", "NO  P90 @296"}},
  };
  for (const Case& k : cases) {
    to_menu(k.pict, 2);
    const field_record r = field();
    std::vector<std::string> panel;
    for (const draw_trace::text& t : r.texts) {
      // Only texts inside the panel's window count: x from 96 up to 320, y from 256 to 316.
      if (t.x < 96 || t.x >= 320 || t.y < 256 || t.y > 316) continue;
      panel.push_back(t.s + " @" + std::to_string(int(t.y)));
      // The labels are right-aligned in six letters; the values start at 192.
      const size_t gap = t.s.find("  ");
      if (gap != std::string::npos) {
        EXPECT_EQ(t.x + 12.0f * float(gap + 2), 192.0f) << t.s;
      }
      EXPECT_EQ(t.alpha, 128u) << t.s;
    }
    EXPECT_EQ(panel, k.lines) << "picture " << k.pict;
  }
}

TEST_F(Gallery, BrowsingSkipsUnlistedPicturesAndWraps) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct Case {
    int32_t from;
    uint32_t key;
    bool kesto;
    int32_t to;
  } cases[] = {
      {23, kRight, false, 32}, {23, kRight, true, 24}, {97, kRight, false, 0},
      {0, kLeft, false, 97},   {32, kLeft, false, 23}, {33, kLeft, false, 32},
  };
  for (const Case& k : cases) {
    for (uint32_t n = 24; n < 32; ++n) listed(n, k.kesto);
    to_menu(k.from, 2);
    field();
    const field_record r = field({k.key, 0});
    EXPECT_EQ(pict(), k.to) << k.from;
    // Each move plays SOUND_MENU_MOVE once and leaves the cursor on RESULT.
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_MENU_MOVE}) << k.from;
    EXPECT_EQ(sel(), 2);
  }
}

TEST_F(Gallery, AHeldDirectionRepeatsAfter20FieldsThenEvery4AndUpTakesPrecedence) {
  ASSERT_NO_FATAL_FAILURE(open());
  to_menu(0, 2);
  std::vector<int32_t> moved;
  // Right is held on the second pad for 33 fields. The picture changes on fields 0, 20, 24, 28 and
  // 32.
  for (int32_t f = 0; f < 33; ++f) {
    const int32_t before = pict();
    field({0, kRight});  // the second pad
    if (pict() != before) moved.push_back(f);
  }
  EXPECT_EQ(moved, (std::vector<int32_t>{0, 20, 24, 28, 32}));
  field();
  const int32_t at = pict();
  // With Up and Right pressed together, only Up acts. Picture 'at' has VIEW locked, so the cursor
  // skips from RESULT over it to CHALLENGE.
  field({kUp | kRight, 0});
  EXPECT_EQ(pict(), at) << "Up and Right together only move the cursor";
  EXPECT_EQ(sel(), GALLERY_CHALLENGE) << "from RESULT over the picture's locked VIEW";
}

TEST_F(Gallery, TheCursorNeverRestsOnAnItemThePictureRefuses) {
  ASSERT_NO_FATAL_FAILURE(open());
  cleared(1);
  struct Case {
    const char* what;
    int32_t pict, sel;
    uint32_t key;
    int32_t want_sel, want_pict;
  } cases[] = {
      {"user picture, Down from TITLE", 32, 4, kDown, 1, 32},
      {"user picture, Up from VIEW", 32, 1, kUp, 4, 32},
      {"locked challenge, Down from CHALLENGE", 0, 0, kDown, 2, 0},
      {"locked challenge, Up from RESULT", 0, 2, kUp, 0, 0},
      {"locked story picture, Up from RESULT", 40, 2, kUp, 4, 40},
      {"locked story picture, Down from TITLE", 40, 4, kDown, 2, 40},
      {"cleared challenge, Down from CHALLENGE", 1, 0, kDown, 1, 1},
      {"cleared challenge, Up from CHALLENGE", 1, 0, kUp, 4, 1},
      {"CHALLENGE onto a user picture", 23, 0, kRight, 1, 32},
      {"VIEW onto a locked challenge", 32, 1, kLeft, 2, 23},
      {"VIEW onto a cleared challenge", 2, 1, kLeft, 1, 1},
  };
  for (const Case& k : cases) {
    to_menu(k.pict, k.sel);
    field();
    field({k.key, 0});
    EXPECT_EQ(sel(), k.want_sel) << k.what;
    EXPECT_EQ(pict(), k.want_pict) << k.what;
  }
}

TEST_F(Gallery, ThumbnailsSlideInFromTheRightAndTheCaptionStands) {
  ASSERT_NO_FATAL_FAILURE(open());
  cleared(1);
  to_menu(1, 1);
  std::vector<field_record> fields;
  // Picture 1's thumbnail copies are texture 33 (32 + picture), and its caption is 131 (130 +
  // picture).
  for (int f = 0; f < 62; ++f) fields.push_back(field());
  const auto xs = [&](int f) {
    std::vector<float> out;
    for (const auto* p : sprites(fields[size_t(f)], 33)) out.push_back(p->x0());
    return out;
  };
  ASSERT_EQ(xs(0).size(), 8u);
  // Every copy starts at x 652, which is 300 right of its resting x of 352. Copy 0 settles by
  // field 32 and copy 7 by field 60.
  EXPECT_EQ(xs(0), std::vector<float>(8, 652.0f)) << "all eight wait right of the screen";
  EXPECT_EQ(xs(8)[0], 652.0f) << "copy 0's countdown is 24: its sum reaches 300";
  EXPECT_EQ(xs(9)[0], 628.0f) << "23: 352 + 276";
  EXPECT_EQ(xs(31)[0], 353.0f);
  EXPECT_EQ(xs(32)[0], 352.0f);
  EXPECT_EQ(xs(59)[7], 353.0f);
  EXPECT_EQ(xs(60), std::vector<float>(8, 352.0f));
  EXPECT_EQ(xs(61), std::vector<float>(8, 352.0f));
  // The first copy opaque, each later one an eighth fainter (GS alpha 0x80 opaque).
  const auto copies = sprites(fields[60], 33);
  // Alpha 128 - 16i: copy 0 is 128, copy 7 is 16.
  for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(copies[i]->v[0].rgba >> 24, 128u - 16u * i) << i;
  for (const field_record& r : fields) {
    const auto caption = sprites(r, 131);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0]->x0(), 70.0f);
    EXPECT_EQ(caption[0]->y0(), 320.0f);
    EXPECT_EQ(caption[0]->v[0].rgba >> 24, 96u) << "0.75";
  }
  // A picture that cannot be viewed shows its caption alone.
  to_menu(0, 2);
  const field_record locked = field();
  EXPECT_TRUE(sprites(locked, 32).empty());
  EXPECT_EQ(sprites(locked, 130).size(), 1u);
}

TEST_F(Gallery, TheBackgroundDarkensByEightEveryThirdStep) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct Case {
    int32_t cnt, sub;
    uint32_t top_left, top_right;  // red
    int32_t cnt_after, sub_after;
  } cases[] = {{0, 0, 64, 32, 0, 1}, {0, 2, 62, 30, 8, 0}, {56, 2, 6, 0, 64, 0}, {64, 0, 0, 0, 64, 1}};
  for (const Case& k : cases) {
    to_menu(0, 4);
    start(29, 10, 0);
    c().st_u32(core_addr(c(), brc_sym_gallery_fade_cnt), uint32_t(k.cnt));
    c().st_u32(core_addr(c(), brc_sym_gallery_fade_step), uint32_t(k.sub));
    const field_record r = field();
    const draw_trace::prim* box = nullptr;
    const std::vector<draw_trace::prim> boxes = draw_trace::boxes(c());
    for (const draw_trace::prim& p : boxes)
      if (p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480) box = &p;
    ASSERT_NE(box, nullptr) << k.cnt;
    for (const draw_trace::vertex& v : box->v) {
      // Only the red and green and blue bits are compared. The bottom-right corner is always 0,
      // the top-left takes the first value, and the other corners take the second.
      const uint32_t want = v.x == 0 && v.y == 0 ? k.top_left : v.x == 640 && v.y == 480 ? 0 : k.top_right;
      EXPECT_EQ(v.rgba & 0xFFFFFF, want) << k.cnt << " " << k.sub << " at " << v.x << "," << v.y;
    }
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_gallery_fade_cnt)), k.cnt_after);
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_gallery_fade_step)), k.sub_after);
    EXPECT_TRUE(r.shows("TITLE")) << "the menu texts over it";
  }
}

// ---- Leaving and the pages ------------------------------------------------------------------------

TEST_F(Gallery, LeavingFadesOutThenGoesToTheAutoSaveOrTheReset) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct Case {
    const char* what;
    int32_t sel;
    uint32_t press;
    uint8_t autosave_option;
    int32_t sound, job;
  } cases[] = {
      {"Cross, auto-save off", 0, kCross, 0, SOUND_MENU_CANCEL, kResetJob},
      {"Cross, auto-save on", 2, kCross, 1, SOUND_MENU_CANCEL, kAutoSaveJob},
      {"TITLE, auto-save on", 4, kCircle, 1, SOUND_MENU_DECIDE, kAutoSaveJob},
      {"TITLE, auto-save off", 4, kCircle, 0, SOUND_MENU_DECIDE, kResetJob},
  };
  for (const Case& k : cases) {
    cleared(1);
    // The option is set, and the system's auto-save byte is cleared, before each case. A 255
    // afterwards can then only come from this leave.
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), k.autosave_option);
    c().st(brc_sym_sc, SystemControl::autosave, uint8_t(0));
    to_menu(1, k.sel);
    field();
    // The press comes from the second pad. Cross leaves from any item with the cancel sound, and
    // Circle leaves only on TITLE, with the decide sound. Both go to step 10.
    const field_record press = field({0, k.press});
    EXPECT_EQ(sounds, std::vector<int32_t>{k.sound}) << k.what;
    EXPECT_EQ(press.step, 10) << k.what;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_gallery_next_job)), k.job) << k.what;
    int32_t n = 0;
    field_record r;
    while (n < 40 && (r = field()).job == 29) ++n;
    // The case counts fields still on job 29 after the press. Twenty of them pass before the job
    // changes.
    EXPECT_EQ(n, 20) << k.what << ": the 20 fields of the fade (the first starts it), then the hand-over";
    EXPECT_EQ(r.job, k.job) << k.what;
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), k.job == kAutoSaveJob ? 255 : 0) << k.what;
  }
}

TEST_F(Gallery, ResultAndBonusPagesDrawOverTheBoxUntilCross) {
  ASSERT_NO_FATAL_FAILURE(open());
  cleared(1);
  for (int32_t item : {GALLERY_RESULT, GALLERY_BONUS}) {
    // What only the page shows: the result page's STORY row, the first count's opening on the bonus page.
    const std::string page = item == GALLERY_RESULT ? "STORY" : "LAMBRECHT";
    to_menu(1, item);
    field();
    const field_record press = field({kCircle, 0});
    // RESULT opens step 30 and BONUS opens step 40.
    EXPECT_EQ(press.step, item == GALLERY_RESULT ? 30 : 40);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_MENU_DECIDE});
    // While a page is open, Circle, Up and Right change nothing: no step, no sound, no picture.
    const field_record open_page = field({kCircle | kUp | kRight, 0});
    EXPECT_TRUE(open_page.shows(page)) << page;
    EXPECT_FALSE(open_page.shows("CHALLENGE")) << "the page in place of the menu";
    EXPECT_EQ(open_page.step, press.step) << "other buttons do nothing";
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(pict(), 1);
    bool box = false;
    const std::vector<draw_trace::prim> boxes = draw_trace::boxes(c());
    for (const draw_trace::prim& p : boxes)
      box = box || (p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480);
    EXPECT_TRUE(box) << page;
    field();
    // Cross closes the page in the field it is pressed, which still draws the page. The step goes
    // back to 1 with the timer at 0 and every slide counter at 0. The menu is drawn from the
    // following field.
    const field_record back = field({kCross, 0});
    EXPECT_TRUE(back.shows(page)) << "the page is drawn in the field Cross leaves it";
    EXPECT_EQ(back.step, 1);
    EXPECT_EQ(back.timer, 0);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(slide(i), 0) << "no slide back on the menu";
    EXPECT_TRUE(field().shows("CHALLENGE")) << page;
  }
}

// ---- A challenge ------------------------------------------------------------------------------------

TEST_F(Gallery, AChallengeEntersBothSidesPlayerFirstAndLeavesForTheVsScreen) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct Case {
    int32_t pict;
    int pad;                 // the pad pressing Circle
    uint8_t colour;          // the opponent's
    uint8_t opponent_cpu;    // the computer flag of the opponent's side
  } cases[] = {{4, 0, 0, 1}, {4, 1, 0, 1}, {5, 0, 5, 1}, {6, 1, 9, 1}, {7, 0, 0, 0}};
  for (const Case& k : cases) {
    to_menu(k.pict, 0);
    field();
    c().st(brc_sym_sc, SystemControl::entry_side, uint8_t(2));
    // A seed whose next two draws give different variants, so their order shows.
    brc_test::test_core scratch;
    const uint32_t seed_at = scratch.place(brc_sym_RandomSeed);
    uint32_t seed = 1;
    for (;; ++seed) {
      scratch.c.st_u32(seed_at, seed);
      const int32_t a = Random(scratch.c) % 3;
      const int32_t b = Random(scratch.c) % 3;
      if (a != b) break;
    }
    scratch.c.st_u32(seed_at, seed);
    const int32_t first = Random(scratch.c) % 3;
    const int32_t second = Random(scratch.c) % 3;
    c().st_u32(core_addr(c(), brc_sym_RandomSeed), seed);
    const int32_t side = k.pad;
    const int32_t other = side ^ 1;
    c().st_u32(core_addr(c(), brc_sym_StageNumber), uint32_t(kStageUnchosen));
    const field_record r = field(k.pad == 0 ? held{kCircle, 0} : held{0, kCircle});
    const std::string what = "picture " + std::to_string(k.pict) + " pad " + std::to_string(k.pad);
    EXPECT_EQ(r.step, 20) << what;
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_MENU_DECIDE}) << what;
    EXPECT_NE(stage_number(), kStageUnchosen) << what << ": the challenge chose its stage";
    // The picture's rules in the record, for the player's side and the opponent's.
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::side), side) << what;
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::chara.at(uint32_t(side))), int32_t(player_of(uint32_t(k.pict)))) << what;
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::chara.at(uint32_t(other))), int32_t(enemy_of(uint32_t(k.pict)))) << what;
    EXPECT_EQ(c().ld(kRecord, GalleryInfo::cpu_level), 3) << what;
    const uint32_t g = brc_sym_g_info;
    // The mode word sets the player's side bit (1 for side 0, 2 for side 1) together with 0x8000.
    EXPECT_EQ(c().ld(g, GameInfo::mode), (1u << side) | 0x8000u) << what;
    EXPECT_EQ(c().ld(g, GameInfo::running), 1) << what;
    EXPECT_EQ(c().ld(g, GameInfo::player_side), side) << what;
    const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
    EXPECT_EQ(c().ld(ids, PlayerCharacterId::side.at(uint32_t(side))), int16_t(player_of(uint32_t(k.pict)))) << what;
    EXPECT_EQ(c().ld(ids, PlayerCharacterId::side.at(uint32_t(other))), int16_t(enemy_of(uint32_t(k.pict)))) << what;
    EXPECT_EQ(c().ld(g, GameInfo::side_state.at(uint32_t(side))), 0) << what;
    EXPECT_EQ(c().ld(g, GameInfo::side_state.at(uint32_t(other))), k.colour) << what;
    EXPECT_EQ(c().ld(g, GameInfo::over.at(uint32_t(side))), 0) << what << ": the player is human";
    EXPECT_EQ(c().ld(g, GameInfo::over.at(uint32_t(other))), k.opponent_cpu) << what;
    EXPECT_EQ(c().ld(g, GameInfo::byte_34.at(0)), 1) << what;
    EXPECT_EQ(c().ld(g, GameInfo::byte_34.at(1)), 1) << what;
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::entry_side), 0) << what;
    // For every picture but 5, the field makes two draws and the player's side gets the first one.
    // So swapping the pad swaps which side receives which variant.
    if (k.pict != 5) {
      EXPECT_EQ(r.draws, 2) << what;
      EXPECT_EQ(c().ld(g, GameInfo::voice.at(uint32_t(side))), first) << what << ": the player entered first";
      EXPECT_EQ(c().ld(g, GameInfo::voice.at(uint32_t(other))), second) << what;
    }
    const uint32_t card = core_addr(c(), brc_sym_MemoryControl);
    // Polling is forced on before the fade. Its value after the hand-over shows whether the
    // leaving job turned it off, which depends on BRC_RELEASE_VALUE.
    c().st(card, MemoryControl::poll, 1u);
    int32_t n = 0;
    field_record last;
    while (n < 40 && (last = field()).job == 29) ++n;
    EXPECT_EQ(n, 20) << what << ": the 20 fields of the fade (the first starts it), then the hand-over";
    EXPECT_EQ(last.job, kChallengeJob) << what;
    EXPECT_EQ(c().ld(card, MemoryControl::poll), BRC_RELEASE_VALUE == 1 ? 0u : 1u)
        << what << ": KR closes the card layer's polling, JP leaves it";
  }
}

// ---- The loading job, on its own Core -------------------------------------------------------------

TEST(GalleryLoading, NowLoadingBlinks32FieldsOn32OffUntilTheLoaderIsIdle) {
  menu_kit::menu_core m;
  brc_test::write_data(m.c, brc_data_gallery);
  const uint32_t loader = core_addr(m.c, brc_sym_FileLoader);
  m.c.st(loader, FileLoader::state, FILE_READING);
  m.c.st(loader, FileLoader::unpack, -1);
  const uint32_t jobs = core_addr(m.c, brc_sym_JobMode);
  m.c.st(jobs, JobState::mode, 28);
  std::string shown;
  for (uint32_t n = 0; n < 128; ++n) {
    // The field counter runs from 0x300. The text is hidden while 32 is clear in the counter and
    // shown while it is set, giving 32 fields off, then 32 on, twice over 128 fields.
    m.c.st_u32(core_addr(m.c, brc_sym_field_counter), 0x300 + n);
    m.clear_list();
    GalleryLoad(m.c);
    const auto t = m.texts();
    shown += t.empty() ? '.' : '#';
    if (!t.empty()) {
      ASSERT_EQ(t.size(), 1u);
      EXPECT_EQ(t[0], (draw_trace::text{"NOW LOADING", 280, 240, 128, t[0].depth}));
    }
  }
  EXPECT_EQ(shown, std::string(32, '.') + std::string(32, '#') + std::string(32, '.') + std::string(32, '#'));
  // While the loader is still reading, the job stays 28.
  EXPECT_EQ(m.c.ld(jobs, JobState::mode), 28);
  m.c.st(loader, FileLoader::state, FILE_IDLE);
  m.clear_list();
  // The first call that finds the loader idle moves the job to 29 and draws nothing in that field.
  GalleryLoad(m.c);
  EXPECT_EQ(m.c.ld(jobs, JobState::mode), 29);
  EXPECT_TRUE(m.texts().empty());
}

}  // namespace gallery_test
