// The common movement acts. Speeds come from the side's play parameters and are taken relative to the
// facing (SetXSpeed); every act writes its cancel mask on every call, so the action checks of the next
// field see the mask of the act that ran last.
#include "game/battle/common_moves.h"

#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/action_checks.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/battle/special_checks.h"
#include "game/battle/tension.h"
#include "game/draw/play_param.h"
#include "game/runtime/soft_double.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/play_param.h"
#include "game/story/rows/story.h"
#include "game/system/rows/game_info.h"

namespace {

// The cancel masks the acts store in cancelflags. kMaskStand is shared by the stand, second stand
// and crouch-to-stand acts, and kMaskSit by the crouch and stand-to-crouch acts, so changing
// either value changes all of those acts at once.
constexpr uint32_t kMaskStand = 0x101;
constexpr uint32_t kMaskSit = 0x108;
constexpr uint32_t kMaskJumpReady = 0xD05F;
constexpr uint32_t kMaskWalkForward = 0x102;
constexpr uint32_t kMaskWalkBack = 0x104;
// Written by the vertical, forward and back jumps and by the forward and back falls.
constexpr uint32_t kMaskAir = 0xC53F;
// Written by the homing jump; the vertical fall ORs kMaskDropCancel onto it.
constexpr uint32_t kMaskHoming = 0xC43F;
// air_dash_step writes the locked mask while acttime is below the dash's lock row value, and
// kMaskAirDash after that.
constexpr uint32_t kMaskAirDashLocked = 0xC05F;
constexpr uint32_t kMaskAirDash = 0xC01F;
// Written by the dash, and also by the brake while its acttime is below kReduceFree.
constexpr uint32_t kMaskDash = 0xE00F;
constexpr uint32_t kMaskReduce = 0xC00F;
constexpr uint32_t kMaskEntry = 0xC05F;  // back step and get-ups
// Written by the four turns, and by KY's landing when actflags is nonzero.
constexpr uint32_t kMaskTurn = 0x109;
constexpr uint32_t kMaskLand = 0xC11F;
constexpr uint32_t kMaskSitWalkForward = 0x4100;
constexpr uint32_t kMaskSitWalkBack = 0x8100;
constexpr uint32_t kMaskDropCancel = 0x100;  // the vertical fall adds it to the homing mask

// Set by stand-to-crouch, crouch-to-stand and the normal landing. Cleared by the stand, second
// stand, crouch, crouching walks and KY's landing, so the next act can tell that it follows a
// posture change.
constexpr uint32_t kStatusPosture = STATUS_CROUCH_TOO;  // a posture change in progress
constexpr uint32_t kStatusSettled = STATUS_DEMO_END;    // settled in a neutral act (the stand acts)
// Only get_up sets this bit; no act in this file clears it.
constexpr uint32_t kStatusGotUp = 0x8000;               // set by the get-ups

// KY picks the crouch animation, CH adds the turn-over check to the directed jumps, and SL, JM, TS
// and AN pick their idle variations.
constexpr uint16_t kIdSL = 1, kIdKY = 2, kIdCH = 7, kIdTS = 11, kIdJM = 12, kIdAN = 13;
constexpr int32_t kKYSitAnime = 141;  // KY's crouch after a posture change
// The homing jump writes this chase value on its first call only.
constexpr int32_t kChaseHoming = 30;
constexpr int32_t kChaseFloor = 16;   // the homing jump keeps the chase above 15
// Written on every back step field, so the value stays at 5 for as long as the back step runs.
constexpr uint8_t kNoBackStepFields = 5;
// The forward air dash stores 0 when the side's character_kind is odd and kGlideForward otherwise;
// the back air dash always stores kGlideBack.
constexpr uint8_t kGlideForward = 3, kGlideBack = 4;
// Brake timing: acttime 0 to 2 keeps the dash mask, and the stand is requested once acttime
// exceeds kReduceEnd, which first happens at 13. The dash requests the brake once acttime exceeds
// 9 without forward held.
constexpr int32_t kReduceFree = 3;    // the brake's first fields keep the dash mask
constexpr int32_t kReduceEnd = 12;
constexpr int32_t kDashBrakeAfter = 9;
// CH requests its turn-over when yspeed > -6 * gravity; with gravity 50, yspeed -300 does not
// qualify but -250 does.
constexpr int32_t kFallOverSpeedFields = 6;  // CH turns over six fields before the top
// The IEEE 754 double bit pattern of 1.5, used because the back step's scaling goes through the
// soft-float routines.
constexpr uint64_t kOnePointFive = 0x3FF8000000000000u;

// The jump acts' fall after the rising part, by character id (ids outside the table: act 8).
constexpr uint16_t kForwardFirst = 3;
// Indexed by idno - kForwardFirst: ids 3, 4 and 12 fall forward, and ids 5 to 11 take the plain
// fall.
constexpr std::array<int32_t, 10> kForwardFallOver = {REQUEST_DROP_FORWARD, REQUEST_DROP_FORWARD, REQUEST_DROP,
                                                      REQUEST_DROP,         REQUEST_DROP,         REQUEST_DROP,
                                                      REQUEST_DROP,         REQUEST_DROP,         REQUEST_DROP,
                                                      REQUEST_DROP_FORWARD};  // ids 3..12
constexpr uint16_t kBackFirst = 2;
// Indexed by idno - kBackFirst: ids 2, 3, 4 and 12 fall back, and ids 5 to 11 take the plain fall.
constexpr std::array<int32_t, 11> kBackFallOver = {REQUEST_DROP_BACK, REQUEST_DROP_BACK, REQUEST_DROP_BACK,
                                                   REQUEST_DROP,      REQUEST_DROP,      REQUEST_DROP,
                                                   REQUEST_DROP,      REQUEST_DROP,      REQUEST_DROP,
                                                   REQUEST_DROP,      REQUEST_DROP_BACK};  // ids 2..12

template <size_t N>
int32_t fall_over(const std::array<int32_t, N>& table, uint16_t first, uint16_t idno) {
  // Ids below first or past the table's end take the plain fall. For example, forward idno 12
  // gives index 9, the last entry; idno 13 gives index 10, which equals N, so it falls back to
  // REQUEST_DROP.
  if (idno < first || size_t(idno - first) >= N) return REQUEST_DROP;
  return table[idno - first];
}

player_data_addr player_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::player); }
uint32_t side_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::side); }

void set_mask(Core& c, uint32_t work, uint32_t mask) { c.st(work, CharacterWork::cancelflags, mask); }

// The clear happens before the set, so a bit that appears in both masks ends up set.
void status_change(Core& c, uint32_t work, uint32_t clear, uint32_t set) {
  c.st(work, CharacterWork::status, (c.ld(work, CharacterWork::status) & ~clear) | set);
}

// The bits go into the player's data, not the work, and are stored back as a byte.
void jumpflags_or(Core& c, uint32_t work, uint8_t bits) {
  const uint32_t p = player_of(c, work);
  c.st(p, PlayerData::jumpflags, uint8_t(c.ld(p, PlayerData::jumpflags) | bits));
}

// After an air jump or an air dash the air acts keep facing the opponent.
void face_if_air_moved(Core& c, uint32_t work) {
  // In this file only air_dash_step sets JUMP_FACE_ENEMY, on its first call.
  if (c.ld(player_of(c, work), PlayerData::jumpflags) & JUMP_FACE_ENEMY) DirectionDirectChange(c, work);
}

bool anime_wraps(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::animestate) & ANIME_WRAPS) != 0; }

// One draw of the idle variation: its low three bits 0 picks the variation.
bool idle_draw(Core& c) { return (Random(c) & 7) == 0; }

// The stand's idle variation, on the fields its loop wraps; none while the round is decided or a story
// scene's entry runs.
void idle_variation(Core& c, uint32_t work) {
  if (!anime_wraps(c, work)) return;
  const int32_t referee = c.ld_s32(core_addr(c, brc_sym_RefereeState));
  if (referee == 3 || referee == 4) return;
  // Both conditions must hold: story mode alone does not stop the variation.
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0 && c.ld(brc_sym_story, StoryProgress::entry_running) != 0)
    return;
  switch (c.ld(work, CharacterWork::idno)) {
    case kIdSL:
    case 5:    // AX
    case kIdJM:
    case 15:   // VE
      if (idle_draw(c)) SetActNoNext(c, work, REQUEST_STAND2);
      return;
    // No draw is made without the object. With the object present, the draw comes before the other
    // checks, so the random sequence advances even when the object's act or the player's first
    // chr_word is nonzero.
    case kIdTS: {
      const uint32_t object = SearchObjectWork(c, work, IDNO_TS_IDLE_OBJECT);
      if (object == 0) return;
      const bool drawn = idle_draw(c);
      if (drawn && c.ld(object, CharacterWork::actno) == 0 && c.ld(player_of(c, work), PlayerData::chr_words.at(0)) == 0)
        SetActNoNext(c, work, REQUEST_TS_IDLE);
      return;
    }
    // The second draw is made only when the first one fails, so AN uses at most two draws per
    // wrapping field.
    case kIdAN:
      if (idle_draw(c)) {
        SetActNoNext(c, work, REQUEST_STAND2);
      } else if (idle_draw(c)) {
        SetActNoNext(c, work, REQUEST_AN_IDLE);
      }
      return;
    default:
      return;
  }
}

// Every turn takes one field to set its mask and animation. Later fields keep running until the
// animation's last field, and only then is the stand or crouch act requested.
void turn(Core& c, uint32_t work, int32_t anime, int32_t next) {
  set_mask(c, work, kMaskTurn);
  SetChangeFrameAnime(c, work, anime);
  // Only the last field of a one-shot animation ends a turn.
  if (c.ld(work, CharacterWork::animestate) & ANIME_ENDS) SetActNoNext(c, work, next);
}

// The speed is read from the side's play row on every field and doubled under the install; for
// example, a row value of 300 gives 600. Tension is added on each field as well.
void walk(Core& c, uint32_t work, uint32_t mask, uint32_t row, int32_t anime) {
  set_mask(c, work, mask);
  int32_t v = work_play_value(c, work, row);
  if (IsDragonInstall(c, work) == 1) v <<= 1;
  SetXSpeed(c, work, v);
  Add_TensionVal_atMove(c, work);
  SetChangeFrameAnime(c, work, anime);
}

// No speed is set here. The posture bit is cleared and the crouch bit set on every field.
void sit_walk(Core& c, uint32_t work, uint32_t mask, int32_t anime) {
  set_mask(c, work, mask);
  status_change(c, work, kStatusPosture, STATUS_CROUCH);
  Add_TensionVal_atMove(c, work);
  SetChangeFrameAnime(c, work, anime);
}

// The animation of a jump, and on its first call the sound, the speeds and the dust.
void jump_start(Core& c, uint32_t work, int32_t anime) {
  // A zero return means the animation was already running, so the sound, jump speed and dust
  // happen only on the jump's first call. Callers run SetJumpControl after this, so it sees the
  // speeds set here.
  if (SetChangeFrameAnime(c, work, anime) == 0) return;
  ReqCmnSE_Jump(c, work);
  SetPlJumpSpeed(c, work);
  RqJmpEff(c, work);
}

// The fall is requested once yspeed reaches 1 or more. For CH with non-negative gravity, that same
// yspeed also satisfies the turn-over test, so both requests are made in that field, with the
// turn-over made last.
void directed_jump(Core& c, uint32_t work, int32_t anime, int32_t fall, int32_t ch_turn_over) {
  set_mask(c, work, kMaskAir);
  jump_start(c, work, anime);
  Add_TensionVal_atMove(c, work);
  SetJumpControl(c, work);
  face_if_air_moved(c, work);
  if (c.ld(work, CharacterWork::yspeed) >= 1) SetActNoNext(c, work, fall);
  if (c.ld(work, CharacterWork::idno) != kIdCH) return;
  const int32_t gravity = c.ld(work, CharacterWork::gravity);
  if (c.ld(work, CharacterWork::yspeed) > -kFallOverSpeedFields * gravity) SetActNoNext(c, work, ch_turn_over);
}

// Landing is routed through SetLandBreakActno to REQUEST_LAND; the fall itself adds no speed here.
void directed_drop(Core& c, uint32_t work, int32_t anime) {
  set_mask(c, work, kMaskAir);
  SetChangeFrameAnime(c, work, anime);
  face_if_air_moved(c, work);
  SetLandBreakActno(c, work, REQUEST_LAND);
}

// The landing acts' common part after their mask: momentum gone, the animation with its dust and sound.
void land(Core& c, uint32_t work) {
  c.st(player_of(c, work), PlayerData::inertia, 0);
  c.st(work, CharacterWork::xspeed, 0);
  c.st(work, CharacterWork::yspeed, 0);
}
void land_anime(Core& c, uint32_t work) {
  // The dust and sound come only on the landing's first call, when the animation is started.
  if (SetChangeFrameAnime(c, work, 21) == 0) return;
  RqLndEff(c, work);
  ReqCmnSE_JumpLand(c, work);
}

// Integer division truncates toward zero, so 7 becomes 3 and -7 becomes -3.
void halve_xspeed(Core& c, uint32_t work) { c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) / 2); }

struct air_dash {
  uint32_t lock_row, hold_row;
  int32_t anime;
  bool time_limit;
  bool forward;
};

// lock_row gives the number of fields the locked mask lasts, hold_row gives airkeep, time_limit
// enables the forced fall, and forward selects the glide from character_kind.
void air_dash_step(Core& c, uint32_t work, const air_dash& d) {
  const uint32_t p = player_of(c, work);
  const bool locked = c.ld(work, CharacterWork::acttime) < work_play_value(c, work, d.lock_row);
  set_mask(c, work, locked ? kMaskAirDashLocked : kMaskAirDash);
  // The first call only: it sets airkeep and glide, sets the face-the-enemy flag, and zeroes
  // chase. With chase at zero, a later air normal grows its gravity again.
  if (SetChangeFrameAnime(c, work, d.anime)) {
    ReqCmnSE_SkyDash(c, work);
    c.st(p, PlayerData::airkeep, uint8_t(work_play_value(c, work, d.hold_row)));
    uint8_t glide = kGlideBack;
    if (d.forward) {
      const uint8_t kind = c.ld(brc_sym_userinfo, UserInfo::character_kind.at(side_of(c, work)));
      glide = (kind & 1) ? 0 : kGlideForward;
    }
    c.st(p, PlayerData::glide, glide);
    jumpflags_or(c, work, JUMP_FACE_ENEMY);
    c.st(p, PlayerData::chase, 0);
  }
  // The hover flag and the jump gravity are rewritten on every field, so any other gravity is
  // overwritten while the dash runs.
  jumpflags_or(c, work, JUMP_HOVER);
  c.st(work, CharacterWork::gravity, int32_t(work_play_value(c, work, PLAY_PARAM_JUMP_GRAVITY)));
  Add_TensionVal_atMove(c, work);
  SetJumpControl(c, work);
  // Only the forward dash has the time limit. When it fires, airkeep is cleared and the horizontal
  // speed halved, as happens at the animation's end.
  if (d.time_limit && TimetoAction(c, work, REQUEST_DROP, AIR_DASH_TIME_LIMIT)) {
    c.st(p, PlayerData::airkeep, uint8_t(0));
    halve_xspeed(c, work);
  }
  if (IsActEnd(c, work)) {
    SetActNoNext(c, work, REQUEST_DROP);
    c.st(p, PlayerData::airkeep, uint8_t(0));
    halve_xspeed(c, work);
  }
}

// Clears the player's DOWN_GET_UP bit and sets the got-up status bit, then hands over to the stand
// when the animation ends.
void get_up(Core& c, uint32_t work, int32_t anime) {
  set_mask(c, work, kMaskEntry);
  SetChangeFrameAnime(c, work, anime);
  status_change(c, work, 0, kStatusGotUp);
  const uint32_t p = player_of(c, work);
  c.st(p, PlayerData::downflags, uint16_t(c.ld(p, PlayerData::downflags) & ~DOWN_GET_UP));
  EndtoStand(c, work);
}

}  // namespace

// yspeed is zeroed on every field, but xspeed only on the first call, so the idle variation runs
// on top of a settled, motionless stand.
void CmnAct_Stand(Core& c, uint32_t work) {
  set_mask(c, work, kMaskStand);
  c.st(work, CharacterWork::yspeed, 0);
  status_change(c, work, kStatusPosture, kStatusSettled);
  if (SetChangeFrameAnime(c, work, 0)) c.st(work, CharacterWork::xspeed, 0);
  idle_variation(c, work);
}

// This is the act the idle variation requests; it plays animation 61 once and returns to the
// stand.
void CmnAct_Stand2(Core& c, uint32_t work) {
  set_mask(c, work, kMaskStand);
  status_change(c, work, kStatusPosture, kStatusSettled);
  SetChangeFrameAnime(c, work, 61);
  EndtoStand(c, work);
}

// The status is captured before any change and the posture bit is cleared only after the animation
// is chosen. As a result, only the first call after a posture change can pick KY's crouch
// animation.
void CmnAct_Sit(Core& c, uint32_t work) {
  set_mask(c, work, kMaskSit);
  const uint32_t before = c.ld(work, CharacterWork::status);
  status_change(c, work, 0, STATUS_CROUCH);
  const bool ky_after_posture = c.ld(work, CharacterWork::idno) == kIdKY && (before & kStatusPosture) != 0;
  SetChangeFrameAnime(c, work, ky_after_posture ? kKYSitAnime : ACT_SIT);
  status_change(c, work, kStatusPosture, 0);
}

// Stand-to-crouch and crouch-to-stand share animation 2 and both set the posture bit; only this
// one sets the crouch bit.
void CmnAct_Stand2Sit(Core& c, uint32_t work) {
  set_mask(c, work, kMaskSit);
  status_change(c, work, 0, STATUS_CROUCH | kStatusPosture);
  SetChangeFrameAnime(c, work, 2);
  EndtoSit(c, work);
}

void CmnAct_Sit2Stand(Core& c, uint32_t work) {
  set_mask(c, work, kMaskStand);
  status_change(c, work, 0, kStatusPosture);
  SetChangeFrameAnime(c, work, 2);
  EndtoStand(c, work);
}

void CmnAct_StandTurnLeft(Core& c, uint32_t work) { turn(c, work, 17, ACT_STAND); }
void CmnAct_StandTurnRight(Core& c, uint32_t work) { turn(c, work, 18, ACT_STAND); }
void CmnAct_SitTurnLeft(Core& c, uint32_t work) { turn(c, work, 19, ACT_SIT); }
void CmnAct_SitTurnRight(Core& c, uint32_t work) { turn(c, work, 20, ACT_SIT); }

void CmnAct_ForwardWalk(Core& c, uint32_t work) { walk(c, work, kMaskWalkForward, PLAY_PARAM_WALK_FORWARD, 5); }
void CmnAct_BackWalk(Core& c, uint32_t work) { walk(c, work, kMaskWalkBack, PLAY_PARAM_WALK_BACK, 6); }
void CmnAct_SitForwardWalk(Core& c, uint32_t work) { sit_walk(c, work, kMaskSitWalkForward, 97); }
void CmnAct_SitBackWalk(Core& c, uint32_t work) { sit_walk(c, work, kMaskSitWalkBack, 98); }

// The jump that follows is REQUEST_JUMP offset by parentact, so the act that entered the jump
// ready decides which jump runs. JUMP_FREEZE_X is set on every field.
void CmnAct_JumpReady(Core& c, uint32_t work) {
  set_mask(c, work, kMaskJumpReady);
  jumpflags_or(c, work, JUMP_FREEZE_X);
  SetChangeFrameAnime(c, work, 3);
  EndtoAction(c, work, c.ld(work, CharacterWork::parentact) + REQUEST_JUMP);
}

// Unlike the directed jumps, this jump adds no tension and has no CH check; it falls once yspeed
// is 1 or more.
void CmnAct_Jump_Vert(Core& c, uint32_t work) {
  set_mask(c, work, kMaskAir);
  jump_start(c, work, 7);
  SetJumpControl(c, work);
  face_if_air_moved(c, work);
  if (c.ld(work, CharacterWork::yspeed) >= 1) SetActNoNext(c, work, REQUEST_DROP);
}

void CmnAct_Jump_Forward(Core& c, uint32_t work) {
  const int32_t fall = fall_over(kForwardFallOver, kForwardFirst, c.ld(work, CharacterWork::idno));
  directed_jump(c, work, 9, fall, REQUEST_DROP_FORWARD);
}

void CmnAct_Jump_Back(Core& c, uint32_t work) {
  const int32_t fall = fall_over(kBackFallOver, kBackFirst, c.ld(work, CharacterWork::idno));
  directed_jump(c, work, 10, fall, REQUEST_DROP_BACK);
}

// Homing uses JumpControl rather than SetJumpControl. Chase starts at kChaseHoming and is raised
// back to kChaseFloor on any field where it has dropped below it. The fall is requested when the
// airborne bit is clear.
void CmnAct_Jump_Homing(Core& c, uint32_t work) {
  set_mask(c, work, kMaskHoming);
  const uint32_t p = player_of(c, work);
  if (SetChangeFrameAnime(c, work, 11)) {
    ReqCmnSE_Jump(c, work);
    RqJmpEff(c, work);
    SetPlJumpSpeed(c, work);
    c.st(p, PlayerData::chase, kChaseHoming);
  }
  Add_TensionVal_atMove(c, work);
  JumpControl(c, work);
  if (c.ld(p, PlayerData::chase) < kChaseFloor) c.st(p, PlayerData::chase, kChaseFloor);
  if ((c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) == 0) SetActNoNext(c, work, REQUEST_DROP);
}

// The first mask write is replaced within the same call. Gravity gets a floor of half the jump
// gravity: with a jump gravity of 101 the half is 50, so a gravity of 40 becomes 50 while 60 is
// kept.
void CmnAct_Drop_Vert(Core& c, uint32_t work) {
  set_mask(c, work, kMaskHoming);
  const int32_t half = work_play_value(c, work, PLAY_PARAM_JUMP_GRAVITY) / 2;
  if (c.ld(work, CharacterWork::gravity) < half) c.st(work, CharacterWork::gravity, half);
  set_mask(c, work, kMaskHoming | kMaskDropCancel);
  SetChangeFrameAnime(c, work, ACT_DROP);
  face_if_air_moved(c, work);
  SetLandBreakActno(c, work, REQUEST_LAND);
}

void CmnAct_Drop_Forward(Core& c, uint32_t work) { directed_drop(c, work, 22); }
void CmnAct_Drop_Back(Core& c, uint32_t work) { directed_drop(c, work, 75); }

// The posture bit is set so the next stand or crouch act can see the landing. Momentum is cleared
// before the airborne bit.
void CmnAct_JumpLand(Core& c, uint32_t work) {
  set_mask(c, work, kMaskLand);
  status_change(c, work, 0, kStatusPosture);
  land(c, work);
  status_change(c, work, STATUS_AIRBORNE, 0);
  land_anime(c, work);
  EndtoStand(c, work);
}

// This landing ends in the crouch rather than the stand, and clears the posture bit instead of
// setting it.
void CmnAct_KYJumpLand(Core& c, uint32_t work) {
  set_mask(c, work, c.ld(work, CharacterWork::actflags) != 0 ? kMaskTurn : kMaskLand);
  SetSit(c, work);
  land(c, work);
  status_change(c, work, STATUS_AIRBORNE | kStatusPosture, 0);
  land_anime(c, work);
  EndtoSit(c, work);
}

void CmnAct_JumpDash_Forward(Core& c, uint32_t work) {
  air_dash_step(c, work, {PLAY_PARAM_AIR_DASH_FORWARD_LOCK, PLAY_PARAM_AIR_DASH_FORWARD_HOLD, 12, true, true});
}

void CmnAct_JumpDash_Back(Core& c, uint32_t work) {
  air_dash_step(c, work, {PLAY_PARAM_AIR_DASH_BACK_LOCK, PLAY_PARAM_AIR_DASH_BACK_HOLD, 13, false, false});
}

// The no-attack status bit is set on every field and is not cleared here. The dash speed is
// doubled under the install, then capped by a lower or higher limit depending on whether touchtime
// is nonzero.
void CmnAct_Dash(Core& c, uint32_t work) {
  set_mask(c, work, kMaskDash);
  status_change(c, work, 0, STATUS_NO_ATTACK);
  if (SetChangeFrameAnime(c, work, 14)) ReqCmnSE_Dash(c, work);
  int32_t v = work_play_value(c, work, PLAY_PARAM_DASH);
  if (IsDragonInstall(c, work) == 1) v <<= 1;
  SetDashXSpeed(c, work, v);
  SetInertia(c, work);
  Add_TensionVal_atMove(c, work);
  const bool touching = c.ld(player_of(c, work), PlayerData::touchtime) != 0;
  MaxXSpeed(c, work, touching ? DASH_LIMIT_TOUCHING : DASH_LIMIT);
  const int32_t t = c.ld(work, CharacterWork::acttime);
  const uint32_t held = c.ld(KeyStates::side.at(side_of(c, work)).in(core_addr(c, brc_sym_KeyState)), KeyState::held);
  // The brake first becomes possible at acttime 10, and only while forward is not held on this
  // side's keys.
  if (t > kDashBrakeAfter && (held & KEY_FORWARD) == 0) SetActNoNext(c, work, REQUEST_REDUCE);
  // Dust is spawned on fields where acttime is 0, 8, 16 and so on.
  if ((t & 7) == 0) EffectCreate_ActNo(c, work, DASH_DUST_EFFECT, 0, 1);
}

// xspeed is zeroed on every brake field; the sound plays only on the first.
void CmnAct_Reduce(Core& c, uint32_t work) {
  set_mask(c, work, c.ld(work, CharacterWork::acttime) < kReduceFree ? kMaskDash : kMaskReduce);
  if (SetChangeFrameAnime(c, work, 15)) ReqCmnSE_Reduce(c, work);
  c.st(work, CharacterWork::xspeed, 0);
  if (c.ld(work, CharacterWork::acttime) > kReduceEnd) SetActNoNext(c, work, ACT_STAND);
}

void CmnAct_BackStep(Core& c, uint32_t work) {
  set_mask(c, work, kMaskEntry);
  int32_t v = work_play_value(c, work, PLAY_PARAM_BACKSTEP_X);
  // Under the install the speed is multiplied by 1.5 through soft doubles; for example, 600
  // becomes 900.
  if (IsDragonInstall(c, work) == 1) {
    const ee_f64 wide = ee_soft_litodp(c, v);
    const ee_f64 faster = ee_soft_dpmul(c, wide, ee_f64{kOnePointFive});
    v = ee_soft_dptoli(c, faster);
  }
  SetXSpeed(c, work, v);
  c.st(work, CharacterWork::gravity, int32_t(work_play_value(c, work, PLAY_PARAM_BACKSTEP_GRAVITY)));
  // Gravity is rewritten on every field, but the upward speed only on the first call.
  if (SetChangeFrameAnime(c, work, 16)) c.st(work, CharacterWork::yspeed, int32_t(work_play_value(c, work, PLAY_PARAM_BACKSTEP_Y)));
  Add_TensionVal_atMove(c, work);
  JumpControl(c, work);
  c.st(player_of(c, work), PlayerData::nobackstep, kNoBackStepFields);
  // While the back step is still airborne it returns here. On the first field where the airborne
  // bit is clear, it plays the landing dust and sound and requests the stand.
  if (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) return;
  RqLndEff(c, work);
  ReqCmnSE_JumpLand(c, work);
  SetActNoNext(c, work, ACT_STAND);
}

void CmnAct_GetUp(Core& c, uint32_t work) { get_up(c, work, 23); }
void CmnAct_ForwardGetUp(Core& c, uint32_t work) { get_up(c, work, 69); }

namespace {
// The act functions of this file, each registered as an ActFn entry and exported through
// brc_fns_common_moves.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, CmnAct_Stand, 0),           CORE_FN_AS(ActFn, CmnAct_Stand2, 0),
    CORE_FN_AS(ActFn, CmnAct_Sit, 0),             CORE_FN_AS(ActFn, CmnAct_Stand2Sit, 0),
    CORE_FN_AS(ActFn, CmnAct_Sit2Stand, 0),       CORE_FN_AS(ActFn, CmnAct_StandTurnLeft, 0),
    CORE_FN_AS(ActFn, CmnAct_StandTurnRight, 0),  CORE_FN_AS(ActFn, CmnAct_SitTurnLeft, 0),
    CORE_FN_AS(ActFn, CmnAct_SitTurnRight, 0),    CORE_FN_AS(ActFn, CmnAct_ForwardWalk, 0),
    CORE_FN_AS(ActFn, CmnAct_BackWalk, 0),        CORE_FN_AS(ActFn, CmnAct_SitForwardWalk, 0),
    CORE_FN_AS(ActFn, CmnAct_SitBackWalk, 0),     CORE_FN_AS(ActFn, CmnAct_JumpReady, 0),
    CORE_FN_AS(ActFn, CmnAct_Jump_Vert, 0),       CORE_FN_AS(ActFn, CmnAct_Jump_Forward, 0),
    CORE_FN_AS(ActFn, CmnAct_Jump_Back, 0),       CORE_FN_AS(ActFn, CmnAct_Jump_Homing, 0),
    CORE_FN_AS(ActFn, CmnAct_Drop_Vert, 0),       CORE_FN_AS(ActFn, CmnAct_Drop_Forward, 0),
    CORE_FN_AS(ActFn, CmnAct_Drop_Back, 0),       CORE_FN_AS(ActFn, CmnAct_JumpLand, 0),
    CORE_FN_AS(ActFn, CmnAct_KYJumpLand, 0),      CORE_FN_AS(ActFn, CmnAct_JumpDash_Forward, 0),
    CORE_FN_AS(ActFn, CmnAct_JumpDash_Back, 0),   CORE_FN_AS(ActFn, CmnAct_Dash, 0),
    CORE_FN_AS(ActFn, CmnAct_Reduce, 0),          CORE_FN_AS(ActFn, CmnAct_BackStep, 0),
    CORE_FN_AS(ActFn, CmnAct_GetUp, 0),           CORE_FN_AS(ActFn, CmnAct_ForwardGetUp, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_common_moves = kFunctions;
