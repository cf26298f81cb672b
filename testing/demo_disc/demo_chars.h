// Tests only: the demo disc's characters, so a fight on it is fought and ends by the Core's own
// rules. Every character's object file (both colour files) holds one sub-file: a play-data block
// (walk speeds, the defence, the guts row, a faint limit), a looping one-frame animation for every
// animation number but those of the acts that end with their animation: the one normal attack (the stand punch,
// kAttackAnime: a start-up frame, an attack frame whose commands give its damage, hit level and no
// faint, a recovery frame, then it stops, so the act hands the player back to standing), the
// standing and crouching hit reactions (one frame of kStaggerFields, then standing again), the floor
// bounces of a knock-down (a second frame marking the bounce's end, so the fall goes on to lying);
// two pictures' boxes: standing (a hurt box) and attacking (the hurt box and the attack box in
// front). The common effects' file holds the after-fight object, which shows one still frame and
// leaves. The executable gets what a hit and a round's end read: the frame-command table naming the
// handlers, the object id lists, the attack masks (the stand punch alone), the normal attacks'
// animation, the guts, guard-balance, hit-stop, hit-reaction and hit-back tables, the cockpit
// objects' and the shared effects' act tables, and the round-end displays' timelines empty.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "testing/screen_kit.h"

namespace demo_disc {

// The act a punch starts from standing (the Core's stand punch, CmnAct_StandPunch), which the act
// tables name; the animation every normal attack plays.
inline constexpr uint16_t kAttackAct = 24;
inline constexpr int16_t kAttackAnime = 24;
// The attack's frames (fields): start-up, the attack box's, recovery.
inline constexpr uint8_t kAttackStartup = 3, kAttackActive = 3, kAttackRecovery = 4;
// The attack's damage and hit level, given by its attack frame's commands.
inline constexpr uint16_t kAttackDamage = 30;
inline constexpr int16_t kAttackLevel = 1;
// The attack's flags: without hit presentation (no spark, sound, voice or medal: bit 6, which also
// makes it an attack on players only), with bit 31 lifting the player-only attack's limits (an
// airborne player, a player the throw guard covers), so it reaches what an ordinary attack does.
inline constexpr uint32_t kAttackFlags = 0x80000040;
// The boxes, in pixels as authored facing left (the work's position at x 0, the floor at y 0): the
// hurt box around the work, the attack box in front of it.
inline constexpr int16_t kHurtX = -20, kHurtY = -100;
inline constexpr uint16_t kHurtWidth = 40, kHurtHeight = 100;
inline constexpr int16_t kAttackX = -80, kAttackY = -80;
inline constexpr uint16_t kAttackWidth = 60, kAttackHeight = 20;
// The play data: walk speeds (world units a field), the defence, the guts row, the faint limit.
inline constexpr int16_t kWalkForward = 400, kWalkBack = 300, kDefence = 64, kGutsRow = 0, kFaintLimit = 100;
// The executable's tables: every guts factor (256ths) and guard-balance factor, the hit stop and
// counter-hit stop by hit level, the hit reactions (standing hit high, standing hit low, crouching,
// in the air) by hit level, the hit-back by hit level (none, so a standing defender stays in reach).
inline constexpr uint8_t kGuts = 224;
inline constexpr int16_t kGuardBalance = 256;
inline constexpr int8_t kHitStop[4] = {8, 11, 14, 17};
inline constexpr int8_t kCounterHitStop[4] = {12, 15, 18, 21};
inline constexpr uint16_t kHitReacts[4][4] = {{37, 38, 39, 39}, {40, 41, 42, 42}, {43, 44, 45, 45}, {46, 46, 47, 47}};
// The fields a standing or crouching hit reaction's animation lasts.
inline constexpr uint8_t kStaggerFields = 10;
// The fields the after-fight object stays once the round is decided.
inline constexpr uint8_t kAfterFightFields = 60;

// The acts the act tables name beside the common ones: the stand punch at kAttackAct.
std::pair<uint16_t, std::string_view> attack_act();

// A character's object file as the disc holds it: one sub-file, the fighter's.
brc_test::bytes character_file(int32_t id);

// Each character's object files, the common effects' file (the after-fight object) and the
// executable's tables above. Called after the executable's other extensions, which name the
// functions its tables hold.
void chars(screen_kit::screen_disc& d);

}  // namespace demo_disc
