// The fight's referee: turns win requests into the round's result, hands a decided round to the
// round flow, runs the round's time and decides the round at time over.
#include "game/battle/referee.h"

#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/menus/gallery.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/story/rows/story.h"
#include "game/story/story.h"
#include "game/battle/fight_end.h"
#include "game/system/game_info.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

constexpr uint32_t kHandedOver = 0x1;   // RefereeFlags: the round-end sequence took the decision
constexpr uint8_t kTrainingHold = 3;    // TrainingInfo::life_regain that holds the round
constexpr uint32_t kTimeStopsRelease = 0x40;  // cancelflags: while set, the side's time stop stays
constexpr int16_t kIdnoDestroyZev = 3;     // the character whose instant kill has its own finish
constexpr int32_t kSongDown = 10;  // the music's fade: out over 10-field steps to 5, in by 10
constexpr int32_t kSongTarget = 5;
constexpr int32_t kSongUp = 10;

work_addr player(Core& c, uint32_t side) { return pool_work(player_works(c), side); }
uint32_t side_bit(uint32_t side) { return side == 0 ? RESULT_SIDE0_WON : RESULT_SIDE1_WON; }

// The human side of a tie at time over, by the first of story, survival and gallery the mode has;
// -1 in the other modes.
int32_t tie_loser(Core& c, uint32_t mode) {
  if ((mode & GAME_MODE_STORY) != 0) return c.ld(brc_sym_story, StoryProgress::side);
  if ((mode & GAME_MODE_SURVIVAL) != 0) return c.ld(c.ld_u32(core_addr(c, brc_sym_sv_info)), SvInfo::side);
  if ((mode & GAME_MODE_GALLERY) != 0) return c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::side);
  return -1;
}

// The round decided by the time: the gallery's rule, else the healths; a tie goes against the human.
void time_over(Core& c, uint32_t mode) {
  const uint32_t result_at = core_addr(c, brc_sym_ResultFlag);
  c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(REFEREE_DECIDED));
  const uint32_t flags_at = core_addr(c, brc_sym_RefereeFlags);
  c.st_u32(flags_at, c.ld_u32(flags_at) | kHandedOver);
  c.st_u32(result_at, c.ld_u32(result_at) | RESULT_DECIDED);

  const uint32_t gallery = (mode & GAME_MODE_GALLERY) != 0 ? c.ld_u32(core_addr(c, brc_sym_gl_info)) : 0;
  const uint32_t rules = gallery != 0 ? c.ld(gallery, GalleryInfo::rules) : 0;
  if ((rules & GALLERY_RULE_TIME_OVER_LOSES) != 0) {
    c.st(gallery, GalleryInfo::won, 0);
    const uint32_t human = c.ld(gallery, GalleryInfo::side) == 0 ? 0 : 1;
    c.st_u32(result_at, c.ld_u32(result_at) | side_bit(1 - human));
  } else if ((rules & GALLERY_RULE_TIME_OVER_WINS) != 0) {
    c.st(gallery, GalleryInfo::won, 1);
    const uint32_t human = c.ld(gallery, GalleryInfo::side) == 0 ? 0 : 1;
    c.st_u32(result_at, c.ld_u32(result_at) | side_bit(human));
    c.st(brc_sym_userinfo, UserInfo::gcheck.at(uint32_t(c.ld(gallery, GalleryInfo::pict))), 1u);
  } else {
    const uint32_t p0 = player(c, 0);
    const uint32_t p1 = player(c, 1);
    const int16_t h0 = c.ld(p0, CharacterWork::vital);
    const int16_t h1 = c.ld(p1, CharacterWork::vital);
    if (h0 != h1) {
      const uint32_t winner = h1 > h0 ? 1 : 0;
      c.st_u32(result_at, c.ld_u32(result_at) | side_bit(winner));
      if ((mode & GAME_MODE_STORY) != 0) {
        const bool story_side = int32_t(winner) == c.ld(brc_sym_story, StoryProgress::side);
        c.st(brc_sym_story, StoryProgress::time_over_won, story_side ? 1 : 0);
      }
    } else {
      const int32_t human = tie_loser(c, mode);
      if (human < 0) {
        c.st_u32(result_at, c.ld_u32(result_at) | RESULT_BOTH_DOWN);
      } else {
        const uint32_t h = human == 0 ? 0 : 1;
        const uint32_t loser = player(c, h);
        const uint32_t other = player(c, 1 - h);
        const int16_t health = c.ld(loser, CharacterWork::vital);
        if (health == c.ld_s32(core_addr(c, brc_sym_FullHealth))) {
          c.st(loser, CharacterWork::vital, int16_t(health - 1));
        } else if (health == 1) {
          c.st(other, CharacterWork::vital, int16_t(c.ld(other, CharacterWork::vital) + 1));
        }
        c.st_u32(result_at, c.ld_u32(result_at) | side_bit(1 - h));
        if (gallery != 0) c.st(gallery, GalleryInfo::won, 0);
      }
    }
  }
  ReqSongOut(c, kSongDown, kSongTarget);
  round_flow_go(c, FLOW_TIME_OVER);
}

}  // namespace

void RefereeExe(Core& c) {
  FTO_Exe(c);
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  const uint32_t training = (mode & GAME_MODE_TRAINING) != 0 ? c.ld_u32(core_addr(c, brc_sym_tr_info)) : 0;
  if (training != 0 && c.ld(training, TrainingInfo::byte_06) == 0 &&
      c.ld(training, TrainingInfo::life_regain) == kTrainingHold)
    return;

  // A fresh win request makes the result final; two sides down at once are a draw.
  const uint32_t result_at = core_addr(c, brc_sym_ResultFlag);
  uint32_t r = c.ld_u32(result_at);
  if (r != 0 && (r & RESULT_DECIDED) == 0) {
    r |= RESULT_DECIDED;
    if ((r & (RESULT_SIDE0_WON | RESULT_SIDE1_WON)) == (RESULT_SIDE0_WON | RESULT_SIDE1_WON)) r |= RESULT_BOTH_DOWN;
    c.st_u32(result_at, r);
  }
  const uint32_t timer_at = core_addr(c, brc_sym_RefereeTimer);
  const int32_t timer = c.ld_s32(timer_at);
  if (timer > 0) c.st_u32(timer_at, uint32_t(timer - 1));

  const uint32_t state_at = core_addr(c, brc_sym_RefereeState);
  const uint32_t flags_at = core_addr(c, brc_sym_RefereeFlags);
  const uint32_t stop_at = core_addr(c, brc_sym_BattleTimeStopFlag);
  if (c.ld_s32(state_at) == REFEREE_DECIDED) {
    if ((c.ld_u32(flags_at) & kHandedOver) == 0) {
      ReqSongOut(c, kSongDown, kSongTarget);
      if ((r & RESULT_INSTANT_KILL) != 0) {
        if ((mode & GAME_MODE_STORY) != 0) c.st(brc_sym_story, StoryProgress::instant_kill, 1);
        const uint32_t winner = player(c, (r & RESULT_SIDE1_WON) != 0 ? 1 : 0);
        round_flow_go(c, c.ld(winner, CharacterWork::idno) == kIdnoDestroyZev ? FLOW_DESTROY_ZEV : FLOW_DESTROY);
      } else if (training != 0 && c.ld(training, TrainingInfo::restart) >= 1) {
        // Training starts a decided round again at once, on this same field.
        c.st_u32(state_at, uint32_t(REFEREE_FIGHTING));
        c.st_u32(result_at, 0);
        c.st_u32(flags_at, 0);
        ReqSongIn(c, kSongUp);
      } else {
        if ((mode & GAME_MODE_STORY) != 0) c.st(brc_sym_story, StoryProgress::instant_kill, 0);
        round_flow_go(c, FLOW_AFTER_FIGHT);
      }
    }
    if (c.ld_s32(state_at) != REFEREE_FIGHTING) {
      c.st_u32(stop_at, 0);
      return;
    }
  } else {
    c.st_u32(flags_at, 0);
    if (c.ld_s32(state_at) != REFEREE_FIGHTING) {
      c.st_u32(stop_at, 0);
      return;
    }
  }

  // The round is being fought: its time runs while no side stops it (and no story script holds it).
  const bool scripted = (mode & GAME_MODE_STORY) != 0 && c.ld(brc_sym_story, StoryProgress::entry_running) != 0;
  if (c.ld_u32(stop_at) == 0 && !scripted) {
    const uint32_t time_at = core_addr(c, brc_sym_BattleTime);
    const int32_t time = c.ld_s32(time_at);
    if (time > 0) {
      c.st_u32(time_at, uint32_t(time - 1));
      if (time == 1) time_over(c, mode);
    }
  }
  // A side's time stop ends once its player is back in a free state.
  for (uint32_t side = 0; side < 2; ++side) {
    if ((c.ld(player(c, side), CharacterWork::cancelflags) & kTimeStopsRelease) == 0)
      c.st_u32(stop_at, c.ld_u32(stop_at) & ~(1u << side));
  }
  if (IsDemoBattle(c) != 0) return;
  IsRannyuu(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(RefereeExe, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_referee = kFunctions;
