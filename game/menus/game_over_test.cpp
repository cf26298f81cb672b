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
#include "game/records/rows/scenes.h"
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
    for (uint32_t i = 0; i < WINNER_SPRITES; ++i) {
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

// One call of the page's field step: its result, the Random steps it took and what it drew.
struct page_field {
  int32_t result;
  int32_t draws;
  std::vector<float> letters_x;  // the letters' halves, left edges in drawing order
  int32_t second = 0;            // the second picture's draws
  int32_t backdrop = 0;          // record 11 and 12 draws
  std::vector<draw_trace::prim> boxes;
};

page_field play(over& o) {
  intro_kit::clear_list(o.c);
  const uint32_t seed_at = core_addr(o.c, brc_sym_RandomSeed);
  const uint32_t before = o.c.ld_u32(seed_at);
  page_field r{DispGameOver(o.c, 1), 0, {}, 0, 0, {}};
  r.draws = draw_trace::seed_steps(before, o.c.ld_u32(seed_at));
  for (const draw_trace::prim& p : draw_trace::trace(o.c)) {
    if (p.slot == 0) r.letters_x.push_back(p.x0());
    if (p.slot == 1) ++r.second;
    if (p.slot == kBackdropSlot || p.slot == kBackdropSlot + 1) ++r.backdrop;
    if (p.slot == -1) r.boxes.push_back(p);
  }
  return r;
}

// The letters' half-offset after field t's step, worked with the EE float library.
ee_f32 half_after(int32_t t) {
  ee_f32 half = f(40);
  for (int32_t k = 0; k <= t; ++k) {
    if (k >= 41 && k <= 95) half = half - ee_f32{0x3F36DB6Eu};  // 0.71428573
    if (k >= 97 && k <= 157) half = EE_F32_ZERO;
    if (k >= 159 && k <= 183) half = half + ee_f32{0x3FB6DB6Eu};  // 1.4285715
  }
  return half;
}

// The time-line: 460 fields return 0, the 461st returns 1 and draws nothing; Random twice on each odd
// field up to 425 and never otherwise; the letters' halves drawn from field 41 to 183, closing in up
// to 95, together from 97 to 157 and parting from 159; the second picture from 249 to 425; the
// backdrop by sprite below 426 and as two strips from 426; the white band's two boxes from 431 to 441.
TEST(GameOver, TheTimeLineFieldByField) {
  over o;
  ASSERT_EQ(DispGameOver(o.c, 0), 0);
  std::vector<page_field> fields;
  for (int32_t t = 0; t < 462; ++t) fields.push_back(play(o));
  for (int32_t t = 0; t < 462; ++t) {
    const page_field& r = fields[size_t(t)];
    const std::string at = "field " + std::to_string(t);
    EXPECT_EQ(r.result, t < GAME_OVER_FIELDS ? 0 : 1) << at;
    EXPECT_EQ(r.draws, (t & 1) != 0 && t < 426 ? 2 : 0) << at;
    if (t >= 41 && t <= 183) {
      const ee_f32 half = half_after(t);
      const std::vector<float> want = {float(ee_fpu_cvt_w_s(f(244) - half)), float(ee_fpu_cvt_w_s(f(244) + half))};
      EXPECT_EQ(r.letters_x, want) << at;
    } else {
      EXPECT_TRUE(r.letters_x.empty()) << at;
    }
    EXPECT_EQ(r.second, t >= 249 && t <= 425 ? 1 : 0) << at;
    EXPECT_EQ(r.backdrop, t < 426 ? 1 : t < GAME_OVER_FIELDS ? 2 : 0) << at;
    EXPECT_EQ(r.boxes.size(), t >= 431 && t <= 441 ? 2u : 0u) << at;
  }
  // Worked ends: 40 - 55 x 0.71428573 leaves the halves a pixel apart; 25 x 1.4285715 parts them to 208/279.
  EXPECT_EQ(fields[41].letters_x, (std::vector<float>{204, 283}));
  EXPECT_EQ(fields[95].letters_x, (std::vector<float>{243, 244}));
  EXPECT_EQ(fields[96].letters_x, fields[95].letters_x) << "field 96 keeps the values";
  EXPECT_EQ(fields[120].letters_x, (std::vector<float>{244, 244}));
  EXPECT_EQ(fields[183].letters_x, (std::vector<float>{208, 279}));
  // The band: a white line at y 240 fading to both edges, its alpha 0.7 falling by 0.058333334.
  ee_f32 alpha = f(0.7f);
  for (int32_t t = 431; t <= 441; ++t) {
    const std::vector<draw_trace::prim>& b = fields[size_t(t)].boxes;
    ASSERT_EQ(b.size(), 2u);
    const uint32_t a = uint32_t(ee_fpu_cvt_w_s(alpha * f(255)));
    const uint32_t white = rgb_conv2(a << 24 | 0xFFFFFF), edge = rgb_conv2(0x1000000);  // in GS order
    EXPECT_EQ(b[0].y0(), 240) << t;
    EXPECT_EQ(b[0].y1(), 270) << t;
    EXPECT_EQ(b[1].y0(), 210) << t;
    EXPECT_EQ(b[1].y1(), 240) << t;
    for (const draw_trace::vertex& v : b[0].v) EXPECT_EQ(v.rgba, v.y == 240 ? white : edge) << t;
    for (const draw_trace::vertex& v : b[1].v) EXPECT_EQ(v.rgba, v.y == 240 ? white : edge) << t;
    alpha = alpha - ee_f32{0x3D6EEEEFu};
  }
}

// The backdrop: it fades in by 0.1 a field (in doubles) until it reaches 1.0; each odd field takes the
// next of the four attributes and two random scales, x first, each ((r & 9) + size) / size.
TEST(GameOver, TheBackdropFadesInAndFlickers) {
  over o;
  DispGameOver(o.c, 0);
  const uint32_t seed_at = core_addr(o.c, brc_sym_RandomSeed);
  ee_f32 alpha = EE_F32_ZERO;
  int32_t odd = 0;
  const ee_f64 tenth{0x3FB999999999999AULL}, w{0x4084000000000000ULL}, h{0x407E000000000000ULL};
  for (int32_t t = 0; t < 430; ++t) {
    const uint32_t before = o.c.ld_u32(seed_at);
    const uint32_t scale_x = o.c.ld(o.backdrop(), SpriteArg::size_x).bits;
    const uint32_t scale_y = o.c.ld(o.backdrop(), SpriteArg::size_y).bits;
    play(o);
    const uint32_t after = o.c.ld_u32(seed_at);
    if (t < 100 && alpha < EE_F32_ONE) {
      const ee_f64 d = ee_soft_fptodp(o.c, alpha);
      alpha = ee_soft_dptofp(o.c, ee_soft_dpadd(o.c, d, tenth));
    }
    EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::alpha).bits, alpha.bits) << t;
    if ((t & 1) == 0 || t >= 426) {
      EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::size_x).bits, scale_x) << t;
      EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::size_y).bits, scale_y) << t;
      continue;
    }
    EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::flags), kAttributes[odd & 3] | 0x205) << t;
    // The same two numbers drawn again from the field's seed.
    o.c.st_u32(seed_at, before);
    const ee_f64 rx = ee_soft_litodp(o.c, Random(o.c) & 9);
    const ee_f32 want_x = ee_soft_dptofp(o.c, ee_soft_dpdiv(o.c, ee_soft_dpadd(o.c, rx, w), w));
    const ee_f64 ry = ee_soft_litodp(o.c, Random(o.c) & 9);
    const ee_f32 want_y = ee_soft_dptofp(o.c, ee_soft_dpdiv(o.c, ee_soft_dpadd(o.c, ry, h), h));
    ASSERT_EQ(o.c.ld_u32(seed_at), after);
    EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::size_x).bits, want_x.bits) << t;
    EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::size_y).bits, want_y.bits) << t;
    EXPECT_EQ(o.c.ld_s32(core_addr(o.c, brc_sym_GameOverFlicker)), ++odd) << t;
  }
  EXPECT_EQ(odd, 213);
  EXPECT_EQ(alpha.bits, 0x3F800001u) << "ten steps of 0.1 overshoot 1.0 by one unit";
}

// The start: the counters, the half-offset 40, the backdrop's attribute 0x205 and alpha 0; a side
// still on its credit (state 1) goes to game over, another keeps its state.
TEST(GameOver, TheStartSendsTheSidesOnTheirCreditToGameOver) {
  over o;
  const uint32_t credits = core_addr(o.c, brc_sym_CreditState);
  o.c.st(credits, CreditState::state, 1);
  o.c.st(CreditStates::side.at(1).in(credits), CreditState::state, 3);
  o.c.st_u32(core_addr(o.c, brc_sym_GameOverTime), 77);
  o.c.st_u32(core_addr(o.c, brc_sym_GameOverFlicker), 5);
  o.c.st_f32(core_addr(o.c, brc_sym_GameOverAlpha), EE_F32_ONE);
  o.c.st(o.backdrop(), SpriteArg::flags, uint16_t(0x33));
  EXPECT_EQ(DispGameOver(o.c, 0), 0);
  EXPECT_EQ(o.c.ld_s32(core_addr(o.c, brc_sym_GameOverTime)), 0);
  EXPECT_EQ(o.c.ld_s32(core_addr(o.c, brc_sym_GameOverFlicker)), 0);
  EXPECT_EQ(o.c.ld_f32(core_addr(o.c, brc_sym_GameOverAlpha)).bits, 0u);
  EXPECT_EQ(o.c.ld_f32(core_addr(o.c, brc_sym_GameOverHalf)).bits, f(40).bits);
  EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::flags), 0x205);
  EXPECT_EQ(o.c.ld(o.backdrop(), SpriteArg::alpha).bits, 0u);
  EXPECT_EQ(o.c.ld(credits, CreditState::state), CREDIT_NAME_ENTRY) << "survival: straight to the name entry";
  EXPECT_EQ(o.c.ld(CreditStates::side.at(1).in(credits), CreditState::state), 3);
}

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
