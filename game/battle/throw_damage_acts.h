// The throw-damage acts: what a thrown, grabbed or finished player runs while the attacker's code
// places it. They mark the player held, play the held animation and, at the release, launch it with
// fixed speeds and a down timer into one of the fall acts. Most are one routine over a table of
// release rows; the throws with a script of their own (VE's), the finishes and the pure
// holds are functions of their own. The attacker enters them by setting the defender's act.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

inline constexpr uint32_t HELD_CANCEL = 0xC05F;
inline constexpr uint32_t HELD_STATUS = STATUS_LOCKED | STATUS_NO_ATTACK | STATUS_DAMAGED;  // 0x4060
inline constexpr int32_t HELD_SCREEN_FLAG = 0x80;         // OrScreenFlag while a throw holds a player
inline constexpr int32_t HELD_SCREEN_FLAG_JS = 0x84;      // JS's throw adds one more bit
inline constexpr int16_t STATE_THROWN_CH = 0x1000;          // PlayerData::stateflags
inline constexpr int16_t STATE_CUT = 0x800;
inline constexpr int32_t ZT_EX_HIDE_TIME = 24;              // ZT's EX throw hides the defender from here
inline constexpr int32_t ACT_VE_ITIGEKI = 107;              // VE's own instant-kill act
inline constexpr uint32_t ATTACK_JY_FINISH = 0x80000;       // set in JY's attackflags by its finish
inline constexpr int32_t IDNO_VE_THROW_OBJECT = 54;
inline constexpr int32_t IDNO_VE_PIECE = 50;
inline constexpr int32_t IDNO_JY_FINISH = 71;
inline constexpr int32_t VE_PIECE_FIRST_ACT = 11;           // the eight pieces are in acts 11..18
inline constexpr uint32_t VE_PIECES = 8;
inline constexpr int32_t FA_SUPER_HOLD = 600;               // FA's first super part lets go after this
inline constexpr uint32_t CUT_OPTIONS = 0x6000000;          // PlayerDamage's options word for JY's cut
inline constexpr int16_t VE_THROW_HOLD = 30;                // VE's throw: actwork counts the hold to here
inline constexpr int16_t VE_THROW_STRUCK = 100;             // ... and the damage callback sets this
inline constexpr int32_t VE_THROW_DAMAGE = 2;               // a field of the hold
inline constexpr int32_t VE_THROW_RISE = -50;               // the hold's y speed

// The boot executable's throw victim acts: a row per throw, a u16 per defender idno 0..18. Row
// THROW_VICTIM_POEX2_LAND gives the animation of PO's second EX throw's landing.
struct ThrowVictimRow : brc_record<ThrowVictimRow> {
  static constexpr field_array<uint16_t, 19> by_id{0};
  static constexpr uint32_t bytes = 38;
};
BRC_RECORD(ThrowVictimRow, by_id);
struct ThrowVictimActs : brc_record<ThrowVictimActs> {
  static constexpr field_table<ThrowVictimRow> row{0};
};
inline constexpr uint32_t THROW_VICTIM_POEX2_LAND = 8;
// The acts that end FA's dump, a u16 per defender idno 0..18.
struct DmpByFAEndActs : brc_record<DmpByFAEndActs> {
  static constexpr field_array<uint16_t, 19> act{0};
  static constexpr uint32_t bytes = 38;
};
BRC_RECORD(DmpByFAEndActs, act);

// The acts (ActFn), in the table.
void CmnAct_ThrowDamageByKR(Core& c, uint32_t work);
void CmnAct_ThrowDamageByJS(Core& c, uint32_t work);
void CmnAct_ThrowDamageBySL(Core& c, uint32_t work);
void CmnAct_ThrowDamageBySLEX(Core& c, uint32_t work);
void CmnAct_ThrowDamageByKY(Core& c, uint32_t work);
void CmnAct_ThrowDamageByKYEX(Core& c, uint32_t work);
void CmnAct_ThrowDamageByPO(Core& c, uint32_t work);
void CmnAct_ThrowDamageByJM(Core& c, uint32_t work);
void CmnAct_ThrowDamageByML(Core& c, uint32_t work);
void CmnAct_ThrowDamageByMY(Core& c, uint32_t work);
void CmnAct_ThrowDamageByMYEX(Core& c, uint32_t work);
void CmnAct_ThrowDamageByMYITJump(Core& c, uint32_t work);
void CmnAct_ThrowDamageByZT(Core& c, uint32_t work);
void CmnAct_ThrowDamageByZTEX(Core& c, uint32_t work);
void CmnAct_ThrowDamageByCH(Core& c, uint32_t work);
void CmnAct_ThrowDamageByCHEX(Core& c, uint32_t work);
void CmnAct_ThrowDamageByJY(Core& c, uint32_t work);
void CmnAct_ThrowDamageByFA(Core& c, uint32_t work);
void CmnAct_ThrowDamageByFA_NAME(Core& c, uint32_t work);
void CmnAct_DmgByANHW3(Core& c, uint32_t work);
void CmnAct_ThrowDamageByDZ(Core& c, uint32_t work);
void CmnAct_ThrowDamageByPOEXLand(Core& c, uint32_t work);
void CmnAct_ThrowDamageByPOEX2Land(Core& c, uint32_t work);
void CmnAct_ThrowDamageByBK(Core& c, uint32_t work);
void CmnAct_ThrowDamageByAX(Core& c, uint32_t work);
void CmnAct_ThrowDamageByTS(Core& c, uint32_t work);
void CmnAct_ThrowDamageByAN(Core& c, uint32_t work);
void CmnAct_JSVADamege(Core& c, uint32_t work);
void CmnAct_AXTenhousekiDamege(Core& c, uint32_t work);
void CmnAct_ItigekiDamegeByBK(Core& c, uint32_t work);

// The pure holds (the attacker moves the defender on) and the acts with their own steps.
void CmnAct_ThrowDamageByPOEX(Core& c, uint32_t work);
void CmnAct_ThrowDamageByPOEXJump(Core& c, uint32_t work);
void CmnAct_ThrowDamageByPOEX2Jump(Core& c, uint32_t work);
void CmnAct_ThrowDamageByPOEX2CeilingLand(Core& c, uint32_t work);
void CmnAct_ThrowDamageByPOEX2Drop(Core& c, uint32_t work);
void CmnAct_ThrowDamageByMYIT(Core& c, uint32_t work);
void CmnAct_Casket(Core& c, uint32_t work);
void CmnAct_ThrowDamageByVE(Core& c, uint32_t work);
void CmnAct_ITIGEKIDamageByVE(Core& c, uint32_t work);
void CmnAct_SHWDamageByFA1(Core& c, uint32_t work);
void CmnAct_SHWDamageByFA2(Core& c, uint32_t work);
void CmnAct_DieByFA(Core& c, uint32_t work);
void CmnAct_DmpByFA(Core& c, uint32_t work);
void CmnAct_DieByJY(Core& c, uint32_t work);
void CmnAct_CutByJY(Core& c, uint32_t work);
void CmnAct_DieByTS(Core& c, uint32_t work);
void CmnAct_Die2ByTS(Core& c, uint32_t work);

// The pieces of VE's instant kill, x then y in 1/100 pixel from the defender (x by its facing).
struct ve_offset {
  int32_t x, y;
};
inline constexpr ve_offset kVEPieceOffsets[VE_PIECES] = {{6400, 0},     {3200, -1600}, {3200, 1600},
                                                        {0, -3200},    {0, 3200},     {-3200, -1600},
                                                        {-3200, 1600}, {-6400, 0}};
extern const std::span<const core_fn_def> brc_fns_throw_damage_acts;
