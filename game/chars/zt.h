// Character 8 (ZT): its checks (zt_checks.cpp), its acts (zt_acts.cpp), its shadow with the shadow
// gauge and the gauge bar (zt_shadow.cpp, the gauge drain in zt_shadow.h) and its remaining works, the
// scattered pieces ZTBD and the drills ZTDR (zt_objects.cpp). The engine reaches them through its
// tables and switches; the few named here are those other code or the tests call by name.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// ZT's object kinds: the shadow, the scattered pieces, the drills (whose kind the shadow gauge bar
// shares in acts 7 to 9).
inline constexpr uint16_t ZT_KIND_SHADOW = 35;
inline constexpr uint16_t ZT_KIND_PIECES = 51;
inline constexpr uint16_t ZT_KIND_DRILL = 65;

// PlayerData::objflags bits ZT's works report every field: the two drill kinds and the shadow.
inline constexpr uint8_t ZT_OBJ_DRILL1 = 0x1;
inline constexpr uint8_t ZT_OBJ_DRILL2 = 0x2;
inline constexpr uint8_t ZT_OBJ_SHADOW = 0x4;

// The shadow gauge (PlayerData::chr_word2) and the pending shadow command (PlayerData::chr_byte).
inline constexpr int16_t ZT_GAUGE_FULL = 600;
inline constexpr uint8_t ZT_COMMAND_NONE = 0;
inline constexpr uint8_t ZT_COMMAND_PUNCH = 1;
inline constexpr uint8_t ZT_COMMAND_KICK = 2;
inline constexpr uint8_t ZT_COMMAND_SLASH = 3;
inline constexpr uint8_t ZT_COMMAND_ATTACK = 4;

// The act numbers other ZT code names.
inline constexpr int32_t ZT_ACT_HW6_HOLD = 102;
inline constexpr int32_t ZT_ACT_HW6_END = 103;
inline constexpr int32_t ZT_ACT_HW6_FORWARD = 104;
inline constexpr int32_t ZT_ACT_HW6_BACK = 105;
inline constexpr uint16_t ZT_SHADOW_LEAVE = 9;      // where the shadow goes when it must go
inline constexpr uint16_t ZT_SHADOW_UNTOUCHED = 12;  // the shadow's act nothing reaches

int32_t ZT_SpecialAttackCheck(Core& c, uint32_t work);
int32_t ZT_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t ZT_RespectCommnadCheck(Core& c, uint32_t work);
int32_t ZTHW6ExCommandCheck(Core& c, uint32_t work);
int32_t ZTHW6ExCommandCheck2(Core& c, uint32_t work);
// (ZT_NoCancelAttackCheck, ZT_CommandThrowCheck and ZT_GuardSpecialAttackCheck: game/chars/checks.h;
// ZTED_CommandCheck and ZTED_ColliCheck: game/chars/object_checks.h; ZTED_Time_Dec:
// game/chars/zt_shadow.h.)

// The instant kill's hold: the opponent stopped and put at hold point 0 of ZT's current image (x
// mirrored by ZT's facing, y 120 pixels lower); the point's address, or 0 (nothing moved) without one.
uint32_t ZTItigeki_SetEnemyPos(Core& c, uint32_t work);

// The drill ripple's drawer (a work's drawfunc).
void ZT_PreDrillDraw(Core& c, uint32_t work);

// The gauge bar's drawing: its two boxes in `colour` (the gauge) and black (the frame).
void ZTEDBARDrawSub(Core& c, uint32_t bar, uint32_t colour);
// The gauge bar's place on screen: its side's corner, 100 pixels down, without the camera.
void SetZTEDBARPos(Core& c, uint32_t bar);

extern const std::span<const core_fn_def> brc_fns_zt_checks;
extern const std::span<const core_fn_def> brc_fns_zt_acts;
extern const std::span<const core_act_table> brc_acts_zt_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_zt_acts;
extern const std::span<const core_fn_def> brc_fns_zt_shadow;
extern const std::span<const core_fn_def> brc_fns_zt_objects;
