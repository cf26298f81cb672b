// Collision boxes: the GCL list of a work's current image (attack boxes, damage boxes, the push box
// and marker points), walked by kind, turned to the work's facing and scale, tested for overlap on
// screen, with the point of impact, the box centre and the core point; the marker points by which
// effects and children are placed; the pool of eight extra boxes; and the hit registration words.
#pragma once

#include <cstdint>
#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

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
