// The common action checks: which normal attack, move or jump the keys of the field start.
#include "game/battle/action_checks.h"

#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/cpu.h"
#include "game/battle/effects.h"
#include "game/battle/key_data.h"
#include "game/battle/movement.h"
#include "game/battle/relations.h"
#include "game/battle/rows/action_checks.h"
#include "game/battle/rows/keys.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/battle/tension.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/play_param.h"
#include "game/modes/replay.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"
#include "game/battle/sound_effects.h"
#include "game/system/userinfo.h"

namespace {

// Forward and back together: pad_keys exchanges these two bits for a side that reads its pad
// mirrored, and SitCheck refuses character 10 while either is held with down.
constexpr uint32_t kMirrorKeys = KEY_FORWARD | KEY_BACK;
// The bit pattern of a double, handed to the soft double routines; SkyJumpCheck scales the jump's
// Y speed by it, so a PLAY_PARAM_JUMP_Y of -1234 gives -1079.75 and then -1079.
constexpr ee_f64 kSevenEighths{0x3FEC000000000000u};  // 0.875
// HomingJumpCancelCheck halves the high jump's Y speed with it, so -1801 gives -900.5 and then
// -900.
constexpr ee_f64 kHalf{0x3FE0000000000000u};          // 0.5

player_data_addr player_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::player); }
uint32_t side_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::side); }
// Reads the work's KeyState word, not the pad, for computer and player sides alike.
uint32_t held_keys(Core& c, uint32_t work) { return c.ld(key_state_of(c, work), KeyState::held); }
// Only the STATUS_AIRBORNE bit counts; a negative posy without it is still the ground to every
// check here.
bool airborne(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0; }

uint32_t mode_word(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }

// In a replay's playback only the recorded side may dash, air-dash or jump.
bool replay_forbids(Core& c, uint32_t work) {
  // Outside a replay nothing is forbidden, whatever get_player answers.
  if ((mode_word(c) & GAME_MODE_REPLAY) == 0) return false;
  // The side is cast to signed so it compares with get_player's answer; with side 0 recorded, side
  // 1's work is refused.
  return get_player(c) != int32_t(side_of(c, work));
}

// Character 6 dashes only while its side's word says so.
bool dash_word_forbids(Core& c, uint32_t work) {
  // Only idno 6 is gated; every other character dashes freely.
  if (c.ld(work, CharacterWork::idno) != 6) return false;
  // The side's boss word must be exactly 1; 0, 2 or any other value forbids the dash and the air
  // dash.
  return c.ld(brc_sym_g_info, GameInfo::boss.at(side_of(c, work))) != 1;
}

// A training dummy set to stand still jumps straight up whatever its keys.
bool dummy_jumps_straight(Core& c, uint32_t work) {
  // Outside training the keys alone decide the direction.
  if ((mode_word(c) & GAME_MODE_TRAINING) == 0) return false;
  // tr_info holds an address; the training fields are read from the word it points to.
  const uint32_t tr = c.ld_u32(core_addr(c, brc_sym_tr_info));
  // The trainee's own work is never forced straight up.
  if (c.ld(tr, TrainingInfo::side) == int32_t(side_of(c, work))) return false;
  const uint8_t dummy = c.ld(tr, TrainingInfo::enemy_control);
  // Enemy control 1 or 2 leaves the dummy's keys in charge.
  if (dummy == 1 || dummy == 2) return false;
  // Any other control forces an upward jump only while the record state is 0 or 1.
  return c.ld(tr, TrainingInfo::record_state) < 2;
}

// The jump's direction from the held keys: 0 up, 1 forward, 2 back.
uint8_t jump_direction(Core& c, uint32_t work, bool dummy_rule) {
  // JumpCheck passes false for a high jump, so a high jump follows the keys even for a dummy;
  // SkyJumpCheck always applies the rule.
  if (dummy_rule && dummy_jumps_straight(c, work)) return 0;
  const uint32_t held = held_keys(c, work);
  // Forward is tested first, so forward and back held together give a forward jump.
  if (held & KEY_FORWARD) return 1;
  if (held & KEY_BACK) return 2;
  return 0;
}

// Indexed by jump_direction's answer, 0 to 2.
constexpr int16_t kJumpActs[3] = {ACT_JUMP_UP, ACT_JUMP_FORWARD, ACT_JUMP_BACK};

void halve_inertia(Core& c, uint32_t player) {
  // Integer division truncates toward zero: 1003 becomes 501 and -7 becomes -3.
  c.st(player, PlayerData::inertia, c.ld(player, PlayerData::inertia) / 2);
}

// v x factor in double precision, truncated toward zero.
int32_t scaled(Core& c, int32_t v, ee_f64 factor) {
  // The product goes through the emulated double routines rather than host floating point, so it
  // is rounded the same way the soft double code rounds it.
  const ee_f64 d = ee_soft_litodp(c, v);
  const ee_f64 product = ee_soft_dpmul(c, d, factor);
  // The conversion back truncates toward zero: -1079.75 gives -1079, not -1080.
  return ee_soft_dptoli(c, product);
}

// A normal attack: the button, an idno it is limited to (0 any), the character-mask bit it needs, a
// further test (down held, forward, down-forward) and its act.
using ButtonTest = int32_t (*)(Core&, uint32_t);
// The extra test a row needs after its button and bit: none, down held in the KeyState word,
// IsStdRight or IsSitRight.
enum class Also { none, down, std_right, sit_right };
struct Attack {
  ButtonTest button;
  uint16_t idno;
  uint32_t bit;
  Also also;
  int32_t act;
};

// first_attack takes the first matching row, so order matters: the down-Kick rows of idno 7 and 10
// stand before the plain Kick and take over only with down held and bit 0x80000; without that bit
// the plain air Kick answers.
constexpr Attack kAirAttacks[] = {
    {IsTrgPunch, 0, 0x1000, Also::none, 0x21},     {IsTrgKick, 7, 0x80000, Also::down, 0x70},
    {IsTrgKick, 10, 0x80000, Also::down, 0x6D},    {IsTrgKick, 0, 0x2000, Also::none, 0x22},
    {IsTrgSlash, 0, 0x4000, Also::none, 0x23},     {IsTrgHighSlash, 3, 0x80000, Also::down, 0x57},
    {IsTrgHighSlash, 0, 0x8000, Also::none, 0x24},
};
// Idno 3's Kick row needs IsSitRight and comes before the plain crouching Kick, so without that
// lean the plain crouching Kick is chosen.
constexpr Attack kDownAttacks[] = {
    {IsTrgPunch, 0, 0x80, Also::none, 0x1D},       {IsTrgKick, 3, 0x100000, Also::sit_right, 0x55},
    {IsTrgKick, 0, 0x100, Also::none, 0x1E},       {IsTrgSlash, 0, 0x400, Also::none, 0x1F},
    {IsTrgHighSlash, 0, 0x800, Also::none, 0x20},
};
// Each button's forward row comes before its plain row and needs its own bit; with that bit
// cleared, forward and the button fall to the plain row.
constexpr Attack kStandPunchKick[] = {
    {IsTrgPunch, 0, 0x2, Also::std_right, 0x3E},   {IsTrgPunch, 0, 0x1, Also::none, 0x18},
    {IsTrgKick, 0, 0x20000, Also::std_right, 0x47}, {IsTrgKick, 0, 0x4, Also::none, 0x19},
};
// Tried last of all ground lists, after Punch, Kick and Slash.
constexpr Attack kStandHighSlash[] = {
    {IsTrgHighSlash, 0, 0x40, Also::std_right, 0x41}, {IsTrgHighSlash, 0, 0x20, Also::none, 0x1C},
};
// In a cancel mask this bit makes the ground Slash the far one at any distance, without the
// kFarSlash bit.
constexpr uint32_t kFarSlashCancel = 0x10000;
constexpr uint32_t kNearSlash = 0x10;
constexpr uint32_t kFarSlash = 0x8;
constexpr int32_t kActNearSlash = 0x1B;
constexpr int32_t kActFarSlash = 0x1A;
// The dust bits CmnDustAttackCheck needs, crouching and standing.
constexpr uint32_t kDustSit = 0x200;
constexpr uint32_t kDustStand = 0x40000;

bool attack_matches(Core& c, uint32_t work, uint32_t m, const Attack& a) {
  // An idno of 0 in a row means any character.
  if (a.idno != 0 && c.ld(work, CharacterWork::idno) != a.idno) return false;
  // The button must be triggered this field and the row's bit must survive both the caller's mask
  // and the character's.
  if (a.button(c, work) == 0 || (m & a.bit) == 0) return false;
  switch (a.also) {
    case Also::none: return true;
    case Also::down: return (held_keys(c, work) & KEY_DOWN) != 0;
    case Also::std_right: return IsStdRight(c, work) != 0;
    case Also::sit_right: return IsSitRight(c, work) != 0;
  }
  return false;
}

template <std::size_t N>
int32_t first_attack(Core& c, uint32_t work, uint32_t m, const Attack (&list)[N]) {
  for (const Attack& a : list)
    if (attack_matches(c, work, m, a)) return a.act;
  return -1;
}

// The ground act of the keys, or -1.
int32_t ground_attack(Core& c, uint32_t work, int32_t mask, uint32_t m) {
  // With down held only the crouching list is tried; a crouching button whose bit is off gives no
  // act rather than a standing one.
  if (held_keys(c, work) & KEY_DOWN) return first_attack(c, work, m, kDownAttacks);
  const int32_t act = first_attack(c, work, m, kStandPunchKick);
  if (act >= 0) return act;
  // Reached only when no Punch or Kick row matched.
  if (IsTrgSlash(c, work) != 0) {
    // Only a cancel mask can force the far Slash; under ATTACK_FREE the distance always decides.
    if (mask != ATTACK_FREE && (m & kFarSlashCancel) != 0) return kActFarSlash;
    // The near distance is the boot table's value for this character's idno.
    const int32_t near = c.ld(core_addr(c, brc_sym_NearSlashDistances),
                              NearSlashDistances::distance.at(c.ld(work, CharacterWork::idno)));
    // Strictly below: at exactly the near distance the Slash is far, so with 5000 a distance of
    // 5000 is far and 4999 near.
    if (GetPlayerDist(c) < near) {
      // A near Slash whose bit is off does not fall back to the far one; control drops to the High
      // Slash list.
      if (m & kNearSlash) return kActNearSlash;
    } else if (m & kFarSlash) {
      return kActFarSlash;
    }
  }
  // Reached also when Slash was pressed with neither Slash bit, so a High Slash pressed with it
  // still starts.
  return first_attack(c, work, m, kStandHighSlash);
}

uint32_t character_mask(Core& c, uint32_t work) {
  // Per-character bits from the boot table, indexed by idno.
  return c.ld(core_addr(c, brc_sym_AttackMasks), AttackMasks::mask.at(c.ld(work, CharacterWork::idno)));
}

// Starts an act word now, or leaves it for the end of the hit stop.
void start_or_keep(Core& c, uint32_t work, int32_t act) {
  // Outside hit stop the act starts now; during hit stop only nextact is written and the act word
  // keeps its value.
  if (c.ld(work, CharacterWork::hitstop) == 0) SetActNo(c, work, act);
  else c.st(work, CharacterWork::nextact, act);
}

// The yspeed and gravity rows of a normal or a high jump.
void jump_speed(Core& c, uint32_t work, bool high) {
  // Both values come from the work's play parameters, picked by the high flag.
  c.st(work, CharacterWork::yspeed, int32_t(work_play_value(c, work, high ? PLAY_PARAM_HIGH_JUMP_Y : PLAY_PARAM_JUMP_Y)));
  c.st(work, CharacterWork::gravity,
       int32_t(work_play_value(c, work, high ? PLAY_PARAM_HIGH_JUMP_GRAVITY : PLAY_PARAM_JUMP_GRAVITY)));
}

}  // namespace

// Sets direction 1 when the opponent's x is greater and 0 when it is smaller; equal x leaves the
// facing as it was.
void DirectionDirectChange(Core& c, uint32_t work) {
  const work_addr other = other_player(c, work);
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int32_t ox = c.ld(other, CharacterWork::posx);
  if (x == ox) return;
  c.st(work, CharacterWork::direction, uint8_t(x < ox ? 1 : 0));
}

void DirectionEnemyReverse(Core& c, uint32_t work) {
  const uint8_t d = c.ld(other_player(c, work), CharacterWork::direction);
  // Any nonzero opponent facing gives 0 here, and 0 gives 1.
  c.st(work, CharacterWork::direction, uint8_t(d == 0 ? 1 : 0));
}

void DirectionEnemySame(Core& c, uint32_t work) {
  c.st(work, CharacterWork::direction, c.ld(other_player(c, work), CharacterWork::direction));
}

namespace {

// The side's pad held word with forward as KEY_FORWARD.
uint32_t pad_keys(Core& c, uint32_t work) {
  // The pad row of the work's side, by its side number.
  const uint32_t pad = PadPorts::port.at(side_of(c, work)).in(core_addr(c, brc_sym_PadWork));
  const uint32_t held = c.ld(pad, PadWork::held);
  // A nonzero keydirection takes the pad word as it is; zero exchanges forward and back, so a pad
  // BACK then reads as KEY_FORWARD.
  if (c.ld(work, CharacterWork::keydirection) != 0) return held;
  // Every other bit passes unchanged.
  uint32_t out = held & ~kMirrorKeys;
  if (held & KEY_FORWARD) out |= KEY_BACK;
  if (held & KEY_BACK) out |= KEY_FORWARD;
  return out;
}

}  // namespace

uint32_t DirectDirectionKeyGet(Core& c, uint32_t work) {
  // A nonzero computer flag reads the KeyState word; zero reads the side's pad through pad_keys.
  if (GetCPUFlag(c, work) != 0) return held_keys(c, work);
  return pad_keys(c, work);
}

int32_t IsKirimomi(Core& c, uint32_t work) {
  return c.ld(other_player(c, work), CharacterWork::actno) == ACT_KIRIMOMI ? 1 : 0;
}

int32_t CmnAttackCheck(Core& c, uint32_t work, int32_t mask) {
  // ATTACK_FREE is all ones, so then m is the character's mask unchanged; a cancel mask keeps only
  // the bits both allow.
  const uint32_t m = uint32_t(mask) & character_mask(c, work);
  // The cancel mark goes on air and ground acts alike; the wanted words in the tests show it as an
  // extra 0x800000.
  const int32_t marks = mask != ATTACK_FREE ? ACT_ATTACK_2000 : 0;
  // An airborne work that matches no air row falls through to the ground lists, so a masked-off
  // air Slash starts the ground Slash.
  if (airborne(c, work)) {
    const int32_t act = first_attack(c, work, m, kAirAttacks);
    if (act >= 0) {
      // Air attacks neither turn the work nor call SetLR.
      SetAttackActNo(c, work, act | ACT_AIR_ATTACK | marks);
      return 1;
    }
  }
  const int32_t act = ground_attack(c, work, mask, m);
  if (act < 0) return 0;
  SetAttackActNo(c, work, act | ACT_PLAYER_ATTACK | marks);
  // The turn comes before SetLR, so the keys are copied for the new facing.
  DirectionDirectChange(c, work);
  SetLR(c, work);
  return 1;
}

int32_t CmnDustAttackCheck(Core& c, uint32_t work, int32_t mask) {
  // Dust attacks exist only on the ground.
  if (airborne(c, work)) return 0;
  const uint32_t m = uint32_t(mask) & character_mask(c, work);
  int32_t act;
  if (held_keys(c, work) & KEY_DOWN) {
    // IsDustAt gives the input; the crouching or standing form then needs its own mask bit, and no
    // other form is tried.
    if (IsDustAt(c, work) == 0 || (m & kDustSit) == 0) return 0;
    act = ACT_WORD_DUST_SIT;
  } else {
    if (IsDustAt(c, work) == 0 || (m & kDustStand) == 0) return 0;
    act = ACT_WORD_DUST_STAND;
  }
  // Unlike CmnAttackCheck, this turns and calls SetLR before the act is set, and no cancel mark is
  // added whatever the mask.
  DirectionDirectChange(c, work);
  SetLR(c, work);
  SetAttackActNo(c, work, act);
  return 1;
}

int32_t ForwardWalkCheck(Core& c, uint32_t work) {
  // A computer side may walk forward only on move 0 or 2; any other move refuses before the keys
  // are read.
  if (side_is_cpu(c, work)) {
    const int32_t move = c.ld(cpu_state_of(c, work), CpuState::move);
    if (move != 0 && move != 2) return 0;
  }
  // Forward must be held and down must not; up held with forward still walks.
  if ((DirectDirectionKeyGet(c, work) & (KEY_FORWARD | KEY_DOWN)) != KEY_FORWARD) return 0;
  DirectionDirectChange(c, work);
  SetActNo(c, work, ACT_WALK_FORWARD);
  return 1;
}

int32_t BackWalkCheck(Core& c, uint32_t work) {
  const int32_t cpu = GetCPUFlag(c, work);
  // The keys are read before the gates, and only their bits inside 0xFF00 are kept.
  const uint32_t keys = (cpu != 0 ? held_keys(c, work) : pad_keys(c, work)) & 0xFF00;
  // A get_dekustat of 0, the dummy held in place, never walks back.
  if (get_dekustat(c, work) == 0) return 0;
  // Only a player (flag 0) or computer flag 3 may walk back.
  if (cpu != 0 && cpu != 3) return 0;
  if ((keys & (KEY_BACK | KEY_DOWN)) != KEY_BACK) return 0;
  DirectionDirectChange(c, work);
  SetActNo(c, work, ACT_WALK_BACK);
  return 1;
}

int32_t SitCheck(Core& c, uint32_t work) {
  const uint32_t held = held_keys(c, work);
  if ((held & KEY_DOWN) == 0) return 0;
  // Character 10 holding down with forward or back is left to SitForwardWalkCheck or
  // SitBackWalkCheck.
  if (c.ld(work, CharacterWork::idno) == 10 && (held & kMirrorKeys) != 0) return 0;
  // Either crouch bit means the work is already down, so ACT_SIT keeps it there instead of
  // ACT_SIT_DOWN.
  const bool crouching = (c.ld(work, CharacterWork::status) & (STATUS_CROUCH | STATUS_CROUCH_TOO)) != 0;
  SetActNo(c, work, crouching ? ACT_SIT : ACT_SIT_DOWN);
  return 1;
}

int32_t SitForwardWalkCheck(Core& c, uint32_t work) {
  // Only idno 10 walks crouched, and it needs no dummy test here, unlike the walk back.
  if (c.ld(work, CharacterWork::idno) != 10) return 0;
  if ((held_keys(c, work) & (KEY_DOWN | KEY_FORWARD)) != (KEY_DOWN | KEY_FORWARD)) return 0;
  SetActNo(c, work, ACT_SIT_WALK_FORWARD);
  return 1;
}

int32_t SitBackWalkCheck(Core& c, uint32_t work) {
  if (get_dekustat(c, work) == 0) return 0;
  if (c.ld(work, CharacterWork::idno) != 10) return 0;
  if ((held_keys(c, work) & (KEY_DOWN | KEY_BACK)) != (KEY_DOWN | KEY_BACK)) return 0;
  SetActNo(c, work, ACT_SIT_WALK_BACK);
  return 1;
}

int32_t StandCheck(Core& c, uint32_t work) {
  // A dummy held in place ignores forward and back, never up or down.
  const uint32_t stops = get_dekustat(c, work) != 0 ? 0xF000u : uint32_t(KEY_UP | KEY_DOWN);
  // Any of the stop keys held refuses the stand.
  if (held_keys(c, work) & stops) return 0;
  // Only STATUS_CROUCH alone counts; with both crouch bits the work stands at once.
  const bool crouching = (c.ld(work, CharacterWork::status) & (STATUS_CROUCH | STATUS_CROUCH_TOO)) == STATUS_CROUCH;
  SetActNo(c, work, crouching ? ACT_STAND_UP : ACT_STAND);
  return 1;
}

int32_t DashCheck(Core& c, uint32_t work) {
  if (replay_forbids(c, work) || dash_word_forbids(c, work)) return 0;
  // IsDash must answer exactly 1, not merely nonzero.
  if (IsDash(c, work) != 1) return 0;
  DirectionDirectChange(c, work);
  SetActNo(c, work, ACT_DASH);
  return 1;
}

int32_t BackStepCheck(Core& c, uint32_t work) {
  // The back step has no replay or character-6 gate; nobackstep alone can refuse it.
  if (c.ld(player_of(c, work), PlayerData::nobackstep) != 0) return 0;
  if (IsBackStep(c, work) != 1) return 0;
  DirectionDirectChange(c, work);
  SetActNo(c, work, ACT_BACK_STEP);
  return 1;
}

int32_t JumpCheck(Core& c, uint32_t work) {
  const uint32_t pd = player_of(c, work);
  // The low jumpflags bits are cleared before any gate, so a refused jump still clears them: 0xFF
  // becomes 0xF8.
  c.st(pd, PlayerData::jumpflags, uint8_t(c.ld(pd, PlayerData::jumpflags) & ~JUMP_FLAGS_LOW));
  if (replay_forbids(c, work) || c.ld(pd, PlayerData::nojump) != 0) return 0;
  // A high jump needs only its command, not up held.
  const bool high = IsHighJump(c, work) != 0;
  if (!high && (held_keys(c, work) & KEY_UP) == 0) return 0;
  c.st(pd, PlayerData::airkeep, uint8_t(0));
  c.st(pd, PlayerData::glide, uint8_t(0));
  // Only a jump from the ground turns to the opponent and copies the keys.
  if (!airborne(c, work)) {
    DirectionDirectChange(c, work);
    SetLR(c, work);
  }
  jump_speed(c, work, high);
  // Air actions are refilled for both kinds; a high jump skips SetSkyJumpCount and keeps its air
  // jumps, while its jumpflags become exactly JUMP_FLAGS_HIGH.
  SetSkyDashCount(c, work);
  if (high) c.st(pd, PlayerData::jumpflags, JUMP_FLAGS_HIGH);
  else SetSkyJumpCount(c, work);
  const uint8_t direction = jump_direction(c, work, !high);
  // A back jump loses all inertia; up and forward jumps keep half of it.
  if (direction == 2) c.st(pd, PlayerData::inertia, 0);
  else halve_inertia(c, pd);
  // The direction's jump act waits in parentact while the act word becomes ACT_JUMP_START.
  c.st(work, CharacterWork::parentact, kJumpActs[direction]);
  // Ground kinds 0 to 2, plus 4 when high: a high forward jump is kind 5.
  c.st(pd, PlayerData::jumpkind, uint8_t(direction + (high ? JUMP_KIND_HIGH : 0)));
  SetAttackActNo(c, work, ACT_JUMP_START);
  return 1;
}

int32_t SkyJumpCheck(Core& c, uint32_t work) {
  const uint32_t pd = player_of(c, work);
  // airjumps is signed, so zero or a negative count refuses.
  if (c.ld(pd, PlayerData::airjumps) < 1 || c.ld(pd, PlayerData::nojump) != 0) return 0;
  // posy falls as the work rises: while rising it must be at -7000 or above, so -6999 refuses;
  // with a yspeed of zero or more any height will do.
  if (c.ld(work, CharacterWork::yspeed) < 0 && c.ld(work, CharacterWork::posy) > -AIR_JUMP_LEAST_HEIGHT) return 0;
  // Up must be newly pressed this field; merely holding it does not jump again.
  if ((c.ld(key_state_of(c, work), KeyState::pressed) & KEY_UP) == 0) return 0;
  int32_t act = ACT_SIT_WALK_FORWARD;  // character 8's own air jump shares the slot
  // Idno 8 starts act 97 and leaves yspeed, gravity, jumpflags and jumpkind as they were.
  if (c.ld(work, CharacterWork::idno) != 8) {
    c.st(pd, PlayerData::jumpflags, JUMP_FLAGS_HIGH);
    const int32_t y = scaled(c, work_play_value(c, work, PLAY_PARAM_JUMP_Y), kSevenEighths);
    c.st(work, CharacterWork::yspeed, y);
    c.st(work, CharacterWork::gravity, int32_t(work_play_value(c, work, PLAY_PARAM_JUMP_GRAVITY)));
    // The dummy rule applies to every air jump.
    const uint8_t direction = jump_direction(c, work, true);
    act = kJumpActs[direction];
    // Air kinds are the direction plus 16: 16 up, 17 forward, 18 back.
    c.st(pd, PlayerData::jumpkind, uint8_t(direction + JUMP_KIND_AIR));
  }
  SetAttackActNo(c, work, act);
  // Both counters drop by one on every air jump, idno 8's included.
  c.st(pd, PlayerData::airjumps, int8_t(c.ld(pd, PlayerData::airjumps) - 1));
  c.st(pd, PlayerData::airactions, int8_t(c.ld(pd, PlayerData::airactions) - 1));
  return 1;
}

int32_t SkyDashCheck(Core& c, uint32_t work) {
  if (replay_forbids(c, work) || dash_word_forbids(c, work)) return 0;
  const uint32_t pd = player_of(c, work);
  // Air actions are signed; zero or fewer refuse.
  if (c.ld(pd, PlayerData::airactions) <= 0) return 0;
  const uint8_t kind = c.ld(brc_sym_userinfo, UserInfo::character_kind.at(side_of(c, work)));
  // A character kind with bit 0 set skips both height limits.
  if ((kind & 1) == 0) {
    const int32_t y = c.ld(work, CharacterWork::posy);
    if (c.ld(work, CharacterWork::yspeed) < 0) {
      // While rising, posy plus the dash height must not exceed 0: with a height of 3000, -3000
      // passes and -2999 refuses.
      if (y + work_play_value(c, work, PLAY_PARAM_AIR_DASH_HEIGHT) > 0) return 0;
    } else if (y > -AIR_DASH_LEAST_HEIGHT) {
      return 0;
    }
  }
  // Tested after the heights, so a high posy without STATUS_AIRBORNE still refuses.
  if (!airborne(c, work)) return 0;
  int32_t act;
  // The dash input is tested before the back step, so with both the air dash wins.
  if (IsDash(c, work) != 0) act = ACT_WORD_AIR_DASH;
  else if (IsBackStep(c, work) != 0) act = ACT_WORD_AIR_BACK_DASH;
  else return 0;
  SetActNo(c, work, act);
  // Inertia is halved toward zero: -7 becomes -3.
  halve_inertia(c, pd);
  // An air dash spends an air jump too.
  c.st(pd, PlayerData::airactions, int8_t(c.ld(pd, PlayerData::airactions) - 1));
  c.st(pd, PlayerData::airjumps, int8_t(c.ld(pd, PlayerData::airjumps) - 1));
  return 1;
}

int32_t HomingJumpCancelCheck(Core& c, uint32_t work) {
  const uint32_t pd = player_of(c, work);
  // Only while the opponent is in ACT_KIRIMOMI; up merely held is enough.
  if (c.ld(pd, PlayerData::nojump) != 0 || IsKirimomi(c, work) == 0) return 0;
  if ((held_keys(c, work) & KEY_UP) == 0) return 0;
  // As with the ground jump, only a grounded work turns and copies its keys; in the air the facing
  // stays.
  if (!airborne(c, work)) {
    DirectionDirectChange(c, work);
    SetLR(c, work);
  }
  // SetXSpeed gives the speed its sign from the facing: facing 0 gets -600.
  SetXSpeed(c, work, HOMING_JUMP_XSPEED);
  const int32_t y = scaled(c, work_play_value(c, work, PLAY_PARAM_HIGH_JUMP_Y), kHalf);
  c.st(work, CharacterWork::yspeed, y);
  // Integer halving truncates toward zero: -77 becomes -38.
  c.st(work, CharacterWork::gravity, int32_t(work_play_value(c, work, PLAY_PARAM_HIGH_JUMP_GRAVITY) / 2));
  // Both air counters are refilled, unlike a high ground jump.
  SetSkyDashCount(c, work);
  SetSkyJumpCount(c, work);
  c.st(pd, PlayerData::jumpflags, JUMP_FLAGS_HIGH);
  c.st(pd, PlayerData::jumpkind, JUMP_KIND_HOMING);
  // Stored after any turn, so it records the facing the jump starts with.
  c.st(pd, PlayerData::homingfacing, c.ld(work, CharacterWork::direction));
  c.st(pd, PlayerData::inertia, 0);
  SetAttackActNo(c, work, ACT_WORD_HOMING_JUMP);
  return 1;
}

int32_t RUSHCANCELCheck(Core& c, uint32_t work) {
  const uint32_t pd = player_of(c, work);
  // The gates, cheapest first: nocommand, a referee state of exactly 2, at least 5000 tension and
  // then the input.
  if (c.ld(pd, PlayerData::nocommand) != 0) return 0;
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) != 2) return 0;
  if (GetTensionVal(c, work) < RUSH_CANCEL_TENSION || IsRUSHCANCEL(c, work) == 0) return 0;
  const uint32_t flags = c.ld(work, CharacterWork::attackflags);
  // A cancel already taken in this act leaves ATTACK_SUPER_TOO_USED set, so a second one in the
  // same act is refused.
  const bool used = (flags & ATTACK_SUPER_TOO_USED) != 0;
  if (airborne(c, work)) {
    if (!used) {
      c.st(work, CharacterWork::attackflags, flags | ATTACK_SUPER_TOO_USED);
      start_or_keep(c, work, ACT_WORD_AIR_RUSH_CANCEL);
    }
    // The gravity floor is applied before the refusal, so even a refused air cancel raises a
    // gravity of 49 to 50.
    if (c.ld(work, CharacterWork::gravity) < RUSH_CANCEL_LEAST_GRAVITY)
      c.st(work, CharacterWork::gravity, RUSH_CANCEL_LEAST_GRAVITY);
    if (used) return 0;
  } else {
    // A grounded work stops before the refusal test, so a second cancel on the ground still sets
    // xspeed to 0.
    c.st(work, CharacterWork::xspeed, 0);
    if (used) return 0;
    c.st(work, CharacterWork::attackflags, flags | ATTACK_SUPER_TOO_USED);
    start_or_keep(c, work, ACT_WORD_RUSH_CANCEL);
  }
  // Five requests of the same sound go out on each start.
  for (int32_t i = 0; i < RUSH_CANCEL_SOUNDS; ++i) sound_request(c, RUSH_CANCEL_SOUND);
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_FADE_COLOUR);
  c.st(pd, PlayerData::highlight, RUSH_CANCEL_HIGHLIGHT);
  // Set after the floor, so a started cancel always ends with the jump gravity, on the ground and
  // in the air.
  c.st(work, CharacterWork::gravity, int32_t(work_play_value(c, work, PLAY_PARAM_JUMP_GRAVITY)));
  // With 6000 tension the cancel leaves 1000.
  Tension_Dec(c, work, TENSION_RUSH_CANCEL);
  for (int32_t i = 0; i < RUSH_CANCEL_EFFECTS; ++i) EffectCreate_ActNo(c, work, RUSH_CANCEL_EFFECT, 0, 0);
  return 1;
}

namespace {
// Registers each exported check and facing helper under its name; the checks wrapped by CORE_FN_AS
// go in with the CheckFn or ActFn shape, and the rest go in with their own signatures.
const core_fn_def kFunctions[] = {
    CORE_FN(CmnAttackCheck, 0),           CORE_FN(CmnDustAttackCheck, 0),     CORE_FN_AS(CheckFn, ForwardWalkCheck, 0),
    CORE_FN_AS(CheckFn, BackWalkCheck, 0), CORE_FN_AS(CheckFn, SitCheck, 0),   CORE_FN_AS(CheckFn, SitForwardWalkCheck, 0),
    CORE_FN_AS(CheckFn, SitBackWalkCheck, 0), CORE_FN_AS(CheckFn, StandCheck, 0), CORE_FN_AS(CheckFn, DashCheck, 0),
    CORE_FN_AS(CheckFn, BackStepCheck, 0), CORE_FN_AS(CheckFn, JumpCheck, 0),  CORE_FN_AS(CheckFn, SkyJumpCheck, 0),
    CORE_FN_AS(CheckFn, SkyDashCheck, 0),  CORE_FN_AS(CheckFn, HomingJumpCancelCheck, 0),
    CORE_FN_AS(CheckFn, RUSHCANCELCheck, 0), CORE_FN_AS(CheckFn, IsKirimomi, 0),
    CORE_FN_AS(ActFn, DirectionDirectChange, 0), CORE_FN_AS(ActFn, DirectionEnemyReverse, 0),
    CORE_FN_AS(ActFn, DirectionEnemySame, 0), CORE_FN(DirectDirectionKeyGet, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_action_checks = kFunctions;
