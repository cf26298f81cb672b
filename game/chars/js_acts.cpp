// JS's acts, one function per act of its ActionTable, each showing the animation of its own act
// number, with the counter stance's interrupt, which takes a player's attack over and sends both
// fighters into their counter acts, and the instant kill: its hit clears the stage, and its scene
// holds the caught player at JS's first cell point, drives the strip effect through its states and
// lifts the camera at its end.
#include <array>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/gcl.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/battle/throws.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/js.h"
#include "game/chars/js_tokoroten.h"
#include "game/chars/rows/js.h"
#include "game/draw/packet.h"
#include "game/object_draw/draw_pass.h"
#include "game/system/rows/boot.h"

namespace {

constexpr uint32_t kAttackHit = 0x80000;  // attackflags: the act's attack has hit
constexpr uint16_t kCounterGuard = 0xA01;  // guardflags while the counter window is open
constexpr uint16_t kObjectGuardBits = 0x3;  // lost when an object's attack reaches the window
constexpr uint8_t kCounterHitStop = 60;
constexpr uint8_t kKillFoeInvincible = 16, kSceneInvincible = 255;
constexpr uint16_t kKillFlash = 0x0F01;
constexpr int32_t kOtherSideEffect = 109;  // the other side's effects of this kind go with the kill
constexpr uint32_t kDamagedStatus = STATUS_DAMAGED;
constexpr int16_t kVictimDownTime = 30000;
constexpr uint32_t kVictimDrawBits = 0x3000;
constexpr int32_t kSceneScreen = 0x1000, kHeldScreen = 0x80;
constexpr int16_t kHoldFirst = 32, kHoldLast = 192;
constexpr int16_t kShrinkAt = 48, kGatherAt = 194, kHoldStripAt = 202, kFadeAt = 256;
constexpr int16_t kCameraFirst = 194, kCameraLast = 201;
constexpr int32_t kCameraLift = 700;
constexpr int32_t kVictimBelow = 20000;  // the caught player hangs this far below JS's point
constexpr int32_t kFadeScale = 20000;

// The counter's acts for the caught player by character id (the module's data).
constexpr std::array<uint16_t, 19> kCounterActs = {0,    0xCB, 0xAB, 0xB0, 0xAB, 0xB3, 0xAF, 0xC5, 0xA5, 0xA5,
                                                   0xCA, 0x9C, 0xD2, 0xB1, 0xB5, 0xAC, 0x99, 0x99, 0x99};
constexpr auto kCounterActBytes = le_bytes(kCounterActs);

void set_status(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t s = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, on ? s | bits : s & ~bits);
}
void battle_blackout(Core& c, bool on) {
  const uint32_t f = c.ld(brc_sym_g_info, GameInfo::flag_word);
  c.st(brc_sym_g_info, GameInfo::flag_word, on ? f | GAME_FLAG_BLACKOUT : f & ~GAME_FLAG_BLACKOUT);
}
template <class Row>
void strip_word(Core& c, Row row, int32_t value) {
  c.st_u32(core_addr(c, row), uint32_t(value));
}

// A busy act that shows its animation, then `next`.
void busy(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}

// Removes, for `owner`, every effect and object of its side whose parent it is.
void delete_children(Core& c, uint32_t owner) {
  SearchCharacterExecute(c, owner, 0, 0, SEARCH_CHILD | SEARCH_DELETE);
  SearchCharacterExecute(c, owner, 0, 0, SEARCH_CHILD | SEARCH_DELETE | SEARCH_OBJECTS);
}

// The scene's first field: JS cannot be hit, the caught player is stopped in its act 68, the stage is
// cleared of both sides' works and the strip effect starts.
void scene_start(Core& c, uint32_t work, work_addr foe) {
  c.st(player_data(c, work), PlayerData::invincible, kSceneInvincible);
  SetFlash(c, 1, kKillFlash);
  if (c.ld(foe, CharacterWork::actno) != JS_VICTIM_ACT) SetActNoNext(c, foe, JS_VICTIM_ACT);
  c.st(foe, CharacterWork::xspeed, 0);
  SetYSpeed(c, foe, 0, 0);
  c.st(c.ld(foe, CharacterWork::player), PlayerData::downtime, kVictimDownTime);
  c.st(foe, CharacterWork::drawflags, c.ld(foe, CharacterWork::drawflags) & ~kVictimDrawBits);
  OrScreenFlag(c, kSceneScreen);
  DeleteEffectByItigeki(c, work);
  SearchCharacterExecute(c, foe, kOtherSideEffect, 0, SEARCH_IDNO | SEARCH_DELETE);
  delete_children(c, work);
  delete_children(c, foe);
  strip_word(c, brc_sym_StripEffectState, STRIP_PLACE);
  strip_word(c, brc_sym_StripScale, STRIP_SCALE_FULL);
  strip_word(c, brc_sym_StripDirection, c.ld(work, CharacterWork::direction) != 1 ? STRIP_TO_PLUS_X : STRIP_TO_MINUS_X);
}

// The caught player hangs below JS's first cell point. With no such point the offsets are read where
// the lookup's 0 points, as the game reads them.
void hold_at_point(Core& c, uint32_t work, work_addr foe) {
  const uint32_t p = Get_GCLExNo(c, work, 0);
  const int32_t s = c.ld(work, CharacterWork::direction) == 1 ? -100 : 100;
  c.st(foe, CharacterWork::posx, c.ld(work, CharacterWork::posx) + c.ld(p, GclEntry::x) * s);
  c.st(foe, CharacterWork::posy, c.ld(work, CharacterWork::posy) + 100 * c.ld(p, GclEntry::y) + kVictimBelow);
}

// The scene's last fields in the air: the camera follows the middle of its tracks and is lifted.
void lift_camera(Core& c, uint32_t work, int16_t t) {
  const uint32_t screen = c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr));
  if (t >= kCameraFirst && t <= kCameraLast) {
    const int32_t middle = (c.ld(screen, ScreenWork::track2) + c.ld(screen, ScreenWork::track1)) / 2;
    scrxyset(c, middle, c.ld(screen, ScreenWork::target_y));
    c.st(screen, ScreenWork::target_y, c.ld(screen, ScreenWork::target_y) - kCameraLift);
  }
  if (c.ld(work, CharacterWork::yspeed) != 0) c.st(screen, ScreenWork::flags, c.ld(screen, ScreenWork::flags) & ~kHeldScreen);
  else OrScreenFlag(c, kHeldScreen);
}

}  // namespace

void JSAct_LongHair1(Core& c, uint32_t work) {
  SetExciteCommnadFlag(c, work);
  SetChangeFrameAnime(c, work, 0x50);
  EndtoStand(c, work);
}
void JSAct_LongHair2(Core& c, uint32_t work) { act_long_hair(c, work, 0x51, taunt_kind::RESPECT); }
void JSAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 82);
}
void JSAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 83);
}
void JSAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}
void JSAct_WinA(Core& c, uint32_t work) { act_win(c, work, 84); }
void JSAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_throw(c, work, 86);
}
void JSAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0x60);
}

// The counter stance: while the action script keeps the mark set, an attack goes to the interrupt.
void JSAct_Hissatu1_Start(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 0x57);
  const bool open = c.ld(work, CharacterWork::actflags) != 0;
  act_interrupt_window(c, work, open, open ? core_fn_addr(c, JS_InterruptProc) : 0u, kCounterGuard);
  EndtoStand(c, work);
}

void JSAct_Hissatu1_Hit(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  set_status(c, work, STATUS_LOCKED, true);
  SetChangeFrameAnime(c, work, JS_ACT_COUNTER_HIT);
  EndtoStand(c, work);
}

void JSAct_Hissatu4(Core& c, uint32_t work) { busy(c, work, 0x59); }
void JSAct_Hissatu3(Core& c, uint32_t work) { busy(c, work, 0x5A, ACT_SIT); }
void JSAct_Hissatu2(Core& c, uint32_t work) { busy(c, work, 0x5B, ACT_SIT); }
void JSAct_Kakusei_GRay(Core& c, uint32_t work) { busy(c, work, 0x5C); }
void JSAct_Hissatu5_1(Core& c, uint32_t work) { busy(c, work, 0x62); }
void JSAct_Hissatu5_2(Core& c, uint32_t work) { busy(c, work, 0x63); }

void JSAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_overkill_mode(c, work, 0x55, 0);
}

// The kill: a hit while the fight runs clears the other side's works, flashes, puts both fighters at
// the stage's middle and goes on to the scene; anything else ends in the miss.
void JSAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 1);
  act_itigeki_start(c, work, 0x5D);
  const bool hit = (c.ld(work, CharacterWork::attackflags) & kAttackHit) != 0;
  if (!hit || c.ld_s32(core_addr(c, brc_sym_RefereeState)) != REFEREE_FIGHTING) {
    EndtoAction(c, work, JS_ACT_KILL_MISS);
    return;
  }
  const work_addr foe = other_player(c, work);
  DeleteEffectByItigeki(c, work);
  SearchCharacterExecute(c, foe, kOtherSideEffect, 0, SEARCH_IDNO | SEARCH_DELETE);
  SetFlash(c, 1, kKillFlash);
  c.st(work, CharacterWork::posx, 0);
  c.st(foe, CharacterWork::posx, 0);
  c.st(c.ld(foe, CharacterWork::player), PlayerData::invincible, kKillFoeInvincible);
  SetActNoNext(c, work, JS_ACT_KILL_SCENE);
  set_status(c, foe, kDamagedStatus, false);
  battle_blackout(c, true);
}

void JSAct_ITIGEKI2(Core& c, uint32_t work) {
  const work_addr foe = other_player(c, work);
  SetJumpControl(c, work);
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  c.st(foe, CharacterWork::cancelflags, CANCEL_BUSY);
  const int16_t t = c.ld(work, CharacterWork::acttime);
  // The caught player's current frame holds.
  if (t >= kHoldFirst && t <= kHoldLast) c.st(foe, CharacterWork::frametime, uint16_t(0));
  SetAnten(c, work, 0);
  if (SetChangeFrameAnime(c, work, JS_ACT_KILL_SCENE)) scene_start(c, work, foe);
  if (t <= kHoldLast) hold_at_point(c, work, foe);
  if (t == kShrinkAt) {
    strip_word(c, brc_sym_StripEffectState, STRIP_SHRINK);
    EndtoStand(c, work);
    return;
  }
  if (t == kGatherAt) strip_word(c, brc_sym_StripEffectState, STRIP_GATHER);
  if (t == kHoldStripAt) strip_word(c, brc_sym_StripEffectState, STRIP_HOLD);
  if (t == kFadeAt) {
    strip_word(c, brc_sym_StripDirection, STRIP_UP);
    strip_word(c, brc_sym_StripEffectState, STRIP_FADE);
    strip_word(c, brc_sym_StripScale, kFadeScale);
  }
  if (c.ld(work, CharacterWork::posy) >= 0) {
    if (t > kHoldLast) {
      SetActNo(c, work, ACT_STAND);
      battle_blackout(c, false);
    }
    EndtoStand(c, work);
    return;
  }
  if (t <= kHoldLast) return;
  lift_camera(c, work, t);
  EndtoStand(c, work);
}

void JSAct_ITIGEKI_Back(Core& c, uint32_t work) { busy(c, work, JS_ACT_KILL_MISS); }

int32_t JS_InterruptProc(Core& c, uint32_t work, uint32_t, uint32_t attacker, int32_t) {
  if (c.ld(attacker, CharacterWork::player) == 0) {
    c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) & ~kObjectGuardBits));
    return 0;
  }
  SetActNoNext(c, work, JS_ACT_COUNTER_HIT);
  const uint16_t id = c.ld(attacker, CharacterWork::idno);
  SetActNoNext(c, attacker, c.ld(brc_sym_JSCounterActs, JSCounterActs::act.at(id)));
  c.st(work, CharacterWork::hitstop, kCounterHitStop);
  c.st(attacker, CharacterWork::hitstop, kCounterHitStop);
  c.st(work, CharacterWork::actflags, uint8_t(c.ld(work, CharacterWork::actflags) & ~1u));
  PlayerThrowSetSub(c, work);
  return 1;
}

namespace {
// JS's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_JS, {"JSActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, JSAct_LongHair1, 0),      CORE_FN_AS(ActFn, JSAct_LongHair2, 0),
    CORE_FN_AS(ActFn, JSAct_EntryA_1, 0),       CORE_FN_AS(ActFn, JSAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, JSAct_Lose, 0),           CORE_FN_AS(ActFn, JSAct_WinA, 0),
    CORE_FN_AS(ActFn, JSAct_Throw, 0),          CORE_FN_AS(ActFn, JSAct_DA1, 0),
    CORE_FN_AS(ActFn, JSAct_Hissatu1_Start, 0), CORE_FN_AS(ActFn, JSAct_Hissatu1_Hit, 0),
    CORE_FN_AS(ActFn, JSAct_Hissatu2, 0),       CORE_FN_AS(ActFn, JSAct_Hissatu3, 0),
    CORE_FN_AS(ActFn, JSAct_Hissatu4, 0),       CORE_FN_AS(ActFn, JSAct_Kakusei_GRay, 0),
    CORE_FN_AS(ActFn, JSAct_Hissatu5_1, 0),     CORE_FN_AS(ActFn, JSAct_Hissatu5_2, 0),
    CORE_FN_AS(ActFn, JSAct_OVERKILLMODE, 0),   CORE_FN_AS(ActFn, JSAct_ITIGEKI, 0),
    CORE_FN_AS(ActFn, JSAct_ITIGEKI2, 0),       CORE_FN_AS(ActFn, JSAct_ITIGEKI_Back, 0),
    CORE_FN_AS(InterruptFn, JS_InterruptProc, 0),
};
// The entries of JS's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits. Each
// act plays the animation of its number.
constexpr core_act kActs[] = {
    {0x50, JSAct_LongHair1},  {0x51, JSAct_LongHair2},      {0x52, JSAct_EntryA_1},      {0x53, JSAct_EntryA_2},
    {0x54, JSAct_WinA},       {0x55, JSAct_OVERKILLMODE},   {0x56, JSAct_Throw},         {0x57, JSAct_Hissatu1_Start},
    {0x58, JSAct_Hissatu1_Hit}, {0x59, JSAct_Hissatu4},     {0x5A, JSAct_Hissatu3},      {0x5B, JSAct_Hissatu2},
    {0x5C, JSAct_Kakusei_GRay}, {0x5D, JSAct_ITIGEKI},      {0x5E, JSAct_ITIGEKI_Back},  {0x5F, JSAct_ITIGEKI2},
    {0x60, JSAct_DA1},        {0x62, JSAct_Hissatu5_1},     {0x63, JSAct_Hissatu5_2},
};
const core_act_table kActTables[] = {{"JSActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data(),
                           {brc_sym_JSCounterActs, kCounterActBytes.data(), uint32_t(kCounterActBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_js_acts = kFunctions;
const std::span<const core_act_table> brc_acts_js_acts = kActTables;
const std::span<const core_data> brc_data_js_acts = kData;
