// Collision boxes: the GCL list of a work's current image (attack boxes, damage boxes, the push box
// and marker points), walked by kind, turned to the work's facing and scale, tested for overlap on
// screen, with the point of impact, the box centre and the core point; the marker points by which
// effects and children are placed; the pool of eight extra boxes; and the hit registration words.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// The kinds a box walk tells apart, after the marker rectangles, and the pool of extra boxes a work
// can own one of.
inline constexpr uint32_t GCL_PUSH = 4;         // the whole word: the body extent for pushing apart
inline constexpr uint32_t GCL_EXTRA_POINT = 5;  // the whole word: a point that places effects and children
inline constexpr uint32_t GCL_ATTACK = 0x1;     // a bit: an attack box (so is the word 0)
inline constexpr uint32_t GCL_DAMAGE = 0x2;     // a bit: a damage box, the part that can be hit
inline constexpr uint32_t EX_COLLISION_COUNT = 8;

// One record of the extra-box pool (the ExCollisionWork row): the in-use word, then the box. A work's
// `excollision` points at the box, so the in-use word is the one before it.
struct ExCollisionWork : brc_record<ExCollisionWork> {
  static constexpr field<uint32_t> used{0};  // 0 free, 1 taken
  static constexpr field<GclEntry> entry{4};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(ExCollisionWork, used, entry);

// The ExCollisionWork row: the pool's EX_COLLISION_COUNT records.
struct ExCollisionPool : brc_record<ExCollisionPool> {
  static constexpr field_array<ExCollisionWork, EX_COLLISION_COUNT> work{0};
  static constexpr uint32_t bytes = EX_COLLISION_COUNT * ExCollisionWork::bytes;
};
BRC_RECORD(ExCollisionPool, work);

// The point GetHitPos and GetColliCenter write: x, then y, in world units.
struct ColliPoint : brc_record<ColliPoint> {
  static constexpr field<int32_t> x{0};
  static constexpr field<int32_t> y{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(ColliPoint, x, y);

uint32_t GetCollisionTop(Core& c, uint32_t work);
uint32_t GetColli(Core& c, uint32_t work, uint32_t iterator, uint32_t mask);
void CollisionDirectionFilp(Core& c, uint32_t work, uint32_t entry, uint32_t out);
int32_t JudgeColliRect(Core& c, uint32_t work_a, uint32_t box_a, uint32_t work_b, uint32_t box_b);
void GetHitPos(Core& c, uint32_t out, uint32_t work_a, uint32_t box_a, uint32_t work_b, uint32_t box_b);
void GetColliCenter(Core& c, uint32_t work, uint32_t box, uint32_t out);
void GetGCLCoreXY(Core& c, uint32_t list, uint32_t out);
uint32_t Get_GCLColli(Core& c, uint32_t work, uint32_t kind);
uint32_t Get_GCLEx(Core& c, uint32_t work);
uint32_t Get_GCLExNo(Core& c, uint32_t work, int32_t n);
uint32_t Get_GCLExRand(Core& c, uint32_t work);
uint32_t GetExCollisionWork(Core& c);
void ExCollisionClear(Core& c, uint32_t work);
void HitColliAddrClear(Core& c, uint32_t work);
void DamColliAddrClear(Core& c, uint32_t work);
int32_t CheckColliDamOverFlow(Core& c, uint32_t work);
void RenewalCollision(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_gcl;
