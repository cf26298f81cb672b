// The story's pictures, endings and closing page; see story_pictures.h. The entrance strips' and the
// exit strips' sizes are the game's data (80 and 40 pixels tile the picture exactly); the entrance's
// zoom and alpha come from its progress O = 640 - scroll^2 / 640 as scroll falls by 8 a field.
#include "game/story/story_pictures.h"

#include "game/runtime/soft_double.h"
#include "game/story/draw_helpers.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_opening.h"
#include "game/story/talk_draw.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

// Ending line n draws in slot 143 plus its message id; the closing page's mark is slot 138.
constexpr int32_t kLineBase = 143, kClosingMark = 138;
// A line change lasts 100 fields: above 70 the old line fades, 70 to 31 stand empty, 30 to 1 the
// new line slides in, and at 0 it stands.
constexpr int32_t kLineMove = 100, kLineGone = 70, kLineSlide = 30;
// The entrance starts at scroll 640 and the exit strips shrink over 30 fields.
constexpr int32_t kPictureSlide = 640, kExitStrips = 30, kTheEndPage = 400;
constexpr int32_t kFastFade = 8, kSlowFade = 2, kOpaque = 255;
constexpr int32_t kAutoSaveJob = 45, kResetJob = 3;
constexpr uint8_t kAutoSaveRun = 255;
constexpr int32_t kRestartingStory = 4, kEndingTrack = 32;
constexpr ee_f32 kHalf{0x3F000000u}, kFifth{0x3E4CCCCDu}, kSteady{0x3F400000u};
// The entrance's alpha is 0.4 times its zoom: 0.8 at zoom 2 and 0.4 once landed at zoom 1.
constexpr ee_f64 kAlphaPerZoom{0x3FD999999999999Aull};  // 0.4

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
int32_t anim(Core& c) { return sw_get(c, brc_sym_box_anim, kPerBox.at(0)); }
void set_anim(Core& c, int32_t g) { sw_put(c, brc_sym_box_anim, kPerBox.at(0), g); }
void set_fn(Core& c, core_bound row, uint32_t fn) { c.st_u32(core_addr(c, row), fn); }
uint32_t fn_at(Core& c, core_bound row) { return c.ld_u32(core_addr(c, row)); }
int32_t run_step(Core& c) { return call_indirect<StoryStepFn>(c, fn_at(c, brc_sym_step)); }

// A fade-in starts from level 255 and a fade-out from 0; the step and draw functions change
// together, so the next field's run_step runs the fade while this draw function paints.
void fade(Core& c, bool in, int32_t speed, uint32_t draw) {
  sw_set(c, brc_sym_fade_level, in ? kOpaque : 0);
  sw_set(c, brc_sym_fade_speed, speed);
  set_fn(c, brc_sym_step, in ? core_fn_addr(c, fadein) : core_fn_addr(c, fadeout));
  set_fn(c, brc_sym_draw, draw);
}

// Story picture p comes in: marked seen, the entrance from its start, a fast fade-in.
void show_picture(Core& c, int32_t p, uint32_t draw) {
  // Marked seen before anything else, so a picture counts as seen even if the player skips it at
  // once.
  set_gallery_flag(c, p);
  sw_set(c, brc_sym_scroll, kPictureSlide);
  sw_set(c, brc_sym_picture, p);
  fade(c, true, kFastFade, draw);
}

// Ending line n at its place, moved right by dx.
void line(Core& c, int32_t n, int32_t dx, ee_f32 alpha) {
  // The line's picture slot comes from its message id, its place from message_place.
  const story_place p = message_place(c, n);
  const int32_t slot = kLineBase + c.ld(story_message(c, n), StoryMessage::id);
  draw_sprite(c, slot, p.x + dx, p.y, EE_F32_ONE, alpha);
}

// A whole picture cut into strips that come in from both sides (columns) and from above and below
// (rows), zoomed from 2 to 1 as they land on their own places.
void entrance(Core& c, int32_t slot, int32_t scroll) {
  // Progress from scroll: at 640 done is 0; at 320 it is 640 - 160 = 480, done_y 360, zoom 1.25
  // and alpha 0.5.
  const int32_t done = ee_fpu_cvt_w_s(f(kPictureSlide) - f(scroll * scroll) / f(640));
  const int32_t done_y = ee_fpu_cvt_w_s(ee_f32{0x3F400000u} * f(done));
  const ee_f32 zoom = EE_F32_ONE + f(640 - done) / f(640);
  const ee_f64 zoom_d = ee_soft_fptodp(c, zoom);
  const ee_f64 alpha_d = ee_soft_dpmul(c, kAlphaPerZoom, zoom_d);
  const ee_f32 alpha = ee_soft_dptofp(c, alpha_d);
  const ee_f32 strip_u = f(sw(c, brc_sym_strip_w)) / f(640);
  const ee_f32 strip_v = f(sw(c, brc_sym_strip_h)) / f(480);
  const ee_f32 column_scale = strip_u * zoom, row_scale = strip_v * zoom;
  for (int32_t k = 0; k < 8; ++k) {
    // Strip k lags its landing by k/5 of what is left: at done 480, strip 7 lags 224 pixels, and
    // at done 640 no strip lags.
    const int32_t d = k * (640 - done) / 5;
    const ee_f32 left_u = f(80 * k) / f(640);
    // The strip's right edge is capped at done, less its lag, less 40 for its centre; landed,
    // column k centres at 80k + 40, matching its texture column.
    const int32_t left_x = (80 * (k + 1) < done ? 80 * (k + 1) : done) - d - 40;
    draw_sprite_uv(c, slot, left_x, 240, column_scale, zoom, alpha, left_u, left_u + strip_u, EE_F32_ZERO, EE_F32_ONE);
    const ee_f32 right_u = f(560 - 80 * k) / f(640);
    // The mirror of the left strips: landed, right strip k centres at 600 - 80k, the centre of its
    // texture column starting at 560 - 80k.
    const int32_t right_x = d + (640 - done > 640 - 80 * k ? 640 - done : 640 - 80 * k) - 40;
    draw_sprite_uv(c, slot, right_x, 240, column_scale, zoom, alpha, right_u, right_u + strip_u, EE_F32_ZERO,
                   EE_F32_ONE);
  }
  // Six 80-pixel rows tile 480; they use done_y, three quarters of done, so they land with the
  // columns.
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t d = k * (640 - done) / 5;
    const ee_f32 top_v = f(80 * k) / f(480);
    const int32_t top_y = (80 * (k + 1) < done_y ? 80 * (k + 1) : done_y) - d - 40;
    draw_sprite_uv(c, slot, 320, top_y, zoom, row_scale, alpha, EE_F32_ZERO, EE_F32_ONE, top_v, top_v + strip_v);
    const ee_f32 bottom_v = f(400 - 80 * k) / f(480);
    const int32_t bottom_y = d + (480 - done_y > 480 - 80 * k ? 480 - done_y : 480 - 80 * k) - 40;
    draw_sprite_uv(c, slot, 320, bottom_y, zoom, row_scale, alpha, EE_F32_ZERO, EE_F32_ONE, bottom_v,
                   bottom_v + strip_v);
  }
}

}  // namespace

void story_finish(Core& c) {
  // A nonzero first rules_tail entry selects the auto-save job, marked 255 to run; otherwise the
  // reset job.
  if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) != 0) {
    c.st(brc_sym_sc, SystemControl::autosave, kAutoSaveRun);
    JobChange(c, kAutoSaveJob);
  } else {
    JobChange(c, kResetJob);
  }
}

void picture_scene(Core& c) {
  // Anything but a finished fade-in or fade-out leaves this field to the running step.
  const int32_t r = run_step(c);
  if (r == STEP_RUNNING) return;
  const uint32_t end = story_message(c, sw(c, brc_sym_msg_index) + 1);
  if (r == STEP_FADED_OUT) {
    // A fade-out under the talk's draw ends the talk: the next message's id encodes the picture as
    // -id - 1, so id -1 shows picture 0.
    if (fn_at(c, brc_sym_draw) == core_fn_addr(c, draw_talk_scene)) {
      show_picture(c, -c.ld(end, StoryMessage::id) - 1, core_fn_addr(c, draw_picture_scene));
    } else {
      // Under any other draw the fade-out was the picture's exit, so the fight follows.
      set_fn(c, brc_sym_scene, core_fn_addr(c, go_vs));
    }
    return;
  }
  const bool start = (story_pressed(c) & STORY_START) != 0;
  // Start cuts the page wait short.
  if (WAIT(c) != 0 && !start) return;
  if (c.ld(end, StoryMessage::type) == STORY_MSG_STOP) {
    change_subjob(c, core_fn_addr(c, the_end));
    return;
  }
  // The exit strips start full width and the fast fade-out runs under them.
  sw_set(c, brc_sym_scroll, kExitStrips);
  fade(c, false, kFastFade, core_fn_addr(c, fade_picture_scene));
}

void draw_picture_scene(Core& c) {
  // Picture p is in slot STORY_FILE_SLOTS + p.
  const int32_t slot = STORY_FILE_SLOTS + sw(c, brc_sym_picture);
  const int32_t scroll = sw(c, brc_sym_scroll);
  if (scroll != 0) {
    entrance(c, slot, scroll);
  } else {
    draw_sprite(c, slot, 320, 240, EE_F32_ONE, EE_F32_ONE);
  }
  // Scroll falls 8 a field, so 640 reaches 0 in 80 fields; anything below 9 goes straight to 0 so
  // it never turns negative.
  sw_set(c, brc_sym_scroll, scroll < 9 ? 0 : scroll - 8);
}

void fade_picture_scene(Core& c) {
  const int32_t slot = STORY_FILE_SLOTS + sw(c, brc_sym_picture);
  const int32_t scroll = sw(c, brc_sym_scroll);
  const ee_f32 strip_u = f(sw(c, brc_sym_fade_strip_w)) / f(640);
  const ee_f32 strip_v = f(sw(c, brc_sym_fade_strip_h)) / f(480);
  // Strips narrow with the scroll: full width at 30, half at 15, none at 0.
  const ee_f32 width = f(scroll) * strip_u / f(kExitStrips);
  const ee_f32 height = f(scroll) * strip_v / f(kExitStrips);
  // Sixteen 40-pixel columns tile 640 and twelve rows tile 480, all at half alpha.
  for (int32_t k = 0; k < 16; ++k) {
    const int32_t x = 20 + 40 * k;
    const ee_f32 u = f(x - 20) / f(640);
    draw_sprite_uv(c, slot, x, 240, width, EE_F32_ONE, kHalf, u, u + strip_u, EE_F32_ZERO, EE_F32_ONE);
  }
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t y = 20 + 40 * k;
    const ee_f32 v = f(y - 20) / f(480);
    draw_sprite_uv(c, slot, 320, y, EE_F32_ONE, height, kHalf, EE_F32_ZERO, EE_F32_ONE, v, v + strip_v);
  }
  if (scroll != 0) sw_set(c, brc_sym_scroll, scroll - 1);
}

void ending_scene(Core& c) {
  const int32_t r = run_step(c);
  if (r == STEP_RUNNING) return;
  const int32_t at = sw(c, brc_sym_line_index);
  const uint32_t next = story_message(c, at + 1);
  if (r == STEP_FADED_OUT) {
    // A fade-out into anything but another ending picture ends the story.
    if (c.ld(next, StoryMessage::type) != STORY_MSG_ENDING) {
      story_finish(c);
      return;
    }
    show_picture(c, -c.ld(next, StoryMessage::id) - 1, core_fn_addr(c, draw_ed_message));
    // A line cut short by Start (or a talk skipped by it) leaves its counter running; the new
    // picture's lines count it only from their own start, so it would never run out and the page
    // would wait for Start alone.
    set_anim(c, 0);
    // line_index points at the picture's own message and ed_line at its first line, so
    // draw_ed_message shows no line until the step advances line_index.
    sw_set(c, brc_sym_line_index, at + 1);
    sw_set(c, brc_sym_ed_line, at + 2);
    // Character 4's story restarts the music with the ending track on each new picture.
    if (story_character(c) == kRestartingStory) {
      BGM_Free(c);
      BGM_Request(c, kEndingTrack, 1);
    }
    return;
  }
  const bool start = (story_pressed(c) & STORY_START) != 0;
  if (anim(c) != 0 || WAIT(c) != 0) {
    // While a line moves or waits, Start fades the picture out fast.
    if (start) fade(c, false, kFastFade, core_fn_addr(c, draw_ed_message));
    return;
  }
  // An ending message with an id below 1 is the next picture, reached by fading this one out.
  if (c.ld(next, StoryMessage::id) < 1 && c.ld(next, StoryMessage::type) == STORY_MSG_ENDING) {
    fade(c, false, kFastFade, core_fn_addr(c, draw_ed_message));
    return;
  }
  // Otherwise the next message is a line: its 100-field change and the page wait start; an id
  // below 1 also turns the closing page on.
  set_anim(c, kLineMove);
  sw_set(c, brc_sym_line_index, at + 1);
  sw_set(c, brc_sym_wait, STORY_PAGE_WAIT);
  if (c.ld(next, StoryMessage::id) < 1) change_subjob(c, core_fn_addr(c, the_end));
}

void draw_ed_message(Core& c) {
  draw_picture_scene(c);
  const int32_t at = sw(c, brc_sym_line_index), first = sw(c, brc_sym_ed_line);
  // Lines wait for the entrance to land and for line_index to reach the picture's first line.
  if (sw(c, brc_sym_scroll) != 0 || at < first) return;
  const int32_t g = anim(c);
  if (g > kLineGone) {
    if (at == first) {
      set_anim(c, kLineSlide - 1);  // the picture's first line has nothing to see off
      return;
    }
    const story_place p = message_place(c, at - 1);
    // The old box fades from alpha 143 at g 100 to 71 at g 85, with the line at (g - 70) / 30.
    draw_blackbox_trnsl(c, p.x, p.y, 143 * (g - kLineGone) / kLineSlide);
    line(c, at - 1, 0, f(g - kLineGone) / f(kLineSlide));
  } else if (g > 0 && g <= kLineSlide) {
    const story_place p = message_place(c, at);
    // The box opens from g 30 (half height 0) to g 15 (30 times 32 / 15 = 64) and stays open.
    const int32_t open = 60 - 2 * g < 30 ? 60 - 2 * g : 30;
    draw_blackbox_move(c, p.x, p.y, f(open * 32 / 15));
    line(c, at, g, kFifth);
    // Two copies converge on the line's place: one at a fixed 0.2, the other rising from 0 at g 30
    // to 0.725 at g 1.
    line(c, at, -g, f(kLineSlide - g) / f(40));
  } else if (g == 0) {
    const story_place p = message_place(c, at);
    draw_blackbox(c, p.x, p.y);
    line(c, at, 0, kSteady);
  }
  // The counter stops at 0, leaving the line standing.
  if (g != 0) set_anim(c, g - 1);
}

void the_end(Core& c) {
  if (anim(c) != 0) {
    run_step(c);  // the last line leaves under the ending's picture
  } else {
    draw_the_end(c);
  }
  // Only Start leaves the closing page: a slow fade-out, with the scene switched so the fade's end
  // calls story_finish.
  if ((story_pressed(c) & STORY_START) == 0) return;
  fade(c, false, kSlowFade, core_fn_addr(c, draw_the_end));
  set_fn(c, brc_sym_scene, core_fn_addr(c, the_end_is_the_begin));
}

void the_end_is_the_begin(Core& c) {
  if (run_step(c) == STEP_FADED_OUT) story_finish(c);
}

void draw_the_end(Core& c) {
  draw_op_bg_begin(c, OP_BG_CLOSING);
  draw_op_bg_end(c, OP_BG_CLOSING);
  end_picture_scene(c);
}

void end_picture_scene(Core& c) {
  const int32_t left = sw(c, brc_sym_intro_timer);
  const int32_t slot = STORY_FILE_SLOTS + sw(c, brc_sym_picture);
  // intro_timer counts down: above 360 the picture stands whole; at 300 it draws at scale 0.833
  // and alpha 0.5; from 240 to 101 nothing; then the mark fades in.
  if (left > 360) {
    draw_sprite(c, slot, 320, 240, EE_F32_ONE, EE_F32_ONE);
  } else if (left > 240) {
    draw_sprite(c, slot, 320, 240, f(left) / f(360), f(left - 240) / f(120));
  } else if (left <= 100) {
    // The mark shakes with the old-film frame's shift.
    const int32_t x = 480 + sw_get(c, brc_sym_op_shift, kPerSlot.at(0));
    const int32_t y = 360 + sw_get(c, brc_sym_op_shift, kPerSlot.at(1));
    draw_sprite(c, kClosingMark, x, y, EE_F32_ONE, left == 0 ? EE_F32_ONE : f(100 - left) / f(100));
  }
  if (left != 0) sw_set(c, brc_sym_intro_timer, left - 1);
}

namespace {
// Registers each function so core_fn_addr can give the addresses kept in the scene, step and draw
// rows; the first eight are typed as scene or draw functions.
const core_fn_def kFunctions[] = {CORE_FN_AS(StorySceneFn, picture_scene, 0), CORE_FN_AS(StorySceneFn, ending_scene, 0), CORE_FN_AS(StorySceneFn, the_end, 0), CORE_FN_AS(StorySceneFn, the_end_is_the_begin, 0), CORE_FN_AS(StoryDrawFn, draw_picture_scene, 0), CORE_FN_AS(StoryDrawFn, fade_picture_scene, 0), CORE_FN_AS(StoryDrawFn, draw_ed_message, 0), CORE_FN_AS(StoryDrawFn, draw_the_end, 0), CORE_FN(end_picture_scene, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_story_pictures = kFunctions;
