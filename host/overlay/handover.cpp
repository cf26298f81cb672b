/*
 * Decides at start-up whether this build's own release files are ready, whether the first-run
 * screen must run, or whether the run goes to the sibling build, and carries out that handover.
 * Releases are looked up by id in the env's table, and a null env means the built-in defaults.
 * fr_needed checks this release's manifest and store first. Unless BRC_HANDED_OVER is set, it then
 * checks the other release's files and whether the sibling program exists (fr_build_of).
 * fr_handoff builds the sibling's argument vector with fr_handoff_args, sets the environment,
 * flushes the streams and calls execv, so it returns only when the exec fails.
 */
#include "host/overlay/handover.h"

#include <SDL3/SDL_filesystem.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/message.h"
#include "host/storage/asset_store.h"
#include "host/storage/assets.h"
#include "host/storage/fs.h"

namespace {

// Exact match on the id, and the first matching row wins; a null id matches no row, so the result
// is null.
const release* by_id(release_table table, const char* id) {
  for (const release& r : table)
    if (id && std::strcmp(r.id, id) == 0) return &r;
  return nullptr;
}

}  // namespace

const release* fr_this_release(const fr_env* env) {
  // A default fr_env, meaning the built-in table with this_id and base_path null; this_id null
  // then falls back to BRC_RELEASE_ID.
  static const fr_env kBuild;
  if (!env) env = &kBuild;
  return by_id(env->table, env->this_id ? env->this_id : BRC_RELEASE_ID);
}

const release* fr_other_release(const fr_env* env) {
  static const fr_env kBuild;
  if (!env) env = &kBuild;
  const release* self = fr_this_release(env);
  // Rows are compared by address, so the first row other than self is returned; when self is null
  // (the table lacks this release), that is the table's first row.
  for (const release& r : env->table)
    if (&r != self) return &r;
  return nullptr;
}

const char* fr_base_path(const fr_env* env) {
  if (env && env->base_path) return env->base_path;
  const char* base = SDL_GetBasePath();
  // An unknown base path gives "", which makes fr_build_of refuse.
  return base ? base : "";
}

int fr_build_of(const release* r, char* out, std::size_t size, const fr_env* env) {
  // Cleared only when there is room for the terminator, since size 0 leaves nothing writable.
  if (size) out[0] = '\0';
  const char* base = fr_base_path(env);
  if (!r || !base[0] || std::strlen(r->id) < 2) return -1;
  char name[8];
  // OR-ing 0x20 lowers ASCII letters, so id "JP" becomes "brc-jp"; the 8-byte name holds those six
  // characters and the terminator.
  std::snprintf(name, sizeof name, "brc-%c%c", r->id[0] | 0x20, r->id[1] | 0x20);
  if (fs_join(out, size, base, name, nullptr) != 0) return -1;
  // The path counts only if the file exists; otherwise it is emptied so callers see "".
  if (fs_stat(out, nullptr, nullptr) != 0) {
    out[0] = '\0';
    return -1;
  }
  return 0;
}

bool fr_extracted(const char* data_dir, const release* r) {
  char image[FR_PATH_SIZE];
  // The manifest image path is used here only as a presence check; opening the store and closing
  // it at once proves the extracted files open.
  if (!r || assets_manifest_image(data_dir, r, image, sizeof image) != 0) return false;
  asset_store* store = nullptr;
  if (asset_store_open(&store, data_dir, r, nullptr) != 0) return false;
  asset_store_close(store);
  return true;
}

int fr_needed(const char* data_dir, char* out, std::size_t size, const fr_env* env) {
  if (size) out[0] = '\0';
  const release* self = fr_this_release(env);
  char image[FR_PATH_SIZE];
  if (self && assets_manifest_image(data_dir, self, image, sizeof image) == 0) {
    asset_store* store = nullptr;
    // This release's own manifest decides alone: if its store does not open, the first-run screen
    // runs even when the other release is extracted.
    if (asset_store_open(&store, data_dir, self, nullptr) != 0) return 1;  // damaged or incomplete
    asset_store_close(store);
    return 0;
  }
  // A handed-over program never hands back, which stops two builds from exec'ing each other
  // endlessly.
  if (std::getenv("BRC_HANDED_OVER")) return 1;
  const release* other = fr_other_release(env);
  if (!fr_extracted(data_dir, other)) return 1;
  return fr_build_of(other, out, size, env) == 0 ? 0 : 1;
}

char** fr_handoff_args(const char* path, int argc, char* const argv[]) {
  // argc + 1 slots, and at least 2, suffice because path takes argv[0]'s place and entries are
  // only dropped. The strings are not copied, so argv and path must outlive the array.
  char** args = static_cast<char**>(std::calloc(std::size_t(argc > 0 ? argc : 1) + 1, sizeof(char*)));
  if (!args) return nullptr;
  int n = 0;
  args[n++] = const_cast<char*>(path);
  for (int i = 1; i < argc; ++i) {
    // Skips the flag and its image together; a "--first-run" in the last position fails i + 1 <
    // argc and is kept.
    if (std::strcmp(argv[i], "--first-run") == 0 && i + 1 < argc) {
      ++i;
      continue;
    }
    args[n++] = argv[i];
  }
  args[n] = nullptr;
  return args;
}

int fr_handoff(const char* path, int argc, char* const argv[], char* msg, std::size_t msg_size) {
  char** args = fr_handoff_args(path, argc, argv);
  if (!args) return -1;
  // Set before execv so that the replacing process inherits it.
  setenv("BRC_HANDED_OVER", "1", 1);
  // The sibling's advice names the command that starts its own release, when the run script gave it.
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  // Only a name of exactly "brc-" plus two characters gives an id; AND-ing out 0x20 upper-cases
  // ASCII, so "brc-jp" gives "JP".
  if (std::strncmp(name, "brc-", 4) == 0 && std::strlen(name) == 6) {
    const char id[3] = {char(name[4] & ~0x20), char(name[5] & ~0x20), 0};
    if (const char* command = msg_command_of(id)) setenv("BRC_COMMAND", command, 1);
  }
  // Output still buffered in stdio would be lost when execv replaces the process.
  std::fflush(stdout);
  std::fflush(stderr);
  execv(path, args);
  // Saved first, since std::free may change errno.
  const int err = errno;
  std::free(args);
  return msg_fail(msg, msg_size, "cannot start %s: %s", path, fs_reason(err));
}
