// Palette copies, the debug frame capture, two DMA settings and the library's square root and angle.
#include "game/draw/staging.h"

#include <string_view>

#include "game/draw/packet.h"
#include "game/draw/rows/staging.h"
#include "game/runtime/frame.h"
#include "game/runtime/imports.h"
#include "game/runtime/soft_double.h"
#include "game/system/libc.h"
#include "game/system/libm.h"
#include "game/system/module_text.h"

namespace {

// Palette copies, a GS-to-memory capture, two DMA channel settings and the library's square root
// and angle. The palette readers copy whole words and return the end address.
// grp_except_store_image reads a rectangle in bands of 64 lines, then sets channel 1's notify and
// TTE bits. dbg_frame_save syncs the GS, captures 640x448 into CAPTURE_BUFFER, formats the file
// name from the pooled text and writes the buffer out. nlSqrt and nlArcTan2 widen to double in
// soft float, call libm and narrow the result back.
constexpr std::string_view kTexts[] = {"host0:test%08d.raw"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 32, "the texts outgrow their row in game/draw/staging.rows");

constexpr int32_t BAND_LINES = 64;
constexpr uint32_t CHCR_TTE = 0x40;
constexpr uint32_t FILE_WRITE_CREATE = 0x202;
constexpr uint32_t NAME_BYTES = 64;

constexpr ee_f64 kHalfTurn{0x40E0000000000000u};  // 32768.0
constexpr ee_f64 kPi{0x400921FB54442D18u};

// Copies nothing when n is 0 or negative; the return is the address just past the last word
// written.
uint32_t copy_words(Core& c, uint32_t dest, uint32_t src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    c.st_u32(dest, c.ld_u32(src));
    dest += 4;
    src += 4;
  }
  return dest;
}

}  // namespace

uint32_t read_clut32(Core& c, uint32_t dest, uint32_t src, int32_t n) { return copy_words(c, dest, src, n); }

uint32_t read_clut16(Core& c, uint32_t dest, uint32_t src, int32_t n) { return copy_words(c, dest, src, n / 2); }

void grp_except_store_image(Core& c, uint32_t dest, int32_t psm, int32_t gsaddr, int32_t bw, int32_t x, int32_t y,
                            int32_t w, int32_t h) {
  guest_frame record(c, STORE_IMAGE_BYTES);
  // The bands step through h; h = 150 gives bands of 64, 64 and 22 lines. After each band, gsaddr
  // moves by bw * 256 and dest by w * 256 bytes.
  for (int32_t left = h; left > 0; left -= BAND_LINES) {
    const int32_t lines = left < BAND_LINES ? left : BAND_LINES;
    // Each band is picked by its base address; y stays the rectangle's.
    w2c_env_sceGsSetDefStoreImage(c.env, record.addr(), uint32_t(gsaddr / 256), uint32_t(bw / 64), uint32_t(psm),
                                  uint32_t(x), uint32_t(y), uint32_t(w), uint32_t(lines));
    w2c_env_FlushCache(c.env, 0);
    w2c_env_sceGsExecStoreImage(c.env, record.addr(), dest);
    gsaddr += bw * 256;
    dest += uint32_t(w) * 256;
  }
  // The notify and TTE settings for channel 1 come only after the last band.
  dma_notify_channel_set(c, 1);
  dma_chcr_tte_set(c, 1, 1);
}

void dbg_frame_save(Core& c) {
  guest_frame name(c, NAME_BYTES);
  w2c_env_sceGsSyncPath(c.env, 0, 0);
  w2c_env_sceGsSyncV(c.env, 0);
  // The call passes psm 0 and GS base 0, with buffer width and rectangle width both CAPTURE_WIDTH.
  grp_except_store_image(c, CAPTURE_BUFFER, 0, 0, CAPTURE_WIDTH, 0, 0, CAPTURE_WIDTH, CAPTURE_HEIGHT);
  {
    // The frame number is always 0: every capture writes the same file.
    guest_args ap(c, {0});
    clib::vsprintf(c, name.addr(), brc_sym_StagingTexts + kPool.off[0], ap.addr());
  }
  const uint32_t handle = w2c_env_sceOpen(c.env, name.addr(), FILE_WRITE_CREATE, 0);
  w2c_env_sceWrite(c.env, handle, CAPTURE_BUFFER, uint32_t(CAPTURE_WIDTH * CAPTURE_HEIGHT * 4));
  w2c_env_sceClose(c.env, handle);
}

void dma_chcr_tte_set(Core& c, int32_t channel, int32_t on) {
  const uint32_t chcr = w2c_env_sceDmaGetChan(c.env, uint32_t(channel));
  const uint32_t v = c.ld_u32(chcr);
  // Only on == 1 sets the TTE bit; any other value, 2 included, clears it.
  c.st_u32(chcr, on == 1 ? v | CHCR_TTE : v & ~CHCR_TTE);
}

void dma_notify_channel_set(Core& c, int32_t channel) {
  guest_frame env(c, DmaEnv::bytes, true);
  w2c_env_sceDmaGetEnv(c.env, env.addr());
  // The channel is masked to 0..31, but the bit is cut to 16 bits, so channels 16 to 31 store a
  // notify of 0.
  c.st(env.addr(), DmaEnv::notify, uint16_t(1u << (uint32_t(channel) & 31)));
  w2c_env_sceDmaPutEnv(c.env, env.addr());
}

ee_f32 nlSqrt(Core& c, ee_f32 x) {
  const ee_f64 wide = ee_soft_fptodp(c, x);
  const ee_f64 root = clib::sqrt(c, wide);
  return ee_soft_dptofp(c, root);
}

int32_t nlArcTan2(Core& c, int32_t a, int32_t b) {
  const ee_f64 y = ee_soft_fptodp(c, ee_fpu_cvt_s_w(a));
  const ee_f64 x = ee_soft_fptodp(c, ee_fpu_cvt_s_w(b));
  const ee_f64 t = clib::atan2(c, y, x);
  // Radians times 32768 / pi: atan2(1, 0) = pi / 2 gives 16384, and atan2(0, -1) gives 32768.
  const ee_f64 scaled = ee_soft_dpmul(c, t, kHalfTurn);
  const ee_f64 angle = ee_soft_dpdiv(c, scaled, kPi);
  return ee_soft_dptoli(c, angle);
}

namespace {
// Each routine and the text pool are listed here for the runtime's tables; the pool is placed at
// StagingTexts.
const core_fn_def kFunctions[] = {
    CORE_FN(read_clut32, 0),      CORE_FN(read_clut16, 0),           CORE_FN(grp_except_store_image, 0),
    CORE_FN(dbg_frame_save, 0),   CORE_FN(dma_chcr_tte_set, 0),      CORE_FN(dma_notify_channel_set, 0),
    CORE_FN(nlSqrt, 0),           CORE_FN(nlArcTan2, 0),
};
const core_data kData[] = {kPool.data(brc_sym_StagingTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_staging = kFunctions;
const std::span<const core_data> brc_data_staging = kData;
