// The collision passes of a fight: which attacks clash, which reach a damage box and which balls are
// struck, recorded in the works' hit registration words (hitflag, damageflag, hitworks, damageworks,
// the points of impact and attribute copies) for the next field's hit processing.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"

// What a registration leaves in `hitflag` and `damageflag`.
inline constexpr int8_t HIT_LANDED = -1;
inline constexpr int8_t HIT_BLOCKED = -2;  // blocked by the defender's guard bits, or not a player
inline constexpr int8_t HIT_CLASHED = -10;
inline constexpr int8_t HIT_BALL_STRIKER = 20;  // the ball striker kind 34 in its act 27
inline constexpr uint8_t DAMAGE_HIT = 1;
inline constexpr uint8_t DAMAGE_HIT_AIR = 10;    // by an attack of ATTACK_CLASS_AIR
inline constexpr uint8_t DAMAGE_BALL_STRUCK = 0xF4;
inline constexpr int32_t EFFECT_CLASH = 117;     // the clash spark's kind
inline constexpr uint32_t COLLISION_WORKS = 50;  // the two players and the 48 objects

void CollisionExecute(Core& c);
void SousaiCollisionExecute(Core& c, int32_t mode);  // 1: clash-first attacks only
void ObjCollisionExecute(Core& c, int32_t mode);     // 1: the airborne-only attacks
void BallCollisionExecute(Core& c);
void SetColliSousaiFlag(Core& c, uint32_t a, uint32_t box_a, uint32_t b, uint32_t box_b);
void SetColliHitFlag(Core& c, uint32_t attacker, uint32_t box_a, uint32_t defender, uint32_t box_d, int32_t swap);
int32_t IsHit(Core& c, uint32_t attacker, uint32_t defender);  // HIT_LANDED or HIT_BLOCKED
void SetBallHitFlag(Core& c, uint32_t ball, uint32_t box_ball, uint32_t striker, uint32_t box_striker);
uint32_t GetChar(Core& c, uint32_t iterator);             // players first
uint32_t GetCharObjPriority(Core& c, uint32_t iterator);  // objects first
int32_t IsBattleDecision(Core& c);  // nonzero once the fight's result is decided
int32_t IsSpJudjeFlag(Core& c, uint32_t animeflags, uint32_t value);  // the class bits equal `value`

extern const std::span<const core_fn_def> brc_fns_collision;
