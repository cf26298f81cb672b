// Expansion of compressed PXF images into their place in the texture work area (pxf_area): the
// palette the format stores, then the texels, laid out as an uncompressed image's are after its
// header. The index bytes of 8-bit and 4-bit images go through read_pix8.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The 16-byte header of a PXF image.
struct PxfHeader : brc_record<PxfHeader> {
  static constexpr field<uint16_t> format{0};  // pixel format bits 0-7, palette 8-11, scheme 12-13, RLE 14
  static constexpr field<uint16_t> width{2};
  static constexpr field<uint16_t> height{4};
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(PxfHeader, format, width, height);

inline constexpr uint32_t PXF_AREA_BYTES = 0x300000;  // 0x60000 units of 8 bytes

void PXF_Uncompress(Core& c, uint32_t destination, uint32_t source);
uint32_t read_pix8(Core& c, uint32_t dest, uint32_t src, uint32_t format, int32_t count);

extern const std::span<const core_fn_def> brc_fns_pxf_expand;
