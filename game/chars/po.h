// Character 6 (PO): its checks and follow-up checks (po_checks.cpp), its common acts with the instant
// kill's punch (po_acts.cpp), its specials and supers with the callbacks they plant: the power armour,
// the grabs' landing and hit procedures and the thrown opponent's reaction setters (po_specials.cpp),
// and its objects, the POBM pieces (kind 61) and POGB (kind 73) (po_objects.cpp). The engine reaches
// them through its tables and switches; every one is declared here so the modules and the tests can
// name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// The act numbers PO's code names across its modules (each act plays the animation of its number).
inline constexpr int32_t PO_ACT_REDUCE = 15;
inline constexpr int32_t PO_ACT_SHW2_PUNCH2 = 109;   // the punch series' follow-up
inline constexpr int32_t PO_ACT_TAIKU_MISS = 115;
inline constexpr int32_t PO_ACT_TAIKU_1ST = 116;
inline constexpr int32_t PO_ACT_TAIKU_2ND = 117;
inline constexpr int32_t PO_ACT_TAIKU_2ND_MOVE = 118;
inline constexpr int32_t PO_ACT_CHARGE_ATTACK = 121;
inline constexpr int32_t PO_ACT_SPB_HOLD = 134;
inline constexpr int32_t PO_ACT_SPB_CEILING = 135;
inline constexpr int32_t PO_ACT_ITIGEKI = 150;
inline constexpr int32_t PO_ACT_ITIGEKI_PUNCH = 151;
inline constexpr int32_t PO_ITIGEKI_RECORD = 12;     // PO's record among the instant-kill records

// The rows of the throw victims' acts PO's grabs read directly.
inline constexpr uint32_t PO_ROW_PB_JUMP = 7;
inline constexpr uint32_t PO_ROW_PB_LAND = 8;
inline constexpr uint32_t PO_ROW_SPB_CAUGHT = 9;
inline constexpr uint32_t PO_ROW_SPB_CEILING = 10;
inline constexpr uint32_t PO_ROW_SPB_DROP = 12;
inline constexpr uint32_t PO_ROW_SPB_LAND = 13;

// The victim act of `row` for the work's character, queued (only into an empty `nextact`) or started.
int32_t po_victim_act(Core& c, uint32_t victim, uint32_t row);
void po_queue_victim(Core& c, uint32_t victim, uint32_t row);

// Checks (CheckFn). PO_NoCancelAttackCheck, PO_CommandThrowCheck and PO_GuardSpecialAttackCheck:
// game/chars/checks.h.
int32_t PO_SpecialAttackCheck(Core& c, uint32_t work);
int32_t PO_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t PO_RespectCommnadCheck(Core& c, uint32_t work);
int32_t POHW2ExCommandCheck(Core& c, uint32_t work);   // the TAIKU grab's follow-up (ex_check)
int32_t POSHW2ExCommandCheck(Core& c, uint32_t work);  // the punch series' follow-up (ex_check)

// The callbacks the specials plant: the armour (on_interrupt), the grabs' landings (on_land), the SPB
// catch (on_hit); the thrown opponent's reaction setters (ActFn, reached only through data); the
// TAIKU hold (plain: no pointer reaches it), which answers the hold point's address or 0.
int32_t POPowerArmor(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);
int32_t PO_PB_LandInterruptProc(Core& c, uint32_t work);
int32_t PO_SPB_LandInterruptProc(Core& c, uint32_t work);
int32_t PO_SPB_HitInterruptProc(Core& c, uint32_t work);
void SetPOEXThrowDamageActNoJump(Core& c, uint32_t work);
void SetPOEXThrowDamageActNoLand(Core& c, uint32_t work);
void SetPOEX2ThrowDamageActNo(Core& c, uint32_t work);
void SetPOEX2ThrowDamageActNoCeilingLand(Core& c, uint32_t work);
void SetPOEX2ThrowDamageActNoDrop(Core& c, uint32_t work);
void SetPOEX2ThrowDamageActNoLand(Core& c, uint32_t work);
uint32_t POTAIKU_SetEnemyPos(Core& c, uint32_t work);

// Common acts (ActFn) and the instant kill's punch setter (CheckFn, planted as on_hit).
void POAct_Dash(Core& c, uint32_t work);
void POAct_Reduce(Core& c, uint32_t work);
void POAct_LongHair1(Core& c, uint32_t work);
void POAct_LongHair2(Core& c, uint32_t work);
void POAct_LongHair3(Core& c, uint32_t work);
void POAct_LongHair4(Core& c, uint32_t work);
void POAct_EntryA_1(Core& c, uint32_t work);
void POAct_EntryA_2(Core& c, uint32_t work);
void POAct_EntryA_3(Core& c, uint32_t work);
void POAct_EntryB_1(Core& c, uint32_t work);
void POAct_EntryB_2(Core& c, uint32_t work);
void POAct_Throw(Core& c, uint32_t work);
void POAct_WinA(Core& c, uint32_t work);
void POAct_WinB(Core& c, uint32_t work);
void POAct_WinC(Core& c, uint32_t work);
void POAct_Lose(Core& c, uint32_t work);
void POAct_DA1(Core& c, uint32_t work);
void POAct_OVERKILLMODE(Core& c, uint32_t work);
void POAct_ITIGEKI(Core& c, uint32_t work);
void POAct_ITIGEKIPunch(Core& c, uint32_t work);
int32_t SetPOITIGEKIPunch(Core& c, uint32_t work);

// Specials and supers (ActFn).
void POAct_HW1_CHARGE(Core& c, uint32_t work);
void POAct_HW1_ATTACK(Core& c, uint32_t work);
void POAct_HW2_TAIKU(Core& c, uint32_t work);
void POAct_HW2_TAIKUMiss(Core& c, uint32_t work);
void POAct_HW2_TAIKU1ST(Core& c, uint32_t work);
void POAct_HW2_TAIKU2ND(Core& c, uint32_t work);
void POAct_HW2_TAIKU2NDMOVE(Core& c, uint32_t work);
void POAct_HW2_TAIKU2NDDERIVE(Core& c, uint32_t work);
void POAct_HW3_PB_Miss(Core& c, uint32_t work);
void POAct_HW3_PB(Core& c, uint32_t work);
void POAct_HW3_PB_Jump(Core& c, uint32_t work);
void POAct_HW3_PB_Land(Core& c, uint32_t work);
void POAct_Hissatu_5(Core& c, uint32_t work);
void POAct_HISSATU_6_a(Core& c, uint32_t work);
void POAct_HISSATU_6_b(Core& c, uint32_t work);
void POAct_HISSATU_6_c(Core& c, uint32_t work);
void POAct_HISSATU_6_a2(Core& c, uint32_t work);
void POAct_HISSATU_6_b2(Core& c, uint32_t work);
void POAct_HISSATU_6_c2(Core& c, uint32_t work);
void POAct_SHW1_SPB(Core& c, uint32_t work);
void POAct_SHW1_SPBJump(Core& c, uint32_t work);
void POAct_SHW1_SPBMissDrop(Core& c, uint32_t work);
void POAct_SHW1_SPBMissLand(Core& c, uint32_t work);
void POAct_SHW1_SPBHold(Core& c, uint32_t work);
void POAct_SHW1_SPBHoldCeilingLand(Core& c, uint32_t work);
void POAct_SHW1_SPBHoldDrop(Core& c, uint32_t work);
void POAct_SHW1_SPBHoldLand(Core& c, uint32_t work);
void POAct_SHW2_Punch1(Core& c, uint32_t work);
void POAct_SHW2_Punch1Back(Core& c, uint32_t work);
void POAct_SHW2_Punch2(Core& c, uint32_t work);
void POAct_SHW2_Punch3(Core& c, uint32_t work);
void POAct_SHW2_Punch4(Core& c, uint32_t work);

// Objects (ActFn): the POBM pieces (kind 61) and POGB (kind 73). POBM_ColliCheck:
// game/chars/object_checks.h.
void POBMAct_1(Core& c, uint32_t work);
void POBMAct_PBFire1(Core& c, uint32_t work);
void POBMAct_PBFire2(Core& c, uint32_t work);
void POBMAct_SHW2_Fire(Core& c, uint32_t work);
void POBMAct_SHW2_Ice(Core& c, uint32_t work);
void POBMAct_POE2_1(Core& c, uint32_t work);
void POBMAct_POE2_2(Core& c, uint32_t work);
void POBMAct_POE2_3(Core& c, uint32_t work);
void POBMAct_POED_1(Core& c, uint32_t work);
void POBMAct_POED_2(Core& c, uint32_t work);
void POBMAct_POED_3(Core& c, uint32_t work);
void POGBAct_0(Core& c, uint32_t work);
void POGBAct_1(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_po_checks;
extern const std::span<const core_fn_def> brc_fns_po_acts;
extern const std::span<const core_act_table> brc_acts_po_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_po_acts;
extern const std::span<const core_fn_def> brc_fns_po_specials;
extern const std::span<const core_fn_def> brc_fns_po_objects;
