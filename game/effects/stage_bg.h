// The stage background: the stage's choice, its file's request, linking, textures and layout script,
// the stage objects placed at load and the tear-down (stage_bg.cpp); the brightness its objects are
// drawn with (bg_layers.cpp); its per-field step and drawing (stage_field.cpp), the super finish
// (super_finish.cpp) and the super darkening (super_darken.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "game/draw/packet.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// A stage file's address tables (the file's head and its layer header): offsets ended by -1 until
// linked, then addresses ended by 0. The head's entry 0 is the layer header, the rest the stage-object
// sections; the layer header's entry 0 is the script, the rest the texture sets.
struct StageFileTable : brc_record<StageFileTable> {
  static constexpr field_table<uint32_t> entry{0};
};

// The stage-object sections the stage file lists, in its order.
inline constexpr uint32_t BG_SECTIONS = 8;
struct BgSections : brc_record<BgSections> {
  static constexpr field_array<uint32_t, BG_SECTIONS> section{0};
  static constexpr uint32_t bytes = 4 * BG_SECTIONS;
};
BRC_RECORD(BgSections, section);

// Stage 7's lights: their places in pixels (two tables, x and y; the Core's own data).
inline constexpr uint32_t STAGE7_LIGHTS = 10;
struct Stage7Place : brc_record<Stage7Place> {
  static constexpr field_array<int32_t, STAGE7_LIGHTS> at{0};
  static constexpr uint32_t bytes = 4 * STAGE7_LIGHTS;
};
BRC_RECORD(Stage7Place, at);
inline constexpr auto kStage7X =
    le_bytes(std::array<int32_t, STAGE7_LIGHTS>{-242, -59, 124, 251, 335, 380, 338, 276, 198, 106});
inline constexpr auto kStage7Y =
    le_bytes(std::array<int32_t, STAGE7_LIGHTS>{-170, -166, -173, -168, -168, -190, -206, -215, -222, -225});

// The stage file's preparation: linked, the layer table made, the sections and the texture list.
void BG_LoadTextureInit(Core& c);
// Loads every texture of the list, padding each height to a power of two from 8.
void BG_LoadTextureExecute(Core& c);
// The textures, then the layout script: records, layers and layer animations.
void BG_LoadTexture(Core& c);

ee_f32 GetBGFade(Core& c);  // the background layers' brightness, 1.0 full
void ForeStellBG(Core& c);
void BG_Init(Core& c);
void BG_Execute(Core& c);
void BG_End(Core& c);
void BGObjCreate(Core& c);
void KakuseiFinishInit(Core& c);
void KakuseiBG_Execute(Core& c);
void KakuseiBG_Draw(Core& c);
void KakuseiFinishEnd(Core& c);
// The airship stage's hull parts back home, and one field of its crowd (reset: from its first frame);
// both are built with the props (stage_props.cpp).
void ZevSHPOrg(Core& c);
void ZevBack(Core& c, int32_t reset);
// The coming fight's stage number.
void SetStageNo(Core& c, int32_t stage);
// Chooses the coming fight's stage: the opponent's home, or the select's choice in training and versus.
void Enter_Stage_Bg(Core& c);

extern const std::span<const core_fn_def> brc_fns_stage_bg;
extern const std::span<const core_data> brc_data_stage_bg;
