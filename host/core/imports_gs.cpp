// The GS, DMA and device calls. libgraph's set-up calls fill their records in guest memory exactly as
// the game expects, since the game later sends those records to the GS itself; sceGsSyncV is the
// host's vblank clock; a send on the GIF channel is how every frame reaches the GS emulation.
#include <cstdio>

#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/imports.h"
#include "host/common/le.h"
#include "host/core/guest.h"
#include "host/core/imports_common.h"

namespace {

// The GIF channel's address as kChannels lists it. sceDmaSend compares its raw channel argument
// against this value to decide whether the tag also goes to the GS callback.
constexpr uint32_t kGifChannel = 0x1000A000;

// libgraph declares these arguments short: the low 16 bits, sign-extended.
int32_t s16(uint32_t v) { return int16_t(uint16_t(v)); }

// One row of the channel table: a DMA channel's address and the name the log prints for it.
struct channel {
  uint32_t addr;
  const char* name;
};
// The row index is the channel number that sceDmaGetChan takes, so channel 2 yields 0x1000A000,
// the GIF. With ten rows, the numbers 0 to 9 are valid.
constexpr channel kChannels[] = {
    {0x10008000, "VIF0"},    {0x10009000, "VIF1"},  {0x1000A000, "GIF"},   {0x1000B000, "fromIPU"},
    {0x1000B400, "toIPU"},   {0x1000C000, "SIF0"},  {0x1000C400, "SIF1"},  {0x1000C800, "SIF2"},
    {0x1000D000, "fromSPR"}, {0x1000D400, "toSPR"},
};

// This is a linear search by address. An address not in the table logs as "?", so a call on an
// unknown channel still gets a readable log line instead of failing.
const char* channel_name(uint32_t addr) {
  for (const channel& c : kChannels)
    if (c.addr == addr) return c.name;
  return "?";
}

// libgraph's parameter block: interlace, video mode, field/frame mode, version, then two words.
struct gs_param {
  int32_t interlace, video, ffmode;
};
// Reads back the first six bytes that sceGsResetGraph writes, so both Def*Env calls use the last
// mode set. Before any reset, they see whatever guest memory holds at brc_sym_gsGParam.
gs_param read_param(core_host* host) {
  const uint8_t* p = ee_rptr(host, brc_sym_gsGParam, 6);
  return {int16_t(le_u16(p)), int16_t(le_u16(p + 2)), int16_t(le_u16(p + 4))};
}

// Writes one 16-byte entry: `value` as the first little-endian 64-bit word, then `reg` as the
// second.
void put_pair(uint8_t* at, uint64_t value, uint64_t reg) {
  le_put_u64(at, value);
  le_put_u64(at + 8, reg);
}

}  // namespace

// Only modes 0 and 5 write the parameter block; any other mode only logs. Mode 0 writes all 16
// bytes and clears the two trailing words; mode 5 writes the first 8 bytes and leaves those words
// as they were.
void w2c_env_sceGsResetGraph(w2c_env* env, uint32_t mode, uint32_t inter, uint32_t omode, uint32_t ffmode) {
  core_host* host = import_host(env, IMPORT_sceGsResetGraph);
  const int32_t m = s16(mode);
  if (m == 0 || m == 5) {
    uint8_t* p = ee_ptr(host, brc_sym_gsGParam, m == 0 ? 16 : 8);
    le_put_u16(p, uint16_t(inter));
    le_put_u16(p + 2, uint16_t(omode));
    // Any nonzero ffmode is stored as 1, so read_param only ever sees 0 or 1 in that field.
    le_put_u16(p + 4, s16(ffmode) != 0 ? 1 : 0);
    le_put_u16(p + 6, 27);
    if (m == 0) {
      le_put_u32(p + 8, 0);
      le_put_u32(p + 12, 0);
    }
  }
  // The log shows the sign-extended 16-bit values, while the observer and trace receive the raw
  // 32-bit arguments.
  import_done(host, IMPORT_sceGsResetGraph, 0, {mode, inter, omode, ffmode}, "sceGsResetGraph(%d, %d, %d, %d)", m,
              s16(inter), s16(omode), s16(ffmode));
}

// Fills a 40-byte record of five 64-bit words from the arguments and the parameter block. The
// fourth word is written only for video modes 2 and 3.
void w2c_env_sceGsSetDefDispEnv(w2c_env* env, uint32_t disp, uint32_t psm_, uint32_t w_, uint32_t h_, uint32_t dx_,
                                uint32_t dy_) {
  core_host* host = import_host(env, IMPORT_sceGsSetDefDispEnv);
  const int32_t psm = s16(psm_), w = s16(w_), h = s16(h_), dx = s16(dx_), dy = s16(dy_);
  const gs_param g = read_param(host);
  uint8_t* rec = ee_ptr(host, disp, 40);
  le_put_u64(rec, 0x66);
  // Gives 2 when not interlaced; when interlaced, 3 in field mode (ffmode set) and 1 in frame
  // mode.
  le_put_u64(rec + 8, g.interlace == 0 ? 2 : g.ffmode != 0 ? 3 : 1);
  // The width in units of 64 pixels, rounded up, goes at bit 9, and psm's low four bits go at bit
  // 15. Both w=640 and w=600 give 10.
  le_put_u64(rec + 16, uint64_t((w + 63) / 64) << 9 | uint64_t(psm & 0xF) << 15);
  // Masking bit 0 lets only 2 and 3 through. Video 2 takes the first offset of each pair below,
  // and 3 takes the second.
  if ((g.video & 0xFFFE) == 2) {
    const bool ntsc = g.video == 2;
    // Integer division gives m = 1 + 2559/w. For w=640, m is 4 and m*w-1 is 2559; for w=512, m is
    // 5 and m*w-1 is also 2559. A zero width takes m=0 instead of dividing by zero.
    const int64_t m = w != 0 ? (w + 2559) / w : 0;
    // For w=640 and dx=0 on video 2, x is 4*0+636 = 636.
    const int64_t x = m * dx + (ntsc ? 636 : 656);
    const int64_t y = dy + (g.interlace == 1 ? (ntsc ? 50 : 72) : (ntsc ? 25 : 36));
    // For interlaced field mode the height is doubled before subtracting one: h=224 gives 447,
    // while any other mode gives 223.
    const int64_t dh = (g.interlace == 1 && g.ffmode != 0 ? 2 * h : h) - 1;
    // Packs x and y, each masked to 12 bits, at bits 0 and 12; m-1 at 23; m*w-1 at 32; dh at 44.
    // For 640x224 on video 2, interlaced field mode, dx=dy=0, the fields are 636, 50, 3, 2559 and
    // 447.
    const uint64_t display = (uint64_t(x) & 0xFFF) | (uint64_t(y) & 0xFFF) << 12 | uint64_t(m - 1) << 23 |
                             uint64_t(m * w - 1) << 32 | uint64_t(dh) << 44;
    le_put_u64(rec + 24, display);
  }  // any other video mode keeps the record's DISPLAY as it was
  // The fifth word is cleared on every call, whatever the video mode.
  le_put_u64(rec + 32, 0);
  char at[16];
  import_done(host, IMPORT_sceGsSetDefDispEnv, 0, {disp, psm_, w_, h_, dx_, dy_},
              "sceGsSetDefDispEnv(%s, %d, %d, %d, %d, %d)", log_addr(disp, at), psm, w, h, dx, dy);
}

// Fills a 128-byte record of eight value/reg pairs. Five pairs are computed from the arguments and
// parameter block; the three at offsets 64, 80 and 96 only adjust bit 0 of what the record already
// holds.
void w2c_env_sceGsSetDefDrawEnv(w2c_env* env, uint32_t draw, uint32_t psm_, uint32_t w_, uint32_t h_, uint32_t ztest_,
                                uint32_t zpsm_) {
  core_host* host = import_host(env, IMPORT_sceGsSetDefDrawEnv);
  const int32_t psm = s16(psm_), w = s16(w_), h = s16(h_), ztest = s16(ztest_), zpsm = s16(zpsm_);
  const gs_param g = read_param(host);
  uint8_t* rec = ee_ptr(host, draw, 128);
  // Counts pages: width in 64s times height in 64-row units when psm bit 1 is set, else in 32-row
  // units. For 640x224 this gives 10*7=70 with bit 1 clear and 10*4=40 with it set.
  const int64_t pages = int64_t((w + 63) / 64) * ((psm & 2) ? (h + 63) / 64 : (h + 31) / 32);
  // Interlaced frame mode keeps the page count; every other mode doubles it, so 70 becomes 140.
  // The result is truncated to 16 bits.
  const uint16_t z = uint16_t(g.interlace == 1 && g.ffmode == 0 ? pages : 2 * pages);
  put_pair(rec, uint64_t((w + 63) / 64) << 16 | uint64_t(psm & 0xF) << 24, 0x4C);
  // A zero ztest additionally sets bit 32 of this value.
  put_pair(rec + 16, uint64_t(z) | uint64_t(zpsm & 0xF) << 24 | (ztest == 0 ? 1ull << 32 : 0), 0x4E);
  // Centres the w by h area on 2048 and shifts each coordinate left 4. For w=640, the low field is
  // (2048-320)<<4 = 27648.
  put_pair(rec + 32, uint64_t(uint32_t(2048 - w / 2) << 4) | uint64_t(uint32_t(2048 - h / 2) << 4) << 32, 0x18);
  // w-1 goes at bit 16 and h-1 at bit 48, so 640x224 gives 639 and 223.
  put_pair(rec + 48, uint64_t(uint32_t(w - 1)) << 16 | uint64_t(uint32_t(h - 1)) << 48, 0x40);
  // These three pairs read the record's current value back and change only bit 0, so the game's
  // other bits in them survive. The third pair's bit 0 copies psm bit 1.
  put_pair(rec + 64, le_u64(rec + 64) | 1, 0x1A);
  put_pair(rec + 80, le_u64(rec + 80) | 1, 0x46);
  put_pair(rec + 96, (le_u64(rec + 96) & ~1ull) | uint64_t((psm >> 1) & 1), 0x45);
  // A nonzero ztest sets bit 16 plus its own low two bits at bit 17, so ztest 2 gives 0x50000. A
  // zero ztest gives 0x30000.
  put_pair(rec + 112, ztest != 0 ? 0x10000 | uint64_t(ztest & 3) << 17 : 0x30000, 0x47);
  char at[16];
  import_done(host, IMPORT_sceGsSetDefDrawEnv, 0, {draw, psm_, w_, h_, ztest_, zpsm_},
              "sceGsSetDefDrawEnv(%s, %d, %d, %d, %d, %d)", log_addr(draw, at), psm, w, h, ztest, zpsm);
}

// Builds a 112-byte packet: a 32-byte head that is the same on every call, then five value/reg
// pairs. Only the first three values come from the arguments.
void w2c_env_sceGsSetDefStoreImage(w2c_env* env, uint32_t packet, uint32_t sbp_, uint32_t sbw_, uint32_t spsm_,
                                   uint32_t x_, uint32_t y_, uint32_t w_, uint32_t h_) {
  core_host* host = import_host(env, IMPORT_sceGsSetDefStoreImage);
  const int32_t sbp = s16(sbp_), sbw = s16(sbw_), spsm = s16(spsm_), x = s16(x_), y = s16(y_), w = s16(w_),
                h = s16(h_);
  uint8_t* p = ee_ptr(host, packet, 112);
  le_put_u32(p, 0x00000000);
  le_put_u32(p + 4, 0x06008000);
  le_put_u32(p + 8, 0x13000000);
  le_put_u32(p + 12, 0x50000006);
  le_put_u64(p + 16, 0x1000000000008005ull);
  le_put_u64(p + 24, 14);
  // The fields are the values as the game passed them, each in its place of the GS register.
  put_pair(p + 32, uint64_t(uint16_t(sbp)) | uint64_t(uint16_t(sbw)) << 16 | uint64_t(uint16_t(spsm)) << 24, 0x50);
  put_pair(p + 48, uint64_t(uint16_t(x)) | uint64_t(uint16_t(y)) << 16, 0x51);
  // w goes in the low word and h at bit 32.
  put_pair(p + 64, uint64_t(uint16_t(w)) | uint64_t(uint16_t(h)) << 32, 0x52);
  put_pair(p + 80, 0, 0x61);
  // The last two pairs are constant on every call.
  put_pair(p + 96, 1, 0x53);
  char at[16];
  import_done(host, IMPORT_sceGsSetDefStoreImage, 0, {packet, sbp_, sbw_, spsm_, x_, y_, w_, h_},
              "sceGsSetDefStoreImage(%s, %d, %d, %d, %d, %d, %d, %d)", log_addr(packet, at), sbp, sbw, spsm, x, y, w,
              h);
}

// Each call advances the host's vblank count and returns its new low bit, so successive calls
// alternate between 1 and 0. mode only reaches the log.
uint32_t w2c_env_sceGsSyncV(w2c_env* env, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceGsSyncV);
  ++host->vblank;
  const uint32_t parity = host->vblank & 1;
  return import_done(host, IMPORT_sceGsSyncV, parity, {mode}, "sceGsSyncV(%d) = %u", int32_t(mode), parity);
}

// Changes nothing. The five 64-bit words are read as arguments, before import_done lets the trace
// write guest memory.
void w2c_env_sceGsPutDispEnv(w2c_env* env, uint32_t disp) {
  core_host* host = import_host(env, IMPORT_sceGsPutDispEnv);
  const uint8_t* r = ee_rptr(host, disp, 40);
  char at[16];
  import_done(host, IMPORT_sceGsPutDispEnv, 0, {disp},
              "sceGsPutDispEnv(%s) pmode=0x%llx smode2=0x%llx dispfb=0x%llx display=0x%llx bgcolor=0x%llx",
              log_addr(disp, at), static_cast<unsigned long long>(le_u64(r)),
              static_cast<unsigned long long>(le_u64(r + 8)), static_cast<unsigned long long>(le_u64(r + 16)),
              static_cast<unsigned long long>(le_u64(r + 24)), static_cast<unsigned long long>(le_u64(r + 32)));
}

// Does nothing on the host; the call is only logged, observed and passed to any trace.
void w2c_env_sceGsResetPath(w2c_env* env) {
  core_host* host = import_host(env, IMPORT_sceGsResetPath);
  import_done(host, IMPORT_sceGsResetPath, 0, {}, "sceGsResetPath()");
}

uint32_t w2c_env_sceGsSyncPath(w2c_env* env, uint32_t mode, uint32_t timeout) {
  core_host* host = import_host(env, IMPORT_sceGsSyncPath);
  // The log prints only timeout's low 16 bits, while the observer and trace get all 32.
  return import_done(host, IMPORT_sceGsSyncPath, 0, {mode, timeout}, "sceGsSyncPath(%d, %u) = 0", int32_t(mode),
                     timeout & 0xFFFF);
}

// Nothing is written at dest here; any output comes from an attached trace.
uint32_t w2c_env_sceGsExecStoreImage(w2c_env* env, uint32_t packet, uint32_t dest) {
  core_host* host = import_host(env, IMPORT_sceGsExecStoreImage);
  char a[16], b[16];
  return import_done(host, IMPORT_sceGsExecStoreImage, 0, {packet, dest}, "sceGsExecStoreImage(%s, %s) = 0",
                     log_addr(packet, a), log_addr(dest, b));
}

// mode is only logged; no host state changes.
void w2c_env_sceDmaReset(w2c_env* env, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceDmaReset);
  import_done(host, IMPORT_sceDmaReset, 0, {mode}, "sceDmaReset(%d)", int32_t(mode));
}

uint32_t w2c_env_sceDmaGetChan(w2c_env* env, uint32_t chan) {
  core_host* host = import_host(env, IMPORT_sceDmaGetChan);
  // Numbers past the table give address 0 instead of reading beyond it: 2 gives 0x1000A000, and 10
  // gives 0.
  const uint32_t addr = chan < 10 ? kChannels[chan].addr : 0;
  return import_done(host, IMPORT_sceDmaGetChan, addr, {chan}, "sceDmaGetChan(%u) = 0x%08x", chan, addr);
}

// Only the GIF channel reaches the callback, and only when one is set. The callback gets the tag
// with bit 31 intact; the log shows that bit as a "spr:" prefix and prints the remaining address.
void w2c_env_sceDmaSend(w2c_env* env, uint32_t chan, uint32_t tag) {
  core_host* host = import_host(env, IMPORT_sceDmaSend);
  // The GS emulation takes the frame before the trace answers the call.
  if (chan == kGifChannel && host->gif_cb) host->gif_cb(host->gif_user, tag);
  char at[16];
  import_done(host, IMPORT_sceDmaSend, 0, {chan, tag}, "sceDmaSend(%s, %s%s)", channel_name(chan),
              (tag & 0x80000000u) ? "spr:" : "", log_addr(tag & 0x7FFFFFFFu, at));
}

// Returns 0 at once without consulting host state; an attached trace may replace the answer.
uint32_t w2c_env_sceDmaSync(w2c_env* env, uint32_t chan, uint32_t mode, uint32_t timeout) {
  core_host* host = import_host(env, IMPORT_sceDmaSync);
  return import_done(host, IMPORT_sceDmaSync, 0, {chan, mode, timeout}, "sceDmaSync(%s, %d, %d) = 0",
                     channel_name(chan), int32_t(mode), int32_t(timeout));
}

// The guest block at env_addr is neither read nor written here.
uint32_t w2c_env_sceDmaGetEnv(w2c_env* env, uint32_t env_addr) {
  core_host* host = import_host(env, IMPORT_sceDmaGetEnv);
  char at[16];
  return import_done(host, IMPORT_sceDmaGetEnv, 0, {env_addr}, "sceDmaGetEnv(%s) = 0", log_addr(env_addr, at));
}

// The guest block at env_addr is neither read nor written here.
uint32_t w2c_env_sceDmaPutEnv(w2c_env* env, uint32_t env_addr) {
  core_host* host = import_host(env, IMPORT_sceDmaPutEnv);
  char at[16];
  return import_done(host, IMPORT_sceDmaPutEnv, 0, {env_addr}, "sceDmaPutEnv(%s) = 0", log_addr(env_addr, at));
}

// Logging only; no host state changes.
void w2c_env_sceDevVif0Reset(w2c_env* env) {
  core_host* host = import_host(env, IMPORT_sceDevVif0Reset);
  import_done(host, IMPORT_sceDevVif0Reset, 0, {}, "sceDevVif0Reset()");
}

void w2c_env_sceDevVu0Reset(w2c_env* env) {
  core_host* host = import_host(env, IMPORT_sceDevVu0Reset);
  import_done(host, IMPORT_sceDevVu0Reset, 0, {}, "sceDevVu0Reset()");
}

// mode is only logged.
void w2c_env_sceDevGifPutImtMode(w2c_env* env, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceDevGifPutImtMode);
  import_done(host, IMPORT_sceDevGifPutImtMode, 0, {mode}, "sceDevGifPutImtMode(%d)", int32_t(mode));
}

// op is only logged; nothing on the host changes.
void w2c_env_FlushCache(w2c_env* env, uint32_t op) {
  core_host* host = import_host(env, IMPORT_FlushCache);
  import_done(host, IMPORT_FlushCache, 0, {op}, "FlushCache(%d)", int32_t(op));
}
