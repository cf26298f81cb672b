// Tests only: the demo disc's arcade fight past the stage display: the VS screen's files (the modes
// kit's VS disc: the common file, a file per character, the screen's sound file, each picture one flat
// colour), the round times, and the computer opponent's tables (think tables of one choice each, the
// level's and the guard chance's rows), so that the arcade road runs through the VS screen into the
// fight with the round's time running and the computer playing side 2 by the Core's own rules.
#pragma once

#include <cstdint>

#include "testing/screen_kit.h"

namespace demo_disc {

// The round times the executable's table gives the time settings, in the order the options offer them.
inline constexpr int32_t kRoundTimes[] = {30, 45, 60, 99};

// The computer's block in the executable: a code address for each action its tables name, then the
// tables. Every character's ground think table is one entry, walking forward; its air table one,
// standing neutral. Each entry weighs 1, with no distance condition, no request and the fixed time
// limit.
inline constexpr uint32_t kCpuAt = 0x1CE0000, kCpuEnd = 0x1CE0100;
inline constexpr const char* kGroundAction = "CPUForward";
inline constexpr const char* kAirAction = "CPUNeutral";
inline constexpr uint32_t kGroundThink = kCpuAt + 0x80, kAirThink = kCpuAt + 0xB0;
// The level's base by difficulty and its pace by difficulty: the level rises by one for each
// rounds x pace x 60 fields the opponent has played.
inline constexpr uint8_t kLevelBase[] = {0, 4, 8, 12, 16, 20, 24, 32};
inline constexpr uint8_t kLevelPace = 10;

// The VS screen's files and the computer's tables on the demo's disc being made.
void arcade_fight(screen_kit::screen_disc& d);

}  // namespace demo_disc
