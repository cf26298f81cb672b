// Texture-set loading: an entry (a word holding a PXF image's address) registered into a texture
// slot, with the pending palette uploaded into a palette slot when one is given; the minimum texture
// size, the dual-load flag and the four-entry reload request stack.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The reload request stack: four ids (-1 empty, -2 handled), then their kinds (0 reload, 1 sprite).
struct ReloadStack : brc_record<ReloadStack> {
  static constexpr field_array<int32_t, 4> id{0};
  static constexpr field_array<int32_t, 4> kind{16};
  static constexpr uint32_t bytes = 32;
};
BRC_RECORD(ReloadStack, id, kind);

// The minimum texture size.
struct PvrMinSize : brc_record<PvrMinSize> {
  static constexpr field<uint16_t> width{0};
  static constexpr field<uint16_t> height{2};
  static constexpr uint32_t bytes = 4;
};
BRC_RECORD(PvrMinSize, width, height);

int32_t IST_Load(Core& c, uint32_t entry, int32_t slot, int32_t palette);
uint32_t GetSphByIST(Core& c, uint32_t address);
void SetPVRMinSize(Core& c, int32_t width, int32_t height);
uint32_t GetDCTexSize(Core& c, uint32_t width, uint32_t height);
uint32_t Get_Decode_Size(Core& c);
void ISTSetDualLoad(Core& c, int32_t mode);
int32_t IST_Load_Bt(Core& c);
int32_t PVR_Load(Core& c);
int32_t PVR_ReLoad(Core& c);
void AddReloadStack(Core& c, int32_t id);
void AddSprtloadStack(Core& c, int32_t id);
int32_t DigestReloadStack(Core& c);
void ReloadExecute(Core& c);

extern const std::span<const core_fn_def> brc_fns_texture_sets;
extern const std::span<const core_data> brc_data_texture_sets;
