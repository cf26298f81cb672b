// The game-over display, the winner's comment box and the winner screen's pictures; see game_over.h.
#include "game/menus/game_over.h"

#include <array>
#include <string_view>

#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/textures.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/game_over.h"
#include "game/records/rows/scenes.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"

namespace {

// The debug line IstBinLoad prints when the winner screen has no common block; kPool gives its
// offset within brc_sym_GameOverTexts.
constexpr std::string_view kTexts[] = {"IST Load Danger\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

constexpr uint32_t kFlickerRecord = 11;  // the flickering backdrop; record 12 is drawn with it at the end
constexpr uint16_t kFlickerBase = 0x205;
constexpr uint16_t kLettersAnchor = 13;

// Each half starts 40 from x 244; 55 closing steps of kHalfIn bring it to about 0.71, so the
// truncated halves land at 243 and 244.
constexpr ee_f32 kHalfStart{0x42200000u};     // 40.0
constexpr ee_f32 kHalfIn{0x3F36DB6Eu};        // 0.71428573
// Over the same 55 fields the shared alpha climbs from 0 to about 0.98; kAlphaOut then takes it
// down over 25 fields to about 0.17.
constexpr ee_f32 kAlphaIn{0x3C924925u};       // 0.017857144
constexpr ee_f32 kHalfOut{0x3FB6DB6Eu};       // 1.4285715
constexpr ee_f32 kAlphaOut{0x3D088889u};      // 0.033333335
// Added for the 59 fields from 249 to 307, reaching 0.921875 before field 309 sets 1.
constexpr ee_f32 kSecondIn{0x3C800000u};      // 0.015625
constexpr ee_f32 kBandAlpha{0x3F333333u};     // 0.7
// The band's eleven fields start at 0.7, and the last one drawn uses about 0.12.
constexpr ee_f32 kBandOut{0x3D6EEEEFu};       // 0.058333334
constexpr ee_f32 kLettersX{0x43740000u};      // 244.0
constexpr ee_f32 kDepth7{0x40E00000u};        // 7.0
constexpr ee_f32 kHalfGrey{0x3F000000u};      // 0.5
constexpr ee_f32 k255{0x437F0000u};
constexpr ee_f32 kDepth3{0x40400000u};
constexpr ee_f32 kDepth4{0x40800000u};
constexpr ee_f32 kScreenW{0x44200000u};       // 640
constexpr ee_f32 kBandTop{0x43520000u};       // 210
constexpr ee_f32 kBandMid{0x43700000u};       // 240
constexpr ee_f32 kBandBottom{0x43870000u};    // 270
// Added in soft double to the backdrop's alpha; ten additions land one unit above 1.0, and that
// ends the fade-in because the test is < 1.0.
constexpr ee_f64 kFadeInStep{0x3FB999999999999AULL};  // 0.1
// Divisors for jitter; with r at most 9 the x scale stays within 649 / 640, about 1.014.
constexpr ee_f64 kWidth{0x4084000000000000ULL};       // 640.0
constexpr ee_f64 kHeight{0x407E000000000000ULL};      // 480.0
constexpr uint32_t kBandEdge = 0x1000000;

// The comment box: it opens at x 64, y 296 and grows to 576 x 424; the comment fades in at step 20
// and out over the ten steps before 241.
constexpr ee_f32 kBoxLeft{0x42800000u};       // 64
constexpr ee_f32 kBoxTop{0x43940000u};        // 296
constexpr ee_f32 kBoxRight{0x44100000u};      // 576
constexpr ee_f32 kBoxBottom{0x43D40000u};     // 424
constexpr ee_f32 kBoxWiden{0x42800000u};      // 64 a step
constexpr ee_f32 kBoxGrow{0x41AAAAAAu};       // 21.333333 a step
constexpr ee_f32 kCommentOut{0x3DCCCCCDu};    // 0.1 a step
constexpr uint32_t kBoxColour = 0xA0000000;
constexpr int32_t kCommentShown = 20;
constexpr int32_t kCommentFades = 231;
constexpr int32_t kCommentEnds = 240;
constexpr int32_t kCommentSlots = 51;  // the comment to character k sits in slot 51 + k

constexpr int32_t kCommonSlot = 48;
constexpr int32_t kWinnerSlot = 49;
constexpr int32_t kCommentSlot = 52;
constexpr uint32_t kCommentLists = 18;  // the comment lists follow the 18 characters' picture lists

// Address of record 11 of the winner screen's sprite set, read afresh through the pointer on each
// call.
uint32_t flicker(Core& c) { return c.ld_u32(core_addr(c, brc_sym_WinnerSprites)) + kFlickerRecord * SpriteArg::bytes; }

// The backdrop's scale on one axis: (Random() & 9 + size) / size in the soft double, stored single.
ee_f32 jitter(Core& c, ee_f64 size) {
  // & 9 keeps only bits 0 and 3, so r is 0, 1, 8 or 9; each call advances the random seed once.
  const int32_t r = Random(c) & 9;
  const ee_f64 d = ee_soft_litodp(c, r);
  const ee_f64 sum = ee_soft_dpadd(c, d, size);
  // For size 640 and r 8: 648 / 640 = 1.0125, then narrowed to single precision.
  const ee_f64 scale = ee_soft_dpdiv(c, sum, size);
  return ee_soft_dptofp(c, scale);
}

// The game-over letters: two halves of slot 0 moving together to x 244 and apart again.
void letters(Core& c, int32_t t) {
  const uint32_t half_at = core_addr(c, brc_sym_GameOverHalf);
  const uint32_t alpha_at = core_addr(c, brc_sym_GameOverAlpha);
  ee_f32 half = c.ld_f32(half_at);
  ee_f32 alpha = c.ld_f32(alpha_at);
  // Fields 96 and 158 fall between the ranges and leave both values as stored; after 183 they are
  // written back unchanged each field.
  if (t >= 41 && t <= 95) {
    half = half - kHalfIn;
    alpha = alpha + kAlphaIn;
  } else if (t >= 97 && t <= 157) {
    half = EE_F32_ZERO;
    alpha = EE_F32_ONE;
  } else if (t >= 159 && t <= 183) {
    half = half + kHalfOut;
    alpha = alpha - kAlphaOut;
  }
  // Stored on every field because second_picture and band use the same alpha word after this, in
  // this field and in later ones.
  c.st_f32(half_at, half);
  c.st_f32(alpha_at, alpha);
  if (t < 41 || t > 183) return;
  // Each half's x is truncated after the offset is applied; at field 41 the half is 39.29, which
  // gives 204 and 283.
  EasySpriteDrawEX(c, 0, ee_fpu_cvt_w_s(kLettersX - half), 252, kLettersAnchor, kDepth7, alpha);
  EasySpriteDrawEX(c, 0, ee_fpu_cvt_w_s(kLettersX + half), 252, kLettersAnchor, kDepth7, alpha);
}

// The second picture (slot 1) fading in under the letters.
void second_picture(Core& c, int32_t t) {
  const uint32_t alpha_at = core_addr(c, brc_sym_GameOverAlpha);
  // Letters leaves the shared alpha unchanged after 183, so this reset at 248 starts the picture's
  // fade from 0.
  if (t == 248) c.st_f32(alpha_at, EE_F32_ZERO);
  if (t >= 249 && t <= 307) c.st_f32(alpha_at, c.ld_f32(alpha_at) + kSecondIn);
  if (t >= 309 && t <= 425) c.st_f32(alpha_at, EE_F32_ONE);
  if (t >= 249 && t <= 425) EasySpriteDrawEX(c, 1, 216, 344, kLettersAnchor, kDepth7, c.ld_f32(alpha_at));
}

// The backdrop drawn half grey; on odd fields a new attribute and two random scales.
void backdrop(Core& c, int32_t t) {
  // The fade value applies to the backdrop only; DispGameOver sets it back to 1.0 at the start of
  // each field.
  gFadeValSet(c, kHalfGrey);
  const uint32_t rec = flicker(c);
  // Drawn before the update below, so a new attribute and scale first show on the next field.
  gSpriteDraw_LibVersion(c, rec);
  if ((t & 1) == 0) return;
  const uint32_t counter_at = core_addr(c, brc_sym_GameOverFlicker);
  const int32_t n = c.ld_s32(counter_at);
  const field_table<uint32_t> attributes{0};
  // The counter picks the four table entries in turn; the 213 odd fields below 426 each advance it
  // by one.
  const uint32_t attribute = c.ld(core_addr(c, brc_sym_FlickerAttributes), attributes.at(uint32_t(n & 3)));
  // Only the low 16 bits of the entry are kept, ORed with the base flags that start-up also
  // writes.
  c.st(rec, SpriteArg::flags, uint16_t(uint16_t(attribute) | kFlickerBase));
  // The x scale is computed before the y scale, so it takes the first of the field's two Random
  // calls.
  const ee_f32 sx = jitter(c, kWidth);
  c.st(rec, SpriteArg::size_x, sx);
  const ee_f32 sy = jitter(c, kHeight);
  c.st(rec, SpriteArg::size_y, sy);
  c.st_u32(counter_at, uint32_t(n + 1));
}

// A white band across y 240 fading to its edges, then fading out.
void band(Core& c, int32_t t) {
  const uint32_t alpha_at = core_addr(c, brc_sym_GameOverAlpha);
  // Replaces whatever the second picture left, so the band's first field uses 0.7.
  if (t == 430) c.st_f32(alpha_at, kBandAlpha);
  if (t < 431 || t > 441) return;
  const ee_f32 alpha = c.ld_f32(alpha_at);
  // Alpha goes into the top byte over white: 0.7 x 255 = 178.5 truncates to 178.
  const uint32_t a = uint32_t(ee_fpu_cvt_w_s(alpha * k255)) << 24 | 0xFFFFFF;
  // The lower box runs from y 270 up to 240, with kBandEdge at its bottom corners and the band
  // colour at 240; the next call mirrors it from 240 up to 210.
  polydraw_GBox(c, kBandEdge, kBandEdge, a, a, EE_F32_ZERO, kBandBottom, kScreenW, kBandMid, kDepth3);
  polydraw_GBox(c, a, a, kBandEdge, kBandEdge, EE_F32_ZERO, kBandMid, kScreenW, kBandTop, kDepth3);
  c.st_f32(alpha_at, alpha - kBandOut);
}

void draw_comment(Core& c) {
  // Both edges are truncated to whole pixels before drawing: six grow steps leave the bottom at
  // 423.99, which is drawn as 423.
  const ee_f32 right = ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(c.ld_f32(core_addr(c, brc_sym_CommentRight))));
  const ee_f32 bottom = ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(c.ld_f32(core_addr(c, brc_sym_CommentBottom))));
  polydraw_FBox(c, kBoxColour, kBoxLeft, kBoxTop, right, bottom, kDepth4);
  gSpriteDraw_LibVersion(c, core_addr(c, brc_sym_comment_spr));
  const uint32_t step_at = core_addr(c, brc_sym_CommentStep);
  // The step counts every drawn field, including the set-up one, and Comment_Main's phases key on
  // it.
  c.st_u32(step_at, uint32_t(c.ld_s32(step_at) + 1));
}

// Every non-zero entry of a linked list of pictures into slots from `first` on.
void enter_list(Core& c, uint32_t list, int32_t first) {
  // Linking turns each entry into an address and the end mark into 0, which is the value the loop
  // stops on.
  LinkAddrTb(c, list);
  for (uint32_t k = 0;; ++k) {
    const field_table<uint32_t> entries{0};
    const uint32_t picture = c.ld(list, entries.at(k));
    if (picture == 0) return;
    PXF_Entry(c, picture, first + int32_t(k), -1, 0);
  }
}

}  // namespace

// flag 0 resets the time, the letters' half and alpha, the flicker counter and record 11's flags
// and alpha; any other value plays field t.
int32_t DispGameOver(Core& c, int32_t flag) {
  const uint32_t time_at = core_addr(c, brc_sym_GameOverTime);
  if (flag == 0) {
    c.st_f32(core_addr(c, brc_sym_GameOverHalf), kHalfStart);
    const uint32_t rec = flicker(c);
    c.st(rec, SpriteArg::flags, kFlickerBase);
    c.st(rec, SpriteArg::alpha, EE_F32_ZERO);
    c.st_u32(time_at, 0);
    c.st_f32(core_addr(c, brc_sym_GameOverAlpha), EE_F32_ZERO);
    c.st_u32(core_addr(c, brc_sym_GameOverFlicker), 0);
    // Only sides in CREDIT_PLAYING are passed to Cr_SetGameOver; the other sides keep their state.
    const uint32_t credits = core_addr(c, brc_sym_CreditState);
    for (int32_t side = 0; side < 2; ++side)
      if (c.ld(CreditStates::side.at(uint32_t(side)).in(credits), CreditState::state) == CREDIT_PLAYING)
        Cr_SetGameOver(c, side);
    return 0;
  }
  const int32_t t = c.ld_s32(time_at);
  // Past the last field nothing is drawn and the time no longer advances, so later calls keep
  // returning 1.
  if (t >= GAME_OVER_FIELDS) return 1;
  gFadeValSet(c, EE_F32_ONE);
  DispWinnerCredit(c);
  const uint32_t script = core_addr(c, brc_sym_WinnerScript);
  const uint32_t sprites = c.ld_u32(core_addr(c, brc_sym_WinnerSprites));
  FightControl_Execute(c, script, sprites, t);
  const uint32_t rec = flicker(c);
  const ee_f32 shown = c.ld(rec, SpriteArg::alpha);
  // The fade-in only runs below field 100; at 0.1 a field it finishes after ten fields.
  if (shown < EE_F32_ONE && t < 100) {
    const ee_f64 d = ee_soft_fptodp(c, shown);
    const ee_f64 more = ee_soft_dpadd(c, d, kFadeInStep);
    c.st(rec, SpriteArg::alpha, ee_soft_dptofp(c, more));
  }
  // These share the GameOverAlpha word, so the order matters: each one reads what the one before
  // it stored.
  letters(c, t);
  second_picture(c, t);
  // Below 426 the backdrop is a flickering sprite; from 426 on, records 11 and 12 are drawn as
  // strips instead.
  if (t < 426) backdrop(c, t);
  band(c, t);
  if (t >= 426) {
    gStripDraw_BG(c, rec);
    gStripDraw_BG(c, rec + SpriteArg::bytes);
  }
  c.st_u32(time_at, uint32_t(t + 1));
  return 0;
}

void Comment_Main(Core& c, int32_t flag) {
  const uint32_t spr = core_addr(c, brc_sym_comment_spr);
  const uint32_t step_at = core_addr(c, brc_sym_CommentStep);
  const uint32_t right_at = core_addr(c, brc_sym_CommentRight);
  const uint32_t bottom_at = core_addr(c, brc_sym_CommentBottom);
  // Set-up fills the comment's record from the template and picks the slot from the loser: loser 2
  // shows slot 53.
  if (flag == 0) {
    SprArgSet(c, 1, brc_sym_CommentTemplate, spr);
    c.st(spr, SpriteArg::slot, int32_t(c.ld(brc_sym_g_info, GameInfo::loser_kind)) + kCommentSlots);
    // With the skip word set, the box starts full and the comment opaque; step 20 becomes 21 in
    // draw_comment, so the field loop goes straight to the shown phase.
    if (c.ld_s32(core_addr(c, brc_sym_CommentSkip)) != 0) {
      c.st_f32(right_at, kBoxRight);
      c.st_u32(step_at, uint32_t(kCommentShown));
      c.st_f32(bottom_at, kBoxBottom);
      c.st(spr, SpriteArg::alpha, EE_F32_ONE);
    } else {
      c.st_f32(bottom_at, kBoxTop);
      c.st_u32(step_at, 0);
      // Otherwise the box starts one widening step open, with its right edge at 128 and no height.
      c.st_f32(right_at, kBoxLeft + kBoxWiden);
    }
    draw_comment(c);
    return;
  }
  const int32_t m = c.ld_s32(step_at);
  // After step 240 nothing is drawn and the step stays at 241.
  if (m > kCommentEnds) return;
  // Traced: the right edge is 128 + 64 m for steps up to 8, which reaches 640; step 9 keeps it
  // while the bottom starts to grow; steps 10 to 14 set it to 576.
  if (m < 9) {
    c.st_f32(right_at, c.ld_f32(right_at) + kBoxWiden);
  } else if (m == 9) {
    c.st_f32(bottom_at, c.ld_f32(bottom_at) + kBoxGrow);
  } else if (m <= 14) {
    c.st_f32(right_at, kBoxRight);
    c.st_f32(bottom_at, c.ld_f32(bottom_at) + kBoxGrow);
  } else if (m == 15) {
    c.st_f32(right_at, kBoxRight);
  } else {
    c.st_f32(right_at, kBoxRight);
    c.st_f32(bottom_at, kBoxBottom);
    // The comment turns opaque at step 20; from 231 it loses 0.1 a step for ten steps, reaching
    // about 0 at 240.
    if (m == kCommentShown) c.st(spr, SpriteArg::alpha, EE_F32_ONE);
    if (m >= kCommentFades) c.st(spr, SpriteArg::alpha, c.ld(spr, SpriteArg::alpha) - kCommentOut);
  }
  draw_comment(c);
}

void IstBinLoad(Core& c) {
  const uint32_t common = c.ld_u32(core_addr(c, brc_sym_WinnerCommonBlock));
  LinkAddrTb(c, common);
  // Without a common block, slot 48 is left as it was and the debug line is printed instead.
  if (common != 0) {
    PXF_Entry(c, c.ld_u32(common), kCommonSlot, -1, 0);
  } else {
    guest_args ap(c, {});
    clib::debugf(c, brc_sym_GameOverTexts + kPool.off[0], ap.addr());
  }
  const int8_t winner = c.ld_s8(GameInfo::winner_kind.in(brc_sym_g_info));
  const uint32_t lists = c.ld_u32(core_addr(c, brc_sym_WinnerFile));
  const field_table<uint32_t> by_character{0};
  // A negative winner id takes list 0; winner 5 takes list 5, which goes into slots 49 on.
  enter_list(c, c.ld(lists, by_character.at(uint32_t(winner < 0 ? 0 : winner))), kWinnerSlot);
  // The comment list is 18 plus the winner, with 0 and 1 both mapped to 19: winner 5 takes list
  // 23, winner 18 takes list 36.
  const uint32_t comments = kCommentLists + uint32_t(winner <= 1 ? 1 : winner);
  enter_list(c, c.ld(lists, by_character.at(comments)), kCommentSlot);
}

namespace {
// The comment's sprite: slot 1 until the loser's comment replaces it, at (320, 360), depth 3, the
// whole picture at its own size, transparent until the box has opened, anchored at its centre.
constexpr std::array<uint32_t, 15> kCommentTemplate = {
    1, 0x43A00000, 0x43B40000, 0x40400000, 0x3F800000, 0x3F800000, 0, 0, 0x3F800000, 0x3F800000, 0, 0,
    0x020A0001, 0, 0};
// Packs the 15 template words little-endian; bytes 60 to 79 stay zero.
constexpr auto kTemplateBytes = [] {
  std::array<uint8_t, 80> b{};
  for (uint32_t i = 0; i < kCommentTemplate.size(); ++i)
    for (uint32_t k = 0; k < 4; ++k) b[4 * i + k] = uint8_t(kCommentTemplate[i] >> (8 * k));
  return b;
}();
// The three entry points exposed through brc_fns_game_over.
const core_fn_def kFunctions[] = {CORE_FN(DispGameOver, 0), CORE_FN(Comment_Main, 0), CORE_FN(IstBinLoad, 0)};
// Puts the text pool at brc_sym_GameOverTexts and the template bytes at brc_sym_CommentTemplate,
// which Comment_Main's SprArgSet reads.
const core_data kData[] = {kPool.data(brc_sym_GameOverTexts),
                           {brc_sym_CommentTemplate, kTemplateBytes.data(), uint32_t(kTemplateBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_game_over = kFunctions;
const std::span<const core_data> brc_data_game_over = kData;
