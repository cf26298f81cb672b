// Small routines of the texture manager and of the drawing library's debugging: palette copies, the
// frame capture through the GS store-image calls and its DMA settings, and the library's square root
// and angle functions. (The work area's compaction, vram_sort, is the texture manager's, textures.h;
// the index-byte decoder read_pix8 is the PXF expansion's, pxf_expand.h; packetLastCheck is the
// packets', packet.h.)
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/ee_float.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr uint32_t CAPTURE_BUFFER = 0x3000000;  // where dbg_frame_save reads the frame to
inline constexpr int32_t CAPTURE_WIDTH = 640;
inline constexpr int32_t CAPTURE_HEIGHT = 448;
inline constexpr uint32_t STORE_IMAGE_BYTES = 112;     // the record sceGsSetDefStoreImage fills

// n 32-bit palette entries; the end of the copy.
uint32_t read_clut32(Core& c, uint32_t dest, uint32_t src, int32_t n);
// n 16-bit palette entries, copied as n / 2 words (an odd last entry stays behind); the end.
uint32_t read_clut16(Core& c, uint32_t dest, uint32_t src, int32_t n);
// A rectangle of GS memory read into EE memory in bands of 64 lines.
void grp_except_store_image(Core& c, uint32_t dest, int32_t psm, int32_t gsaddr, int32_t bw, int32_t x, int32_t y,
                            int32_t w, int32_t h);
// The displayed 640x448 frame captured and written to "host0:test00000000.raw".
void dbg_frame_save(Core& c);
void dma_chcr_tte_set(Core& c, int32_t channel, int32_t on);
void dma_notify_channel_set(Core& c, int32_t channel);
ee_f32 nlSqrt(Core& c, ee_f32 x);
// The angle of (b, a) as atan2(a, b), 65,536 to a turn: -32768 .. 32768.
int32_t nlArcTan2(Core& c, int32_t a, int32_t b);

extern const std::span<const core_fn_def> brc_fns_staging;
extern const std::span<const core_data> brc_data_staging;
