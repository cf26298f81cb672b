// The IOP calls: module loading, remote procedure calls and the host file calls. There is no IOP;
// modules "load" with increasing ids, RPC servers bind at once, every call completes before it
// returns (its send data goes to the sound driver through rpc_cb, its reply is all zeros), and the
// host file system is absent.
#include <cstdio>
#include <cstring>

#include "game/runtime/imports.h"
#include "host/core/guest.h"
#include "host/core/imports_common.h"

namespace {

constexpr uint32_t kBoundServer = 0x1F000;  // any non-zero server address marks the client bound
constexpr uint32_t kClientServer = 36;     // the client record's server field
constexpr uint32_t kFailed = uint32_t(-1);

// An address as the Core log words it, formatted only when there is a log to write: the sound
// driver's calls come several times a field, and wording them for no log cost about 5% of a field.
// (Guest strings are still read in every run, as reading one checks its address, and a bad one
// stops the run whether or not it is logged; those calls come only at the boot.)
const char* addr_word(const core_host* host, uint32_t addr, char buf[16]) {
  if (!host->log) return "";
  return log_addr(addr, buf);
}

}  // namespace

uint32_t w2c_env_sceSifInitRpc(w2c_env* env, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceSifInitRpc);
  return import_done(host, IMPORT_sceSifInitRpc, 0, {mode}, "sceSifInitRpc(%u)", mode);
}

uint32_t w2c_env_sceSifRebootIop(w2c_env* env, uint32_t image) {
  core_host* host = import_host(env, IMPORT_sceSifRebootIop);
  char path[300];
  return import_done(host, IMPORT_sceSifRebootIop, 1, {image}, "sceSifRebootIop(%s) = 1",
                     log_str(host, image, path, sizeof path));
}

uint32_t w2c_env_sceSifSyncIop(w2c_env* env) {
  core_host* host = import_host(env, IMPORT_sceSifSyncIop);
  return import_done(host, IMPORT_sceSifSyncIop, 1, {}, "sceSifSyncIop() = 1");
}

uint32_t w2c_env_sceFsReset(w2c_env* env) {
  core_host* host = import_host(env, IMPORT_sceFsReset);
  return import_done(host, IMPORT_sceFsReset, 0, {}, "sceFsReset() = 0");
}

uint32_t w2c_env_sceSifLoadModule(w2c_env* env, uint32_t path, uint32_t arg_len, uint32_t args) {
  core_host* host = import_host(env, IMPORT_sceSifLoadModule);
  const uint32_t id = host->next_module++;
  char quoted[300], at[16];
  return import_done(host, IMPORT_sceSifLoadModule, id, {path, arg_len, args}, "sceSifLoadModule(%s, %u, %s) = %u",
                     log_str(host, path, quoted, sizeof quoted), arg_len, addr_word(host, args, at), id);
}

uint32_t w2c_env_sceSifBindRpc(w2c_env* env, uint32_t client, uint32_t server, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceSifBindRpc);
  ee_w32(host, client + kClientServer, kBoundServer);
  char at[16];
  return import_done(host, IMPORT_sceSifBindRpc, 0, {client, server, mode}, "sceSifBindRpc(%s, 0x%x, %u) = 0",
                     addr_word(host, client, at), server, mode);
}

uint32_t w2c_env_sceSifCallRpc(w2c_env* env, uint32_t client, uint32_t fn, uint32_t mode, uint32_t send,
                               uint32_t send_size, uint32_t receive, uint32_t receive_size, uint32_t end_fn,
                               uint32_t end_arg) {
  core_host* host = import_host(env, IMPORT_sceSifCallRpc);
  if (host->rpc_cb) {
    const uint8_t* data = send_size ? ee_rptr(host, send, send_size) : nullptr;
    host->rpc_cb(host->snd_user, host->field, fn, data, send_size);
  }
  if (receive_size) std::memset(ee_ptr(host, receive, receive_size), 0, receive_size);
  char c[16], s[16], r[16];
  return import_done(host, IMPORT_sceSifCallRpc, 0,
                     {client, fn, mode, send, send_size, receive, receive_size, end_fn, end_arg},
                     "sceSifCallRpc(%s, 0x%02x, %u, %s, %u, %s, %u, 0x%x, 0x%x) = 0", addr_word(host, client, c), fn,
                     mode, addr_word(host, send, s), send_size, addr_word(host, receive, r), receive_size, end_fn,
                     end_arg);
}

uint32_t w2c_env_sceSifCheckStatRpc(w2c_env* env, uint32_t client) {
  core_host* host = import_host(env, IMPORT_sceSifCheckStatRpc);
  char at[16];
  return import_done(host, IMPORT_sceSifCheckStatRpc, 0, {client}, "sceSifCheckStatRpc(%s) = 0",
                     addr_word(host, client, at));
}

uint32_t w2c_env_sceOpen(w2c_env* env, uint32_t path, uint32_t flags, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceOpen);
  char quoted[300];
  return import_done(host, IMPORT_sceOpen, kFailed, {path, flags, mode}, "sceOpen(%s, 0x%x) = -1",
                     log_str(host, path, quoted, sizeof quoted), flags);
}

uint32_t w2c_env_sceWrite(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t count) {
  core_host* host = import_host(env, IMPORT_sceWrite);
  char at[16];
  return import_done(host, IMPORT_sceWrite, kFailed, {fd, buf, count}, "sceWrite(%d, %s, %u) = -1", int32_t(fd),
                     addr_word(host, buf, at), count);
}

uint32_t w2c_env_sceClose(w2c_env* env, uint32_t fd) {
  core_host* host = import_host(env, IMPORT_sceClose);
  return import_done(host, IMPORT_sceClose, kFailed, {fd}, "sceClose(%d) = -1", int32_t(fd));
}
