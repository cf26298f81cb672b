// Frame commands that shape an attack while its frames run: damage, level, kind and hit limit, what
// a hit does to the opponent (its HitParam), the work's own vulnerability and guard stance, direct
// damage to the enemy and the tension the attack earns. Each is an AfHandlerFn that AfCommandTable
// names; the frame interpreter (NextInstExecute) runs it when its frame starts.
#pragma once

#include <span>

#include "game/battle/af_command.h"
#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// `status` bits only these commands set.
inline constexpr uint32_t STATUS_AST_A = 0x100000;     // af_ASTFLAGCONTROL kind 0
inline constexpr uint32_t STATUS_AST_B = 0x1000000;    // af_ASTFLAGCONTROL kind 1
inline constexpr uint32_t STATUS_NO_THROW = 0x800000;  // cannot be thrown
// `attackflags` bit: the work holds the common guard as its interrupt.
inline constexpr uint32_t ATTACK_GUARD_STANCE = 0x100000;
// `guardflags` of that stance: a standing guard, with the stance update held off.
inline constexpr uint16_t GUARD_STANCE_FLAGS = GUARD_STANDING | GUARD_NO_CHECK;
// `PlayerData::moveflags` bit: the attack's tension mark pays out once it connects.
inline constexpr int16_t TENSION_MARK_ARMED = 0x2;
inline constexpr uint32_t DOWNFLAG_ENTRIES = 6;

// Gives the work the common guard as its interrupt: GUARD_STANCE_FLAGS, ATTACK_GUARD_STANCE set and
// the normal begin dropped (the guard command, and the fighter upkeep while the bit stays set).
void hold_common_guard(Core& c, uint32_t work);

// Attack data.
void af_SET_DAMAGE(Core& c, uint32_t work, uint32_t cmd);
void af_SET_LEVEL(Core& c, uint32_t work, uint32_t cmd);
void af_SET_ACTTYPE(Core& c, uint32_t work, uint32_t cmd);
void af_SETMAXHIT(Core& c, uint32_t work, uint32_t cmd);
void af_RENEWAL_COLLISION(Core& c, uint32_t work, uint32_t cmd);
void af_SETCOLLISIONDATA(Core& c, uint32_t work, uint32_t cmd);
void af_SETMARK(Core& c, uint32_t work, uint32_t cmd);
void af_SETMASK(Core& c, uint32_t work, uint32_t cmd);
void af_TENSION(Core& c, uint32_t work, uint32_t cmd);
// What the hit does to the opponent: fields of the work's HitParam (nothing without one).
void af_DOWN_X(Core& c, uint32_t work, uint32_t cmd);
void af_DOWN_Y(Core& c, uint32_t work, uint32_t cmd);
void af_DOWN_GRAV(Core& c, uint32_t work, uint32_t cmd);
void af_SET_DOWNTIME(Core& c, uint32_t work, uint32_t cmd);
void af_FAINT(Core& c, uint32_t work, uint32_t cmd);
void af_KEZURI(Core& c, uint32_t work, uint32_t cmd);
void af_DAMAGEHOSEI(Core& c, uint32_t work, uint32_t cmd);
void af_SETDOWNFLAG(Core& c, uint32_t work, uint32_t cmd);
// The work's own state.
void af_DO_NOT_CHECK_ATTACK(Core& c, uint32_t work, uint32_t cmd);
void af_DO_NOT_CHECK_DAMAGE(Core& c, uint32_t work, uint32_t cmd);
void af_REVIVEDAMAGE(Core& c, uint32_t work, uint32_t cmd);
void af_ASTFLAGCONTROL(Core& c, uint32_t work, uint32_t cmd);
void af_MUTEKI(Core& c, uint32_t work, uint32_t cmd);
void af_NOTHROW(Core& c, uint32_t work, uint32_t cmd);
void af_GUARD(Core& c, uint32_t work, uint32_t cmd);
void af_DELETE_ITTAI(Core& c, uint32_t work, uint32_t cmd);
void af_ENEMYDAMAGE(Core& c, uint32_t work, uint32_t cmd);

extern const std::span<const core_fn_def> brc_fns_af_attack;
extern const std::span<const core_data> brc_data_af_attack;
