// The sound, cancel and creation frame commands; see af_flow.h.
#include "game/battle/af_flow.h"

#include "game/battle/acts.h"
#include "game/battle/af_attack.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/score.h"
#include "game/chars/ax_chain.h"
#include "game/chars/zt_shadow.h"
#include "game/menus/gallery.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "game/records/rows/info.h"
#include "game/system/rows/game_info.h"

namespace {

// af_RQ_SOUND's flag byte.
constexpr uint8_t kSoundCommon = 0x1, kSoundPrivate = 0x2, kSoundVoice = 0x4;
// Bits 4 and 5 of the flag byte: the chance gate runs only when they read exactly 0x10, so a flag
// with both bits set (0x30) plays with no draw at all.
constexpr uint8_t kSoundChanceMask = 0x30, kSoundChance = 0x10;

// Only bit 0 of the side's character-kind byte is tested, so a kind byte of 2 counts as plain and
// 1 or 3 as the variant.
constexpr uint8_t kKindVariant = 0x1;  // the character-kind byte's bit some commands test
// ATTACK_VEBALL, ATTACK_SPECIAL_CANCEL, ATTACK_CHAIN_NORMAL and ATTACK_CHAIN_CANCEL together; a
// mode-0 back motion clears them all and then sets ATTACK_SPECIAL_CANCEL again.
constexpr uint32_t kBackMotionCleared = 0x4430;
constexpr uint16_t kGuardAll = GUARD_ALL;
constexpr uint32_t kAttackNoPush = 0x2000;  // `animeflags`: cleared by a back motion

// Tension spent by one super-move flash, with the gauge floored at 0: 7000 leaves 2000, and 3000
// or 5000 leaves 0.
constexpr int16_t kFlashTension = 5000;
// The least tension the instant-kill switch leaves once it is armed; a fuller gauge is kept as it
// is.
constexpr int16_t kKillArmTension = 1000;
// The flash effect's y offset from its parent; the larger offset is used only for the work whose
// idno equals kTallCharacter.
constexpr int32_t kFlashY = -8000, kFlashYTall = -16000;
constexpr int32_t kTallCharacter = 18;
// The sound played by the flash: kFlashSound for mode 0, kFlashSoundModed for any other mode that
// reaches flash().
constexpr int32_t kFlashSound = 50, kFlashSoundModed = 52;
constexpr uint32_t kFlashFlags = EFFECT_FROM_PARENT | EFFECT_ACTWORK;
constexpr uint32_t kChainFirstFlags = EFFECT_FIRST_POINT | EFFECT_ACTWORK;
constexpr uint32_t kChainFlags = EFFECT_ACTWORK;
constexpr uint32_t kChainTipFlags = EFFECT_ACT | EFFECT_ACTWORK;
// The act that FIXEDEFFECT mode 3 searches for, so the chain kill only reaches links still in act
// 0.
constexpr int32_t kChainLinkAct = 0;
// FIXEDEFFECT mode 8 sets kMarkedObjectBit in the actwork of the side's first object of this kind.
constexpr int32_t kMarkedObjectKind = 35;
constexpr int16_t kMarkedObjectBit = 0x100;
constexpr uint8_t kChrByteMode9 = 4;
// Multiplies extra-point x offsets into position units, so a point at x −30 moves the enemy 3000.
constexpr int32_t kUnitsPerPixel = 100;

// Reads the character-kind entry of the work's own side, so the two sides can differ.
uint8_t kind_byte(Core& c, uint32_t work) {
  return c.ld(brc_sym_userinfo, UserInfo::character_kind.at(c.ld(work, CharacterWork::side)));
}

// The clear is applied before the set, so a bit named in both masks ends up set.
void set_attack(Core& c, uint32_t work, uint32_t clear, uint32_t set) {
  c.st(work, CharacterWork::attackflags, (c.ld(work, CharacterWork::attackflags) & ~clear) | set);
}

// The hit or guard sound slots: the first while its mode byte is 0, else the second.
void se_slot(Core& c, uint32_t work, uint32_t cmd, HitParam::field_array<uint8_t, 2> sound,
             HitParam::field_array<uint8_t, 2> mode) {
  // A work with no hit parameters takes no sound; the command is dropped.
  const uint32_t param = c.ld(work, CharacterWork::hitparam);
  if (param == 0) return;
  // Slot 0 is filled for as long as its mode byte is 0. Once that byte is nonzero, every later
  // command overwrites slot 1, and slot 0 is never reached again.
  const uint32_t j = c.ld(param, mode.at(0)) == 0 ? 0 : 1;
  // The sound id comes from the byte after the command id, and its mode from byte 2.
  c.st(param, sound.at(j), c.ld(cmd, AfArgs::mode));
  c.st(param, mode.at(j), c.ld(cmd, AfArgs::byte2));
}

void voice(Core& c, uint32_t work, uint32_t cmd, HitParam::field<uint8_t> v, HitParam::field<uint8_t> chance) {
  // The voice id is read from the mode byte and its chance from byte 3; nothing is written without
  // hit parameters.
  const uint32_t param = c.ld(work, CharacterWork::hitparam);
  if (param == 0) return;
  c.st(param, v, c.ld(cmd, AfArgs::mode));
  c.st(param, chance, c.ld(cmd, AfArgs::byte3));
}

// A voice of the work's side cuts the side's voice still playing; a knocked-out side says nothing.
void side_voice(Core& c, uint32_t work, int32_t s) {
  // Reads the vital of the player the work belongs to, so an object speaks for its fighter and
  // falls silent with it.
  if (c.ld(GetParentPlayer(c, work), CharacterWork::vital) < 1) return;
  voice_off(c, work);
  voice_request(c, work, s);
}

// The instant-kill switch: off again when armed, refused by a gallery challenge without it, else
// armed with at least 1,000 tension.
void kill_switch(Core& c, uint32_t player) {
  auto p = c.record<PlayerData>(player);
  // Only the value 1 counts as armed. Any other value, 2 for example, goes on to be armed.
  if (p.ld(PlayerData::itigekimode) == 1) {
    p.st(PlayerData::itigekimode, uint8_t(0));
    p.st(PlayerData::tension, int16_t(0));
    return;
  }
  // The gallery check applies only to a human player (cpu 0). A computer side is armed whatever
  // the gallery switch says.
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_GALLERY) != 0 && p.ld(PlayerData::cpu) == 0) {
    const uint32_t g = c.ld_u32(core_addr(c, brc_sym_gl_info));
    // The switch entry read is index 1 when the gallery's side is 0, and index 0 otherwise.
    const uint32_t on = GalleryInfo::switches.at(c.ld(g, GalleryInfo::side) == 0 ? 1 : 0).in(g);
    if (c.ld(on, GallerySwitches::instant_kill) == 0) {
      p.st(PlayerData::itigekimode, uint8_t(0));
      return;
    }
  }
  p.st(PlayerData::itigekimode, uint8_t(1));
  if (p.ld(PlayerData::tension) < kKillArmTension) p.st(PlayerData::tension, kKillArmTension);
}

void flash(Core& c, uint32_t work, int32_t id, uint8_t mode) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  const int16_t t = c.ld(player, PlayerData::tension);
  // Subtracts the flash cost without going below zero.
  c.st(player, PlayerData::tension, int16_t(t < kFlashTension ? 0 : t - kFlashTension));
  // A zeroed parameter block on the guest stack. Fields left unwritten, such as act, stay 0 for
  // EffectCreate.
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(kFlashFlags));
  c.st(param.addr(), EffectCreateParam::x, 0);
  c.st(param.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::idno) == kTallCharacter ? kFlashYTall : kFlashY);
  // An id word of 0 falls back to KAKUSEI_FLASH_DEFAULT_ID.
  c.st(param.addr(), EffectCreateParam::actwork, int16_t(id == 0 ? KAKUSEI_FLASH_DEFAULT_ID : id));
  EffectCreate(c, work, KAKUSEI_FLASH_KIND, param.addr());
  const work_addr enemy = enemy_player(c, work);
  // Marks the opponent, not the work itself, as flashed; its other attack bits are kept.
  set_attack(c, enemy, 0, ATTACK_FLASHED);
  sound_request(c, mode != 0 ? kFlashSoundModed : kFlashSound);
}

// The chain: links hung one from the other, the first from the work, then the tip on the last.
void chain(Core& c, uint32_t work, int32_t act) {
  // One parameter block is reused for every link and the tip. Each pass rewrites flags and
  // actwork, and the tip adds act.
  guest_frame param(c, EffectCreateParam::bytes, true);
  uint32_t last = work;
  for (int32_t i = 0; i < CHAIN_LINKS; ++i) {
    c.st(param.addr(), EffectCreateParam::flags, int32_t(i == 0 ? kChainFirstFlags : kChainFlags));
    c.st(param.addr(), EffectCreateParam::actwork, int16_t(i));
    // Each link is created with the previous one as its parent, so the links form one hanging
    // line. Only the first link, made from the work, carries EFFECT_FIRST_POINT. actwork numbers
    // the links 0 to 29.
    last = EffectCreate(c, last, AX_CHAIN_KIND, param.addr());
  }
  c.st(param.addr(), EffectCreateParam::flags, int32_t(kChainTipFlags));
  c.st(param.addr(), EffectCreateParam::actwork, int16_t(CHAIN_LINKS));
  c.st(param.addr(), EffectCreateParam::act, uint16_t(act));
  // The tip comes from the object pool rather than the effect pool. It hangs from the last link,
  // with actwork CHAIN_LINKS and the command's value as its act.
  ObjectCreateA(c, last, AX_CHAIN_KIND, param.addr());
}

// Puts the enemy at the work's extra point v, unless it is in the air.
void attach(Core& c, uint32_t work, int32_t v) {
  const work_addr enemy = enemy_player(c, work);
  if (c.ld(enemy, CharacterWork::status) & STATUS_AIRBORNE) return;
  // v selects among the work's extra points; when no such point exists the enemy stays where it
  // is.
  const uint32_t point = Get_GCLExNo(c, work, v);
  if (point == 0) return;
  int32_t dx = int32_t(c.ld(point, GclEntry::x)) * kUnitsPerPixel;
  // Direction 1 mirrors the offset: a point at x −30 gives +3000.
  if (c.ld(work, CharacterWork::direction) == 1) dx = -dx;
  // Only posx is changed; the enemy's height is untouched.
  c.st(enemy, CharacterWork::posx, c.ld(work, CharacterWork::posx) + dx);
}

}  // namespace

void af_RQ_SOUND(Core& c, uint32_t work, uint32_t cmd) {
  const int32_t s = c.ld(cmd, AfArgs::mode);
  const uint8_t f = c.ld(cmd, AfArgs::byte2);
  const uint8_t chance = c.ld(cmd, AfArgs::byte3);
  // The draw's low byte must not exceed the chance. With chance 255 the sound always plays, and
  // with chance 1 a draw above 1 loses. A chance of 0 skips the draw and leaves the seed
  // unchanged.
  if ((f & kSoundChanceMask) == kSoundChance && chance != 0) {
    if (chance < (Random(c) & 0xFF)) return;
  }
  // The kinds are tried in the order common, voice, private, so a flag with several kind bits
  // plays only the first of them. A flag with none of these bits plays nothing.
  if (f & kSoundCommon) {
    sound_request(c, s);
  } else if (f & kSoundVoice) {
    side_voice(c, work, s);
  } else if (f & kSoundPrivate) {
    privatese_request(c, work, s);
  }
}

void af_DAMAGE_VOICE(Core& c, uint32_t work, uint32_t cmd) {
  voice(c, work, cmd, HitParam::dmgvoice, HitParam::dmgvoice_chance);
}
void af_GUARD_VOICE(Core& c, uint32_t work, uint32_t cmd) {
  voice(c, work, cmd, HitParam::guardvoice, HitParam::guardvoice_chance);
}
void af_ENEMY_HIT_SE_MODE(Core& c, uint32_t work, uint32_t cmd) {
  se_slot(c, work, cmd, HitParam::hitse, HitParam::hitsemode);
}
void af_ENEMY_GUARD_SE_MODE(Core& c, uint32_t work, uint32_t cmd) {
  se_slot(c, work, cmd, HitParam::guardse, HitParam::guardsemode);
}

void af_CHAIN_CANCEL(Core& c, uint32_t work, uint32_t cmd) {
  // Mode 1 closes the chain window. Modes 2 and 3 swap the normal chain for special cancels,
  // though mode 3 does nothing for a variant kind. Every other mode opens the chain window.
  switch (c.ld(cmd, AfArgs::mode)) {
    case 1:
      set_attack(c, work, ATTACK_CHAIN_CANCEL, 0);
      return;
    case 3:
      if (kind_byte(c, work) & kKindVariant) return;
      [[fallthrough]];
    case 2:
      set_attack(c, work, ATTACK_CHAIN_NORMAL, ATTACK_SPECIAL_CANCEL);
      return;
    default:
      set_attack(c, work, 0, ATTACK_CHAIN_CANCEL);
  }
}

void af_JUMPCANCEL(Core& c, uint32_t work, uint32_t cmd) {
  const uint8_t mode = c.ld(cmd, AfArgs::mode);
  if (mode == 1) {
    set_attack(c, work, 0, ATTACK_JUMP_CANCEL);
  } else if (mode == 2) {
    if (kind_byte(c, work) & kKindVariant) set_attack(c, work, 0, ATTACK_JUMP_CANCEL);
  } else {
    set_attack(c, work, ATTACK_JUMP_CANCEL, 0);
  }
}

void af_RENDACHANSEL(Core& c, uint32_t work, uint32_t cmd) {
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // ORs the 32-bit word in bytes 4 to 7 into the mask. Bits only accumulate here and are never
  // cleared.
  c.st(player, PlayerData::chainmask2, int32_t(uint32_t(c.ld(player, PlayerData::chainmask2)) | c.ld(cmd, AfArgs::word4)));
}

void af_BACK_MOTION(Core& c, uint32_t work, uint32_t cmd) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_NO_ATTACK);
  // Clears the GUARD_ALL bits and keeps the other guard bits; with 0x405 only 0x5 survives.
  w.st(CharacterWork::guardflags, uint16_t(w.ld(CharacterWork::guardflags) & ~kGuardAll));
  w.st(CharacterWork::animeflags, w.ld(CharacterWork::animeflags) & ~kAttackNoPush);
  // Worked example for mode 0 from 0xC431: clearing VEBALL and setting BACK_MOTION gives 0x8C31,
  // then clearing 0x4430 and setting SPECIAL_CANCEL gives 0x8C01. Any other mode stops at 0x8C31.
  set_attack(c, work, ATTACK_VEBALL, ATTACK_BACK_MOTION);
  if (c.ld(cmd, AfArgs::mode) == 0) set_attack(c, work, kBackMotionCleared, ATTACK_SPECIAL_CANCEL);
}

void af_SETLOCALID(Core& c, uint32_t work, uint32_t cmd) {
  const int8_t m = c.ld(cmd, AfArgs::smode);
  const uint16_t v = c.ld(cmd, AfArgs::uvalue);
  const uint16_t id = uint16_t(c.ld(work, CharacterWork::actwork));
  // Mode 0 replaces actwork with the value. A negative mode ORs the value in, and a positive mode
  // clears the value's bits.
  const uint16_t out = m == 0 ? v : m < 0 ? uint16_t(id | v) : uint16_t(id & ~v);
  c.st(work, CharacterWork::actwork, int16_t(out));
}

void af_COMMUNICATE(Core& c, uint32_t work, uint32_t cmd) {
  const uint8_t who = c.ld(cmd, AfArgs::mode);
  // A target byte past 2 names no work at all: such a command is ignored.
  if (who > 2) return;
  // Target 1 is the work's parent player and 2 is the opposing fighter.
  const uint32_t target = who == 0 ? work : who == 1 ? GetParentPlayer(c, work) : enemy_player(c, work);
  // A nonzero byte 2 turns the command into a no-op after the target is chosen.
  if (c.ld(cmd, AfArgs::byte2) != 0) return;
  ZTED_Time_Dec(c, target, c.ld(cmd, AfArgs::byte3));
}

void af_DELETECHARACTER(Core& c, uint32_t work, uint32_t cmd) {
  // By mode: effects of the kind, all effects, effects of the kind in the act; then the same objects.
  static constexpr int32_t kModes[] = {
      SEARCH_DELETE | SEARCH_IDNO,
      SEARCH_DELETE,
      SEARCH_DELETE | SEARCH_IDNO | SEARCH_ACT,
      SEARCH_DELETE | SEARCH_IDNO | SEARCH_OBJECTS,
      SEARCH_DELETE | SEARCH_OBJECTS,
      SEARCH_DELETE | SEARCH_IDNO | SEARCH_ACT | SEARCH_OBJECTS,
  };
  // Byte 2 selects the search flags, the mode byte gives the kind and byte 3 the act. Modes past
  // the table's end are ignored.
  const uint8_t mode = c.ld(cmd, AfArgs::byte2);
  if (mode >= std::size(kModes)) return;
  SearchCharacterExecute(c, work, c.ld(cmd, AfArgs::mode), c.ld(cmd, AfArgs::byte3), kModes[mode]);
}

void af_VEBALL(Core& c, uint32_t work, uint32_t cmd) {
  set_attack(c, work, 0, ATTACK_VEBALL);
  const player_data_addr player = c.ld(work, CharacterWork::player);
  // The attack bit is already set before this check, so a work without PlayerData still gets
  // ATTACK_VEBALL.
  if (player == 0) return;
  c.st(player, PlayerData::chr_byte3, c.ld(cmd, AfArgs::mode));
  c.st(player, PlayerData::chr_byte4, c.ld(cmd, AfArgs::byte3));
  c.st(player, PlayerData::chr_byte, c.ld(cmd, AfArgs::byte2));
}

void af_KAKUSEI(Core& c, uint32_t work, uint32_t cmd) {
  // Byte 3 selects the action: 3 stores the mode byte as the side's delay, 2 toggles the
  // instant-kill switch, and every other value makes the flash using the id in word 1.
  const uint8_t mode = c.ld(cmd, AfArgs::byte3);
  if (mode == 3) {
    c.st(brc_sym_g_info, GameInfo::delay.at(c.ld(work, CharacterWork::side)), c.ld(cmd, AfArgs::mode));
  } else if (mode == 2) {
    kill_switch(c, c.ld(work, CharacterWork::player));
  } else {
    flash(c, work, c.ld(cmd, AfArgs::word1), mode);
  }
}

void af_FIXEDEFFECT(Core& c, uint32_t work, uint32_t cmd) {
  const int32_t v = c.ld(cmd, AfArgs::value);
  const player_data_addr player = c.ld(work, CharacterWork::player);
  switch (c.ld(cmd, AfArgs::mode)) {
    case 0:
      RqLndEff(c, work);
      ReqCmnSE_JumpLand(c, work);
      return;
    case 1:
      // Mode 1 builds the whole chain, with v as the tip's act.
      chain(c, work, v);
      return;
    case 2:
      c.st(player, PlayerData::chr_word, int16_t(v));
      return;
    case 3:
      // The cut id and the search procedure are set before the search runs. SEARCH_EXECUTE then
      // calls AXChainKill_Proc on each of the side's chain links that are still in act 0.
      SetAXChainKill_id(c, v);
      SetSearchExecProcAddr(c, core_fn_addr(c, AXChainKill_Proc));
      SearchCharacterExecute(c, work, AX_CHAIN_KIND, kChainLinkAct, SEARCH_IDNO | SEARCH_ACT | SEARCH_EXECUTE);
      return;
    case 4: {
      // Finds the first chain object in the search order, which is the tip, and sets its next act
      // to v. With no tip, nothing happens.
      const uint32_t tip = SearchCharacterExecute(c, work, AX_CHAIN_KIND, 0, SEARCH_OBJECTS | SEARCH_IDNO);
      if (tip != 0) SetActNoNext(c, tip, v);
      return;
    }
    case 5:
      attach(c, work, v);
      return;
    case 6:
      ReqBKVoice_EntryC(c, work);
      return;
    case 7:
      ReqKYVoice_EntryC(c, work);
      return;
    case 8: {
      // Only the first object of kind 35 that is found gets the bit; its other actwork bits are
      // kept.
      const uint32_t found = SearchObjectWork(c, work, kMarkedObjectKind);
      if (found != 0) c.st(found, CharacterWork::actwork, int16_t(c.ld(found, CharacterWork::actwork) | kMarkedObjectBit));
      return;
    }
    case 9:
      c.st(player, PlayerData::chr_byte, kChrByteMode9);
      return;
    default:
      return;
  }
}

namespace {
// The registration table that exports each frame command as an AfHandlerFn through
// brc_fns_af_flow.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(AfHandlerFn, af_RQ_SOUND, 0),          CORE_FN_AS(AfHandlerFn, af_DAMAGE_VOICE, 0),
    CORE_FN_AS(AfHandlerFn, af_GUARD_VOICE, 0),       CORE_FN_AS(AfHandlerFn, af_ENEMY_HIT_SE_MODE, 0),
    CORE_FN_AS(AfHandlerFn, af_ENEMY_GUARD_SE_MODE, 0), CORE_FN_AS(AfHandlerFn, af_CHAIN_CANCEL, 0),
    CORE_FN_AS(AfHandlerFn, af_JUMPCANCEL, 0),        CORE_FN_AS(AfHandlerFn, af_RENDACHANSEL, 0),
    CORE_FN_AS(AfHandlerFn, af_BACK_MOTION, 0),       CORE_FN_AS(AfHandlerFn, af_SETLOCALID, 0),
    CORE_FN_AS(AfHandlerFn, af_COMMUNICATE, 0),       CORE_FN_AS(AfHandlerFn, af_DELETECHARACTER, 0),
    CORE_FN_AS(AfHandlerFn, af_VEBALL, 0),            CORE_FN_AS(AfHandlerFn, af_KAKUSEI, 0),
    CORE_FN_AS(AfHandlerFn, af_FIXEDEFFECT, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_af_flow = kFunctions;
