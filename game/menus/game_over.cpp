// The game-over display, the winner's comment box and the winner screen's pictures; see game_over.h.
#include "game/menus/game_over.h"

#include <array>
#include <string_view>

#include "game/draw/boxes.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/textures.h"
#include "game/menus/rows/game_over.h"
#include "game/menus/rows/scenes.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr std::string_view kTexts[] = {"IST Load Danger\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

constexpr ee_f32 kDepth4{0x40800000u};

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

void draw_comment(Core& c) {
  const ee_f32 right = ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(c.ld_f32(core_addr(c, brc_sym_CommentRight))));
  const ee_f32 bottom = ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(c.ld_f32(core_addr(c, brc_sym_CommentBottom))));
  polydraw_FBox(c, kBoxColour, kBoxLeft, kBoxTop, right, bottom, kDepth4);
  gSpriteDraw_LibVersion(c, core_addr(c, brc_sym_comment_spr));
  const uint32_t step_at = core_addr(c, brc_sym_CommentStep);
  c.st_u32(step_at, uint32_t(c.ld_s32(step_at) + 1));
}

// Every non-zero entry of a linked list of pictures into slots from `first` on.
void enter_list(Core& c, uint32_t list, int32_t first) {
  LinkAddrTb(c, list);
  for (uint32_t k = 0;; ++k) {
    const field_table<uint32_t> entries{0};
    const uint32_t picture = c.ld(list, entries.at(k));
    if (picture == 0) return;
    PXF_Entry(c, picture, first + int32_t(k), -1, 0);
  }
}

}  // namespace

void Comment_Main(Core& c, int32_t flag) {
  const uint32_t spr = core_addr(c, brc_sym_comment_spr);
  const uint32_t step_at = core_addr(c, brc_sym_CommentStep);
  const uint32_t right_at = core_addr(c, brc_sym_CommentRight);
  const uint32_t bottom_at = core_addr(c, brc_sym_CommentBottom);
  if (flag == 0) {
    SprArgSet(c, 1, brc_sym_CommentTemplate, spr);
    c.st(spr, SpriteArg::slot, int32_t(c.ld(brc_sym_g_info, GameInfo::loser_kind)) + kCommentSlots);
    if (c.ld_s32(core_addr(c, brc_sym_CommentSkip)) != 0) {
      c.st_f32(right_at, kBoxRight);
      c.st_u32(step_at, uint32_t(kCommentShown));
      c.st_f32(bottom_at, kBoxBottom);
      c.st(spr, SpriteArg::alpha, EE_F32_ONE);
    } else {
      c.st_f32(bottom_at, kBoxTop);
      c.st_u32(step_at, 0);
      c.st_f32(right_at, kBoxLeft + kBoxWiden);
    }
    draw_comment(c);
    return;
  }
  const int32_t m = c.ld_s32(step_at);
  if (m > kCommentEnds) return;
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
    if (m == kCommentShown) c.st(spr, SpriteArg::alpha, EE_F32_ONE);
    if (m >= kCommentFades) c.st(spr, SpriteArg::alpha, c.ld(spr, SpriteArg::alpha) - kCommentOut);
  }
  draw_comment(c);
}

void IstBinLoad(Core& c) {
  const uint32_t common = c.ld_u32(core_addr(c, brc_sym_WinnerCommonBlock));
  LinkAddrTb(c, common);
  if (common != 0) {
    PXF_Entry(c, c.ld_u32(common), kCommonSlot, -1, 0);
  } else {
    guest_args ap(c, {});
    clib::debugf(c, brc_sym_GameOverTexts + kPool.off[0], ap.addr());
  }
  const int8_t winner = c.ld_s8(GameInfo::winner_kind.in(brc_sym_g_info));
  const uint32_t lists = c.ld_u32(core_addr(c, brc_sym_WinnerFile));
  const field_table<uint32_t> by_character{0};
  enter_list(c, c.ld(lists, by_character.at(uint32_t(winner < 0 ? 0 : winner))), kWinnerSlot);
  const uint32_t comments = kCommentLists + uint32_t(winner <= 1 ? 1 : winner);
  enter_list(c, c.ld(lists, by_character.at(comments)), kCommentSlot);
}

namespace {
// The comment's sprite: slot 1 until the loser's comment replaces it, at (320, 360), depth 3, the
// whole picture at its own size, transparent until the box has opened, anchored at its centre.
constexpr std::array<uint32_t, 15> kCommentTemplate = {
    1, 0x43A00000, 0x43B40000, 0x40400000, 0x3F800000, 0x3F800000, 0, 0, 0x3F800000, 0x3F800000, 0, 0,
    0x020A0001, 0, 0};
constexpr auto kTemplateBytes = [] {
  std::array<uint8_t, 80> b{};
  for (uint32_t i = 0; i < kCommentTemplate.size(); ++i)
    for (uint32_t k = 0; k < 4; ++k) b[4 * i + k] = uint8_t(kCommentTemplate[i] >> (8 * k));
  return b;
}();
const core_fn_def kFunctions[] = {CORE_FN(Comment_Main, 0), CORE_FN(IstBinLoad, 0)};
const core_data kData[] = {kPool.data(brc_sym_GameOverTexts),
                           {brc_sym_CommentTemplate, kTemplateBytes.data(), uint32_t(kTemplateBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_game_over = kFunctions;
const std::span<const core_data> brc_data_game_over = kData;
