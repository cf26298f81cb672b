// SL's acts, run once a field through SL's ActionTable: the taunts, throws, guard special, entries,
// wins and loss in their families' shapes; the HW2 rising slashes with their kick follow-up, the
// mashed HW3 GV, the held HW4 VR, the RS wall sequence, the supers and the instant kill.
#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/buttons.h"
#include "game/battle/movement.h"
#include "game/battle/player_main.h"
#include "game/battle/screen.h"
#include "game/battle/rows/keys.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/sl.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/system/pads.h"
#include "game/system/rows/pads.h"

namespace {

// SLAct_RSJump and SLAct_RSAttack test for any of these bits, so either one alone counts as
// touching a wall.
constexpr uint32_t kStatusWalls = STATUS_EDGE | 0x2000;  // at a world wall, or pushed back at a screen edge
constexpr uint32_t kAttackConnected = 0x1000;            // `attackflags`: the act's attack reached
constexpr uint32_t kGvTurnKeys = KEY_BACK | KEY_FORWARD;
// Each qualifying press adds kGvStep to the mash counter, or only kGvStepInHitStop while hit stop
// runs; kGvStep also divides the counter into extra time, so six points of mash buy one field.
constexpr int16_t kGvStep = 6, kGvStepInHitStop = 1;
// The GV act's time is never below 20; at the cap of 120 it is 120 / 6 + 20 = 40.
constexpr int16_t kGvBaseTime = 20;
constexpr int32_t kRsWallHeight = -4000;   // the wall act only above this
// With posy below -1999 the climb speed is -posy / 20, e.g. posy -6000 gives 300 and -2000 gives
// 100; from -1999 up it is a flat 50.
constexpr int32_t kRsHighY = -1999;        // the climb's speed follows the height above this
constexpr int32_t kRsClimbDivisor = 20;
constexpr int32_t kRsLowClimb = 50;
// SLAct_RSAttack leaves once PlayerData::touchtime reaches 11, after clearing it on the
// animation's first field.
constexpr uint8_t kRsTouchLimit = 11;
// A wall only ends the RS attack once acttime is above 5, so a wall still touched in the attack's
// first fields is ignored.
constexpr int16_t kRsWallFields = 5;
// Signed by SL's direction when the attack ends: +300 for a nonzero direction, -300 otherwise.
constexpr int32_t kRsLeaveSpeed = 300;
constexpr uint32_t kJumpGravityRow = 9;    // the play parameters' jump gravity
constexpr int32_t kVvkSlowest = -400;      // the follow-up kick's y speed when the rise was slower
// The act every RS act and SLAct_ITIGEKI_Jump hands to SetLandBreakActno.
constexpr int32_t kLandCommon = 21;

// Read-modify-write: the given bits are added and every other status bit is kept.
void or_status(Core& c, uint32_t w, uint32_t bits) { c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | bits); }
// Clears only JUMP_FREEZE_X in the side's jumpflags, so an act calling it each field keeps its x
// speed in effect.
void move_freely(Core& c, uint32_t w) {
  const player_data_addr pd = player_data(c, w);
  c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) & ~JUMP_FREEZE_X));
}
// Stores the address of SLHW2ExCommandCheck as the side's ex_check; callers repeat it each field
// so it is in place for every field of their act.
void store_follow_up(Core& c, uint32_t w) { c.st(player_data(c, w), PlayerData::ex_check, core_fn_addr(c, SLHW2ExCommandCheck)); }

// A special's first act: standing posture, its animation (clearing the follow-up state), then `next`.
void hw2_ground(Core& c, uint32_t w, int32_t anime, int32_t next) {
  act_prelude(c, w, true);
  // actwork is cleared only on the calls where SetChangeFrameAnime returns nonzero, so a follow-up
  // marked on a later field is not wiped by the following fields.
  if (SetChangeFrameAnime(c, w, anime)) c.st(w, CharacterWork::actwork, int16_t(0));
  EndtoAction(c, w, next);
}
// All the rises pass 0x30066 to act_phase_rise, so every HW2 jump goes on to the same act; they
// differ by animation, `top` (-400 to -700) and whether the follow-up check is armed.
void hw2_rise(Core& c, uint32_t w, int32_t anime, int32_t top, bool follow_up) {
  act_prelude(c, w, false);
  if (follow_up) store_follow_up(c, w);
  act_phase_rise(c, w, anime, 0x30066, top);
}
// A first act that ends in stand (the supers, GF, DI's end).
void stand_special(Core& c, uint32_t w, int32_t anime) {
  act_prelude(c, w, true);
  SetChangeFrameAnime(c, w, anime);
  EndtoStand(c, w);
}
// HW4 VR's wind-ups other than the ground one: SL moves by its x speed, then `next`.
void vr_wind_up(Core& c, uint32_t w, int32_t anime, int32_t next) {
  // Unlike the ground wind-up SLAct_HW4_VR_1, these skip the Kick test and always go on to `next`
  // at the animation's end.
  act_prelude(c, w, false);
  move_freely(c, w);
  SetChangeFrameAnime(c, w, anime);
  EndtoAction(c, w, next);
}
void phase_drop(Core& c, uint32_t w, int32_t anime, int32_t land) {
  act_prelude(c, w, false);
  act_phase_drop(c, w, anime, land);
}
void phase_land(Core& c, uint32_t w, int32_t anime) {
  act_prelude(c, w, false);
  act_phase_land(c, w, anime);
}

// Whether Kick is up for HW4 VR: the side's keys, or in training with the recorder in use the raw
// pad's held words of this field and the last.
bool kick_released(Core& c, uint32_t w) {
  // The raw-pad path needs both the training mode bit and a nonzero record_state; the TrainingInfo
  // block is reached through the pointer stored at brc_sym_tr_info.
  const uint32_t training = c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING;
  if (training != 0 && c.ld(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::record_state) != 0) {
    // The side's own mask for its Kick button, so the test follows that side's button assignment.
    const uint32_t kick = c.ld(player_data(c, w), PlayerData::keymask.at(BUTTON_KICK));
    // The pad port is picked by the character's side, not by the work's address.
    const uint32_t pad = PadPorts::port.at(c.ld(w, CharacterWork::side)).in(core_addr(c, brc_sym_PadWork));
    const uint32_t held = c.ld(pad, PadWork::held);
    const uint32_t before = c.ld(pad, PadWork::prev_held);
    // Kick counts as up only when it is held in neither this field nor the last, so a release must
    // last two fields here.
    return (held & kick) == 0 && (before & kick) == 0;
  }
  // Otherwise IsHoldKick returning 0 is taken as released.
  return IsHoldKick(c, w) == 0;
}

}  // namespace

// ---- Common acts ------------------------------------------------------------------------------

void SLAct_LongHair1(Core& c, uint32_t w) { act_long_hair(c, w, 80, taunt_kind::EXCITE); }
// The taunts differ only by animation and kind: 80 and 81 excite, 82 respect.
void SLAct_LongHair2(Core& c, uint32_t w) { act_long_hair(c, w, 81, taunt_kind::EXCITE); }
void SLAct_LongHair3(Core& c, uint32_t w) { act_long_hair(c, w, 82, taunt_kind::RESPECT); }
void SLAct_Throw(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_throw(c, w, 86);
}
void SLAct_ThrowB(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_throw(c, w, 135);
}
void SLAct_ThrowB_Miss(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_throw(c, w, 136);
}
void SLAct_DA1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_guard_special(c, w, 99);
}
void SLAct_EntryA_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 119);
}
void SLAct_EntryB_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 121);
}
void SLAct_EntryC_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 89);
}
void SLAct_EntryD_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_pose(c, w, 193);
}
void SLAct_EntryA_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 120);
}
void SLAct_EntryB_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 122);
}
void SLAct_EntryC_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 90);
}
void SLAct_EntryD_2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_entry_end(c, w, 194);
}
void SLAct_WinA(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_win(c, w, 195);
}
void SLAct_WinB(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_win(c, w, 88);
}
void SLAct_WinC(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_win(c, w, 196);
}
void SLAct_Lose(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_lose(c, w);
}

// ---- HW2, the rising slashes ------------------------------------------------------------------

void SLAct_HW2_VV(Core& c, uint32_t w) { hw2_ground(c, w, 100, 0x30065); }
void SLAct_HW2_VV_Jump(Core& c, uint32_t w) { hw2_rise(c, w, 101, -500, true); }
// Stores the follow-up check on every field of the drop, as the drop's own window is where actwork
// is read.
void SLAct_HW2_VV_Drop(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  store_follow_up(c, w);
  SetChangeFrameAnime(c, w, 102);
  // The follow-ups are taken only while the animation holds its window open.
  if (c.ld(w, CharacterWork::actflags) != 0) {
    // actwork 2 is tested before 1; 0, as left by the ground act, or any other value takes no
    // follow-up and the drop goes on.
    const int16_t follow = c.ld(w, CharacterWork::actwork);
    // 2 queues 0x30076 with SetActNoNext, while 1 starts 0x20B0075 through start_special instead.
    if (follow == 2) SetActNoNext(c, w, 0x30076);
    else if (follow == 1) start_special(c, w, 0x20B0075);
  }
  // Set on every field after the follow-up choice; SLAct_HW21_VVK lands through the same act.
  SetLandBreakActno(c, w, 0x30067);
}
void SLAct_HW2_VV_Land(Core& c, uint32_t w) { phase_land(c, w, 103); }
void SLAct_HW2_VV2(Core& c, uint32_t w) { hw2_ground(c, w, 104, 0x30069); }
void SLAct_HW2_VV2_Jump(Core& c, uint32_t w) { hw2_rise(c, w, 105, -700, true); }
void SLAct_HW2_VS(Core& c, uint32_t w) { hw2_ground(c, w, 128, 0x30081); }
void SLAct_HW2_VSJump(Core& c, uint32_t w) { hw2_rise(c, w, 129, -400, true); }
void SLAct_HW2_SVV(Core& c, uint32_t w) { hw2_ground(c, w, 110, 0x3006F); }
void SLAct_HW2_SVV_Jump(Core& c, uint32_t w) { hw2_rise(c, w, 111, -700, true); }
// Only SVV2 arms the follow-up from its ground act; its jump then passes false to hw2_rise.
void SLAct_HW2_SVV2(Core& c, uint32_t w) {
  store_follow_up(c, w);
  hw2_ground(c, w, 112, 0x30071);
}
void SLAct_HW2_SVV2_Jump(Core& c, uint32_t w) { hw2_rise(c, w, 113, -700, false); }
void SLAct_HW21_VVK(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  if (SetChangeFrameAnime(c, w, 117)) {
    // A fast rise is halved (towards zero); a slow one is lifted to the kick's own speed.
    const int32_t y = c.ld(w, CharacterWork::yspeed);
    // Example: y speed -1000 is below -399 and becomes -500; -400 becomes -200; -701 becomes -350
    // by truncation; -399, 0 or any downward speed become -400.
    c.st(w, CharacterWork::yspeed, y < kVvkSlowest + 1 ? y / 2 : kVvkSlowest);
  }
  SetLandBreakActno(c, w, 0x30067);
}
void SLAct_HW22_DVV(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  if (SetChangeFrameAnime(c, w, 118)) c.st(w, CharacterWork::actwork, int16_t(0));
  // Once the animation's window flag is set, YSpeedtoAction is given 0x30066, the HW2 rises'
  // shared next act, with -700.
  if (c.ld(w, CharacterWork::actflags) != 0) YSpeedtoAction(c, w, 0x30066, -700);
  SetJumpControl(c, w);
}

// ---- HW3 GV, the mashed move ------------------------------------------------------------------

void SLAct_HW3_GV(Core& c, uint32_t w) {
  act_prelude(c, w, true);
  const player_data_addr pd = player_data(c, w);
  // The mash counter restarts only when the GV animation begins, so presses build up over the
  // act's fields.
  if (SetChangeFrameAnime(c, w, 106)) c.st(pd, PlayerData::chr_word, int16_t(0));
  const uint32_t pressed =
      c.ld(KeyStates::side.at(c.ld(w, CharacterWork::side)).in(core_addr(c, brc_sym_KeyState)), KeyState::pressed);
  // Presses made during hit stop are worth 1 instead of 6.
  const int16_t step = c.ld(w, CharacterWork::hitstop) != 0 ? kGvStepInHitStop : kGvStep;
  int16_t mash = c.ld(pd, PlayerData::chr_word);
  // Back or forward pressed adds one step per field, however many of the two are pressed.
  if (pressed & kGvTurnKeys) mash = int16_t(mash + step);
  uint32_t buttons = 0;
  // Gathers the side's masks for every button id from BUTTON_PUNCH through BUTTON_HIGH_SLASH; any
  // of them pressed adds one more step per field.
  for (uint32_t b = BUTTON_PUNCH; b <= BUTTON_HIGH_SLASH; ++b) buttons |= c.ld(pd, PlayerData::keymask.at(b));
  if (pressed & buttons) mash = int16_t(mash + step);
  if (mash > SL_GV_MASH_CAP) mash = SL_GV_MASH_CAP;
  c.st(pd, PlayerData::chr_word, mash);
  // Worked example: four fields each with a turn and a button press give 4 x 12 = 48, so
  // TimetoAction gets 48 / 6 + 20 = 28; the time is recomputed every field as the mash grows.
  TimetoAction(c, w, 0x300B1, mash / kGvStep + kGvBaseTime);
}
void SLAct_HW3_GV2(Core& c, uint32_t w) {
  act_prelude(c, w, true);
  SetChangeFrameAnime(c, w, 177);
  EndtoAction(c, w, 0x3006B);
}
void SLAct_HW3_GV_Jump(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_phase_rise(c, w, 107, 0x3006C, -500);
}
void SLAct_HW3_GV_Drop(Core& c, uint32_t w) { phase_drop(c, w, 108, 0x3006D); }
void SLAct_HW3_GV_Land(Core& c, uint32_t w) { phase_land(c, w, 109); }

// ---- HW4 VR, the held kick --------------------------------------------------------------------

void SLAct_HW4_VR_1(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  move_freely(c, w);
  SetChangeFrameAnime(c, w, 91);
  // Once actflags is nonzero kick_released is not asked again, so the release is latched for the
  // rest of the wind-up.
  if (c.ld(w, CharacterWork::actflags) == 0 && kick_released(c, w)) c.st(w, CharacterWork::actflags, uint8_t(1));
  // At the animation's end a released Kick goes to 0x5C, the table's SLAct_HW4_VR_2, and a held
  // one to 0xBB, SLAct_HW4_VRH_2.
  EndtoAction(c, w, c.ld(w, CharacterWork::actflags) != 0 ? 0x5C : 0xBB);
}
void SLAct_HW4_VR_2(Core& c, uint32_t w) { phase_drop(c, w, 92, 0x2005D); }
void SLAct_HW4_VR_Land(Core& c, uint32_t w) { phase_land(c, w, 93); }
// 187 is 0xBB, the SLAct_HW4_VRH_2 entry of the act table.
void SLAct_HW4_VRH_1(Core& c, uint32_t w) { vr_wind_up(c, w, 186, 187); }
void SLAct_HW4_VRH_2(Core& c, uint32_t w) { phase_drop(c, w, 187, 0x200BC); }
void SLAct_HW4_VRH_Land(Core& c, uint32_t w) { phase_land(c, w, 188); }
void SLAct_HW4_VRA_1(Core& c, uint32_t w) { vr_wind_up(c, w, 132, 0x20085); }
void SLAct_HW4_VRA_2(Core& c, uint32_t w) { phase_drop(c, w, 133, 0x20086); }
void SLAct_HW4_VRA_Land(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // The crouch bit is added on every field of the landing, before the landing phase runs.
  or_status(c, w, STATUS_CROUCH);
  act_phase_land(c, w, 134);
}

// ---- RS, the wall sequence --------------------------------------------------------------------

void SLAct_RSJump(Core& c, uint32_t w) {
  act_prelude(c, w, true);
  move_freely(c, w);
  OrScreenFlag(c, SCREEN_KEEP_DISTANCE);
  SetChangeFrameAnime(c, w, 94);
  SetLandBreakActno(c, w, kLandCommon);
  // Only a wall touch with posy below -4000 queues the wall act 0x30053; lower wall touches leave
  // the jump running until it lands.
  if ((c.ld(w, CharacterWork::status) & kStatusWalls) != 0 && c.ld(w, CharacterWork::posy) < kRsWallHeight)
    SetActNoNext(c, w, 0x30053);
}
void SLAct_RSWall(Core& c, uint32_t w) {
  act_prelude(c, w, true);
  OrScreenFlag(c, SCREEN_KEEP_DISTANCE);
  // Zeroed on every field, so SL stays put at the wall for the whole act.
  c.st(w, CharacterWork::xspeed, 0);
  SetChangeFrameAnime(c, w, 84);
  // 84 is 0x54 in the act table, SLAct_RSAttack.
  EndtoAction(c, w, 84);
}
void SLAct_RSAttack(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  const player_data_addr pd = player_data(c, w);
  const int32_t y = c.ld(w, CharacterWork::posy);
  // The climb slows as SL nears the floor (the height read as unsigned, as the game divides it).
  c.st(w, CharacterWork::yspeed, y < kRsHighY ? int32_t(uint32_t(-y) / uint32_t(kRsClimbDivisor)) : kRsLowClimb);
  if (SetChangeFrameAnime(c, w, 85)) {
    // Gravity is taken off for the climb; it is restored from the play parameters when the attack
    // ends.
    c.st(w, CharacterWork::gravity, 0);
    c.st(w, CharacterWork::yspeed, 0);
    c.st(pd, PlayerData::touchtime, uint8_t(0));
  }
  SetLandBreakActno(c, w, kLandCommon);
  const bool hit = (c.ld(w, CharacterWork::attackflags) & kAttackConnected) != 0;
  const bool wall =
      (c.ld(w, CharacterWork::status) & kStatusWalls) != 0 && c.ld(w, CharacterWork::acttime) > kRsWallFields;
  const bool pushed = c.ld(pd, PlayerData::touchtime) >= kRsTouchLimit;
  // Any one of a connected attack, a wall after five fields or the touch limit ends the attack;
  // otherwise SL keeps climbing.
  if (!hit && !wall && !pushed) return;
  const uint8_t side = c.ld(w, CharacterWork::side);
  c.st(w, CharacterWork::xspeed, c.ld(w, CharacterWork::direction) != 0 ? kRsLeaveSpeed : -kRsLeaveSpeed);
  // The side's jump gravity from row 9 of the play parameters replaces the zero set at the
  // attack's start.
  c.st(w, CharacterWork::gravity, int32_t(c.ld(core_addr(c, brc_sym_PlayParam), play_param(kJumpGravityRow, side))));
  SetActNoNext(c, w, 0x20082);
}
void SLAct_RSDrop(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 130);
  SetJumpControl(c, w);
  // 131 is 0x83 in the act table, SLAct_RSLand.
  LandtoAction(c, w, 131);
}
void SLAct_RSLand(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  SetChangeFrameAnime(c, w, 131);
  EndtoStand(c, w);
}

// ---- Supers and other specials ----------------------------------------------------------------

void SLAct_SHW1_DI(Core& c, uint32_t w) {
  // Stored on every field of the DI act, before its animation runs, so the timer holds at 360
  // while the act lasts.
  c.st(player_data(c, w), PlayerData::chr_timer, SL_DI_TIME);
  stand_special(c, w, 95);
}
void SLAct_SHW1_DIEnd(Core& c, uint32_t w) { stand_special(c, w, 175); }
void SLAct_SHW2_TR(Core& c, uint32_t w) { stand_special(c, w, 96); }
void SLAct_HW1_GF(Core& c, uint32_t w) { stand_special(c, w, 98); }

// ---- The instant kill -------------------------------------------------------------------------

void SLAct_OVERKILLMODE(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // 123 is the animation passed to act_overkill_mode, with 0 as its other argument.
  act_overkill_mode(c, w, 123, 0);
}
void SLAct_ITIGEKI_L2(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // L2 and L3 differ only by their lead-in animation (124 or 125); both pass 126, which is 0x7E,
  // SLAct_ITIGEKI's entry.
  act_itigeki_lead_in(c, w, 124, 126);
}
void SLAct_ITIGEKI_L3(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  act_itigeki_lead_in(c, w, 125, 126);
}
void SLAct_ITIGEKI(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // 127 is 0x7F in the act table, SLAct_ITIGEKI_Jump.
  act_itigeki(c, w, 126, 1, 127);
}
void SLAct_ITIGEKI_Jump(Core& c, uint32_t w) {
  act_prelude(c, w, false);
  // SetAnten is called with 1 on every field of the jump, before the animation step.
  SetAnten(c, w, 1);
  SetChangeFrameAnime(c, w, 127);
  SetLandBreakActno(c, w, kLandCommon);
}

namespace {
// SL's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_SL, {"SLActionTable"}};
// Each of the 61 acts defined above is registered as an ActFn, including those without an act
// number in kActs.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, SLAct_LongHair1, 0),     CORE_FN_AS(ActFn, SLAct_LongHair2, 0),
    CORE_FN_AS(ActFn, SLAct_LongHair3, 0),     CORE_FN_AS(ActFn, SLAct_Throw, 0),
    CORE_FN_AS(ActFn, SLAct_ThrowB, 0),        CORE_FN_AS(ActFn, SLAct_ThrowB_Miss, 0),
    CORE_FN_AS(ActFn, SLAct_DA1, 0),           CORE_FN_AS(ActFn, SLAct_EntryA_1, 0),
    CORE_FN_AS(ActFn, SLAct_EntryB_1, 0),      CORE_FN_AS(ActFn, SLAct_EntryC_1, 0),
    CORE_FN_AS(ActFn, SLAct_EntryD_1, 0),      CORE_FN_AS(ActFn, SLAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, SLAct_EntryB_2, 0),      CORE_FN_AS(ActFn, SLAct_EntryC_2, 0),
    CORE_FN_AS(ActFn, SLAct_EntryD_2, 0),      CORE_FN_AS(ActFn, SLAct_WinA, 0),
    CORE_FN_AS(ActFn, SLAct_WinB, 0),          CORE_FN_AS(ActFn, SLAct_WinC, 0),
    CORE_FN_AS(ActFn, SLAct_Lose, 0),          CORE_FN_AS(ActFn, SLAct_HW2_VV, 0),
    CORE_FN_AS(ActFn, SLAct_HW2_VV_Jump, 0),   CORE_FN_AS(ActFn, SLAct_HW2_VV_Drop, 0),
    CORE_FN_AS(ActFn, SLAct_HW2_VV_Land, 0),   CORE_FN_AS(ActFn, SLAct_HW2_VV2, 0),
    CORE_FN_AS(ActFn, SLAct_HW2_VV2_Jump, 0),  CORE_FN_AS(ActFn, SLAct_HW2_VS, 0),
    CORE_FN_AS(ActFn, SLAct_HW2_VSJump, 0),    CORE_FN_AS(ActFn, SLAct_HW2_SVV, 0),
    CORE_FN_AS(ActFn, SLAct_HW2_SVV_Jump, 0),  CORE_FN_AS(ActFn, SLAct_HW2_SVV2, 0),
    CORE_FN_AS(ActFn, SLAct_HW2_SVV2_Jump, 0), CORE_FN_AS(ActFn, SLAct_HW21_VVK, 0),
    CORE_FN_AS(ActFn, SLAct_HW22_DVV, 0),      CORE_FN_AS(ActFn, SLAct_HW3_GV, 0),
    CORE_FN_AS(ActFn, SLAct_HW3_GV2, 0),       CORE_FN_AS(ActFn, SLAct_HW3_GV_Jump, 0),
    CORE_FN_AS(ActFn, SLAct_HW3_GV_Drop, 0),   CORE_FN_AS(ActFn, SLAct_HW3_GV_Land, 0),
    CORE_FN_AS(ActFn, SLAct_HW4_VR_1, 0),      CORE_FN_AS(ActFn, SLAct_HW4_VR_2, 0),
    CORE_FN_AS(ActFn, SLAct_HW4_VR_Land, 0),   CORE_FN_AS(ActFn, SLAct_HW4_VRH_1, 0),
    CORE_FN_AS(ActFn, SLAct_HW4_VRH_2, 0),     CORE_FN_AS(ActFn, SLAct_HW4_VRH_Land, 0),
    CORE_FN_AS(ActFn, SLAct_HW4_VRA_1, 0),     CORE_FN_AS(ActFn, SLAct_HW4_VRA_2, 0),
    CORE_FN_AS(ActFn, SLAct_HW4_VRA_Land, 0),  CORE_FN_AS(ActFn, SLAct_RSJump, 0),
    CORE_FN_AS(ActFn, SLAct_RSWall, 0),        CORE_FN_AS(ActFn, SLAct_RSAttack, 0),
    CORE_FN_AS(ActFn, SLAct_RSDrop, 0),        CORE_FN_AS(ActFn, SLAct_RSLand, 0),
    CORE_FN_AS(ActFn, SLAct_SHW1_DI, 0),       CORE_FN_AS(ActFn, SLAct_SHW1_DIEnd, 0),
    CORE_FN_AS(ActFn, SLAct_SHW2_TR, 0),       CORE_FN_AS(ActFn, SLAct_HW1_GF, 0),
    CORE_FN_AS(ActFn, SLAct_OVERKILLMODE, 0),  CORE_FN_AS(ActFn, SLAct_ITIGEKI_L2, 0),
    CORE_FN_AS(ActFn, SLAct_ITIGEKI_L3, 0),    CORE_FN_AS(ActFn, SLAct_ITIGEKI, 0),
    CORE_FN_AS(ActFn, SLAct_ITIGEKI_Jump, 0),
};
// The entries of SL's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x50, SLAct_LongHair1}, {0x51, SLAct_LongHair2}, {0x52, SLAct_LongHair3}, {0x53, SLAct_RSWall},
    {0x54, SLAct_RSAttack}, {0x5B, SLAct_HW4_VR_1}, {0x5C, SLAct_HW4_VR_2}, {0x5D, SLAct_HW4_VR_Land},
    {0x5E, SLAct_RSJump}, {0x5F, SLAct_SHW1_DI}, {0x60, SLAct_SHW2_TR}, {0x62, SLAct_HW1_GF},
    {0x63, SLAct_DA1}, {0x64, SLAct_HW2_VV}, {0x65, SLAct_HW2_VV_Jump}, {0x66, SLAct_HW2_VV_Drop},
    {0x67, SLAct_HW2_VV_Land}, {0x68, SLAct_HW2_VV2}, {0x69, SLAct_HW2_VV2_Jump}, {0x6A, SLAct_HW3_GV},
    {0x6B, SLAct_HW3_GV_Jump}, {0x6C, SLAct_HW3_GV_Drop}, {0x6D, SLAct_HW3_GV_Land}, {0x6E, SLAct_HW2_SVV},
    {0x6F, SLAct_HW2_SVV_Jump}, {0x70, SLAct_HW2_SVV2}, {0x71, SLAct_HW2_SVV2_Jump}, {0x75, SLAct_HW21_VVK},
    {0x76, SLAct_HW22_DVV}, {0x7B, SLAct_OVERKILLMODE}, {0x7E, SLAct_ITIGEKI}, {0x7F, SLAct_ITIGEKI_Jump},
    {0x80, SLAct_HW2_VS}, {0x81, SLAct_HW2_VSJump}, {0x82, SLAct_RSDrop}, {0x83, SLAct_RSLand},
    {0x84, SLAct_HW4_VRA_1}, {0x85, SLAct_HW4_VRA_2}, {0x86, SLAct_HW4_VRA_Land}, {0x87, SLAct_ThrowB},
    {0x88, SLAct_ThrowB_Miss}, {0xAF, SLAct_SHW1_DIEnd}, {0xB1, SLAct_HW3_GV2}, {0xBB, SLAct_HW4_VRH_2},
    {0xBC, SLAct_HW4_VRH_Land},
};
// The one table, named as in kActDirectoryWord, so the directory word and the table entries share
// the "SLActionTable" name.
const core_act_table kActTables[] = {{"SLActionTable", kActs}};
// The directory word's data is SL's only data entry.
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
// The three spans declared in sl.h expose this file's arrays without copying them.
const std::span<const core_fn_def> brc_fns_sl_acts = kFunctions;
const std::span<const core_act_table> brc_acts_sl_acts = kActTables;
const std::span<const core_data> brc_data_sl_acts = kData;
