// Frame commands for sounds and voices, the sounds of the attack's hits and guards, cancel windows,
// the local id, a shadow's gauge, and the effects and objects an animation creates or deletes (landing
// dust, a chain of links, the super-move flash). Each is an AfHandlerFn that AfCommandTable names;
// the frame interpreter (NextInstExecute) runs it when its frame starts. The argument bytes are
// AfArgs (af_command.h).
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

// `attackflags` bits the cancel commands open and close (the interrupt checks read them).
inline constexpr uint32_t ATTACK_CHAIN_CANCEL = 0x10;
inline constexpr uint32_t ATTACK_CHAIN_NORMAL = 0x20;
inline constexpr uint32_t ATTACK_SPECIAL_CANCEL = 0x400;
inline constexpr uint32_t ATTACK_BACK_MOTION = 0x800;
inline constexpr uint32_t ATTACK_VEBALL = 0x4000;
inline constexpr uint32_t ATTACK_JUMP_CANCEL = 0x40000;
inline constexpr uint32_t ATTACK_FLASHED = 0x200000;  // the enemy's: a super-move flash was made

inline constexpr int32_t KAKUSEI_FLASH_KIND = 119;
inline constexpr int32_t KAKUSEI_FLASH_DEFAULT_ID = 0x201D;
inline constexpr int32_t CHAIN_LINKS = 30;

// Sounds and voices.
void af_RQ_SOUND(Core& c, uint32_t work, uint32_t cmd);
void af_DAMAGE_VOICE(Core& c, uint32_t work, uint32_t cmd);
void af_GUARD_VOICE(Core& c, uint32_t work, uint32_t cmd);
void af_ENEMY_HIT_SE_MODE(Core& c, uint32_t work, uint32_t cmd);
void af_ENEMY_GUARD_SE_MODE(Core& c, uint32_t work, uint32_t cmd);
// Cancels and flow.
void af_CHAIN_CANCEL(Core& c, uint32_t work, uint32_t cmd);
void af_JUMPCANCEL(Core& c, uint32_t work, uint32_t cmd);
void af_RENDACHANSEL(Core& c, uint32_t work, uint32_t cmd);
void af_BACK_MOTION(Core& c, uint32_t work, uint32_t cmd);
void af_SETLOCALID(Core& c, uint32_t work, uint32_t cmd);
void af_COMMUNICATE(Core& c, uint32_t work, uint32_t cmd);
// Effects and objects.
void af_DELETECHARACTER(Core& c, uint32_t work, uint32_t cmd);
void af_VEBALL(Core& c, uint32_t work, uint32_t cmd);
void af_KAKUSEI(Core& c, uint32_t work, uint32_t cmd);
void af_FIXEDEFFECT(Core& c, uint32_t work, uint32_t cmd);

extern const std::span<const core_fn_def> brc_fns_af_flow;
