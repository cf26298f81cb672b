// The pigeons of the ML stage: creature works of the first kind on that stage that fly in, land at
// their target point (+216, +220), walk, stop, peck, turn, and now and then fly off upwards and go.
// Direction 1 faces and moves them to +x. Each act starts its animation on its first field.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// The acts the pigeon acts ask for, by number.
inline constexpr int32_t PIGEON_WALK = 0;
inline constexpr int32_t PIGEON_STAND = 2;
inline constexpr int32_t PIGEON_TURN_RIGHT = 4;  // facing -x
inline constexpr int32_t PIGEON_TURN_LEFT = 5;   // facing +x
inline constexpr int32_t PIGEON_TAKE_OFF = 8;
inline constexpr int32_t PIGEON_FLY_UP = 9;
inline constexpr int32_t PIGEON_LAND = 11;
inline constexpr int32_t PIGEON_FLY_IN = 12;  // the act a new pigeon is made in
inline constexpr int16_t PIGEON_FLYING_ANIME = 9;

// Walks at a pixel a field; from its 30th field draws once a field to take off, turn or stop, and
// turns where the stage's edge of its walk lies behind it.
void SMLHato_Walk(Core& c, uint32_t work);
// Stands still; when its animation ends one of the four actions of the pigeon choices.
void SMLHato_Stand(Core& c, uint32_t work);
// A looping action; after each cycle back to walking by a one-in-four draw.
void SMLHato_Action1(Core& c, uint32_t work);
// Turns with its animation, then walks.
void SMLTurnHato_Turn(Core& c, uint32_t work);
// Runs up and lifts off; the climb after 20 fields.
void SMLHato_TakeOff(Core& c, uint32_t work);
// Climbs away faster each field; gone more than 1000 pixels above the ground.
void SMLHato_FlyUp(Core& c, uint32_t work);
// Glides to the target, braking harder the closer it gets, and lands exactly on the target height.
void SMLHato_FlapLand(Core& c, uint32_t work);
// Flies in at 10 pixels a field, its fall slowed near the target height, until 300 pixels from the
// target x.
void SMLHato_FlyDown(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_creatures_ml;
extern const std::span<const core_data> brc_data_creatures_ml;
