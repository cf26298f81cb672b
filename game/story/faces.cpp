// Talk scenes, the faces; see faces.h. The lights and the after-images' alphas are EE singles; the
// cross-change's swing is a half sine in soft doubles; the slides step their alpha by a double
// constant stored back single.
#include "game/story/faces.h"

#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/menus/rows/select_draw.h"
#include "game/runtime/soft_double.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/stage_backdrop.h"
#include "game/story/story.h"
#include "game/story/talk.h"
#include "game/system/libm.h"

namespace {

// Each slot's resting screen position. Slot 0 draws at base plus its offset and slot 1 at base
// minus it, so a positive face_x puts slot 0 off the right edge and slot 1 off the left: x 740
// draws slot 0 at 840 and slot 1 at -200.
constexpr int32_t kBaseX[2] = {100, 540}, kBaseY[2] = {130, 350};
// Distances per field (kSlide for slides, kCreep for back, drop and tilt changes). kNear is the
// offset above which a face still slides in. A change whose x passes kOffScreen restarts at
// kOffScreenStart.
constexpr int32_t kSlide = 36, kCreep = 18, kNear = 35, kOffScreen = 704, kOffScreenStart = 740;
constexpr int32_t kTiltEnd = 440, kDropSound = 594, kFlashFrom = 610, kFlashTo = 650;
constexpr int32_t kDropSoundId = 25;
constexpr int32_t kOverlayFull = 191, kDimFields = 10;
constexpr int32_t kSlotPictures[2] = {79, 102};
constexpr int32_t kBackPicture = 820;  // kind 2's slot 0 trail runs from here leftwards
constexpr ee_f32 kLightStep{0x3DCCCCCDu};   // 0.1
constexpr ee_f32 kLitTop{0x3F666666u};      // 0.9
constexpr ee_f32 kLitFull{0x3F7FBE77u};     // 0.999
constexpr ee_f32 kFront{0x3F400000u};       // 0.75
constexpr ee_f32 kDropSlope{0x3EDAC37Du};   // 47/110
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kSix{0x40C00000u};
constexpr ee_f64 kFadeStep{0x3F7EB851EB851EB8ULL};  // 0.0075
constexpr ee_f64 kPi{0x400921FB54442D18ULL};
constexpr ee_f64 k180{0x4066800000000000ULL};
constexpr ee_f64 kSwingX{0x405B800000000000ULL};  // 110
constexpr ee_f64 kSwingY{0x404E000000000000ULL};  // 60
constexpr int32_t kCrossFields = FCHANGE_CROSS_FIELDS;
constexpr int32_t kFrontBelow = 23;  // the pending face comes to the front once the timer is below
constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
// One table entry per slot holding the face id currently shown; face_id and set_face_id index it
// by slot.
constexpr field_array<int32_t, 2> kFaceOf{0};
// The special pictures: character 7's own opponent, character 1's story against 18, and face 2 in its
// other look.
constexpr int32_t kOwnSeven = 122, kOneAgainst18 = 118, kTwoOtherLook = 119;

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

int32_t face_id(Core& c, uint32_t s) { return c.ld(core_addr(c, brc_sym_StoryFaceTable), kFaceOf.at(s)); }
void set_face_id(Core& c, uint32_t s, int32_t v) { c.st(core_addr(c, brc_sym_StoryFaceTable), kFaceOf.at(s), v); }
// Trail record k of slot s. Record 0 is the newest state, and record FACE_TRAIL - 1 is the oldest
// after-image.
uint32_t motion(uint32_t s, uint32_t k) { return StoryProgress::face_motion.at(FACE_TRAIL * s + k).in(brc_sym_story); }

// Record 0 and record 15 at the same x (the at-rest test: and y).
bool settled(Core& c, uint32_t s) {
  // Only x is compared, so a trail moving purely vertically counts as settled as soon as its x
  // values agree.
  return c.ld(motion(s, 0), FaceMotion::x) == c.ld(motion(s, FACE_TRAIL - 1), FaceMotion::x);
}
bool at_rest(Core& c, uint32_t s) {
  return settled(c, s) && c.ld(motion(s, 0), FaceMotion::y) == c.ld(motion(s, FACE_TRAIL - 1), FaceMotion::y);
}

void put(Core& c, int32_t picture, int32_t x, int32_t y, ee_f32 scale, ee_f32 depth, ee_f32 alpha) {
  story_sprite(c, picture, f(x), f(y), depth, scale, alpha);
}

void shift(Core& c, uint32_t s) {
  // Copies from the oldest record down, so each record takes its neighbour's value before that
  // neighbour is overwritten; record 0 is left for record0 to replace.
  for (uint32_t k = FACE_TRAIL - 1; k > 0; --k) c.copy(motion(s, k), motion(s, k - 1), FaceMotion::bytes);
}
void record0(Core& c, uint32_t s, int32_t x, int32_t y, ee_f32 scale, ee_f32 alpha) {
  const uint32_t m = motion(s, 0);
  c.st(m, FaceMotion::x, x);
  c.st(m, FaceMotion::y, y);
  c.st(m, FaceMotion::scale, scale);
  c.st(m, FaceMotion::alpha, alpha);
}

int32_t fx(Core& c, uint32_t s) { return sw_get(c, brc_sym_face_x, kPerSlot.at(s)); }
int32_t fy(Core& c, uint32_t s) { return sw_get(c, brc_sym_face_y, kPerSlot.at(s)); }
void set_xy(Core& c, uint32_t s, int32_t x, int32_t y) {
  sw_put(c, brc_sym_face_x, kPerSlot.at(s), x);
  sw_put(c, brc_sym_face_y, kPerSlot.at(s), y);
}
void set_fade(Core& c, uint32_t s, ee_f32 v) { sw_put(c, brc_sym_face_fade, kPerSlotF.at(s), v); }
void fade_on(Core& c, uint32_t s) {
  // Advances the slot's fade by kFadeStep through soft_step and stores the result back.
  const ee_f32 v = soft_step(c, sw_get(c, brc_sym_face_fade, kPerSlotF.at(s)), kFadeStep);
  set_fade(c, s, v);
}

// The trail drawn from record 15 to record 0 (record 0 opaque).
void draw_trail(Core& c, uint32_t s, int32_t picture, int32_t base_x, int32_t base_y, int32_t sign) {
  // Draws oldest first, so newer images lie over older ones. Only record 0 is forced opaque; the
  // others keep their stored alpha.
  for (int32_t k = int32_t(FACE_TRAIL) - 1; k >= 0; --k) {
    const uint32_t m = motion(s, uint32_t(k));
    const int32_t x = c.ld(m, FaceMotion::x), y = c.ld(m, FaceMotion::y);
    const ee_f32 alpha = k == 0 ? EE_F32_ONE : c.ld(m, FaceMotion::alpha);
    put(c, picture, base_x + sign * x, base_y + sign * y, c.ld(m, FaceMotion::scale), EE_F32_ONE, alpha);
  }
}
// Trail step, slide style: the new state into record 0, then the trail of the slot's face.
void trail_step(Core& c, uint32_t s) {
  // The shift must come before record0, or the previous field's record 0 would be lost instead of
  // becoming record 1.
  shift(c, s);
  record0(c, s, fx(c, s), fy(c, s), sw_get(c, brc_sym_face_scale, kPerSlotF.at(s)), sw_get(c, brc_sym_face_fade, kPerSlotF.at(s)));
  draw_trail(c, s, face_picture(c, int32_t(s), face_id(c, s)), kBaseX[s], kBaseY[s], s == 0 ? 1 : -1);
}

void steady(Core& c, uint32_t s) {
  const int32_t picture = face_picture(c, int32_t(s), face_id(c, s));
  // The base copy at depth kTwo and alpha one; the second put below is the light layer over it.
  put(c, picture, kBaseX[s], kBaseY[s], EE_F32_ONE, kTwo, EE_F32_ONE);
  const int32_t box = sw(c, brc_sym_active_box);
  // Box 0 lights both slots, box s + 1 lights slot s, and any other box (such as 3) dims both.
  const bool lit = box == 0 || box == int32_t(s) + 1;
  const ee_f32 light = sw_get(c, brc_sym_face_light, kPerSlotF.at(s));
  ee_f32 alpha = EE_F32_ZERO;
  // While lit, light climbs by kLightStep and is stored only while under kLitTop; from there on it
  // draws at one and leaves the stored value as it is. While dark, it falls only while above
  // kLightStep; once at or under it, alpha stays zero.
  if (lit && light < kLitTop) {
    alpha = light + kLightStep;
    sw_put(c, brc_sym_face_light, kPerSlotF.at(s), alpha);
  } else if (lit) {
    alpha = EE_F32_ONE;
  } else if (light > kLightStep) {
    alpha = light - kLightStep;
    sw_put(c, brc_sym_face_light, kPerSlotF.at(s), alpha);
  }
  put(c, picture, kBaseX[s], kBaseY[s], EE_F32_ONE, EE_F32_ONE, alpha);
}

void slide_in(Core& c, uint32_t s) {
  // Only slot 1 in character 16's story, in a scene of kind 3 showing face 3, enters vertically.
  // That face's y is reduced instead of its x, and its x is zeroed.
  const bool drop = s == 1 && story_character(c) == 16 && c.ld(current_story_scene(c), StoryScene::kind) == 3 &&
                    face_id(c, 1) == 3;
  if (drop)
    set_xy(c, s, 0, fy(c, s) - kSlide);
  else
    set_xy(c, s, fx(c, s) - kSlide, 0);
  fade_on(c, s);
  trail_step(c, s);
}

// The pending face taken once the trail has caught up (true), the slot reset.
bool take(Core& c, uint32_t s) {
  if (!settled(c, s)) return false;
  set_face_id(c, s, sw_get(c, brc_sym_face_next, kPerSlot.at(s)));
  init_face_motion(c, int32_t(s));
  return true;
}

// Slides out by 36 a field while fading. Past 704 it holds at 740 fully faded until the trail
// settles. The field that takes the new face draws nothing for this slot.
void slide_change(Core& c, uint32_t s) {
  if (fx(c, s) > kOffScreen) {
    if (take(c, s)) return;
    set_xy(c, s, kOffScreenStart, 0);
    set_fade(c, s, EE_F32_ONE);
  } else {
    set_xy(c, s, fx(c, s) + kSlide, 0);
    fade_on(c, s);
  }
  trail_step(c, s);
}

void cross_change(Core& c, uint32_t s) {
  const int32_t t = sw(c, brc_sym_fchange_timer);
  const ee_f32 scale = sw_get(c, brc_sym_face_scale, kPerSlotF.at(s));
  if (t == 0) {
    if (settled(c, s)) {
      set_face_id(c, s, sw_get(c, brc_sym_face_next, kPerSlot.at(s)));
      sw_put(c, brc_sym_face_next, kPerSlot.at(s), 0);
      sw_put(c, brc_sym_face_light, kPerSlotF.at(s), EE_F32_ONE);
      steady(c, s);
      return;
    }
    // With the timer at zero but the trail unsettled, record 0 is held at the origin with alpha
    // zero until the older records have shifted through to match it.
    set_xy(c, s, 0, 0);
    set_fade(c, s, EE_F32_ZERO);
    shift(c, s);
    record0(c, s, 0, 0, scale, EE_F32_ZERO);
  } else {
    // The swing angle in degrees is 180 - 4t, turned into radians as pi * (180 - 4t) / 180. For
    // example, t 44 gives 4 degrees, sin about 0.0698, so x 7 and y 4. At t 23 the angle is 88
    // degrees, giving x 109 and y 59.
    const ee_f64 turn = ee_soft_litodp(c, 180 - 4 * t);
    const ee_f64 arc = ee_soft_dpmul(c, kPi, turn);
    const ee_f64 a = ee_soft_dpdiv(c, arc, k180);
    const ee_f64 sine = clib::sin(c, a);
    const ee_f64 wx = ee_soft_dpmul(c, kSwingX, sine);
    const ee_f64 wy = ee_soft_dpmul(c, kSwingY, sine);
    const int32_t x = ee_soft_dptoli(c, wx);
    const int32_t y = ee_soft_dptoli(c, wy);
    set_xy(c, s, x, y);
    sw_set(c, brc_sym_fchange_timer, t - 1);
    // The fade is t / kCrossFields, so the current face loses weight as the timer runs down.
    const ee_f32 alpha = f(t) / f(kCrossFields);
    set_fade(c, s, alpha);
    shift(c, s);
    record0(c, s, x, y, scale, alpha);
  }
  // The pending face, moving the other way, then the current one; each fades against the other.
  const ee_f32 front = sw(c, brc_sym_fchange_timer) < kFrontBelow ? kFront : EE_F32_ONE;
  const int32_t sign = s == 0 ? 1 : -1;
  const int32_t pending = face_picture(c, int32_t(s), sw_get(c, brc_sym_face_next, kPerSlot.at(s)));
  const int32_t current = face_picture(c, int32_t(s), face_id(c, s));
  // Pass 0 draws the pending face mirrored to the other side at alpha 1 - a, and pass 1 draws the
  // current face at a. After-images use a sixth of that alpha. The pending face moves to depth
  // kFront once the timer drops below kFrontBelow.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t k = int32_t(FACE_TRAIL) - 1; k >= 0; --k) {
      const uint32_t m = motion(s, uint32_t(k));
      const int32_t x = c.ld(m, FaceMotion::x), y = c.ld(m, FaceMotion::y);
      const ee_f32 a = c.ld(m, FaceMotion::alpha);
      const ee_f32 own = pass == 0 ? EE_F32_ONE - a : a;
      const ee_f32 alpha = k == 0 ? own : own / kSix;
      const int32_t d = pass == 0 ? -sign : sign;
      put(c, pass == 0 ? pending : current, kBaseX[s] + d * x, kBaseY[s] + d * y, c.ld(m, FaceMotion::scale),
          pass == 0 ? front : EE_F32_ONE, alpha);
    }
  }
}

void back_change(Core& c, uint32_t s) {
  const int32_t pending = sw_get(c, brc_sym_face_next, kPerSlot.at(s));
  // The pending face is drawn at rest in front each field, straight from its slot's picture base.
  put(c, kSlotPictures[s] + pending, kBaseX[s], kBaseY[s], EE_F32_ONE, kFront, EE_F32_ONE);
  if (fx(c, s) > kOffScreen) {
    if (settled(c, s)) {
      // When it finishes, every trail record is set to the rest state at once, so the next field
      // already finds the face at rest.
      record0(c, s, 0, 0, EE_F32_ONE, EE_F32_ONE);
      for (uint32_t k = 1; k < FACE_TRAIL; ++k) c.copy(motion(s, k), motion(s, 0), FaceMotion::bytes);
      set_face_id(c, s, pending);
      set_xy(c, s, 0, 0);
      set_fade(c, s, EE_F32_ONE);
      sw_put(c, brc_sym_face_light, kPerSlotF.at(s), EE_F32_ONE);
      sw_put(c, brc_sym_face_next, kPerSlot.at(s), 0);
      return;
    }
    set_xy(c, s, kOffScreenStart, 0);
    set_fade(c, s, EE_F32_ONE);
  } else {
    set_xy(c, s, fx(c, s) + kCreep, 0);
    fade_on(c, s);
  }
  shift(c, s);
  record0(c, s, fx(c, s), 0, sw_get(c, brc_sym_face_scale, kPerSlotF.at(s)), sw_get(c, brc_sym_face_fade, kPerSlotF.at(s)));
  // Slot 0's trail uses slot 1's picture for the same face and runs leftwards from kBackPicture.
  if (s == 0)
    draw_trail(c, s, kSlotPictures[1] + face_picture(c, 0, face_id(c, 0)) - kSlotPictures[0], kBackPicture, kBaseY[0], -1);
  else
    draw_trail(c, s, face_picture(c, 1, face_id(c, 1)), kBaseX[1], kBaseY[1], -1);
}

void drop_change(Core& c, uint32_t s) {
  // Once past 704, the drop becomes a slide change, which holds the face off screen and then takes
  // the new one.
  if (fx(c, s) > kOffScreen) {
    slide_change(c, s);
    return;
  }
  const int32_t old = fx(c, s);
  const int32_t x = old + kCreep;
  fade_on(c, s);
  // y follows x along kDropSlope, converted from single back to an integer.
  const int32_t y = ee_fpu_cvt_w_s(f(x) * kDropSlope);
  set_xy(c, s, x, y);
  // The sound is keyed to the x before this field's creep, so it plays only on the step that
  // starts from 594.
  if (old == kDropSound) sound_request(c, kDropSoundId);
  if (x >= kFlashFrom && x <= kFlashTo) polydraw_FBox(c, kWhite, EE_F32_ZERO, EE_F32_ZERO, f(640), f(480), kFront);
  trail_step(c, s);
}

void tilt_change(Core& c, uint32_t s) {
  if (fx(c, s) > kTiltEnd) {
    if (take(c, s)) return;
    set_fade(c, s, EE_F32_ONE);
  } else {
    const int32_t x = fx(c, s) + kCreep;
    // Vertical offset is half the horizontal one; past kTiltEnd the pending face is taken once
    // settled.
    set_xy(c, s, x, core_div_s32(x, 2));
    fade_on(c, s);
  }
  // Reads slot 0's light, which draw_face has already updated this field because slot 0 runs
  // first.
  if (sw_get(c, brc_sym_face_light, kPerSlotF.at(0)) >= kLitFull)
    put(c, face_picture(c, 0, face_id(c, 0)), kBaseX[0], kBaseY[0], EE_F32_ONE, kFront, EE_F32_ONE);
  trail_step(c, s);
}

void face_slot(Core& c, uint32_t s) {
  // A face_next of zero means no change is pending, so face id 0 can never be a pending face. An
  // unknown change kind falls back to the slide.
  if (sw_get(c, brc_sym_face_next, kPerSlot.at(s)) != 0) {
    switch (sw(c, brc_sym_fchange_kind)) {
      case FCHANGE_CROSS: cross_change(c, s); break;
      case FCHANGE_BACK: back_change(c, s); break;
      case FCHANGE_DROP: drop_change(c, s); break;
      case FCHANGE_TILT: tilt_change(c, s); break;
      default: slide_change(c, s); break;
    }
  } else if (fx(c, s) > kNear || fy(c, s) > kNear) {
    slide_in(c, s);
  } else if (!at_rest(c, s)) {
    set_xy(c, s, 0, 0);
    set_fade(c, s, EE_F32_ONE);
    trail_step(c, s);
  } else {
    steady(c, s);
  }
}

}  // namespace

int32_t face_picture(Core& c, int32_t slot, int32_t id) {
  // For example, id 17 becomes step 18: picture 97 on slot 0, or 120 on slot 1 when no special
  // case applies.
  const int32_t step = id > 16 ? id + 1 : id;
  if (slot == 0) return kSlotPictures[0] + step;
  const int32_t me = story_character(c);
  if (id == 7 && me == 7) return kOwnSeven;
  // The special cases are checked in order, so character 7's own face 7 wins over the other two.
  if (me == 1 && c.ld(current_story_scene(c), StoryScene::kind) == 18) return kOneAgainst18;
  // The side opposite the story's side; a nonzero kind there selects face 2's other look.
  const uint32_t other = uint32_t(c.ld(brc_sym_story, StoryProgress::side) ^ 1);
  if (id == 2 && c.ld(brc_sym_story, StoryProgress::kind.at(other)) != 0) return kTwoOtherLook;
  return kSlotPictures[1] + step;
}

void draw_face(Core& c) {
  StgSelMain_story(c);
  // While the intro timer runs, only the backdrop is drawn.
  if (sw(c, brc_sym_intro_timer) != 0) return;
  const int32_t dim = sw(c, brc_sym_dim);
  // dim counts down from the scene's start value. For example, dim 10 gives alpha 0, dim 1 gives
  // (9 * 191) / 10 = 171, and dim 0 gives 191, which then stays.
  const int32_t alpha = core_div_s32((kDimFields - dim) * kOverlayFull, kDimFields);
  polydraw_FBox(c, uint32_t(alpha) << 24 | (kBlack & 0xFFFFFF), EE_F32_ZERO, EE_F32_ZERO, f(640), f(480), EE_F32_ONE);
  if (dim > 0) sw_set(c, brc_sym_dim, dim - 1);
  // Slot 1 is drawn after slot 0, so it lies over it, and it sees slot 0's light already updated.
  face_slot(c, 0);
  face_slot(c, 1);
}

namespace {
// These entries register draw_face and face_picture as callable functions.
const core_fn_def kFunctions[] = {CORE_FN(draw_face, 0), CORE_FN(face_picture, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_faces = kFunctions;
