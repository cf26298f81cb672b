// Animation scripts: starting an animation from a kind's animation table, the per-field animation
// step, the frame interpreter with its create and jump commands, and what an animation's header
// gives the attack (damage, hit voices, tension).
#pragma once

#include <span>

#include "game/records/anime_commands.h"
#include "game/records/battle.h"
#include "game/runtime/functions.h"

// A frame-command handler named in AfCommandTable: (work, address of the command); its result is not
// used.
using AfHandlerFn = void(uint32_t work, uint32_t command);

// An animation: this header, then its frame records, then the end code.
struct AnimeHeader : brc_record<AnimeHeader> {
  static constexpr field<uint32_t> animeflags{0};  // ANIMEFLAG_* and the collision code's bits
  static constexpr field<uint32_t> animeparam{4};  // bits 0-3 hit-voice classes, 16-23 base damage
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(AnimeHeader, animeflags, animeparam);

inline constexpr uint32_t ANIMEFLAG_MAX_TENSION = 0x4;    // with ANIMEFLAG_TENSION: the largest gain
inline constexpr uint32_t ANIMEFLAG_TENSION = 0x2000;     // an attack that gives tension
inline constexpr uint32_t ANIMEFLAG_FALLING_DAMAGE = 0x8000;  // damage falls with the defender's health

// A frame record; its frame commands follow from +4 up to the next frame record or the end code.
struct AnimeFrame : brc_record<AnimeFrame> {
  static constexpr field<uint8_t> start{0};     // INST_FRAME (cells.h); INST_END here: no frame
  static constexpr field<uint8_t> duration{1};  // fields
  static constexpr field<int16_t> imageno{2};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(AnimeFrame, start, duration, imageno);

// The end code after an animation's last frame.
struct AnimeEnd : brc_record<AnimeEnd> {
  static constexpr field<uint8_t> mark{0};  // INST_END
  static constexpr field<uint8_t> mode{1};  // ANIME_MODE_*; any other value stops on the last frame
  static constexpr field<int16_t> act{2};   // the act ANIME_MODE_ACT requests
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(AnimeEnd, mark, mode, act);

inline constexpr uint8_t ANIME_MODE_LOOP = 3;
inline constexpr uint8_t ANIME_MODE_ACT = 4;
inline constexpr uint8_t ANIME_MODE_DELETE = 5;
inline constexpr uint8_t ANIME_MODE_DROP = 6;   // requests act 8
inline constexpr uint8_t ANIME_MODE_STAND = 7;  // requests act 0
inline constexpr uint8_t ANIME_MODE_SIT = 8;    // requests act 1

// The frame commands the interpreter runs itself (their AfCommandTable handler is 0).
inline constexpr uint8_t AF_CREATE = 25;
inline constexpr uint8_t AF_JUMP = 39;

// Command 25: make an object or an effect linked to the work (a LinkBlock at the same offsets).
struct AfCreate : brc_record<AfCreate> {
  static constexpr field<uint8_t> id{0};           // AF_CREATE
  static constexpr field<uint16_t> act{2};         // the new record's act, also the uniqueness test's
  static constexpr field<uint16_t> idno{4};
  static constexpr field<int16_t> actwork{6};      // 0: leave the new record's `actwork`
  static constexpr field<uint32_t> flags{8};
  static constexpr field<int16_t> childflags{12};
  static constexpr field<int16_t> pool{14};        // non-zero: the effect pool, else the object pool
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(AfCreate, id, act, idno, actwork, flags, childflags, pool);

inline constexpr uint32_t CREATE_UNLESS_NO_ATTACK = 0x10;  // only while `status` lacks STATUS_NO_ATTACK
inline constexpr uint32_t CREATE_FANG = 0x80;              // SetActFANG picks the new record's act
inline constexpr uint32_t CREATE_UNIQUE = 0x800;           // only if no equal record is alive
inline constexpr uint32_t CREATE_IF_ATTACK_BIT19 = 0x8000;  // only while `attackflags` bit 19 is set

// Command 39: jump to a frame of the current animation.
struct AfJump : brc_record<AfJump> {
  static constexpr field<uint8_t> id{0};       // AF_JUMP
  static constexpr field<uint8_t> mode{1};     // 0 always; 1 when the side's variant is `variant`
  static constexpr field<uint8_t> variant{2};
  static constexpr field<uint8_t> target{3};   // frame index, 0 the first
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(AfJump, id, mode, variant, target);

// The two sides' forced-stop timers (at brc_sym_ForceStopTime), in fields.
struct ForceStopTimers : brc_record<ForceStopTimers> {
  static constexpr field_array<uint16_t, 2> side{0};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(ForceStopTimers, side);

// The frame interpreter's limit on the commands of one call: good data never gets near it, a frame
// that jumps to itself does.
inline constexpr uint32_t ANIME_COMMANDS_PER_FRAME = 4096;

void SetAnimeNo(Core& c, uint32_t work, int32_t n);
void SetAnimeNoLoop(Core& c, uint32_t work, int32_t n);
int32_t SetChangeFrameAnime(Core& c, uint32_t work, int32_t n);
int32_t SetChangeFrameAnimeSameActno(Core& c, uint32_t work);
void SetAnimeData(Core& c, uint32_t work, uint32_t frame);
void SetImageNo(Core& c, uint32_t work);
void ExeAnime(Core& c, uint32_t work);
void NextInstExecute(Core& c, uint32_t work);
void SetDamage(Core& c, uint32_t work, int32_t d);
void SetDefaultHitVoice(Core& c, uint32_t work);
void SetDefaultTension(Core& c, uint32_t work);
void SetSemiTrans(Core& c, uint32_t work, int32_t alpha, int32_t blend);
void SetForceStopTime(Core& c, int32_t a, int32_t b);

extern const std::span<const core_fn_def> brc_fns_anime;
