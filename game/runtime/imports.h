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

// The host functions themselves are declared here as each call's behaviour is built, e.g.
//   uint32_t w2c_env_sceCdRead(w2c_env* env, uint32_t lsn, uint32_t count, uint32_t buf, uint32_t mode);
