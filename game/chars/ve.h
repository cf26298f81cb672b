// Character 15 (VE): its checks (ve_checks.cpp), its balls and the other works of his moves with the
// targeting, flight and homing steps they share (ve_balls.cpp), and its acts with the instant kill's
// hit callback and its victim's damage callback (ve_acts.cpp). The engine reaches them through its
// tables and switches; every one is declared here so the modules and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// VE's record among the instant-kill records.
inline constexpr uint32_t VE_ITIGEKI_RECORD = 15;

// VE's own words in his side's PlayerData: the held ball's charge (raised by the charge acts, read by
// the balls unsigned) and the point, in pixels, the instant kill's victim is pulled to.
inline constexpr auto VE_BALL_CHARGE = PlayerData::chr_byte2;
inline constexpr auto VE_KILL_X = PlayerData::chr_word2;
inline constexpr auto VE_KILL_Y = PlayerData::chr_word3;

// A ball's words: its angle (the low byte in 256 steps a turn in normal flight, 16 bits in the
// instant kill's), its speed, its flags (VE_BALL_*), the point it homes to, and a kill ball's speed.
inline constexpr auto VE_BALL_ANGLE = CharacterWork::actwork;
inline constexpr auto VE_BALL_SPEED = CharacterWork::vital;
inline constexpr auto VE_BALL_FLAGS = CharacterWork::cancelflags;
inline constexpr auto VE_TARGET_X = CharacterWork::actvalue2;
inline constexpr auto VE_TARGET_Y = CharacterWork::pushx;
inline constexpr CharacterWork::view<int16_t> VE_KILL_SPEED{280};

inline constexpr uint32_t VE_BALL_TOP_BOUNCE = 0x1;  // bounces once off the top of the screen
inline constexpr uint32_t VE_BALL_HALF = 0x2;        // half damage
inline constexpr uint32_t VE_BALL_QUARTER = 0x4;     // quarter damage (wins over half)

// The kinds of VE's works.
inline constexpr uint16_t VE_KIND_BALL = 34;
inline constexpr uint16_t VE_KIND_CHARGED = 49;
inline constexpr uint16_t VE_KIND_KILL = 50;  // the instant kill's ring, shot and sparkle balls

inline constexpr int32_t VE_BALL_FORMATION_ACT = 6;  // the formation's balls are in acts 6..9
inline constexpr uint32_t VE_FORMATION_BALLS = 4;
inline constexpr int32_t VE_RING_FIRST_ACT = 11;     // the ring's balls in acts 11..18
inline constexpr int32_t VE_SHOT_FIRST_ACT = 19;     // the shot balls in acts 19..26
inline constexpr uint32_t VE_RING_BALLS = 8;

// A point in 1/100 pixel: x toward the facing, y up negative.
struct VEPoint : brc_record<VEPoint> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(VEPoint, x, y);

// The four formations (the Core's own data): the places of the balls in acts 6..9 from VE.
struct VEFormation : brc_record<VEFormation> {
  static constexpr field_array<VEPoint, VE_FORMATION_BALLS> ball{0};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(VEFormation, ball);
struct VEFormations : brc_record<VEFormations> {
  static constexpr field_array<VEFormation, 4> formation{0};
  static constexpr uint32_t bytes = 128;
};
BRC_RECORD(VEFormations, formation);

// The ring round the instant kill's victim (the Core's own data): the places of the balls in acts
// 11..18.
struct VERing : brc_record<VERing> {
  static constexpr field_array<VEPoint, VE_RING_BALLS> ball{0};
  static constexpr uint32_t bytes = 64;
};
BRC_RECORD(VERing, ball);

// The sparkles' acts, by a draw (the Core's own data).
struct VESparkleActs : brc_record<VESparkleActs> {
  static constexpr field_array<uint32_t, 8> act{0};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(VESparkleActs, act);

// The shot balls' start angles by act 19..26 (the Core's own data).
struct VEStartAngles : brc_record<VEStartAngles> {
  static constexpr field_array<uint16_t, VE_RING_BALLS> angle{0};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(VEStartAngles, angle);

// The instant kill's victims' reaction acts by character id 0..18 (the Core's own data).
struct VEKillActs : brc_record<VEKillActs> {
  static constexpr field_array<uint16_t, 19> act{0};
  static constexpr uint32_t bytes = 38;
};
BRC_RECORD(VEKillActs, act);

// The struck balls' bounce table (boot data): bit act & 7 of byte act >> 3 set for each act in which a
// struck ball explodes rather than bounces.
struct VEBounce : brc_record<VEBounce> {
  static constexpr field_array<uint8_t, 8> bits{0};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(VEBounce, bits);

// The act numbers the checks start (each act plays the animation of its number).
inline constexpr int32_t VE_ACT_TAUNT_ODD = 0x50;   // the excite taunt on an odd draw
inline constexpr int32_t VE_ACT_RESPECT = 0x51;
inline constexpr int32_t VE_ACT_TAUNT_EVEN = 0x9B;  // ... on an even one
inline constexpr int32_t VE_ACT_GUARD_SPECIAL = 0x71;
inline constexpr int32_t VE_ACT_MODE = 0x69;        // the instant kill's mode
inline constexpr int32_t VE_ACT_KILL = 0x6C;        // the instant kill

// Checks (CheckFn). VE_NoCancelAttackCheck and VE_GuardSpecialAttackCheck: game/chars/checks.h.
int32_t VE_SpecialAttackCheck(Core& c, uint32_t work);
int32_t VE_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t VE_RespectCommnadCheck(Core& c, uint32_t work);

// The balls' shared steps. SetVEBallTarget: the formation balls' targets round VE (`formation` the
// address of one of VEFormations' formations); SetVEItigekiBallTarget: the ring balls' round a work
// (ActFn); the flight speeds of a struck ball and of a kill ball, one homing step and the band beside
// VE (ActFn).
void SetVEBallTarget(Core& c, uint32_t work, uint32_t formation);
void SetVEItigekiBallTarget(Core& c, uint32_t work);
void SetVallSpeed(Core& c, uint32_t work);
void SetItigekiVallSpeed(Core& c, uint32_t work);
void VEBLHoming(Core& c, uint32_t work);
void VEBLSetPosition(Core& c, uint32_t work);

// The balls and works (ActFn), by their kinds' act tables: the balls (idno 34; VEBL_ColliCheck:
// game/chars/object_checks.h), the charged balls (49; VETB_ColliCheck), the instant kill's works
// (50; VEMC_ColliCheck), the bubbles and the others. VEBL_LaserPartsDraw is a drawer (drawfunc).
void VEBLAct_0(Core& c, uint32_t work);
void VEBLAct_1(Core& c, uint32_t work);
void VEBLAct_Throw(Core& c, uint32_t work);
void VEBLAct_IT(Core& c, uint32_t work);
void VEBLAct_ITShot(Core& c, uint32_t work);
void VEBLAct_ITNearHand(Core& c, uint32_t work);
void VEBLAct_ITNearHandShot(Core& c, uint32_t work);
void VEBLAct_ITNearHandKillShot(Core& c, uint32_t work);
void VEBLAct_5(Core& c, uint32_t work);
void VEBLAct_Def(Core& c, uint32_t work);
void VEBLAct_Del(Core& c, uint32_t work);
void VEBLAct_LaserParts(Core& c, uint32_t work);
void VEBL_LaserPartsDraw(Core& c, uint32_t work);
void VETBAct_0(Core& c, uint32_t work);
void VETBAct_1(Core& c, uint32_t work);
void VETBAct_2(Core& c, uint32_t work);
void VETBAct_5(Core& c, uint32_t work);
void VETBAct_Def(Core& c, uint32_t work);
void VETBAct_Del(Core& c, uint32_t work);
void VEMCAct_0(Core& c, uint32_t work);
void VEMCAct_1(Core& c, uint32_t work);
void VEMCAct_2(Core& c, uint32_t work);
void VEMCAct_3(Core& c, uint32_t work);
void VEKTAct_Def(Core& c, uint32_t work);
void VEKT_ColliCheck(Core& c, uint32_t work);
void VEBB_ColliCheck(Core& c, uint32_t work);
void VEBBAct_0(Core& c, uint32_t work);
void VEBBAct_1(Core& c, uint32_t work);

// Acts (ActFn), one per act of VE's ActionTable, and the instant kill's hit callback (CheckFn,
// PlayerData::hitcallback). VEItigekiDamageInterrupt: game/chars/ve_actions.h.
void VEAct_EntryA_1(Core& c, uint32_t work);
void VEAct_EntryA_2(Core& c, uint32_t work);
void VEAct_EntryB_1(Core& c, uint32_t work);
void VEAct_EntryB_2(Core& c, uint32_t work);
void VEAct_EntryC_1(Core& c, uint32_t work);
void VEAct_EntryC_2(Core& c, uint32_t work);
void VEAct_WinA(Core& c, uint32_t work);
void VEAct_WinB(Core& c, uint32_t work);
void VEAct_Lose(Core& c, uint32_t work);
void VEAct_LongHair1(Core& c, uint32_t work);
void VEAct_LongHair2(Core& c, uint32_t work);
void VEAct_LongHair3(Core& c, uint32_t work);
void VEAct_Throw(Core& c, uint32_t work);
void VEAct_DA1(Core& c, uint32_t work);
void VEAct_HW1_BALLTHROW(Core& c, uint32_t work);
void VEAct_HW1_BALLTHROW2(Core& c, uint32_t work);
void VEAct_HW1_BALLTHROW3(Core& c, uint32_t work);
void VEAct_HW1_BALLTHROW4(Core& c, uint32_t work);
void VEAct_HW2_TUKI(Core& c, uint32_t work);
void VEAct_HW2_TUKISHOOT(Core& c, uint32_t work);
void VEAct_HW2_TUKI2(Core& c, uint32_t work);
void VEAct_HW2_TUKISHOOT2(Core& c, uint32_t work);
void VEAct_HW3_MASSE(Core& c, uint32_t work);
void VEAct_HW3_MASSE2(Core& c, uint32_t work);
void VEAct_HW4_SUMMER_1(Core& c, uint32_t work);
void VEAct_HW4_SUMMER_2(Core& c, uint32_t work);
void VEAct_HW4_SUMMER_3(Core& c, uint32_t work);
void VEAct_HW4_SUMMER_4(Core& c, uint32_t work);
void VEAct_HW5_WARP(Core& c, uint32_t work);
void VEAct_HW5_APPEAR(Core& c, uint32_t work);
void VEAct_HW6_TG_1(Core& c, uint32_t work);
void VEAct_HW6_TG_2(Core& c, uint32_t work);
void VEAct_HW6_TG_3(Core& c, uint32_t work);
void VEAct_HW7_DIVE(Core& c, uint32_t work);
void VEAct_HW7_DIVE_2(Core& c, uint32_t work);
void VEAct_HW7_DIVE2(Core& c, uint32_t work);
void VEAct_HW7_DIVE2_Land(Core& c, uint32_t work);
void VEAct_HW7_DIVE_Land(Core& c, uint32_t work);
void VEAct_SHW1_SHOOT(Core& c, uint32_t work);
void VEAct_SHW2_SKYSHOT(Core& c, uint32_t work);
void VEAct_SHW2_SKYSHOTLand(Core& c, uint32_t work);
void VEAct_OVERKILLMODE(Core& c, uint32_t work);
void VEAct_ITIGEKI(Core& c, uint32_t work);
void VEAct_ITIGEKI2(Core& c, uint32_t work);
void VEAct_ITIGEKI_BackStep(Core& c, uint32_t work);
void VEAct_ITIGEKI_Wait(Core& c, uint32_t work);
void VEAct_ITIGEKI_Shot(Core& c, uint32_t work);
int32_t VE_ITIGEKI_InterruptProc(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_ve_checks;
extern const std::span<const core_fn_def> brc_fns_ve_balls;
extern const std::span<const core_fn_def> brc_fns_ve_acts;
extern const std::span<const core_act_table> brc_acts_ve_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_ve_acts;  // the directory's word, the victims' acts
extern const std::span<const core_data> brc_data_ve_balls;  // the formations, the ring, the sparkles, the angles
