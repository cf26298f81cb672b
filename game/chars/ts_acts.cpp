// TS's acts, one function per act of its ActionTable, each showing the animation of its own act
// number, and the two callbacks they plant: the counter stance's interrupt, which turns a strike in
// its window into the teleport strike, and the poison the teleport strike's hits leave. The acts talk
// to the companion through the order word; the boss version's throw, landing and teleport strike set
// a fresh marker on the enemy when they connect.
#include <array>

#include "game/battle/act_timers.h"
#include "game/battle/anime.h"
#include "game/battle/collision.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/relations.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/battle/tension.h"
#include "game/chars/act_common.h"
#include "game/chars/char_contract.h"
#include "game/chars/rows/ts.h"
#include "game/chars/ts.h"
#include "game/draw/packet.h"
#include "game/modes/training.h"
#include "game/object_draw/draw_pass.h"
#include "game/records/rows/info.h"
#include "game/runtime/frame.h"

namespace {

constexpr uint32_t kAttackHit = 0x80000;       // attackflags: the act's attack has hit
constexpr uint16_t kCounterGuard = 0x1203;     // guardflags while the counter window is open
constexpr uint8_t kCounterHitStop = 26;        // the struck attacker's hit stop (twice that for the boss)
constexpr uint8_t kPoisonFields = 240;
constexpr uint8_t kTeleportHitStop = 16;       // the EX kind's teleport waits this long
constexpr int32_t kTeleportEx = 7500, kTeleportNormal = 10000;  // from the enemy
constexpr int16_t kThrowMarkerField = 56;      // the boss's throw sets its marker at this act time
constexpr int16_t kWinBLongest = 179;          // the first win pose gives way after this many fields
constexpr uint32_t kStand2Cancel = 0x0101;
constexpr uint32_t kStand2Status = STATUS_DEMO_END;  // set every field of the idle variation
constexpr int32_t kKillReach = 26000, kKillEdge = 72000, kKillPlace = 46000;
constexpr int32_t kHoldDistance = 20000;       // the kill's holding effect, ahead of TS
constexpr int32_t kHoldAct = 9, kCompanionKillAct = 10;
constexpr int8_t kKillFlashFields = 6;
constexpr uint16_t kKillFlashCode = 0x0F01;
constexpr int32_t kKillFlashOut = 4;
constexpr int32_t kMarkerAct = 9;
// The acts of TS's idno-79 objects a new marker replaces, in the order they are cleared.
constexpr std::array<int32_t, 8> kMarkerActs = {2, 3, 4, 8, 9, 10, 11, 12};

constexpr int32_t kActHW2Jump = 0x5C, kActHW2Land = 0x5D, kActHW1c = 0x90, kActWinB2 = 0x94;
constexpr int32_t kActKillHold = 0x96, kActKillEnd = 0x97;

// The victims' acts of the kill by character id (the module's data; ids 0 and 19 none).
constexpr std::array<uint32_t, 20> kKillActs = {0,   199, 166, 172, 167, 175, 171, 193, 158, 160,
                                                191, 152, 196, 168, 174, 168, 145, 150, 150, 0};
constexpr auto kKillActBytes = le_bytes(kKillActs);

void set_status(Core& c, uint32_t work, uint32_t bits, bool on) {
  const uint32_t s = c.ld(work, CharacterWork::status);
  c.st(work, CharacterWork::status, on ? s | bits : s & ~bits);
}
bool is_boss(Core& c, uint32_t work) { return boss_of(c, work) == 1; }
bool hit(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::attackflags) & kAttackHit) != 0; }
void order(Core& c, uint32_t work, int32_t value) { c.st(player_data(c, work), TS_ORDER, value); }

// Clears TS's old markers and projectiles past their flight, then, while the fight is on, sets a new
// marker on the enemy.
void marker_refresh(Core& c, uint32_t work) {
  for (int32_t act : kMarkerActs)
    SearchCharacterExecute(c, work, TS_MARKER, act, SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_ACT | SEARCH_DELETE);
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) <= REFEREE_FIGHTING) ObjectCreate_ActNo(c, work, TS_MARKER, 0, kMarkerAct);
}
// The boss version's marker, once per act: the mark records that it was set.
void boss_marker(Core& c, uint32_t work, bool now) {
  if (!is_boss(c, work) || !now || c.ld(work, CharacterWork::actflags) != 0) return;
  c.st(work, CharacterWork::actflags, uint8_t(1));
  marker_refresh(c, work);
}

// A busy act that shows its animation, then `next` (stand or an act).
void busy(Core& c, uint32_t work, int32_t anime, int32_t next = ACT_STAND) {
  act_prelude(c, work, false);
  act_phase_ground(c, work, anime, next);
}
void win(Core& c, uint32_t work, int32_t anime) {
  act_prelude(c, work, false);
  act_win(c, work, anime);
}
void excite(Core& c, uint32_t work, int32_t anime) {
  SetExciteCommnadFlag(c, work);
  if (SetChangeFrameAnime(c, work, anime)) {
    Tension_Add_ByLongHair(c, work);
    order(c, work, TS_ORDER_TAUNT);
  }
  EndtoStand(c, work);
}

}  // namespace

void TSAct_EntryA_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 0x55);
}
void TSAct_EntryA_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 0x56);
}
void TSAct_EntryB_1(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_pose(c, work, 0x59);
}
void TSAct_EntryB_2(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_entry_end(c, work, 0x5A);
}
void TSAct_HW2(Core& c, uint32_t work) { busy(c, work, 0x57, kActHW2Jump); }
void TSAct_HW6(Core& c, uint32_t work) { busy(c, work, 0x85); }
void TSAct_HW6H(Core& c, uint32_t work) { busy(c, work, 0x89); }
void TSAct_HW7a(Core& c, uint32_t work) { busy(c, work, 0x88); }
void TSAct_HW7b(Core& c, uint32_t work) { busy(c, work, 0x92); }
void TSAct_HW1b(Core& c, uint32_t work) { busy(c, work, 0x8F, kActHW1c); }
void TSAct_SHW_1(Core& c, uint32_t work) { busy(c, work, 0x95); }
void TSAct_ITIGEKI_2(Core& c, uint32_t work) { busy(c, work, kActKillEnd); }
void TSAct_LongHair1(Core& c, uint32_t work) { excite(c, work, 0x50); }
void TSAct_LongHair2(Core& c, uint32_t work) { excite(c, work, 0x51); }
void TSAct_LongHair3(Core& c, uint32_t work) { act_long_hair(c, work, 0x52, taunt_kind::RESPECT); }
void TSAct_LongHair4(Core& c, uint32_t work) { act_long_hair(c, work, 0x53, taunt_kind::RESPECT); }
void TSAct_WinA(Core& c, uint32_t work) { win(c, work, 0x54); }
void TSAct_WinB2(Core& c, uint32_t work) { win(c, work, kActWinB2); }
void TSAct_Lose(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_lose(c, work);
}
// The kill's lead-ins and HW3 do nothing at all.
void TSAct_ITIGEKI_L1(Core&, uint32_t) {}
void TSAct_ITIGEKI_L2(Core&, uint32_t) {}
void TSAct_ITIGEKI_L3(Core&, uint32_t) {}
void TSAct_HW3(Core&, uint32_t) {}

void TSAct_Stand2(Core& c, uint32_t work) {
  c.st(work, CharacterWork::cancelflags, kStand2Cancel);
  set_status(c, work, STATUS_CROUCH_TOO, false);
  set_status(c, work, kStand2Status, true);
  if (SetChangeFrameAnime(c, work, TS_ACT_STAND2)) order(c, work, TS_ORDER_STAND2);
  if (c.ld(work, CharacterWork::animestate) & ANIME_ENDS) SetActNoNext(c, work, ACT_STAND);
}

void TSAct_DA1(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  act_guard_special(c, work, 0x75);
}

void TSAct_HW2Jump(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_phase_drop(c, work, kActHW2Jump, kActHW2Land);
}

void TSAct_HW2Land(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, kActHW2Land)) c.st(work, CharacterWork::actflags, uint8_t(0));
  boss_marker(c, work, hit(c, work));
  EndtoStand(c, work);
}

void TSAct_Throw(Core& c, uint32_t work) {
  act_prelude(c, work, true);
  set_status(c, work, STATUS_NO_ATTACK, true);
  if (SetChangeFrameAnime(c, work, 0x7E)) c.st(work, CharacterWork::actflags, uint8_t(0));
  boss_marker(c, work, c.ld(work, CharacterWork::acttime) == kThrowMarkerField && c.ld(work, CharacterWork::hitstop) == 0);
  EndtoStand(c, work);
}

// The counter stance: while the animation holds the window open (the mark's bit 0) a strike goes to
// the interrupt, which answers with the teleport strike.
void TSAct_HW1a(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetChangeFrameAnime(c, work, 0x8E);
  const bool open = (c.ld(work, CharacterWork::actflags) & 1) != 0;
  act_interrupt_window(c, work, open, core_fn_addr(c, TS_HW1InterruptProc), kCounterGuard);
  EndtoStand(c, work);
}

// The teleport strike: TS reappears beside the enemy, on the side its new facing looks at it from.
// The EX kind's High Slash version (act variable 1) keeps its facing and lands in front.
void TSAct_HW1c(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  if (SetChangeFrameAnime(c, work, kActHW1c)) {
    int32_t d;
    bool turn = true;
    if (is_ex_kind(c, work)) {
      c.st(work, CharacterWork::hitstop, kTeleportHitStop);
      if (c.ld(work, CharacterWork::actwork) != 0) {
        c.st(work, CharacterWork::actwork, int16_t(0));
        turn = false;
      }
      d = -kTeleportEx;
    } else {
      d = -kTeleportNormal;
    }
    if (turn) c.st(work, CharacterWork::direction, uint8_t(c.ld(work, CharacterWork::direction) == 0 ? 1 : 0));
    c.st(work, CharacterWork::actflags, uint8_t(0));
    const int32_t enemy_x = c.ld(enemy_player(c, work), CharacterWork::posx);
    c.st(work, CharacterWork::posx, enemy_x + (c.ld(work, CharacterWork::direction) == 1 ? d : -d));
  }
  c.st(c.ld(work, CharacterWork::hitparam), HitParam::damint, core_fn_addr(c, TSDamInt_PoisonHit));
  boss_marker(c, work, hit(c, work));
  EndtoStand(c, work);
}

void TSAct_WinB(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetWinActFlag(c, work);
  if (SetChangeFrameAnime(c, work, 0x93)) order(c, work, TS_ORDER_WIN);
  const bool answered = c.ld(player_data(c, work), TS_ORDER) == TS_ORDER_WIN_ANSWER &&
                        (c.ld(work, CharacterWork::animestate) & ANIME_FINISHED) != 0;
  if (answered || c.ld(work, CharacterWork::acttime) > kWinBLongest) SetActNoNext(c, work, kActWinB2);
}

void TSAct_OVERKILLMODE(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  act_overkill_mode(c, work, 0x5B, 0);
}

// The instant kill: once it connects before the round is decided, TS is kept on the stage, the enemy
// is put in its victim act, TS goes on to the hold and the screen flashes.
void TSAct_ITIGEKI(Core& c, uint32_t work) {
  act_prelude(c, work, false);
  SetAnten(c, work, 0);
  if (act_itigeki_start(c, work, 0x5E)) c.st(work, CharacterWork::stopkind, uint8_t(0));
  if (IsBattleDecision(c) == 0 && hit(c, work)) {
    const int32_t x = c.ld(work, CharacterWork::posx);
    if (c.ld(work, CharacterWork::direction) == 0) {
      if (x - kKillReach <= -kKillEdge) c.st(work, CharacterWork::posx, -kKillPlace);
    } else if (x + kKillReach > kKillEdge - 1) {
      c.st(work, CharacterWork::posx, kKillPlace);
    }
    const work_addr enemy = enemy_player(c, work);
    const uint32_t victim = c.ld(brc_sym_TSKillActs, TSKillActs::act.at(c.ld(enemy, CharacterWork::idno)));
    SetActNoNext(c, enemy, int32_t(victim));
    SetActNoNext(c, work, kActKillHold);
    SetFlash(c, kKillFlashFields, kKillFlashCode);
    SetFlashOut(c, kKillFlashOut);
  }
  EndtoStand(c, work);
}

// The kill's hold: the effect that carries the victim appears ahead of TS and the companion strikes.
void TSAct_ITIGEKI_1(Core& c, uint32_t work) {
  const uint32_t companion = SearchObjectWork(c, work, TS_KR);
  OrScreenFlag(c, SCREEN_SNAP);
  if (SetChangeFrameAnime(c, work, kActKillHold)) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    const int32_t x = c.ld(work, CharacterWork::posx);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_ACT));
    c.st(block.addr(), EffectCreateParam::x, c.ld(work, CharacterWork::direction) == 1 ? x + kHoldDistance : x - kHoldDistance);
    c.st(block.addr(), EffectCreateParam::y, c.ld(work, CharacterWork::posy));
    c.st(block.addr(), EffectCreateParam::act, uint16_t(kHoldAct));
    EffectCreate(c, work, TS_THROWN, block.addr());
    order(c, work, TS_ORDER_KILL);
    SetActNoNext(c, companion, kCompanionKillAct);
  }
  c.st(work, CharacterWork::cancelflags, CANCEL_BUSY);
  EndtoAction(c, work, kActKillEnd);
}

int32_t TS_HW1InterruptProc(Core& c, uint32_t work, uint32_t, uint32_t, int32_t) {
  c.st(work, CharacterWork::hitstop, uint8_t(0));
  SetActNoNext(c, work, TS_ACT_HW1_LEAD_IN);
  c.st(work, CharacterWork::actflags, uint8_t(c.ld(work, CharacterWork::actflags) & ~1u));
  const uint8_t stop = is_boss(c, work) ? 2 * kCounterHitStop : kCounterHitStop;
  c.st(enemy_player(c, work), CharacterWork::hitstop, stop);
  return 1;
}

int32_t TSDamInt_PoisonHit(Core& c, uint32_t work, uint32_t, uint32_t, int32_t) {
  c.st(player_data(c, work), PlayerData::poison, kPoisonFields);
  return 0;
}

namespace {
// TS's word of the act-table directory (game/battle/player_main.h).
constexpr act_directory_word kActDirectoryWord{CHR_TS, {"TSActionTable"}};
const core_fn_def kFunctions[] = {
    CORE_FN_AS(ActFn, TSAct_EntryA_1, 0),      CORE_FN_AS(ActFn, TSAct_EntryA_2, 0),
    CORE_FN_AS(ActFn, TSAct_EntryB_1, 0),      CORE_FN_AS(ActFn, TSAct_EntryB_2, 0),
    CORE_FN_AS(ActFn, TSAct_HW2, 0),           CORE_FN_AS(ActFn, TSAct_HW6, 0),
    CORE_FN_AS(ActFn, TSAct_HW6H, 0),          CORE_FN_AS(ActFn, TSAct_HW7a, 0),
    CORE_FN_AS(ActFn, TSAct_HW7b, 0),          CORE_FN_AS(ActFn, TSAct_HW1b, 0),
    CORE_FN_AS(ActFn, TSAct_SHW_1, 0),         CORE_FN_AS(ActFn, TSAct_ITIGEKI_2, 0),
    CORE_FN_AS(ActFn, TSAct_LongHair1, 0),     CORE_FN_AS(ActFn, TSAct_LongHair2, 0),
    CORE_FN_AS(ActFn, TSAct_LongHair3, 0),     CORE_FN_AS(ActFn, TSAct_LongHair4, 0),
    CORE_FN_AS(ActFn, TSAct_WinA, 0),          CORE_FN_AS(ActFn, TSAct_WinB2, 0),
    CORE_FN_AS(ActFn, TSAct_Lose, 0),          CORE_FN_AS(ActFn, TSAct_ITIGEKI_L1, 0),
    CORE_FN_AS(ActFn, TSAct_ITIGEKI_L2, 0),    CORE_FN_AS(ActFn, TSAct_ITIGEKI_L3, 0),
    CORE_FN_AS(ActFn, TSAct_HW3, 0),           CORE_FN_AS(ActFn, TSAct_Stand2, 0),
    CORE_FN_AS(ActFn, TSAct_DA1, 0),           CORE_FN_AS(ActFn, TSAct_HW2Jump, 0),
    CORE_FN_AS(ActFn, TSAct_HW2Land, 0),       CORE_FN_AS(ActFn, TSAct_Throw, 0),
    CORE_FN_AS(ActFn, TSAct_HW1a, 0),          CORE_FN_AS(ActFn, TSAct_HW1c, 0),
    CORE_FN_AS(ActFn, TSAct_WinB, 0),          CORE_FN_AS(ActFn, TSAct_OVERKILLMODE, 0),
    CORE_FN_AS(ActFn, TSAct_ITIGEKI, 0),       CORE_FN_AS(ActFn, TSAct_ITIGEKI_1, 0),
    CORE_FN_AS(InterruptFn, TS_HW1InterruptProc, 0), CORE_FN_AS(InterruptFn, TSDamInt_PoisonHit, 0),
};
// The entries of TS's ActionTable whose act numbers are known (the table is the boot executable's;
// the engine's common acts fill its other low numbers): for the function index and the kits.
constexpr core_act kActs[] = {
    {0x50, TSAct_LongHair1}, {0x51, TSAct_LongHair2}, {0x52, TSAct_LongHair3}, {0x53, TSAct_LongHair4},
    {0x54, TSAct_WinA},      {0x55, TSAct_EntryA_1},  {0x56, TSAct_EntryA_2},  {0x57, TSAct_HW2},
    {0x59, TSAct_EntryB_1},  {0x5A, TSAct_EntryB_2},  {0x5B, TSAct_OVERKILLMODE}, {0x5C, TSAct_HW2Jump},
    {0x5D, TSAct_HW2Land},   {0x5E, TSAct_ITIGEKI},   {0x75, TSAct_DA1},       {0x7E, TSAct_Throw},
    {0x85, TSAct_HW6},       {0x88, TSAct_HW7a},      {0x89, TSAct_HW6H},      {0x8E, TSAct_HW1a},
    {0x8F, TSAct_HW1b},      {0x90, TSAct_HW1c},      {0x91, TSAct_Stand2},    {0x92, TSAct_HW7b},
    {0x93, TSAct_WinB},      {0x94, TSAct_WinB2},     {0x95, TSAct_SHW_1},     {0x96, TSAct_ITIGEKI_1},
    {0x97, TSAct_ITIGEKI_2},
};
const core_act_table kActTables[] = {{"TSActionTable", kActs}};
const core_data kData[] = {kActDirectoryWord.data(), {brc_sym_TSKillActs, kKillActBytes.data(), uint32_t(kKillActBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_ts_acts = kFunctions;
const std::span<const core_act_table> brc_acts_ts_acts = kActTables;
const std::span<const core_data> brc_data_ts_acts = kData;
