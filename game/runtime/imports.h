// The Core's 56 imports: the PS2 SDK calls the game makes, implemented by the host (host/core). Every
// one receives the host's `env` first, then the game's arguments as 32-bit words (EE addresses for
// pointers). The call ids number them in this fixed order; lockstep traces name calls by them.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

struct core_import_info {
  uint32_t id;        // 1..56
  const char* name;   // the SDK call's name; the host function is w2c_env_<name>
  uint32_t args;      // argument words handed to a lockstep trace
  bool has_result;
};

inline constexpr core_import_info brc_imports[56] = {
    {1, "sceGsSyncV", 1, true},           {2, "scePadRead", 3, true},
    {3, "scePadGetReqState", 2, true},    {4, "sceSifCheckStatRpc", 1, true},
    {5, "sceSifCallRpc", 9, true},        {6, "sceCdSync", 1, true},
    {7, "sceCdRead", 4, true},            {8, "sceCdSearchFile", 2, true},
    {9, "sceCdGetError", 0, true},        {10, "sceCdDiskReady", 1, true},
    {11, "sceCdInit", 1, true},           {12, "sceCdMmode", 1, true},
    {13, "sceCdStop", 0, true},           {14, "sceGsResetGraph", 4, false},
    {15, "sceGsSetDefDispEnv", 6, false}, {16, "sceGsSetDefDrawEnv", 6, false},
    {17, "sceGsSetDefStoreImage", 8, false}, {18, "sceGsPutDispEnv", 1, false},
    {19, "sceGsResetPath", 0, false},     {20, "sceGsSyncPath", 2, true},
    {21, "sceGsExecStoreImage", 2, true}, {22, "sceDmaReset", 1, false},
    {23, "sceDmaGetChan", 1, true},       {24, "sceDmaSend", 2, false},
    {25, "sceDmaSync", 3, true},          {26, "sceDmaGetEnv", 1, true},
    {27, "sceDmaPutEnv", 1, true},        {28, "sceDevVif0Reset", 0, false},
    {29, "sceDevVu0Reset", 0, false},     {30, "sceDevGifPutImtMode", 1, false},
    {31, "FlushCache", 1, false},         {32, "sceMcInit", 0, true},
    {33, "sceMcGetInfo", 5, true},        {34, "sceMcSync", 3, true},
    {35, "sceMcOpen", 4, true},           {36, "sceMcClose", 1, true},
    {37, "sceMcRead", 3, true},           {38, "sceMcWrite", 3, true},
    {39, "sceMcMkdir", 3, true},          {40, "sceMcChdir", 4, true},
    {41, "sceMcGetDir", 6, true},         {42, "sceMcDelete", 3, true},
    {43, "sceMcFormat", 2, true},         {44, "scePadInit", 1, true},
    {45, "scePadPortOpen", 3, true},      {46, "scePadSetActAlign", 3, true},
    {47, "scePadSetActDirect", 3, true},  {48, "sceSifInitRpc", 1, true},
    {49, "sceSifRebootIop", 1, true},     {50, "sceSifSyncIop", 0, true},
    {51, "sceFsReset", 0, true},          {52, "sceSifLoadModule", 3, true},
    {53, "sceSifBindRpc", 3, true},       {54, "sceOpen", 3, true},
    {55, "sceWrite", 3, true},            {56, "sceClose", 1, true},
};

// The host functions, in call-id order. Pointers are EE addresses.
uint32_t w2c_env_sceGsSyncV(w2c_env* env, uint32_t mode);
uint32_t w2c_env_scePadRead(w2c_env* env, uint32_t port, uint32_t slot, uint32_t data);
uint32_t w2c_env_scePadGetReqState(w2c_env* env, uint32_t port, uint32_t slot);
uint32_t w2c_env_sceSifCheckStatRpc(w2c_env* env, uint32_t client);
uint32_t w2c_env_sceSifCallRpc(w2c_env* env, uint32_t client, uint32_t fn, uint32_t mode, uint32_t send,
                               uint32_t send_size, uint32_t receive, uint32_t receive_size, uint32_t end_fn,
                               uint32_t end_arg);
uint32_t w2c_env_sceCdSync(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceCdRead(w2c_env* env, uint32_t lsn, uint32_t sectors, uint32_t buf, uint32_t mode);
uint32_t w2c_env_sceCdSearchFile(w2c_env* env, uint32_t file, uint32_t name);
uint32_t w2c_env_sceCdGetError(w2c_env* env);
uint32_t w2c_env_sceCdDiskReady(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceCdInit(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceCdMmode(w2c_env* env, uint32_t media);
uint32_t w2c_env_sceCdStop(w2c_env* env);
void w2c_env_sceGsResetGraph(w2c_env* env, uint32_t mode, uint32_t inter, uint32_t omode, uint32_t ffmode);
void w2c_env_sceGsSetDefDispEnv(w2c_env* env, uint32_t disp, uint32_t psm, uint32_t w, uint32_t h, uint32_t dx,
                                uint32_t dy);
void w2c_env_sceGsSetDefDrawEnv(w2c_env* env, uint32_t draw, uint32_t psm, uint32_t w, uint32_t h, uint32_t ztest,
                                uint32_t zpsm);
void w2c_env_sceGsSetDefStoreImage(w2c_env* env, uint32_t packet, uint32_t sbp, uint32_t sbw, uint32_t spsm,
                                   uint32_t x, uint32_t y, uint32_t w, uint32_t h);
void w2c_env_sceGsPutDispEnv(w2c_env* env, uint32_t disp);
void w2c_env_sceGsResetPath(w2c_env* env);
uint32_t w2c_env_sceGsSyncPath(w2c_env* env, uint32_t mode, uint32_t timeout);
uint32_t w2c_env_sceGsExecStoreImage(w2c_env* env, uint32_t packet, uint32_t dest);
void w2c_env_sceDmaReset(w2c_env* env, uint32_t mode);
uint32_t w2c_env_sceDmaGetChan(w2c_env* env, uint32_t chan);
void w2c_env_sceDmaSend(w2c_env* env, uint32_t chan, uint32_t tag);
uint32_t w2c_env_sceDmaSync(w2c_env* env, uint32_t chan, uint32_t mode, uint32_t timeout);
uint32_t w2c_env_sceDmaGetEnv(w2c_env* env, uint32_t env_addr);
uint32_t w2c_env_sceDmaPutEnv(w2c_env* env, uint32_t env_addr);
void w2c_env_sceDevVif0Reset(w2c_env* env);
void w2c_env_sceDevVu0Reset(w2c_env* env);
void w2c_env_sceDevGifPutImtMode(w2c_env* env, uint32_t mode);
void w2c_env_FlushCache(w2c_env* env, uint32_t op);
uint32_t w2c_env_sceMcInit(w2c_env* env);
uint32_t w2c_env_sceMcGetInfo(w2c_env* env, uint32_t port, uint32_t slot, uint32_t type, uint32_t free,
                              uint32_t format);
uint32_t w2c_env_sceMcSync(w2c_env* env, uint32_t mode, uint32_t cmd, uint32_t result);
uint32_t w2c_env_sceMcOpen(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t mode);
uint32_t w2c_env_sceMcClose(w2c_env* env, uint32_t fd);
uint32_t w2c_env_sceMcRead(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t size);
uint32_t w2c_env_sceMcWrite(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t size);
uint32_t w2c_env_sceMcMkdir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path);
uint32_t w2c_env_sceMcChdir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t old_path);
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
uint32_t w2c_env_sceClose(w2c_env* env, uint32_t fd);
