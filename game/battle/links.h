// Parent links: a child record (an effect or object) keeps its parent's address and the terms of the
// link, is placed at a point of its parent's current image, follows it, copies its hit-stop and is
// marked when the parent is damaged or changes act. Also two fighter-relative operations: placing a
// fighter by its opponent and the side on which the opponent stands.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// The link block ParentFlagSet reads: the create command's words +8 and +12, or the 16-byte block a
// creation call builds.
struct LinkBlock : brc_record<LinkBlock> {
  static constexpr field<uint32_t> flags{8};        // LINKF_* and, in a create command, CREATE_* bits
  static constexpr field<int16_t> childflags{12};  // bits 0-2 become `linkflags` bits 0-2
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(LinkBlock, flags, childflags);

// Link flags of a LinkBlock.
inline constexpr uint32_t LINKF_FOLLOW = 0x2;
inline constexpr uint32_t LINKF_FACE_AWAY = 0x8;
inline constexpr uint32_t LINKF_FIRST_POINT = 0x20;
inline constexpr uint32_t LINKF_RANDOM_POINT = 0x40;
inline constexpr uint32_t LINKF_NEXT_POINT = 0x100;
inline constexpr uint32_t LINKF_HITSTOP = 0x200;
inline constexpr uint32_t LINKF_BOX_CENTRE = 0x400;
inline constexpr uint32_t LINKF_POINT_N = 0x3000;  // extra point (flags >> 12) & 3
inline constexpr uint32_t LINKF_ANGLE = 0x4000;

// The enemy-position data a fighter's `posbyenemy` points to (1/100 pixel offsets).
struct PosByEnemy : brc_record<PosByEnemy> {
  static constexpr field<int16_t> x{2};
  static constexpr field<int16_t> y{4};
  static constexpr field<uint8_t> flags{6};  // POSBYENEMY_* bits
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(PosByEnemy, x, y, flags);

inline constexpr uint8_t POSBYENEMY_FACE_AWAY = 0x1;
inline constexpr uint8_t POSBYENEMY_KEEP = 0x2;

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
