// Parent links: a child record (an effect or object) keeps its parent's address and the terms of the
// link, is placed at a point of its parent's current image, follows it, copies its hit-stop and is
// marked when the parent is damaged or changes act. Also two fighter-relative operations: placing a
// fighter by its opponent and the side on which the opponent stands.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

inline constexpr int32_t SURVIVAL_LINK_CHARACTER = 9;  // the survival opponent whose children survive damage
inline constexpr uint16_t ACT_BIT_ALIVE_END = 10;      // the act SetBitAlive requests

void ParentFlagSet(Core& c, uint32_t parent, uint32_t child, uint32_t block);
void ParentExe(Core& c, uint32_t work);
void ParentExe_Position(Core& c, uint32_t work);
void ParentPosLink(Core& c, uint32_t work, uint32_t other);
uint32_t SetParentPosEx(Core& c, uint32_t work);
int32_t SetParentPosExNo(Core& c, uint32_t work, int32_t n);
void SetParentPosX(Core& c, uint32_t work, int32_t x);
void SetParentPosY(Core& c, uint32_t work, int32_t y);
void ParentFlagSuccession(Core& c, uint32_t work, uint32_t other);
void ObjIndependence(Core& c, uint32_t work);
void ObjParentCutOff(Core& c, uint32_t work);
void ExePosByEnemy(Core& c, uint32_t player);
int32_t DirectionDirectGet(Core& c, uint32_t work);
void SetBitAlive(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_links;
