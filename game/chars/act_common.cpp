// The act families' shapes the characters' acts share.
#include "game/chars/act_common.h"

#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/guard.h"
#include "game/battle/tension.h"
#include "game/chars/char_contract.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"

namespace {

// Read-modify-write of `status`: sets `bits` and keeps every other bit.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
// The same for clearing: only `bits` drop.
void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
// EndtoStand for act 0, else EndtoAction.
void end_to(Core& c, uint32_t work, int32_t next) {
  if (next == ACT_STAND) EndtoStand(c, work);
  else EndtoAction(c, work, next);
}

// act_guard_special turns the fade on while `acttime` is 0..4 and off from 5; the test sees it on
// in rows 0-4 and off in rows 5 and 6.
constexpr int16_t kGuardSpecialFadeFields = 5;

}  // namespace

void act_prelude(Core& c, uint32_t work, bool stand) {
  // The whole mask is overwritten, not ORed, so any earlier cancel bits are lost.
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  if (stand) clear_status(c, work, STATUS_CROUCH);
}

// There is no end call, so the act holds past the animation's end; the test sees 0x40 for six
// fields of a two-field animation.
void act_entry_pose(Core& c, uint32_t work, int32_t anime) { SetChangeFrameAnime(c, work, anime); }

void act_entry_end(Core& c, uint32_t work, int32_t anime) {
  SetChangeFrameAnime(c, work, anime);
  EndtoStand(c, work);
}

void act_win(Core& c, uint32_t work, int32_t anime) {
  // The win flag is set before the animation. EndtoDemo raises STATUS_DEMO_END but does not change
  // the act; the test's act stays 0x42.
  SetWinActFlag(c, work);
  SetChangeFrameAnime(c, work, anime);
  EndtoDemo(c, work);
}

void act_lose(Core& c, uint32_t work) {
  // Plays the animation numbered like the current act; the test registers animation 0x43 for act
  // 0x43.
  SetChangeFrameAnimeSameActno(c, work);
  EndtoDemo(c, work);
}

void act_long_hair(Core& c, uint32_t work, int32_t anime, taunt_kind kind) {
  if (kind == taunt_kind::EXCITE) SetExciteCommnadFlag(c, work);
  else SetRespectCommnadFlag(c, work);
  // Tension is added only on the field SetChangeFrameAnime answers true, and only for the excite
  // form. The test sees it paid on the first field and never after.
  if (SetChangeFrameAnime(c, work, anime) && kind == taunt_kind::EXCITE) Tension_Add_ByLongHair(c, work);
  EndtoStand(c, work);
}

void act_guard_special(Core& c, uint32_t work, int32_t anime) {
  clear_status(c, work, STATUS_CROUCH);
  const uint32_t draw = c.ld(work, CharacterWork::drawflags);
  const bool fade = c.ld(work, CharacterWork::acttime) < kGuardSpecialFadeFields;
  // The bit is set or cleared on every field, so it turns off by itself at field 5 without any
  // other code.
  c.st(work, CharacterWork::drawflags, fade ? draw | DRAW_FADE_COLOUR : draw & ~DRAW_FADE_COLOUR);
  // Only on the animation's first field: the test's gauge goes from 10000 to 5000 in row 0 and
  // stays at 5000 through row 6.
  if (SetChangeFrameAnime(c, work, anime)) Tension_Dec(c, work, TENSION_BURST);
  EndtoStand(c, work);
}

// Meant to be called every field with `open`. Opening writes the callback and then the guard bits;
// closing zeroes the guard bits and then the callback. Returns `open` unchanged.
bool act_interrupt_window(Core& c, uint32_t work, bool open, uint32_t procedure, uint16_t guard) {
  const player_data_addr pd = player_data(c, work);
  if (open) {
    c.st(pd, PlayerData::interruptcallback, procedure);
    c.st(work, CharacterWork::guardflags, guard);
  } else {
    c.st(work, CharacterWork::guardflags, uint16_t(0));
    c.st(pd, PlayerData::interruptcallback, 0u);
  }
  return open;
}

void act_throw(Core& c, uint32_t work, int32_t anime, int32_t next) {
  // Crouch is cleared and STATUS_NO_ATTACK is set before the animation step, so both already hold
  // in the first traced row.
  clear_status(c, work, STATUS_CROUCH);
  or_status(c, work, STATUS_NO_ATTACK);
  SetChangeFrameAnime(c, work, anime);
  end_to(c, work, next);
}

void act_overkill_mode(Core& c, uint32_t work, int32_t anime, int32_t anten) {
  // The test sees anten 0 set flag bit 0x10 and leave 0x1 clear in the game info flag word.
  SetAnten(c, work, anten);
  SetChangeFrameAnime(c, work, anime);
  EndtoStand(c, work);
}

void act_itigeki_lead_in(Core& c, uint32_t work, int32_t anime, int32_t next) {
  // Darkens with 0 on every field. The gauge is emptied (TENSION_EMPTY) only on the animation's
  // first field; the test then sees tension 0 and TENSION_LOCKED.
  SetAnten(c, work, 0);
  if (SetChangeFrameAnime(c, work, anime)) Tension_Dec(c, work, TENSION_EMPTY);
  end_to(c, work, next);
}

void act_itigeki(Core& c, uint32_t work, int32_t anime, int32_t anten, int32_t next) {
  // A negative `anten` skips the darkening; the start step and the end still run.
  if (anten >= 0) SetAnten(c, work, anten);
  act_itigeki_start(c, work, anime);
  end_to(c, work, next);
}

bool act_itigeki_start(Core& c, uint32_t work, int32_t anime) {
  // Answers false on every field but the one where SetChangeFrameAnime answers true, and writes
  // nothing on those fields.
  if (!SetChangeFrameAnime(c, work, anime)) return false;
  c.st(player_data(c, work), PlayerData::itigekimode, uint8_t(2));
  // The mode is read straight from g_info, while tr_info holds a pointer, loaded with ld_u32,
  // whose record gets `byte_06`.
  if (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING)
    c.st(c.ld_u32(core_addr(c, brc_sym_tr_info)), TrainingInfo::byte_06, uint8_t(1));
  return true;
}

void act_phase_ground(Core& c, uint32_t work, int32_t anime, int32_t next) {
  SetChangeFrameAnime(c, work, anime);
  end_to(c, work, next);
}

void act_phase_rise(Core& c, uint32_t work, int32_t anime, int32_t next, int32_t top) {
  // YSpeedtoAction runs only on fields where the animation step answers false, so never on the
  // first. SetJumpControl runs on every field.
  if (!SetChangeFrameAnime(c, work, anime)) YSpeedtoAction(c, work, next, top);
  SetJumpControl(c, work);
}

void act_phase_drop(Core& c, uint32_t work, int32_t anime, int32_t land) {
  SetChangeFrameAnime(c, work, anime);
  // The landing act is set again on every field of the drop.
  SetLandBreakActno(c, work, land);
}

void act_phase_land(Core& c, uint32_t work, int32_t anime) {
  SetChangeFrameAnime(c, work, anime);
  // Ends in the crouch; the test's held down key keeps it, as act 1.
  EndtoSit(c, work);
}
