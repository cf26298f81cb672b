// The pad calls: each field's pad record goes to the game as the pad library's 32-byte reply.
//
// The game's pad buffer of each port holds a request window {start, end} in vblanks, opened by an
// actuator-alignment request. While the request is in flight the real library answers reads and
// actuator commands differently; the host reproduces that timing from the vblank count so the game
// takes the same paths it does on the console.
#include <cstdio>

#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/pad.h"
#include "game/system/rows/pads.h"
#include "host/core/guest.h"
#include "host/core/imports_common.h"

namespace {

struct request_window {
  uint32_t start, end;
};

// The buffer of the port (the low bit of the game's port argument).
uint32_t pad_buffer(uint32_t port) { return PadReadBuf::port.at(port & 1).in(brc_sym_pad_read_buf); }

request_window window(core_host* host, uint32_t port) {
  const uint32_t b = pad_buffer(port);
  return {ee_r32(host, PadDmaBuffer::window_start.in(b)), ee_r32(host, PadDmaBuffer::window_end.in(b))};
}

// Vblanks from now to the window's end; 0 when the end is not ahead.
uint32_t ahead(const core_host* host, const request_window& w) {
  return w.end > host->vblank ? w.end - host->vblank : 0;
}

}  // namespace

uint32_t w2c_env_scePadInit(w2c_env* env, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_scePadInit);
  return import_done(host, IMPORT_scePadInit, 1, {mode}, "scePadInit(%u) = 1", mode);
}

uint32_t w2c_env_scePadPortOpen(w2c_env* env, uint32_t port, uint32_t slot, uint32_t buf) {
  core_host* host = import_host(env, IMPORT_scePadPortOpen);
  char at[16];
  return import_done(host, IMPORT_scePadPortOpen, 1, {port, slot, buf}, "scePadPortOpen(%u, %u, %s) = 1", port, slot,
                     log_addr(buf, at));
}

uint32_t w2c_env_scePadGetReqState(w2c_env* env, uint32_t port, uint32_t slot) {
  core_host* host = import_host(env, IMPORT_scePadGetReqState);
  const request_window w = window(host, port);
  const uint32_t v = host->vblank;
  const uint32_t result = w.end != 0 && w.start < v && v < w.end ? 2 : 0;
  return import_done(host, IMPORT_scePadGetReqState, result, {port, slot}, "scePadGetReqState(%u, %u) = %u", port, slot,
                     result);
}

uint32_t w2c_env_scePadRead(w2c_env* env, uint32_t port, uint32_t slot, uint32_t data) {
  core_host* host = import_host(env, IMPORT_scePadRead);
  // No input before the first field completes, and none in the last three vblanks of a request.
  const uint32_t left = ahead(host, window(host, port));
  const bool allowed = host->field != 0 && !(left != 0 && left <= 3);
  if (!allowed)
    return import_done(host, IMPORT_scePadRead, 0, {port, slot, data}, "scePadRead(%u, %u) = 0", port, slot);
  const pad_state& pad = host->pads[port & 1];
  const uint32_t result = uint32_t(pad_encode(pad, ee_ptr(host, data, 32)));
  return import_done(host, IMPORT_scePadRead, result, {port, slot, data}, "scePadRead(%u, %u) = %u buttons=0x%04x%s",
                     port, slot, result, pad.buttons, pad.analog == 1 ? " analog" : "");
}

uint32_t w2c_env_scePadSetActAlign(w2c_env* env, uint32_t port, uint32_t slot, uint32_t data) {
  core_host* host = import_host(env, IMPORT_scePadSetActAlign);
  const uint8_t* b = ee_rptr(host, data, 6);
  // An actuator command earlier in the same field delays the request by one vblank.
  const uint32_t v = host->vblank;
  const uint32_t buf = pad_buffer(port);
  ee_w32(host, PadDmaBuffer::window_start.in(buf), v);
  ee_w32(host, PadDmaBuffer::window_end.in(buf), v + (host->act_set[port & 1] ? 6 : 5));
  return import_done(host, IMPORT_scePadSetActAlign, 1, {port, slot, data},
                     "scePadSetActAlign(%u, %u, %02x %02x %02x %02x %02x %02x) = 1", port, slot, b[0], b[1], b[2], b[3],
                     b[4], b[5]);
}

uint32_t w2c_env_scePadSetActDirect(w2c_env* env, uint32_t port, uint32_t slot, uint32_t data) {
  core_host* host = import_host(env, IMPORT_scePadSetActDirect);
  const uint32_t left = ahead(host, window(host, port));
  const uint32_t result = left == 2 || left == 3 ? 0 : 1;
  // Kept even when refused: act holds the last bytes the game asked for.
  const uint8_t* b = ee_rptr(host, data, 2);
  host->act[port & 1][0] = b[0];
  host->act[port & 1][1] = b[1];
  host->act_set[port & 1] = 1;
  return import_done(host, IMPORT_scePadSetActDirect, result, {port, slot, data},
                     "scePadSetActDirect(%u, %u, %02x %02x) = %u", port, slot, b[0], b[1], result);
}
