// The computer opponent's actions, its guard decision, the attack key encoder and the evasion search.
#include "game/battle/cpu_actions.h"

#include <algorithm>

#include "game/battle/buttons.h"
#include "game/battle/guard.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/relations.h"
#include "game/battle/rows/cpu.h"
#include "game/records/rows/pools.h"
#include "game/battle/tension.h"
#include "game/runtime/soft_double.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"

namespace {

// Each class is one bit of the GetOtherAttackFlagNoDist answer, which ground_guard also reuses to
// read GetOtherAttackGFlag; CPUGuardCheck picks its stance from the high and low bits, and
// CPUSkyGuard ends once none of the three is set.
constexpr uint32_t kGuardHigh = 0x1;  // the classes of GetOtherAttackFlagNoDist a guard answers
constexpr uint32_t kGuardLow = 0x2;
constexpr uint32_t kGuardAir = 0x4;
// The field limit take_guard gives every guard, whether stand, crouch or sky.
constexpr uint8_t kGuardLimit = 30;

constexpr uint8_t kForwardSpeedUp = 2;  // counter steps added near the opponent
// Compared with CpuInfo::dist as it stands, not the /100 offset distance; a dash hurries from
// three times this range.
constexpr int32_t kForwardNear = 9999;
constexpr uint8_t kForwardAfter = 4;
constexpr int32_t kDashNear = 29999;
constexpr uint8_t kDashAfter = 6;

constexpr int32_t kSkyAttackHigh = 12000;  // least y distance that still waits in the air
// Bound on the absolute y gap of an evasion object, in raw position units, since dy is not divided
// by 100 as dx is.
constexpr int32_t kEvadeHeight = 14999;

constexpr ee_f64 kHalf{0x3FE0000000000000u};          // 0.5
constexpr ee_f64 kThreeQuarters{0x3FE8000000000000u};  // 0.75

// The record the field step points at for the side it is working on.
uint32_t info(Core& c) { return c.ld_u32(core_addr(c, brc_sym_CpuInfo_ptr)); }

// Looks the button index up in the PlayerData::keymask of the work's player data and answers the
// mask that side uses for it.
uint32_t button_mask(Core& c, uint32_t work, uint32_t button) {
  return c.ld(c.ld(work, CharacterWork::player), PlayerData::keymask.at(button));
}

// Replaces the held keys outright, so a move or guard holds only what it names this field.
void set_held(Core& c, uint32_t work, uint32_t keys) { c.st(key_state_of(c, work), KeyState::held, keys); }

// ORs into the pressed keys, keeping whatever was already pressed this field.
void press(Core& c, uint32_t work, uint32_t keys) {
  const uint32_t ks = key_state_of(c, work);
  c.st(ks, KeyState::pressed, c.ld(ks, KeyState::pressed) | keys);
}

void add_requests(Core& c, uint32_t state, uint32_t bits) {
  c.st(state, CpuState::request, c.ld(state, CpuState::request) | bits);
}

// A counter of 0 marks the action's first field, since take_guard resets it when it installs a
// guard.
bool first_field(Core& c, uint32_t state) { return c.ld(state, CpuState::counter) == 0; }

bool airborne(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) != 0; }

// A walk or dash: its move command and held keys; in the first field the requests it asks for; near
// the opponent the counter runs two steps faster past `after` fields.
int32_t move_on(Core& c, uint32_t work, uint32_t state, int32_t move, uint32_t held, uint32_t requests) {
  c.st(state, CpuState::move, move);
  set_held(c, work, held);
  if (first_field(c, state)) add_requests(c, state, requests);
  return CPU_RUNNING;
}

// With kForwardAfter 4, a walk that has run 5 fields and is within 9999 of the opponent has its
// counter stepped by 2 more a field, so it reaches its limit sooner.
void hurry(Core& c, uint32_t state, uint8_t after, int32_t near) {
  const uint8_t counter = c.ld(state, CpuState::counter);
  if (counter > after && c.ld(info(c), CpuInfo::dist) <= near)
    c.st(state, CpuState::counter, uint8_t(counter + kForwardSpeedUp));
}

// A jump: A5 halved in its first field (double precision, truncated); once the work has left the
// ground the action is over so that the side thinks again in the air, and no key is held then (up
// held in the air would ask for a second jump).
int32_t jump(Core& c, uint32_t work, uint32_t state, int32_t move, uint32_t held) {
  c.st(state, CpuState::move, move);
  if (first_field(c, state)) {
    // Example: A5 7001 becomes 3500.5, stored as 3500.
    const ee_f64 a5 = ee_soft_litodp(c, c.ld(state, CpuState::adjust.at(5)));
    const ee_f64 half = ee_soft_dpmul(c, a5, kHalf);
    c.st(state, CpuState::adjust.at(5), int16_t(ee_soft_dptoli(c, half)));
  }
  // Once airborne, no key is written this field, as the header comment of jump explains.
  if (airborne(c, work)) return CPU_FINISHED;
  set_held(c, work, held);
  return CPU_RUNNING;
}

// The attack button the field's random value names: (value / 8) AND 3.
uint32_t random_button(Core& c, uint32_t work) {
  const int32_t r = c.ld(info(c), CpuInfo::random);
  // r / 8 truncates toward zero before the mask, so the answer is always a button index 0..3.
  return button_mask(c, work, uint32_t((r / 8) & 3));
}

uint32_t punch_and_kick(Core& c, uint32_t work) {
  const uint32_t punch = button_mask(c, work, BUTTON_PUNCH);
  return punch | button_mask(c, work, BUTTON_KICK);
}

// Makes `action` the side's guard with a limit of 30 fields and no requests.
void take_guard(Core& c, uint32_t state, uint32_t action, int32_t command) {
  c.st(state, CpuState::action, action);
  c.st(state, CpuState::counter, uint8_t(0));
  c.st(state, CpuState::limit, kGuardLimit);
  c.st(state, CpuState::request, 0u);
  c.st(state, CpuState::command, command);
  c.st(state, CpuState::status, c.ld(state, CpuState::status) & ~CPU_ACTION_BITS);
}

// The crouching and standing guards share their steps up to the stance's own ending.
int32_t ground_guard(Core& c, uint32_t work, uint32_t state, bool crouch) {
  // Read before the first-field setup, so the counter-attack test below uses this field's attack
  // classes.
  const int32_t attacks = GetOtherAttackFlagNoDist(c, work);
  if (first_field(c, state)) {
    add_requests(c, state, CPU_REQ_GUARDING | CPU_REQ_EVADE);
    const int32_t r = Random(c);
    const int32_t a2 = c.ld(state, CpuState::adjust.at(2));
    // Chooses whether this guard may counter: command 1 when the low byte of a fresh draw is below
    // A2*64/10000+16. Example: A2 5000 gives 32+16, so 48 in 256; A2 10000 gives 80.
    c.st(state, CpuState::command, (r & 0xFF) < a2 * 64 / 10000 + 16 ? 1 : 0);
  }
  set_held(c, work, crouch ? KEY_DOWN | KEY_BACK : KEY_BACK);
  // A guard chosen to counter presses punch and kick together once Tension_Cmp against 100 answers
  // non-zero and some attack class is present.
  if (c.ld(state, CpuState::command) == 1 && Tension_Cmp(c, work, 100) != 0 && attacks != 0)
    press(c, work, punch_and_kick(c, work));
  const int32_t coming = GetOtherAttackGFlag(c, work);
  // Not yet in the guard state: the action ends once no attack is coming, else it keeps holding.
  if ((c.ld(work, CharacterWork::status) & STATUS_GUARDING) == 0)
    return coming == 0 ? CPU_FINISHED : CPU_RUNNING;
  const uint32_t status = c.ld(state, CpuState::status);
  c.st(state, CpuState::status, status | CPU_GUARD_HELD);
  // Until GUARD_DONE is set, the counter is stepped back one a field (never below 0), so a guard
  // that is holding does not use up its 30-field limit.
  if ((status & CPU_GUARD_DONE) == 0) {
    const uint8_t counter = c.ld(state, CpuState::counter);
    if (counter > 0) c.st(state, CpuState::counter, uint8_t(counter - 1));
  }
  if (crouch) {
    c.st(state, CpuState::request, c.ld(state, CpuState::request) & ~CPU_REQ_GUARDING);
    // The crouch guard marks itself done as soon as nothing is coming, letting its counter run out
    // the limit.
    if (coming == 0) c.st(state, CpuState::status, c.ld(state, CpuState::status) | CPU_GUARD_HELD | CPU_GUARD_DONE);
    return CPU_RUNNING;
  }
  // The standing guard keeps holding untouched unless a low attack is coming.
  if ((coming & int32_t(kGuardLow)) == 0) return CPU_UNCOUNTED;
  CPUGuardCheck(c, work, state);
  // A low attack makes CPUGuardCheck decide again; if it took a new guard, take_guard has reset
  // the counter to 0 and the uncounted answer is given.
  return c.ld(state, CpuState::counter) == 0 ? CPU_UNCOUNTED : CPU_RUNNING;
}

bool computer_side(Core& c, uint32_t work) {
  const player_data_addr pd = c.ld(work, CharacterWork::player);
  // A work without player data counts as a human side.
  return pd != 0 && c.ld(pd, PlayerData::cpu) != 0;
}

}  // namespace

int32_t CPUNeutral(Core& c, uint32_t work, uint32_t state) {
  // Every walk asks in its first field for a guard check and an evasion search.
  return move_on(c, work, state, CPU_MOVE_NEUTRAL, 0, CPU_REQ_GUARD | CPU_REQ_EVADE);
}

int32_t CPUForward(Core& c, uint32_t work, uint32_t state) {
  move_on(c, work, state, CPU_MOVE_FORWARD, KEY_FORWARD, CPU_REQ_GUARD | CPU_REQ_EVADE);
  hurry(c, state, kForwardAfter, kForwardNear);
  return CPU_RUNNING;
}

int32_t CPUBack(Core& c, uint32_t work, uint32_t state) {
  return move_on(c, work, state, CPU_MOVE_BACK, KEY_BACK, CPU_REQ_GUARD | CPU_REQ_EVADE);
}

int32_t CPUFDash(Core& c, uint32_t work, uint32_t state) {
  // A forward dash asks only for evasion, not a guard check, and hurries from 29999 after 6
  // fields.
  move_on(c, work, state, CPU_MOVE_DASH, KEY_FORWARD, CPU_REQ_EVADE);
  hurry(c, state, kDashAfter, kDashNear);
  return CPU_RUNNING;
}

int32_t CPUBDash(Core& c, uint32_t work, uint32_t state) {
  // A back step asks for nothing.
  return move_on(c, work, state, CPU_MOVE_BACK_STEP, KEY_BACK, 0);
}

int32_t CPUFJump(Core& c, uint32_t work, uint32_t state) {
  return jump(c, work, state, CPU_MOVE_JUMP_FORWARD, KEY_UP | KEY_FORWARD);
}

int32_t CPUBJump(Core& c, uint32_t work, uint32_t state) {
  return jump(c, work, state, CPU_MOVE_JUMP_BACK, KEY_UP | KEY_BACK);
}

int32_t CPUVJump(Core& c, uint32_t work, uint32_t state) { return jump(c, work, state, CPU_MOVE_JUMP_UP, KEY_UP); }

int32_t CPURandAttack(Core& c, uint32_t work, uint32_t state) {
  c.st(state, CpuState::move, CPU_MOVE_ATTACK);
  const uint32_t ks = key_state_of(c, work);
  // Overwrites the pressed keys with the one random button; down is held when bit 0x80 of the
  // field's random value is clear, about half the draws.
  c.st(ks, KeyState::pressed, random_button(c, work));
  c.st(ks, KeyState::held, (c.ld(info(c), CpuInfo::random) & 0x80) == 0 ? KEY_DOWN : 0u);
  return CPU_RUNNING;
}

int32_t CPUSkyRandAttack(Core& c, uint32_t work, uint32_t state) {
  c.st(state, CpuState::move, CPU_MOVE_ATTACK);
  const uint32_t button = random_button(c, work);
  const uint32_t opponent = c.ld(info(c), CpuInfo::enemy);
  // An opponent in the air is hit at once and the action ends.
  if ((c.ld(opponent, CharacterWork::status) & STATUS_AIRBORNE) != 0) {
    press(c, work, button);
    return CPU_FINISHED;
  }
  // While the side's yspeed is below 1 it only waits.
  if (c.ld(work, CharacterWork::yspeed) < 1) return CPU_RUNNING;
  const int32_t r = Random(c);
  // Presses only when the y gap is under 12000 plus a random 0..6300; example: a draw whose low
  // six bits are 10 gives a bar of 13000.
  if (c.ld(info(c), CpuInfo::disty) >= (r & 0x3F) * 100 + kSkyAttackHigh) return CPU_RUNNING;
  press(c, work, button);
  return CPU_RUNNING;
}

int32_t CPUAttack(Core& c, uint32_t work, uint32_t state) {
  if (first_field(c, state)) {
    const uint32_t text = core_addr(c, brc_sym_CpuTexts) + kCpuTextPool.off[CPU_TEXT_ATTACK];
    // Formats the chosen command word into the shared text buffer with the At line, in the first
    // field only.
    clib::G_sprintf_arg1(c, text, uint32_t(c.ld(state, CpuState::command)));
  }
  // Keys are encoded until KEYS_GIVEN is set, which happens once SetCPUStatus reports the attack
  // act was entered.
  if ((c.ld(state, CpuState::status) & CPU_KEYS_GIVEN) == 0) CPUATTACKKEYSET(c, work, state);
  if ((c.ld(state, CpuState::status) & CPU_ATTACK_TAKEN) != 0) {
    CPUEM_Attack(c, work);
    // Both action bits are cleared and KEYS_GIVEN set again, so CPUEM_Attack runs once for each
    // time ATTACK_TAKEN is raised.
    c.st(state, CpuState::status, (c.ld(state, CpuState::status) & ~CPU_ACTION_BITS) | CPU_KEYS_GIVEN);
  }
  // Any of the three drop requests turns the answer to CPU_UNTIMED.
  return (c.ld(state, CpuState::request) & CPU_REQ_DROPS) != 0 ? CPU_UNTIMED : CPU_RUNNING;
}

int32_t CPUSitGuard(Core& c, uint32_t work, uint32_t state) { return ground_guard(c, work, state, true); }

int32_t CPUStandGuard(Core& c, uint32_t work, uint32_t state) { return ground_guard(c, work, state, false); }

int32_t CPUSkyGuard(Core& c, uint32_t work, uint32_t state) {
  const int32_t attacks = GetOtherAttackFlagNoDist(c, work);
  // No high, low or air attack coming ends the sky guard.
  if ((attacks & int32_t(kGuardHigh | kGuardLow | kGuardAir)) == 0) return CPU_FINISHED;
  // A sky guard chosen to counter presses punch and kick only against a non-air attack, and when
  // Tension_Cmp against 1 answers non-zero.
  if ((attacks & int32_t(kGuardAir)) == 0 && c.ld(state, CpuState::command) == 1 && Tension_Cmp(c, work, 1) != 0)
    press(c, work, punch_and_kick(c, work));
  set_held(c, work, KEY_BACK);
  return CPU_RUNNING;
}

void CPUGuardCheck(Core& c, uint32_t work, uint32_t state) {
  const int32_t attacks = GetOtherAttackFlagNoDist(c, work);
  // Drawn even when nothing is coming, so every call takes one Random draw.
  const int32_t r = Random(c);
  if (attacks != 0) {
    // Two levels share a row; level 32 gives 16, clamped to the last row 15.
    const uint32_t row = std::min<uint32_t>(c.ld(state, CpuState::cpulvl) / 2u, CPU_GUARD_ROWS - 1);
    const uint32_t at = core_addr(c, brc_sym_CpuGuardTable) + row * CpuGuardRow::bytes;
    int32_t chance = c.ld(at, CpuGuardRow::base);
    const uint8_t divisor = c.ld(at, CpuGuardRow::divisor);
    if (divisor == 0) {
      // Outside the table's data: the level's base chance alone, as if A0 added nothing.
      core_note(c, "cpu: guard table row %u has divisor 0; the base chance alone", row);
    } else {
      // Example: divisor 40 makes the step 10000/40 = 250, so A0 5000 adds 20 to the base chance.
      chance += c.ld(state, CpuState::adjust.at(0)) / (10000 / divisor);
    }
    // The chance is out of 256, against the low byte of the draw.
    if ((r & 0xFF) < chance) {
      if (airborne(c, work)) {
        const int32_t r2 = Random(c);
        const ee_f64 drawn = ee_soft_litodp(c, r2 & 0xFF);
        const ee_f64 bar = ee_soft_dpmul(c, drawn, kThreeQuarters);
        const ee_f64 have = ee_soft_litodp(c, chance);
        const int32_t order = ee_soft_dpcmp(c, have, bar);
        // The sky guard counters (command 1) when the chance beats three quarters of a second
        // draw; example: draw 200 gives 150, so chance 160 counters.
        take_guard(c, state, core_fn_addr(c, CPUSkyGuard), order > 0 ? 1 : 0);
      } else {
        uint32_t action = 0;
        const bool high = (attacks & int32_t(kGuardHigh)) != 0;
        const bool low = (attacks & int32_t(kGuardLow)) != 0;
        if (high && low) {
          const int32_t r3 = Random(c);
          // Against both high and low the stand guard is taken three times in four, the crouch
          // guard once.
          action = (r3 & 3) != 0 ? core_fn_addr(c, CPUStandGuard) : core_fn_addr(c, CPUSitGuard);
        } else if (low) {
          action = core_fn_addr(c, CPUSitGuard);
        } else if (high) {
          action = core_fn_addr(c, CPUStandGuard);
        }
        if (action != 0) take_guard(c, state, action, 0);
      }
    }
  }
  // The guard request is spent whether or not a guard was taken.
  c.st(state, CpuState::request, c.ld(state, CpuState::request) & ~CPU_REQ_GUARD);
}

void CPUATTACKKEYSET(Core& c, uint32_t work, uint32_t state) {
  const uint32_t ks = key_state_of(c, work);
  // The key state is cleared first, so only the command's bits are pressed this field.
  c.st(ks, KeyState::pressed, 0u);
  c.st(ks, KeyState::held, 0u);
  const int32_t command = c.ld(state, CpuState::command);
  struct bit {
    int32_t command;
    int32_t button;  // a button's mask, or -1 for a direction
    uint32_t key;
  };
  static constexpr bit kBits[] = {
      {CPU_KEY_PUNCH, BUTTON_PUNCH, 0},      {CPU_KEY_KICK, BUTTON_KICK, 0},
      {CPU_KEY_SLASH, BUTTON_SLASH, 0},      {CPU_KEY_HIGH_SLASH, BUTTON_HIGH_SLASH, 0},
      {CPU_KEY_UP, -1, KEY_UP},              {CPU_KEY_DOWN, -1, KEY_DOWN},
      {CPU_KEY_BACK, -1, KEY_BACK},          {CPU_KEY_FORWARD, -1, KEY_FORWARD},
  };
  for (const bit& b : kBits) {
    if ((command & b.command) == 0) continue;
    // Direction bits press their key; button bits press that side's keymask entry for the button
    // index.
    press(c, work, b.button < 0 ? b.key : button_mask(c, work, uint32_t(b.button)));
  }
  const uint32_t pressed = c.ld(ks, KeyState::pressed);
  // Released and held are both set to exactly what was pressed.
  c.st(ks, KeyState::released, pressed);
  c.st(ks, KeyState::held, pressed);
}

int32_t SearchEvasionObject(Core& c, uint32_t work) {
  const work_addr opponent = enemy_player(c, work);
  // Rows are matched against the opponent's idno, and objects must be on the opponent's side.
  const int16_t chara = int16_t(c.ld(opponent, CharacterWork::idno));
  const uint8_t side = c.ld(opponent, CharacterWork::side);
  const bool facing_plus = c.ld(work, CharacterWork::direction) == 1;
  const int32_t x = c.ld(work, CharacterWork::posx);
  const int32_t y = c.ld(work, CharacterWork::posy);
  for (uint32_t rec = core_addr(c, brc_sym_CpuEvasionTable);; rec += CpuEvasionRow::bytes) {
    const int16_t id = c.ld(rec, CpuEvasionRow::chr);
    if (id == 0) return 0;
    if (id != chara) continue;
    const int16_t idno = c.ld(rec, CpuEvasionRow::idno);
    const int16_t actno = c.ld(rec, CpuEvasionRow::actno);
    uint32_t found = 0;
    // The first live object matching the row's idno and act is the one measured; later matches are
    // not tried.
    for (work_addr o : pool_works(object_works(c), OBJECT_WORKS)) {
      auto w = c.record<CharacterWork>(o);
      if ((w.ld(CharacterWork::status) & STATUS_ALIVE) == 0 || w.ld(CharacterWork::side) != side) continue;
      if (int16_t(w.ld(CharacterWork::idno)) != idno || int16_t(w.ld(CharacterWork::actno)) != actno) continue;
      found = o;
      break;
    }
    if (found == 0) {
      // With no such object the brc_sym_SearchProc word is zeroed and the next row is tried.
      c.st_u32(core_addr(c, brc_sym_SearchProc), 0);
      continue;
    }
    const int32_t ox = c.ld(found, CharacterWork::posx);
    // dx is measured toward the side's facing and divided by 100; example: facing plus with the
    // object 25000 ahead gives 250, inside bounds of 100 and 300.
    const int32_t dx = (facing_plus ? ox - x : x - ox) / 100;
    const int32_t dy = c.ld(found, CharacterWork::posy) - y;
    // Both x bounds are exclusive, while the height test allows exactly 14999.
    if (c.ld(rec, CpuEvasionRow::low) < dx && dx < c.ld(rec, CpuEvasionRow::high) &&
        (dy < 0 ? -dy : dy) <= kEvadeHeight)
      return c.ld(rec, CpuEvasionRow::answer);
  }
}

void SetCPUStatus(Core& c, uint32_t work, uint32_t bits) {
  // Human sides are ignored, so act code can call this for any work.
  if (!computer_side(c, work)) return;
  const uint32_t state = cpu_state_of(c, work);
  c.st(state, CpuState::status, c.ld(state, CpuState::status) | bits);
}

namespace {
// The fourteen actions are registered under the CpuActionFn shape, so the addresses that
// core_fn_addr gives, as take_guard stores in CpuState::action, can be called as actions.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CpuActionFn, CPUNeutral, 0),      CORE_FN_AS(CpuActionFn, CPUForward, 0),
    CORE_FN_AS(CpuActionFn, CPUBack, 0),         CORE_FN_AS(CpuActionFn, CPUFDash, 0),
    CORE_FN_AS(CpuActionFn, CPUBDash, 0),        CORE_FN_AS(CpuActionFn, CPUFJump, 0),
    CORE_FN_AS(CpuActionFn, CPUBJump, 0),        CORE_FN_AS(CpuActionFn, CPUVJump, 0),
    CORE_FN_AS(CpuActionFn, CPURandAttack, 0),   CORE_FN_AS(CpuActionFn, CPUSkyRandAttack, 0),
    CORE_FN_AS(CpuActionFn, CPUAttack, 0),       CORE_FN_AS(CpuActionFn, CPUSitGuard, 0),
    CORE_FN_AS(CpuActionFn, CPUStandGuard, 0),   CORE_FN_AS(CpuActionFn, CPUSkyGuard, 0),
    CORE_FN(CPUGuardCheck, 0),                   CORE_FN(CPUATTACKKEYSET, 0),
    CORE_FN(SearchEvasionObject, 0),             CORE_FN(SetCPUStatus, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_cpu_actions = kFunctions;
