// Talk scenes, the control side; see talk.h. A talk waits while its intro counters run, a face change
// is pending or a box is still moving; each message then stays until Circle or its 300 fields, and
// the end of the list (or a type-2 entry) closes the faces and boxes and fades out into the next scene
// function. Start skips to that end at once, leaving the faces and boxes standing under the fade.
#include "game/story/talk.h"

#include "game/menus/rows/select_draw.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_pictures.h"
#include "game/story/talk_draw.h"

namespace {

constexpr int32_t kBoxLeave = 100;  // a box's counter when its message changes
constexpr int32_t kPictureSlide = 640;
constexpr int32_t kFastFade = 8;
constexpr ee_f32 kFaceFadeRest{0x3C23D70Au};  // 0.01
constexpr int32_t kOnScreenX = 640;           // a face this far in or nearer can cross-change
// The special changes of three stories: story character, opponent, and the faces involved.
constexpr int32_t kBackStory = 10, kBackOpponent = 15, kBackFaceA = 8, kBackFaceB = 10;
constexpr int32_t kDropStory = 13, kDropOpponent = 1, kDropMessage = 7;
constexpr int32_t kTiltStory = 15, kTiltChapter = 2, kTiltOpponent = 8;
constexpr field_array<int32_t, 2> kFaceOf{0};  // StoryFaceTable by slot

int32_t msg_index(Core& c) { return sw(c, brc_sym_msg_index); }
uint32_t next_entry(Core& c) { return story_message(c, msg_index(c) + 1); }
int32_t face_id(Core& c, uint32_t slot) { return c.ld(core_addr(c, brc_sym_StoryFaceTable), kFaceOf.at(slot)); }

// Steps b-d of a new message: its box, counters, speaker and the lone-message flag.
void show_message(Core& c, int32_t n) {
  const uint32_t m = story_message(c, n);
  const int32_t kind = c.ld(m, StoryMessage::kind);
  const bool alone = c.ld(m, StoryMessage::type) == STORY_MSG_ALONE;
  if (kind == 0 || kind == 1) {
    const uint32_t b = uint32_t(kind);
    sw_put(c, brc_sym_box_msg, kPerBox.at(2), -1);
    sw_put(c, brc_sym_box_msg, kPerBox.at(b), n);
    sw_put(c, brc_sym_box_anim, kPerBox.at(b), kBoxLeave);
    if (alone) sw_put(c, brc_sym_box_anim, kPerBox.at(b ^ 1), kBoxLeave);
  } else if (kind == 2) {
    sw_put(c, brc_sym_box_msg, kPerBox.at(2), n);
    sw_put(c, brc_sym_box_prev_msg, kPerBox.at(2), -1);
    sw_put(c, brc_sym_box_anim, kPerBox.at(2), kBoxLeave);
    if (alone) {
      sw_put(c, brc_sym_box_anim, kPerBox.at(0), kBoxLeave);
      sw_put(c, brc_sym_box_anim, kPerBox.at(1), kBoxLeave);
    }
  }
  if (kind >= 0 && kind <= 2) {
    sw_set(c, brc_sym_active_box, kind + 1);
    sw_set(c, brc_sym_speaker, kind);
  }
  sw_set(c, brc_sym_both_boxes, alone ? 1 : 0);
}

bool busy(Core& c) {
  if (sw(c, brc_sym_intro_timer) != 0) return true;
  for (uint32_t s = 0; s < 2; ++s)
    if (sw_get(c, brc_sym_face_next, kPerSlot.at(s)) != 0) return true;
  for (uint32_t b = 0; b < 3; ++b)
    if (sw_get(c, brc_sym_box_anim, kPerBox.at(b)) != 0) return true;
  return false;
}

// The general rule: a face other than the closing one, on a slot standing on screen with a face
// other than the closing one, cross-changes; the rest slide.
void general_change(Core& c, uint32_t slot, int32_t face) {
  if (face != FACE_CLOSING && sw_get(c, brc_sym_face_x, kPerSlot.at(slot)) <= kOnScreenX && face_id(c, slot) != FACE_CLOSING) {
    sw_set(c, brc_sym_fchange_timer, FCHANGE_CROSS_FIELDS);
    sw_set(c, brc_sym_fchange_kind, FCHANGE_CROSS);
  } else {
    sw_set(c, brc_sym_fchange_kind, FCHANGE_SLIDE);
  }
}

}  // namespace

void set_fchange(Core& c, int32_t slot, int32_t face) {
  const uint32_t s = uint32_t(slot);
  for (uint32_t k = 0; k < FACE_TRAIL; ++k)
    c.st(StoryProgress::face_motion.at(FACE_TRAIL * s + k).in(brc_sym_story), FaceMotion::alpha, EE_F32_ZERO);
  sw_put(c, brc_sym_face_fade, kPerSlotF.at(s), kFaceFadeRest);
  sw_put(c, brc_sym_face_next, kPerSlot.at(s), face);
  sw_set(c, brc_sym_fchange_timer, 0);
  const int32_t me = story_character(c);
  const int32_t opponent = c.ld(current_story_scene(c), StoryScene::kind);
  if (me == kBackStory && opponent == kBackOpponent) {
    const int32_t old = face_id(c, s);
    if (face == FACE_CLOSING) {
      sw_set(c, brc_sym_fchange_kind, FCHANGE_SLIDE);
    } else if (face == FACE_SPECIAL && (old == kBackFaceA || old == kBackFaceB)) {
      sw_set(c, brc_sym_fchange_kind, FCHANGE_BACK);
      sw_put(c, brc_sym_face_next, kPerSlot.at(s), old);
      c.st(core_addr(c, brc_sym_StoryFaceTable), kFaceOf.at(s), FACE_SPECIAL);
    } else {
      general_change(c, s, face);
    }
  } else if (me == kDropStory && opponent == kDropOpponent && sw_get(c, brc_sym_box_msg, kPerBox.at(0)) == kDropMessage) {
    sw_set(c, brc_sym_fchange_kind, FCHANGE_DROP);
  } else if (me == kTiltStory && c.ld(brc_sym_story, StoryProgress::chapter) == kTiltChapter &&
             face == FACE_CLOSING && opponent == kTiltOpponent) {
    sw_set(c, brc_sym_fchange_kind, face_id(c, s) == FACE_SPECIAL ? FCHANGE_TILT : FCHANGE_SLIDE);
  } else {
    general_change(c, s, face);
  }
}

int32_t set_msgid(Core& c, int32_t n) {
  show_message(c, n);
  return -1;
}

void close_talk_scene(Core& c) {
  while (c.ld(next_entry(c), StoryMessage::id) >= 1) sw_set(c, brc_sym_msg_index, msg_index(c) + 1);
  const uint32_t end = next_entry(c);
  const int32_t id = c.ld(end, StoryMessage::id);
  const uint32_t scene = core_addr(c, brc_sym_scene);
  if (id == 0) {
    c.st_u32(scene, core_fn_addr(c, go_vs));
  } else if (c.ld(end, StoryMessage::type) == STORY_MSG_ENDING) {
    sw_set(c, brc_sym_line_index, msg_index(c));
    sw_set(c, brc_sym_scroll, kPictureSlide);
    sw_set(c, brc_sym_ed_line, 0);
    c.st_u32(scene, core_fn_addr(c, ending_scene));
  } else {
    sw_set(c, brc_sym_wait, STORY_PAGE_WAIT);
    c.st_u32(scene, core_fn_addr(c, picture_scene));
  }
  sw_set(c, brc_sym_fade_speed, kFastFade);
  sw_set(c, brc_sym_fade_level, 0);
  c.st_u32(core_addr(c, brc_sym_step), core_fn_addr(c, fadeout));
  c.st_u32(core_addr(c, brc_sym_draw), core_fn_addr(c, draw_talk_scene));
}

void StgSelFree_story(Core& c) { close_talk_scene(c); }

void talk_scene(Core& c) {
  // At most one face-change entry a field, also while the talk is busy.
  const uint32_t face = next_entry(c);
  if (c.ld(face, StoryMessage::type) == STORY_MSG_FACE) {
    const int32_t kind = c.ld(face, StoryMessage::kind);
    const int32_t id = c.ld(face, StoryMessage::id);
    set_fchange(c, kind == 0 ? 1 : 0, id);
    sw_set(c, brc_sym_msg_index, msg_index(c) + 1);
  }
  draw_talk_scene(c);
  const bool start = (story_pressed(c) & STORY_START) != 0;
  if (busy(c)) {
    if (start) close_talk_scene(c);
    return;
  }
  if (WAIT(c) != 0) {
    if (start) close_talk_scene(c);
    return;
  }
  const int32_t next = msg_index(c) + 1;
  const uint32_t d = story_message(c, next);
  if (c.ld(d, StoryMessage::id) >= 1 && c.ld(d, StoryMessage::type) != STORY_MSG_STOP) {
    sw_set(c, brc_sym_msg_index, next);
    show_message(c, next);
    sw_set(c, brc_sym_wait, STORY_PAGE_WAIT);
    return;
  }
  set_fchange(c, 0, FACE_CLOSING);
  set_fchange(c, 1, FACE_CLOSING);
  for (uint32_t b = 0; b < 3; ++b) sw_put(c, brc_sym_box_msg, kPerBox.at(b), -1);
  close_talk_scene(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN_AS(StorySceneFn, talk_scene, 0), CORE_FN(set_msgid, 0), CORE_FN(set_fchange, 0), CORE_FN(close_talk_scene, 0), CORE_FN(StgSelFree_story, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_talk = kFunctions;
