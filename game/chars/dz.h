// Character 16 (DZ): its checks (dz_checks.cpp), its acts with the counter super's interrupt and the
// homing lasers' boot (dz_acts.cpp), its bits and sword (dz_bits.cpp), its effect works: the ring
// around it, rays, shooters, bursts, shadow lines, the full-gauge super's circles, casket and homing
// lasers, and the feathers (dz_objects.cpp), and those works' drawers (dz_draw.cpp). The engine
// reaches them through its tables and switches; every one is declared here so the modules and the
// tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// The bit orders in DZ's PlayerData: four slots the bits take in slot order (0 empty, 1-4 the bits'
// attacks 1-4, 5 the fifth order). The boss version's special check and the bit specials write them.
inline constexpr PlayerData::view_array<uint8_t, 4> DZ_ORDERS{128};
inline constexpr int32_t DZ_ORDER_SLOTS = 4;
// A homing laser's speed, in the work's free word.
inline constexpr CharacterWork::view<int16_t> DZ_LASER_SPEED{280};

// DZ's kinds of work: the sword object and everything else (bits, ring, rays, lasers ...).
inline constexpr uint16_t DZ_SWORD = 32;
inline constexpr uint16_t DZ_BIT = 67;

// DZ's object flags (PlayerData::objflags), which its works set every field they run.
inline constexpr uint8_t DZ_OBJ_RING = 0x01;
inline constexpr uint8_t DZ_OBJ_BIT = 0x02;
inline constexpr uint8_t DZ_OBJ_SHOOTER = 0x08;
inline constexpr uint8_t DZ_OBJ_SWORD = 0x10;

// The acts other DZ code names.
inline constexpr int32_t DZ_ACT_NEC = 0x62;            // the grab super's hit: the lasers' boot
inline constexpr int32_t DZ_ACT_TENCHI_START = 0x9C;   // the counter super's answer ...
inline constexpr int32_t DZ_ACT_TENCHI_LAST = 0x9F;    // ... through its last act
inline constexpr int32_t DZ_BIT_ACT_HOME = 10;          // a bit going home
inline constexpr int32_t DZ_BIT_ACT_LASER = 46;         // a homing laser
inline constexpr int32_t DZ_BIT_ACT_CASKET = 44;        // the casket holding the opponent
inline constexpr int16_t DZ_LASER_BOOTED = 0x200;       // in a laser's actwork: it accelerates
inline constexpr int16_t DZ_LASER_OPENS = 0x100;        // in a laser's actwork: its touch opens the casket

// The act a bit takes for each order 1-5 (the Core's own data).
struct DZOrderActs : brc_record<DZOrderActs> {
  static constexpr field_array<uint8_t, 5> act{0};
  static constexpr uint32_t bytes = 5;
};
BRC_RECORD(DZOrderActs, act);

// Checks (CheckFn). DZ_NoCancelAttackCheck and DZ_GuardSpecialAttackCheck: game/chars/checks.h.
int32_t DZ_SpecialAttackCheck(Core& c, uint32_t work);
int32_t DZ_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t DZ_RespectCommnadCheck(Core& c, uint32_t work);

// Acts (ActFn), one per act of DZ's ActionTable.
void DZAct_DA1(Core& c, uint32_t work);
void DZAct_LongHair1(Core& c, uint32_t work);
void DZAct_LongHair3(Core& c, uint32_t work);
void DZAct_LongHair4(Core& c, uint32_t work);
void DZAct_WinA(Core& c, uint32_t work);
void DZAct_WinB(Core& c, uint32_t work);
void DZAct_WinC(Core& c, uint32_t work);
void DZAct_Lose(Core& c, uint32_t work);
void DZAct_EntryA_1(Core& c, uint32_t work);
void DZAct_EntryA_2(Core& c, uint32_t work);
void DZAct_EntryB_1(Core& c, uint32_t work);
void DZAct_EntryB_2(Core& c, uint32_t work);
void DZAct_Throw(Core& c, uint32_t work);
void DZAct_HW1_IRAY(Core& c, uint32_t work);
void DZAct_HW1_IRAYBC(Core& c, uint32_t work);
void DZAct_HW2_TAXI(Core& c, uint32_t work);
void DZAct_HW3_Sword(Core& c, uint32_t work);
void DZAct_HW4_ICE(Core& c, uint32_t work);
void DZAct_HW5_BitP(Core& c, uint32_t work);
void DZAct_HW5_BitK(Core& c, uint32_t work);
void DZAct_HW5_BitS(Core& c, uint32_t work);
void DZAct_HW5_BitHS(Core& c, uint32_t work);
void DZAct_SHW1_GANMARAY(Core& c, uint32_t work);
void DZAct_SHW1_GANMARAYEnd(Core& c, uint32_t work);
void DZAct_SHW1_GANMARAYEndSky(Core& c, uint32_t work);
void DZAct_SHW2_DI(Core& c, uint32_t work);
void DZAct_SHW2_NEC(Core& c, uint32_t work);
void DZAct_SHW2_TENCHI_Wait(Core& c, uint32_t work);
void DZAct_SHW2_TENCHI_Start(Core& c, uint32_t work);
void DZAct_SHW2_TENCHI_1(Core& c, uint32_t work);
void DZAct_SHW2_TENCHI_2(Core& c, uint32_t work);
void DZAct_SHW2_TENCHI_3(Core& c, uint32_t work);
// The counter super's interrupt (InterruptFn, PlayerData::interruptcallback): a player's strike in
// the window is taken over (1), an object's only lets go of the window (0).
int32_t DZ_InterruptProc(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
// The search procedure (ActFn) that boots a homing laser: it starts accelerating.
void DZ_NecroLaserBoot_Proc(Core& c, uint32_t work);

// The sword (idno 32, ActFn). Its and the bits' collision steps: game/chars/object_checks.h.
void DZSWAct_0(Core& c, uint32_t work);
void DZSWAct_1(Core& c, uint32_t work);
void DZSWAct_2(Core& c, uint32_t work);
void DZSWAct_Def(Core& c, uint32_t work);
// The bits (idno 67, ActFn).
void DZBTAct_Create(Core& c, uint32_t work);
void DZBTAct_Wait(Core& c, uint32_t work);
void DZBTAct_Attack1(Core& c, uint32_t work);
void DZBTAct_Bite1(Core& c, uint32_t work);
void DZBTAct_Attack2(Core& c, uint32_t work);
void DZBTAct_Bite2(Core& c, uint32_t work);
void DZBTAct_Attack3(Core& c, uint32_t work);
void DZBTAct_Bite3(Core& c, uint32_t work);
void DZBTAct_Attack4(Core& c, uint32_t work);
void DZBTAct_Bite4(Core& c, uint32_t work);
void DZBTAct_Delete(Core& c, uint32_t work);
void DZBTAct_Back(Core& c, uint32_t work);
void DZBTAct_Back2(Core& c, uint32_t work);
// A bit's next act once its animation ended: by the orders (ActFn).
void DZBTSetActNext(Core& c, uint32_t work);
// One field of a bit's flight to its hover point beside DZ; answers |dx| + |dy| left.
int32_t DZBitHoming(Core& c, uint32_t work);
// The opponent within 4,000 of the work: `act` requested, 1; else 0.
int32_t DZBTEnemySearch(Core& c, uint32_t work, int32_t act);

// DZ's other idno-67 works (ActFn): the ring around it, explosions, sparkles, rays, shooters,
// bursts, shadow lines, the full-gauge super's circles, casket and homing lasers; and the feathers.
void DZBTAct_MCCreate(Core& c, uint32_t work);
void DZBTAct_MCWait(Core& c, uint32_t work);
void DZBTAct_MCDelete(Core& c, uint32_t work);
void DZBT_MCPosLink(Core& c, uint32_t work);
void DZBTAct_MCExplosion(Core& c, uint32_t work);
void DZBTAct_MCExplosion2(Core& c, uint32_t work);
void DZBTAct_TENCHI_MCExplosion(Core& c, uint32_t work);
void DZBTAct_KiraKira(Core& c, uint32_t work);
void DZBTAct_IRLine(Core& c, uint32_t work);
void DZBTAct_IRSpark(Core& c, uint32_t work);
void DZBTAct_IRCreaterWait(Core& c, uint32_t work);
void DZBTAct_GL(Core& c, uint32_t work);
void DZBTAct_GLLOOP(Core& c, uint32_t work);
void DZBTAct_GLLaser(Core& c, uint32_t work);
void DZBTAct_GLLaser2(Core& c, uint32_t work);
void DZBTAct_LBoy(Core& c, uint32_t work);
void DZBTAct_LBoyJump(Core& c, uint32_t work);
void DZBTAct_LBoyShoot(Core& c, uint32_t work);
void DZBTAct_TENCHI_LBoyShoot(Core& c, uint32_t work);
void DZBTAct_AllowLight(Core& c, uint32_t work);
void DZBTAct_AllowSplash(Core& c, uint32_t work);
void DZBTAct_ShadowL(Core& c, uint32_t work);
void DZBTAct_ShadowL2(Core& c, uint32_t work);
void DZBTAct_SHW1_GroundCircle(Core& c, uint32_t work);
void DZBTAct_SHW1_GroundCircle2(Core& c, uint32_t work);
void DZBTAct_SHW1_Circle(Core& c, uint32_t work);
void DZBTAct_SHW1_Casket(Core& c, uint32_t work);
void DZBTAct_SHW1_HomingLaser(Core& c, uint32_t work);
void DZ16Act_Feather(Core& c, uint32_t work);
void DZ16Act_Feather2(Core& c, uint32_t work);
// Sends a work caught by the casket into its character's casket damage act, unless an act is pending
// (ActFn).
void SetDZCADamageActNo(Core& c, uint32_t work);

// The drawers (ActFn, `drawfunc`).
void DZBTAct_MCDraw(Core& c, uint32_t work);
void DZBTAct_SHW1_CircleDraw(Core& c, uint32_t work);
void DZBTAct_IRLineDraw(Core& c, uint32_t work);
void DZBT_AllowLightDraw(Core& c, uint32_t work);
void DZBT_AllowSplashDraw(Core& c, uint32_t work);
void DZBT_ShadowLDraw(Core& c, uint32_t work);
void DZBT_ShadowLDraw2(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_dz_checks;
extern const std::span<const core_fn_def> brc_fns_dz_acts;
extern const std::span<const core_act_table> brc_acts_dz_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_dz_acts;
extern const std::span<const core_fn_def> brc_fns_dz_bits;
extern const std::span<const core_data> brc_data_dz_bits;
extern const std::span<const core_fn_def> brc_fns_dz_objects;
extern const std::span<const core_fn_def> brc_fns_dz_draw;
