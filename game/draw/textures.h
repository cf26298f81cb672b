// The PXF texture manager: 1,280 texture slots naming PXF images in EE memory, the work area that
// holds the expanded copies of compressed images drawn in this field (first fit over the resident
// list, compaction when that fails), and the uploads into GS memory above the CLUTs, each texture
// at most once per generation of the GS texture area.
#pragma once

#include <cstdint>
#include <span>

#include "game/draw/pxf_expand.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

inline constexpr int32_t PXF_SLOT_COUNT = 1280;
inline constexpr int32_t PXF_SYS_SLOTS = 32;           // slots 0..31 hold the resident pictures
inline constexpr int32_t PXF_AREA_UNITS = 0x60000;     // the work area in 8-byte units
inline constexpr int32_t PXF_GS_FIRST = 0x2362;        // first GS block for textures (9058)
inline constexpr int32_t PXF_GS_END = 0x4000;          // end of GS memory in blocks
inline constexpr uint32_t PXF_SOURCE_RESERVED = 4;     // a system-sprite slot handed out, not yet registered
inline constexpr uint64_t PXF_TEX0_NO_SOURCE = 0x444004000;  // 2x2, 32 bits, block 0

// One texture slot, 56 bytes.
struct PxfSlot : brc_record<PxfSlot> {
  static constexpr field<uint64_t> tex0{0};          // TEX0 of the last upload
  static constexpr field<int32_t> tbw{8};            // buffer width / 64, at least 1
  static constexpr field<int32_t> tw{12};            // log2 texture width
  static constexpr field<int32_t> th{16};            // log2 texture height
  static constexpr field<int32_t> gs_blocks{20};     // 256-byte GS blocks of the upload, palette included
  static constexpr field<int32_t> palette{24};       // external palette slot, -1 when none
  static constexpr field<int32_t> clut_bits{28};     // TEX0 bits 37..63 of the external palette
  static constexpr field<uint32_t> source{32};       // the PXF header; 0 free, 4 reserved
  static constexpr field<uint16_t> format{36};
  static constexpr field<uint16_t> width{38};
  static constexpr field<uint16_t> height{40};
  static constexpr field<int16_t> uses{42};          // draws that asked for it in this field
  static constexpr field<int32_t> area_offset{44};   // place in the work area (8-byte units), -1 not ready
  static constexpr field<int32_t> area_size{48};     // expanded size in 8-byte units, even
  static constexpr field<int32_t> upload_gen{52};    // generation of the last upload, -1 none
  static constexpr uint32_t bytes = 56;
};
BRC_RECORD(PxfSlot, tex0, tbw, tw, th, gs_blocks, palette, clut_bits, source, format, width, height, uses,
           area_offset, area_size, upload_gen);

// The EE address of a slot's record; traps for a slot outside 0..1279.
uint32_t pxf_slot_at(Core& c, int32_t slot);

// The two words PXF_GetSize writes (a frame the caller reserves; each has its own out address).
struct SlotSize : brc_record<SlotSize> {
  static constexpr field<int32_t> width{0};
  static constexpr field<int32_t> height{4};
  static constexpr uint32_t bytes = 8;
};
BRC_RECORD(SlotSize, width, height);

void PXF_Init(Core& c);
void PXF_Entry(Core& c, uint32_t source, int32_t slot, int32_t palette, int32_t clut_bits);
uint64_t PXF_SetTexture(Core& c, int32_t slot);
void PXF_Transfer(Core& c);
uint64_t PXF_SendTexture(Core& c, int32_t slot);
void PXF_Free(Core& c, int32_t slot, int32_t palette);
void PXF_GetSize(Core& c, int32_t slot, uint32_t width_out, uint32_t height_out);
void PXF_SpriteClear(Core& c);
void PXF_SysSpriteClear(Core& c);
int32_t PXF_GetSysSprite(Core& c);
// Packs the first n residents towards the work area's start; returns the units they take.
int32_t vram_sort(Core& c, int32_t n);

// One image transfer in packet 2: the six quadwords and the reference to `bytes` at `data`.
void pxf_image_transfer(Core& c, uint32_t psm, uint32_t dbp, uint32_t dbw, uint32_t w, uint32_t h, uint32_t nloop,
                        uint32_t data, uint32_t bytes);

extern const std::span<const core_fn_def> brc_fns_textures;
extern const std::span<const core_data> brc_data_textures;
