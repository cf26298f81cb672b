// DZ's input checks: the specials and supers as rows (the boss version takes the sword and shooter
// moves whatever is out), the boss version's bit orders on a bare button, the two taunts, the common
// guard special, and a no-cancel check that never starts anything (DZ has no instant kill).
#include "game/battle/buttons.h"
#include "game/battle/commands.h"
#include "game/battle/special_checks.h"
#include "game/chars/char_contract.h"
#include "game/chars/checks.h"
#include "game/chars/dz.h"

namespace {

constexpr int32_t kFullGauge = 10000;  // the laser super takes a full gauge
constexpr int32_t kGuardSpecialAct = 0x7A;
constexpr int32_t kExciteAct = 0x50;
constexpr int32_t kRespectAct = 0x53;  // 0x52 on an odd draw

bool no_flag(Core& c, uint32_t work, uint8_t bit) { return (c.ld(player_data(c, work), PlayerData::objflags) & bit) == 0; }
bool is_boss(Core& c, uint32_t work) { return boss_of(c, work) == 1; }
bool full_gauge(Core& c, uint32_t work) { return GetTensionVal(c, work) >= kFullGauge; }
bool no_sword(Core& c, uint32_t work) { return no_flag(c, work, DZ_OBJ_SWORD); }
bool no_shooter(Core& c, uint32_t work) { return no_flag(c, work, DZ_OBJ_SHOOTER); }
bool no_bit(Core& c, uint32_t work) { return no_flag(c, work, DZ_OBJ_BIT); }

constexpr special_row kRows[] = {
    {row_state::GROUND, IsGRAY, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x60, {full_gauge}},
    {row_state::GROUND, IsHard1, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x61, {row_has_tension}, KIND_EX, ACT_SPECIAL_MOVE | 0x9B},
    {row_state::GROUND, IsFireWheel, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5E, {row_has_tension}, KIND_EX, ACT_SPECIAL_MOVE | 0x97},
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x55, {no_sword}},
    {row_state::GROUND, IsHadou, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x57, {no_sword}},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5F, {no_shooter}},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffPunch, ACT_SPECIAL_MOVE | 0x56, {no_bit}},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffKick, ACT_SPECIAL_MOVE | 0x94, {no_bit}},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x95, {no_bit}},
    {row_state::GROUND, IsTatsumaki, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x96, {no_bit}},
    // The boss version: the sword and the shooters whatever is out (never the bits).
    {row_state::GROUND, IsHadou, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x55, {is_boss}},
    {row_state::GROUND, IsHadou, IsTrgAndOffHighSlash, ACT_SPECIAL_MOVE | 0x57, {is_boss}},
    {row_state::GROUND, IsGyakuSyoryu, IsTrgAndOffSlash, ACT_SPECIAL_MOVE | 0x5F, {is_boss}},
};

// The boss version's orders for a bare button, Punch first.
struct button_orders {
  row_test button;
  uint8_t orders[DZ_ORDER_SLOTS];
};
constexpr button_orders kBossOrders[] = {
    {IsTrgAndOffPunch, {1, 1, 1, 0}},
    {IsTrgAndOffKick, {2, 2, 2, 0}},
    {IsTrgAndOffSlash, {5, 5, 0, 0}},
    {IsTrgAndOffHighSlash, {1, 4, 0, 0}},
};

}  // namespace

int32_t DZ_SpecialAttackCheck(Core& c, uint32_t work) {
  if (special_rows(c, work, kRows) != 0) return 1;
  if (!is_boss(c, work)) return 0;
  // The boss commands its bits with a bare button, on the ground or in the air; nothing starts.
  for (const button_orders& b : kBossOrders) {
    if (b.button(c, work) == 0) continue;
    const player_data_addr pd = player_data(c, work);
    for (int32_t k = 0; k < DZ_ORDER_SLOTS; ++k) c.st(pd, DZ_ORDERS.at(k), b.orders[k]);
    break;
  }
  return 0;
}

int32_t DZ_ExciteCommnadCheck(Core& c, uint32_t work) { return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | kExciteAct); }

int32_t DZ_RespectCommnadCheck(Core& c, uint32_t work) {
  const int32_t bit = taunt_bit(c, taunt_form::NEW_SEED);
  return SetAttackActNo(c, work, ACT_SPECIAL_MOVE | (kRespectAct ^ bit));
}

int32_t DZ_GuardSpecialAttackCheck(Core& c, uint32_t work) { return CmnGuardSpecialAttackCheck(c, work, kGuardSpecialAct); }

int32_t DZ_NoCancelAttackCheck(Core&, uint32_t) { return 0; }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN_AS(CheckFn, DZ_SpecialAttackCheck, 0),      CORE_FN_AS(CheckFn, DZ_ExciteCommnadCheck, 0),
    CORE_FN_AS(CheckFn, DZ_RespectCommnadCheck, 0),     CORE_FN_AS(CheckFn, DZ_GuardSpecialAttackCheck, 0),
    CORE_FN_AS(CheckFn, DZ_NoCancelAttackCheck, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_dz_checks = kFunctions;
