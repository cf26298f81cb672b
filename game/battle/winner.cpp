// The winner display (round-flow state 22): the camera turns on the winner, the winner plays its win
// pose and the loser its lose act, the round's mark is entered, the win picture and the winner's name
// animate, and the round is judged perfect (the perfect display next) or not (the score step). The
// training fight, the replay and survival take their own ways out or along.
#include "game/battle/round_end.h"

#include "game/battle/player.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/battle/recovery.h"
#include "game/battle/relations.h"
#include "game/battle/result_displays.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/round_end_sprites.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_end.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

using namespace round_end_sprites;

constexpr int32_t kFollowSide0 = 0x2D;  // follow the winner, zoom in as if together, smooth scroll, 0x20
// The camera flag used when side 1 won; side 0 takes kFollowSide0.
constexpr int32_t kFollowSide1 = 0x2E;
// The survival level at which start sets SvInfo::byte_54.
constexpr int32_t kLevelTop = 99;
constexpr int32_t kWinImage = 44;
constexpr int32_t kSongInFields = 10;
constexpr uint8_t kTrainingResume = 5;
constexpr uint32_t kNoTransform = 0x40000000u;  // cleared for characters 10 and 11 after a training win
constexpr int16_t kTransformA = 10;
constexpr int16_t kTransformB = 11;
// Step 22 runs timeline frame 0, so steps 22 to 141 run frames 0 to 119, and step 142 judges the
// round.
constexpr int32_t kFirstFrameStep = 22;
constexpr int32_t kLastStep = 142;
// Survival healing starts with the field that runs step 18.
constexpr int32_t kHealFromStep = 18;
constexpr int8_t kNoTimeLimit = -1;
// After a time over, only this user time setting still allows a perfect outside the gallery.
constexpr uint8_t kTimeSettingKeepsPerfect = 3;
constexpr uint32_t kGalleryNoPerfect = 0x2;  // GalleryInfo::rules

// Nine win-picture records, all drawn from the win picture's slot, are set up in groups of 3, 4
// and 2 at steps 18 to 20. kNameSprites adds records 9 and 10 from the name's slot at step 21,
// which makes kRecords = 11.
constexpr setup kWinSprites[] = {
    {64, 176, 5, F1, F1_2, F0, F0, F1, F1_2, F0, 5},     {320, 176, 5, F1, F1_2, F0, F0, F1, F1_2, F0, 5},
    {192, 176, 5, F1, F1_2, F0, F0, F1, F1_2, F0, 5},    {320, 190, 9, F0, F1_4, F1, F1_2, F1, F3_4, F1, 5},
    {320, 190, 9, F0, F1_4, F1, F1_2, F1, F3_4, F1, 23}, {320, 225, 9, F0, F1_4, F1, F1_2, F1, F3_4, F1, 37},
    {320, 225, 9, F0, F1_4, F1, F1_2, F1, F3_4, F1, 55}, {320, 209, 7, F0, F1_4, F1, F3_4, F1, F1, F1, 5},
    {320, 209, 7, F0, F1_4, F1, F3_4, F1, F1, F1, 23},
};
constexpr setup kNameSprites[] = {
    {320, 261, 3, F1, F1_2, F0, F0, F1, F1_2, F0, 5},
    {64, 261, 3, F1, F1_2, F0, F1_2, F1, F1, F0, 5},
};
constexpr uint32_t kRecords = 11;

// The display's step counter is the guest word at EnterFightStep; each case of winner_step moves
// it on.
uint32_t step_at(Core& c) { return core_addr(c, brc_sym_EnterFightStep); }
int32_t step(Core& c) { return c.ld_s32(step_at(c)); }
void set_step(Core& c, int32_t s) { c.st_u32(step_at(c), uint32_t(s)); }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
bool in_mode(Core& c, uint32_t m) { return (mode(c) & m) != 0; }
work_addr player(Core& c, uint32_t side) { return pool_work(c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr)), side); }
// Side 1 is the winner exactly when RESULT_SIDE1_WON is set; any other value means side 0.
uint32_t winner_side(Core& c) { return (c.ld_u32(core_addr(c, brc_sym_ResultFlag)) & RESULT_SIDE1_WON) != 0 ? 1 : 0; }
int16_t character(Core& c, uint32_t side) {
  return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side));
}
constexpr field_table<int32_t> kSlotWords{0};  // the win picture's slot, then the name's
uint32_t slot_at(Core& c, uint32_t k) { return kSlotWords.at(k).in(core_addr(c, brc_sym_WinnerSlots)); }
uint32_t bank_at(Core& c) { return core_addr(c, brc_sym_WinnerBank); }
uint32_t survival(Core& c) { return c.ld_u32(core_addr(c, brc_sym_sv_info)); }

// Loads image n into the shared bank and keeps the returned slot in word k, where set_up and judge
// read it later.
void load(Core& c, int32_t n, uint32_t k) {
  const int32_t slot = CockpitImageLoad(c, n, bank_at(c), int32_t(k));
  c.st_u32(slot_at(c, k), uint32_t(slot));
}

// Runs once at step 0. Survival counts the win through sv_hoimi_set and marks the top level in
// byte 54. The camera then turns on the winner, and step 1 waits for it to settle.
void start(Core& c, uint32_t w) {
  if (in_mode(c, GAME_MODE_SURVIVAL)) {
    sv_hoimi_set(c);
    const uint32_t sv = survival(c);
    if (c.ld(sv, SvInfo::level) == kLevelTop) c.st(sv, SvInfo::byte_54, uint8_t(1));
  }
  SetScreenFlag(c, w == 0 ? kFollowSide0 : kFollowSide1);
  ClearReduceLimitTime(c);
  set_step(c, 1);
}

// Step 16: the music back, then the training and replay exits, or the round's mark and the win picture.
void show_result(Core& c, uint32_t w) {
  ReqSongIn(c, kSongInFields);
  if (in_mode(c, GAME_MODE_TRAINING)) {
    c.st(c.ld_u32(brc_sym_tr_info), TrainingInfo::byte_06, kTrainingResume);
    round_flow_go(c, FLOW_IDLE);
    return;
  }
  if (in_mode(c, GAME_MODE_REPLAY)) {
    if (c.ld(brc_sym_sc, SystemControl::replay_state) == REPLAY_RECORDING) {
      set_replay_info(c);
      round_flow_go(c, FLOW_REPLAY_SAVE);
    } else {
      round_flow_go(c, FLOW_EXIT_FIGHT);
    }
    return;
  }
  RequestResult(c, int32_t(w), 0);
  load(c, kWinImage, 0);
  set_step(c, 17);
}

// A clock at 0 or below counts as a time over only when g_info has a time unit; -1 means there is
// no limit.
bool timed_out(Core& c) {
  if (c.ld_s32(core_addr(c, brc_sym_BattleTime)) >= 1) return false;
  return c.ld(brc_sym_g_info, GameInfo::time_unit) != kNoTimeLimit;
}

// The winner must be at full health first. The gallery then decides by its own limit and rules
// alone. Other modes lose the perfect on a time over unless the user time setting is 3. Survival
// also needs SvInfo::word_32 at full.
bool perfect(Core& c, uint32_t w) {
  const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
  if (c.ld(player(c, w), CharacterWork::vital) < full) return false;
  if (in_mode(c, GAME_MODE_GALLERY)) {
    const uint32_t g = c.ld_u32(core_addr(c, brc_sym_gl_info));
    if (timed_out(c) && c.ld(g, GalleryInfo::time_limit) != -1) return false;
    return (c.ld(g, GalleryInfo::rules) & kGalleryNoPerfect) == 0;
  }
  if (timed_out(c) && c.ld(core_addr(c, brc_sym_userinfo), UserInfo::time_setting) != kTimeSettingKeepsPerfect)
    return false;
  return !(in_mode(c, GAME_MODE_SURVIVAL) && c.ld(survival(c), SvInfo::word_32) < full);
}

void judge(Core& c, uint32_t w) {
  // The referee is set waiting before both pictures are freed and the flow moves on.
  c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(REFEREE_WAITING));
  for (uint32_t k = 0; k < 2; ++k) {
    const int32_t slot = c.ld_s32(slot_at(c, k));
    const int32_t bank = c.ld_s32(bank_at(c));
    PXF_Free(c, slot, bank);
  }
  const bool p = perfect(c, w);
  // The story's perfect flag is overwritten only in story mode outside the gallery; a
  // story-and-gallery round keeps its old value.
  if (!in_mode(c, GAME_MODE_GALLERY) && in_mode(c, GAME_MODE_STORY))
    c.st(brc_sym_story, StoryProgress::perfect, p ? 1 : 0);
  round_flow_go(c, p ? FLOW_PERFECT : FLOW_SCORE);
}

void animate(Core& c, int32_t s) {
  // The next step is stored before the frame runs, so a referee ending the display here still
  // leaves s + 1 behind.
  set_step(c, s + 1);
  // For example, step 30 runs frame 8 of WinnerTimeline.
  run(c, core_addr(c, brc_sym_WinnerTimeline), s - kFirstFrameStep);
  draw(c, 0, kRecords);
  // A waiting referee ends the display after this field's drawing and without judge, so the
  // pictures are not freed.
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_WAITING) round_flow_go(c, FLOW_IDLE);
}

// The survival player regains a point of health a field, up to the heal target.
void heal(Core& c) {
  const uint32_t sv = survival(c);
  // Only bit 0 of SvInfo::side picks the healed player.
  const uint32_t w = player(c, uint32_t(c.ld(sv, SvInfo::side)) & 1u);
  const int16_t health = c.ld(w, CharacterWork::vital);
  if (health < int16_t(c.ld(sv, SvInfo::kept_health))) c.st(w, CharacterWork::vital, int16_t(health + 1));
}

void winner_step(Core& c, int32_t s) {
  const uint32_t w = winner_side(c);
  const uint32_t winner = player(c, w);
  switch (s) {
    case 0: return start(c, w);
    case 1:
      // Waits for the camera to settle. A zero WinActionDecide goes to step 3, any other value to
      // step 2, and both steps then wait for the winner's act to end.
      if (IsScaleSettle(c) != 0) set_step(c, WinActionDecide(c, winner) == 0 ? 3 : 2);
      return;
    case 2:
    case 3:
      if (IsBattleEnd(c, winner) != 0) set_step(c, s + 1);
      return;
    case 4: {
      // The win act chosen earlier is read back from parentact. It starts only when no other act
      // is pending (nextact of -1), so a request that is already set is kept.
      const uint16_t after = uint16_t(c.ld(winner, CharacterWork::parentact));
      if (after != 0 && c.ld(winner, CharacterWork::nextact) == -1) c.st(winner, CharacterWork::nextact, int32_t(after));
      LoseActionSet(c, player(c, w ^ 1u));
      set_step(c, 5);
      return;
    }
    case 14: {
      if (IsBattleEnd(c, winner) == 0) return;
      const int16_t ch = character(c, w);
      // In training, characters 10 and 11 have the kNoTransform bit cleared and wait one more act
      // end at step 15. Every other case goes straight to step 16.
      if (in_mode(c, GAME_MODE_TRAINING) && (ch == kTransformA || ch == kTransformB)) {
        c.st(winner, CharacterWork::status, c.ld(winner, CharacterWork::status) & ~kNoTransform);
        set_step(c, 15);
        return;
      }
      set_step(c, 16);
      return;
    }
    case 15:
      if (IsBattleEnd(c, winner) != 0) set_step(c, 16);
      return;
    case 16: return show_result(c, w);
    case 17:
      // The name image is the character number minus one, so character 2 loads image 1 into slot
      // word 1.
      load(c, character(c, w) - 1, 1);
      set_step(c, 18);
      return;
    case 18: set_up(c, kWinSprites, 0, 3, c.ld_s32(slot_at(c, 0))); break;
    case 19: set_up(c, &kWinSprites[3], 3, 4, c.ld_s32(slot_at(c, 0))); break;
    case 20: set_up(c, &kWinSprites[7], 7, 2, c.ld_s32(slot_at(c, 0))); break;
    case 21:
      set_up(c, kNameSprites, 9, 2, c.ld_s32(slot_at(c, 1)));
      // Step 21 also zeroes WinnerCleared, once the last group of records is written.
      c.st_u32(core_addr(c, brc_sym_WinnerCleared), 0);
      break;
    default:
      // Steps 5 to 13 only advance one step a field. Steps 22 to 141 animate, and step 142 judges.
      // A step above 142 does nothing.
      if (s < 14) {
        set_step(c, s + 1);
      } else if (s < kLastStep) {
        animate(c, s);
      } else if (s == kLastStep) {
        judge(c, w);
      }
      return;
  }
  set_step(c, s + 1);  // the records are filled over four fields, one group each
}

}  // namespace

void WinnerDispMain(Core& c) {
  const int32_t s = step(c);
  winner_step(c, s);
  // The step is read again after winner_step. A field that hands the round flow on (the tests see
  // step 0 afterwards) therefore adds no point. A field starting at step 17 adds none either,
  // since s is below 18.
  if (s >= kHealFromStep && step(c) > kHealFromStep && in_mode(c, GAME_MODE_SURVIVAL)) heal(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(WinnerDispMain, 0)};
}  // namespace
// The exported table through which the round flow reaches WinnerDispMain.
const std::span<const core_fn_def> brc_fns_winner = kFunctions;
