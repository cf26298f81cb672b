// DZ's acts, one function per act of its ActionTable, and the two callbacks its supers plant: the
// counter super's interrupt, which turns a player's strike in its window into the counter's chain of
// acts, and the search procedure that boots the homing lasers. The bit specials hand the bits their
// orders; the grab super and the counter's last act boot the lasers when their animations mark it.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/battle/sound_effects.h"
#include "game/battle/throws.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/dz.h"
#include "game/chars/rows/dz.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t kAttackHit = 0x80000;      // attackflags: the act's attack has hit
constexpr uint16_t kCounterGuard = 0x0A03;    // guardflags while the counter window is open
constexpr uint16_t kGuardInterrupt = 0x3;     // guardflags' bits that offer a hit to the interrupt
constexpr int32_t kAntenDark = 1;
constexpr int32_t kNecScreen = 0x4004;        // the camera as if the players stood together, held
constexpr int32_t kEdge = 32001;              // beyond it the supers push DZ back in
constexpr int32_t kNecPush = 800, kTenchiPush = 3200;
constexpr int32_t kLaserSearch = SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_ACT | SEARCH_EXECUTE;
constexpr int32_t kThrownAct = 39, kThrownAirAct = 47;  // the opponent caught by the counter
constexpr uint8_t kCaughtStop = 60, kTenchi1Stop = 36, kShooterStop = 30;
constexpr int16_t kTenchi3Burst = 16;         // the last act's burst at this act time
// The burst: two super flashes and a hit spark 80 pixels above DZ, with a sound.
constexpr int32_t kBurstY = -8000;
constexpr int32_t kFlashKind = 119, kSparkKind = 111;
constexpr int32_t kFlashActs[] = {1, 2};
constexpr int32_t kSparkAct = 9;
constexpr int32_t kBurstSound = 50;
// The entry effect: the animal DZ holds (a stage creature), linked to DZ.
constexpr int32_t kEntryKind = 128;
constexpr uint16_t kEntryAct = 15;
constexpr int32_t kEntryFlags = EFFECT_ACT | EFFECT_FIRST_POINT;

constexpr int32_t kActGanmaEnd = 0x81, kActGanmaSky = 0x82, kActGanmaLand = 0x4E;
constexpr int32_t kActTenchi1 = 0x9D, kActTenchi2 = 0x9E, kActTenchi3 = 0x9F;

void clear_status(Core& c, uint32_t work, uint32_t bits) {
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~bits);
}
bool has_mark(Core& c, uint32_t work) { return c.ld(work, CharacterWork::actflags) != 0; }

// A special's act: busy, the crouch mark cleared, its animation, then `next` (stand by default).
void special(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_CROUCH_TOO);
  act_phase_ground(c, work, anime, next);
}
void busy(Core& c, uint32_t work) { act_prelude(c, work, false); }
// A busy act of one of the families' shapes (a win, an entry half) with its animation.
void busy_then(Core& c, uint32_t work, void (*shape)(Core&, uint32_t, int32_t), int32_t anime) {
  busy(c, work);
  shape(c, work, anime);
}
// A bit special: a special that replaces the side's four orders on its first pass.
void bit_special(Core& c, uint32_t work, int32_t anime, std::array<uint8_t, DZ_ORDER_SLOTS> orders) {
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_CROUCH_TOO);
  if (SetChangeFrameAnime(c, work, anime)) {
    const player_data_addr pd = player_data(c, work);
    for (int32_t k = 0; k < DZ_ORDER_SLOTS; ++k) c.st(pd, DZ_ORDERS.at(k), orders[size_t(k)]);
  }
  EndtoStand(c, work);
}

// At the stage's edge DZ slides back in (true: the pass ends there); else it stands still.
bool edge_push(Core& c, uint32_t work, int32_t push) {
  const int32_t x = c.ld(work, CharacterWork::posx);
  const uint8_t facing = c.ld(work, CharacterWork::direction);
  if (facing == 1 && x >= kEdge) {
    c.st(work, CharacterWork::xspeed, -push);
    return true;
  }
  if (facing == 0 && x <= -kEdge) {
    c.st(work, CharacterWork::xspeed, push);
    return true;
  }
  c.st(work, CharacterWork::xspeed, 0);
  return false;
}
// The animation's mark boots DZ's homing lasers.
void laser_boot(Core& c, uint32_t work) {
  if (!has_mark(c, work)) return;
  SetSearchExecProcAddr(c, core_fn_addr(c, DZ_NecroLaserBoot_Proc));
  SearchCharacterExecute(c, work, DZ_BIT, DZ_BIT_ACT_LASER, kLaserSearch);
}

void burst(Core& c, uint32_t work) {
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_FROM_PARENT));
  c.st(block.addr(), EffectCreateParam::x, 0);
  c.st(block.addr(), EffectCreateParam::y, kBurstY);
  for (int32_t act : kFlashActs) EffectCreate_ActNo(c, work, kFlashKind, block.addr(), act);
  EffectCreate_ActNo(c, work, kSparkKind, block.addr(), kSparkAct);
  sound_request(c, kBurstSound);
}
// The counter's acts hold the opponent busy too.
void both_busy(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  c.st(enemy_player(c, work), CharacterWork::cancelflags, CANCEL_BUSY);
}
void opponent_stop(Core& c, uint32_t work, uint8_t fields) { c.st(enemy_player(c, work), CharacterWork::hitstop, fields); }

}  // namespace

void DZAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0x7A);
}
void DZAct_LongHair1(Core& c, uint32_t work) { act_long_hair(c, work, 0x50, taunt_kind::EXCITE); }
void DZAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 0x52, taunt_kind::RESPECT); }
void DZAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 0x53, taunt_kind::RESPECT); }
void DZAct_WinA(Core& c, uint32_t work) { busy_then(c, work, act_win, 0x5A); }
void DZAct_WinB(Core& c, uint32_t work) { busy_then(c, work, act_win, 0x5D); }
void DZAct_WinC(Core& c, uint32_t work) { busy_then(c, work, act_win, 0x54); }
void DZAct_Lose(Core& c, uint32_t work) {
  busy(c, work);
  act_lose(c, work);
}
// The entry with the animal: DZ holds it from the first field (it follows DZ's animation's marks).
void DZAct_EntryA_1(Core& c, uint32_t work) {
  busy(c, work);
  if (!SetChangeFrameAnime(c, work, 0x5B)) return;
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, kEntryFlags);
  c.st(block.addr(), EffectCreateParam::act, kEntryAct);
  EffectCreate(c, work, kEntryKind, block.addr());
}
void DZAct_EntryA_2(Core& c, uint32_t work) { busy_then(c, work, act_entry_end, 0x5C); }
void DZAct_EntryB_1(Core& c, uint32_t work) { busy_then(c, work, act_entry_pose, 0x58); }
void DZAct_EntryB_2(Core& c, uint32_t work) { busy_then(c, work, act_entry_end, 0x59); }
void DZAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_phase_ground(c, work, 0x73, ACT_STAND);
}
void DZAct_HW1_IRAY(Core& c, uint32_t work) { special(c, work, 0x5E); }
void DZAct_HW1_IRAYBC(Core& c, uint32_t work) { special(c, work, 0x97); }
void DZAct_HW2_TAXI(Core& c, uint32_t work) { special(c, work, 0x5F); }
void DZAct_HW3_Sword(Core& c, uint32_t work) { special(c, work, 0x55); }
void DZAct_HW4_ICE(Core& c, uint32_t work) { special(c, work, 0x57); }
void DZAct_HW5_BitP(Core& c, uint32_t work) { bit_special(c, work, 0x56, {1, 1, 1, 0}); }
void DZAct_HW5_BitK(Core& c, uint32_t work) { bit_special(c, work, 0x94, {2, 2, 2, 0}); }
void DZAct_HW5_BitS(Core& c, uint32_t work) { bit_special(c, work, 0x95, {5, 5, 0, 0}); }
// The High Slash version shows the Kick version's animation.
void DZAct_HW5_BitHS(Core& c, uint32_t work) { bit_special(c, work, 0x94, {1, 4, 0, 0}); }
void DZAct_SHW1_GANMARAY(Core& c, uint32_t work) { special(c, work, 0x60, kActGanmaEnd); }
void DZAct_SHW1_GANMARAYEnd(Core& c, uint32_t work) { special(c, work, kActGanmaEnd, kActGanmaSky); }
void DZAct_SHW1_GANMARAYEndSky(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  clear_status(c, work, STATUS_CROUCH_TOO);
  SetLandBreakActno(c, work, kActGanmaLand);
  SetChangeFrameAnime(c, work, kActGanmaSky);
}

// The grab super: a hit goes on to the laser super's grab, unless the animation ended in the same pass.
void DZAct_SHW2_DI(Core& c, uint32_t work) {
  busy(c, work);
  SetChangeFrameAnime(c, work, 0x61);
  EndtoStand(c, work);
  if (c.ld(work, CharacterWork::attackflags) & kAttackHit) SetActNoNext(c, work, DZ_ACT_NEC);
}

void DZAct_SHW2_NEC(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, kAntenDark);
  OrScreenFlag(c, kNecScreen);
  SetChangeFrameAnime(c, work, DZ_ACT_NEC);
  if (edge_push(c, work, kNecPush)) return;
  laser_boot(c, work);
  EndtoStand(c, work);
}

void DZ_NecroLaserBoot_Proc(Core& c, uint32_t work) {
  c.st(work, CharacterWork::actwork, int16_t(c.ld(work, CharacterWork::actwork) | DZ_LASER_BOOTED));
}

// The counter super's stance: while the animation's mark holds the window open, a strike goes to the
// interrupt.
void DZAct_SHW2_TENCHI_Wait(Core& c, uint32_t work) {
  busy(c, work);
  SetChangeFrameAnime(c, work, 0x9B);
  act_interrupt_window(c, work, has_mark(c, work), core_fn_addr(c, DZ_InterruptProc), kCounterGuard);
  EndtoStand(c, work);
}

int32_t DZ_InterruptProc(Core& c, uint32_t work, uint32_t, uint32_t attacker, int32_t) {
  if (c.ld(attacker, CharacterWork::player) == 0) {
    // An object's strike only closes the window; the hit goes on.
    c.st(work, CharacterWork::guardflags, uint16_t(c.ld(work, CharacterWork::guardflags) & ~kGuardInterrupt));
    return 0;
  }
  const work_addr opponent{GetEnemyPlayer(c, work)};
  SetActNoNext(c, work, DZ_ACT_TENCHI_START);
  SetActNoNext(c, opponent, airborne(c, opponent) ? kThrownAirAct : kThrownAct);
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  c.st(work, CharacterWork::actflags, uint8_t(c.ld(work, CharacterWork::actflags) & ~1u));
  c.st(opponent, CharacterWork::hitstop, kCaughtStop);
  PlayerThrowSetSub(c, work);
  return 1;
}

void DZAct_SHW2_TENCHI_Start(Core& c, uint32_t work) {
  both_busy(c, work);
  SetChangeFrameAnime(c, work, DZ_ACT_TENCHI_START);
  opponent_stop(c, work, kCaughtStop);
  EndtoAction(c, work, kActTenchi1);
}

void DZAct_SHW2_TENCHI_1(Core& c, uint32_t work) {
  both_busy(c, work);
  SetAnten(c, work, kAntenDark);
  if (SetChangeFrameAnime(c, work, kActTenchi1)) {
    SetForceStopTime(c, -1, -1);
    opponent_stop(c, work, kTenchi1Stop);
  }
  EndtoAction(c, work, kActTenchi2);
}

void DZAct_SHW2_TENCHI_2(Core& c, uint32_t work) {
  both_busy(c, work);
  SetAnten(c, work, kAntenDark);
  if (SetChangeFrameAnime(c, work, kActTenchi2)) burst(c, work);
  // The opponent waits for the shooters.
  if (c.ld(player_data(c, work), PlayerData::objflags) & DZ_OBJ_SHOOTER) opponent_stop(c, work, kShooterStop);
  EndtoAction(c, work, kActTenchi3);
}

void DZAct_SHW2_TENCHI_3(Core& c, uint32_t work) {
  busy(c, work);
  SetAnten(c, work, kAntenDark);
  SetChangeFrameAnime(c, work, kActTenchi3);
  if (c.ld(work, CharacterWork::acttime) == kTenchi3Burst && c.ld(work, CharacterWork::hitstop) == 0) burst(c, work);
  if (edge_push(c, work, kTenchiPush)) return;
  laser_boot(c, work);
  EndtoStand(c, work);
}

namespace {
// DZ's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_DZ, {"DZActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, DZAct_DA1, 0),                 CORE_FN_AS(ActFn, DZAct_LongHair1, 0),
    CORE_FN_AS(ActFn, DZAct_LongHair3, 0),           CORE_FN_AS(ActFn, DZAct_LongHair4, 0),
    CORE_FN_AS(ActFn, DZAct_WinA, 0),                CORE_FN_AS(ActFn, DZAct_WinB, 0),
    CORE_FN_AS(ActFn, DZAct_WinC, 0),                CORE_FN_AS(ActFn, DZAct_Lose, 0),
    CORE_FN_AS(ActFn, DZAct_EntryA_1, 0),            CORE_FN_AS(ActFn, DZAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, DZAct_EntryB_1, 0),            CORE_FN_AS(ActFn, DZAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, DZAct_Throw, 0),               CORE_FN_AS(ActFn, DZAct_HW1_IRAY, 0),
    CORE_FN_AS(ActFn, DZAct_HW1_IRAYBC, 0),          CORE_FN_AS(ActFn, DZAct_HW2_TAXI, 0),
    CORE_FN_AS(ActFn, DZAct_HW3_Sword, 0),           CORE_FN_AS(ActFn, DZAct_HW4_ICE, 0),
    CORE_FN_AS(ActFn, DZAct_HW5_BitP, 0),            CORE_FN_AS(ActFn, DZAct_HW5_BitK, 0),
    CORE_FN_AS(ActFn, DZAct_HW5_BitS, 0),            CORE_FN_AS(ActFn, DZAct_HW5_BitHS, 0),
    CORE_FN_AS(ActFn, DZAct_SHW1_GANMARAY, 0),       CORE_FN_AS(ActFn, DZAct_SHW1_GANMARAYEnd, 0),
    CORE_FN_AS(ActFn, DZAct_SHW1_GANMARAYEndSky, 0), CORE_FN_AS(ActFn, DZAct_SHW2_DI, 0),
    CORE_FN_AS(ActFn, DZAct_SHW2_NEC, 0),            CORE_FN_AS(ActFn, DZAct_SHW2_TENCHI_Wait, 0),
    CORE_FN_AS(ActFn, DZAct_SHW2_TENCHI_Start, 0),   CORE_FN_AS(ActFn, DZAct_SHW2_TENCHI_1, 0),
    CORE_FN_AS(ActFn, DZAct_SHW2_TENCHI_2, 0),       CORE_FN_AS(ActFn, DZAct_SHW2_TENCHI_3, 0),
    CORE_FN_AS(InterruptFn, DZ_InterruptProc, 0),    CORE_FN_AS(ActFn, DZ_NecroLaserBoot_Proc, 0),
};
// The entries of DZ's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x50, DZAct_LongHair1},        {0x52, DZAct_LongHair3},       {0x53, DZAct_LongHair4},
    {0x54, DZAct_WinC},             {0x55, DZAct_HW3_Sword},       {0x56, DZAct_HW5_BitP},
    {0x57, DZAct_HW4_ICE},          {0x58, DZAct_EntryB_1},        {0x59, DZAct_EntryB_2},
    {0x5A, DZAct_WinA},             {0x5B, DZAct_EntryA_1},        {0x5C, DZAct_EntryA_2},
    {0x5D, DZAct_WinB},             {0x5E, DZAct_HW1_IRAY},        {0x5F, DZAct_HW2_TAXI},
    {0x60, DZAct_SHW1_GANMARAY},    {0x61, DZAct_SHW2_DI},         {0x62, DZAct_SHW2_NEC},
    {0x73, DZAct_Throw},            {0x7A, DZAct_DA1},             {0x81, DZAct_SHW1_GANMARAYEnd},
    {0x82, DZAct_SHW1_GANMARAYEndSky}, {0x94, DZAct_HW5_BitK},     {0x95, DZAct_HW5_BitS},
    {0x96, DZAct_HW5_BitHS},        {0x97, DZAct_HW1_IRAYBC},      {0x9B, DZAct_SHW2_TENCHI_Wait},
    {0x9C, DZAct_SHW2_TENCHI_Start}, {0x9D, DZAct_SHW2_TENCHI_1},  {0x9E, DZAct_SHW2_TENCHI_2},
    {0x9F, DZAct_SHW2_TENCHI_3},
};
const core_act_table kActTables[] = {{"DZActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data()};
}  // namespace
const std::span<const core_fn_def> brc_fns_dz_acts = kFunctions;
const std::span<const core_act_table> brc_acts_dz_acts = kActTables;
const std::span<const core_data> brc_data_dz_acts = kData;
