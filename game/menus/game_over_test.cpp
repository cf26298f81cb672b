#include "game/menus/game_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/random.h"
#include "game/battle/round_end_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/textures.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/game_over.h"
#include "game/menus/rows/scenes.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"

namespace game_over_test {

constexpr uint32_t kSprites = 0xA80000;   // the winner screen's 13 records
constexpr uint32_t kPictures = 0xA90000;  // 64 x 16 pictures, 0x4000 apart
constexpr uint32_t kFile = 0xAC0000;      // a winner file's lists
constexpr int32_t kBackdropSlot = 40;     // records 11 and 12 show slots 40 and 41
constexpr uint16_t kAttributes[4] = {0x10, 0x40, 0x80, 0xC0};

ee_f32 f(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return ee_f32{b};
}

// A decided fight's memory with the winner screen's records: its sprite set (record i at slot
// 40 + (i == 12), centred at (320, 240), its whole picture at scale 1), the flicker's attribute
// table, an empty script, pictures in the slots the page draws, and survival mode, so the winner's
// credit line draws nothing.
struct over : round_end_kit::decided {
  over() {
    for (auto row : {brc_sym_GameOverTime, brc_sym_GameOverFlicker, brc_sym_GameOverHalf, brc_sym_GameOverAlpha,
                     brc_sym_WinnerSprites, brc_sym_FlickerAttributes, brc_sym_CommentStep, brc_sym_CommentRight,
                     brc_sym_CommentBottom, brc_sym_CommentSkip, brc_sym_comment_spr, brc_sym_WinnerFile,
                     brc_sym_WinnerCommonBlock})
      t.place(row);
    battle_kit::kit_timeline(c, t.place(brc_sym_WinnerScript), {});
    brc_test::write_data(c, brc_data_game_over);
    const int32_t slots[] = {0, 1, kBackdropSlot, kBackdropSlot + 1, 53};
    for (uint32_t i = 0; i < std::size(slots); ++i) {
      draw_kit::plain_image(c, kPictures + 0x4000 * i, 6, 4);
      PXF_Entry(c, kPictures + 0x4000 * i, slots[i], -1, 0);
    }
    for (uint32_t i = 0; i < 13; ++i) {
      const uint32_t r = kSprites + SpriteArg::bytes * i;
      c.st(r, SpriteArg::slot, kBackdropSlot + (i == 12 ? 1 : 0));
      c.st(r, SpriteArg::x, f(320));
      c.st(r, SpriteArg::y, f(240));
      c.st(r, SpriteArg::z, f(5));
      c.st(r, SpriteArg::size_x, EE_F32_ONE);
      c.st(r, SpriteArg::size_y, EE_F32_ONE);
      c.st(r, SpriteArg::u1, EE_F32_ONE);
      c.st(r, SpriteArg::v1, EE_F32_ONE);
      c.st(r, SpriteArg::alpha, EE_F32_ONE);
    }
    c.st_u32(core_addr(c, brc_sym_WinnerSprites), kSprites);
    for (uint32_t i = 0; i < 4; ++i) c.st_u32(core_addr(c, brc_sym_FlickerAttributes) + 4 * i, kAttributes[i]);
    mode(GAME_MODE_SURVIVAL | 1);
  }
  uint32_t backdrop() const { return kSprites + SpriteArg::bytes * 11; }
  std::vector<draw_trace::prim> drawn(int32_t slot) {
    std::vector<draw_trace::prim> out;
    for (const draw_trace::prim& p : draw_trace::trace(c))
      if (p.slot == slot) out.push_back(p);
    return out;
  }
};

// The comment box, field by field from its set-up (field 0): the right edge, the bottom edge, the
// comment's alpha; nothing from field 241 on.
struct box_field {
  float right = -1, bottom = -1;
  int32_t comment = 0;  // comment sprites drawn (slot 51 + the loser's id)
  uint32_t alpha = 0;
};

std::vector<box_field> comment_fields(over& o, int32_t n) {
  std::vector<box_field> out;
  for (int32_t k = 0; k < n; ++k) {
    intro_kit::clear_list(o.c);
    Comment_Main(o.c, k == 0 ? 0 : 1);
    box_field b;
    for (const draw_trace::prim& p : draw_trace::trace(o.c)) {
      if (p.slot == -1) {
        EXPECT_EQ(p.x0(), 64) << k;
        EXPECT_EQ(p.y0(), 296) << k;
        b.right = p.x1();
        b.bottom = p.y1();
      }
      if (p.slot == 53) ++b.comment;
    }
    b.alpha = o.c.ld(core_addr(o.c, brc_sym_comment_spr), SpriteArg::alpha).bits;
    out.push_back(b);
  }
  return out;
}

TEST(WinnerComment, TheBoxOpensThenTheCommentShowsAndFades) {
  over o;
  o.c.st(brc_sym_g_info, GameInfo::loser_kind, uint8_t(2));
  const std::vector<box_field> fields = comment_fields(o, 250);
  ee_f32 bottom = f(296), alpha = EE_F32_ZERO;
  for (int32_t m = 0; m < 250; ++m) {
    const box_field& b = fields[size_t(m)];
    const std::string at = "step " + std::to_string(m);
    if (m > 240) {
      EXPECT_EQ(b.right, -1) << at;
      EXPECT_EQ(b.comment, 0) << at;
      continue;
    }
    const float right = m <= 8 ? 128 + 64 * m : m == 9 ? 640 : 576;
    if (m >= 9 && m <= 14) bottom = bottom + ee_f32{0x41AAAAAAu};  // 21.333333
    if (m >= 16) bottom = f(424);
    if (m == 20) alpha = EE_F32_ONE;
    if (m >= 231) alpha = alpha - f(0.1f);
    EXPECT_EQ(b.right, right) << at;
    EXPECT_EQ(b.bottom, float(ee_fpu_cvt_w_s(bottom))) << at;
    EXPECT_EQ(b.comment, 1) << at;
    EXPECT_EQ(b.alpha, alpha.bits) << at;
  }
  EXPECT_EQ(fields[14].bottom, 423) << "six steps of 21.333333 fall just short of 424";
  EXPECT_EQ(o.c.ld_s32(core_addr(o.c, brc_sym_CommentStep)), 241) << "the step stops counting";
  // The comment's record: the template with the loser's comment slot.
  const uint32_t spr = core_addr(o.c, brc_sym_comment_spr);
  EXPECT_EQ(o.c.ld(spr, SpriteArg::slot), 53);
  EXPECT_EQ(o.c.ld(spr, SpriteArg::x).bits, f(320).bits);
  EXPECT_EQ(o.c.ld(spr, SpriteArg::y).bits, f(360).bits);
  EXPECT_EQ(o.c.ld(spr, SpriteArg::z).bits, f(3).bits);
  EXPECT_EQ(o.c.ld(spr, SpriteArg::size_x).bits, EE_F32_ONE.bits);
  EXPECT_EQ(o.c.ld(spr, SpriteArg::offset_switch), 1);
  EXPECT_EQ(o.c.ld(spr, SpriteArg::flags), 0x020A);
}

TEST(WinnerComment, TheSkipWordShowsItAllInTheFirstField) {
  over o;
  o.c.st(brc_sym_g_info, GameInfo::loser_kind, uint8_t(2));
  o.c.st_u32(core_addr(o.c, brc_sym_CommentSkip), 1);
  const std::vector<box_field> fields = comment_fields(o, 223);
  EXPECT_EQ(fields[0].right, 576);
  EXPECT_EQ(fields[0].bottom, 424);
  EXPECT_EQ(fields[0].comment, 1);
  EXPECT_EQ(fields[0].alpha, EE_F32_ONE.bits);
  for (size_t k = 1; k <= 210; ++k) EXPECT_EQ(fields[k].alpha, EE_F32_ONE.bits) << k;
  EXPECT_EQ(fields[220].comment, 1) << "step 240, the last drawn";
  EXPECT_EQ(fields[221].comment, 0);
  EXPECT_EQ(fields[221].right, -1);
}

// The winner file: a table of 38 picture lists (offsets ended by -1), each linked when used; the
// common block's first picture.
struct winner_file {
  uint32_t list(uint32_t k) const { return kFile + 0x2000 + 0x400 * k; }
  uint32_t picture(uint32_t k, uint32_t i) const { return list(k) + 0x40 * (i + 1); }
  static constexpr uint32_t kCommon = kFile;
  static constexpr uint32_t kTable = kFile + 0x1000;
  winner_file(Core& c, bool common) {
    c.st_u32(kCommon, 0x100);
    c.st_u32(kCommon + 4, 0xFFFFFFFF);
    draw_kit::plain_image(c, kCommon + 0x100, 5, 4);
    for (uint32_t k = 0; k < 38; ++k) {
      c.st_u32(kTable + 4 * k, list(k));
      const uint32_t n = 1 + k % 3;  // lists of 1, 2 and 3 pictures
      for (uint32_t i = 0; i < n; ++i) {
        c.st_u32(list(k) + 4 * i, 0x40 * (i + 1));
        draw_kit::plain_image(c, picture(k, i), 4, 4);
      }
      c.st_u32(list(k) + 4 * n, 0xFFFFFFFF);
    }
    c.st_u32(core_addr(c, brc_sym_WinnerFile), kTable);
    c.st_u32(core_addr(c, brc_sym_WinnerCommonBlock), common ? kCommon : 0);
  }
};

TEST(WinnerPictures, SlotsForTheCommonBlockTheWinnerAndTheComments) {
  struct Case {
    int8_t winner;
    uint32_t pictures, comments;  // the lists taken
  };
  for (const Case k : {Case{5, 5, 23}, Case{0, 0, 19}, Case{1, 1, 19}, Case{18, 18, 36}}) {
    over o;
    const winner_file w(o.c, true);
    o.c.st(brc_sym_g_info, GameInfo::winner_kind, uint8_t(k.winner));
    IstBinLoad(o.c);
    const std::string at = "winner " + std::to_string(k.winner);
    auto source = [&](int32_t slot) { return o.c.ld(pxf_slot_at(o.c, slot), PxfSlot::source); };
    EXPECT_EQ(source(48), w.kCommon + 0x100) << at;
    const uint32_t n = 1 + k.pictures % 3, m = 1 + k.comments % 3;
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(source(49 + int32_t(i)), w.picture(k.pictures, i)) << at << " " << i;
    for (uint32_t i = 0; i < m; ++i) EXPECT_EQ(source(52 + int32_t(i)), w.picture(k.comments, i)) << at << " " << i;
    if (n < 3) {
      EXPECT_EQ(source(49 + int32_t(n)), 0u) << at << ": the list's end";
    }
    EXPECT_EQ(o.c.ld_u32(w.list(k.comments) + 4 * m), 0u) << at << ": the end mark linked to 0";
  }
  // No common block: slot 48 stays empty and the winner's pictures still load.
  over o;
  const winner_file w(o.c, false);
  o.c.st(brc_sym_g_info, GameInfo::winner_kind, uint8_t(4));
  IstBinLoad(o.c);
  EXPECT_EQ(o.c.ld(pxf_slot_at(o.c, 48), PxfSlot::source), 0u);
  EXPECT_EQ(o.c.ld(pxf_slot_at(o.c, 49), PxfSlot::source), w.picture(4, 0));
}

}  // namespace game_over_test
