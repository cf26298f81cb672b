// The animals of the DZ stage: creature works of the first kind on that stage that come in from a
// side of the stage on one of three depth rows, stand about, run, sit, fidget, eat, sniff, sleep and
// go home again; and the animal DZ holds in her entry, put down and sent off the stage (acts 15 to
// 18, its parent DZ's work, whose animation signals through its +271). Direction 1 moves them to
// +x; +18 counts fields, +28 names the act after a transition, +216 is the target x of the walk in,
// +220 the home side (0 left, 1 right).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// The acts the animals ask for, by number.
inline constexpr int32_t ANIMAL_COMING = 0;
inline constexpr int32_t ANIMAL_STAND_UP = 1;
inline constexpr int32_t ANIMAL_RUN = 2;
inline constexpr int32_t ANIMAL_SIT = 3;
inline constexpr int32_t ANIMAL_FIDGET = 4;
inline constexpr int32_t ANIMAL_EAT_START = 5;
inline constexpr int32_t ANIMAL_EAT = 6;
inline constexpr int32_t ANIMAL_SNIFF = 7;
inline constexpr int32_t ANIMAL_FALL_ASLEEP = 8;
inline constexpr int32_t ANIMAL_SLEEP = 9;
inline constexpr int32_t ANIMAL_WAKE_UP = 10;
inline constexpr int32_t ANIMAL_GO_HOME_START = 11;
inline constexpr int32_t ANIMAL_STANDING = 12;
inline constexpr int32_t ANIMAL_TURN = 13;
inline constexpr int32_t ANIMAL_GO_HOME = 14;
inline constexpr int32_t ANIMAL_HELD = 15;  // the act DZ's entry makes it in
inline constexpr int32_t ANIMAL_HELD_2 = 16;
inline constexpr int32_t ANIMAL_PUT = 17;
inline constexpr int32_t ANIMAL_BYE = 18;

void SDZObj_Coming(Core& c, uint32_t work);
void SDZObj_Run(Core& c, uint32_t work);
void SDZObj_Standing(Core& c, uint32_t work);
void SDZObj_Sit(Core& c, uint32_t work);
void SDZObj_Mozo(Core& c, uint32_t work);
void SDZObj_EatSub(Core& c, uint32_t work);
void SDZObj_Eat(Core& c, uint32_t work);
void SDZObj_Smel(Core& c, uint32_t work);
void SDZObj_SleepSub(Core& c, uint32_t work);
void SDZObj_Sleep(Core& c, uint32_t work);
void SDZObj_WakeUp(Core& c, uint32_t work);
void SDZObj_StandUp(Core& c, uint32_t work);
void SDZObj_Turn(Core& c, uint32_t work);
void SDZObj_GoHomeSub(Core& c, uint32_t work);
void SDZObj_GoHome(Core& c, uint32_t work);
void SDZObj_InDzHand1(Core& c, uint32_t work);
void SDZObj_InDzHand2(Core& c, uint32_t work);
void SDZObj_DzPut(Core& c, uint32_t work);
void SDZObj_DzBye(Core& c, uint32_t work);

// The perched creatures (the second kind on the DZ stage: wait, jump, swing, sniff, fly about; +18
// counts fields, +28 names the act after the jump) and the floating lights (the third kind: rise,
// sway and fade in and out; +224's bit 1 the sway's way, bit 0 faded in; +220 the lifetime).
void SDZObj2_Root(Core& c, uint32_t work);
void SDZObj2_Jmp(Core& c, uint32_t work);
void SDZObj2_Swing(Core& c, uint32_t work);
void SDZObj2_Smel(Core& c, uint32_t work);
void SDZObj2_Fly(Core& c, uint32_t work);
void SDZObj3_Create(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_creatures_dz;
extern const std::span<const core_data> brc_data_creatures_dz;
