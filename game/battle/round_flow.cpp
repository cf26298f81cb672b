// The round flow: one state word and one step counter, stepped once a field as the last thing of the
// fight's field. It carries a fight from the fighters' entrance through the intros to the players'
// control, and once the referee has decided a round through the result displays to the next round,
// an exit or the challenger screen.
#include "game/battle/round.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/fight_commands.h"
#include "game/battle/intros.h"
#include "game/battle/player.h"
#include "game/battle/relations.h"
#include "game/battle/result_displays.h"
#include "game/battle/round_end.h"
#include "game/battle/score.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/round_flow.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/boxes.h"
#include "game/draw/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_draw.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/effects/stage_bg.h"
#include "game/menus/gallery.h"
#include "game/menus/quick_continue.h"
#include "game/records/rows/info.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

constexpr int32_t kEntranceSecondSide = 30;  // the step at which the side that enters second starts
// At this step the entrance moves on to its end state, so the acts take 32 fields: steps 0 to 31.
constexpr int32_t kEntranceLastStep = 31;
// A gallery fight counts steps 0 to 90, one per field. In the next field, with the step at 91, it
// starts the acts.
constexpr int32_t kGalleryEntranceFields = 91;
// NextFightMain counts steps 2 to 11 after the fade and goes to the intro choice at step 12.
constexpr int32_t kNextRoundLastStep = 12;
// The fade speed for the next round's fade-in.
constexpr int32_t kNextRoundFade = 15;
// Only this stage number gets the extra ZevSHPOrg and ZevBack set-up before the next round.
constexpr int32_t kAirshipStage = 5;
constexpr int32_t kLongRoundSeconds = 99;  // attract fights and the survival, watch and story modes
// A replay's round gets 30 seconds, times the time unit.
constexpr int32_t kReplaySeconds = 30;
constexpr uint32_t kLongRoundModes = GAME_MODE_SURVIVAL | GAME_MODE_WATCH | GAME_MODE_STORY;
constexpr int32_t kSurvivalEntranceAct = 0x408005F;  // the survival opponent's attack at the entrance end
constexpr int16_t kSurvivalEntranceCharacter = 1;
// The job mode written when the challenger screen ends.
constexpr uint32_t kFightEndJob = 33;
constexpr uint32_t kTimeRule = 0;  // the first of the rule settings
// A timeline of the game holds under 500 entries: one without its end would run on through memory.
constexpr uint32_t kTimelineLimit = 4096;

// The challenger screen: three cockpit images, nine sprite records, 121 animated fields.
constexpr int32_t kChallengerImage = 50;
// This is the number of entries in kChallenger and of records drawn each field.
constexpr uint32_t kChallengerSprites = 9;
// The counter runs from 0 to 120. At 121 the screen turns black and moves to step 6.
constexpr int32_t kChallengerLastField = 120;
// On fields 110 to 117 the mask alpha rises by 31 each field, from 0 to 248. Field 118 then sets
// it to 255.
constexpr int32_t kMaskFadeFirst = 110;
constexpr int32_t kMaskFadeLast = 117;
constexpr uint8_t kMaskFadeStep = 31;
constexpr int32_t kMaskOpaqueField = 118;

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne{0x3F800000u};
// The depth passed to the mask and follow boxes. The full black box uses kOne instead.
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 kScreenW{0x44200000u};  // 640.0
constexpr ee_f32 kScreenH{0x43F00000u};  // 480.0
// Opaque black: the alpha is in the top byte, as in the mask colour built as alpha << 24.
constexpr uint32_t kBlack = 0xFF000000u;

uint32_t state_at(Core& c) { return core_addr(c, brc_sym_EnterFightState); }
uint32_t step_at(Core& c) { return core_addr(c, brc_sym_EnterFightStep); }
// The step is read as signed, so the comparisons against small counts stay signed.
int32_t step(Core& c) { return c.ld_s32(step_at(c)); }
void set_step(Core& c, int32_t s) { c.st_u32(step_at(c), uint32_t(s)); }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
void set_referee(Core& c, int32_t s) { c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(s)); }
uint32_t players(Core& c) { return c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr)); }
work_addr player(Core& c, uint32_t side) { return pool_work(players(c), side); }
// The player-data address is read from the side's work, so the work must exist.
player_data_addr player_data(Core& c, uint32_t side) { return c.ld(player(c, side), CharacterWork::player); }

// Clears only the no-challenger bit and leaves the other game flags as they were.
void allow_challenger(Core& c) {
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
}

// A story scene needs both the story mode bit and a non-zero act list from get_act.
bool story_scene(Core& c) { return (mode(c) & GAME_MODE_STORY) != 0 && get_act(c) != 0; }

// The time-limit setting's seconds: the table indexed by the signed setting byte.
int32_t time_limit(Core& c) {
  // The rule byte is read as signed and used as the index into the int32 table of seconds at
  // TimeLimits.
  constexpr field_table<int32_t> seconds{0};
  const int8_t setting = int8_t(c.ld(brc_sym_userinfo, UserInfo::rules.at(kTimeRule)));
  return c.ld(core_addr(c, brc_sym_TimeLimits), seconds.at(uint32_t(int32_t(setting))));
}

// The round's initial time in fields.
int32_t initial_time(Core& c) {
  // f is the number of fields per second: with 60, a 99-second round is 5940 fields.
  const int32_t f = c.ld(brc_sym_g_info, GameInfo::time_unit);
  const uint32_t m = mode(c);
  // The checks run in order, so a demo or a long-round mode wins over training, gallery and
  // replay.
  if (c.ld(brc_sym_g_info, GameInfo::demo) != 0 || (m & kLongRoundModes) != 0) return f * kLongRoundSeconds;
  // Training gets a negative time of -f.
  if ((m & GAME_MODE_TRAINING) != 0) return -f;
  if ((m & GAME_MODE_GALLERY) != 0) {
    // The gallery's limit comes from the gallery's own info record, not from the rule setting.
    const uint32_t gallery = c.ld_u32(core_addr(c, brc_sym_gl_info));
    return f * c.ld(gallery, GalleryInfo::time_limit);
  }
  if ((m & GAME_MODE_REPLAY) != 0) return f * kReplaySeconds;
  return f * time_limit(c);
}

// ---- States 1 to 3: the entrance.

void start_entrance_acts(Core& c);

// Story positions: a side's start words, when either is non-zero, place its fighter.
void place_story_fighters(Core& c) {
  // Each side is placed on its own, so one side can keep its default place while the other moves.
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t start = StoryProgress::start.at(side).in(brc_sym_story);
    const int32_t x = c.ld(start, StoryStart::x);
    const int32_t y = c.ld(start, StoryStart::y);
    if (x == 0 && y == 0) continue;
    const uint32_t w = player(c, side);
    c.st(w, CharacterWork::posx, x);
    c.st(w, CharacterWork::posy, y);
  }
}

void entrance_wait(Core& c) {
  // In a story scene, step 0 places the fighters and switches to the acts state. If the camera or
  // fade is still busy, the next field runs the acts through EnterFight_Main; otherwise the code
  // below switches again and starts them in this field.
  if (story_scene(c) && step(c) == 0) {
    place_story_fighters(c);
    round_flow_go(c, FLOW_ENTRANCE_ACTS);
  }
  // Gallery fights count fields instead of waiting for the camera scale and the fade.
  if ((mode(c) & GAME_MODE_GALLERY) != 0) {
    const int32_t s = step(c);
    if (s < kGalleryEntranceFields) {
      set_step(c, s + 1);
      return;
    }
  } else if (IsScaleSettle(c) == 0 || IsFadeEnd(c) == 0) {
    return;
  }
  // Switching resets the step to 0, so start_entrance_acts runs its step 0 in this same field.
  round_flow_go(c, FLOW_ENTRANCE_ACTS);
  start_entrance_acts(c);
}

bool setting_ended(Core& c, uint32_t list, uint32_t side) {
  // The side's current setting index picks an entry in the act list. A kind of -1 marks the list's
  // end.
  const int32_t index = c.ld(brc_sym_story, StoryProgress::list_index.at(side));
  return c.ld(list + uint32_t(index) * StorySetting::bytes, StorySetting::kind) == -1;
}

void story_entrance(Core& c) {
  const uint32_t list = get_act(c);
  // Done once at step 0: both sides become human-controlled, the referee is set to fighting and
  // the battle time is stopped for the scene.
  if (step(c) == 0) {
    c.st(brc_sym_story, StoryProgress::words_20.at(0), 0);
    c.st(brc_sym_story, StoryProgress::words_20.at(1), 0);
    c.st(player_data(c, 0), PlayerData::cpu, uint8_t(0));
    c.st(player_data(c, 1), PlayerData::cpu, uint8_t(0));
    set_referee(c, REFEREE_FIGHTING);
    c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), 1);
  }
  const int32_t story_side = c.ld(brc_sym_story, StoryProgress::side);
  // The story side's act is set first, then the other side's, every field until both lists end.
  EnterActionSet_story(c, players(c), story_side);
  EnterActionSet_story(c, players(c), story_side == 0 ? 1 : 0);
  // Once both lists reach their ends, the non-story side becomes computer-controlled, the story
  // indexes and words are reset, and the flow moves to the entrance end.
  if (setting_ended(c, list, 0) && setting_ended(c, list, 1)) {
    set_referee(c, REFEREE_WAITING);
    c.st(player_data(c, story_side == 0 ? 1 : 0), PlayerData::cpu, uint8_t(1));
    c.st(brc_sym_story, StoryProgress::list_index.at(1), 1);
    c.st(brc_sym_story, StoryProgress::words_18.at(0), 0);
    c.st(brc_sym_story, StoryProgress::words_18.at(1), 0);
    c.st(brc_sym_story, StoryProgress::entry_running, 0);
    c.st(brc_sym_story, StoryProgress::list_index.at(0), 0);
    round_flow_go(c, FLOW_ENTRANCE_END);
    return;
  }
  // Otherwise the step only counts the scene's fields.
  set_step(c, step(c) + 1);
}

// A side's entry pose, requested as the act control's entrance does it; an absent work has none.
void entrance_act(Core& c, uint32_t side) {
  // A side with no work gets no entry pose.
  const uint32_t w = player(c, side);
  if (w != 0) EnterActionSet(c, w);
}

void start_entrance_acts(Core& c) {
  if (story_scene(c)) {
    story_entrance(c);
    return;
  }
  const int32_t s = step(c);
  // An entry order of 1 sends side 1 in first; any other value sends side 0 first.
  const uint32_t first = GetEntryOrder(c) == 1 ? 1 : 0;
  // Step 0 starts the first side, step 30 the second, and step 31 hands over.
  if (s == 0) entrance_act(c, first);
  if (s == kEntranceSecondSide) entrance_act(c, first ^ 1);
  if (s == kEntranceLastStep) {
    round_flow_go(c, FLOW_ENTRANCE_END);
    return;
  }
  set_step(c, s + 1);
}

void entrance_end(Core& c) {
  // Step 0 runs once: it allows a challenger and moves to step 1, which then stays fixed while
  // waiting.
  if (step(c) == 0) {
    set_step(c, 1);
    allow_challenger(c);
  }
  const uint32_t w0 = player(c, 0);
  const uint32_t w1 = player(c, 1);
  // Both sides must report the end of their entrance before the intro choice.
  const bool ended0 = IsBattleEnd(c, w0) != 0;
  if (ended0 && IsBattleEnd(c, w1) != 0) {
    if ((mode(c) & GAME_MODE_SURVIVAL) != 0) {
      const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
      // The computer side is 0 when SvInfo::side is non-zero and 1 otherwise. It gets the entrance
      // attack only when the opponent rule is set and its character id is 1.
      const uint32_t cpu_side = c.ld(sv, SvInfo::side) != 0 ? 0 : 1;
      const int16_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(cpu_side));
      if (c.ld(sv, SvInfo::opponent_rule) != 0 && character == kSurvivalEntranceCharacter)
        SetAttackActNo(c, player(c, cpu_side), kSurvivalEntranceAct);
    }
    // The music starts as the flow leaves the entrance.
    brc_bgm_start(c);
    round_flow_go(c, FLOW_INTRO_CHOICE);
    return;
  }
  IsRannyuu(c);  // a challenger writes state 28 itself
}

// ---- State 4's copy: the choice, the black fade's first step or the fall into the opening.

void intro_choice(Core& c) {
  // BeforeFight_Init picks the next state. The black fade and the opening run their first step in
  // this same field; other states wait for the next field's dispatch.
  BeforeFight_Init(c);
  const int32_t s = c.ld_s32(state_at(c));
  if (s == FLOW_BLACK_FADE) BeforeFight_Black(c);
  if (s == FLOW_OPENING) BeforeFight_Heaven(c);
}

// ---- States 14 to 16 and 20: screens with their own steps.

void screen_step(Core& c, int32_t (*screen)(Core&, int32_t)) {
  // The screen returns its next step, and a return of 0 ends it by setting the state to idle while
  // the step stays 0.
  const int32_t next = screen(c, step(c));
  set_step(c, next);
  if (next == 0) c.st_u32(state_at(c), uint32_t(FLOW_IDLE));
}

void replay_save(Core& c) {
  // Step 0 only prepares the save. ReplaySaveMain then runs each field until it returns non-zero.
  if (step(c) == 0) {
    ReplaySaveInit(c);
    set_step(c, 1);
    return;
  }
  if (ReplaySaveMain(c) != 0) round_flow_go(c, FLOW_EXIT_FIGHT);
}

// ---- The challenger screen's records.

struct challenger_sprite {
  int32_t image;  // 0..2: the first, second or third loaded image
  int16_t x, y;
  uint32_t depth;  // ee_f32 bits
  int32_t u, v, w, h;  // a texture rectangle in pixels; w 0: the whole texture
  uint16_t flags;
};
// Records 0 to 3 use depth 2.0 and records 4 to 8 use depth 1.0.
constexpr uint32_t kDepth1 = 0x3F800000u;
constexpr uint32_t kDepth2 = 0x40000000u;
// Images 0 and 1 give two whole-texture records each. Image 2 gives five 256 by 64 strips at v 0,
// 64, 64 again and 128; records 6 and 7 repeat records 4 and 5. Record 8's place is rewritten each
// field.
constexpr challenger_sprite kChallenger[kChallengerSprites] = {
    {0, -320, -16, kDepth2, 0, 0, 0, 0, 23}, {0, -320, -16, kDepth2, 0, 0, 0, 0, 0},
    {1, 960, 240, kDepth2, 0, 0, 0, 0, 21},  {1, 704, 240, kDepth2, 0, 0, 0, 0, 0},
    {2, 64, 183, kDepth1, 0, 0, 256, 64, 0}, {2, 320, 183, kDepth1, 0, 64, 256, 64, 0},
    {2, 64, 183, kDepth1, 0, 0, 256, 64, 0}, {2, 320, 183, kDepth1, 0, 64, 256, 64, 0},
    {2, 0, 0, kDepth1, 0, 128, 256, 64, 0},
};

// The same address scheme as round_end_sprites::sprite: FightSprites plus i record sizes.
uint32_t challenger_sprite_at(Core& c, uint32_t i) { return core_addr(c, brc_sym_FightSprites) + i * SpriteArg::bytes; }
// Slot word i holds the loaded slot for image i, filled by steps 1 to 3 of IntIrqMain.
uint32_t challenger_slot_at(Core& c, int32_t i) {
  return core_addr(c, brc_sym_IntIrqSlots) + 4 * uint32_t(i);
}

void set_up_challenger(Core& c) {
  // Each record is cleared, then given its image's slot, place, depth, unit scale, the whole
  // texture from 0 to 1 and full alpha. SetUVZ narrows the rectangle only for entries with a
  // non-zero width.
  for (uint32_t i = 0; i < kChallengerSprites; ++i) {
    const challenger_sprite& s = kChallenger[i];
    const uint32_t r = challenger_sprite_at(c, i);
    c.fill(r, 0, SpriteArg::bytes);
    c.st(r, SpriteArg::slot, c.ld_s32(challenger_slot_at(c, s.image)));
    c.st(r, SpriteArg::x, ee_fpu_cvt_s_w(s.x));
    c.st(r, SpriteArg::y, ee_fpu_cvt_s_w(s.y));
    c.st(r, SpriteArg::z, ee_f32{s.depth});
    c.st(r, SpriteArg::size_x, kOne);
    c.st(r, SpriteArg::size_y, kOne);
    c.st(r, SpriteArg::u1, kOne);
    c.st(r, SpriteArg::v1, kOne);
    c.st(r, SpriteArg::alpha, kOne);
    c.st(r, SpriteArg::flags, s.flags);
    if (s.w != 0) SetUVZ(c, r, s.u, s.v, s.w, s.h);
  }
  // The mask alpha and the field counter start at 0 for challenger_field.
  c.st_u8(core_addr(c, brc_sym_IntIrqAlpha), 0);
  c.st_u32(core_addr(c, brc_sym_IntIrqCounter), 0);
  FadeInit(c);
}

// Round-trips the value through an integer so the boxes land on whole pixels.
ee_f32 whole(ee_f32 v) { return ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(v)); }
ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }

// A black box following sprite i: from x + left to x + right, from its y 256 pixels down.
void follow_box(Core& c, uint32_t i, int32_t left, int32_t right) {
  // For example, sprite 0 with left -320 and right -254 covers from 320 left of its x to 254 left
  // of it, and 256 pixels down from its y.
  const uint32_t r = challenger_sprite_at(c, i);
  const ee_f32 x = c.ld(r, SpriteArg::x);
  const ee_f32 y = c.ld(r, SpriteArg::y);
  polydraw_FBox(c, kBlack, whole(x + px(left)), whole(y), whole(x + px(right)), whole(y + px(256)), kTwo);
}

void challenger_field(Core& c) {
  const uint32_t counter_at = core_addr(c, brc_sym_IntIrqCounter);
  const int32_t counter = c.ld_s32(counter_at);
  // Past field 120 only the full black box is drawn, and step 6 frees everything in the next
  // field.
  if (counter > kChallengerLastField) {
    polydraw_FBox(c, kBlack, kZero, kZero, kScreenW, kScreenH, kOne);
    set_step(c, 6);
    return;
  }
  const uint32_t sprites = challenger_sprite_at(c, 0);
  // The timeline moves the records by the counter before the boxes read their places.
  FightControl_Execute(c, core_addr(c, brc_sym_ChallengerTimeline), sprites, counter);
  const uint32_t mask_at = core_addr(c, brc_sym_IntIrqAlpha);
  // Eight steps of 31 reach 248, which still fits in the byte, before field 118 sets 255.
  if (counter >= kMaskFadeFirst && counter <= kMaskFadeLast) c.st_u8(mask_at, uint8_t(c.ld_u8(mask_at) + kMaskFadeStep));
  if (counter == kMaskOpaqueField) c.st_u8(mask_at, 0xFF);
  // The mask box spans the full width, from 255 below sprite 0's y to 1 below sprite 2's y.
  const ee_f32 top = c.ld(challenger_sprite_at(c, 0), SpriteArg::y) + px(255);
  const ee_f32 bottom = c.ld(challenger_sprite_at(c, 2), SpriteArg::y) + kOne;
  polydraw_FBox(c, uint32_t(c.ld_u8(mask_at)) << 24, kZero, whole(top), kScreenW, whole(bottom), kTwo);
  follow_box(c, 0, -320, -254);
  follow_box(c, 1, 254, 320);
  follow_box(c, 2, 256, 320);
  follow_box(c, 3, -64, 1);
  const uint32_t s2 = challenger_sprite_at(c, 2);
  const uint32_t s8 = challenger_sprite_at(c, 8);
  // Record 8 follows record 2: 128 pixels to its left and 74 pixels below it.
  c.st(s8, SpriteArg::x, c.ld(s2, SpriteArg::x) - px(128));
  c.st(s8, SpriteArg::y, c.ld(s2, SpriteArg::y) + px(74));
  // The records are drawn after the boxes, each field.
  for (uint32_t i = 0; i < kChallengerSprites; ++i) gSpriteDraw(c, challenger_sprite_at(c, i));
  // The counter advances last, so the timeline and the mask see the same value within a field.
  c.st_u32(counter_at, uint32_t(counter + 1));
}

void end_challenger(Core& c) {
  // The ending field shows only black.
  polydraw_FBox(c, kBlack, kZero, kZero, kScreenW, kScreenH, kOne);
  sv_levelup_info(c, -1);
  const int32_t bank = c.ld_s32(core_addr(c, brc_sym_IntIrqBank));
  // All three challenger images are freed from the bank they were loaded into.
  for (int32_t i = 0; i < 3; ++i) PXF_Free(c, c.ld_s32(challenger_slot_at(c, i)), bank);
  // A character-select request, job mode 33 and the idle state together hand control from the
  // fight.
  c.st_u32(core_addr(c, brc_sym_CharSelectRequest), 1);
  c.st(brc_sym_JobMode, JobState::mode, int32_t(kFightEndJob));
  round_flow_go(c, FLOW_IDLE);
}

}  // namespace

// Every state switch resets the step to 0, which the handlers treat as their first field.
void round_flow_go(Core& c, int32_t state) {
  c.st_u32(state_at(c), uint32_t(state));
  set_step(c, 0);
}

// Only the state is reset to idle; the step is left as it was.
void EnterFight_Clear(Core& c) { c.st_u32(state_at(c), uint32_t(FLOW_IDLE)); }

// Resets the flash and the player parameters, sets the round time, stops the music with the track
// cleared to -1, and starts at the entrance wait.
void EnterFight_Init(Core& c) {
  c.st(brc_sym_g_info, GameInfo::flash, uint8_t(0));
  PlayerParaInit(c);
  BattleTimeInit(c);
  font_entry(c, -1, 0);
  SnDrvBgmStop(c);
  c.st_u32(core_addr(c, brc_sym_BgmTrack), uint32_t(-1));
  round_flow_go(c, FLOW_ENTRANCE_WAIT);
}

void BattleTimeInit(Core& c) {
  const int32_t t = initial_time(c);
  c.st_u32(core_addr(c, brc_sym_BattleTime), uint32_t(t));
}

// Elapsed fields are the setting's limit in fields minus the time left. With a unit of 60 and a
// limit of 60, 3600 - 3000 left gives 600.
int32_t GetPassBattleTime(Core& c) {
  const int32_t f = c.ld(brc_sym_g_info, GameInfo::time_unit);
  return time_limit(c) * f - c.ld_s32(core_addr(c, brc_sym_BattleTime));
}

void EnterFight_Main(Core& c) {
  // One handler runs per field, chosen by the state word.
  switch (c.ld_s32(state_at(c))) {
    case FLOW_ENTRANCE_WAIT: return entrance_wait(c);
    case FLOW_ENTRANCE_ACTS: return start_entrance_acts(c);
    case FLOW_ENTRANCE_END: return entrance_end(c);
    case FLOW_INTRO_CHOICE: return intro_choice(c);
    case FLOW_OPENING: return BeforeFight_Heaven(c);
    case FLOW_BLACK_FADE: return BeforeFight_Black(c);
    case FLOW_ROUND_NUMBER: return BeforeFight_Duel(c);
    case FLOW_GO_CALL: return BeforeFight_Rock(c);
    case FLOW_FIGHT_START: return BeforeFight_Skip(c);
    case FLOW_AFTER_FIGHT: return AfterFightMain(c);
    case FLOW_EXIT_DEMO: return ExitDemoMain(c);
    case FLOW_EXIT_FIGHT: return ExitFightMain(c);
    case FLOW_NEXT_ROUND: return NextFightMain(c);
    case FLOW_QUICK_CONTINUE:
    case FLOW_QUICK_CONTINUE_2: return screen_step(c, QuickConti_Execute);
    case FLOW_GALLERY_RETRY: return screen_step(c, GalleryRetry_Execute);
    case FLOW_ROUND_END: return RoundEndMain(c);
    case FLOW_PERFECT: return PerfectDispMain(c);
    case FLOW_SCORE: return ScoreMain(c);
    case FLOW_REPLAY_SAVE: return replay_save(c);
    case FLOW_DRAW: return DrawDispMain(c);
    case FLOW_WINNER: return WinnerDispMain(c);
    case FLOW_LOSE: return LoseDispMain(c);
    case FLOW_DOUBLE_KO: return DKODispMain(c);
    case FLOW_TIME_OVER: return TimeOverMain(c);
    case FLOW_DESTROY: return DestroyMain(c);
    case FLOW_DESTROY_ZEV: return DestroyZevMain(c);
    case FLOW_CHALLENGER: return IntIrqMain(c);
    case FLOW_SURVIVAL_INTERVAL: return sv_IntIrqMain(c);
    default: return;  // 0 lets the fight run; nothing above 29 is a state
  }
}

// Step 0 resets the players and the time and asks for a 15-speed fade-in. Step 1 waits for the
// fade to end, steps 2 to 11 count fields, and step 12 goes to the intro choice.
void NextFightMain(Core& c) {
  const int32_t s = step(c);
  if (s == 0) {
    SetScreenFlag(c, 0);
    PlayerParaInit(c);
    for (uint32_t side = 0; side < 2; ++side) {
      SetActNo(c, player(c, side), 0);
      SetAnimeNo(c, player(c, side), 0);
    }
    BattleTimeInit(c);
    nlSetBackColor(c, 0, 0, 0);
    // Only the airship stage gets this extra set-up.
    if (c.ld_s32(core_addr(c, brc_sym_StageNumber)) == kAirshipStage) {
      ZevSHPOrg(c);
      ZevBack(c, 1);
    }
    SetFadeSpeed(c, kNextRoundFade);
    SetFadeEndCommand(c, 1);
    SetFadeCockpitFlag(c, 0);
    Rq_Fadein(c);
    set_step(c, 1);
  } else if (s == 1) {
    if (IsFadeEnd(c) != 0) set_step(c, 2);
  } else if (s < kNextRoundLastStep) {
    set_step(c, s + 1);
  } else {
    round_flow_go(c, FLOW_INTRO_CHOICE);
  }
}

// Entering the challenger state resets the step to 0, so IntIrqMain starts from its first step.
void IntIrq(Core& c) { round_flow_go(c, FLOW_CHALLENGER); }

// Step 0 holds the referee. Steps 1 to 3 load one image each, step 4 sets up the records, step 5
// repeats once per animated field, and step 6 ends.
void IntIrqMain(Core& c) {
  const int32_t s = step(c);
  switch (s) {
    case 0:
      set_referee(c, REFEREE_WAITING);
      set_step(c, 1);
      return;
    case 1:
    case 2:
    case 3: {
      set_referee(c, REFEREE_WAITING);
      // Step s loads image 50 + s - 1 into bank position s - 1: step 1 loads image 50 and step 3
      // loads image 52.
      const int32_t slot = CockpitImageLoad(c, kChallengerImage + s - 1, core_addr(c, brc_sym_IntIrqBank), s - 1);
      c.st_u32(challenger_slot_at(c, s - 1), uint32_t(slot));
      set_step(c, s + 1);
      return;
    }
    case 4:
      set_up_challenger(c);
      set_step(c, 5);
      return;
    case 5: return challenger_field(c);
    case 6: return end_challenger(c);
    default: return;
  }
}

// Walks the entries until one has n == -1. It skips entries whose func is 0 and calls each one
// whose range from first to end, end excluded, holds the counter, passing the entry and the
// records.
void FightControl_Execute(Core& c, uint32_t table, uint32_t records, int32_t counter) {
  for (uint32_t n = 0;; ++n) {
    // A table that reaches 4096 entries without an end raises an out-of-bounds trap instead of
    // reading on.
    if (n == kTimelineLimit)
      core_raise_printf(WASM_RT_TRAP_OOB, "FightControl_Execute: the timeline at 0x%X has no end in %u entries",
                        table, kTimelineLimit);
    const uint32_t entry = table + n * FightControlEntry::bytes;
    auto e = c.record<FightControlEntry>(entry);
    if (e.ld(FightControlEntry::n) == -1) return;
    const uint32_t fn = e.ld(FightControlEntry::func);
    if (fn == 0) continue;
    if (counter >= int32_t(e.ld(FightControlEntry::first)) && counter < int32_t(e.ld(FightControlEntry::end)))
      call_indirect<FightCmdFn>(c, fn, entry, records);
  }
}

namespace {
// Registers these functions with the core under their names.
const core_fn_def kFunctions[] = {
    CORE_FN(EnterFight_Init, 0),    CORE_FN(EnterFight_Main, 0), CORE_FN(EnterFight_Clear, 0),
    CORE_FN(BattleTimeInit, 0),     CORE_FN(GetPassBattleTime, 0), CORE_FN(NextFightMain, 0),
    CORE_FN(IntIrq, 0),             CORE_FN(IntIrqMain, 0),      CORE_FN(FightControl_Execute, 0),
};
}  // namespace
// Exposes the table so the round flow's functions can be registered.
const std::span<const core_fn_def> brc_fns_round_flow = kFunctions;
