// The story job and its scene driver; see driver.h.
#include "game/story/driver.h"

#include "game/battle/scene_heap.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/resident_blocks.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/runtime/frame.h"
#include "game/draw/texture_sets.h"
#include "game/menus/arcade.h"
#include "game/menus/gallery.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_game_over.h"
#include "game/story/story_opening.h"
#include "game/story/story_pictures.h"
#include "game/story/talk.h"
#include "game/story/talk_draw.h"
#include "game/system/archive.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

constexpr int32_t kCreditFontFirst = 20;
constexpr uint16_t kCentred = 10;
// FileReadSelect slots: the character's story file goes to 0, the common file to 1, the background
// file to 2.
constexpr int32_t kPlayerSlot = 0, kSecondSlot = 1, kBgSlot = 2;  // the loader's named slots
// The opening always requests track 22. An ending uses 31 only when its scene's music byte is 0.
constexpr int32_t kOpeningTrack = 22, kEndingTrack = 31;
// These start values are set both by story_main_init and by change_subjob, so either path enters a
// scene the same way.
constexpr int32_t kOpeningIntro = 158, kOpeningDim = 30;
constexpr int32_t kTalkIntro = 160, kTalkDim = 10;
constexpr int32_t kPictureSlide = 640;  // `scroll` at the start of an ending
constexpr int32_t kTheEndPage = 400;
// The option volume v reaches SnDrvBgmVol as v << 10, so 100 becomes 102400.
constexpr int32_t kVolumeShift = 10;
// Fade levels move this much per step. Fading in from 255 at 8 draws 32 overlays (255 down to 7)
// and finishes on the 33rd call; at 2 it draws 128 (255 down to 1).
constexpr int32_t kFastFade = 8, kSlowFade = 2;
constexpr int32_t kOpaque = 255;
// do_rand's step on the 64-bit seed wraps at 2^64, and the result keeps only the low 31 bits, so
// it is never negative. Seed 0 gives 12345.
constexpr uint64_t kRandMul = 1103515245, kRandAdd = 12345;
constexpr uint32_t kRandBits = 0x7FFFFFFF;
// Rest values for init_face_motion: each after-image sits at (800, 800) and the face at (740,
// 580).
constexpr int32_t kTrailRest = 800, kFaceRestX = 740, kFaceRestY = 580;
constexpr ee_f32 kFaceFadeRest{0x3C23D70Au};  // 0.01
// The fade overlay lies in front of every story layer (the narration box stands at 0.4).
constexpr ee_f32 kFadeDepth{0x3DCCCCCDu};  // 0.1

constexpr field_table<uint32_t> kEntries{0};
constexpr field_table<uint32_t> kHeaderOf{0};  // StoryHeaders by id - 1

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

uint32_t header_of(Core& c, int32_t id) { return c.ld(brc_sym_StoryHeaders, kHeaderOf.at(uint32_t(id - 1))); }

// The scene, step and draw rows hold code addresses, which are later called through call_indirect.
void set_fn(Core& c, core_bound row, uint32_t fn) { c.st_u32(core_addr(c, row), fn); }

// The talk's start values (story_main_init and change_subjob alike).
void talk_start(Core& c) {
  sw_set(c, brc_sym_dim, kTalkDim);
  sw_set(c, brc_sym_intro_timer, kTalkIntro);
  for (uint32_t b = 0; b < 3; ++b) sw_put(c, brc_sym_box_anim, kPerBox.at(b), 0);
  sw_set(c, brc_sym_wait, 0);
  sw_set(c, brc_sym_active_box, 0);
  BGM_Free(c);
}

// The opening's music, with the option volume made the playing one.
void opening_music(Core& c) {
  BGM_Request(c, kOpeningTrack, 1);
  // The option volume becomes the current one as well as the playing one, so both agree when the
  // opening starts.
  const int8_t volume = c.ld(brc_sym_userinfo, UserInfo::music_volume);
  c.st(brc_sym_userinfo, UserInfo::music_current, volume);
  SnDrvBgmVol(c, int32_t(volume) << kVolumeShift);
}

// The black overlay of a fade step.
void overlay(Core& c, int32_t level) {
  // A 640 x 480 black rectangle at alpha level. The fade steps call this only with a level from 0
  // to 255, so the shift keeps the level within the top byte.
  polydraw_FBox(c, uint32_t(level) << 24, EE_F32_ZERO, EE_F32_ZERO, f(640), f(480), kFadeDepth);
}

}  // namespace

// Works like draw_sprite_im but with float placement. u0 and v0 are never stored and keep the
// frame's zero, so with u1 and v1 at 1 the whole texture is drawn.
void story_sprite(Core& c, int32_t slot, ee_f32 x, ee_f32 y, ee_f32 z, ee_f32 scale, ee_f32 alpha) {
  guest_frame arg(c, SpriteArg::bytes, true);
  const uint32_t a = arg.addr();
  c.st(a, SpriteArg::slot, slot);
  c.st(a, SpriteArg::x, x);
  c.st(a, SpriteArg::y, y);
  c.st(a, SpriteArg::z, z);
  c.st(a, SpriteArg::size_x, scale);
  c.st(a, SpriteArg::size_y, scale);
  c.st(a, SpriteArg::u1, EE_F32_ONE);
  c.st(a, SpriteArg::v1, EE_F32_ONE);
  c.st(a, SpriteArg::alpha, alpha);
  c.st(a, SpriteArg::offset_switch, int16_t(1));
  c.st(a, SpriteArg::flags, kCentred);
  gSpriteDraw_LibVersion(c, a);
}

uint32_t story_pressed(Core& c) {
  const int32_t side = c.ld(brc_sym_story, StoryProgress::side);
  return c.ld(PadPorts::port.at(uint32_t(side)).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed);
}

void init_storymode(Core& c, int32_t side) {
  const uint32_t s = brc_sym_story;
  c.st(s, StoryProgress::side, side);
  c.st(s, StoryProgress::losses, 0);
  c.st(s, StoryProgress::won, 1);  // the opening's end takes its win exit
  c.st(s, StoryProgress::entry_running, 0);
  c.st(s, StoryProgress::list_index.at(0), 0);
  c.st(s, StoryProgress::list_index.at(1), 1);
  for (uint32_t k = 0; k < 2; ++k) {
    c.st(s, StoryProgress::words_18.at(k), 0);
    c.st(s, StoryProgress::direction_value.at(k), 0);
  }
  c.st(s, StoryProgress::instant_kill, 0);
  c.st(s, StoryProgress::time_over_won, 0);
  c.st(s, StoryProgress::repeated_time, 0);
  c.st(s, StoryProgress::perfect, 0);
  c.st(s, StoryProgress::chapter, uint8_t(1));
  c.st(s, StoryProgress::scene, uint8_t(1));
  c.st(s, StoryProgress::branch_kind, uint8_t(0));
  c.st(s, StoryProgress::alt_chapter, uint8_t(0));
  c.st(s, StoryProgress::alt_scene, uint8_t(0));
}

// The order of steps: old textures and palettes freed, fades and fonts readied, the scene set to
// story_main_init so that job 51 starts there, the job's step and timer zeroed, and the heap
// cleared before the three reads are asked for.
void StoryInit(Core& c) {
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  FadeInit(c);
  dcfont_init(c);
  CreditFontLoad(c, kCreditFontFirst);
  InitCancelFlag(c);
  set_fn(c, brc_sym_scene, core_fn_addr(c, story_main_init));
  const uint32_t job = core_addr(c, brc_sym_JobMode);
  c.st(job, JobState::step, 0);
  c.st(job, JobState::timer, 0);
  heap_clear(c);
  // The story file is the one named by the character's StoryHeader.
  const int32_t file = c.ld(header_of(c, story_character(c)), StoryHeader::file);
  const uint32_t story = FileReadSelect(c, file, kPlayerSlot);
  // The returned values are kept in StoryWork rows, and story_main_init later hands the story and
  // common ones to set_fileid.
  c.st_u32(core_addr(c, brc_sym_story_file), story);
  const uint32_t common = FileReadSelect(c, STORY_COMMON_FILE, kSecondSlot);
  c.st_u32(core_addr(c, brc_sym_common_file), common);
  const uint32_t bg = FileReadSelect(c, STORY_BG_FILE, kBgSlot);
  c.st_u32(core_addr(c, brc_sym_bg_file), bg);
  JobNext(c);
}

void StoryLoad(Core& c) {
  // Moves on only once FileReadCheck reports nonzero; until then this call changes nothing.
  if (FileReadCheck(c) != 0) JobNext(c);
}

// Whatever address is in the scene row is what runs, so a change_subjob takes effect at the next
// call.
void StoryMain(Core& c) { call_indirect<StorySceneFn>(c, c.ld_u32(core_addr(c, brc_sym_scene))); }

// Each scene function is found by comparing code addresses, and an address that matches none is
// installed with no start values. Unlike story_main_init, the ending branch here sets no fade,
// picture or music.
void change_subjob(Core& c, uint32_t function) {
  if (function == core_fn_addr(c, opening_scene)) {
    sw_set(c, brc_sym_dim, kOpeningDim);
    sw_set(c, brc_sym_intro_timer, kOpeningIntro);
    opening_music(c);
  } else if (function == core_fn_addr(c, ending_scene)) {
    sw_set(c, brc_sym_scroll, kPictureSlide);
    sw_set(c, brc_sym_ed_line, 0);
  } else if (function == core_fn_addr(c, talk_scene)) {
    talk_start(c);
  } else if (function == core_fn_addr(c, picture_scene)) {
    sw_set(c, brc_sym_wait, STORY_PAGE_WAIT);
  } else if (function == core_fn_addr(c, the_end)) {
    sw_set(c, brc_sym_intro_timer, kTheEndPage);
  } else if (function == core_fn_addr(c, game_over)) {
    sw_set(c, brc_sym_wait, STORY_PAGE_WAIT);
    sw_set(c, brc_sym_intro_timer, STORY_PAGE_WAIT);
  }
  set_fn(c, brc_sym_scene, function);
}

// Kinds 0 and 3 start at 255 and fade in; kinds 1 and 2 start at 0 and fade out; the speed is 8 or
// 2 per step. Any other kind, negative ones included, leaves speed, level and step as they were.
void fade_init(Core& c, uint32_t draw, int32_t kind) {
  struct fade {
    int32_t speed, level;
    bool in;
  };
  constexpr fade kFades[4] = {{kFastFade, kOpaque, true}, {kFastFade, 0, false}, {kSlowFade, 0, false},
                              {kSlowFade, kOpaque, true}};
  if (kind >= 0 && kind <= 3) {
    const fade& k = kFades[kind];
    sw_set(c, brc_sym_fade_speed, k.speed);
    sw_set(c, brc_sym_fade_level, k.level);
    set_fn(c, brc_sym_step, k.in ? core_fn_addr(c, fadein) : core_fn_addr(c, fadeout));
  }
  set_fn(c, brc_sym_draw, draw);
}

int32_t fadeout(Core& c) {
  const int32_t level = sw(c, brc_sym_fade_level);
  // The test comes before any drawing, so once the level passes 255 the finishing call draws
  // nothing. From 0 at speed 8 the overlays are 0, 8, ..., 248, and the 33rd call returns
  // STEP_FADED_OUT.
  if (level > kOpaque) return STEP_FADED_OUT;
  call_indirect<StoryDrawFn>(c, c.ld_u32(core_addr(c, brc_sym_draw)));
  overlay(c, level);
  sw_set(c, brc_sym_fade_level, level + sw(c, brc_sym_fade_speed));
  return STEP_RUNNING;
}

int32_t fadein(Core& c) {
  // The scene is drawn before the test, so the finishing call still shows it, without an overlay.
  call_indirect<StoryDrawFn>(c, c.ld_u32(core_addr(c, brc_sym_draw)));
  const int32_t level = sw(c, brc_sym_fade_level);
  if (level < 0) return STEP_FADED_IN;
  overlay(c, level);
  sw_set(c, brc_sym_fade_level, level - sw(c, brc_sym_fade_speed));
  return STEP_RUNNING;
}

void set_fileid(Core& c, uint32_t list, int32_t first) {
  LinkAddrTb(c, list);
  // The list is a run of words ending at the first zero, and entry k loads into slot first + k:
  // the common file's third entry lands in slot 82. LinkAddrTb is called on the list before any
  // entry is read.
  for (uint32_t k = 0; c.ld(list, kEntries.at(k)) != 0; ++k) IST_Load(c, kEntries.at(k).in(list), first + int32_t(k), -1);
}

// A wait of 3 returns 3, 2, 1 and then 0 from then on, so callers see it nonzero for three fields.
// Circle cuts it to 0 at once.
int32_t WAIT(Core& c) {
  if ((story_pressed(c) & STORY_CIRCLE) != 0) {
    sw_set(c, brc_sym_wait, 0);
    return 0;
  }
  const int32_t left = sw(c, brc_sym_wait);
  if (left == 0) return 0;
  sw_set(c, brc_sym_wait, left - 1);
  return left;
}

int32_t do_rand(Core& c, uint32_t seed) {
  const uint64_t next = c.ld_u64(seed) * kRandMul + kRandAdd;
  c.st_u64(seed, next);
  return int32_t(uint32_t(next) & kRandBits);
}

int32_t my_rand(Core& c) { return do_rand(c, core_addr(c, brc_sym_rand_seed)); }

void init_face_motion(Core& c, int32_t slot) {
  const uint32_t s = uint32_t(slot);
  for (uint32_t k = 0; k < FACE_TRAIL; ++k) {
    // Slot s owns FACE_TRAIL consecutive after-images, starting at index FACE_TRAIL x s.
    const uint32_t m = StoryProgress::face_motion.at(FACE_TRAIL * s + k).in(brc_sym_story);
    c.st(m, FaceMotion::x, kTrailRest);
    c.st(m, FaceMotion::y, kTrailRest);
    c.st(m, FaceMotion::scale, EE_F32_ZERO);
    c.st(m, FaceMotion::alpha, EE_F32_ZERO);
  }
  sw_put(c, brc_sym_face_x, kPerSlot.at(s), kFaceRestX);
  sw_put(c, brc_sym_face_y, kPerSlot.at(s), kFaceRestY);
  sw_put(c, brc_sym_face_scale, kPerSlotF.at(s), EE_F32_ONE);
  sw_put(c, brc_sym_face_fade, kPerSlotF.at(s), kFaceFadeRest);
  sw_put(c, brc_sym_face_light, kPerSlotF.at(s), EE_F32_ONE);
  sw_put(c, brc_sym_face_next, kPerSlot.at(s), 0);
}

uint32_t story_header(Core& c, int32_t id) { return header_of(c, id); }

int32_t story_picture_number(Core& c, int32_t index) {
  const int32_t id = story_character(c);
  int32_t before = 0;
  // Pictures of every character with a smaller id come first. With counts 5 and 7 for ids 1 and 2,
  // character 3 with first_picture 2 and index 4 gives 12 + 4 - 2 = 14.
  for (int32_t k = 1; k < id; ++k) before += c.ld(header_of(c, k), StoryHeader::picture_count);
  return before + index - c.ld(header_of(c, id), StoryHeader::first_picture);
}

void set_gallery_flag(Core& c, int32_t index) {
  const int32_t n = story_picture_number(c, index);
  gallery_story_set(c, n);
}

void story_main_init(Core& c) {
  init_face_motion(c, 0);
  init_face_motion(c, 1);
  for (uint32_t b = 0; b < 3; ++b) {
    // Each box's message and previous message start at -1, as do msg_index and line_index below.
    sw_put(c, brc_sym_box_msg, kPerBox.at(b), -1);
    sw_put(c, brc_sym_box_prev_msg, kPerBox.at(b), -1);
  }
  sw_set(c, brc_sym_msg_index, -1);
  sw_set(c, brc_sym_line_index, -1);
  // The common file's textures go in first, from slot 80, then the story file's from 144, using
  // the addresses StoryInit stored.
  set_fileid(c, c.ld_u32(core_addr(c, brc_sym_common_file)), STORY_COMMON_SLOTS);
  set_fileid(c, c.ld_u32(core_addr(c, brc_sym_story_file)), STORY_FILE_SLOTS);
  for (uint32_t b = 0; b < 3; ++b) sw_put(c, brc_sym_box_anim, kPerBox.at(b), 0);
  sw_set(c, brc_sym_wait, 0);
  sw_set(c, brc_sym_active_box, 0);
  const uint32_t scene = current_story_scene(c);
  const uint8_t kind = c.ld(scene, StoryScene::kind);
  if (kind == STORY_ENDING) {
    // Stages count from 1 and pictures from 0, so stage 1 is picture 0, which is also the one
    // marked in the gallery.
    const int32_t index = c.ld(scene, StoryScene::stage) - 1;
    set_gallery_flag(c, index);
    // A fast fade-in from black under draw_ed_message, with the picture starting at scroll 640.
    sw_set(c, brc_sym_fade_level, kOpaque);
    sw_set(c, brc_sym_picture, index);
    sw_set(c, brc_sym_fade_speed, kFastFade);
    set_fn(c, brc_sym_step, core_fn_addr(c, fadein));
    set_fn(c, brc_sym_draw, core_fn_addr(c, draw_ed_message));
    sw_set(c, brc_sym_scroll, kPictureSlide);
    set_fn(c, brc_sym_scene, core_fn_addr(c, ending_scene));
    sw_set(c, brc_sym_ed_line, 0);
    const uint8_t music = c.ld(scene, StoryScene::music);
    BGM_Request(c, music == 0 ? kEndingTrack : int32_t(music), 1);
  } else if (kind == STORY_OPENING) {
    sw_set(c, brc_sym_fade_speed, kSlowFade);
    sw_set(c, brc_sym_fade_level, kOpaque);
    set_fn(c, brc_sym_step, core_fn_addr(c, fadein));
    set_fn(c, brc_sym_draw, core_fn_addr(c, draw_op_message));
    sw_set(c, brc_sym_intro_timer, kOpeningIntro);
    sw_set(c, brc_sym_dim, kOpeningDim);
    opening_music(c);
    set_fn(c, brc_sym_scene, core_fn_addr(c, opening_scene));
  } else {
    talk_start(c);
    set_fn(c, brc_sym_scene, core_fn_addr(c, talk_scene));
  }
}

namespace {
// Jobs 49 to 51 match STORY_INIT_JOB, STORY_LOAD_JOB and STORY_MAIN_JOB. The fade steps and the
// first scene function are typed as StoryStepFn and StorySceneFn, matching the call_indirect calls
// above.
const core_fn_def kFunctions[] = {core_fn_job(49, CORE_FN_AS(JobFn, StoryInit, 0)), core_fn_job(50, CORE_FN_AS(JobFn, StoryLoad, 0)), core_fn_job(51, CORE_FN_AS(JobFn, StoryMain, 0)), CORE_FN(init_storymode, 0), CORE_FN(change_subjob, 0), CORE_FN(fade_init, 0), CORE_FN_AS(StoryStepFn, fadein, 0), CORE_FN_AS(StoryStepFn, fadeout, 0), CORE_FN(set_fileid, 0), CORE_FN(WAIT, 0), CORE_FN(do_rand, 0), CORE_FN(my_rand, 0), CORE_FN_AS(StorySceneFn, story_main_init, 0), CORE_FN(init_face_motion, 0), CORE_FN(set_gallery_flag, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_driver = kFunctions;
