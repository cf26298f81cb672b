// The sparks, marks, palette bits and flash of a landing hit; see hit_effects.h.
#include "game/effects/hit_effects.h"

#include <initializer_list>

#include "game/battle/collision.h"
#include "game/battle/effects.h"
#include "game/records/battle.h"
#include "game/object_draw/draw_pass.h"
#include "game/effects/common_effects.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/battle/rows/effects.h"
#include "game/draw/rows/draw_pass.h"
#include "game/system/rows/game_info.h"

namespace {

// second_batch compares with <=, so at 52 live effects a strike makes eight sparks, and at 53 it
// makes four.
constexpr int32_t kSecondBatchMost = 52;  // live effects at the last pass that still allow a second batch
constexpr uint16_t kFlashCode = 0x0F01;   // white, at the near depth
constexpr uint8_t kFlashFields = 1;
constexpr uint8_t kFlashLockOut = 10;     // fields before a hit may flash again

// Classes of attack that make no hit effect at all.
constexpr uint32_t kQuietClasses[] = {0x08000000, 0x10000000};

// A nonzero damageworks entry at the slot means an attacker holds it; slot is not range-checked
// here.
bool occupied(Core& c, uint32_t work, int32_t slot) {
  return c.ld(work, CharacterWork::damageworks.at(uint32_t(slot))) != 0;
}

// One effect of `idno` at the slot's contact point with the given parameter flags and act.
void put_at_contact(Core& c, uint32_t work, int32_t slot, int32_t idno, uint32_t flags, uint16_t act) {
  // The create parameters are built in a guest frame so EffectCreate reads them at a guest
  // address; hitpos holds one x, y pair per slot.
  guest_frame block(c, EffectCreateParam::bytes, true);
  const uint32_t p = block.addr();
  c.st(p, EffectCreateParam::flags, int32_t(flags));
  c.st(p, EffectCreateParam::x, c.ld(work, CharacterWork::hitpos.at(2 * uint32_t(slot))));
  c.st(p, EffectCreateParam::y, c.ld(work, CharacterWork::hitpos.at(2 * uint32_t(slot) + 1)));
  c.st(p, EffectCreateParam::act, act);
  EffectCreate(c, work, idno, p);
}

// Sparks of the given acts, each only while the slot holds an attacker.
void sparks(Core& c, uint32_t work, int32_t slot, std::initializer_list<uint16_t> acts) {
  for (const uint16_t act : acts)
    if (occupied(c, work, slot)) put_at_contact(c, work, slot, EFFECT_HIT_SPARK, EFFECT_AT | EFFECT_ACT, act);
}

// EffectLiveCount is the count at the last effect pass; an empty slot also stops the second batch.
bool second_batch(Core& c, uint32_t work, int32_t slot) {
  return c.ld_s32(core_addr(c, brc_sym_EffectLiveCount)) <= kSecondBatchMost && occupied(c, work, slot);
}

// Marks go straight to HitMarkPut in list order, with no occupancy check here.
void slash_marks(Core& c, uint32_t work, int32_t slot, std::initializer_list<int32_t> acts) {
  for (const int32_t act : acts) HitMarkPut(c, work, EFFECT_SLASH_MARK, act, slot);
}

// Twelve act-6 sparks at 52 live effects or fewer, six at 53 or more.
void slash_sparks(Core& c, uint32_t work, int32_t slot) {
  sparks(c, work, slot, {6, 6, 6, 6, 6, 6});
  if (second_batch(c, work, slot)) sparks(c, work, slot, {6, 6, 6, 6, 6, 6});
}

}  // namespace

// Only EFFECT_AT is set here, with act 0; the vertical spark adds EFFECT_ACT.
void ReqHitEffectSlashH(Core& c, uint32_t work, int32_t slot) {
  if (occupied(c, work, slot)) put_at_contact(c, work, slot, EFFECT_HIT_SPARK, EFFECT_AT, 0);
}

void ReqHitEffectSlashV(Core& c, uint32_t work, int32_t slot) {
  if (occupied(c, work, slot)) put_at_contact(c, work, slot, EFFECT_HIT_SPARK, EFFECT_AT | EFFECT_ACT, 1);
}

// The quiet check returns before the palette bits or the flash are touched. Only the first of
// burst, strike, slash and vertical slash chooses the sparks, so burst with strike makes no mark.
void ReqHitEffect(Core& c, uint32_t work, uint32_t flags, int32_t level, int32_t slot) {
  // Matched by IsSpJudjeFlag, not as plain bits: flags holding 0x18000000 match neither class.
  for (const uint32_t quiet : kQuietClasses)
    if (IsSpJudjeFlag(c, flags, quiet) != 0) return;
  if ((flags & HIT_FIRE) != 0) c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_FIRE);
  if ((flags & HIT_LIGHTNING) != 0)
    c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_LIGHTNING);
  // Flashes only while hitflash is 0: one white field, flash_out cleared and hitflash armed, so
  // flashing hits while it is nonzero add no flash.
  if ((flags & HIT_FLASH) != 0 && c.ld(brc_sym_g_info, GameInfo::hitflash) == 0) {
    c.st(brc_sym_g_info, GameInfo::flash_code, kFlashCode);
    c.st(brc_sym_g_info, GameInfo::flash, kFlashFields);
    c.st_u32(core_addr(c, brc_sym_flash_out), 0);
    c.st(brc_sym_g_info, GameInfo::hitflash, kFlashLockOut);
  }

  // Only the level's low two bits count: level 0x102 gives 2.
  const int32_t e = level & 3;
  if ((flags & HIT_BURST) != 0) {
    // Five sparks, never a second batch.
    if ((flags & HIT_SHORT_BURST) != 0) {
      sparks(c, work, slot, {5, 2, 2, 10, 10});
    } else {
      sparks(c, work, slot, {3, 2, 2, 2, 10, 10, 10});
      if (second_batch(c, work, slot)) sparks(c, work, slot, {2, 2, 2, 10, 10, 10});
    }
  } else if ((flags & HIT_STRIKE) != 0) {
    // Any nonzero level picks the heavy mark, which is put before the sparks.
    HitMarkPut(c, work, e != 0 ? EFFECT_STRIKE_MARK_HEAVY : EFFECT_STRIKE_MARK, 0, slot);
    sparks(c, work, slot, {7, 7, 7, 7});
    if (second_batch(c, work, slot)) sparks(c, work, slot, {7, 7, 7, 7});
  } else if ((flags & HIT_SLASH) != 0) {
    ReqHitEffectSlashH(c, work, slot);
    slash_marks(c, work, slot, {12, 12});
    slash_sparks(c, work, slot);
  } else if ((flags & HIT_SLASH_V) != 0) {
    // Spark act 1 and mark 6, then by level: 6 at level 0, 7 and 7 at level 1, 7 and 8 at level 2
    // or 3.
    ReqHitEffectSlashV(c, work, slot);
    slash_marks(c, work, slot, {6});
    if (e == 0) slash_marks(c, work, slot, {6});
    else if (e == 1) slash_marks(c, work, slot, {7, 7});
    else slash_marks(c, work, slot, {7, 8});
    slash_sparks(c, work, slot);
  } else {
    // Also taken when no type bit is set: spark act 0 and mark 3, then by level 3, or 4 and 4, or
    // 4 and 5.
    ReqHitEffectSlashH(c, work, slot);
    slash_marks(c, work, slot, {3});
    if (e == 0) slash_marks(c, work, slot, {3});
    else if (e == 1) slash_marks(c, work, slot, {4, 4});
    else slash_marks(c, work, slot, {4, 5});
    slash_sparks(c, work, slot);
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(ReqHitEffect, 0), CORE_FN(ReqHitEffectSlashH, 0), CORE_FN(ReqHitEffectSlashV, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_hit_sparks = kFunctions;
