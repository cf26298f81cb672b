// The common action checks a fighter's action break asks once per field: normal and dust attacks,
// walking, crouching and standing, dashes and back steps, jumps, air jumps, air dashes, the homing
// jump and the Rush Cancel, with the turning helpers they share. Each check takes the fighter's work
// and answers 1 only when its input matched and it set or asked for its act (an attack act the gate
// of SetAttackActNo refuses, or one left in `nextact` during hit stop, still counts); answering 0 it
// changes nothing, except where a comment says so.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The boot executable's per-character tables, indexed by idno 0..18.
struct AttackMasks : brc_record<AttackMasks> {
  static constexpr field_table<uint32_t> mask{0};  // ATTACK_MASK_* bits a character's normal attacks have
};
struct NearSlashDistances : brc_record<NearSlashDistances> {
  static constexpr field_table<int16_t> distance{0};  // below it the ground Slash is the near one
};

// CmnAttackCheck's mask: -1 offers every normal attack; any other value is a cancel mask and marks
// the attack's act word with ACT_ATTACK_2000.
inline constexpr int32_t ATTACK_FREE = -1;

// The act numbers the checks start.
inline constexpr int32_t ACT_SIT_DOWN = 2;
inline constexpr int32_t ACT_STAND_UP = 3;
inline constexpr int32_t ACT_JUMP_START = 4;
inline constexpr int32_t ACT_WALK_FORWARD = 5;
inline constexpr int32_t ACT_WALK_BACK = 6;
inline constexpr int32_t ACT_JUMP_UP = 7;
inline constexpr int32_t ACT_JUMP_FORWARD = 9;
inline constexpr int32_t ACT_JUMP_BACK = 10;
inline constexpr int32_t ACT_DASH = 14;
inline constexpr int32_t ACT_BACK_STEP = 16;
inline constexpr int32_t ACT_KIRIMOMI = 52;  // the opponent's act the homing jump answers
inline constexpr int32_t ACT_SIT_WALK_FORWARD = 97;
inline constexpr int32_t ACT_SIT_WALK_BACK = 98;

// The act words besides ACT_PLAYER_ATTACK: an air attack's, the air dashes', the homing jump's and the
// Rush Cancel's.
inline constexpr int32_t ACT_AIR_ATTACK = 0xB0000;
inline constexpr int32_t ACT_WORD_AIR_DASH = 0x1000C;
inline constexpr int32_t ACT_WORD_AIR_BACK_DASH = 0x1000D;
inline constexpr int32_t ACT_WORD_HOMING_JUMP = 0x8000B;
inline constexpr int32_t ACT_WORD_RUSH_CANCEL = 0x44010000;
inline constexpr int32_t ACT_WORD_AIR_RUSH_CANCEL = 0x44010008;
inline constexpr int32_t ACT_WORD_DUST_SIT = 0x80040;
inline constexpr int32_t ACT_WORD_DUST_STAND = 0x8003F;

// PlayerData::jumpkind.
inline constexpr uint8_t JUMP_KIND_HIGH = 4;       // added to the ground kinds 0, 1, 2
inline constexpr uint8_t JUMP_KIND_AIR = 16;       // added likewise for an air jump
inline constexpr uint8_t JUMP_KIND_HOMING = 33;
inline constexpr uint8_t JUMP_FLAGS_LOW = 0x7;     // cleared by every ground-jump check
inline constexpr uint8_t JUMP_FLAGS_HIGH = 0x1;

inline constexpr int32_t RUSH_CANCEL_TENSION = 5000;
inline constexpr int32_t RUSH_CANCEL_SOUND = 92;
inline constexpr int32_t RUSH_CANCEL_SOUNDS = 5;  // requests of it in one start
inline constexpr int32_t RUSH_CANCEL_EFFECT = 111;
inline constexpr int32_t RUSH_CANCEL_EFFECTS = 3;
inline constexpr int32_t RUSH_CANCEL_LEAST_GRAVITY = 50;
inline constexpr uint8_t RUSH_CANCEL_HIGHLIGHT = 5;
inline constexpr int32_t AIR_JUMP_LEAST_HEIGHT = 7000;  // while rising
inline constexpr int32_t AIR_DASH_LEAST_HEIGHT = 4000;  // while falling
inline constexpr int32_t HOMING_JUMP_XSPEED = 600;

int32_t CmnAttackCheck(Core& c, uint32_t work, int32_t mask);
int32_t CmnDustAttackCheck(Core& c, uint32_t work, int32_t mask);
int32_t ForwardWalkCheck(Core& c, uint32_t work);
int32_t BackWalkCheck(Core& c, uint32_t work);
int32_t SitCheck(Core& c, uint32_t work);
int32_t SitForwardWalkCheck(Core& c, uint32_t work);
int32_t SitBackWalkCheck(Core& c, uint32_t work);
int32_t StandCheck(Core& c, uint32_t work);
int32_t DashCheck(Core& c, uint32_t work);
int32_t BackStepCheck(Core& c, uint32_t work);
int32_t JumpCheck(Core& c, uint32_t work);  // clears the low jumpflags bits even when it answers 0
int32_t SkyJumpCheck(Core& c, uint32_t work);
int32_t SkyDashCheck(Core& c, uint32_t work);
int32_t HomingJumpCancelCheck(Core& c, uint32_t work);
// In the air a refused Rush Cancel still raises a gravity below 50 to 50; on the ground it still
// stops the work (xspeed 0).
int32_t RUSHCANCELCheck(Core& c, uint32_t work);
int32_t IsKirimomi(Core& c, uint32_t work);  // the opponent is in act 52

// Facing: DirectionDirectChange turns the work towards the opponent when their x positions differ;
// the other two copy the opponent's facing, reversed or as it is.
void DirectionDirectChange(Core& c, uint32_t work);
void DirectionEnemyReverse(Core& c, uint32_t work);
void DirectionEnemySame(Core& c, uint32_t work);
// The held keys with forward as KEY_FORWARD: a computer side's KeyState word; a player's pad word,
// left and right exchanged while the opponent stands to its left.
uint32_t DirectDirectionKeyGet(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_action_checks;
