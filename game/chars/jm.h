// Character 12 (JM): its checks and follow-up checks (jm_checks.cpp). The engine reaches them
// through its tables and switches; every one is declared here so the modules and the tests can name
// each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// JM's own words in its side's PlayerData: the kick follow-ups left, the power levels of the three
// kick kinds and of High Slash (0-3, raised by the charges, used up by the kicks) and the parry lock
// (fields left in which the instant kill is refused; the player pass counts it down).
inline constexpr auto JM_FOLLOW_UPS = PlayerData::chr_byte2;
inline constexpr auto JM_LEVEL_DK = PlayerData::chr_byte3;
inline constexpr auto JM_LEVEL_TK = PlayerData::chr_byte5;
inline constexpr auto JM_LEVEL_FK = PlayerData::chr_byte6;
inline constexpr auto JM_LEVEL_HS = PlayerData::chr_byte7;
inline constexpr auto JM_PARRY_LOCK = PlayerData::chr_byte8;

// The kick kinds, kept in the work's `actwork` from the check to the kick.
inline constexpr int16_t JM_KICK_DK = 0;
inline constexpr int16_t JM_KICK_FK = 1;
inline constexpr int16_t JM_KICK_TK = 2;

// JM's record among the instant-kill records.
inline constexpr uint32_t JM_ITIGEKI_RECORD = 6;

// Checks (CheckFn). JM_NoCancelAttackCheck and JMWinB_KeyHook: game/chars/checks.h.
int32_t JM_SpecialAttackCheck(Core& c, uint32_t work);
int32_t JM_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t JM_RespectCommnadCheck(Core& c, uint32_t work);
int32_t JM_GuardSpecialAttackCheck(Core& c, uint32_t work);  // reached only through data
int32_t JM_CommandThrowCheck(Core& c, uint32_t work);        // reached only through data
int32_t JM_SHW1_ThrowCheck(Core& c, uint32_t work);          // reached only through data
int32_t JMHW2ExCommandCheck(Core& c, uint32_t work);         // a kick's follow-ups, once it touched
int32_t JMHW4CommandCheck(Core& c, uint32_t work);           // the stance's follow-ups
int32_t JMHW4KCommandCheck(Core& c, uint32_t work);          // the stance kick's follow-up

extern const std::span<const core_fn_def> brc_fns_jm_checks;
