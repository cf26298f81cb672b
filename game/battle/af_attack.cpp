// The attack frame commands; see af_attack.h.
#include "game/battle/af_attack.h"

#include <array>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/damage.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/guard.h"
#include "game/battle/player_colli.h"
#include "game/battle/relations.h"
#include "game/draw/packet.h"
#include "game/runtime/frame.h"
#include "game/battle/rows/af_attack.h"

namespace {

// Six down-flag bits, one per index that af_SETDOWNFLAG accepts. The handler never reads this
// array directly: it reads the little-endian copy that kData publishes under brc_sym_DownFlagBits,
// so that data must be written into core memory before the command runs.
constexpr std::array<uint16_t, DOWNFLAG_ENTRIES> kDownFlags = {0x0001, 0x0010, 0x0400, 0x0800, 0x1000, 0x4000};
// The byte image of kDownFlags that kData registers. Its size is two bytes per entry, so the
// handler's index i finds entry i in core memory.
constexpr auto kDownFlagBytes = le_bytes(kDownFlags);
// Addresses the 16-bit entries of the published table from offset 0, so .at(i) reads the entry
// that kDownFlags holds at index i.
constexpr field_array<uint16_t, DOWNFLAG_ENTRIES> kDownFlagAt{0};

// The extra box af_SETCOLLISIONDATA 1 gives: a thin strip 20 pixels wide at the work's feet.
constexpr int32_t kStripX = -1000, kStripY = -2, kStripWidth = 2000, kStripHeight = 4, kStripKind = 1;
// Indexed directly by the mode byte in af_ENEMYDAMAGE. Slot 1 is never read, because mode 1
// returns before the hit, and modes above 3 return before the index.
constexpr uint32_t kEnemyDamageFlags[] = {0, 0, ANIMEFLAG_PIERCE, 0x4};  // by mode 0, 2, 3 (1 is not a hit)

// Read-modify-write of the whole status word: ORs the bits in when on is true and masks them out
// when it is false. With bits 0 the word is stored back unchanged.
void set_status(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t s = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, on ? s | bits : s & ~bits);
}

template <class F>
void hit_param_word(Core& c, uint32_t work, uint32_t cmd, F f) {
  const uint32_t param = c.ld(work, CharacterWork::hitparam);
  if (param == 0) return;
  c.st(param, f, c.ld(cmd, AfArgs::value));
}

}  // namespace

// Hands the unsigned word at +2 to SetDamage, so a word with its top bit set arrives as a value
// above 32767, not as a negative one.
void af_SET_DAMAGE(Core& c, uint32_t work, uint32_t cmd) { SetDamage(c, work, c.ld(cmd, AfArgs::uvalue)); }

void af_SET_LEVEL(Core& c, uint32_t work, uint32_t cmd) {
  // The signed word is stored as 16 bits unsigned, so -2 becomes 0xFFFE.
  c.st(work, CharacterWork::atklevel, uint16_t(c.ld(cmd, AfArgs::value)));
}

// Mode 1 keeps every bit of the current animeflags except the three type bits and takes those from
// the word at +4. Any other mode replaces the whole word. For example, flags 0x80001401 with word
// 0x12340800 give 0x80000801 in mode 1 and 0x12340800 in mode 0.
void af_SET_ACTTYPE(Core& c, uint32_t work, uint32_t cmd) {
  constexpr uint32_t kTypes = ANIMEFLAG_TYPE10 | ANIMEFLAG_TYPE11 | ANIMEFLAG_TYPE12;
  const uint32_t f = c.ld(cmd, AfArgs::word4);
  if (c.ld(cmd, AfArgs::mode) == 1) {
    c.st(work, CharacterWork::animeflags, (c.ld(work, CharacterWork::animeflags) & ~kTypes) | (f & kTypes));
  } else {
    c.st(work, CharacterWork::animeflags, f);
  }
}

// The limit is the mode byte. RenewalCollision reads it, and the tests show it lets the attack hit
// again only while hitcount is below hitlimit, so a limit of 0 never renews.
void af_SETMAXHIT(Core& c, uint32_t work, uint32_t cmd) { c.st(work, CharacterWork::hitlimit, c.ld(cmd, AfArgs::mode)); }

void af_RENEWAL_COLLISION(Core& c, uint32_t work, uint32_t) { RenewalCollision(c, work); }

void af_SETCOLLISIONDATA(Core& c, uint32_t work, uint32_t cmd) {
  // Only mode 1 adds the foot strip. Every other mode returns without touching excollision.
  if (c.ld(cmd, AfArgs::mode) != 1) return;
  SetExCollision(c, work, kStripX, kStripY, kStripWidth, kStripHeight, kStripKind);
}

// Mode 0 ORs byte 2 into actflags. Any other mode starts from 0, so byte 2 replaces the flags:
// 0x41 with mark 0x12 becomes 0x53 in mode 0 and 0x12 in mode 1.
void af_SETMARK(Core& c, uint32_t work, uint32_t cmd) {
  const uint8_t m = c.ld(cmd, AfArgs::byte2);
  const uint8_t old = c.ld(cmd, AfArgs::mode) == 0 ? c.ld(work, CharacterWork::actflags) : uint8_t(0);
  c.st(work, CharacterWork::actflags, uint8_t(old | m));
}

// Clears the bits of byte 2 whatever the mode byte holds, so 0x53 with mask 0x41 becomes 0x12.
// Bits of the mask that are already clear change nothing.
void af_SETMASK(Core& c, uint32_t work, uint32_t cmd) {
  c.st(work, CharacterWork::actflags, uint8_t(c.ld(work, CharacterWork::actflags) & ~c.ld(cmd, AfArgs::byte2)));
}

void af_TENSION(Core& c, uint32_t work, uint32_t cmd) {
  // Byte 2 always becomes the work's tension gain, even for a work without PlayerData. The mode
  // byte g is both the player's tension mark and the switch that arms it.
  auto w = c.record<CharacterWork>(work);
  const uint8_t g = c.ld(cmd, AfArgs::mode);
  w.st(CharacterWork::tensiongain, c.ld(cmd, AfArgs::byte2));
  const player_data_addr player = w.ld(CharacterWork::player);
  // A work with no PlayerData (player 0) keeps only its gain byte. Nothing is stored through
  // address 0.
  if (player == 0) return;
  c.st(player, PlayerData::tensionmark, g);
  // The header's own word decides, not the work's copy a frame command may have rewritten.
  const bool special = (c.ld(w.ld(CharacterWork::anime), AnimeHeader::animeflags) & ANIMEFLAG_MAX_TENSION) != 0;
  // Only TENSION_MARK_ARMED changes; the other moveflags bits are kept. The mark is armed only
  // when g is nonzero and the header carries ANIMEFLAG_MAX_TENSION, and it is cleared in every
  // other case.
  const int16_t flags = c.ld(player, PlayerData::moveflags);
  c.st(player, PlayerData::moveflags,
       int16_t(g != 0 && special ? flags | TENSION_MARK_ARMED : flags & ~TENSION_MARK_ARMED));
}

void af_DOWN_X(Core& c, uint32_t work, uint32_t cmd) { hit_param_word(c, work, cmd, HitParam::down_x); }
void af_DOWN_Y(Core& c, uint32_t work, uint32_t cmd) { hit_param_word(c, work, cmd, HitParam::down_y); }
void af_DOWN_GRAV(Core& c, uint32_t work, uint32_t cmd) { hit_param_word(c, work, cmd, HitParam::down_grav); }
void af_SET_DOWNTIME(Core& c, uint32_t work, uint32_t cmd) { hit_param_word(c, work, cmd, HitParam::down_time); }
void af_FAINT(Core& c, uint32_t work, uint32_t cmd) { hit_param_word(c, work, cmd, HitParam::faint); }
void af_KEZURI(Core& c, uint32_t work, uint32_t cmd) { hit_param_word(c, work, cmd, HitParam::kezuri); }
void af_DAMAGEHOSEI(Core& c, uint32_t work, uint32_t cmd) { hit_param_word(c, work, cmd, HitParam::hosei); }

void af_SETDOWNFLAG(Core& c, uint32_t work, uint32_t cmd) {
  const uint32_t param = c.ld(work, CharacterWork::hitparam);
  if (param == 0) return;
  // The mode byte is the table index. Indices 6 to 255 return without a store.
  const uint32_t i = c.ld(cmd, AfArgs::mode);
  if (i >= DOWNFLAG_ENTRIES) return;
  const uint16_t bit = c.ld(core_addr(c, brc_sym_DownFlagBits), kDownFlagAt.at(i));
  // ORs the table bit into downflag and never clears any bit. Starting from 0x8002, index 1 gives
  // 0x8012 and index 5 gives 0xC002.
  c.st(param, HitParam::downflag, uint16_t(c.ld(param, HitParam::downflag) | bit));
}

void af_DO_NOT_CHECK_ATTACK(Core& c, uint32_t work, uint32_t) { set_status(c, work, STATUS_NO_ATTACK, true); }
// Sets the same status bit that af_REVIVEDAMAGE clears, so these two commands pair as on and off.
void af_DO_NOT_CHECK_DAMAGE(Core& c, uint32_t work, uint32_t) { set_status(c, work, STATUS_WIN, true); }
void af_REVIVEDAMAGE(Core& c, uint32_t work, uint32_t) { set_status(c, work, STATUS_WIN, false); }

void af_ASTFLAGCONTROL(Core& c, uint32_t work, uint32_t cmd) {
  const uint8_t k = c.ld(cmd, AfArgs::mode);
  // Kind 0 picks STATUS_AST_A and kind 1 picks STATUS_AST_B. Any other kind gives bits 0, which
  // set_status leaves unchanged. The signed word at +2 switches the bit, so any nonzero word,
  // including -1, turns it on.
  const uint32_t bit = k == 0 ? STATUS_AST_A : k == 1 ? STATUS_AST_B : 0;
  set_status(c, work, bit, c.ld(cmd, AfArgs::value) != 0);
}

void af_MUTEKI(Core& c, uint32_t work, uint32_t cmd) {
  // Byte 2 becomes the player's invincible value, and the bytes at +1 and +3 are ignored.
  // STATUS_NO_HIT is only ever set here, never cleared.
  c.st(c.ld(work, CharacterWork::player), PlayerData::invincible, c.ld(cmd, AfArgs::byte2));
  set_status(c, work, STATUS_NO_HIT, true);
}

void af_NOTHROW(Core& c, uint32_t work, uint32_t cmd) {
  // The whole word at +2 decides, so 0x100 turns throw immunity on even though byte 2 is zero.
  set_status(c, work, STATUS_NO_THROW, c.ld(cmd, AfArgs::value) != 0);
}

void hold_common_guard(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  // Installs CmnGuardAct as the player's interrupt callback, replaces guardflags outright, and
  // swaps ATTACK_NORMAL_BEGIN for ATTACK_GUARD_STANCE while keeping every other attackflags bit.
  c.st(w.ld(CharacterWork::player), PlayerData::interruptcallback, core_fn_addr(c, CmnGuardAct));
  w.st(CharacterWork::guardflags, GUARD_STANCE_FLAGS);
  w.st(CharacterWork::attackflags, (w.ld(CharacterWork::attackflags) & ~ATTACK_NORMAL_BEGIN) | ATTACK_GUARD_STANCE);
}

void af_GUARD(Core& c, uint32_t work, uint32_t cmd) {
  // Any nonzero mode takes the common guard. Mode 0 drops it.
  if (c.ld(cmd, AfArgs::mode) != 0) {
    hold_common_guard(c, work);
    return;
  }
  auto w = c.record<CharacterWork>(work);
  const player_data_addr player = w.ld(CharacterWork::player);
  const uint32_t flags = w.ld(CharacterWork::attackflags);
  // Releasing zeroes guardflags, the stance bit, the player's ex_check and its interrupt callback.
  // ATTACK_NORMAL_BEGIN is not restored, so a begin bit cleared by the guard stays cleared.
  w.st(CharacterWork::guardflags, uint16_t(0));
  w.st(CharacterWork::attackflags, flags & ~ATTACK_GUARD_STANCE);
  c.st(player, PlayerData::ex_check, 0u);
  c.st(player, PlayerData::interruptcallback, 0u);
}

void af_DELETE_ITTAI(Core& c, uint32_t work, uint32_t) { DeleteIttai(c, work); }

void af_ENEMYDAMAGE(Core& c, uint32_t work, uint32_t cmd) {
  const uint8_t mode = c.ld(cmd, AfArgs::mode);
  const work_addr enemy = enemy_player(c, work);
  // Mode 1 only stores byte 2 as the enemy player's bounddamage. It deals no damage and does not
  // touch the enemy's status.
  if (mode == 1) {
    c.st(c.ld(enemy, CharacterWork::player), PlayerData::bounddamage, c.ld(cmd, AfArgs::byte2));
    return;
  }
  if (mode == 4) {
    // Health is widened to 32 bits and the unsigned word d can be up to 65535, so h - d cannot
    // wrap before the floor of 1. For example, 100 - 500 leaves 1, and a work already at 1 stays
    // at 1.
    const int32_t h = c.ld(work, CharacterWork::vital);
    const int32_t d = c.ld(cmd, AfArgs::uvalue);
    c.st(work, CharacterWork::vital, int16_t(h - d < 1 ? 1 : h - d));
    // Mode 4 costs the work itself and leaves the enemy's health alone, yet it still marks the
    // enemy with STATUS_HALF_DAMAGE.
    set_status(c, enemy, STATUS_HALF_DAMAGE, true);
    return;
  }
  // Modes 5 to 255 do nothing. The remaining modes 0, 2 and 3 deal the unsigned word as damage to
  // the enemy.
  if (mode > 3) return;
  // The hit record the game builds on its stack: only the attack flags set.
  guest_frame record(c, AttackAttr::bytes, true);
  // The record is zeroed and only its animeflags word is filled in, from the mode's slot of
  // kEnemyDamageFlags. The tests show the stack pointer is back where it was once the call
  // returns.
  c.st(record.addr(), AttackAttr::animeflags, kEnemyDamageFlags[mode]);
  PlayerDamage(c, enemy, c.ld(cmd, AfArgs::uvalue), record.addr());
  // Set after PlayerDamage, so the half-damage mark does not apply to this hit.
  set_status(c, enemy, STATUS_HALF_DAMAGE, true);
}

namespace {
// Every handler here is registered with the AfHandlerFn signature, so the frame interpreter can
// call each one by its core address.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(AfHandlerFn, af_SET_DAMAGE, 0),        CORE_FN_AS(AfHandlerFn, af_SET_LEVEL, 0),
    CORE_FN_AS(AfHandlerFn, af_SET_ACTTYPE, 0),       CORE_FN_AS(AfHandlerFn, af_SETMAXHIT, 0),
    CORE_FN_AS(AfHandlerFn, af_RENEWAL_COLLISION, 0), CORE_FN_AS(AfHandlerFn, af_SETCOLLISIONDATA, 0),
    CORE_FN_AS(AfHandlerFn, af_SETMARK, 0),           CORE_FN_AS(AfHandlerFn, af_SETMASK, 0),
    CORE_FN_AS(AfHandlerFn, af_TENSION, 0),           CORE_FN_AS(AfHandlerFn, af_DOWN_X, 0),
    CORE_FN_AS(AfHandlerFn, af_DOWN_Y, 0),            CORE_FN_AS(AfHandlerFn, af_DOWN_GRAV, 0),
    CORE_FN_AS(AfHandlerFn, af_SET_DOWNTIME, 0),      CORE_FN_AS(AfHandlerFn, af_FAINT, 0),
    CORE_FN_AS(AfHandlerFn, af_KEZURI, 0),            CORE_FN_AS(AfHandlerFn, af_DAMAGEHOSEI, 0),
    CORE_FN_AS(AfHandlerFn, af_SETDOWNFLAG, 0),       CORE_FN_AS(AfHandlerFn, af_DO_NOT_CHECK_ATTACK, 0),
    CORE_FN_AS(AfHandlerFn, af_DO_NOT_CHECK_DAMAGE, 0), CORE_FN_AS(AfHandlerFn, af_REVIVEDAMAGE, 0),
    CORE_FN_AS(AfHandlerFn, af_ASTFLAGCONTROL, 0),    CORE_FN_AS(AfHandlerFn, af_MUTEKI, 0),
    CORE_FN_AS(AfHandlerFn, af_NOTHROW, 0),           CORE_FN_AS(AfHandlerFn, af_GUARD, 0),
    CORE_FN_AS(AfHandlerFn, af_DELETE_ITTAI, 0),      CORE_FN_AS(AfHandlerFn, af_ENEMYDAMAGE, 0),
};
// Publishes the down-flag bytes under brc_sym_DownFlagBits, the symbol af_SETDOWNFLAG reads its
// bits from.
const core_data kData[] = {{brc_sym_DownFlagBits, kDownFlagBytes.data(), uint32_t(kDownFlagBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_af_attack = kFunctions;
const std::span<const core_data> brc_data_af_attack = kData;
