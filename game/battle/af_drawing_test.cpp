// Drawing frame commands, run through the real interpreter by the frame-command kit: priorities by
// code and by value, blending, scales, visibility and drawing by the parent, palettes, after-images,
// fades and flashes, as the fields and words they leave.
#include "game/battle/af_drawing.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/battle/af_kit.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/fades.h"
#include "game/draw/rows/draw_pass.h"
#include "game/draw/rows/fades.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace af_drawing_test {

using af_kit::command;
using battle_kit::fight;

constexpr uint8_t kPriority = 20, kSemiTrans = 21, kScale = 22, kRot = 23, kVisual = 24, kPalette = 26,
                  kFreeImage = 27, kAfterImage = 28, kFade = 29, kFlash = 30;
constexpr uint32_t kDrawParentCode = 0x1FD000;

class AfDrawing : public ::testing::Test {
 protected:
  fight f;
  Core& c = f.c;
  af_kit::frames k{f};
  uint32_t w = fight::player(0);

  void SetUp() override {
    k.name(kPriority, af_SET_PRIORITY);
    k.name(kSemiTrans, af_SEMITRANS);
    k.name(kScale, af_SCALE);
    k.name(kRot, af_ROT);
    k.name(kVisual, af_VISUAL);
    k.name(kPalette, af_PALETTE);
    k.name(kFreeImage, af_FREEIMAGE);
    k.name(kAfterImage, af_AFTERIMAGE);
    k.name(kFade, af_FADE);
    k.name(kFlash, af_FLASH);
  }
  uint32_t seed() { return k.seed(); }
};

// A fighter of side 0 has base 180. Codes are offsets from it; any other value is absolute and
// marks the work so later codes skip the base too; flag bit 1 takes the value as given (the base
// still added); flag bit 0 sets only the shadow's priority, with no 2 below.
TEST_F(AfDrawing, PriorityByCodeAndValue) {
  struct row {
    std::vector<std::pair<uint8_t, int16_t>> commands;  // (flag, value)
    int16_t priority, shadow;
    bool absolute;
  };
  const row rows[] = {
      {{{0, 252}}, 170, 168, false},  {{{0, 0}}, 180, 178, false},     {{{0, 249}}, 245, 243, false},
      {{{0, 250}}, 235, 233, false},  {{{0, 251}}, 150, 148, false},   {{{0, 253}}, 190, 188, false},
      {{{0, 254}}, 165, 163, false},  {{{0, 300}}, 300, 298, true},    {{{0, -5}}, -5, -7, true},
      {{{0, 300}, {0, 252}}, -10, -12, true},                          {{{2, 252}}, 432, 430, false},
      {{{2, 40}}, 220, 218, false},   {{{1, 252}}, 77, 170, false},    {{{3, 40}}, 77, 220, false},
      {{{1, 300}}, 77, 300, true},
  };
  for (const row& r : rows) {
    c.st(w, CharacterWork::priority, int16_t(77));
    c.st(w, CharacterWork::shadowpriority, int16_t(66));
    af_kit::frame_commands commands;
    for (const auto& [flag, v] : r.commands) commands.push_back(command(kPriority, flag, v));
    k.once(w, commands);
    const std::string what = "flag " + std::to_string(r.commands.back().first) + " value " +
                             std::to_string(r.commands.back().second) + " after " +
                             std::to_string(r.commands.size() - 1);
    EXPECT_EQ(c.ld(w, CharacterWork::priority), r.priority) << what;
    EXPECT_EQ(c.ld(w, CharacterWork::shadowpriority), r.shadow) << what;
    EXPECT_EQ((c.ld(w, CharacterWork::drawflags) & DRAW_ABS_PRIORITY) != 0, r.absolute) << what;
  }
}

// A new animation leaves alpha 255, blend 0 on both sets; a word from 0x8000 (+3 from 0x80)
// changes only the second set.
TEST_F(AfDrawing, SemiTransSecondSetOnlyForANegativeWord) {
  struct row {
    uint8_t a, b, high;
    uint8_t alpha, blend;
  };
  const row rows[] = {{0x80, 3, 0x00, 0x80, 3}, {0x40, 5, 0x7F, 0x40, 5}, {0x40, 5, 0x80, 255, 0}, {0x20, 6, 0xFF, 255, 0}};
  for (const row& r : rows) {
    k.once(w, {command(kSemiTrans, r.a, int16_t(uint16_t(r.b | r.high << 8)))});
    SCOPED_TRACE("+3 " + std::to_string(r.high));
    EXPECT_EQ(c.ld(w, CharacterWork::alpha), r.alpha);
    EXPECT_EQ(c.ld(w, CharacterWork::blendmode), r.blend);
    EXPECT_EQ(c.ld(w, CharacterWork::alpha2), r.a);
    EXPECT_EQ(c.ld(w, CharacterWork::blend2), r.b);
  }
}

// Each row sets a scale in the frame, then applies the mode under test in the same frame. A new
// animation leaves both scales at -1. Modes 6/7 take the word unsigned as a percentage in doubles
// and multiply, truncating.
TEST_F(AfDrawing, ScaleModes) {
  struct row {
    uint8_t set_mode;
    int16_t set;
    uint8_t mode;
    int16_t v;
    int16_t scalex, scaley;
  };
  const row rows[] = {
      {0, 1000, 6, 50, 500, -1},    {0, 1000, 6, 0, 0, -1},        {1, 1000, 7, 150, -1, 1500},
      {0, 999, 6, 33, 329, -1},     {0, -1000, 6, 33, -330, -1},   {0, 7, 6, -1, 4587, -1},
      {1, -7, 7, -1, -1, -4587},    {0, 1000, 2, 5, 1005, -1},     {1, 1000, 3, -5, -1, 995},
      {0, 1000, 8, 5, 1000, -1},    {1, 1000, 9, 5, -1, 1000},
      {0, 100, 6, 29, 28, -1},  // 0.29 as a double is below 29/100: the product truncates to 28
  };
  for (const row& r : rows) {
    k.once(w, {command(kScale, r.set_mode, r.set), command(kScale, r.mode, r.v)});
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " v " + std::to_string(r.v));
    EXPECT_EQ(c.ld(w, CharacterWork::scalex), r.scalex);
    EXPECT_EQ(c.ld(w, CharacterWork::scaley), r.scaley);
  }
}

// Scale modes 4/5 and rotation mode 1 draw once each; rotation keeps 16 bits of the draw x 256.
TEST_F(AfDrawing, RandomScaleAndRotationDrawOnce) {
  c.st_u32(core_addr(c, brc_sym_RandomSeed), 0x13579BDFu);
  auto [r, after] = k.peek_random();
  k.once(w, {command(kScale, 0, 100), command(kScale, 4, 0x00F0)});
  EXPECT_EQ(c.ld(w, CharacterWork::scalex), int16_t(100 + (r & 0xF0)));
  EXPECT_EQ(seed(), after);
  std::tie(r, after) = k.peek_random();
  k.once(w, {command(kScale, 1, 100), command(kScale, 5, 0x0F00)});
  EXPECT_EQ(c.ld(w, CharacterWork::scaley), int16_t(100 + (r & 0xF00)));
  EXPECT_EQ(seed(), after);
  std::tie(r, after) = k.peek_random();
  k.once(w, {command(kRot, 1, 0)});
  EXPECT_EQ(c.ld(w, CharacterWork::angle), int16_t(uint16_t(r << 8)));
  EXPECT_EQ(seed(), after);

  c.st(w, CharacterWork::actwork, int16_t(0x1234));
  const uint32_t before = seed();
  const std::pair<std::vector<std::vector<uint8_t>>, int16_t> rot[] = {
      {{command(kRot, 0, -300)}, -300},
      {{command(kRot, 0, 1000), command(kRot, 2, -300)}, 700},
      {{command(kRot, 0, 32767), command(kRot, 2, 1)}, -32768},
      {{command(kRot, 0, 5), command(kRot, 3, 0)}, 0x3400},
      {{command(kRot, 0, 5), command(kRot, 4, 9)}, 5},
  };
  for (const auto& [commands, angle] : rot) {
    k.once(w, commands);
    EXPECT_EQ(c.ld(w, CharacterWork::angle), angle);
  }
  EXPECT_EQ(seed(), before) << "only mode 1 draws";
}

TEST_F(AfDrawing, VisualModes) {
  const core_fn_def* draw_parent = [] {
    for (const core_fn_def& d : brc_fns_draw_pass)
      if (std::string(d.name) == "DrawParent") return &d;
    return static_cast<const core_fn_def*>(nullptr);
  }();
  ASSERT_NE(draw_parent, nullptr);
  f.t.register_fn(*draw_parent, kDrawParentCode);
  struct row {
    uint8_t mode;
    int16_t v;
    uint32_t status_before, drawflags_before;
    uint32_t status_bits, drawflags, drawfunc;  // status & STATUS_VISIBLE; drawflags & kBits
  };
  constexpr uint32_t kBits = DRAW_FLIP_SECOND_Y | DRAW_FADE_COLOUR | DRAW_SHADOW | DRAW_ANIME_CLEARED;
  const row rows[] = {
      {0, 1, 0, 0, STATUS_VISIBLE, 0, 0},
      {0, 0, STATUS_VISIBLE, 0, 0, 0, 0},
      {0, -2, 0, 0, STATUS_VISIBLE, 0, 0},
      {1, 0, 0, 0, 0, DRAW_FLIP_SECOND_Y, 0},
      {2, 7, 0, 0, 0, 0, kDrawParentCode},
      {3, 1, 0, DRAW_SHADOW, 0, DRAW_SHADOW | DRAW_FADE_COLOUR, 0},
      {3, 0, 0, DRAW_FADE_COLOUR | DRAW_SHADOW, 0, DRAW_SHADOW, 0},
      {4, 1, 0, 0, 0, DRAW_SHADOW, 0},
      {4, 0, 0, DRAW_SHADOW | DRAW_FLIP_SECOND_Y, 0, DRAW_FLIP_SECOND_Y, 0},
      {5, 1, 0, 0, 0, DRAW_ANIME_CLEARED, 0},
      {6, 1, STATUS_VISIBLE, DRAW_SHADOW, STATUS_VISIBLE, DRAW_SHADOW, 0},
  };
  for (const row& r : rows) {
    c.st(w, CharacterWork::status, (c.ld(w, CharacterWork::status) & ~STATUS_VISIBLE) | r.status_before);
    c.st(w, CharacterWork::drawflags, r.drawflags_before);
    c.st(w, CharacterWork::drawfunc, 0x4444u);
    if (r.mode == 2) c.st(w, CharacterWork::drawfunc, 0u);
    k.once(w, {command(kVisual, r.mode, r.v)});
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " v " + std::to_string(r.v));
    EXPECT_EQ(c.ld(w, CharacterWork::status) & STATUS_VISIBLE, r.status_bits);
    EXPECT_EQ(c.ld(w, CharacterWork::drawflags) & kBits, r.drawflags);
    EXPECT_NE(c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u) << "other status bits stay";
    if (r.mode == 2) EXPECT_EQ(c.ld(w, CharacterWork::drawfunc), r.drawfunc);
    else EXPECT_EQ(c.ld(w, CharacterWork::drawfunc), 0x4444u);
  }
  k.once(w, {command(kVisual, 2, 0)});
  EXPECT_EQ(c.ld(w, CharacterWork::drawfunc), 0u) << "a zero word: default drawing";
}

TEST_F(AfDrawing, PaletteFreedImageAndAfterImages) {
  // A new animation clears `altpalon`; the palette commands of its frame add to it.
  c.st(w, CharacterWork::altpalno, uint8_t(4));
  k.once(w, {command(kPalette, 1, 9)});
  EXPECT_EQ(c.ld(w, CharacterWork::altpalon), 0x2u);
  EXPECT_EQ(c.ld(w, CharacterWork::altpalno), 4u) << "mode 1 names no palette";
  k.once(w, {command(kPalette, 0, 0x0911), command(kPalette, 2, 0x33)});
  EXPECT_EQ(c.ld(w, CharacterWork::altpalon), 0x1u) << "mode 2 does nothing";
  EXPECT_EQ(c.ld(w, CharacterWork::altpalno), 0x11u) << "the byte at +2";
  k.once(w, {command(kPalette, 0, 0x0605), command(kPalette, 1, 0)});
  EXPECT_EQ(c.ld(w, CharacterWork::altpalon), 0x3u);
  EXPECT_EQ(c.ld(w, CharacterWork::altpalno), 0x05u);

  c.st(w, CharacterWork::drawflags, DRAW_SHADOW);
  k.once(w, {command(kFreeImage, 0, 0)});
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), DRAW_SHADOW | DRAW_FREE_SLOTS);

  struct row {
    uint8_t on;
    int16_t kind;
    uint16_t before, after;
  };
  const row rows[] = {{1, 0, 0x0100, 0x0102}, {0, 0, 0x2102, 0x2100}, {1, 1, 0x0002, 0x2002},
                      {0, 1, 0x2002, 0x0002}, {1, 2, 0x0100, 0x0100}, {1, -1, 0x0100, 0x0100}};
  for (const row& r : rows) {
    c.st(fight::data(0), PlayerData::stateflags, int16_t(r.before));
    k.once(w, {command(kAfterImage, r.on, r.kind)});
    EXPECT_EQ(uint16_t(c.ld(fight::data(0), PlayerData::stateflags)), r.after) << "on " << int(r.on) << " kind " << r.kind;
  }
  const uint32_t object = f.make_object(2, 40, 0, w);
  k.once(object, {command(kAfterImage, 1, 0)});
  EXPECT_EQ(c.ld_u16(PlayerData::stateflags.in(0)), 0u) << "an object has no PlayerData to mark";
}

// Fades: modes 0 and any unknown mode fade in, 1 fades out, each with the length, no end command
// and the HUD outside the fade; 2 the stage blackout; 3 the round bit on both fighters.
TEST_F(AfDrawing, FadeModesByTheFadeWords) {
  f.t.place(brc_sym_FadeMode);
  const uint32_t fade = f.t.place(brc_sym_FadeState);
  f.t.place(brc_sym_ColorState);
  struct row {
    uint8_t mode;
    uint32_t fade_mode;
    uint32_t value;  // the fade's start, as a single's bits
  };
  const row rows[] = {{0, FADE_IN, 0}, {1, FADE_OUT, 0x3F800000}, {9, FADE_IN, 0}};
  for (const row& r : rows) {
    FadeInit(c);
    c.st(fade, FadeState::value, ee_f32{0x3F000000});
    k.once(w, {command(kFade, r.mode, int16_t(45))});
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_FadeMode)), r.fade_mode);
    EXPECT_EQ(c.ld(fade, FadeState::value).bits, r.value);
    EXPECT_EQ(c.ld(fade, FadeState::length), 45);
    EXPECT_EQ(c.ld(fade, FadeState::end_command), 0);
    EXPECT_EQ(c.ld(fade, FadeState::cockpit), 1);
    EXPECT_EQ(c.ld(fade, FadeState::end_flag), 0);
  }

  FadeInit(c);
  c.st(brc_sym_g_info, GameInfo::flag_word, 0x101u);
  k.once(w, {command(kFade, 2, int16_t(0x8000))});
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::flag_word), 0x101u | GAME_FLAG_BLACKOUT);
  k.once(w, {command(kFade, 2, 0)});
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::flag_word), 0x101u);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_FadeMode)), uint32_t(FADE_NONE)) << "modes 2 and 3 start no fade";

  const uint32_t enemy = fight::player(1);
  c.st(w, CharacterWork::drawflags, DRAW_SHADOW);
  c.st(enemy, CharacterWork::drawflags, DRAW_FREE_SLOTS);
  k.once(w, {command(kFade, 3, 1)});
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), DRAW_SHADOW | DRAW_ROUND_CLEARED);
  EXPECT_EQ(c.ld(enemy, CharacterWork::drawflags), DRAW_FREE_SLOTS | DRAW_ROUND_CLEARED);
  k.once(w, {command(kFade, 3, 0)});
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), DRAW_SHADOW);
  EXPECT_EQ(c.ld(enemy, CharacterWork::drawflags), DRAW_FREE_SLOTS);
  EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_FadeMode)), uint32_t(FADE_NONE));
}

// The byte after the id is signed, the word unsigned.
TEST_F(AfDrawing, FlashTakesBothArguments) {
  const uint32_t out = f.t.place(brc_sym_flash_out);
  c.st_u32(out, 9);
  k.once(w, {command(kFlash, 0xFD, int16_t(0x8102))});
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::flash), 0xFDu);
  EXPECT_EQ(c.ld(brc_sym_g_info, GameInfo::flash_code), 0x8102u);
  EXPECT_EQ(c.ld_u32(out), 0u);
}

}  // namespace af_drawing_test
