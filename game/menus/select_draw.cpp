// The character select's icon grid, arrows and zipper lines, and its small table-only functions.
#include "game/menus/select_draw.h"

#include "game/battle/player.h"
#include "game/battle/rows/boss.h"
#include "game/records/rows/player.h"
#include "game/draw/boxes.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/frame.h"
#include "game/draw/sprite_drawers.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_draw.h"
#include "game/menus/select_input.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr ee_f32 kZero{0x00000000u};
constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kWidth{0x44200000u};      // 640
constexpr ee_f32 kHeight{0x43F00000u};     // 480
constexpr ee_f32 kHalfWidth{0x43A00000u};  // 320
constexpr ee_f32 kBackDepth{0x447A0000u};  // 1000
constexpr ee_f32 kRisingDepth{0x41B80000u};   // 23
constexpr ee_f32 kFallingDepth{0x41A80000u};  // 21
constexpr ee_f32 kFixedDepth{0x41980000u};    // 19
constexpr ee_f32 kCurtainDepth{0x41700000u};  // 15
constexpr ee_f32 kEbbsDepth{0x41500000u};     // 13
constexpr ee_f32 kRise{0x421A6666u};          // 38.6 a field
constexpr ee_f32 kFall{0x420AAAABu};          // 34.666668 a field
constexpr ee_f32 kOpen{0x41088889u};          // 8.533334 a field
constexpr ee_f32 kSlideRight{0x42C80000u};    // 100
constexpr ee_f32 kSlideLeft{0xC2C80000u};     // -100
constexpr ee_f32 kGap{0x41200000u};           // 10
constexpr ee_f32 kGapStep{0x3FA00000u};       // 1.25
constexpr ee_f32 kUpperLine{0x42400000u};     // 48
constexpr ee_f32 kLowerLine{0x43D60000u};     // 428
constexpr ee_f32 kCross{0x417D5555u};         // 15.833333 a field
constexpr ee_f32 kFour{0x40800000u};
// The arrow constants are doubles because each arrow's step is done in emulated double precision
// and then rounded back to single. The wrap test is made on that rounded single, so the edge
// values are compared after rounding, not before.
constexpr ee_f64 kArrowStep{0x3FF70A3D70A3D70Au};  // 1.44
constexpr ee_f64 kArrowLeftEnd{0xC06B000000000000u};   // -216
constexpr ee_f64 kArrowRightEnd{0x408B000000000000u};  // 864
constexpr ee_f32 kArrowLeftStart{0x44220000u};     // 648
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
// Opening fields run while the counter is below 40. Counting from 0, that is 40 fields. The appear
// phase restarts the counter at 45 and runs while it is below 90, which is 45 fields.
constexpr int32_t kCounterIcons = 40;  // the opening's fields
constexpr int32_t kCounterLive = 90;   // the icons' fields end
constexpr int32_t kSlide = 16;         // the grid's slide a field
constexpr int32_t kZoomFull = 100;
constexpr int32_t kArrowFields = 392;
constexpr int32_t kArrowStart[4] = {0, 216, 432, 648};
constexpr int32_t kArrowTop = 58, kArrowBottom = 438;
constexpr uint16_t kArrowUpperFlags = 13, kArrowLowerFlags = 31;

// These field arrays sit at offset 0 and are placed with .in() on the address of their symbol.
// kIconShown is 6 rows of SELECT_ICONS bytes, read as row * 19 + i.
constexpr field_array<SelectIcon, SELECT_ICONS> kIcons{0};
constexpr field_array<uint8_t, 6 * SELECT_ICONS> kIconShown{0};
constexpr field_array<SelectBox, SELECT_RISING> kRising{0};
constexpr field_array<SelectBox, SELECT_FALLING> kFalling{0};
constexpr field_array<SelectBox, SELECT_FIXED> kFixed{0};
constexpr field_array<ee_f32, SELECT_RISING> kRisingTop{0};
constexpr field_array<ee_f32, SELECT_FALLING> kFallingBottom{0};
constexpr field_array<ee_f32, 4> kArrows{0};
constexpr field_array<ee_f32, 2> kCentres{0};
// The field_table rows are indexed without a bound, so the caller's index must lie inside the
// table the game supplies.
constexpr field_table<int32_t> kFaces{0};
constexpr field_table<uint32_t> kChaptersOf{0};
constexpr field_table<uint32_t> kChapterAt{0};
constexpr field_table<StoryScene> kSceneAt{0};

// Ebbs steps through these phases in order: START, RUN, CLOSE, CROSS, OPEN, and back to START.
enum : int32_t { EBBS_START = 0, EBBS_RUN = 1, EBBS_CLOSE = 2, EBBS_CROSS = 3, EBBS_OPEN = 4 };

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
template <class Row>
int32_t word(Core& c, Row row) { return c.ld_s32(core_addr(c, row)); }
template <class Row>
void set_word(Core& c, Row row, int32_t v) { c.st_u32(core_addr(c, row), uint32_t(v)); }
template <class Row>
ee_f32 single(Core& c, Row row) { return c.ld(core_addr(c, row), field<ee_f32>{0}); }
template <class Row>
void set_single(Core& c, Row row, ee_f32 v) { c.st(core_addr(c, row), field<ee_f32>{0}, v); }

// In this word, bits 0 and 1 mark which sides play. The GAME_MODE flags are tested on the same
// word.
uint32_t sel_mode(Core& c) { return c.ld_u32(core_addr(c, brc_sym_sel_mode)); }

// The mode's background: training, survival, story, or the others.
uint32_t mode_colour(Core& c) {
  // The tests run in this order, so a word with both the training and story bits takes the
  // training colour.
  const uint32_t m = sel_mode(c);
  if (m & GAME_MODE_TRAINING) return 0xFF003A46u;
  if (m & GAME_MODE_SURVIVAL) return 0xFF30493Eu;
  if (m & GAME_MODE_STORY) return 0xFF643232u;
  return 0xFF362C1Eu;
}

void background(Core& c) {
  // The colour is passed through the fade first, so the background dims with everything else. The
  // same value is given for all three arguments.
  const uint32_t col = gStripGetFadeColor(c, mode_colour(c));
  nlSetBackColor(c, col, col, col);
}

// x is an integer but y is a single, because the moving edges of the rising and falling boxes are
// kept as singles.
void box(Core& c, uint32_t colour, int32_t x0, ee_f32 y0, int32_t x1, ee_f32 y1, ee_f32 z) {
  polydraw_FBox(c, colour, f(x0), y0, f(x1), y1, z);
}

// A frame box's corners, read in order.
struct corners {
  int32_t x0, y0, x1, y1;
};
// The int16 corners are widened to int32 here. Callers convert them to singles only when drawing.
corners read_box(Core& c, uint32_t b) {
  corners k{};
  k.x0 = c.ld(b, SelectBox::x0);
  k.y0 = c.ld(b, SelectBox::y0);
  k.x1 = c.ld(b, SelectBox::x1);
  k.y1 = c.ld(b, SelectBox::y1);
  return k;
}
void box_at(Core& c, uint32_t colour, const corners& k, int32_t dx, ee_f32 z) {
  box(c, colour, k.x0 + dx, f(k.y0), k.x1 + dx, f(k.y1), z);
}

// The three frame tables in their final shapes, x moved by dx.
void final_boxes(Core& c, uint32_t colour, int32_t dx) {
  const uint32_t rising = core_addr(c, brc_sym_sel_rising);
  for (uint32_t k = 0; k < SELECT_RISING; ++k) box_at(c, colour, read_box(c, kRising.at(k).in(rising)), dx, kRisingDepth);
  const uint32_t falling = core_addr(c, brc_sym_sel_falling);
  for (uint32_t k = 0; k < SELECT_FALLING; ++k)
    box_at(c, colour, read_box(c, kFalling.at(k).in(falling)), dx, kFallingDepth);
  const uint32_t fixed = core_addr(c, brc_sym_sel_fixed);
  for (uint32_t k = 0; k < SELECT_FIXED; ++k) box_at(c, colour, read_box(c, kFixed.at(k).in(fixed)), dx, kFixedDepth);
}

// The icon row: the unlock status, in story mode at most row 2.
uint32_t icon_row(Core& c) {
  // The row is taken from GameInfo::mode, not from the select's mode word. For example, status 5
  // gives row 5 outside story and row 2 in story, and status 1 gives row 1 either way.
  const int32_t status = GetLimitStatus(c);
  const bool story = (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0;
  return uint32_t(story && status > 2 ? 2 : status);
}

bool icon_shown(Core& c, uint32_t row, uint32_t i) {
  return c.ld(core_addr(c, brc_sym_sel_icon_shown), kIconShown.at(row * SELECT_ICONS + i)) != 0;
}

void draw_icon(Core& c, uint32_t i, int32_t dx) {
  // Slot 88 + i holds icon i's picture. The x passed is the left edge plus 49 for a wide cell or
  // 37 for a narrow one, plus the slide. For example, wide icon 0 at x 0 is drawn at 49, and
  // narrow icon 1 at x 30 at 67.
  const uint32_t icon = kIcons.at(i).in(core_addr(c, brc_sym_sel_icons));
  const int32_t left = c.ld(icon, SelectIcon::x);
  const int32_t wide = c.ld(icon, SelectIcon::wide);
  const int32_t y = c.ld(icon, SelectIcon::y);
  const ee_f32 scale = c.ld(icon, SelectIcon::scale);
  // The game hands the table's f32 and 1 to the drawer, which takes them as depth and x scale.
  EasySpriteDrawTR(c, SELECT_ICON_SLOT + int32_t(i), left + (wide != 0 ? 49 : 37) + dx, y, scale, kOne);
}

// An icon under the cursor of a playing side still choosing, while a highlight grows: drawn by the
// side's own enlarged icon instead.
bool under_a_choosing_cursor(Core& c, uint32_t i) {
  const uint32_t zoom = core_addr(c, brc_sym_sel_zoom);
  const int32_t zoom0 = c.ld(zoom, SelectWords::side.at(0));
  const int32_t zoom1 = c.ld(zoom, SelectWords::side.at(1));
  // While both zoom words are at 100 or more, nothing is hidden.
  if (zoom0 >= kZoomFull && zoom1 >= kZoomFull) return false;
  const uint32_t m = sel_mode(c);
  for (uint32_t s = 0; s < 2; ++s) {
    if ((m & (1u << s)) == 0) continue;
    if (c.ld(core_addr(c, brc_sym_sel_state), SelectHalves::side.at(s)) != 0) continue;
    // Cursor ids start at 1, so icon i matches id i + 1. A side whose state is nonzero has already
    // decided and is skipped.
    if (c.ld(core_addr(c, brc_sym_sel_chara), SelectHalves::side.at(s)) == int16_t(i + 1)) return true;
  }
  return false;
}

void opening(Core& c) {
  background(c);
  const int32_t counter = word(c, brc_sym_CharIcon_count);
  // Rising boxes start on counter 3, the fourth field, and falling boxes on counter 5. Each box is
  // drawn at its stored edge, and only then is the edge moved.
  if (counter >= 3) {
    const uint32_t rising = core_addr(c, brc_sym_sel_rising);
    const uint32_t tops = core_addr(c, brc_sym_sel_rising_y);
    for (uint32_t k = 0; k < SELECT_RISING; ++k) {
      const corners b = read_box(c, kRising.at(k).in(rising));
      const uint32_t top = kRisingTop.at(k).in(tops);
      const ee_f32 now = c.ld(top, field<ee_f32>{0});
      box(c, kWhite, b.x0, now, b.x1, f(b.y1), kRisingDepth);
      const ee_f32 y = now - kRise;
      // The stored edge is truncated before it is compared, so it stops exactly on y0. For
      // example, 190 goes to 151.4, 112.8, 74.2, then 35.6, which truncates below 60 and is set to
      // 60. CharIcon(0) does not reset these edges, so a later select draws the boxes in their
      // final place at once.
      c.st(top, field<ee_f32>{0}, ee_fpu_cvt_w_s(y) < b.y0 ? f(b.y0) : y);
    }
  }
  if (counter >= 5) {
    const uint32_t falling = core_addr(c, brc_sym_sel_falling);
    const uint32_t bottoms = core_addr(c, brc_sym_sel_falling_y);
    for (uint32_t k = 0; k < SELECT_FALLING; ++k) {
      const corners b = read_box(c, kFalling.at(k).in(falling));
      const uint32_t bottom = kFallingBottom.at(k).in(bottoms);
      const ee_f32 now = c.ld(bottom, field<ee_f32>{0});
      box(c, kWhite, b.x0, f(b.y0), b.x1, now, kFallingDepth);
      const ee_f32 y = now + kFall;
      c.st(bottom, field<ee_f32>{0}, ee_fpu_cvt_w_s(y) > b.y1 ? f(b.y1) : y);
    }
  }
  const uint32_t fixed = core_addr(c, brc_sym_sel_fixed);
  for (uint32_t k = 0; k < SELECT_FIXED; ++k) box_at(c, kWhite, read_box(c, kFixed.at(k).in(fixed)), 0, kFixedDepth);
  // The curtain opens from the centre.
  const ee_f32 grown = single(c, brc_sym_CharIcon_curtain) + kOpen;
  const ee_f32 w = grown > kHalfWidth ? kHalfWidth : grown;
  set_single(c, brc_sym_CharIcon_curtain, w);
  const int32_t wi = ee_fpu_cvt_w_s(w);
  polydraw_FBox(c, kBlack, kZero, kZero, f(320 - wi), kHeight, kCurtainDepth);
  polydraw_FBox(c, kBlack, f(320 + wi), kZero, kWidth, kHeight, kCurtainDepth);
  // The counter is raised only after both thresholds have been tested, so they see this field's
  // value.
  set_word(c, brc_sym_CharIcon_count, counter + 1);
}

void appearing(Core& c) {
  background(c);
  const int32_t shown = word(c, brc_sym_CharIcon_shown);
  const uint32_t row = icon_row(c);
  for (int32_t i = 0; i < shown; ++i) {
    set_word(c, brc_sym_CharIcon_loop, i);
    if (icon_shown(c, row, uint32_t(i))) draw_icon(c, uint32_t(i), 0);
  }
  const int32_t counter = word(c, brc_sym_CharIcon_count) + 1;
  set_word(c, brc_sym_CharIcon_count, counter);
  // On field 41 the counter goes 45 to 46 and on field 42 it goes to 47, which matches next. So
  // icon 0 first shows on field 43, and after that one more icon shows every 2 fields until shown
  // reaches CharIcon_max.
  if (counter == word(c, brc_sym_CharIcon_next)) {
    set_word(c, brc_sym_CharIcon_next, counter + 2);
    const int32_t most = word(c, brc_sym_CharIcon_max);
    set_word(c, brc_sym_CharIcon_shown, shown + 1 < most ? shown + 1 : most);
  }
  final_boxes(c, kWhite, 0);
}

void live(Core& c) {
  background(c);
  // Away from a lone player's picture; to the centre with two players, in training and replay mode.
  const uint32_t m = sel_mode(c);
  ee_f32 target = single(c, brc_sym_CharIcon_curtain);
  // A mode word of exactly 2 means side 2 alone and slides left. Exactly 1 slides right. Both
  // sides, training or replay centre the grid. Other words fall back to whichever side bit is set.
  // With no side bit the target keeps its last value.
  if (m == 2) target = kSlideLeft;
  else if (m == 1) target = kSlideRight;
  else if ((m & 3) == 3 || (m & (GAME_MODE_TRAINING | GAME_MODE_REPLAY)) != 0) target = kZero;
  else if (m & 1) target = kSlideRight;
  else if (m & 2) target = kSlideLeft;
  set_single(c, brc_sym_CharIcon_curtain, target);
  const int32_t to = ee_fpu_cvt_w_s(target);
  int32_t offset = word(c, brc_sym_CharIcon_offset);
  // The offset moves 16 a field and stops exactly on the target. For example, from 100 to 0 it
  // goes 84, 68, 52, 36, 20, 4, 0.
  if (offset < to) offset = offset + kSlide > to ? to : offset + kSlide;
  else if (offset > to) offset = offset - kSlide < to ? to : offset - kSlide;
  set_word(c, brc_sym_CharIcon_offset, offset);
  // sel_ready is 1 while the grid moves and 2 once it stands on its target.
  set_word(c, brc_sym_sel_ready, offset == to ? 2 : 1);
  const int32_t shown = word(c, brc_sym_CharIcon_shown);
  const uint32_t row = icon_row(c);
  for (int32_t i = 0; i < shown; ++i) {
    set_word(c, brc_sym_CharIcon_loop, i);
    // All shown icons are drawn at the live offset, except one left for a choosing side's enlarged
    // icon.
    if (icon_shown(c, row, uint32_t(i)) && !under_a_choosing_cursor(c, uint32_t(i))) draw_icon(c, uint32_t(i), offset);
  }
  final_boxes(c, gStripGetFadeColor(c, kWhite), offset);
}

// A row of four arrows: x positions in double steps, wrapping past either end.
void arrows(Core& c) {
  // Each start toggles swap, and that exchanges which row is drawn at the top line and which at
  // the bottom.
  const bool swap = word(c, brc_sym_Ebbs_swap) != 0;
  const uint32_t upper = core_addr(c, brc_sym_Ebbs_upper);
  const uint32_t lower = core_addr(c, brc_sym_Ebbs_lower);
  for (uint32_t k = 0; k < 4; ++k) {
    const ee_f32 ux = c.ld(upper, kArrows.at(k));
    EasySpriteDrawEX(c, SELECT_ARROW_SLOT, ee_fpu_cvt_w_s(ux), swap ? kArrowTop : kArrowBottom, kArrowUpperFlags,
                     kEbbsDepth, kOne);
    const ee_f32 lx = c.ld(lower, kArrows.at(k));
    EasySpriteDrawEX(c, SELECT_ARROW_SLOT, ee_fpu_cvt_w_s(lx), swap ? kArrowBottom : kArrowTop, kArrowLowerFlags,
                     kEbbsDepth, kOne);
    // The upper row moves left by 1.44 and the lower row right by 1.44. For example, an upper x of
    // -215 becomes -216.44 and wraps to 648, while a lower x of 863 becomes 864.44 and wraps to 0.
    const ee_f64 u = ee_soft_fptodp(c, c.ld(upper, kArrows.at(k)));
    const ee_f64 u_moved = ee_soft_dpsub(c, u, kArrowStep);
    const ee_f32 u_next = ee_soft_dptofp(c, u_moved);
    const ee_f64 u_check = ee_soft_fptodp(c, u_next);
    c.st(upper, kArrows.at(k), ee_soft_dpcmp(c, u_check, kArrowLeftEnd) <= 0 ? kArrowLeftStart : u_next);
    const ee_f64 l = ee_soft_fptodp(c, c.ld(lower, kArrows.at(k)));
    const ee_f64 l_moved = ee_soft_dpadd(c, l, kArrowStep);
    const ee_f32 l_next = ee_soft_dptofp(c, l_moved);
    const ee_f64 l_check = ee_soft_fptodp(c, l_next);
    c.st(lower, kArrows.at(k), ee_soft_dpcmp(c, l_check, kArrowRightEnd) >= 0 ? kZero : l_next);
  }
  const int32_t count = word(c, brc_sym_Ebbs_count) + 1;
  set_word(c, brc_sym_Ebbs_count, count);
  // After 392 RUN fields the phase goes to CLOSE. The count is reset only by the next start.
  if (count >= kArrowFields) set_word(c, brc_sym_Ebbs_phase, EBBS_CLOSE);
}

// The start puts the lines back at 48 and 428 with a gap of 10. It draws no arrows in that field.
void ebbs_start(Core& c) {
  set_single(c, brc_sym_Ebbs_gap, kGap);
  const uint32_t centres = core_addr(c, brc_sym_Ebbs_centre);
  c.st(centres, kCentres.at(0), kUpperLine);
  c.st(centres, kCentres.at(1), kLowerLine);
  set_word(c, brc_sym_Ebbs_phase, EBBS_RUN);
  set_word(c, brc_sym_Ebbs_swap, word(c, brc_sym_Ebbs_swap) == 0 ? 1 : 0);
  set_word(c, brc_sym_Ebbs_count, 0);
}

// The zipper lines: short white teeth every 4 pixels above and below each centre.
void zipper(Core& c) {
  const ee_f32 g = single(c, brc_sym_Ebbs_gap);
  const uint32_t centres = core_addr(c, brc_sym_Ebbs_centre);
  // x runs from 0 to 636 in steps of 4, which is 160 columns. With 2 centres and 2 teeth each,
  // that is 640 boxes a field. The lower teeth are offset 2 pixels right of the upper ones.
  for (int32_t x = 0; x <= 636; x += 4) {
    for (uint32_t k = 0; k < 2; ++k) {
      const ee_f32 centre = c.ld(centres, kCentres.at(k));
      const ee_f32 top = centre - g;
      const ee_f32 bottom = centre + g;
      polydraw_FBox(c, kWhite, f(x), top, f(x + 2), top + kFour, kEbbsDepth);
      polydraw_FBox(c, kWhite, f(x + 2), bottom, f(x + 4), bottom + kFour, kEbbsDepth);
    }
  }
}

}  // namespace

void CharIcon(Core& c, int32_t flag) {
  // Flag 0 does not reset the stored edges of the rising and falling boxes.
  if (flag == 0) {
    set_word(c, brc_sym_CharIcon_count, 0);
    set_word(c, brc_sym_sel_ready, 0);
    set_single(c, brc_sym_CharIcon_curtain, kZero);
    set_word(c, brc_sym_CharIcon_phase, CHARICON_OPENING);
    return;
  }
  if (word(c, brc_sym_CharIcon_phase) == CHARICON_OPENING) {
    // The phases fall through. The field on which the opening ends sets up the appear phase and
    // draws its first appear field at once.
    if (word(c, brc_sym_CharIcon_count) < kCounterIcons) return opening(c);
    set_word(c, brc_sym_CharIcon_max, int32_t(SELECT_ICONS));
    set_word(c, brc_sym_CharIcon_phase, CHARICON_APPEAR);
    set_word(c, brc_sym_CharIcon_count, 45);
    set_word(c, brc_sym_CharIcon_next, 47);
    set_word(c, brc_sym_CharIcon_shown, 0);
  }
  if (word(c, brc_sym_CharIcon_phase) == CHARICON_APPEAR) {
    if (word(c, brc_sym_CharIcon_count) < kCounterLive) return appearing(c);
    const uint32_t zoom = core_addr(c, brc_sym_sel_zoom);
    // The zoom words start full, so no icon is hidden until one of them drops below 100.
    c.st(zoom, SelectWords::side.at(0), kZoomFull);
    c.st(zoom, SelectWords::side.at(1), kZoomFull);
    set_word(c, brc_sym_CharIcon_phase, CHARICON_LIVE);
    set_word(c, brc_sym_CharIcon_offset, 0);
  }
  if (word(c, brc_sym_CharIcon_phase) == CHARICON_LIVE) live(c);
}

void Ebbs(Core& c, int32_t timer) {
  // Timer 0 resets both rows to 0, 216, 432 and 648 and clears swap. The START case in the same
  // call then sets swap to 1.
  if (timer == 0) {
    const uint32_t upper = core_addr(c, brc_sym_Ebbs_upper);
    const uint32_t lower = core_addr(c, brc_sym_Ebbs_lower);
    for (uint32_t k = 0; k < 4; ++k) {
      c.st(upper, kArrows.at(k), f(kArrowStart[k]));
      c.st(lower, kArrows.at(k), f(kArrowStart[k]));
    }
    set_word(c, brc_sym_Ebbs_swap, 0);
    set_word(c, brc_sym_Ebbs_phase, EBBS_START);
  }
  switch (word(c, brc_sym_Ebbs_phase)) {
    case EBBS_START:
      ebbs_start(c);
      break;
    case EBBS_RUN:
      arrows(c);
      break;
    case EBBS_CLOSE: {
      const ee_f32 g = single(c, brc_sym_Ebbs_gap) - kGapStep;
      // The gap of 10 falls by 1.25 a field and lands exactly on 0 after 8 fields.
      if (g <= kZero) {
        set_single(c, brc_sym_Ebbs_gap, kZero);
        set_word(c, brc_sym_Ebbs_phase, EBBS_CROSS);
      } else {
        set_single(c, brc_sym_Ebbs_gap, g);
      }
      break;
    }
    case EBBS_CROSS: {
      const uint32_t centres = core_addr(c, brc_sym_Ebbs_centre);
      const ee_f32 first = c.ld(centres, kCentres.at(0));
      const ee_f32 second = c.ld(centres, kCentres.at(1));
      const ee_f32 a = first + kCross;
      const ee_f32 b = second - kCross;
      // The centres are 380 apart. At 15.833333 a field they meet the far line on the 24th field
      // and are set exactly to each other's start.
      if (a >= kLowerLine || b <= kUpperLine) {
        c.st(centres, kCentres.at(0), kLowerLine);
        c.st(centres, kCentres.at(1), kUpperLine);
        set_word(c, brc_sym_Ebbs_phase, EBBS_OPEN);
      } else {
        c.st(centres, kCentres.at(0), a);
        c.st(centres, kCentres.at(1), b);
      }
      break;
    }
    case EBBS_OPEN: {
      const ee_f32 g = single(c, brc_sym_Ebbs_gap) + kGapStep;
      // OPEN is entered with a gap of 0, so the first step already reaches 0 or more. OPEN
      // therefore lasts one field before the gap is set back to 10.
      if (g >= kZero) {
        set_single(c, brc_sym_Ebbs_gap, kGap);
        set_word(c, brc_sym_Ebbs_phase, EBBS_START);
      } else {
        set_single(c, brc_sym_Ebbs_gap, g);
      }
      break;
    }
    default:
      break;
  }
  // The zipper is drawn after the phase step in every call, including start fields.
  zipper(c);
}

void SelectBGDraw(Core& c) {
  const uint32_t col = gStripGetFadeColor(c, mode_colour(c));
  // The clear colour is the faded mode colour with its red and blue bytes exchanged.
  BackColor(c, (col >> 16 & 0xFF) | (col & 0xFF00) | (col & 0xFF) << 16);
  guest_frame frame(c, 4 * StripVertex::bytes, true);
  // Four vertices in strip order cover the whole 640 by 480 screen at depth 1000.
  const ee_f32 xs[4] = {kZero, kZero, kWidth, kWidth};
  const ee_f32 ys[4] = {kZero, kHeight, kZero, kHeight};
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t v = frame.addr() + k * StripVertex::bytes;
    c.st(v, StripVertex::x, xs[k]);
    c.st(v, StripVertex::y, ys[k]);
    c.st(v, StripVertex::z, kBackDepth);
    c.st(v, StripVertex::colour, col);
  }
  nlDispStripTrnsl(c, 4, frame.addr());
}

// This forwards to select_reload_bust with the same side.
void ReLoadPalette(Core& c, int32_t side) { select_reload_bust(c, side); }

int32_t FACE_ID(Core& c, int32_t n) {
  // n indexes the face table without a bound. Entry 0 skips every story rule and is only adjusted
  // at the end.
  const int32_t face = c.ld(core_addr(c, brc_sym_StoryFaceTable), kFaces.at(uint32_t(n)));
  if (n != 0) {
    const int32_t side = c.ld(brc_sym_story, StoryProgress::side);
    // The story side must be 0 or 1, because it selects the player's id and the other branch's
    // word.
    if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "FACE_ID: story side %d is neither 0 nor 1", side);
    const int16_t player = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
    if (face == 7 && player == 7) return 20;
    if (player == 1) {
      const uint32_t chapters = c.ld(core_addr(c, brc_sym_ChapterTables), kChaptersOf.at(1));
      // Chapter and scene are taken as 1-based. Chapter 2, scene 3 reads the list's second word
      // and that chapter's third scene record.
      const uint32_t chapter = c.ld(chapters, kChapterAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::chapter)) - 1));
      const uint32_t scene = kSceneAt.at(uint32_t(c.ld(brc_sym_story, StoryProgress::scene)) - 1).in(chapter);
      if (c.ld(scene, StoryScene::kind) == 18) return 16;
    }
    // The other branch's word: +0x3C for story side 0, +0x38 for side 1.
    if (face == 2 && c.ld(brc_sym_story, StoryProgress::kind.at(uint32_t(side ^ 1))) != 0) return 17;
  }
  // For example, a word of 17 returns 18, while 16 stays 16.
  return face > 16 ? face + 1 : face;
}

namespace {
// This table is how FACE_ID, SelectBGDraw and the others are reached by address through
// call_indirect.
const core_fn_def kFunctions[] = {CORE_FN(CharIcon, 0), CORE_FN(Ebbs, 0), CORE_FN(SelectBGDraw, 0),
                                  CORE_FN(ReLoadPalette, 0), CORE_FN(FACE_ID, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_select_draw = kFunctions;
