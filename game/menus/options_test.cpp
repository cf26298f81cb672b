// The option menu's jobs through the screens' kit: job 47 waits for its file and sets the screen up;
// job 48's menu moves with the menu repeat, opens its pages and runs them in bit order, and leaves
// through the fade and the real auto-save to the title. Also the host's confirm-button contract over
// the real key configuration page.
#include "game/menus/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/textures.h"
#include "game/menus/auto_save.h"
#include "game/menus/card_page.h"
#include "game/menus/key_config.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/card_page.h"
#include "game/menus/ranking.h"
#include "game/menus/rows/ranking.h"
#include "game/menus/rows/key_config.h"
#include "game/menus/rows/options.h"
#include "game/records/rows/scenes.h"
#include "game/modes/modes_kit.h"
#include "game/modes/sound_test_rows.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/memory_card.h"
#include "game/system/rows/system_save.h"
#include "game/system/rows/sound_requests.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/system/userinfo.h"
#include "host/core/pad.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"
#include "testing/screen_kit.h"

namespace options_test {

using screen_kit::field_record;
using screen_kit::held;
constexpr uint32_t kPageCode = 0x1F8000;  // where the pages' table functions get their symbols
constexpr uint32_t kCircle = 0x20, kCross = 0x40, kStart = 0x800, kUp = 0x1000, kDown = 0x4000;

class Options : public screen_kit::screen_test {
 protected:
  // The screen's file (the background set is entry 139 of its table), the jobs named, the host at
  // the title; the screen's title text planted; unless `bare`, job 47 run to its end (the
  // background in its slot, the fonts set up).
  void open(bool bare = false) {
    name_job(47, "OptionMenuInit");
    name_job(48, "OptionMenuMain");
    add_file(161, screen_kit::screen_file(140, 2, 2));
    // The functions the pages reach through their tables: addresses in the executable's symbol table.
    extend_executable([](brc_test::boot_image& img) {
      const char* names[] = {"rank_normal",    "rank_survival",     "stst_mode",     "stst_bgm_vol",  "stst_bgm",
                             "stst_se",        "stst_voice",        "stst_exit",     "stst_font_mode", "stst_font_bgm_vol",
                             "stst_font_bgm",  "stst_font_se",      "stst_font_voice", "stst_font_exit"};
      uint32_t at = kPageCode;
      for (const char* name : names) img.function(name, at += 0x40);
    });
    ASSERT_NO_FATAL_FAILURE(open_screen());
    const std::string title = "OPTION";
    const uint32_t at = core_addr(c(), brc_sym_OptionTitle);
    for (size_t i = 0; i <= title.size(); ++i) c().st_u8(at + uint32_t(i), uint8_t(title.c_str()[i]));
    ear = std::make_unique<menu_kit::sound_ear>(c());
    watch("cursor", core_addr(c(), brc_sym_OptionCursor));
    watch("page", brc_sym_opt, OptionMenu::page);
    watch("fade_end", core_addr(c(), brc_sym_FadeState), FadeState::end_flag);
    if (!bare) init();
  }
  void init() {
    start(47);
    run_until([](const field_record& r) { return r.job == 48; }, 20);
    ear->heard();
  }
  // The menu running (job 48, step 1) with the cursor and the page word planted.
  void at_menu(int32_t cursor, int32_t page = 0) {
    start(48, 1);
    c().st_u32(core_addr(c(), brc_sym_OptionCursor), uint32_t(cursor));
    c().st(brc_sym_opt, OptionMenu::page, page);
    c().st(brc_sym_sc, SystemControl::menu_repeat.at(0), 0);
    c().st(brc_sym_sc, SystemControl::menu_repeat.at(1), 0);
  }
  // One field and its sounds; `calls` names the ranking drawer whose page it drew (the arcade's
  // first page shows its total table).
  field_record field(held h = {}) {
    calls.clear();
    field_record r = step(h);
    sounds = ear->heard();
    for (const draw_trace::text& t : r.texts)
      if (t.s == "TOTAL RANKING") calls.push_back("rank_normal");
    return r;
  }
  // The background's sprites (slot 48) and the untextured boxes of a field.
  static int32_t pictures(const field_record& r) {
    return int32_t(std::count_if(r.prims.begin(), r.prims.end(), [](const draw_trace::prim& p) { return p.slot == 48; }));
  }
  static int32_t boxes(const field_record& r) {
    return int32_t(std::count_if(r.prims.begin(), r.prims.end(), [](const draw_trace::prim& p) { return p.slot < 0; }));
  }
  int32_t dc_count(const field_record& r, const std::string& s) {
    return int32_t(std::count_if(r.dc_texts.begin(), r.dc_texts.end(), [&](const draw_trace::dc_text& t) { return t.s == s; }));
  }

  std::unique_ptr<menu_kit::sound_ear> ear;
  std::vector<std::string> calls;
  std::vector<int32_t> sounds;
};

// Job 47 repeats until file 161 is in: then the screen's data is set up and job 48 follows; its first
// field starts the menu at GAME OPTIONS with the page word 0 and both repeat counters 0.
TEST_F(Options, InitWaitsForItsFileThenTheMenuStarts) {
  ASSERT_NO_FATAL_FAILURE(open(true));
  start(47);
  c().st(brc_sym_sc, SystemControl::menu_repeat.at(0), 9);
  c().st(brc_sym_sc, SystemControl::menu_repeat.at(1), 9);
  c().st(brc_sym_opt, OptionMenu::page, 0x44);
  const std::vector<field_record> wait = run_until([](const field_record& r) { return r.job == 48; }, 20);
  ASSERT_GE(wait.size(), 2u) << "the file takes fields to arrive";
  for (size_t i = 0; i + 1 < wait.size(); ++i) EXPECT_EQ(wait[i].job, 47) << i;
  EXPECT_TRUE(wait.back().logged("job 47 -> 48 OptionMenuMain"));
  const uint32_t block = c().ld_u32(brc_sym_op_file);
  ASSERT_NE(block, 0u);
  const uint32_t background = block + screen_kit::set_offset(140, 139, 2, 2);
  EXPECT_EQ(c().ld_u32(block + 4 * 139), background) << "the table linked";
  EXPECT_EQ(c().ld(pxf_slot_at(c(), 48), PxfSlot::source), background) << "the background in slot 48";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), 21) << "the screen's music";
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_CreditFontSlots), CreditFontSlots::slot.at(0)),
            int16_t(c().ld_s32(core_addr(c(), brc_sym_CockpitFirstSlot)) + 20));
  EXPECT_EQ(wait.back().step, 0);
  EXPECT_EQ(wait.back().timer, 0);

  const field_record first = field();
  EXPECT_EQ(first.step, 1);
  EXPECT_EQ(first.word("page"), 0);
  EXPECT_EQ(first.word("cursor"), 0);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(0)), 0);
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::menu_repeat.at(1)), 0);
  EXPECT_EQ(dc_count(first, "GAME OPTIONS"), 1) << "the menu in the same field";
  EXPECT_TRUE(calls.empty());
}

// The title, the eight items (bright under the cursor) and "(PS2)" after MEMORY CARD: at (296, 201),
// bright only while the cursor is on it.
TEST_F(Options, MenuDrawsItsItemsAndTheMark) {
  ASSERT_NO_FATAL_FAILURE(open());
  const char* const items[] = {"GAME OPTIONS", "SOUND TEST", "MEMORY CARD", "RANKING",
                               "ADJUST SETTINGS", "KEY CONFIG", "PASSWORD", "EXIT"};
  for (int32_t cursor : {2, 5}) {
    at_menu(cursor);
    const field_record r = field();
    ASSERT_EQ(r.dc_texts.size(), 9u) << cursor;
    EXPECT_EQ(r.dc_texts[0].s, "OPTION");
    EXPECT_EQ(r.dc_texts[0].font, 0);
    EXPECT_EQ(r.dc_texts[0].x, 32);
    EXPECT_EQ(r.dc_texts[0].y, 40);
    EXPECT_EQ(r.dc_texts[0].alpha, 0x80u);
    for (int32_t i = 0; i < 8; ++i) {
      const draw_trace::dc_text& t = r.dc_texts[size_t(i) + 1];
      EXPECT_EQ(t.s, items[i]);
      EXPECT_EQ(t.font, 1);
      EXPECT_EQ(t.x, 64) << items[i];
      EXPECT_EQ(t.y, 112 + 40 * i) << items[i];
      EXPECT_EQ(t.alpha, i == cursor ? 0x80u : 0x30u) << items[i] << " with the cursor on " << cursor;
    }
    EXPECT_EQ(pictures(r), 1);
    EXPECT_EQ(boxes(r), 1);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].s, "(PS2)");
    EXPECT_EQ(r.texts[0].x, 296);
    EXPECT_EQ(r.texts[0].y, 201);
    EXPECT_EQ(r.texts[0].alpha, cursor == 2 ? 0x80u : 0x28u);
  }
}

// Holding Down moves on the first field and from the 21st every fourth; Up from GAME OPTIONS wraps to
// EXIT and Down from EXIT to GAME OPTIONS; each move sounds 55. Pad 1 moves it too.
TEST_F(Options, CursorRepeatsAndWraps) {
  ASSERT_NO_FATAL_FAILURE(open());
  at_menu(0);
  std::vector<int> moves;
  std::vector<int32_t> heard;
  for (int f = 1; f <= 29; ++f) {
    const field_record r = field({kDown});
    if (r.word("cursor") != (moves.empty() ? 0 : int64_t(moves.size()))) moves.push_back(f);
    heard.insert(heard.end(), sounds.begin(), sounds.end());
  }
  EXPECT_EQ(moves, (std::vector<int>{1, 21, 25, 29}));
  EXPECT_EQ(heard, std::vector<int32_t>(4, 55));
  at_menu(0);
  field();
  EXPECT_EQ(field({0, kUp}).word("cursor"), 7) << "Up on pad 1 wraps to EXIT";
  EXPECT_EQ(sounds, std::vector<int32_t>{55});
  field();
  EXPECT_EQ(field({kDown}).word("cursor"), 0) << "Down from EXIT wraps";
}

// Circle on an item sets its bit and opens its page with 0 (the sound test after stopping the
// music); from the next field the page runs with 1 and the menu is not drawn. RANKING builds the
// ranking order (the real one) and clears the tab and work words instead of opening. A built page is
// seen by its title; MEMORY CARD opens the card layer on the system data (polling), with no slot and
// the cursor on DATA SAVE, and its runs draw the slot menu.
TEST_F(Options, CircleOpensTheItemsPage) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct page_case {
    int32_t cursor;
    std::vector<std::string> opened;
    std::vector<std::string> run;
    std::string title = "";  // a built page's
  };
  const page_case cases[] = {
      {0, {}, {}, "GAME OPTIONS"},
      {1, {}, {}, "SOUND TEST"},
      {2, {}, {}, "MEMORY CARD"},
      {3, {}, {"rank_normal"}, "RANKING"},
      {4, {}, {}, "ADJUST SETTINGS"},
      {6, {}, {}, "PASSWORD"},
  };
  for (const page_case& k : cases) {
    at_menu(k.cursor);
    c().st(brc_sym_MemoryControl, MemoryControl::poll, 0u);
    c().st_u32(core_addr(c(), brc_sym_CardPageSlot), 5);
    c().st_u32(core_addr(c(), brc_sym_CardPageCursor), 3);
    for (auto f : {OptionMenu::ranking_tab, OptionMenu::ranking_word, OptionMenu::ranking_work}) c().st(brc_sym_opt, f, 7);
    c().st_u32(core_addr(c(), brc_sym_BgmTrack), 21);
    c().st_u32(core_addr(c(), brc_sym_DiagramCount), 99);
    const field_record open = field({0, kCircle});
    EXPECT_EQ(open.word("page"), 1 << k.cursor) << k.cursor;
    EXPECT_EQ(calls, k.opened) << k.cursor;
    EXPECT_EQ(sounds, std::vector<int32_t>{57}) << k.cursor;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), k.cursor == 1 ? -1 : 21) << k.cursor << ": the music";
    for (auto f : {OptionMenu::ranking_tab, OptionMenu::ranking_word, OptionMenu::ranking_work})
      EXPECT_EQ(c().ld(brc_sym_opt, f), k.cursor == 3 ? 0 : 7) << k.cursor;
    EXPECT_EQ(c().ld(brc_sym_MemoryControl, MemoryControl::poll), k.cursor == 2 ? 1u : 0u) << k.cursor;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CardPageSlot)), k.cursor == 2 ? -1 : 5) << k.cursor;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CardPageCursor)), k.cursor == 2 ? 0 : 3) << k.cursor;
    // The ranking's order built over the boot's versus records: the 14 characters of the first
    // unlock level, all even, in id order.
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_DiagramCount)), k.cursor == 3 ? 14 : 99) << k.cursor;
    if (k.cursor == 3) {
      EXPECT_EQ(c().ld(core_addr(c(), brc_sym_DiagramOrder), DiagramOrder::id.at(13)), 15) << "VE, the last of them";
    }
    for (int n = 0; n < 2; ++n) {
      const field_record run = field();
      EXPECT_EQ(calls, k.run) << k.cursor;
      if (!k.title.empty()) {
        EXPECT_EQ(dc_count(run, k.title), 1) << k.cursor;
      }
      EXPECT_EQ(dc_count(run, "OPTION"), 0) << k.cursor << ": the menu hidden (its title)";
      EXPECT_TRUE(sounds.empty()) << k.cursor;
    }
  }
}

// Open pages run in bit order; pages that clear their bits hide the menu for that field only.
TEST_F(Options, PagesRunInBitOrderAndTheMenuComesBack) {
  ASSERT_NO_FATAL_FAILURE(open());
  at_menu(4, OPTION_SOUND_TEST | OPTION_MEMORY_CARD | OPTION_RANKING);
  Opt_SoundTest(c(), 0);  // opened as the menu's Circle opens them
  Opt_MemAccess(c(), 0);
  const field_record all = field();
  EXPECT_EQ(calls, (std::vector<std::string>{"rank_normal"}));
  EXPECT_EQ(dc_count(all, "SOUND TEST"), 1);
  EXPECT_EQ(dc_count(all, "MEMORY CARD"), 1);
  // Cross leaves the three pages (the ranking at once; the sound test while no music plays).
  const field_record crossed = field({kCross});
  EXPECT_EQ(crossed.word("page") & OPTION_RANKING, 0);
  field_record closing = crossed;
  for (int n = 0; n < 60 && closing.word("page") != 0; ++n) {
    closing = field();
    EXPECT_EQ(dc_count(closing, "OPTION"), 0) << "the menu hidden while a page is open";
  }
  EXPECT_EQ(closing.word("page"), 0);
  EXPECT_EQ(dc_count(closing, "OPTION"), 0) << "not drawn in the field the page closes";
  EXPECT_EQ(closing.word("cursor"), 4) << "nor moved";
  const field_record back = field();
  EXPECT_EQ(dc_count(back, "OPTION"), 1);
  EXPECT_EQ(back.word("cursor"), 4) << "the cursor where it was";
}

// Start or Cross on any item, or Circle on EXIT: the page word -1, the fade of 15 fields (the
// background and its box drawn twice in its first field; FadeExecute ends it on its 16th step), then with the auto-save off
// the job word 3 in the field that finds it ended; the texture manager's words reset and the music
// stopped.
TEST_F(Options, LeavingFadesThenBackToTheTitle) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct leave_case {
    const char* what;
    int32_t cursor;
    held press;
    int32_t sound;
  };
  const leave_case cases[] = {
      {"Start", 3, {kStart}, 59}, {"Cross on pad 1", 0, {0, kCross}, 59}, {"Circle on EXIT", 7, {kCircle}, 57}};
  for (const leave_case& k : cases) {
    init();  // the leaving before cleared the screen's textures
    at_menu(k.cursor);
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(0));
    const uint32_t sys = pxf_slot_at(c(), 16);
    c().st(sys, PxfSlot::source, 0x123450u);
    c().st(sys, PxfSlot::area_offset, 6);
    c().st_u32(core_addr(c(), brc_sym_pal_used), 1);
    c().st_u32(core_addr(c(), brc_sym_BgmTrack), 21);
    const field_record press = field(k.press);
    EXPECT_EQ(press.word("page"), OPTION_LEAVING) << k.what;
    EXPECT_EQ(press.step, 2) << k.what;
    EXPECT_EQ(sounds, std::vector<int32_t>{k.sound}) << k.what;
    const field_record first = field();
    EXPECT_EQ(first.step, 3) << k.what;
    EXPECT_EQ(pictures(first), 2) << k.what << ": the background drawn twice";
    EXPECT_EQ(boxes(first), 2) << k.what << ": and its darkening box";
    EXPECT_EQ(dc_count(first, "EXIT"), 1) << k.what << ": the menu once";
    uint32_t fading = 1;
    field_record r = first, before = first;
    while (r.job == 48 && fading < 30) {
      before = r;
      r = field();
      if (r.job == 48) {
        ++fading;
        EXPECT_EQ(dc_count(r, "EXIT"), 1) << k.what;
        EXPECT_EQ(r.word("fade_end"), fading == 16 ? 1 : 0) << k.what << " " << fading;
      }
    }
    EXPECT_EQ(fading, 16u) << k.what << ": fields of the fade before the field that finds it ended";
    EXPECT_EQ(before.word("fade_end"), 1) << k.what;
    EXPECT_EQ(r.job, 3) << k.what;
    EXPECT_TRUE(r.logged("job 48 -> 3 Reset")) << k.what;
    EXPECT_EQ(dc_count(r, "EXIT"), 0) << k.what;
    EXPECT_TRUE(calls.empty()) << k.what << ": no auto-save";
    EXPECT_EQ(c().ld(sys, PxfSlot::source), 0u) << k.what;
    EXPECT_EQ(c().ld(sys, PxfSlot::area_offset), -1) << k.what;
    EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_pal_used)), 0u) << k.what;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_BgmTrack)), -1) << k.what;
  }
}

// With the auto-save setting on, the field that finds the fade ended starts the auto-save and runs
// its first field; it runs every field until it ends: the formatted card in slot 1 gets the save
// ("SAVE COMPLETED" for 180 fields), and job 3 follows in the field after them, the one the
// auto-save ends in.
TEST_F(Options, LeavingWithTheAutoSaveRunsItFirst) {
  ASSERT_NO_FATAL_FAILURE(open());
  at_menu(0);
  c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), uint8_t(1));
  c().st_u32(core_addr(c(), brc_sym_AutoSaveLastType), 9);  // the start forgets it
  watch("last_type", core_addr(c(), brc_sym_AutoSaveLastType));
  field({kStart});
  std::vector<field_record> fields;
  while (fields.size() < 400 && (fields.empty() || fields.back().job != 3)) fields.push_back(field());
  ASSERT_EQ(fields.back().job, 3);
  size_t started = 0, last_completed = 0;
  int completed = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (started == 0 && fields[i].step == 4) started = i;
    for (const draw_trace::text& t : fields[i].texts)
      if (t.s == "SAVE COMPLETED") {
        ++completed;
        last_completed = i;
      }
  }
  ASSERT_GT(started, 0u);
  EXPECT_EQ(fields[started - 1].step, 3) << "the field before still fading";
  EXPECT_EQ(fields[started - 1].word("fade_end"), 1);
  EXPECT_EQ(fields[started - 1].word("last_type"), 9);
  EXPECT_NE(fields[started].word("last_type"), 9) << "started in the field that found the fade ended";
  EXPECT_EQ(completed, 180);
  EXPECT_EQ(last_completed + 1, fields.size() - 1) << "job 3 in the field after the result's 180";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), 1);
  // The card in slot 1 holds userinfo with its checksum byte.
  mc_card* card = host_.cards[0];
  const std::string dir = memory_system_dir_name();
  const int d = mc_card_find(card, dir.c_str());
  ASSERT_GE(d, 0);
  const save_dir* saved = mc_card_at(card, d);
  const int f = save_dir_find(saved, dir.c_str());
  ASSERT_GE(f, 0);
  EXPECT_EQ(saved->files[size_t(f)].data, menu_kit::saved_userinfo(c()));
}

// The host's confirm contract over the real page: in the options with the key configuration open,
// a player's menus confirm with Circle only while that player's cursor is past the button rows.
TEST_F(Options, ConfirmFollowsTheKeyConfigurationCursor) {
  ASSERT_NO_FATAL_FAILURE(open());
  at_menu(5);
  field({kCircle});
  ASSERT_EQ(c().ld(brc_sym_opt, OptionMenu::page), OPTION_KEY_CONFIG);
  for (int row = 0; row <= 12; ++row) {
    const uint32_t pos = core_addr(c(), brc_sym_Opt_KeyConfig_pos);
    EXPECT_EQ(c().ld(pos, KeyConfigPos::row.at(0)), row);
    EXPECT_EQ(menu_confirms(&host_, 0), row >= 11) << "row " << row;
    EXPECT_FALSE(menu_confirms(&host_, 1)) << "player 2 stays on PUNCH, row " << row;
    field({kDown});
    field();
  }
  // Circle on EXIT closes the page in the next field: the menu itself confirms again.
  field({kUp});
  field({kCircle});
  field();
  EXPECT_EQ(c().ld(brc_sym_opt, OptionMenu::page), 0);
  EXPECT_TRUE(menu_confirms(&host_, 1));
}

}  // namespace options_test
