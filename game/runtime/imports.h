// The Core's 56 imports: the PS2 SDK calls the game makes, implemented by the host (host/core). Every
// one receives the host's `env` first, then the game's arguments as 32-bit words (EE addresses for
// pointers). The call ids number them in this fixed order; lockstep traces name calls by them.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// The call ids, 1..56. A trace records them, so an id never changes.
enum core_import_id : uint32_t {
  // Entry i of brc_imports must carry id i + 1, and the static_assert below refuses the build
  // otherwise. A new call therefore takes id 57 and grows the table, its size 56 and the check's
  // loop bound together.
  IMPORT_sceGsSyncV = 1,
  IMPORT_scePadRead = 2,
  IMPORT_scePadGetReqState = 3,
  IMPORT_sceSifCheckStatRpc = 4,
  IMPORT_sceSifCallRpc = 5,
  IMPORT_sceCdSync = 6,
  IMPORT_sceCdRead = 7,
  IMPORT_sceCdSearchFile = 8,
  IMPORT_sceCdGetError = 9,
  IMPORT_sceCdDiskReady = 10,
  IMPORT_sceCdInit = 11,
  IMPORT_sceCdMmode = 12,
  IMPORT_sceCdStop = 13,
  IMPORT_sceGsResetGraph = 14,
  IMPORT_sceGsSetDefDispEnv = 15,
  IMPORT_sceGsSetDefDrawEnv = 16,
  IMPORT_sceGsSetDefStoreImage = 17,
  IMPORT_sceGsPutDispEnv = 18,
  IMPORT_sceGsResetPath = 19,
  IMPORT_sceGsSyncPath = 20,
  IMPORT_sceGsExecStoreImage = 21,
  IMPORT_sceDmaReset = 22,
  IMPORT_sceDmaGetChan = 23,
  IMPORT_sceDmaSend = 24,
  IMPORT_sceDmaSync = 25,
  IMPORT_sceDmaGetEnv = 26,
  IMPORT_sceDmaPutEnv = 27,
  IMPORT_sceDevVif0Reset = 28,
  IMPORT_sceDevVu0Reset = 29,
  IMPORT_sceDevGifPutImtMode = 30,
  IMPORT_FlushCache = 31,
  IMPORT_sceMcInit = 32,
  IMPORT_sceMcGetInfo = 33,
  IMPORT_sceMcSync = 34,
  IMPORT_sceMcOpen = 35,
  IMPORT_sceMcClose = 36,
  IMPORT_sceMcRead = 37,
  IMPORT_sceMcWrite = 38,
  IMPORT_sceMcMkdir = 39,
  IMPORT_sceMcChdir = 40,
  IMPORT_sceMcGetDir = 41,
  IMPORT_sceMcDelete = 42,
  IMPORT_sceMcFormat = 43,
  IMPORT_scePadInit = 44,
  IMPORT_scePadPortOpen = 45,
  IMPORT_scePadSetActAlign = 46,
  IMPORT_scePadSetActDirect = 47,
  IMPORT_sceSifInitRpc = 48,
  IMPORT_sceSifRebootIop = 49,
  IMPORT_sceSifSyncIop = 50,
  IMPORT_sceFsReset = 51,
  IMPORT_sceSifLoadModule = 52,
  IMPORT_sceSifBindRpc = 53,
  IMPORT_sceOpen = 54,
  IMPORT_sceWrite = 55,
  IMPORT_sceClose = 56,
};

// One row per import. It gives a trace the call's name and how many argument words and whether a
// result go with it.
struct core_import_info {
  core_import_id id;
  const char* name;   // the SDK call's name; the host function is w2c_env_<name>
  // Equals the count of uint32_t parameters after env in the matching w2c_env_ declaration below.
  // For example, sceSifCallRpc has 9 and sceCdGetError has 0.
  uint32_t args;      // argument words handed to a lockstep trace
  // True exactly where the host function returns uint32_t. Rows marked false, such as
  // sceGsResetGraph, sceDmaSend and FlushCache, are declared void below.
  bool has_result;
};

// Because of the id-order rule, the row for a call id in 1..56 is brc_imports[id - 1]. An id of 0
// or above 56 has no row.
inline constexpr core_import_info brc_imports[56] = {
    {IMPORT_sceGsSyncV, "sceGsSyncV", 1, true},
    {IMPORT_scePadRead, "scePadRead", 3, true},
    {IMPORT_scePadGetReqState, "scePadGetReqState", 2, true},
    {IMPORT_sceSifCheckStatRpc, "sceSifCheckStatRpc", 1, true},
    {IMPORT_sceSifCallRpc, "sceSifCallRpc", 9, true},
    {IMPORT_sceCdSync, "sceCdSync", 1, true},
    {IMPORT_sceCdRead, "sceCdRead", 4, true},
    {IMPORT_sceCdSearchFile, "sceCdSearchFile", 2, true},
    {IMPORT_sceCdGetError, "sceCdGetError", 0, true},
    {IMPORT_sceCdDiskReady, "sceCdDiskReady", 1, true},
    {IMPORT_sceCdInit, "sceCdInit", 1, true},
    {IMPORT_sceCdMmode, "sceCdMmode", 1, true},
    {IMPORT_sceCdStop, "sceCdStop", 0, true},
    {IMPORT_sceGsResetGraph, "sceGsResetGraph", 4, false},
    {IMPORT_sceGsSetDefDispEnv, "sceGsSetDefDispEnv", 6, false},
    {IMPORT_sceGsSetDefDrawEnv, "sceGsSetDefDrawEnv", 6, false},
    {IMPORT_sceGsSetDefStoreImage, "sceGsSetDefStoreImage", 8, false},
    {IMPORT_sceGsPutDispEnv, "sceGsPutDispEnv", 1, false},
    {IMPORT_sceGsResetPath, "sceGsResetPath", 0, false},
    {IMPORT_sceGsSyncPath, "sceGsSyncPath", 2, true},
    {IMPORT_sceGsExecStoreImage, "sceGsExecStoreImage", 2, true},
    {IMPORT_sceDmaReset, "sceDmaReset", 1, false},
    {IMPORT_sceDmaGetChan, "sceDmaGetChan", 1, true},
    {IMPORT_sceDmaSend, "sceDmaSend", 2, false},
    {IMPORT_sceDmaSync, "sceDmaSync", 3, true},
    {IMPORT_sceDmaGetEnv, "sceDmaGetEnv", 1, true},
    {IMPORT_sceDmaPutEnv, "sceDmaPutEnv", 1, true},
    {IMPORT_sceDevVif0Reset, "sceDevVif0Reset", 0, false},
    {IMPORT_sceDevVu0Reset, "sceDevVu0Reset", 0, false},
    {IMPORT_sceDevGifPutImtMode, "sceDevGifPutImtMode", 1, false},
    {IMPORT_FlushCache, "FlushCache", 1, false},
    {IMPORT_sceMcInit, "sceMcInit", 0, true},
    {IMPORT_sceMcGetInfo, "sceMcGetInfo", 5, true},
    {IMPORT_sceMcSync, "sceMcSync", 3, true},
    {IMPORT_sceMcOpen, "sceMcOpen", 4, true},
    {IMPORT_sceMcClose, "sceMcClose", 1, true},
    {IMPORT_sceMcRead, "sceMcRead", 3, true},
    {IMPORT_sceMcWrite, "sceMcWrite", 3, true},
    {IMPORT_sceMcMkdir, "sceMcMkdir", 3, true},
    {IMPORT_sceMcChdir, "sceMcChdir", 4, true},
    {IMPORT_sceMcGetDir, "sceMcGetDir", 6, true},
    {IMPORT_sceMcDelete, "sceMcDelete", 3, true},
    {IMPORT_sceMcFormat, "sceMcFormat", 2, true},
    {IMPORT_scePadInit, "scePadInit", 1, true},
    {IMPORT_scePadPortOpen, "scePadPortOpen", 3, true},
    {IMPORT_scePadSetActAlign, "scePadSetActAlign", 3, true},
    {IMPORT_scePadSetActDirect, "scePadSetActDirect", 3, true},
    {IMPORT_sceSifInitRpc, "sceSifInitRpc", 1, true},
    {IMPORT_sceSifRebootIop, "sceSifRebootIop", 1, true},
    {IMPORT_sceSifSyncIop, "sceSifSyncIop", 0, true},
    {IMPORT_sceFsReset, "sceFsReset", 0, true},
    {IMPORT_sceSifLoadModule, "sceSifLoadModule", 3, true},
    {IMPORT_sceSifBindRpc, "sceSifBindRpc", 3, true},
    {IMPORT_sceOpen, "sceOpen", 3, true},
    {IMPORT_sceWrite, "sceWrite", 3, true},
    {IMPORT_sceClose, "sceClose", 1, true},
};

// Runs at compile time inside the static_assert. It compares each of the 56 rows with i + 1 and
// returns false at the first mismatch. For example, swapping the first two rows puts id 2 at index
// 0 and fails there.
constexpr bool brc_imports_in_id_order() {
  for (uint32_t i = 0; i < 56; ++i)
    if (brc_imports[i].id != i + 1) return false;
  return true;
}
// A misordered table stops the build instead of letting trace ids name the wrong calls.
static_assert(brc_imports_in_id_order(), "brc_imports: entry i must be the call with id i + 1");

// The host functions, in call-id order. Pointers are EE addresses.
uint32_t w2c_env_sceGsSyncV(w2c_env* env, uint32_t mode);
// Three words after env, matching args 3 in its row. port and slot come first, as in the other pad
// calls.
uint32_t w2c_env_scePadRead(w2c_env* env, uint32_t port, uint32_t slot, uint32_t data);
uint32_t w2c_env_scePadGetReqState(w2c_env* env, uint32_t port, uint32_t slot);
uint32_t w2c_env_sceSifCheckStatRpc(w2c_env* env, uint32_t client);
// The widest import: its nine words after env match the row's args of 9, the most any row carries.
// Where the row's count and this list differ, a trace carries a different number of words than the
// call takes.
uint32_t w2c_env_sceSifCallRpc(w2c_env* env, uint32_t client, uint32_t fn, uint32_t mode, uint32_t send,
                               uint32_t send_size, uint32_t receive, uint32_t receive_size, uint32_t end_fn,
                               uint32_t end_arg);
uint32_t w2c_env_sceCdSync(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceCdRead(w2c_env* env, uint32_t lsn, uint32_t sectors, uint32_t buf, uint32_t mode);
uint32_t w2c_env_sceCdSearchFile(w2c_env* env, uint32_t file, uint32_t name);
// Takes nothing after env, so its row's args is 0 while has_result stays true.
uint32_t w2c_env_sceCdGetError(w2c_env* env);
uint32_t w2c_env_sceCdDiskReady(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceCdInit(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceCdMmode(w2c_env* env, uint32_t media);
uint32_t w2c_env_sceCdStop(w2c_env* env);
// Declared void, matching has_result false in its row, like every other GS setup call before
// sceGsSyncPath.
void w2c_env_sceGsResetGraph(w2c_env* env, uint32_t mode, uint32_t inter, uint32_t omode, uint32_t ffmode);
void w2c_env_sceGsSetDefDispEnv(w2c_env* env, uint32_t disp, uint32_t psm, uint32_t w, uint32_t h, uint32_t dx,
                                uint32_t dy);
void w2c_env_sceGsSetDefDrawEnv(w2c_env* env, uint32_t draw, uint32_t psm, uint32_t w, uint32_t h, uint32_t ztest,
                                uint32_t zpsm);
// Eight words after env, the row's args of 8. It is the widest of the void imports.
void w2c_env_sceGsSetDefStoreImage(w2c_env* env, uint32_t packet, uint32_t sbp, uint32_t sbw, uint32_t spsm,
                                   uint32_t x, uint32_t y, uint32_t w, uint32_t h);
void w2c_env_sceGsPutDispEnv(w2c_env* env, uint32_t disp);
void w2c_env_sceGsResetPath(w2c_env* env);
// Returns a word, unlike the GS calls before it, so its row sets has_result true.
uint32_t w2c_env_sceGsSyncPath(w2c_env* env, uint32_t mode, uint32_t timeout);
uint32_t w2c_env_sceGsExecStoreImage(w2c_env* env, uint32_t packet, uint32_t dest);
void w2c_env_sceDmaReset(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceDmaGetChan(w2c_env* env, uint32_t chan);
// Void with two words, while sceDmaSync just below returns a word; the rows mirror each choice.
void w2c_env_sceDmaSend(w2c_env* env, uint32_t chan, uint32_t tag);
uint32_t w2c_env_sceDmaSync(w2c_env* env, uint32_t chan, uint32_t mode, uint32_t timeout);
// env_addr is a guest address passed by the game, distinct from the host's env pointer that comes
// first in every import.
uint32_t w2c_env_sceDmaGetEnv(w2c_env* env, uint32_t env_addr);
uint32_t w2c_env_sceDmaPutEnv(w2c_env* env, uint32_t env_addr);
void w2c_env_sceDevVif0Reset(w2c_env* env);
void w2c_env_sceDevVu0Reset(w2c_env* env);
void w2c_env_sceDevGifPutImtMode(w2c_env* env, uint32_t mode);
void w2c_env_FlushCache(w2c_env* env, uint32_t op);
uint32_t w2c_env_sceMcInit(w2c_env* env);
// Five words after env. type, free and format are further words of the game's arguments, passed as
// plain uint32_t like every pointer here.
uint32_t w2c_env_sceMcGetInfo(w2c_env* env, uint32_t port, uint32_t slot, uint32_t type, uint32_t free,
                              uint32_t format);
uint32_t w2c_env_sceMcSync(w2c_env* env, uint32_t mode, uint32_t cmd, uint32_t result);
uint32_t w2c_env_sceMcOpen(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t mode);
uint32_t w2c_env_sceMcClose(w2c_env* env, uint32_t fd);
uint32_t w2c_env_sceMcRead(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t size);
uint32_t w2c_env_sceMcWrite(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t size);
uint32_t w2c_env_sceMcMkdir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path);
uint32_t w2c_env_sceMcChdir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t old_path);
// Six words after env, the row's args of 6: port, slot, path, mode, max and table in that order.
uint32_t w2c_env_sceMcGetDir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t mode, uint32_t max,
                             uint32_t table);
uint32_t w2c_env_sceMcDelete(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path);
uint32_t w2c_env_sceMcFormat(w2c_env* env, uint32_t port, uint32_t slot);
uint32_t w2c_env_scePadInit(w2c_env* env, uint32_t mode);
uint32_t w2c_env_scePadPortOpen(w2c_env* env, uint32_t port, uint32_t slot, uint32_t buf);
uint32_t w2c_env_scePadSetActAlign(w2c_env* env, uint32_t port, uint32_t slot, uint32_t data);
uint32_t w2c_env_scePadSetActDirect(w2c_env* env, uint32_t port, uint32_t slot, uint32_t data);
uint32_t w2c_env_sceSifInitRpc(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceSifRebootIop(w2c_env* env, uint32_t image);
uint32_t w2c_env_sceSifSyncIop(w2c_env* env);
uint32_t w2c_env_sceFsReset(w2c_env* env);
uint32_t w2c_env_sceSifLoadModule(w2c_env* env, uint32_t path, uint32_t arg_len, uint32_t args);
uint32_t w2c_env_sceSifBindRpc(w2c_env* env, uint32_t client, uint32_t server, uint32_t mode);
uint32_t w2c_env_sceOpen(w2c_env* env, uint32_t path, uint32_t flags, uint32_t mode);
uint32_t w2c_env_sceWrite(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t count);
// The last import, id 56, closing the fixed order that traces depend on.
uint32_t w2c_env_sceClose(w2c_env* env, uint32_t fd);
