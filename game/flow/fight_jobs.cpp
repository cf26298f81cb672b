// The fight jobs. The battle itself belongs to the battle engine and the display modules; what this
// module fixes is the order in which a fight's set-up, field and tear-down call them, which decides
// the whole game's timing.
#include "game/flow/fight.h"

#include <string_view>

#include "game/battle/boss.h"
#include "game/battle/collision.h"
#include "game/battle/hitstop.h"
#include "game/battle/gcl.h"
#include "game/battle/key_data.h"
#include "game/battle/objects.h"
#include "game/battle/player.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/battle/referee.h"
#include "game/battle/round.h"
#include "game/battle/screen.h"
#include "game/battle/effects.h"
#include "game/chars/js_tokoroten.h"
#include "game/draw/bg_strip.h"
#include "game/draw/boxes.h"
#include "game/draw/cells.h"
#include "game/object_draw/draw_pass.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/frame.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/after_image.h"
#include "game/effects/chase.h"
#include "game/effects/cockpit.h"
#include "game/effects/poly_effects.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/menus/pause.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/symbols.h"
#include "game/story/story.h"
#include "game/system/archive.h"
#include "game/battle/build_label.h"
#include "game/system/game_info.h"
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/draw/meter.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/gcl.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/records/rows/info.h"
#include "game/story/rows/story.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"

namespace {

// The module's two strings, packed into one pool whose bytes are placed at the FightTexts row; the
// enum below indexes it, and text() turns an index into the string's guest address.
constexpr std::string_view kTexts[] = {"NOW LOADING", "IST Load Danger\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 32, "the texts outgrow their row in game/system/fight_jobs.rows");
enum : uint32_t { kNowLoading, kIstDanger };

constexpr uint32_t kLoadingBlink = 0x20;  // "NOW LOADING" shows while this bit of the field counter is set
// The GalleryInfo::opponent value that boss_check takes to mean the gallery fight has no boss
// opponent, so the opponent's side gets boss flag 0.
constexpr int32_t kNoBoss = -1;
// In the plain modes boss_check maps side state 9 to boss flag 1 and state 10 to flag 2; every
// other state gives 0, as the test's states 8 and 11 show.
constexpr uint8_t kBossSideState = 9, kTensionSideState = 10;
// Colours handed to MeterColorChange in draw_field: one before the battle graphics, one before the
// cockpit, and one at the end of the field.
constexpr uint32_t kMeterBattle = 0xFFFF00, kMeterStage = 255, kMeterEnd = 0;
// The value the slow-motion countdown is reset to after it lets a step through, so with slow
// motion on, one field in this many runs the battle step.
constexpr int32_t kSlowEvery = 4;

// The scenes a finished fight goes on to.
enum : int32_t {
  kJobTitle = 6,
  kJobSelect = 12,
  kJobSurvivalSelect = 21,
  kJobWatchEnd = 24,
  kJobReplayEnd = 25,
  kJobGalleryEnd = 27,
  kJobSurvivalOver = 38,
  kJobGameOver = 40,
  kJobStory = 49,
};

// Guest address of text k: the pool's row base plus the string's offset inside the pool.
uint32_t text(uint32_t k) { return brc_sym_FightTexts + kPool.off[k]; }
// The job now set; GameMain compares it with JOB_GAME_MAIN after calls that may change it, to tell
// whether the fight is still running.
int32_t job(Core& c) { return c.ld(brc_sym_JobMode, JobState::mode); }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
// A word of a row given in one release and bound at load in the other.
template <class Row>
uint32_t word(Core& c, Row row) {
  return c.ld_u32(core_addr(c, row));
}
template <class Row>
void set_word(Core& c, Row row, uint32_t v) {
  c.st_u32(core_addr(c, row), v);
}
// Side 0's or side 1's character id, read signed; GameLoad subtracts one from it to get that
// side's object id list.
int32_t character(Core& c, uint32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
}

// The Pause states that hold the battle step: the menu's two and the pause screens 0x80..0x8F.
bool holds_battle(int32_t pause) { return pause == 1 || pause == 2 || (pause >= 0x80 && pause <= 0x8F); }

// One field in four under slow motion: the countdown's value before this field's step decides.
bool slow_motion_lets_through(Core& c) {
  // Only bit 0 of SlowMotion turns slow motion on, so a value of 2 steps every field.
  if ((word(c, brc_sym_SlowMotion) & 1) == 0) return true;
  // The countdown drops by one in every slowed field, and the value read before the drop decides.
  // Starting at 4, the fields read 4, 3 and 2 and are held; the fourth reads 1, steps, and resets
  // the count.
  const int32_t left = int32_t(word(c, brc_sym_SlowCountdown));
  set_word(c, brc_sym_SlowCountdown, uint32_t(left - 1));
  if (left > 1) return false;
  // This store overwrites the decrement made above, so a count that has run down to 1 or below
  // never goes lower than the reset value.
  set_word(c, brc_sym_SlowCountdown, uint32_t(kSlowEvery));
  return true;
}

// One battle tick. With FreezeCount at zero or below, it counts the step and runs the engines in a
// fixed order; otherwise it spends one frozen field. A replay in playback still feeds its recorded
// input during a freeze, while recording only counts down.
void battle_step(Core& c) {
  SwDataConv(c);
  const int32_t frozen = int32_t(word(c, brc_sym_FreezeCount));
  // The comparison is signed, so a negative freeze count runs the step exactly as zero does.
  if (frozen <= 0) {
    set_word(c, brc_sym_BattleStepCount, word(c, brc_sym_BattleStepCount) + 1);
    ScreenExecute(c);
    PlayerExecute(c);
    BGObjCreate(c);
    ObjectExecute(c);
    EffectExecute(c);
    ChaseFadeOutExe(c);
    HitStopTimeExeRoot(c);
  } else {
    if ((mode(c) & GAME_MODE_REPLAY) != 0 && c.ld(brc_sym_sc, SystemControl::replay_state) == REPLAY_PLAYBACK) {
      replay_playback(c);
      const int32_t side = get_player(c);
      ioexe_play(c, side);
    }
    set_word(c, brc_sym_FreezeCount, uint32_t(frozen - 1));
  }
  // These two run in every field that reaches battle_step, frozen or not.
  KakuseiBG_Execute(c);
  CpObjExecute(c);
}

// The field's drawing, in the order the layers must be queued; the meter colour changes before the
// cockpit and at the end, each one covering the drawing that follows it.
void draw_field(Core& c) {
  PlayerInfoDisp(c);
  DigestReloadStack(c);
  GraphicExecuteRoot(c);
  MeterColorChange(c, kMeterBattle);
  BG_Execute(c);
  MeterColorChange(c, kMeterStage);
  CockpitExecute(c);
  DigestReloadStack(c);
  FlashExecute(c);
  KakuseiBG_Draw(c);
  ChaseEffectExe(c);
  JSTokorotenExecute(c, c.ld_s32(core_addr(c, brc_sym_StripEffectState)));
  MeterColorChange(c, kMeterEnd);
}

// The per-side boss flags by the mode, and the boss check when either is set.
void boss_check(Core& c) {
  // The survival test comes first and returns early, so survival clears both flags and never calls
  // chk_boss_stat.
  const uint32_t g = brc_sym_g_info;
  const uint32_t m = mode(c);
  if ((m & GAME_MODE_SURVIVAL) != 0) {
    c.st(g, GameInfo::boss.at(0), 0);
    c.st(g, GameInfo::boss.at(1), 0);
    return;
  }
  // Gallery is tested before story, so with both bits set the gallery rule applies. The side not
  // played gets the boss flag, and only when the opponent is not kNoBoss; this assumes
  // GalleryInfo::side is 0 or 1.
  if ((m & GAME_MODE_GALLERY) != 0) {
    const uint32_t w = c.ld_u32(core_addr(c, brc_sym_gl_info));
    const uint32_t side = uint32_t(c.ld(w, GalleryInfo::side));
    c.st(g, GameInfo::boss.at(1 - side), c.ld(w, GalleryInfo::opponent) != kNoBoss ? 1 : 0);
    c.st(g, GameInfo::boss.at(side), 0);
  } else if ((m & GAME_MODE_STORY) != 0) {
    // In story mode each side's flag is 1 when StoryProgress holds a nonzero boss entry for that
    // side, and 0 otherwise.
    for (uint32_t s = 0; s < 2; ++s)
      c.st(g, GameInfo::boss.at(s), c.ld(brc_sym_story, StoryProgress::boss.at(s)) != 0 ? 1 : 0);
  } else {
    for (uint32_t s = 0; s < 2; ++s) {
      const uint8_t state = c.ld(g, GameInfo::side_state.at(s));
      c.st(g, GameInfo::boss.at(s), state == kBossSideState ? 1 : state == kTensionSideState ? 2 : 0);
    }
  }
  // The boss check runs when either side's flag is nonzero, whatever value the flag holds.
  if (c.ld(g, GameInfo::boss.at(0)) != 0 || c.ld(g, GameInfo::boss.at(1)) != 0) chk_boss_stat(c);
}

// The first mode bit found picks the only check run, in the order training, survival, replay,
// gallery; story and plain fights run none. Training plus survival runs TranningStat_chk alone.
void mode_check(Core& c) {
  const uint32_t m = mode(c);
  if ((m & GAME_MODE_TRAINING) != 0)
    TranningStat_chk(c);
  else if ((m & GAME_MODE_SURVIVAL) != 0)
    chk_survival_stat(c);
  else if ((m & GAME_MODE_REPLAY) != 0)
    replay_status_chk(c);
  else if ((m & GAME_MODE_GALLERY) != 0)
    gallery_status_chk(c);
}

// A story fight's result: a won fight notes whether the remaining time's last two digits are equal.
void story_result(Core& c) {
  const uint32_t s = brc_sym_story;
  // The fight counts as won when the winner recorded in game info is the story's side.
  if (c.ld(s, StoryProgress::side) == c.ld(brc_sym_g_info, GameInfo::winner)) {
    c.st(s, StoryProgress::won, 1);
    const int32_t unit = c.ld(brc_sym_g_info, GameInfo::time_unit);
    // The remaining time in whole units, with division truncating toward zero; 2039 fields at 60
    // per unit gives 33. As the test shows, a unit of 0, or INT_MIN divided by -1, traps here.
    const int32_t t = core_div_s32(c.ld_s32(core_addr(c, brc_sym_BattleTime)), unit);
    // True when the units digit equals the tens digit and t is not 0. For example, 33, 100, 111
    // and -22 give true, while 30, 101 and 0 give false.
    const bool repeated = t != 0 && core_rem_s32(t, 10) == core_rem_s32(core_div_s32(t, 10), 10);
    c.st(s, StoryProgress::repeated_time, repeated ? 1 : 0);
  } else {
    // A loss counts up the losses and leaves repeated_time as it was.
    c.st(s, StoryProgress::won, 0);
    c.st(s, StoryProgress::losses, c.ld(s, StoryProgress::losses) + 1);
  }
  // The story moves on after both a win and a loss.
  init_story_battle(c);
}

// Picks the job after a fight. A character-select request wins and is cleared, and a game no
// longer running goes to the title. Otherwise the mode bits are tested in the order survival,
// watch, replay, gallery, story, with game over as the fallback.
void next_scene(Core& c) {
  const uint32_t request = core_addr(c, brc_sym_CharSelectRequest);
  if (c.ld_s32(request) != 0) {
    JobChange(c, kJobSelect);
    c.st_u32(request, 0);
    return;
  }
  if (c.ld(brc_sym_g_info, GameInfo::running) == 0) {
    JobChange(c, kJobTitle);
    return;
  }
  const uint32_t m = mode(c);
  if ((m & GAME_MODE_SURVIVAL) != 0) {
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    bool over = true;
    // Only a survival win calls InitSurvivalBattle; its nonzero return overrides the job just set
    // with survival-over. A loss goes straight to survival-over.
    if (c.ld(sv, SvInfo::side) == c.ld(brc_sym_g_info, GameInfo::winner)) {
      const bool direct = c.ld(brc_sym_userinfo, UserInfo::survival_direct) != 0;
      // With survival_direct set, the next survival fight starts at the set-up job and skips the
      // survival select.
      JobChange(c, direct ? uint32_t(JOB_GAME_INIT) : uint32_t(kJobSurvivalSelect));
      over = InitSurvivalBattle(c) != 0;
    }
    if (over) JobChange(c, kJobSurvivalOver);
  } else if ((m & GAME_MODE_WATCH) != 0) {
    JobChange(c, kJobWatchEnd);
  } else if ((m & GAME_MODE_REPLAY) != 0) {
    // Replay and gallery reset the credit records before their end scenes, and the test shows both
    // records returned to waiting.
    Credit_Init(c);
    JobChange(c, kJobReplayEnd);
  } else if ((m & GAME_MODE_GALLERY) != 0) {
    Credit_Init(c);
    JobChange(c, kJobGalleryEnd);
  } else if ((m & GAME_MODE_STORY) != 0) {
    // The job is set first; story_result then records the fight and moves the story to its next
    // scene.
    JobChange(c, kJobStory);
    story_result(c);
  } else {
    JobChange(c, kJobGameOver);
  }
}

// A skill block's texture set, under its system sprite.
template <class Row>
void register_skill(Core& c, Row block_row, Row sprite_row) {
  // A zero block means no skill file was read. It prints the IST Load Danger debug line and
  // registers nothing, and the sprite taken for it stays reserved.
  const uint32_t block = word(c, block_row);
  if (block == 0) {
    guest_args ap(c, {});
    clib::debugf(c, text(kIstDanger), ap.addr());
    return;
  }
  // The block's address table is linked first, so its first word, passed as the texture source, is
  // already a guest address; the test sees it become block + 0x10.
  LinkAddrTb(c, block);
  PXF_Entry(c, c.ld_u32(block), int32_t(word(c, sprite_row)), -1, 0);
}

// Clears only the used word of every extra collision entry, and leaves the rest of each entry as
// it was.
void clear_ex_collision(Core& c) {
  const uint32_t pool = core_addr(c, brc_sym_ExCollisionWork);
  for (uint32_t k = 0; k < EX_COLLISION_COUNT; ++k) c.st(ExCollisionPool::work.at(k).in(pool), ExCollisionWork::used, 0u);
}

}  // namespace

// Sets a fight up in one field. It clears the heap, zeroes pause, slow motion, freeze and
// FightWord824, queues the characters', stage's and voices' files, prepares the tables, cockpit,
// fonts and fades, and moves to the load job. A replay also reseeds the random numbers.
void GameInit(Core& c) {
  heap_clear(c);
  PadInitActuator(c, 0);
  PadInitActuator(c, 1);
  c.st_u32(core_addr(c, brc_sym_Pause), 0);
  set_word(c, brc_sym_SlowMotion, 0);
  set_word(c, brc_sym_FreezeCount, 0);
  if ((mode(c) & GAME_MODE_REPLAY) != 0) set_random_seed(c);
  ForeStellPlayer(c);
  ForeStellBG(c);
  AllCharacterWorkInitial(c);
  AllBgWork_Clear(c);
  Screen_Init(c);
  set_word(c, brc_sym_FightWord824, 0);
  ForeStellVoiceLoad(c);
  InstTbInit(c);
  CockpitLoadInit(c);
  CockpitInit(c);
  dcfont_init(c);
  FadeInit(c);
  JobNext(c);
}

void ForeStellVoiceLoad(Core& c) {
  VoiceLoad(c, 0);
  VoiceLoad(c, 1);
}

// Returns at once each field until FileReadCheck reports the reads done, drawing NOW LOADING while
// bit 0x20 of the field counter is set, so 32 fields on and 32 off. Once the reads are done, it
// links the object files, builds the players and effects, resets the fight flags and moves to
// GameMain's job.
void GameLoad(Core& c) {
  if (FileReadCheck(c) == 0) {
    if ((c.ld_u32(core_addr(c, brc_sym_field_counter)) & kLoadingBlink) != 0)
      FontDraw(c, text(kNowLoading), 280, 240, 255, ee_f32{0x43480000});  // z 200
    return;
  }
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t block = word(c, side == 0 ? brc_sym_Player1Block : brc_sym_Player2Block);
    // The id lists count from zero and characters from one, so character 1 uses list 0.
    const int32_t id_list = character(c, side) - 1;
    ObjFileLink(c, block, id_list, int32_t(side));
  }
  ObjFileLink(c, word(c, brc_sym_EffectCmnFile), -1, -2);  // the default id list
  BG_Init(c);
  PlayerInit(c);
  set_activebtn(c, 0);
  set_activebtn(c, 1);
  Poly_Effect_Initial(c);
  FadeInit(c);
  ChaseInit(c);
  ResultInitial(c);
  clear_ex_collision(c);
  InitAfterImage(c);
  KakuseiFinishInit(c);
  dcfont_init(c);
  GameLoad_Skill(c);
  set_sevol(c);
  init_davol(c);
  Rq_Fadein(c);
  // The referee always starts a loaded fight in state 1, whatever the last fight left.
  c.st_u32(core_addr(c, brc_sym_RefereeState), 1);
  EnterFight_Init(c);
  c.st(brc_sym_sc, SystemControl::byte_05, 0);
  c.st(brc_sym_sc, SystemControl::entry_side, 0);
  // In survival the enemy is the side opposite the survivor; its status is saved before the enemy
  // status is set.
  if ((mode(c) & GAME_MODE_SURVIVAL) != 0) {
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    const int32_t enemy = c.ld(sv, SvInfo::side) == 0 ? 1 : 0;
    sv_save_enemystatus(c, enemy);
    sv_set_enemy_status(c, enemy);
  }
  JobNext(c);
}

void GameLoad_Skill(Core& c) {
  // Both system sprites are taken before either block registers, so the second sprite is reserved
  // even when its block is missing.
  const int32_t first = PXF_GetSysSprite(c);
  set_word(c, brc_sym_SkillSprite1, uint32_t(first));
  const int32_t second = PXF_GetSysSprite(c);
  set_word(c, brc_sym_SkillSprite2, uint32_t(second));
  register_skill(c, brc_sym_SkillRef1Block, brc_sym_SkillSprite1);
  register_skill(c, brc_sym_SkillRef2Block, brc_sym_SkillSprite2);
}

void InitExCollisionWork(Core& c) { clear_ex_collision(c); }

// One field of the fight. A demo fight may end inside ExitDemo_Main, and then the field returns
// without stepping or drawing. An ordinary fight runs the pause first, so the pause state it
// leaves decides whether this field steps.
void GameMain(Core& c) {
  if (c.ld(brc_sym_g_info, GameInfo::demo) != 0) {
    ExitDemo_Main(c);
    if (job(c) != JOB_GAME_MAIN) return;
    DrawDemoPlayandLogo(c);
  } else {
    Pause_Execute(c);
  }
  bool stepped = false;
  // The && operator evaluates its right side only when the left is true, so a held pause does not
  // consume the slow-motion countdown.
  if (!holds_battle(c.ld_s32(core_addr(c, brc_sym_Pause))) && slow_motion_lets_through(c)) {
    battle_step(c);
    stepped = true;
  }
  draw_field(c);
  // Collision and the referee run only in fields that stepped; fonts run in every field.
  if (stepped) {
    CollisionExecute(c);
    font_execute(c, 1);
    RefereeExe(c);
  } else {
    font_execute(c, 1);
  }
  boss_check(c);
  mode_check(c);
  // word_20 is cleared in every field, whether paused or not.
  c.st(brc_sym_sc, SystemControl::word_20, 0u);
  EnterFight_Main(c);
  // If anything in this field changed the job, the fight is torn down in this same field; the test
  // sees the player block released and the title job set.
  if (job(c) != JOB_GAME_MAIN) GameKill(c);
}

void GameEnd(Core& c) {
  sound_alloff(c);
  nlSetBackColor(c, 0, 0, 0);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  ChaseEnd(c);
  BG_End(c);
  BGM_Free(c);
  VoiceFree(c);
  KakuseiFinishEnd(c);
  // next_scene reads the mode, winner and requests before GameKill releases the fight's blocks and
  // works.
  next_scene(c);
  GameKill(c);
}

namespace {
// The text pool's bytes, placed at FightTexts.
const core_data kData[] = {kPool.data(brc_sym_FightTexts)};

// Job numbers 30 to 33 bind the four fight jobs; the other three functions are exported by name
// only.
const core_fn_def kFunctions[] = {
    core_fn_job(30, CORE_FN(GameInit, 0)), core_fn_job(31, CORE_FN(GameLoad, 0)),
    core_fn_job(32, CORE_FN(GameMain, 0)), core_fn_job(33, CORE_FN(GameEnd, 0)),
    CORE_FN(ForeStellVoiceLoad, 0), CORE_FN(GameLoad_Skill, 0), CORE_FN(InitExCollisionWork, 0),
    };
}  // namespace
const std::span<const core_data> brc_data_fight_jobs = kData;
const std::span<const core_fn_def> brc_fns_fight_jobs = kFunctions;
