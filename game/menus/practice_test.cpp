// The training pause's PRACTICE page and the practice marks over a fight in progress (battle_kit)
// with a kit practice table: the page run by the real training frame from the pause, field by field
// in the fight job's order; the marks read back from the draw list as the characters whose cells
// they cut, with their places, depths and brightness, the progress cursor and the condition icons.
#include "game/menus/practice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/text_kit.h"
#include "game/menus/marks.h"
#include "game/menus/menu_kit.h"
#include "game/menus/pause.h"
#include "game/menus/practice_marks.h"
#include "game/menus/rows/marks.h"
#include "game/menus/training_pause.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/title_kit.h"
#include "testing/draw_trace.h"

namespace practice_test {

using menu_kit::kCircle;
constexpr uint32_t kLeft = 0x8000, kRight = 0x2000, kDown = 0x4000;

constexpr uint32_t kPagesAt = 0x1FC000;  // the training pages' code addresses
constexpr uint32_t kFontPictures = 0x1810000;
constexpr int16_t kFontSlot = 340;
constexpr uint32_t kDcPictures = 0x1880000;
constexpr int32_t kDcSlot = 350;            // fonts 350-352; the marks' texture is entry 1, 351
constexpr uint32_t kIconPicture = 0x1900000;
constexpr int32_t kIconSlot = 360;          // the state icons' texture (entry 3)
constexpr uint32_t kPractice = 0x1A10000;   // the practice table's items

// The step inputs: Punch, Kick, forward (the pad's Right while the facing byte is 0), back, down.
constexpr uint32_t P = 0x1, K = 0x2, S = 0x4, HS = 0x8, D = 0x10, FWD = 0x100, BACK = 0x200, DOWN = 0x800;

// The trainee's items: 0 none, 1 forward / forward + Punch / forward + Kick, 2 twenty Punches,
// 3 down-back + Punch and the fifth button / Slash and High Slash, with three conditions, 4 an item
// without steps but with conditions.
const std::vector<menu_kit::practice_spec> kItems = {
    {"NONE", {}},
    {"DASH", {FWD, FWD | P, FWD | K}},
    {"MASH", std::vector<uint32_t>(20, P)},
    {"MIX", {DOWN | BACK | P | D, S | HS}, 0xA1},
    {"EMPTY", {}, 0x3},
};

// A drawn mark or icon: what it is ("6", "dD" is two sprites at one place), where, and its alpha. Only
// the marks' and icons' rows (y from 332) are read: the DC font's texts above share the marks' texture.
struct seen {
  std::string what;
  int x, y;
  float depth;
  uint32_t alpha;
  bool operator==(const seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const seen& s) {
  return o << s.what << "@" << s.x << "," << s.y << " z" << s.depth << " a" << s.alpha;
}

class Practice : public ::testing::Test {
 protected:
  Practice() {
    title_kit::place_kr_rows(f.t);
    Core& c = f.c;
    draw_kit::module_data(c);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, 0x00FFFFFFu);
    text_kit::credit_font(c, kFontPictures, kFontSlot);
    const text_kit::dc_cells cells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};
    text_kit::dc_fonts(c, cells, kDcPictures, kDcSlot);
    draw_kit::plain_image(c, kIconPicture, 8, 8);
    PXF_Entry(c, kIconPicture, kIconSlot, -1, 0);
    c.st_u32(DcFontSlots::slot_at(core_addr(c, brc_sym_DcFontSlots), 3), uint32_t(kIconSlot));
    menu_kit::training_pages(f.t);
    menu_kit::training_page_fns(f.t, kPagesAt);
    menu_kit::practice_table(f.t, kPractice, kItems);
    // The trainee's buttons: Punch 0x80, Kick 0x40, Slash 0x10, High Slash 0x20, the fifth 0x08.
    const uint32_t masks[5] = {0x80, 0x40, 0x10, 0x20, 0x08};
    for (uint32_t b = 0; b < 5; ++b) c.st(battle_kit::fight::data(0), PlayerData::keymask.at(b), masks[b]);
    f.face(0, 0);  // forward is the pad's Right
    c.st(brc_sym_g_info, GameInfo::mode, 0x101u);
    c.st(tr(), TrainingInfo::page, uint8_t(TRAINING_PAGE_PRACTICE));
    c.st(tr(), TrainingInfo::menu_loaded, uint8_t(1));
    c.st(tr(), TrainingInfo::prac_value, int32_t(kItems.size()));
    c.st(tr(), TrainingInfo::prac_count, -1);
    c.st(tr(), TrainingInfo::judge_last, -1);
    ear.sent();
  }
  Core& c() { return f.c; }
  uint32_t tr() { return battle_kit::fight::kTraining; }
  uint32_t page() { return TrainingPages::page.at(2).in(core_addr(c(), brc_sym_tr_page)); }
  uint32_t row(int32_t r) { return TrainingPage::row.at(uint32_t(r)).in(page()); }
  int32_t item_row() { return c().ld(row(1), TrainingRow::value); }
  int32_t chosen() { return c().ld(tr(), TrainingInfo::prac_item); }
  int32_t pause() { return c().ld_s32(core_addr(c(), brc_sym_Pause)); }
  void set_pause(int32_t p) { c().st_u32(core_addr(c(), brc_sym_Pause), uint32_t(p)); }
  void choose(int32_t item) { c().st(tr(), TrainingInfo::prac_item, item); }

  // One field in the fight job's order from the pads' words: the pause (a training pause on the
  // PRACTICE page), then the players' pass unless the pause holds the fight.
  void field(uint32_t pressed0 = 0, uint32_t held0 = 0) {
    menu_kit::set_pads(c(), pressed0 | held0, pressed0);
    SpriteInit(c());
    Pause_Execute(c());
    const int32_t p = pause();
    if (!(p == 1 || p == 2 || (p >= 0x80 && p <= 0x8F))) f.field();
  }
  // The marks alone, as the training's per-field check draws them.
  void marks_alone() {
    SpriteInit(c());
    prac_mark_disp(c());
  }

  // The marks and icons on the draw list, a two-character mark as one entry.
  std::vector<seen> drawn() {
    std::vector<seen> out;
    const int32_t mark_slot = kDcSlot + 1;
    for (const draw_trace::drawn_sprite& s : draw_trace::drawn_sprites(c())) {
      int slot;
      float x0, y0, x1, y1, u0, v0, u1, v1;
      if (std::sscanf(s.box.c_str(), "%d %g,%g-%g,%g %g,%g-%g,%g", &slot, &x0, &y0, &x1, &y1, &u0, &v0, &u1, &v1) != 9)
        continue;
      // The DC font shares the marks' texture: its texts stand above the marks' rows.
      if (y0 < 332) continue;
      const int column = int(u0) / 32, line = int(v0) / 32;
      std::string what = "?";
      if (slot == mark_slot) {
        for (const char ch : std::string("12346789abcdefghijklmnoD")) {
          const uint32_t cell = MarkCells::cell.at(uint8_t(ch)).in(brc_sym_MarkCells);
          if (c().ld(cell, MarkCell::column) == column && c().ld(cell, MarkCell::row) == line) {
            what = std::string(1, ch);
            break;
          }
        }
      } else if (slot == kIconSlot) {
        for (int32_t n = 0; n < STATE_ICONS; ++n) {
          const uint32_t cell = StateCells::cell.at(uint32_t(n)).in(brc_sym_StateCells);
          if (c().ld(cell, MarkCell::column) == column && c().ld(cell, MarkCell::row) == line) {
            what = "icon" + std::to_string(n);
            break;
          }
        }
      } else {
        continue;
      }
      if (!out.empty() && out.back().x == int(x0) && out.back().y == int(y0) && what.size() == 1 &&
          out.back().what.size() == 1)
        out.back().what += what;
      else
        out.push_back({what, int(x0), int(y0), s.depth, s.alpha});
    }
    return out;
  }
  std::vector<std::string> names(const std::vector<seen>& v) {
    std::vector<std::string> out;
    for (const seen& s : v) out.push_back(s.what);
    return out;
  }

  battle_kit::fight f;
  battle_kit::sound_rig ear{f.t};
};

using strings = std::vector<std::string>;
constexpr uint32_t kLit = 0x80, kDim = 0x30;

// --- The marks --------------------------------------------------------------------------------------

// In the pause: forward, forward + Punch, forward + Kick show "6", "d", "b" (the direction once), 32
// apart from (16, 368), at depth 2 and lit; no box behind them. Facing the other way forward is "4".
TEST_F(Practice, MarksOfAnItemInThePause) {
  set_pause(2);
  choose(1);
  marks_alone();
  EXPECT_EQ(drawn(), (std::vector<seen>{{"6", 16, 368, 2, kLit}, {"d", 48, 368, 2, kLit}, {"b", 80, 368, 2, kLit}}));
  EXPECT_TRUE(draw_trace::boxes(c()).empty());

  f.face(0, 1);
  marks_alone();
  EXPECT_EQ(names(drawn()), (strings{"4", "d", "b"}));
  choose(3);
  marks_alone();
  EXPECT_EQ(names(drawn()), (strings{"3", "dD", "i", "icon0", "icon5", "icon7"}))
      << "facing the other way back is the pad's Right";
}

// Twenty marks: the twentieth starts the second line at (16, 400).
TEST_F(Practice, TheTwentiethMarkStartsTheSecondLine) {
  set_pause(1);
  choose(2);
  marks_alone();
  const std::vector<seen> got = drawn();
  ASSERT_EQ(got.size(), 20u);
  EXPECT_EQ(got[18].x, 16 + 32 * 18);
  EXPECT_EQ(got[18].y, 368);
  EXPECT_EQ(got[19].x, 16);
  EXPECT_EQ(got[19].y, 400);
}

// Condition bits 0, 5 and 7: icons 0, 5 and 7 on y 332 at depth 2, the row ending at 592. A step with
// a direction and buttons makes two marks (Punch with the fifth button one mark "dD"); Slash with High
// Slash is the one mark "i".
TEST_F(Practice, ConditionIconsEndAt592) {
  set_pause(2);
  choose(3);
  marks_alone();
  const std::vector<seen> got = drawn();
  EXPECT_EQ(got, (std::vector<seen>{{"1", 16, 368, 2, kLit},
                                    {"dD", 48, 368, 2, kLit},
                                    {"i", 80, 368, 2, kLit},
                                    {"icon0", 528, 332, 2, kLit},
                                    {"icon5", 560, 332, 2, kLit},
                                    {"icon7", 592, 332, 2, kLit}}));
}

// An item whose step list is empty draws nothing at all, not even its conditions, in either layout.
TEST_F(Practice, AnEmptyStepListDrawsNothing) {
  for (const int32_t p : {2, 0}) {
    set_pause(p);
    choose(4);
    marks_alone();
    EXPECT_TRUE(draw_trace::trace(c()).empty()) << "pause " << p;
  }
}

// In the fight: the box behind the marks, then the marks at depth 4 lit by the progress. Without a
// result the attempt's steps to come are dimmed; with one every mark is lit and the cursor icon sits
// on each completed mark before an uncompleted one (the one after the last counting as uncompleted).
TEST_F(Practice, FightLayoutFollowsTheProgress) {
  struct progress_case {
    const char* what;
    int32_t item, result, reached, attempt;
    strings shown;
    std::vector<uint32_t> alphas;
  };
  const progress_case cases[] = {
      {"no result, nothing entered", 1, -1, -1, -1, {"6", "d", "b"}, {kDim, kDim, kDim}},
      {"no result, two steps entered", 1, -1, -1, 1, {"6", "d", "b"}, {kLit, kLit, kDim}},
      {"no result, all entered", 1, -1, -1, 2, {"6", "d", "b"}, {kLit, kLit, kLit}},
      {"result at step 1", 1, 0, 1, -1, {"6", "d", "icon8", "b"}, {kLit, kLit, kLit, kLit}},
      {"result at the last step", 1, 0, 2, -1, {"6", "d", "b", "icon8"}, {kLit, kLit, kLit, kLit}},
      {"result before the first", 1, 0, -1, 2, {"6", "d", "b"}, {kLit, kLit, kLit}},
      {"two marks of step 0 completed", 3, 0, 0, -1, {"1", "dD", "icon8", "i", "icon0", "icon5", "icon7"},
       {kLit, kLit, kLit, kLit, kLit, kLit, kLit}},
  };
  for (const progress_case& k : cases) {
    set_pause(0);
    choose(k.item);
    c().st(tr(), TrainingInfo::prac_count, k.result);
    c().st(tr(), TrainingInfo::prac_step, k.reached);
    c().st(tr(), TrainingInfo::judge_last, k.attempt);
    marks_alone();
    const std::vector<seen> got = drawn();
    EXPECT_EQ(names(got), k.shown) << k.what;
    for (uint32_t i = 0; i < got.size() && i < k.alphas.size(); ++i) {
      EXPECT_EQ(got[i].alpha, k.alphas[i]) << k.what << ": " << got[i];
      if (got[i].what.rfind("icon", 0) != 0 || got[i].what == "icon8") {
        EXPECT_EQ(got[i].depth, 4.0f) << k.what;
      }
    }
    for (const seen& s : got)
      if (s.what == "icon8") {
        EXPECT_EQ(s.x, got[&s - got.data() - 1].x) << k.what << ": on the completed mark";
        EXPECT_EQ(s.y, 368) << k.what;
      }
    const std::vector<draw_trace::prim> boxes = draw_trace::boxes(c());
    ASSERT_EQ(boxes.size(), 1u) << k.what;
    EXPECT_EQ(boxes[0].x0(), 8.0f);
    EXPECT_EQ(boxes[0].y0(), 364.0f);
    EXPECT_EQ(boxes[0].x1(), 664.0f);
    EXPECT_EQ(boxes[0].y1(), 430.0f);
  }
}

// --- The page, from the pause ------------------------------------------------------------------------

// The three rows drawn from the page data, the cursor's bright; the item's name 272 right of and 10
// below its label, dim for item 0, bright with the marks in the pause layout once an item is chosen.
TEST_F(Practice, PageRowsNameAndMarks) {
  set_pause(2);
  c().st(row(1), TrainingRow::value, 0);
  field();
  const std::vector<draw_trace::dc_text> labels = draw_trace::dc_texts(c());
  const auto label = [&](const std::string& s) {
    for (const draw_trace::dc_text& t : labels)
      if (t.s == s && t.y == 136.0f + 32 * (s == "ITEM" ? 1 : s == "CLEAR" ? 2 : 0)) return t;
    return draw_trace::dc_text{};
  };
  EXPECT_EQ(label("RETURN").alpha, kLit) << "row 0 under the cursor";
  EXPECT_EQ(label("ITEM").alpha, kDim);
  EXPECT_EQ(label("CLEAR").alpha, kDim);
  EXPECT_EQ(label("ITEM").x, 48.0f);
  std::vector<draw_trace::text> name;
  for (const draw_trace::text& t : draw_trace::texts(c()))
    if (t.s == "NONE") name.push_back(t);
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(name[0].x, 48.0f + 272);
  EXPECT_EQ(name[0].y, 168.0f + 10);
  EXPECT_EQ(name[0].alpha, 0x28u) << "item 0 dimmed";
  EXPECT_TRUE(drawn().empty()) << "no marks for item 0";

  c().st(row(1), TrainingRow::value, 1);
  choose(1);
  field();
  bool bright = false;
  for (const draw_trace::text& t : draw_trace::texts(c())) bright |= t.s == "DASH" && t.alpha == kLit;
  EXPECT_TRUE(bright);
  EXPECT_EQ(names(drawn()), (strings{"6", "d", "b"}));
}

// On row 1 the frame's Left and Right step the item (wrapping within the trainee's items) and the page
// makes it the chosen one while the cursor rests there; CLEAR with Circle clears both with sound 57;
// Circle on the tab row resumes the fight with 57.
TEST_F(Practice, ChoosingClearingAndLeaving) {
  set_pause(2);
  field(0, kDown);
  EXPECT_EQ(c().ld_s32(brc_sym_Pause_Execute_pos), 1);
  field();
  ear.sent();
  field(kRight, kRight);  // the frame steps the value after the page has copied the old one
  EXPECT_EQ(item_row(), 1);
  field();
  EXPECT_EQ(chosen(), 1) << "copied while the cursor rests on the row";
  field(kLeft, kLeft);
  field();
  EXPECT_EQ(item_row(), 0);
  field(kLeft, kLeft);
  field();
  EXPECT_EQ(item_row(), int32_t(kItems.size()) - 1) << "0 wraps to the last item";
  EXPECT_EQ(chosen(), int32_t(kItems.size()) - 1);

  field(0, kDown);
  EXPECT_EQ(c().ld_s32(brc_sym_Pause_Execute_pos), 2);
  ear.sent();
  field(kCircle);
  EXPECT_EQ(item_row(), 0);
  EXPECT_EQ(chosen(), 0);
  EXPECT_EQ(ear.sent(), strings{"57"});
  EXPECT_EQ(pause(), 2);

  c().st_u32(brc_sym_Pause_Execute_pos, 0);
  field(kCircle);
  EXPECT_EQ(pause(), 0) << "the tab row's Circle resumes";
  EXPECT_EQ(ear.sent(), strings{"57"});
}

// The page's initialiser: item 0 on the row and none chosen.
TEST_F(Practice, InitClearsTheChoice) {
  c().st(row(1), TrainingRow::value, 3);
  choose(3);
  pause_training_practice_init(c(), page());
  EXPECT_EQ(item_row(), 0);
  EXPECT_EQ(chosen(), 0);
}

// The availability test of the current page: the kit's ENEMY SETTING rows 2 to 5 serve FREE (0) and
// row 6 VSCPU (1); other rows always; past the table's 27 entries a row counts as available.
TEST_F(Practice, RowAvailabilityByEnemyMode) {
  struct row_case {
    uint8_t page, enemy;
    int32_t row, disabled;
  };
  const row_case cases[] = {
      {1, 0, 2, 0}, {1, 0, 6, 1}, {1, 1, 2, 1}, {1, 1, 5, 1}, {1, 1, 6, 0}, {1, 2, 6, 1},
      {1, 2, 1, 0}, {0, 2, 5, 0}, {2, 1, 2, 0}, {2, 1, 8, 0}, {2, 1, 9, 0}, {2, 1, 40, 0},
  };
  for (const row_case& k : cases) {
    c().st(tr(), TrainingInfo::page, k.page);
    c().st(tr(), TrainingInfo::enemy_control, k.enemy);
    EXPECT_EQ(chk_selectok(c(), k.row), k.disabled)
        << "page " << int(k.page) << " enemy " << int(k.enemy) << " row " << k.row;
  }
  const uint32_t table = core_addr(c(), brc_sym_tr_row_enable);
  c().st(table, TrainingRowEnable::mode.at(26), 2);  // the table's last entry is read
  c().st_u32(table + TrainingRowEnable::bytes, 2);   // the word after it is not
  c().st(tr(), TrainingInfo::enemy_control, uint8_t(0));
  EXPECT_EQ(chk_selectok(c(), 8), 1);
  EXPECT_EQ(chk_selectok(c(), 9), 0);
}

}  // namespace practice_test
