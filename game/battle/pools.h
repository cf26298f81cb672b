// The work pools: the fighters', objects', effects' and cockpit marks' records (CharacterWork), the
// stage-background records and the hit and damage parameters, made once per fight scene; taking a
// record from its pool, initialising it from its kind's tables, clearing and releasing it.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// One stage-background record, 60 bytes: the words AllBgWork_Clear zeroes; the rest belongs to the
// stage code.
struct BgWork : brc_record<BgWork> {
  static constexpr field_array<int32_t, 4> head{0};
  static constexpr field<int16_t> half_18{18};
  static constexpr field_array<int32_t, 4> words{20};
  // The stage code's fields that the background object moves use: flags (bit 0 live), the object id,
  // the world place (1/100 pixel) and, in pixels, the offset added to the base place.
  static constexpr view<uint8_t> flags{0};
  static constexpr field<int16_t> object_id{16};
  static constexpr view<int32_t> world_x{20};
  static constexpr view<int32_t> world_y{24};
  static constexpr field<int16_t> x_offset{46};
  static constexpr field<int16_t> y_offset{48};
  static constexpr field<int16_t> base_x{50};
  static constexpr field<int16_t> base_y{52};
  // The stage records' own words (game/effects/bg_layers.h): the whole flag word (BG_* bits below),
  // the creation block's first word, the draw depth (the sort key) and the parallax depth, the script
  // command that made a group's extra record (twice), a half cleared at creation, the translucent
  // mode (0 opaque, 1 or 2 translucent) and the texture's padded height.
  static constexpr view<uint32_t> flag_word{0};
  static constexpr view<uint32_t> creation{4};
  static constexpr view<int32_t> z{28};
  static constexpr view<int32_t> parallax{32};
  static constexpr field<uint32_t> script{36};
  static constexpr field<uint32_t> script_copy{40};
  static constexpr field<int16_t> half_44{44};
  static constexpr field<int16_t> translucent{54};
  static constexpr field<int16_t> padded_height{56};
  static constexpr uint32_t bytes = 60;
};
BRC_RECORD(BgWork, head, half_18, words, flags, object_id, world_x, world_y, x_offset, y_offset, base_x, base_y,
           flag_word, creation, z, parallax, script, script_copy, half_44, translucent, padded_height);
inline constexpr uint8_t BG_LIVE = 0x1;
inline constexpr uint32_t BG_MADE = 0x9;             // the flag word of a new record: live, bit 3
inline constexpr uint32_t BG_NOT_VQ = 0x20000;       // its texture is not VQ-packed
inline constexpr uint32_t BG_WAVE = 0x40000;         // drawn as a wave strip
inline constexpr uint32_t BG_MIRRORED = 0x80000;     // drawn mirrored
inline constexpr uint32_t BG_BLEND_1 = 0x100000;     // drawn with blending mode 1

inline constexpr uint32_t PLAYER_WORKS = 2;
inline constexpr uint32_t OBJECT_WORKS = 48;
inline constexpr uint32_t EFFECT_WORKS = 160;
inline constexpr uint32_t COCKPIT_WORKS = 16;
inline constexpr uint32_t BG_WORKS = 640;
inline constexpr uint32_t PARAM_RECORDS = 50;
inline constexpr int16_t FIRST_WORK_SLOT = 32;  // the texture slots below are the resident pictures

// CharacterWork_Initial's kinds.
inline constexpr int32_t WORK_PLAYER_ANY = 16;
inline constexpr int32_t WORK_PLAYER_0 = 17;
inline constexpr int32_t WORK_PLAYER_1 = 18;
inline constexpr int32_t WORK_OBJECT = 32;
inline constexpr int32_t WORK_EFFECT = 48;
inline constexpr int32_t WORK_EFFECT_TOO = 49;
inline constexpr int32_t WORK_COCKPIT = 64;

// idno ranges.
inline constexpr uint16_t IDNO_FIRST_OBJECT = 32;
inline constexpr uint16_t IDNO_LAST_OBJECT = 125;  // objects and effects; cockpit marks follow
inline constexpr uint16_t IDNO_FIRST_STAGE = 128;
inline constexpr uint16_t IDNO_LAST_STAGE = 135;

void AllCharacterWorkInitial(Core& c);
void AllCharacterWorkRelease(Core& c);
uint32_t CharacterWork_Initial(Core& c, int32_t kind, int32_t idno);
void CharacterWork_InitialSub(Core& c, uint32_t work, int32_t idno, int32_t side);
void CharacterWork_Clear(Core& c, uint32_t work);
void CharacterSpriteFree(Core& c, uint32_t work);
void EliminateTransfaObject(Core& c, uint32_t work, int32_t side);
void EliminateRoundEnd(Core& c);
void EliminateChildEffect(Core& c);
void AllBgWork_Clear(Core& c);
uint32_t GetWorkPointer(Core& c, int32_t n);

extern const std::span<const core_data> brc_data_pools;
extern const std::span<const core_fn_def> brc_fns_pools;
