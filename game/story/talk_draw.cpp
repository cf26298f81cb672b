// Talk scenes, the drawing; see talk_draw.h. A box's counter runs from 100 when its message changes:
// 100..71 the previous line fades out (skipped when there is none), 70..31 a pause, 30..1 the new line
// slides in with a ghost from the other side, 0 the steady line. The slide is c x c / 2.45 in singles.
#include "game/story/talk_draw.h"

#include "game/story/driver.h"
#include "game/story/faces.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"

namespace {

constexpr int32_t kLeaveFrom = 70, kEnterFrom = 30;
constexpr int32_t kPictureBase = STORY_FILE_SLOTS - 1;  // message id n is picture 143 + n
constexpr ee_f32 kSlideDivisor{0x401CCCCDu};  // 2.45
constexpr ee_f32 kGhost{0x3E4CCCCDu};         // 0.2
constexpr ee_f32 kQuarter{0x3E800000u};       // 0.25
constexpr ee_f32 kSteadyNarration{0x3F400000u};  // 0.75
constexpr ee_f32 kNarrationScale{0x3F99999Au};   // 1.2
constexpr ee_f32 kNarrationDepth{0x3ECCCCCDu};   // 0.4
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 k30{0x41F00000u}, k40{0x42200000u};

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }


void put(Core& c, uint32_t box, int32_t n, ee_f32 x, ee_f32 y, ee_f32 alpha) {
  const bool narration = box == 2;
  const int32_t slot = kPictureBase + c.ld(story_message(c, n), StoryMessage::id);
  story_sprite(c, slot, x, y, narration ? kNarrationDepth : EE_F32_ONE, narration ? kNarrationScale : EE_F32_ONE, alpha);
}
void put_at(Core& c, uint32_t box, int32_t n, ee_f32 alpha) {
  const story_place p = message_place(c, n);
  put(c, box, n, f(p.x), f(p.y), alpha);
}
// x moved by the slide, truncated to a whole pixel.
ee_f32 slid(int32_t x, ee_f32 slide, bool right) {
  const ee_f32 v = right ? f(x) + slide : f(x) - slide;
  return f(ee_fpu_cvt_w_s(v));
}

void box(Core& c, uint32_t b) {
  const int32_t msg = sw_get(c, brc_sym_box_msg, kPerBox.at(b));
  if (msg < 0) {
    sw_put(c, brc_sym_box_anim, kPerBox.at(b), 0);
    return;
  }
  const bool narration = b == 2;
  const bool shown = narration || sw(c, brc_sym_speaker) == int32_t(b) || sw(c, brc_sym_both_boxes) == 0;
  const int32_t n = sw_get(c, brc_sym_box_anim, kPerBox.at(b));
  if (n == 0) {
    if (!shown) return;
    if (narration) {
      put_at(c, b, msg, kSteadyNarration);
      sw_put(c, brc_sym_box_prev_msg, kPerBox.at(b), msg);
    } else {
      put_at(c, b, msg, kQuarter + sw_get(c, brc_sym_face_light, kPerSlotF.at(b)) / kTwo);
    }
    return;
  }
  if (n > kLeaveFrom) {
    const int32_t prev = sw_get(c, brc_sym_box_prev_msg, kPerBox.at(b));
    if (prev < 0) {
      sw_put(c, brc_sym_box_anim, kPerBox.at(b), kLeaveFrom);
    } else {
      put_at(c, b, prev, f(n - kLeaveFrom) / k30);
    }
  } else if (n > kEnterFrom) {
    if (shown) {
      sw_put(c, brc_sym_box_prev_msg, kPerBox.at(b), msg);
    } else {
      sw_put(c, brc_sym_box_msg, kPerBox.at(b), -1);
      sw_put(c, brc_sym_box_prev_msg, kPerBox.at(b), -1);
    }
  } else if (shown) {
    const ee_f32 slide = f(n * n) / kSlideDivisor;
    const story_place p = message_place(c, msg);
    // Box 0's ghost comes from the right, box 1's and the narration's from the left.
    const bool ghost_right = b == 0;
    put(c, b, msg, slid(p.x, slide, ghost_right), f(p.y), kGhost);
    put(c, b, msg, slid(p.x, slide, !ghost_right), f(p.y), f(kEnterFrom - n) / k40);
  }
  sw_put(c, brc_sym_box_anim, kPerBox.at(b), sw_get(c, brc_sym_box_anim, kPerBox.at(b)) - 1);
}

}  // namespace

story_place message_place(Core& c, int32_t n) {
  const uint32_t m = story_message(c, n);
  switch (c.ld(m, StoryMessage::kind)) {
    case 0: return {416, 130};
    case 1: return {224, 350};
    case 2: return {320, 240};
    case 3: return {c.ld(m, StoryMessage::x), c.ld(m, StoryMessage::y)};
    default: return {0, 0};
  }
}

void draw_talk_scene(Core& c) {
  draw_face(c);
  for (uint32_t b = 0; b < 3; ++b) box(c, b);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN_AS(StoryDrawFn, draw_talk_scene, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_talk_draw = kFunctions;
