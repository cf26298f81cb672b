// The air recovery, turning round and the win pose; see recovery.h.
#include "game/battle/recovery.h"

#include <iterator>
#include <string_view>

#include "game/battle/action_checks.h"
#include "game/battle/acts.h"
#include "game/battle/buttons.h"
#include "game/battle/effects.h"
#include "game/battle/guard.h"
#include "game/battle/key_data.h"
#include "game/battle/movement.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/chars/checks.h"
#include "game/draw/play_param.h"
#include "game/effects/cockpit.h"
#include "game/modes/replay.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/recovery.h"
#include "game/draw/rows/play_param.h"
#include "game/records/rows/replay.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/pads.h"

namespace {

// kPool lays these texts end to end, and kPool.off[i] is text i's offset from the RecoveryTexts
// symbol. kData writes them there, and UkemiCheck reads them from there.
constexpr std::string_view kTexts[] = {"RECOVERY"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/battle/recovery.rows");
constexpr uint32_t kTextRecovery = 0;

constexpr int32_t kSlowFall = 500;             // at most this y speed a recovery needs no direction
constexpr int32_t kHighUp = -9999;             // above it (100 pixels up) neither
// The flash is created this far above posy. A player at y -5000 gets the flash at -11000.
constexpr int32_t kFlashAbove = 6000;
// These roll speeds go through GetXMove, which sets their sign by the facing. In the tests, 800
// facing right adds +800 and facing left adds -800.
constexpr int32_t kForwardRoll = 800;
constexpr int32_t kForwardRollAtWall = 1300;
constexpr int32_t kBackRoll = -600;
// The forward and neutral recoveries store this into PlayerData::invincible, and the back roll
// stores kInvincibleBack.
constexpr uint8_t kInvincible = 16;
constexpr uint8_t kInvincibleBack = 14;
constexpr uint32_t FLAG2_AIR_STATE = 0x3000;   // `drawflags` bits the recovery ends
constexpr uint32_t FLAG2_RECOVERED = 0x200;    // timed by PlayerData::highlight
constexpr uint8_t kRecoveredTime = 6;
// The recovery clears these status bits and leaves every other status bit as it was.
constexpr uint32_t kRecoveryStatusOff = STATUS_DOWN | STATUS_HALF_DAMAGE;

// Example: a player facing right (1) turns with act 17, and a player facing left (0) turns with
// act 18.
constexpr int32_t kActTurnStand[2] = {18, 17};   // by the facing before the turn
constexpr int32_t kActTurnCrouch[2] = {20, 19};
constexpr uint16_t kActCrouch = 1;

// This is both the length of WinActions::acts and the number of PlayerData::keymask entries that
// the button scan walks.
constexpr uint32_t kWinPoses = 4;
constexpr int32_t kCharacterJM = 12;
constexpr int32_t kPoseJMKeys = 93;              // JM's pose that reacts to the keys

// This reads the held bits of the KeyState entry chosen by the work's side, so each side sees only
// its own keys.
uint32_t key_held(Core& c, uint32_t work) {
  const rec_addr<KeyState> keys = KeyStates::side.at(c.ld(work, CharacterWork::side)).in(core_addr(c, brc_sym_KeyState));
  return c.ld(keys, KeyState::held);
}

// The acts a player turns round from: standing, walking and the characters' own standing acts.
bool turns_standing(uint16_t act, uint16_t idno) {
  // Acts 0, 5, 6 and 61 count for every character. Act 145 counts only for idno 11, and act 82
  // only for idno 13.
  return act == 0 || act == 5 || act == 6 || act == 61 || (idno == 11 && act == 145) || (idno == 13 && act == 82);
}

}  // namespace

// The gates run in this order: faint, dead, the fall test, the lock and IsUkemi. Any gate that
// fails returns 0 before anything is written.
int32_t UkemiCheck(Core& c, uint32_t work) {
  if (IsFaint(c, work) != 0) return 0;
  if (IsDead(c, work) != 0) return 0;
  const uint32_t held = key_held(c, work);
  // Worked cases: yspeed 500 passes. yspeed 501 at y -100 fails unless forward or back is held. At
  // y -10000 it passes, because -10000 < -9999, but -9999 itself does not.
  const bool free_fall = c.ld(work, CharacterWork::yspeed) <= kSlowFall || c.ld(work, CharacterWork::posy) < kHighUp;
  if (!free_fall && (held & (KEY_FORWARD | KEY_BACK)) == 0) return 0;
  if ((c.ld(work, CharacterWork::status) & STATUS_LOCKED) != 0) return 0;
  if (IsUkemi(c, work) == 0) return 0;

  const uint8_t side = c.ld(work, CharacterWork::side);
  // The text is queued for the player's side. Side 0's entry reads "0 RECOVERY" in the tests.
  font_entry(c, side, brc_sym_RecoveryTexts + kPool.off[kTextRecovery]);
  {
    // The parameter block lives only inside this scope, so its guest frame ends as soon as
    // EffectCreate returns.
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
    c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
    c.st(block.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy) - kFlashAbove);
    EffectCreate(c, work, EFFECT_RECOVERY, block.addr());
  }

  const player_data_addr pd = c.ld(work, CharacterWork::player);
  const int32_t rise = play_value(c, PLAY_PARAM_JUMP_Y, side);
  const uint32_t keys = key_held(c, work);
  // Forward wins when both directions are held. Facing right from xspeed 1001, the result is
  // 1001/2 = 500, plus 800, giving 1300. At a wall it is 500 + 1300 = 1800.
  if ((keys & KEY_FORWARD) != 0) {
    c.st(work, CharacterWork::yspeed, rise);
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) / 2);
    c.st(pd, PlayerData::invincible, kInvincible);
    const bool wall = (c.ld(work, CharacterWork::status) & STATUS_EDGE) != 0;
    const int32_t move = GetXMove(c, work, wall ? kForwardRollAtWall : kForwardRoll);
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) + move);
  } else if ((keys & KEY_BACK) != 0) {
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) / 2);
    c.st(work, CharacterWork::yspeed, rise / 2);
    c.st(pd, PlayerData::invincible, kInvincibleBack);
    const int32_t move = GetXMove(c, work, kBackRoll);
    c.st(work, CharacterWork::xspeed, c.ld(work, CharacterWork::xspeed) + move);
  } else {
    // With no direction held, xspeed is kept and half the rise is added to the current yspeed.
    // Example: 300 + (-1500/2) = -450.
    c.st(work, CharacterWork::yspeed, c.ld(work, CharacterWork::yspeed) + rise / 2);
    c.st(pd, PlayerData::invincible, kInvincible);
  }

  c.st(work, CharacterWork::gravity, play_value(c, PLAY_PARAM_JUMP_GRAVITY, side));
  // Only the air-state bits are cleared and FLAG2_RECOVERED is set. For example, 0x3001 becomes
  // 0x201.
  c.st(work, CharacterWork::drawflags, (c.ld(work, CharacterWork::drawflags) & ~FLAG2_AIR_STATE) | FLAG2_RECOVERED);
  c.st(pd, PlayerData::highlight, kRecoveredTime);
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~kRecoveryStatusOff);
  SetSkyDashCount(c, work);
  SetSkyJumpCount(c, work);
  // Any downtime count is dropped. In the tests, 40 becomes -1.
  c.st(pd, PlayerData::downtime, int16_t(-1));
  // In the tests, the stored actno afterwards reads 0x42.
  SetActNo(c, work, ACT_RECOVERY);
  return 1;
}

// This turns first so that GuardCheck judges the guard against the new facing. When no guard
// holds, the old direction is written back and 0 is returned.
int32_t TurnGuardCheck(Core& c, uint32_t work) {
  const uint8_t dir = c.ld(work, CharacterWork::direction);
  c.st(work, CharacterWork::direction, uint8_t(1 - dir));
  SetLR(c, work);
  const int32_t guard = GuardCheck(c, work, 0);
  if (guard != 0) {
    DirectionDirectChange(c, work);
    SetLR(c, work);
    return 1;
  }
  c.st(work, CharacterWork::direction, dir);
  return guard;
}

// A turn happens only when the opponent is strictly behind: facing right (1) with the opponent's x
// smaller, or facing left (0) with it larger. Equal x, or any other direction value, returns 0.
int32_t TurnCheck(Core& c, uint32_t work) {
  const work_addr other = other_player(c, work);
  const int32_t attacking = GetOtherAttackFlag(c, work);
  const uint8_t dir = c.ld(work, CharacterWork::direction);
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int32_t ox = c.ld(other, CharacterWork::posx);
  if (dir == 1) {
    if (ox >= x) return 0;
  } else if (dir == 0) {
    if (x >= ox) return 0;
  } else {
    return 0;
  }
  // When the opponent attacks, a turn into a guard is tried first. If it succeeds, 1 is returned
  // and no turn act is set. Otherwise the facing is restored and the turn act below is chosen.
  if (attacking != 0) {
    c.st(work, CharacterWork::direction, uint8_t(1 - dir));
    SetLR(c, work);
    if (GuardCheck(c, work, 0) != 0) {
      DirectionDirectChange(c, work);
      SetLR(c, work);
      return 1;
    }
    c.st(work, CharacterWork::direction, dir);
  }
  const uint16_t act = c.ld(work, CharacterWork::actno);
  int32_t turn;
  if (turns_standing(act, c.ld(work, CharacterWork::idno))) {
    turn = kActTurnStand[dir];
  } else if (act == kActCrouch) {
    turn = kActTurnCrouch[dir];
  } else {
    return 0;
  }
  // Only the act changes here, and CharacterWork::direction keeps its old value.
  SetActNo(c, work, turn);
  return 1;
}

int32_t WinActionDecide(Core& c, uint32_t work) {
  // In a replay, the seed is reset to the recorded one, so the Random draws below repeat those of
  // the recording.
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_REPLAY) != 0)
    RandomInit(c, c.ld(core_addr(c, brc_sym_ReplayRecord), ReplayRecord::seed));
  // The row is picked by the winner's idno, 0..18.
  const rec_addr<WinActions> row = WinActionTable::id.at(c.ld(work, CharacterWork::idno)).in(core_addr(c, brc_sym_WinActionTable));
  const uint16_t act = c.ld(work, CharacterWork::actno);
  uint8_t pose;
  // The own-act pairs match the winner's current actno. They are tried before the STATUS_RUN gate,
  // so a running winner can still get them.
  if (act == c.ld(row, WinActions::own0)) {
    pose = c.ld(row, WinActions::own_act0);
  } else if (act == c.ld(row, WinActions::own1)) {
    pose = c.ld(row, WinActions::own_act1);
  } else {
    // A running winner with no own-act match leaves parentact untouched and returns 0.
    if ((c.ld(work, CharacterWork::status) & STATUS_RUN) != 0) return 0;
    const uint16_t enemy = c.ld(other_player(c, work), CharacterWork::idno);
    if (enemy == c.ld(row, WinActions::enemy0)) {
      pose = c.ld(row, WinActions::enemy_act0);
    } else if (enemy == c.ld(row, WinActions::enemy1)) {
      pose = c.ld(row, WinActions::enemy_act1);
    } else {
      // An empty first entry means the character has no win list. parentact is cleared to 0,
      // whatever the later entries hold.
      if (c.ld(row, WinActions::acts.at(0)) == 0) {
        c.st(work, CharacterWork::parentact, int16_t(0));
        return 0;
      }
      // t counts the entries before the first 0, from 1 to 4. For example, {0x141, 42, 43, 0}
      // gives t = 3.
      uint32_t t = 1;
      while (t < kWinPoses && c.ld(row, WinActions::acts.at(t)) != 0) ++t;
      const uint8_t side = c.ld(work, CharacterWork::side);
      const uint32_t held = c.ld(PadPorts::port.at(side).in(core_addr(c, brc_sym_PadWork)), PadWork::held);
      const player_data_addr pd = c.ld(work, CharacterWork::player);
      uint32_t slot = kWinPoses;
      // The lowest keymask slot whose bits meet the held pad bits wins. With masks 0x10..0x80,
      // held 0x30 picks slot 0.
      for (uint32_t b = 0; b < kWinPoses && slot == kWinPoses; ++b)
        if ((held & c.ld(pd, PlayerData::keymask.at(b))) != 0) slot = b;
      // With no button, the draw mod t always lands on a filled slot. From seed 0, 32681 % 3 = 2.
      if (slot == kWinPoses) slot = uint32_t(Random(c)) % t;
      // Only a button slot past the list can be empty here. It takes a fresh draw. From seed 0
      // with t 3, (32681 & 3) % 3 = 1.
      if (c.ld(row, WinActions::acts.at(slot)) == 0) slot = (uint32_t(Random(c)) & 3) % t;
      // The pose keeps only the low byte, so act 0x141 becomes 0x41.
      pose = uint8_t(c.ld(row, WinActions::acts.at(slot)));
    }
  }
  c.st(work, CharacterWork::parentact, int16_t(pose));
  // JM's pose 93 stores its key hook and returns 1. Every other pose returns 0.
  if (c.ld(work, CharacterWork::idno) == kCharacterJM && pose == kPoseJMKeys) {
    c.st(c.ld(work, CharacterWork::player), PlayerData::key_hook, int32_t(core_fn_addr(c, JMWinB_KeyHook)));
    return 1;
  }
  return 0;
}

int32_t WinActionSet(Core& c, uint32_t work) {
  // parentact is read as unsigned, so 0 is the only value that means no pose.
  const int32_t pose = uint16_t(c.ld(work, CharacterWork::parentact));
  if (pose == 0) return 0;
  // A pending nextact is left alone, and the pose is still returned.
  if (c.ld(work, CharacterWork::nextact) == -1) c.st(work, CharacterWork::nextact, pose);
  return pose;
}

namespace {
// These five are registered under the CheckFn signature, and kData writes the text pool at
// RecoveryTexts.
const core_fn_def kFunctions[] = {CORE_FN_AS(CheckFn, UkemiCheck, 0), CORE_FN_AS(CheckFn, TurnCheck, 0), CORE_FN_AS(CheckFn, TurnGuardCheck, 0), CORE_FN_AS(CheckFn, WinActionDecide, 0), CORE_FN_AS(CheckFn, WinActionSet, 0)};
const core_data kData[] = {kPool.data(brc_sym_RecoveryTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_recovery = kFunctions;
const std::span<const core_data> brc_data_recovery = kData;
