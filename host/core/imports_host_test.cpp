// The imports on a Core that has no host: each traps with a line naming itself instead of reading a
// host that is not there.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "game/runtime/imports.h"
#include "testing/core_kit.h"

namespace imports_host_test {

// One row per import: the name its trap message must carry, and a thunk that calls the import with
// the env it is given.
struct import_case {
  const char* name;
  void (*call)(w2c_env*);
};

// Each import is called with a null env. The expected message is the exact text import_host builds
// from brc_imports, so a row whose call never reaches import_host fails on its trap or its
// message.
TEST(ImportsWithoutAHost, EveryImportTrapsNamingItself) {
  // Every import, in call-id order, called with zero arguments: the check comes before any of them
  // is read.
  const import_case cases[] = {
      {"sceGsSyncV", [](w2c_env* e) { w2c_env_sceGsSyncV(e, 0); }},
      {"scePadRead", [](w2c_env* e) { w2c_env_scePadRead(e, 0, 0, 0); }},
      {"scePadGetReqState", [](w2c_env* e) { w2c_env_scePadGetReqState(e, 0, 0); }},
      {"sceSifCheckStatRpc", [](w2c_env* e) { w2c_env_sceSifCheckStatRpc(e, 0); }},
      {"sceSifCallRpc", [](w2c_env* e) { w2c_env_sceSifCallRpc(e, 0, 0, 0, 0, 0, 0, 0, 0, 0); }},
      {"sceCdSync", [](w2c_env* e) { w2c_env_sceCdSync(e, 0); }},
      {"sceCdRead", [](w2c_env* e) { w2c_env_sceCdRead(e, 0, 0, 0, 0); }},
      {"sceCdSearchFile", [](w2c_env* e) { w2c_env_sceCdSearchFile(e, 0, 0); }},
      {"sceCdGetError", [](w2c_env* e) { w2c_env_sceCdGetError(e); }},
      {"sceCdDiskReady", [](w2c_env* e) { w2c_env_sceCdDiskReady(e, 0); }},
      {"sceCdInit", [](w2c_env* e) { w2c_env_sceCdInit(e, 0); }},
      {"sceCdMmode", [](w2c_env* e) { w2c_env_sceCdMmode(e, 0); }},
      {"sceCdStop", [](w2c_env* e) { w2c_env_sceCdStop(e); }},
      {"sceGsResetGraph", [](w2c_env* e) { w2c_env_sceGsResetGraph(e, 0, 0, 0, 0); }},
      {"sceGsSetDefDispEnv", [](w2c_env* e) { w2c_env_sceGsSetDefDispEnv(e, 0, 0, 0, 0, 0, 0); }},
      {"sceGsSetDefDrawEnv", [](w2c_env* e) { w2c_env_sceGsSetDefDrawEnv(e, 0, 0, 0, 0, 0, 0); }},
      {"sceGsSetDefStoreImage", [](w2c_env* e) { w2c_env_sceGsSetDefStoreImage(e, 0, 0, 0, 0, 0, 0, 0, 0); }},
      {"sceGsPutDispEnv", [](w2c_env* e) { w2c_env_sceGsPutDispEnv(e, 0); }},
      {"sceGsResetPath", [](w2c_env* e) { w2c_env_sceGsResetPath(e); }},
      {"sceGsSyncPath", [](w2c_env* e) { w2c_env_sceGsSyncPath(e, 0, 0); }},
      {"sceGsExecStoreImage", [](w2c_env* e) { w2c_env_sceGsExecStoreImage(e, 0, 0); }},
      {"sceDmaReset", [](w2c_env* e) { w2c_env_sceDmaReset(e, 0); }},
      {"sceDmaGetChan", [](w2c_env* e) { w2c_env_sceDmaGetChan(e, 0); }},
      {"sceDmaSend", [](w2c_env* e) { w2c_env_sceDmaSend(e, 0, 0); }},
      {"sceDmaSync", [](w2c_env* e) { w2c_env_sceDmaSync(e, 0, 0, 0); }},
      {"sceDmaGetEnv", [](w2c_env* e) { w2c_env_sceDmaGetEnv(e, 0); }},
      {"sceDmaPutEnv", [](w2c_env* e) { w2c_env_sceDmaPutEnv(e, 0); }},
      {"sceDevVif0Reset", [](w2c_env* e) { w2c_env_sceDevVif0Reset(e); }},
      {"sceDevVu0Reset", [](w2c_env* e) { w2c_env_sceDevVu0Reset(e); }},
      {"sceDevGifPutImtMode", [](w2c_env* e) { w2c_env_sceDevGifPutImtMode(e, 0); }},
      {"FlushCache", [](w2c_env* e) { w2c_env_FlushCache(e, 0); }},
      {"sceMcInit", [](w2c_env* e) { w2c_env_sceMcInit(e); }},
      {"sceMcGetInfo", [](w2c_env* e) { w2c_env_sceMcGetInfo(e, 0, 0, 0, 0, 0); }},
      {"sceMcSync", [](w2c_env* e) { w2c_env_sceMcSync(e, 0, 0, 0); }},
      {"sceMcOpen", [](w2c_env* e) { w2c_env_sceMcOpen(e, 0, 0, 0, 0); }},
      {"sceMcClose", [](w2c_env* e) { w2c_env_sceMcClose(e, 0); }},
      {"sceMcRead", [](w2c_env* e) { w2c_env_sceMcRead(e, 0, 0, 0); }},
      {"sceMcWrite", [](w2c_env* e) { w2c_env_sceMcWrite(e, 0, 0, 0); }},
      {"sceMcMkdir", [](w2c_env* e) { w2c_env_sceMcMkdir(e, 0, 0, 0); }},
      {"sceMcChdir", [](w2c_env* e) { w2c_env_sceMcChdir(e, 0, 0, 0, 0); }},
      {"sceMcGetDir", [](w2c_env* e) { w2c_env_sceMcGetDir(e, 0, 0, 0, 0, 0, 0); }},
      {"sceMcDelete", [](w2c_env* e) { w2c_env_sceMcDelete(e, 0, 0, 0); }},
      {"sceMcFormat", [](w2c_env* e) { w2c_env_sceMcFormat(e, 0, 0); }},
      {"scePadInit", [](w2c_env* e) { w2c_env_scePadInit(e, 0); }},
      {"scePadPortOpen", [](w2c_env* e) { w2c_env_scePadPortOpen(e, 0, 0, 0); }},
      {"scePadSetActAlign", [](w2c_env* e) { w2c_env_scePadSetActAlign(e, 0, 0, 0); }},
      {"scePadSetActDirect", [](w2c_env* e) { w2c_env_scePadSetActDirect(e, 0, 0, 0); }},
      {"sceSifInitRpc", [](w2c_env* e) { w2c_env_sceSifInitRpc(e, 0); }},
      {"sceSifRebootIop", [](w2c_env* e) { w2c_env_sceSifRebootIop(e, 0); }},
      {"sceSifSyncIop", [](w2c_env* e) { w2c_env_sceSifSyncIop(e); }},
      {"sceFsReset", [](w2c_env* e) { w2c_env_sceFsReset(e); }},
      {"sceSifLoadModule", [](w2c_env* e) { w2c_env_sceSifLoadModule(e, 0, 0, 0); }},
      {"sceSifBindRpc", [](w2c_env* e) { w2c_env_sceSifBindRpc(e, 0, 0, 0); }},
      {"sceOpen", [](w2c_env* e) { w2c_env_sceOpen(e, 0, 0, 0); }},
      {"sceWrite", [](w2c_env* e) { w2c_env_sceWrite(e, 0, 0, 0); }},
      {"sceClose", [](w2c_env* e) { w2c_env_sceClose(e, 0); }},
  };
  // The table must have exactly as many rows as brc_imports. Adding an import without a row here
  // fails before any call is made.
  ASSERT_EQ(std::size(cases), std::size(brc_imports));
  brc_test::test_core t;  // a fresh guest memory and no host: t.c.env is null
  // Row i is paired with brc_imports[i]. import_host looks names up at id minus 1, so row i stands
  // for call id i+1.
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Labels every failure in this pass with the import's name, so a failing row can be told apart
    // from the others.
    SCOPED_TRACE(cases[i].name);
    // A name out of order means the rows no longer follow the call ids, and the expected message
    // would name the wrong import. The ASSERT stops the test there.
    ASSERT_STREQ(cases[i].name, brc_imports[i].name) << "the table follows the call ids";
    // Each import is called twice, once to check the trap code and once to check its message text.
    // The expected code is the one import_host raises when there is no host.
    EXPECT_EQ(brc_test::trap_of([&] { cases[i].call(t.c.env); }), WASM_RT_TRAP_UNREACHABLE);
    EXPECT_EQ(brc_test::trap_what([&] { cases[i].call(t.c.env); }),
              std::string(cases[i].name) + " needs a host: this Core has none");
  }
}

}  // namespace imports_host_test
