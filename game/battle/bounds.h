// Body collision and stage bounds: the two fighters' bodies pushed apart when they touch, each kept
// inside the world and the visible screen, the edge marks, and a cornered fighter's hit-back passed
// to the attacker. Also the gap between the bodies for the throw checks and the touch mark.
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The boot executable's body tables (at brc_sym_BodyTables), by idno, in world units: the extent
// from posx to the body's edge toward the opponent, the height, and the airborne vertical offset.
struct BodyTables : brc_record<BodyTables> {
  static constexpr field_array<int16_t, 20> stand_extent{0};
  static constexpr field_array<int16_t, 20> stand_height{40};
  static constexpr field_array<int16_t, 20> crouch_extent{80};
  static constexpr field_array<int16_t, 20> crouch_height{120};
  static constexpr field_array<int16_t, 20> air_extent{160};
  static constexpr field_array<int16_t, 20> air_height{200};
  static constexpr field_array<int16_t, 20> air_offset{240};
  static constexpr uint32_t bytes = 280;
};
BRC_RECORD(BodyTables, stand_extent, stand_height, crouch_extent, crouch_height, air_extent, air_height, air_offset);

inline constexpr int32_t WORLD_EDGE = 74000;       // posx is kept within -74,000..74,000
inline constexpr int32_t WORLD_CEILING = -240000;  // and posy within -240,000..0
inline constexpr int32_t SCREEN_MARGIN = 1700;     // from the screen rectangle's sides
inline constexpr uint32_t STATUS_SCREEN_EDGE = 0x2000;
inline constexpr uint32_t STATUS_NO_PUSH = 0x100000;    // blocks pushing apart
inline constexpr uint32_t STATUS_FULL_BODY = 0x1000000;  // the standing body size whatever the stance
inline constexpr uint16_t PLAYER_STATE_NO_BOUNDS = 0x1000;  // PlayerData::stateflags: the bounds leave it
inline constexpr uint32_t TOUCH_BODIES = 0x1;               // the touch word: the bodies touched

void CharPosCollisionExecute(Core& c);
void Char2WorldCollision(Core& c, uint32_t work);
void Char2ScreenCollision(Core& c, uint32_t work);
void CheckHitBack(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_bounds;
