// The story's game over; see story_game_over.h. The page fades in slowly over the frame, the
// game-over picture appears from its 200th field to its 300th, and after the page's wait (or Circle,
// or Start) it fades out slowly into the story's end.
#include "game/story/story_game_over.h"

#include "game/battle/fight_end.h"
#include "game/battle/scene_heap.h"
#include "game/draw/fades.h"
#include "game/draw/textures.h"
#include "game/story/draw_helpers.h"
#include "game/story/driver.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/story/story_opening.h"
#include "game/story/story_pictures.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/sound_requests.h"

namespace {

constexpr int32_t kSecondSlot = 1;  // the loader's PLAYER2 slot
constexpr int32_t kGameOverPicture = 139;
constexpr int32_t kAppear = 100;  // the page's counter from which the picture shows
constexpr int32_t kGameOverTrack = 26;
constexpr int32_t kSlowFade = 2, kOpaque = 255;

ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }
void set_fn(Core& c, core_bound row, uint32_t fn) { c.st_u32(core_addr(c, row), fn); }
uint32_t fn_at(Core& c, core_bound row) { return c.ld_u32(core_addr(c, row)); }

}  // namespace

// Job 52: ends the previous main job, empties the heap and starts reading the common file into the
// second slot. The handle is kept so game_over_init can bind it once the read is done.
void StoryGameOverInit(Core& c) {
  g_main_End(c);
  heap_clear(c);
  const uint32_t common = FileReadSelect(c, STORY_COMMON_FILE, kSecondSlot);
  c.st_u32(core_addr(c, brc_sym_common_file), common);
  set_fn(c, brc_sym_scene, core_fn_addr(c, game_over_init));
  JobNext(c);
}

// Job 53 returns each field until FileReadCheck reports the read done. Only then are sprites and
// fades reset and the job's step and timer zeroed before moving on.
void StoryGameOverLoad(Core& c) {
  if (FileReadCheck(c) == 0) return;
  PXF_SpriteClear(c);
  FadeInit(c);
  const uint32_t job = core_addr(c, brc_sym_JobMode);
  c.st(job, JobState::step, 0);
  c.st(job, JobState::timer, 0);
  JobNext(c);
}

// Job 54 runs whichever scene function is stored in the scene word: game_over_init first, then
// game_over.
void StoryGameOverMain(Core& c) { call_indirect<StorySceneFn>(c, fn_at(c, brc_sym_scene)); }

// Starts at fade level 255 with the fadein step and slow speed 2, so the page brightens over many
// fields.
void game_over_init(Core& c) {
  set_fileid(c, c.ld_u32(core_addr(c, brc_sym_common_file)), STORY_COMMON_SLOTS);
  sw_set(c, brc_sym_fade_speed, kSlowFade);
  sw_set(c, brc_sym_fade_level, kOpaque);
  set_fn(c, brc_sym_step, core_fn_addr(c, fadein));
  set_fn(c, brc_sym_draw, core_fn_addr(c, draw_game_over));
  change_subjob(c, core_fn_addr(c, game_over));  // its page counter and wait, 300 each
  BGM_Request(c, kGameOverTrack, 0);
}

// The step's result picks the branch: running waits, faded out ends the story, anything else is
// the faded-in page.
void game_over(Core& c) {
  const int32_t r = call_indirect<StoryStepFn>(c, fn_at(c, brc_sym_step));
  if (r == STEP_RUNNING) return;
  if (r == STEP_FADED_OUT) {
    BGM_Free(c);
    story_finish(c);
    // The no-challenger bit is cleared after story_finish, so the flag does not carry past the
    // story.
    const uint8_t flags = c.ld(brc_sym_g_info, GameInfo::flags);
    c.st(brc_sym_g_info, GameInfo::flags, uint8_t(flags & ~GAME_FLAG_NO_CHALLENGER));
    return;
  }
  const bool start = (story_pressed(c) & STORY_START) != 0;
  // Stays until the wait runs out unless Start is pressed.
  if (WAIT(c) != 0 && !start) return;
  sw_set(c, brc_sym_fade_speed, kSlowFade);
  set_fn(c, brc_sym_step, core_fn_addr(c, fadeout));
  set_fn(c, brc_sym_draw, core_fn_addr(c, draw_game_over));
  // Fade level 0 restarts the fade-out from full brightness, again at slow speed.
  sw_set(c, brc_sym_fade_level, 0);
}

void draw_game_over(Core& c) {
  draw_op_bg_begin(c, OP_BG_GAME_OVER);
  draw_op_bg_end(c, OP_BG_GAME_OVER);
  const int32_t left = sw(c, brc_sym_intro_timer);
  // The picture fades in linearly over the counter's last 100 fields. For example, left = 50 gives
  // alpha (100 − 50) / 100 = 0.5.
  if (left <= kAppear) {
    const int32_t x = 450 + sw_get(c, brc_sym_op_shift, kPerSlot.at(0));
    const int32_t y = 360 + sw_get(c, brc_sym_op_shift, kPerSlot.at(1));
    const ee_f32 alpha = left == 0 ? EE_F32_ONE : f(kAppear - left) / f(kAppear);
    draw_sprite(c, kGameOverPicture, x, y, EE_F32_ONE, alpha);
  }
  // The counter stops at 0, which keeps the picture at full alpha from then on.
  if (left > 0) sw_set(c, brc_sym_intro_timer, left - 1);
}

namespace {
// Jobs 52 to 54 are registered with the three scene functions they call by address.
const core_fn_def kFunctions[] = {core_fn_job(52, CORE_FN_AS(JobFn, StoryGameOverInit, 0)), core_fn_job(53, CORE_FN_AS(JobFn, StoryGameOverLoad, 0)), core_fn_job(54, CORE_FN_AS(JobFn, StoryGameOverMain, 0)), CORE_FN_AS(StorySceneFn, game_over_init, 0), CORE_FN_AS(StorySceneFn, game_over, 0), CORE_FN_AS(StoryDrawFn, draw_game_over, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_story_game_over = kFunctions;
