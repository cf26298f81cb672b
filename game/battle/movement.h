// Movement: the physics of players, objects and effects: ground inertia, the jump steps, the homing
// jump, the dash ramp, the speed and position operations of the act functions (those said to work
// "by facing" negate their argument for a work facing -x), the per-side counts and speeds from the
// play data, and the hit-back speeds. Positions and speeds are in 1/100 pixel (per field); y grows
// downwards and the floor is posy 0.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"

// The hit-back growth count (PlayerData::damagetime) from which each factor holds.
inline constexpr uint16_t HIT_BACK_GROWTH_2_0 = 840;
inline constexpr uint16_t HIT_BACK_GROWTH_1_7 = 600;
inline constexpr uint16_t HIT_BACK_GROWTH_1_4 = 420;
inline constexpr uint16_t HIT_BACK_GROWTH_1_2 = 300;

inline constexpr uint8_t JUMP_FACE_ENEMY = 0x1;  // PlayerData::jumpflags: an air jump or air dash was
                                                 // taken; the fall acts face the opponent
inline constexpr uint8_t JUMP_FREEZE_X = 0x2;  // PlayerData::jumpflags: inertia and x movement stand
inline constexpr uint8_t JUMP_SPECIAL_LANDING = 0x4;  // the character's own landing act (KY, CH, BK)
inline constexpr uint8_t JUMP_HOVER = 0x10;    // no gravity while airkeep is 0; airkeep never runs out
inline constexpr uint32_t STATUS_NO_LANDING = 0x100000;  // an object that jump control never lands
inline constexpr uint32_t CANCEL_LANDED = 0x40;
inline constexpr uint8_t INERTIA_STRONG = 0x1;    // PlayerData::inertiaflags: decay by 1/5, not 1/10
inline constexpr uint8_t INERTIA_SKIP_ONE = 0x2;  // skip one field of decay (counted in inertialevel)
inline constexpr uint8_t SHAKEOFF_INVERTED = 0x1;  // PlayerData::pushtime: the shake-off goes the other way
inline constexpr uint8_t JUMP_KIND_MARKED = 0x24;  // PlayerData::jumpkind bits that mark stateflags
inline constexpr int16_t PLAYER_STATE_JUMP_MARK = 0x1;

void InertiaExe(Core& c, uint32_t work);
void JumpControlMain(Core& c, uint32_t work);
void JumpControl(Core& c, uint32_t work);
void HomingExecute(Core& c, uint32_t work);
void SetDashXSpeed(Core& c, uint32_t work, int32_t start);
void AddXSpeed(Core& c, uint32_t work, int32_t v);  // these six do nothing in hit stop
void AddYSpeed(Core& c, uint32_t work, int32_t v);
void AddXSpeedCmp(Core& c, uint32_t work, int32_t target, int32_t percent);
void ParXSpeed(Core& c, uint32_t work, ee_f32 factor);  // speed := truncate(speed x factor)
void ParYSpeed(Core& c, uint32_t work, ee_f32 factor);
void ParInertia(Core& c, uint32_t work, ee_f32 factor);
void MinXSpeed(Core& c, uint32_t work, int32_t v);  // the forward speed at least v (in hit stop: nothing)
void MaxXSpeed(Core& c, uint32_t work, int32_t v);  // at most v (in hit stop: nothing)
void SetXSpeed(Core& c, uint32_t work, int32_t v);
void MovePosX(Core& c, uint32_t work, int32_t v);
void MovePosY(Core& c, uint32_t work, int32_t v);
void SetADHitBackXSpeed(Core& c, uint32_t work, int32_t v);
void SetHitBackXSpeed(Core& c, uint32_t work, int32_t speed);
void SetShakeoffX(Core& c, uint32_t work);
void SetPlJumpSpeed(Core& c, uint32_t work);
void SetSkyJumpCount(Core& c, uint32_t work);
void SetSkyDashCount(Core& c, uint32_t work);
void SetChainFlag(Core& c, uint32_t work);
void ScreenSideEliminate(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_movement;
