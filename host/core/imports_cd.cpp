// The CD calls: the game's disc reads, answered from the extracted files or the disc image. Reads
// complete at once, so the status calls always report a ready drive.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/runtime/imports.h"
#include "host/common/le.h"
#include "host/core/guest.h"
#include "host/core/imports_common.h"

uint32_t w2c_env_sceCdInit(w2c_env* env, uint32_t mode) {
  return import_done(import_host(env, IMPORT_sceCdInit), IMPORT_sceCdInit, 1, {mode}, "sceCdInit(%u) = 1", mode);
}

uint32_t w2c_env_sceCdMmode(w2c_env* env, uint32_t media) {
  return import_done(import_host(env, IMPORT_sceCdMmode), IMPORT_sceCdMmode, 1, {media}, "sceCdMmode(%u) = 1", media);
}

uint32_t w2c_env_sceCdDiskReady(w2c_env* env, uint32_t mode) {
  return import_done(import_host(env, IMPORT_sceCdDiskReady), IMPORT_sceCdDiskReady, 2, {mode}, "sceCdDiskReady(%u) = 2", mode);
}

uint32_t w2c_env_sceCdSync(w2c_env* env, uint32_t mode) {
  return import_done(import_host(env, IMPORT_sceCdSync), IMPORT_sceCdSync, 0, {mode}, "sceCdSync(%u) = 0", mode);
}

uint32_t w2c_env_sceCdGetError(w2c_env* env) {
  return import_done(import_host(env, IMPORT_sceCdGetError), IMPORT_sceCdGetError, 0, {}, "sceCdGetError() = 0");
}

uint32_t w2c_env_sceCdStop(w2c_env* env) {
  return import_done(import_host(env, IMPORT_sceCdStop), IMPORT_sceCdStop, 1, {}, "sceCdStop() = 1");
}

uint32_t w2c_env_sceCdSearchFile(w2c_env* env, uint32_t file, uint32_t name_addr) {
  core_host* host = import_host(env, IMPORT_sceCdSearchFile);
  char name[256];
  ee_str(host, name_addr, name, sizeof name);
  char at[16], quoted[300];
  log_addr(file, at);
  log_str(host, name_addr, quoted, sizeof quoted);
  uint32_t lsn = 0, size = 0;
  if (core_host_disc_find(host, name, &lsn, &size) != 0)
    return import_done(host, IMPORT_sceCdSearchFile, 0, {file, name_addr}, "sceCdSearchFile(%s, %s) = 0", at, quoted);
  // The game's file record: LSN, size, and the name after its last backslash (15 characters at most).
  uint8_t* rec = ee_ptr(host, file, 24);
  le_put_u32(rec, lsn);
  le_put_u32(rec + 4, size);
  const char* base = std::strrchr(name, '\\');
  base = base ? base + 1 : name;
  std::memset(rec + 8, 0, 16);
  std::memcpy(rec + 8, base, std::min<std::size_t>(std::strlen(base), 15));
  return import_done(host, IMPORT_sceCdSearchFile, 1, {file, name_addr}, "sceCdSearchFile(%s, %s) = 1 lsn=%u size=%u",
                     at, quoted, lsn, size);
}

uint32_t w2c_env_sceCdRead(w2c_env* env, uint32_t lsn, uint32_t sectors, uint32_t buf, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceCdRead);
  // A span the 32-bit length cannot hold is out of range as it stands; it never wraps into range.
  const uint64_t bytes = uint64_t(sectors) * 2048;
  uint8_t* dst = ee_ptr(host, buf, bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(bytes));
  const uint32_t result = core_host_disc_read(host, lsn, sectors, dst) == 0 ? 1 : 0;
  // The sound driver hears of the read before the trace answers the call.
  if (host->cd_read_cb) host->cd_read_cb(host->snd_user, host->field, lsn, sectors);
  char at[16], mode_at[16];
  return import_done(host, IMPORT_sceCdRead, result, {lsn, sectors, buf, mode},
                     "sceCdRead(lsn=%u, sectors=%u, %s, %s) = %d", lsn, sectors, log_addr(buf, at),
                     log_addr(mode, mode_at), int(result));
}
