// The story's opening scene and its old-film frame; see story_opening.h. The frame shakes by the
// story's own random numbers, jumps up 16 pixels on every 360th field, and shows a mark on every
// 600th; the captions enter as two sliding copies, stand at 0.75 and leave as the next one comes.
#include "game/story/story_opening.h"

#include "game/draw/boxes.h"
#include "game/story/draw_helpers.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/talk.h"
#include "game/story/talk_draw.h"
#include "game/system/rows/boot.h"

namespace {

// File 36's pictures (its list from slot 80) and the story file's captions (picture 143 + id).
constexpr int32_t kGrainSlot = 126, kBackdropSlot = 130, kStripSlot = 131, kTitleSlot = 132, kFlickerSlot = 133,
                  kOpeningMark = 137, kGameOverFrame = 140, kGameOverMarks = 141, kCaptionBase = 143;
constexpr int32_t kCaptionMove = 100, kCaptionGone = 70, kCaptionSlide = 30;
constexpr int32_t kClosingDim = 30, kTalkDim = 10, kTalkIntro = 160;
constexpr int32_t kFastFade = 8, kSlowFade = 2;
constexpr uint32_t kShakeEvery = 360, kMarkEvery = 600;
constexpr int32_t kJump = -16;
constexpr uint32_t kOpaqueBlack = 0xFF000000u, kFlashBlack = 0x1F000000u;
constexpr ee_f32 kHalf{0x3F000000u}, kFifth{0x3E4CCCCDu}, kSteady{0x3F400000u};
constexpr ee_f32 kTitleScale{0x3F90A3D7u};  // 1.13
constexpr ee_f32 k3_5{0x40600000u}, k2_5{0x40200000u};

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

int32_t shift(Core& c, uint32_t axis) { return sw_get(c, brc_sym_op_shift, kPerSlot.at(axis)); }
uint32_t field_count(Core& c) { return c.ld_u32(core_addr(c, brc_sym_field_counter)); }

void black(Core& c, uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  polydraw_FBox(c, colour, f(x0), f(y0), f(x1), f(y1), EE_F32_ONE);
}

// A picture as three film frames down the frame: above at half alpha, in the window, below at half
// alpha; the frame's own picture has the black below the window drawn between the second and third.
void film_frames(Core& c, int32_t slot, int32_t sx, int32_t sy, bool black_below) {
  draw_sprite(c, slot, 320 + sx, sy - 105, EE_F32_ONE, kHalf);
  draw_sprite(c, slot, 320 + sx, 240 + sy, EE_F32_ONE, EE_F32_ONE);
  if (black_below) black(c, kOpaqueBlack, 72 + sx, 425 + sy, 568 + sx, 745 + sy);
  draw_sprite(c, slot, 320 + sx, 585 + sy, EE_F32_ONE, kHalf);
}

int32_t framed_picture(Core& c, int32_t mode) {
  if (mode == OP_BG_OPENING) return kTitleSlot;
  if (mode == OP_BG_GAME_OVER) return kGameOverFrame;
  const int32_t count = c.ld(story_header(c, story_character(c)), StoryHeader::picture_count);
  return STORY_FILE_SLOTS + count + sw(c, brc_sym_picture);
}

// Caption n at its place, moved by the shake and by dx.
void caption(Core& c, int32_t n, int32_t dx, ee_f32 alpha) {
  const story_place p = message_place(c, n);
  const int32_t slot = kCaptionBase + c.ld(story_message(c, n), StoryMessage::id);
  const int32_t x = p.x + shift(c, 0) + dx;
  draw_sprite(c, slot, x, p.y + shift(c, 1), EE_F32_ONE, alpha);
}

// The opening's page: the frame, the band (opening, or closing at the end) and the captions.
void op_page(Core& c, bool closing) {
  const bool reveal = sw(c, brc_sym_intro_timer) != 0;
  draw_op_bg_begin(c, OP_BG_OPENING);
  if (reveal) return;
  const int32_t dim = sw(c, brc_sym_dim);
  const int32_t open = closing ? (2 * dim < 30 ? 2 * dim : 30) : (60 - 2 * dim < 30 ? 60 - 2 * dim : 30);
  draw_blackbox_move(c, 320, 240, f(open * 32 / 15));
  if (dim > 0) sw_set(c, brc_sym_dim, dim - 1);
  const int32_t line = sw(c, brc_sym_line_index);
  if (line >= 0) {
    const int32_t g = sw_get(c, brc_sym_box_anim, kPerBox.at(0));
    const ee_f32 leaving = f(g - kCaptionGone) / f(kCaptionSlide);
    if (closing) {
      if (g > kCaptionGone) caption(c, line, 0, leaving);
    } else if (g > kCaptionGone) {
      if (line > 0) caption(c, line - 1, 0, leaving);
    } else if (g > 0 && g <= kCaptionSlide) {
      caption(c, line, g, kFifth);
      caption(c, line, -g, f(kCaptionSlide - g) / f(40));
    } else if (g == 0) {
      caption(c, line, 0, kSteady);
    }
    if (g != 0) sw_put(c, brc_sym_box_anim, kPerBox.at(0), g - 1);
  }
  draw_op_bg_end(c, OP_BG_OPENING);
}

void fade_out(Core& c, int32_t speed, uint32_t draw) {
  sw_set(c, brc_sym_fade_speed, speed);
  c.st_u32(core_addr(c, brc_sym_step), core_fn_addr(c, fadeout));
  c.st_u32(core_addr(c, brc_sym_draw), draw);
  sw_set(c, brc_sym_fade_level, 0);
}

}  // namespace

void opening_scene(Core& c) {
  const int32_t r = call_indirect<StoryStepFn>(c, c.ld_u32(core_addr(c, brc_sym_step)));
  if (r == STEP_RUNNING) return;
  if (r == STEP_FADED_OUT) {
    // The talk's start values; the opening's end then takes its win exit into the first fight.
    change_subjob(c, core_fn_addr(c, talk_scene));
    init_story_battle(c);
    return;
  }
  const uint32_t pressed = story_pressed(c);
  const bool start = (pressed & STORY_START) != 0;
  if (sw_get(c, brc_sym_box_anim, kPerBox.at(0)) != 0) {
    if (start) fade_out(c, kFastFade, core_fn_addr(c, draw_op_message));
    return;
  }
  if (WAIT(c) != 0) {
    if (start) fade_out(c, kFastFade, core_fn_addr(c, draw_op_message));
    return;
  }
  sw_put(c, brc_sym_box_anim, kPerBox.at(0), kCaptionMove);
  const int32_t next = sw(c, brc_sym_line_index) + 1;
  if (c.ld(story_message(c, next), StoryMessage::id) >= 1) {
    sw_set(c, brc_sym_line_index, next);
    sw_set(c, brc_sym_wait, STORY_PAGE_WAIT);
    return;
  }
  sw_set(c, brc_sym_dim, kClosingDim);
  fade_out(c, kSlowFade, core_fn_addr(c, fade_op_message));
}

void draw_op_message(Core& c) { op_page(c, false); }
void fade_op_message(Core& c) { op_page(c, true); }

void draw_op_bg_begin(Core& c, int32_t mode) {
  const int32_t r = my_rand(c);
  int32_t sx = 0;
  if ((r & 0x3F) == 0) sx = (r & 0x100) != 0 ? 1 : -1;
  int32_t sy = (r & 0xFC0) == 0 ? -1 : 0;
  if (field_count(c) % kShakeEvery == 0) sy = kJump;
  sw_put(c, brc_sym_op_shift, kPerSlot.at(0), sx);
  sw_put(c, brc_sym_op_shift, kPerSlot.at(1), sy);
  const int32_t strip = (sw(c, brc_sym_strip_scroll) + 8) & 31;
  sw_set(c, brc_sym_strip_scroll, strip);
  if (mode == OP_BG_OPENING) {
    draw_pre_op(c, strip);
    const int32_t intro = sw(c, brc_sym_intro_timer);
    if (intro != 0) {
      sw_set(c, brc_sym_intro_timer, intro - 1);
      return;
    }
  }
  draw_sprite(c, kBackdropSlot, 320, 240, EE_F32_ONE, mode == OP_BG_OPENING ? kHalf : EE_F32_ONE);
  black(c, kOpaqueBlack, 72 + sx, sy - 265, 568 + sx, 55 + sy);
  film_frames(c, framed_picture(c, mode), sx, sy, true);
  black(c, kOpaqueBlack, 72 + sx, 55 + sy, 568 + sx, 80 + sy);
  black(c, kOpaqueBlack, 72 + sx, 400 + sy, 568 + sx, 425 + sy);
  draw_sprite(c, kStripSlot, 36 + sx, 250 - strip, EE_F32_ONE, EE_F32_ONE);
  draw_sprite(c, kStripSlot, 604 + sx, 250 - strip, EE_F32_ONE, EE_F32_ONE);
  const int32_t flicker = sw(c, brc_sym_flicker_count);
  draw_sprite(c, kFlickerSlot + flicker / 2, 631 + sx, 155 + sy, EE_F32_ONE, EE_F32_ONE);
  draw_sprite(c, kFlickerSlot + flicker / 2, 631 + sx, 500 + sy, EE_F32_ONE, EE_F32_ONE);
  sw_set(c, brc_sym_flicker_count, (flicker + 1) & 7);
  if (field_count(c) % kMarkEvery != 0) return;
  if (mode == OP_BG_OPENING) {
    draw_sprite(c, kOpeningMark, 512 + sx, 128 + sy, EE_F32_ONE, EE_F32_ONE);
  } else if (mode == OP_BG_GAME_OVER) {
    const int32_t low = r & 0x7FFFFFFF;
    draw_sprite(c, kGameOverMarks + low % 3, 180 + sx + low % 280, 130 + sy + low % 220, EE_F32_ONE, EE_F32_ONE);
  }
}

void draw_op_bg_end(Core& c, int32_t mode) {
  // The grain frame moves on by a count of bit tests on the seed before and after one random step,
  // never standing on the same frame two fields running.
  const uint32_t seed = core_addr(c, brc_sym_rand_seed);
  const uint64_t s = c.ld_u64(seed);
  my_rand(c);
  const uint64_t next = c.ld_u64(seed);
  const uint64_t a = 3 * s - 2, b = 19 * s + 6, d = 13 * s - 7, e = s - 1;
  const int32_t count = int32_t((a >> 2 & 1) == 0) + int32_t((b >> 5 & 1) == 0) + int32_t((a >> 3 & 1) != 0) +
                        int32_t((d >> 4 & 1) != 0) + int32_t((e >> 1 & 1) == 0) + int32_t((next & 1) != 0) +
                        int32_t((next >> 6 & 1) != 0) + int32_t((next >> 7 & 1) != 0);
  int32_t grain = (sw(c, brc_sym_grain_frame) + count) & 3;
  if (grain == sw(c, brc_sym_grain_prev)) grain = (grain + 1) & 3;
  sw_set(c, brc_sym_grain_frame, grain);
  sw_set(c, brc_sym_grain_prev, grain);
  if (mode == OP_BG_OPENING && (uint32_t(next) & 0x7FFFFFFF) % 3 == 0)
    film_frames(c, kGrainSlot + grain, shift(c, 0), shift(c, 1), false);
  const int32_t flash = (sw(c, brc_sym_dim_flash) + 1) & 3;
  sw_set(c, brc_sym_dim_flash, flash);
  black(c, flash >= 2 ? kFlashBlack : 0, 0, 0, 640, 480);
}

void draw_pre_op(Core& c, int32_t strip_scroll) {
  const int32_t t = sw(c, brc_sym_intro_timer);
  if (t < 1 || t > 128) return;
  const int32_t sx = shift(c, 0);
  draw_sprite(c, kStripSlot, sx + 604 - 10 * t, 250 - strip_scroll, EE_F32_ONE, EE_F32_ONE);
  draw_sprite(c, kStripSlot, sx + 36 + 10 * t, 250 - strip_scroll, EE_F32_ONE, EE_F32_ONE);
  // e: the strips' distance over 640; h its size up to 1; g the counter's share of 128.
  const ee_f32 e = f(20 * t - 568) / f(640);
  const ee_f32 h = ee_fpu_min(ee_fpu_abs(e), EE_F32_ONE);
  const ee_f32 g = f(t) / f(128);
  draw_sprite(c, kBackdropSlot, 320, 240, EE_F32_ONE, kHalf);
  if (t > 27) {
    // The backdrop squeezed between the strips, four layers.
    const ee_f32 rest = EE_F32_ONE - g;
    struct layer {
      ee_f32 scale_y, alpha;
    };
    const layer layers[4] = {{EE_F32_ONE - rest / f(8), g / k3_5},
                             {EE_F32_ONE - rest / f(4), g / f(3)},
                             {EE_F32_ONE - rest / f(2), g / k2_5},
                             {g, g / f(2)}};
    for (const layer& l : layers)
      draw_sprite_uv(c, kBackdropSlot, 320, 240, h, l.scale_y, l.alpha, EE_F32_ZERO, EE_F32_ONE, EE_F32_ZERO, EE_F32_ONE);
    return;
  }
  // The title opening between the strips, with two copies spreading up and down.
  const ee_f32 scale = kTitleScale * h;
  const ee_f32 spread = f(345) * h;
  const ee_f32 faint = h / f(2);
  draw_sprite(c, kTitleSlot, 320, ee_fpu_cvt_w_s(f(240) - spread), scale, faint);
  draw_sprite(c, kTitleSlot, 320, ee_fpu_cvt_w_s(f(240) + spread), scale, faint);
  draw_sprite(c, kTitleSlot, 320, 240, scale, h);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN_AS(StorySceneFn, opening_scene, 0), CORE_FN_AS(StoryDrawFn, draw_op_message, 0), CORE_FN_AS(StoryDrawFn, fade_op_message, 0), CORE_FN(draw_op_bg_begin, 0), CORE_FN(draw_op_bg_end, 0), CORE_FN(draw_pre_op, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_story_opening = kFunctions;
