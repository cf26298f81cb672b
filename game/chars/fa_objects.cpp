// FA's objects: the thrown items of kind 43 (the plain item with its landing act by item, the healing
// item, the little FAs, the hammer, the meteors, the egg, the dynamite, the bed that holds the opponent,
// the effects tied to FA's mark, the "BUILD UP" label and the reversal), their bounce when struck, the
// super's boxes of kind 64 with their contents, and the effects of kind 74 that follow FA's moves.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/build_label.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/char_contract.h"
#include "game/chars/fa.h"
#include "game/chars/object_checks.h"
#include "game/chars/rows/fa.h"
#include "game/draw/packet.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/battle_messages.h"
#include "game/object_draw/draw_pass.h"
#include "game/runtime/frame.h"
#include "game/system/module_text.h"

namespace {

// Bounce applied by FANG_ColliCheck on a field where the item hit or was hit: this x speed word,
// an upward y speed, and a gravity that pulls it back down.
constexpr int32_t kBounceSpeed = -500;  // SetXSpeed's word: away from the facing
constexpr int32_t kBounceRise = -500;
constexpr int32_t kBounceGravity = 50;
// Largest x gap, either side, between eater and healing item; a gap of exactly 4800 still counts,
// because can_eat rejects only a gap beyond it.
constexpr int32_t kEatReach = 4800;
// Vitality each eat adds before it is capped at FullHealth.
constexpr int16_t kHeal = 16;
// The eat effect's act, actwork word and flash word, passed unchanged to EffectCreate and
// SetFlash.
constexpr uint16_t kEatAct = 25;
constexpr int16_t kEatWork = 255;
constexpr uint16_t kEatFlash = 0xF00;
// Added to the balloon's s16 angle each field; the int16 wraps, so a full 65536 turn takes 128
// fields.
constexpr int32_t kBalloonStep = 512;
constexpr ee_f32 kBalloonReach{0x42700000u};  // 60.0
constexpr ee_f32 kHundred{0x42C80000u};       // 100.0
// A balloon whose posy is smaller (higher) than this is deleted.
constexpr int32_t kBalloonTop = -60000;
// A falling little FA is deleted once its posy reaches this, i.e. passes 40000.
constexpr int32_t kFallenBelow = 40001;
// Added to the hammer's int16 angle each field; eight steps make -65536, so the angle repeats
// every eight fields.
constexpr int16_t kHammerTurn = -8192;
// Base meteo height relative to camera_y; FANGAct_MeteoFall subtracts a further 0..102300 at
// random.
constexpr int32_t kMeteoHeight = -50000;
// Swc's x: positive for direction 0, negated for any other direction.
constexpr int32_t kSwcX = 69300;
constexpr uint16_t kDynaBlocker = 81;  // an effect of AX's chain in act 8 holds the dynamite back
constexpr int32_t kDynaBlockerAct = 8;
// Act each explosion object starts in; both of explode's objects use it.
constexpr int32_t kExplosion = 27;
// box_x's offset: box n stands at camera_x + n * FA_BOX_GAP - 26000.
constexpr int32_t kBoxFirst = -26000;
// Fields TimetoAction waits before a box or its content moves to its next act.
constexpr int16_t kShownFields = 120;
// FALHAct_Metta is deleted once its own acttime passes 63, or while its parent's acttime is 3 or
// less.
constexpr int16_t kMettaLife = 63;
constexpr int16_t kMettaParentLead = 3;
constexpr uint32_t kFallenStatus = 0x100000;  // the fallen little FA's status bit
// The bits the items set in the condition word of FA's opponent.
constexpr int16_t kBombMark = 0x100;
// Set in the opponent's stateflags each field FANGAct_Self runs; kBombMark only when the bomb
// hits.
constexpr int16_t kSelfMark = 0x200;

// The item landing acts by item act 0..27; its last twenty words are the name-call table's bytes and
// the very last the round figures' first word, which the module data lays over it.
constexpr std::array<int32_t, 28> kLandActs = {0, 20, 19, 18, 18, 18, 21, 0, 0, 7, 6, 6, 4, 5,
                                               8, 7, 0, 6, 8, 8, 9, 7, 6, 7, 8, 5, 5, 0};
// The 28 words as little-endian bytes, loaded at brc_sym_FALandActs through kData.
constexpr auto kLandActBytes = le_bytes(kLandActs);
// Word i of the loaded table; FANGAct_Def indexes it by actno, which has to stay within the 28
// words.
constexpr field_table<int32_t> kLandAct{0};

// Only one text; eat shows it through kPool.off[0] when healing overshoots full health.
constexpr std::string_view kTexts[] = {"MAXIMUM"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 16, "the texts outgrow their row in game/chars/fa.rows");

// Read-modify-write, so status bits already set stay set.
void or_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | bits);
}
// Only marks the work for deletion; the caller's remaining steps for this field still run, which
// is why several acts return right after calling it.
void remove(Core& c, uint32_t work) { or_status(c, work, STATUS_DELETE); }
// Also advances the animation, so a caller using this must not call SetChangeFrameAnimeSameActno
// again on the same field.
bool first_field(Core& c, uint32_t work) { return SetChangeFrameAnimeSameActno(c, work) != 0; }
bool has(Core& c, uint32_t work, uint32_t attack) { return (c.ld(work, CharacterWork::attackflags) & attack) != 0; }
bool time_stopped(Core& c) { return c.ld_u32(core_addr(c, brc_sym_BattleTimeStopFlag)) != 0; }
work_addr parent_of(Core& c, uint32_t work) { return c.ld(work, CharacterWork::parent); }
// The opponent of the item's parent (a fighter).
work_addr parent_foe(Core& c, uint32_t work) {
  // Goes through the parent's PlayerData, so the parent has to be a fighter with a player record.
  return c.ld(c.ld(parent_of(c, work), CharacterWork::player), PlayerData::enemy);
}
// The parent's actflags: FANGAct_Swc lives only while it is 5, FANGAct_Atomic and FANGAct_NegaPogi
// only while it is 1.
uint8_t parent_mark(Core& c, uint32_t work) { return c.ld(parent_of(c, work), CharacterWork::actflags); }
// Called on each field the item's act runs, not only once.
void item_out(Core& c, uint32_t work) { SetObjFlag(c, work, 1); }
// The little FAs hand themselves to the fighter that threw the item that made them.
void to_grandparent(Core& c, uint32_t work) {
  // Replaces the parent with the parent's own parent, so parent_of and parent_foe then name the
  // fighter.
  c.st(work, CharacterWork::parent, c.ld(parent_of(c, work), CharacterWork::parent));
}
void at_origin(Core& c, uint32_t work) {
  c.st(work, CharacterWork::posx, 0);
  c.st(work, CharacterWork::posy, 0);
}
int32_t box_x(Core& c, uint32_t work) {
  // Example: actwork 2 gives camera_x + 2 * FA_BOX_GAP - 26000; recomputed every field, so the
  // boxes follow the camera.
  return c.ld_s32(core_addr(c, brc_sym_camera_x)) + FA_BOX_GAP * c.ld(work, CharacterWork::actwork) + kBoxFirst;
}
void or_state(Core& c, uint32_t fighter, int16_t bits) {
  // The marks go to the fighter's PlayerData stateflags, not to its work.
  const player_data_addr pd = c.ld(fighter, CharacterWork::player);
  c.st(pd, PlayerData::stateflags, int16_t(c.ld(pd, PlayerData::stateflags) | bits));
}

// Whether `eater` can eat the healing item: on the ground, within reach, alive.
bool can_eat(Core& c, uint32_t item, uint32_t eater) {
  // Airborne eaters are refused first, before reach or vitality is checked.
  if (airborne(c, eater)) return false;
  const int32_t gap = c.ld(eater, CharacterWork::posx) - c.ld(item, CharacterWork::posx);
  if (gap > kEatReach || gap < -kEatReach) return false;
  // An eater whose vitality is 0 cannot eat.
  return c.ld(eater, CharacterWork::vital) != 0;
}
void eat(Core& c, uint32_t item, uint32_t eater) {
  {
    // The braces end the scratch parameter block's life before SetFlash and the healing steps.
    guest_frame param(c, EffectCreateParam::bytes, true);
    c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_FIRST_POINT | EFFECT_ACTWORK | EFFECT_ACT));
    c.st(param.addr(), EffectCreateParam::act, kEatAct);
    c.st(param.addr(), EffectCreateParam::actwork, kEatWork);
    EffectCreate(c, eater, FA_KIND_ITEM, param.addr());
  }
  SetFlash(c, 1, kEatFlash);
  const int32_t full = c.ld_s32(core_addr(c, brc_sym_FullHealth));
  // Example: vitality full - 10 gives full + 6, which is capped below; exactly reaching full
  // neither caps nor shows the text.
  int32_t health = c.ld(eater, CharacterWork::vital) + kHeal;
  if (health > full) {
    health = full;
    // The "MAXIMUM" text appears on the eater's side only when the heal was cut.
    font_entry(c, c.ld(eater, CharacterWork::side), brc_sym_FATexts + kPool.off[0]);
  }
  c.st(eater, CharacterWork::vital, int16_t(health));
  const player_data_addr pd = c.ld(eater, CharacterWork::player);
  // Shown and lagging vitality are both set to the new value, so the gauge holds no trailing
  // difference.
  c.st(pd, PlayerData::showvital, int16_t(health));
  c.st(pd, PlayerData::lagvital, int16_t(health));
  remove(c, item);
}

// Two explosions at the item's place, one for each side.
void explode(Core& c, uint32_t work) {
  // One parameter block serves both creates, so both explosions share the item's x and y.
  guest_frame param(c, EffectCreateParam::bytes, true);
  c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT));
  c.st(param.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::posx));
  c.st(param.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy));
  const work_addr parent = parent_of(c, work);
  ObjectCreate_ActNo(c, parent, FA_KIND_ITEM, param.addr(), kExplosion);
  const work_addr foe = parent_foe(c, work);
  ObjectCreate_ActNo(c, foe, FA_KIND_ITEM, param.addr(), kExplosion);
}

// A box's content: it stays where it is once it stops rising, and goes on after 120 fields.
void content(Core& c, uint32_t work, int32_t anime, int32_t next) {
  SetChangeFrameAnime(c, work, anime);
  SetJumpControl(c, work);
  // Rising (negative y speed) continues; at the top, speed and gravity are zeroed so the content
  // hangs there.
  if (c.ld(work, CharacterWork::yspeed) >= 0) {
    c.st(work, CharacterWork::gravity, 0);
    c.st(work, CharacterWork::yspeed, 0);
  }
  TimetoAction(c, work, next, kShownFields);
}

}  // namespace

// ---- Kind 43: the items -------------------------------------------------------------------------

void FANG_ColliCheck(Core& c, uint32_t work) {
  // No bounce unless the item hit or took damage on this field.
  if (c.ld(work, CharacterWork::hitflag) == 0 && c.ld(work, CharacterWork::damageflag) == 0) return;
  SetXSpeed(c, work, kBounceSpeed);
  c.st(work, CharacterWork::yspeed, kBounceRise);
  c.st(work, CharacterWork::gravity, kBounceGravity);
}

void FANGAct_Def(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // A touched item is deleted before it can set the item flag or its landing act.
  if (has(c, work, FA_TOUCHED)) {
    remove(c, work);
    return;
  }
  item_out(c, work);
  // Example: actno 1 reads word 1, landing act 20; actno 0 reads 0.
  SetLandBreakActno(c, work, c.ld(brc_sym_FALandActs, kLandAct.at(c.ld(work, CharacterWork::actno))));
}

// The healing item: FA first, then its opponent.
void FANGAct_Choco(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // The healing item can be eaten only once it is on the ground.
  if (!airborne(c, work)) {
    const work_addr parent = parent_of(c, work);
    // The parent is checked first; the opponent eats only when the parent cannot, so one item
    // never heals both.
    if (can_eat(c, work, parent)) {
      eat(c, work, parent);
    } else {
      const work_addr foe = parent_foe(c, work);
      if (can_eat(c, work, foe)) eat(c, work, foe);
    }
  }
  item_out(c, work);
  EndtoEliminate(c, work);
}

void FANGAct_Build(Core& c, uint32_t work) {
  // The draw function is rewritten each field, so the label always draws through Print_Build.
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, Print_Build));
  SetChangeFrameAnimeSameActno(c, work);
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void FANG_MiniFA_Throw(Core& c, uint32_t work) {
  // On its first field the little FA takes the fighter as parent.
  if (first_field(c, work)) to_grandparent(c, work);
  if (has(c, work, FA_TOUCHED)) {
    remove(c, work);
    return;
  }
  item_out(c, work);
  SetJumpControl(c, work);
  // Once y speed is 1 or more (falling) it switches to act 2, keeping its x speed.
  if (c.ld(work, CharacterWork::yspeed) >= 1) SetActNoNext(c, work, ACT_KEEP_XSPEED | 2);
}

void FANG_MiniFA_Fall(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // A stopped battle timer or a touch sends it to act 5; otherwise landing sends it to act 3.
  if (!time_stopped(c) && !has(c, work, FA_TOUCHED)) {
    SetLandBreakActno(c, work, 3);
    // The item flag is set only while its actflags are 0.
    if (c.ld(work, CharacterWork::actflags) == 0) item_out(c, work);
  } else {
    SetActNoNext(c, work, 5);
  }
}

void FANGAct_MiniFA(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // Same exit to act 5 as the fall; only otherwise is it removed off-screen.
  if (time_stopped(c) || has(c, work, FA_TOUCHED)) SetActNoNext(c, work, 5);
  else OutSideEliminate(c, work);
}

// Floats up swaying 60 pixels about the x it began at. The s16 angle passes 32767 after 64 fields:
// the sine is read at its low 16 bits, the same turn.
void FANG_MiniFA_Ballon(Core& c, uint32_t work) {
  // The starting x is saved on the first field; each later sway is measured from it, so drift
  // never builds up.
  if (first_field(c, work)) {
    to_grandparent(c, work);
    c.st(work, FA_BASE_X, c.ld(work, CharacterWork::posx));
  }
  const int16_t angle = c.ld(work, CharacterWork::actwork);
  // sin times 60 times 100: the sway ranges over ±6000 position units, 60 pixels at 100 units a
  // pixel.
  const ee_f32 sway = nlSin(c, angle & 0xFFFF) * kBalloonReach * kHundred;
  // The base is converted to float, the sway added, and the sum truncated back to an integer
  // position.
  c.st(work, CharacterWork::posx, ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(c.ld(work, FA_BASE_X)) + sway));
  c.st(work, CharacterWork::actwork, int16_t(angle + kBalloonStep));
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
  if (c.ld(work, CharacterWork::posy) < kBalloonTop) remove(c, work);
}

void FANG_MiniFADie(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetJumpControl(c, work);
  // Set each field, so the fallen bit stays on while it drops.
  or_status(c, work, kFallenStatus);
  if (c.ld(work, CharacterWork::posy) >= kFallenBelow) remove(c, work);
  EndtoEliminate(c, work);
}

void FANGAct_Hammer(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // A touch switches to act 26 keeping x speed; the spin and landing check below still run this
  // field.
  if (has(c, work, FA_TOUCHED)) SetActNoNext(c, work, ACT_KEEP_XSPEED | 26);
  c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + kHammerTurn));
  item_out(c, work);
  // Landing switches the hammer to act 24.
  SetLandBreakActno(c, work, 24);
}

void FANGAct_HammerEnd(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // The end act keeps the same spin as the flight.
  c.st(work, CharacterWork::angle, int16_t(c.ld(work, CharacterWork::angle) + kHammerTurn));
  SetJumpControl(c, work);
  EndtoEliminate(c, work);
}

void FANGAct_Meteo(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  item_out(c, work);
  SetJumpControl(c, work);
  // A meteo is deleted while the battle timer is stopped.
  if (time_stopped(c)) remove(c, work);
  EndtoEliminate(c, work);
}

// Placed at random on its first field: high above the camera, about the screen's centre.
void FANGAct_MeteoFall(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    // Three draws in this order: height first, then two for the x offset.
    const int32_t high = Random(c);
    const int32_t far1 = Random(c);
    const int32_t far2 = Random(c);
    const int32_t camera_y = c.ld_s32(core_addr(c, brc_sym_camera_y));
    // Example: high & 0x3FF of 1023 gives camera_y - 50000 - 102300.
    c.st(work, CharacterWork::posy, camera_y + kMeteoHeight - (high & 0x3FF) * 100);
    // d ranges from 20000 (both draws 0) to -56600 (511 and 255), so meteos fall mostly on one
    // side of the centre.
    const int32_t d = (200 - (far1 & 0x1FF) - (far2 & 0xFF)) * 100;
    const uint32_t rect = GetScreenRect(c);
    // The centre is the screen rect's left plus half its width, divided by core_div_s32.
    const int32_t centre = c.ld(rect, ScreenRect::left) + core_div_s32(c.ld(rect, ScreenRect::width), 2);
    // Direction 1 adds d to the centre; any other direction subtracts it.
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::direction) == 1 ? centre + d : centre - d);
  }
  item_out(c, work);
  SetJumpControl(c, work);
  // A touch sends the meteo to act 29, keeping x speed.
  if (has(c, work, FA_TOUCHED)) SetActNoNext(c, work, ACT_KEEP_XSPEED | 29);
  LandtoEliminate(c, work);
}

void FANGAct_MeteoBreak(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  SetJumpControl(c, work);
  LandtoEliminate(c, work);
}

void FANGAct_Egg(Core& c, uint32_t work) {
  // The first field only starts the jump; later fields check landing, depth and hit.
  if (first_field(c, work)) {
    SetJumpControl(c, work);
    return;
  }
  LandtoEliminate(c, work);
  // A posy of 1 or more, below ground level 0, deletes the egg.
  if (c.ld(work, CharacterWork::posy) >= 1) remove(c, work);
  // A hit switches the egg to act 8.
  if (has(c, work, FA_HIT)) SetActNoNext(c, work, 8);
}

void FANGAct_Dyna(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // Explodes on any field where its actflags are nonzero, time runs and the opponent has no effect
  // of kind 81 in act 8.
  if (c.ld(work, CharacterWork::actflags) != 0 && !time_stopped(c) &&
      SearchEffectWorkActno(c, parent_foe(c, work), kDynaBlocker, kDynaBlockerAct) == 0)
    explode(c, work);
  item_out(c, work);
  EndtoEliminate(c, work);
}

void FANGAct_Que(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  // Direction is forced to 0 every field.
  c.st(work, CharacterWork::direction, uint8_t(0));
  EndtoEliminate(c, work);
}

// Holds the opponent of its parent on its first point.
void FANGAct_Bed(Core& c, uint32_t work) {
  // Work position is zeroed only on the first field.
  if (first_field(c, work)) at_origin(c, work);
  EndtoEliminate(c, work);
  const uint32_t point = Get_GCLEx(c, work);
  // When no point is returned the opponent is not held on this field.
  if (point == 0) return;
  const work_addr foe = parent_foe(c, work);
  const int16_t px = c.ld(point, GclEntry::x);
  const int16_t py = c.ld(point, GclEntry::y);
  c.st(foe, CharacterWork::linkx, px);
  c.st(foe, CharacterWork::linky, py);
  const int32_t x = c.ld(work, CharacterWork::posx);
  // The point is in pixels, times 100 for position; example: px 10 with direction 1 puts the
  // opponent at x - 1000, other directions at x + 1000.
  c.st(foe, CharacterWork::posx, c.ld(work, CharacterWork::direction) == 1 ? x - 100 * px : x + 100 * px);
  c.st(foe, CharacterWork::posy, c.ld(work, CharacterWork::posy) + 100 * py);
}

void FANGAct_Efe(Core& c, uint32_t work) {
  if (first_field(c, work)) at_origin(c, work);
  EndtoEliminate(c, work);
}

void FANGAct_Self(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  or_state(c, parent_foe(c, work), kSelfMark);
  EndtoEliminate(c, work);
}

void FANGAct_Bom(Core& c, uint32_t work) {
  SetChangeFrameAnimeSameActno(c, work);
  if (has(c, work, FA_HIT)) {
    const work_addr foe = parent_foe(c, work);
    or_state(c, foe, kBombMark);
    // A hit marks the opponent and forces it into act 50.
    SetActNoNext(c, foe, 50);
  }
  EndtoEliminate(c, work);
}

void FANGAct_Swc(Core& c, uint32_t work) {
  if (first_field(c, work)) {
    c.st(work, CharacterWork::posy, 0);
    // Placed once, at ground height, on its first field.
    c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::direction) == 0 ? kSwcX : -kSwcX);
  }
  if (parent_mark(c, work) != 5) remove(c, work);
}

void FANGAct_Atomic(Core& c, uint32_t work) {
  if (first_field(c, work)) at_origin(c, work);
  if (parent_mark(c, work) != 1) remove(c, work);
}

void FANGAct_NegaPogi(Core& c, uint32_t work) {
  // The draw function is reset each field to ReversDraw.
  c.st(work, CharacterWork::drawfunc, core_fn_addr(c, ReversDraw));
  SetChangeFrameAnimeSameActno(c, work);
  if (parent_mark(c, work) != 1) remove(c, work);
  EndtoEliminate(c, work);
}

// ---- Kind 64: the super's boxes -----------------------------------------------------------------

// A closed box; once FA's opponent has chosen, the chosen one opens (7) and the others go (8).
void FASHWBoxAct_1(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 6);
  c.st(work, CharacterWork::direction, uint8_t(0));
  c.st(work, CharacterWork::posx, box_x(c, work));
  // The choice is read from the parent's player record; 0 means nothing chosen yet, so the box
  // stays closed.
  const uint8_t choice = c.ld(c.ld(parent_of(c, work), CharacterWork::player), FA_BOX_CHOICE);
  if (choice == 0) return;
  // Box actwork n matches choice n + 1; example: actwork 0 opens for choice 1, every other box
  // goes to act 8.
  SetActNoNext(c, work, c.ld(work, CharacterWork::actwork) + 1 == choice ? 7 : 8);
}

void FASHWBoxAct_2(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 7);
  c.st(work, CharacterWork::direction, uint8_t(0));
  c.st(work, CharacterWork::posx, box_x(c, work));
  // When the opening animation ends the box moves to act 10.
  EndtoAction(c, work, 10);
}

// The open box shows what the outcome brings and keeps it over itself.
void FASHWBoxAct_3(Core& c, uint32_t work) {
  // The content is looked up before it is created, so on the first field nothing is found and the
  // content is not moved until the next field.
  uint32_t shown = SearchEffectWorkActno(c, work, FA_KIND_BOX, 4);
  if (shown == 0) shown = SearchEffectWorkActno(c, work, FA_KIND_BOX, 5);
  if (first_field(c, work)) {
    const uint8_t outcome = c.ld(c.ld(parent_of(c, work), CharacterWork::player), FA_OUTCOME);
    guest_frame param(c, EffectCreateParam::bytes, true);
    c.st(param.addr(), EffectCreateParam::flags, int32_t(EFFECT_FIRST_POINT | EFFECT_ACT));
    // Outcome 3 shows content act 4; any other outcome shows act 5.
    c.st(param.addr(), EffectCreateParam::act, uint16_t(outcome == 3 ? 4 : 5));
    EffectCreate(c, work, FA_KIND_BOX, param.addr());
  }
  c.st(work, CharacterWork::direction, uint8_t(0));
  const int32_t x = box_x(c, work);
  c.st(work, CharacterWork::posx, x);
  // Each field the content takes the box's x, so it stays over the box.
  if (shown != 0) c.st(shown, CharacterWork::posx, x);
  // After 120 fields the open box moves to act 13.
  TimetoAction(c, work, 13, kShownFields);
}

// The two contents differ only in animation (4 or 5) and follow-up act (11 or 12).
void FASHWEngAct(Core& c, uint32_t work) { content(c, work, 4, 11); }
void FASHWDetAct(Core& c, uint32_t work) { content(c, work, 5, 12); }

// ---- Kind 74: the moves' effects ------------------------------------------------------------------

void FALHAct(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 2);
  EndtoEliminate(c, work);
  // The parent position is applied after the end check.
  SetParentPosEx(c, work);
}

// Lives while FA runs its loop move, past the loop's first fields.
void FALHAct_Metta(Core& c, uint32_t work) {
  SetChangeFrameAnime(c, work, 9);
  const work_addr parent = parent_of(c, work);
  const uint16_t act = c.ld(parent, CharacterWork::actno);
  // Parent acts 122, 128, 205 and 206 count as the loop; any other parent act deletes the effect.
  const bool looping = act == 122 || act == 128 || act == 205 || act == 206;
  if (!looping || c.ld(work, CharacterWork::acttime) > kMettaLife ||
      c.ld(parent, CharacterWork::acttime) <= kMettaParentLead)
    remove(c, work);
}

namespace {
// All 31 act functions here, each registered as an ActFn under its own name; the helpers above are
// not listed.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, FANG_ColliCheck, 0),    CORE_FN_AS(ActFn, FANGAct_Def, 0),
    CORE_FN_AS(ActFn, FANGAct_Choco, 0),      CORE_FN_AS(ActFn, FANGAct_Build, 0),
    CORE_FN_AS(ActFn, FANG_MiniFA_Throw, 0),  CORE_FN_AS(ActFn, FANG_MiniFA_Fall, 0),
    CORE_FN_AS(ActFn, FANGAct_MiniFA, 0),     CORE_FN_AS(ActFn, FANG_MiniFA_Ballon, 0),
    CORE_FN_AS(ActFn, FANG_MiniFADie, 0),     CORE_FN_AS(ActFn, FANGAct_Hammer, 0),
    CORE_FN_AS(ActFn, FANGAct_HammerEnd, 0),  CORE_FN_AS(ActFn, FANGAct_Meteo, 0),
    CORE_FN_AS(ActFn, FANGAct_MeteoFall, 0),  CORE_FN_AS(ActFn, FANGAct_MeteoBreak, 0),
    CORE_FN_AS(ActFn, FANGAct_Egg, 0),        CORE_FN_AS(ActFn, FANGAct_Dyna, 0),
    CORE_FN_AS(ActFn, FANGAct_Que, 0),        CORE_FN_AS(ActFn, FANGAct_Bed, 0),
    CORE_FN_AS(ActFn, FANGAct_Efe, 0),        CORE_FN_AS(ActFn, FANGAct_Self, 0),
    CORE_FN_AS(ActFn, FANGAct_Bom, 0),        CORE_FN_AS(ActFn, FANGAct_Swc, 0),
    CORE_FN_AS(ActFn, FANGAct_Atomic, 0),     CORE_FN_AS(ActFn, FANGAct_NegaPogi, 0),
    CORE_FN_AS(ActFn, FASHWBoxAct_1, 0),      CORE_FN_AS(ActFn, FASHWBoxAct_2, 0),
    CORE_FN_AS(ActFn, FASHWBoxAct_3, 0),      CORE_FN_AS(ActFn, FASHWEngAct, 0),
    CORE_FN_AS(ActFn, FASHWDetAct, 0),        CORE_FN_AS(ActFn, FALHAct, 0),
    CORE_FN_AS(ActFn, FALHAct_Metta, 0),
};
// Loads the landing-act bytes at FALandActs and the text pool at FATexts, the two addresses
// FANGAct_Def and eat read.
const core_data kData[] = {{brc_sym_FALandActs, kLandActBytes.data(), uint32_t(kLandActBytes.size())}, kPool.data(brc_sym_FATexts)};
}  // namespace
// fa_kit::functions joins this list with FA's checks and acts into one character.
const std::span<const core_fn_def> brc_fns_fa_objects = kFunctions;
const std::span<const core_data> brc_data_fa_objects = kData;
