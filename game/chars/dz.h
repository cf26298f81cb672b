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

extern const std::span<const core_fn_def> brc_fns_dz_checks;
