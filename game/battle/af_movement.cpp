// Movement frame commands. Speeds and positions are in 1/100 pixel; "forward" follows the work's
// facing, which the movement operations apply themselves.
#include "game/battle/af_movement.h"

#include "game/battle/acts.h"
#include "game/battle/af_command.h"
#include "game/battle/anime.h"
#include "game/battle/common_attacks.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/random.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/runtime/ee_float.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// Movement frame commands: each handler reads the mode byte and signed 16-bit value from the
// command's bytes at `command` and changes the work's speed, position, gravity, facing or stance.
// Mode picks the form of the change: an unknown x mode falls back to setting the x speed, while an
// unknown y mode does nothing. Modes 8 draw from Random, so they advance the shared random seed.
// The handlers are listed in kFunctions and exported through brc_fns_af_movement, so a command
// table can name them by address.
constexpr ee_f32 kHundred{0x42C80000};  // 100.0
// A quarter of the 65,536-step circle that angles are masked to, so adding it turns a sine lookup
// into a cosine.
constexpr uint32_t kQuarterTurn = 16384;

// The command's percentage as a single: v / 100.
ee_f32 percent(int16_t v) { return ee_fpu_cvt_s_w(v) / kHundred; }

// A sine entry over 16,384: the single's exponent lowered by 14, which is exact for every entry.
ee_f32 unit_sine(Core& c, uint32_t angle) {
  // Dividing by 16,384 is done by lowering the exponent by 14. For example, an entry of 8192
  // becomes 0.5.
  const ee_f32 s = ee_fpu_cvt_s_w(c.ld(brc_sym_SinTable, SinTable::entry.at(angle & 0xFFFF)));
  // Zero has no exponent to lower: subtracting from its bits would produce a nonzero, wrong
  // pattern.
  if (s.bits == 0) return s;
  return ee_f32{s.bits - (14u << 23)};
}

// A launch along the work's `angle`: v x sine forward, v x cosine down.
void polar_launch(Core& c, uint32_t work, int16_t v) {
  const uint32_t angle = uint16_t(c.ld(work, CharacterWork::angle));
  const ee_f32 speed = ee_fpu_cvt_s_w(v);
  // The x part goes through SetXSpeed, which applies the facing, while the y part is stored raw.
  SetXSpeed(c, work, ee_fpu_cvt_w_s(speed * unit_sine(c, angle)));
  c.st(work, CharacterWork::yspeed, ee_fpu_cvt_w_s(speed * unit_sine(c, angle + kQuarterTurn)));
}

// A kind whose variant bit is set runs its speeds a fifth faster.
int32_t kind_speed(Core& c, uint32_t work, int16_t v) {
  const uint32_t side = c.ld(work, CharacterWork::side);
  // Bit 0 of the kind stored for the work's side selects the faster variant.
  if ((c.ld(brc_sym_userinfo, UserInfo::character_kind.at(side)) & 1) == 0) return v;
  // The multiply comes before the divide, and the division truncates toward zero: 500 gives 600,
  // and -7 gives -8.
  return int32_t(v) * 6 / 5;
}

}  // namespace

void af_SETXSPEED(Core& c, uint32_t work, uint32_t command) {
  const uint8_t mode = c.ld(command, AfArgs::mode);
  const int16_t v = c.ld(command, AfArgs::value);
  switch (mode) {
    case 1: AddXSpeed(c, work, v); return;
    case 2: MovePosX(c, work, v); return;
    case 3: ParXSpeed(c, work, percent(v)); return;
    case 4: MinXSpeed(c, work, v); return;
    case 5: MaxXSpeed(c, work, v); return;
    // The value is in whole pixels, scaled here to 1/100 pixel: 12 gives 1200.
    case 6: c.st(work, CharacterWork::posx, int32_t(v) * 100); return;
    case 7: polar_launch(c, work, v); return;
    case 8: {
      const int32_t r = Random(c);
      // `v` acts as a bit mask on the draw: a value of 0x00FF adds 0 to 255 to the speed.
      AddXSpeed(c, work, v & r);
      return;
    }
    case 9: ParInertia(c, work, percent(v)); return;
    case 10: SetXSpeed(c, work, kind_speed(c, work, v)); return;
    // Mode 0 lands here, as does every mode above 10.
    default: SetXSpeed(c, work, v); return;
  }
}

void af_SETYSPEED(Core& c, uint32_t work, uint32_t command) {
  const uint8_t mode = c.ld(command, AfArgs::mode);
  const int16_t v = c.ld(command, AfArgs::value);
  switch (mode) {
    case 0: c.st(work, CharacterWork::yspeed, int32_t(v)); return;
    case 1: AddYSpeed(c, work, v); return;
    case 2: MovePosY(c, work, v); return;
    case 3: ParYSpeed(c, work, percent(v)); return;
    case 6: c.st(work, CharacterWork::posy, int32_t(v) * 100); return;
    case 8: {
      const int32_t r = Random(c);
      // Unlike x mode 8, the y speed is read and written directly rather than through an add
      // operation.
      c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) + (v & r));
      return;
    }
    default: return;  // 4, 5, 7 and 9 up have no y form
  }
}

void af_SETGRAVITY(Core& c, uint32_t work, uint32_t command) {
  c.st(work, CharacterWork::gravity, int32_t(c.ld(command, AfArgs::value)));
}

void af_PARENT_OFFSET_POS_X(Core& c, uint32_t work, uint32_t command) {
  SetParentPosX(c, work, c.ld(command, AfArgs::value));
}

void af_PARENT_OFFSET_POS_Y(Core& c, uint32_t work, uint32_t command) {
  SetParentPosY(c, work, c.ld(command, AfArgs::value));
}

// The command itself is the placement data the player step reads each field (PosByEnemy).
void af_POSBYENEMY(Core& c, uint32_t work, uint32_t command) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // The command's own address is stored, so its bytes must stay in place for as long as the player
  // step reads them. A work with no player skips the store.
  if (player != 0) c.st(player, PlayerData::posbyenemy, command);
}

void af_INDEPENDENCE(Core& c, uint32_t work, uint32_t) { ObjIndependence(c, work); }

void af_RANDPOS(Core& c, uint32_t work, uint32_t command) { RandMove(c, work, c.ld(command, AfArgs::uvalue)); }

void af_JUMPCONTROL(Core& c, uint32_t work, uint32_t command) {
  // A nonzero value sets the landing act instead of jump control.
  if (c.ld(command, AfArgs::uvalue) != 0) SetLandBreakActno(c, work, ACT_JUMP_LAND);
  else SetJumpControl(c, work);
}

void af_REVERSE(Core& c, uint32_t work, uint32_t) {
  // Any nonzero direction becomes 0, and 0 becomes 1.
  c.st(work, CharacterWork::direction, uint8_t(c.ld(work, CharacterWork::direction) == 0 ? 1 : 0));
}

void af_DRAW_NORMAL(Core& c, uint32_t work, uint32_t) { c.st(work, CharacterWork::direction, uint8_t(0)); }

void af_DRAW_REVERSE(Core& c, uint32_t work, uint32_t) { c.st(work, CharacterWork::direction, uint8_t(1)); }

void af_SIT(Core& c, uint32_t work, uint32_t command) {
  if (c.ld(command, AfArgs::byte2) != 0) SetSit(c, work);
  else SetStand(c, work);
}

namespace {
// Each handler is registered under the AfHandlerFn signature with 0 as its extra argument.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(AfHandlerFn, af_SETXSPEED, 0),    CORE_FN_AS(AfHandlerFn, af_SETYSPEED, 0),
    CORE_FN_AS(AfHandlerFn, af_SETGRAVITY, 0),   CORE_FN_AS(AfHandlerFn, af_PARENT_OFFSET_POS_X, 0),
    CORE_FN_AS(AfHandlerFn, af_PARENT_OFFSET_POS_Y, 0), CORE_FN_AS(AfHandlerFn, af_POSBYENEMY, 0),
    CORE_FN_AS(AfHandlerFn, af_INDEPENDENCE, 0), CORE_FN_AS(AfHandlerFn, af_RANDPOS, 0),
    CORE_FN_AS(AfHandlerFn, af_JUMPCONTROL, 0),  CORE_FN_AS(AfHandlerFn, af_REVERSE, 0),
    CORE_FN_AS(AfHandlerFn, af_DRAW_NORMAL, 0),  CORE_FN_AS(AfHandlerFn, af_DRAW_REVERSE, 0),
    CORE_FN_AS(AfHandlerFn, af_SIT, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_af_movement = kFunctions;
