// The memory-card imports: the game's card calls acted out on the host's two in-memory cards.
//
// Every request completes at once and parks its command number and result for the game's next
// sceMcSync, which is where the game looks for them. The current directory of each port and the
// open-file table live in guest memory at brc_sym_mcPwd, so saved states, replays and rollback carry
// them with the rest of the game. A save directory reaches the disk only when the game finishes a
// change to it (mkdir, delete, closing a file it wrote); opening and writing alone leave the disk as
// it was, as a half-written save must never replace a good one.
//
// While a lockstep trace is attached the trace supplies the console's answers and outputs, so these
// calls touch neither the cards nor guest memory and park a neutral result.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "game/system/memcard.h"
#include "game/system/rows/imports.h"
#include "host/core/core_host.h"
#include "host/core/guest.h"
#include "host/core/imports_common.h"
#include "host/storage/mc_card.h"
#include "host/storage/save.h"

namespace {

constexpr int32_t kNoFreeSlot = -7;
constexpr int32_t kNoCard = -10;

// The record at brc_sym_mcPwd (game/system/memcard.h). Its address must be known in both releases:
// the imports run before anything could bind it.
constexpr uint32_t kNameBytes = MC_NAME_BYTES;
constexpr uint32_t kPwdBytes = McCurrentDir::bytes;

constexpr uint32_t kModeRead = 1;
constexpr uint32_t kModeWrite = 2;
constexpr uint32_t kModeCreate = 0x200;

constexpr std::size_t kPathRoom = 300;  // a guest path: at most 299 characters
constexpr std::size_t kLogRoom = 300;

constexpr uint32_t kEntryBytes = 64;
constexpr int kMaxEntries = SAVE_MAX_FILES + 2;  // a directory's files with "." and ".."

uint32_t pwd_addr(uint32_t port) { return McPwd::cwd.at(port).in(brc_sym_mcPwd); }
uint32_t slot_addr(uint32_t fd) { return McPwd::slot.at(fd).in(brc_sym_mcPwd); }

void park(core_host* host, uint32_t cmd, int32_t result) {
  host->mc_pending = 1;
  host->mc_cmd = cmd;
  host->mc_result = result;
}

// The card a call on this port acts on, or nullptr when the port has none.
mc_card* card_of(core_host* host, uint32_t port) {
  port &= 1;
  return host->card_present[port] ? host->cards[port] : nullptr;
}

// Writes a name into a guest field of `room` bytes, zero-filled behind it.
void put_name(core_host* host, uint32_t addr, uint32_t room, const char* name) {
  uint8_t* p = ee_ptr(host, addr, room);
  std::memset(p, 0, room);
  std::memcpy(p, name, strnlen(name, room - 1));
}

// A path resolved on the card's two levels: 0 the root, 1 a save directory, 2 a file in one.
struct mc_path {
  int depth = 0;
  char dir[kNameBytes] = {};
  char file[kNameBytes] = {};
};

// A path not starting with "/" continues from the port's current directory. Empty and "."
// components are skipped and ".." steps up; anything deeper than a file, a ".." above the root or a
// name the card cannot hold is an error. The depth, or -1.
int resolve(core_host* host, uint32_t port, const char* path, mc_path* out) {
  char parts[2][kNameBytes] = {};
  int depth = 0;
  if (path[0] != '/') {
    char cwd[kPwdBytes];
    ee_str(host, pwd_addr(port & 1), cwd, sizeof cwd);
    const std::size_t n = std::strlen(cwd);
    if (n >= kNameBytes) return -1;
    if (n) {
      std::memcpy(parts[0], cwd, n + 1);
      depth = 1;
    }
  }
  for (const char* p = path; *p;) {
    if (*p == '/') {
      ++p;
      continue;
    }
    const char* start = p;
    while (*p && *p != '/') ++p;
    const std::size_t len = std::size_t(p - start);
    if (len == 1 && start[0] == '.') continue;
    if (len == 2 && start[0] == '.' && start[1] == '.') {
      if (depth == 0) return -1;
      --depth;
      continue;
    }
    if (len >= kNameBytes || depth == 2) return -1;
    std::memcpy(parts[depth], start, len);
    parts[depth][len] = 0;
    ++depth;
  }
  *out = mc_path{};
  out->depth = depth;
  if (depth >= 1) std::memcpy(out->dir, parts[0], kNameBytes);
  if (depth == 2) std::memcpy(out->file, parts[1], kNameBytes);
  return depth;
}

// The card's wildcards over a whole name: "*" any run, "?" any one character; case matters.
bool match(const char* pattern, const char* name) {
  const char* star = nullptr;  // the last "*" seen, and where its run ends so far
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern && (*pattern == '?' || *pattern == *name)) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool slot_in_use(core_host* host, uint32_t fd) {
  return fd < MC_FILE_SLOTS && ee_r32(host, McFileSlot::in_use.in(slot_addr(fd))) != 0;
}

// An open descriptor whose file is still there.
struct open_file {
  uint32_t addr = 0;  // the slot
  mc_card* card = nullptr;
  int dir = -1;
  int file = -1;
  uint32_t mode = 0;
  uint32_t pos = 0;
  char dir_name[kNameBytes] = {};
};

bool fd_file(core_host* host, uint32_t fd, open_file* out) {
  if (!slot_in_use(host, fd)) return false;
  open_file f;
  f.addr = slot_addr(fd);
  f.card = card_of(host, ee_r32(host, McFileSlot::port.in(f.addr)));
  if (!f.card) return false;
  ee_str(host, McFileSlot::dir.in(f.addr), f.dir_name, sizeof f.dir_name);
  char file_name[kNameBytes];
  ee_str(host, McFileSlot::file.in(f.addr), file_name, sizeof file_name);
  f.dir = mc_card_find(f.card, f.dir_name);
  if (f.dir < 0) return false;
  f.file = save_dir_find(mc_card_at(f.card, f.dir), file_name);
  if (f.file < 0) return false;
  f.mode = ee_r32(host, McFileSlot::mode.in(f.addr));
  f.pos = ee_r32(host, McFileSlot::pos.in(f.addr));
  *out = f;
  return true;
}

// Commits a directory after a change: 0, or -3 when its save could not be written.
int32_t commit(mc_card* card, const char* dir_name) {
  return mc_card_commit(card, dir_name) == 0 ? MC_OK : MC_NO_SPACE;
}

int32_t open_file_at(core_host* host, uint32_t port, uint32_t path_addr, uint32_t mode) {
  mc_card* card = card_of(host, port);
  if (!card) return kNoCard;
  char path[kPathRoom];
  ee_str(host, path_addr, path, sizeof path);
  mc_path at;
  if (resolve(host, port, path, &at) != 2) return MC_NOT_FOUND;
  const int dir = mc_card_find(card, at.dir);
  if (dir < 0) return MC_NOT_FOUND;
  if (save_dir_find(mc_card_at(card, dir), at.file) < 0) {
    if (!(mode & kModeCreate)) return MC_NOT_FOUND;
    const int rc = mc_card_create(card, dir, at.file);
    if (rc != MC_OK) return rc;
  }
  uint32_t fd = 0;
  while (fd < MC_FILE_SLOTS && slot_in_use(host, fd)) ++fd;
  if (fd == MC_FILE_SLOTS) return kNoFreeSlot;
  const uint32_t addr = slot_addr(fd);
  std::memset(ee_ptr(host, addr, McFileSlot::bytes), 0, McFileSlot::bytes);
  ee_w32(host, McFileSlot::in_use.in(addr), 1);
  ee_w32(host, McFileSlot::port.in(addr), port & 1);
  ee_w32(host, McFileSlot::mode.in(addr), mode);
  put_name(host, McFileSlot::dir.in(addr), kNameBytes, at.dir);
  put_name(host, McFileSlot::file.in(addr), kNameBytes, at.file);
  return int32_t(fd);
}

int32_t close_file(core_host* host, uint32_t fd) {
  if (!slot_in_use(host, fd)) return MC_NOT_FOUND;
  int32_t result = MC_OK;
  open_file f;
  if (fd_file(host, fd, &f) && ee_r32(host, McFileSlot::written.in(f.addr)) != 0) result = commit(f.card, f.dir_name);
  std::memset(ee_ptr(host, slot_addr(fd), McFileSlot::bytes), 0, McFileSlot::bytes);
  return result;
}

int32_t read_file(core_host* host, uint32_t fd, uint32_t buf, uint32_t count) {
  open_file f;
  if (!fd_file(host, fd, &f) || !(f.mode & kModeRead)) return MC_NOT_FOUND;
  const std::vector<uint8_t>& data = mc_card_at(f.card, f.dir)->files[f.file].data;
  const uint64_t size = data.size();
  const uint64_t pos = f.pos;
  const uint64_t n = pos >= size ? 0 : (size - pos < count ? size - pos : count);
  if (n) std::memcpy(ee_ptr(host, buf, uint32_t(n)), data.data() + pos, std::size_t(n));
  ee_w32(host, McFileSlot::pos.in(f.addr), uint32_t(pos + n));
  return int32_t(n);
}

int32_t write_file(core_host* host, uint32_t fd, uint32_t buf, uint32_t count) {
  open_file f;
  if (!fd_file(host, fd, &f) || !(f.mode & kModeWrite)) return MC_NOT_FOUND;
  const int rc = mc_card_write(f.card, f.dir, f.file, f.pos, ee_rptr(host, buf, count), count);
  if (rc != MC_OK) return rc;
  // The card refuses a write ending beyond 4 GB, so the new position fits.
  ee_w32(host, McFileSlot::pos.in(f.addr), uint32_t(uint64_t(f.pos) + count));
  ee_w32(host, McFileSlot::written.in(f.addr), 1);
  return int32_t(count);
}

int32_t make_dir(core_host* host, uint32_t port, uint32_t path_addr) {
  mc_card* card = card_of(host, port);
  if (!card) return kNoCard;
  char path[kPathRoom];
  ee_str(host, path_addr, path, sizeof path);
  mc_path at;
  if (resolve(host, port, path, &at) != 1) return MC_NOT_FOUND;
  const int rc = mc_card_mkdir(card, at.dir);
  if (rc != MC_OK) return rc;
  return commit(card, at.dir);
}

int32_t change_dir(core_host* host, uint32_t port, uint32_t path_addr, uint32_t old_addr) {
  mc_card* card = card_of(host, port);
  if (!card) return kNoCard;
  char path[kPathRoom];
  ee_str(host, path_addr, path, sizeof path);
  mc_path at;
  const int depth = resolve(host, port, path, &at);
  if (depth != 0 && !(depth == 1 && mc_card_find(card, at.dir) >= 0)) return MC_NOT_FOUND;
  const uint32_t pwd = pwd_addr(port & 1);
  if (old_addr) {
    char cwd[kPwdBytes];
    ee_str(host, pwd, cwd, sizeof cwd);
    const std::size_t n = std::strlen(cwd);
    uint8_t* out = ee_ptr(host, old_addr, uint32_t(n + 2));
    out[0] = '/';
    std::memcpy(out + 1, cwd, n + 1);
  }
  put_name(host, pwd, kPwdBytes, at.dir);
  return MC_OK;
}

struct dir_entry {
  uint32_t size;
  uint16_t attribute;
  const char* name;
};

int32_t list_dir(core_host* host, uint32_t port, uint32_t path_addr, uint32_t max, uint32_t table) {
  mc_card* card = card_of(host, port);
  if (!card) return kNoCard;
  char path[kPathRoom];
  ee_str(host, path_addr, path, sizeof path);
  // The pattern is the last component; a pattern right after a leading "/" lists the root.
  char* slash = std::strrchr(path, '/');
  const char* pattern = slash ? slash + 1 : path;
  char dir_part[kPathRoom] = ".";
  if (slash == path) {
    std::strcpy(dir_part, "/");
  } else if (slash) {
    *slash = 0;
    std::strcpy(dir_part, path);
  }
  const std::size_t pattern_len = std::strlen(pattern);
  if (pattern_len == 0 || pattern_len >= kNameBytes) return MC_NOT_FOUND;
  mc_path at;
  const int depth = resolve(host, port, dir_part, &at);
  if (depth != 0 && depth != 1) return MC_NOT_FOUND;

  dir_entry found[kMaxEntries > MC_MAX_DIRS ? kMaxEntries : MC_MAX_DIRS];
  int count = 0;
  if (depth == 1) {
    const int index = mc_card_find(card, at.dir);
    if (index < 0) return MC_NOT_FOUND;
    const save_dir* dir = mc_card_at(card, index);
    if (match(pattern, ".")) found[count++] = {0, SAVE_DIR_ATTRIBUTE, "."};
    if (match(pattern, "..")) found[count++] = {0, SAVE_DIR_ATTRIBUTE, ".."};
    const int files = dir->file_count < 0 ? 0 : dir->file_count > SAVE_MAX_FILES ? SAVE_MAX_FILES : dir->file_count;
    for (int i = 0; i < files; ++i) {
      const save_file& file = dir->files[i];
      if (match(pattern, file.name)) found[count++] = {uint32_t(file.data.size()), file.attribute, file.name};
    }
  } else {
    const int dirs = mc_card_count(card);
    for (int i = 0; i < dirs && count < MC_MAX_DIRS; ++i) {
      const save_dir* dir = mc_card_at(card, i);
      if (match(pattern, dir->name)) found[count++] = {uint32_t(dir->file_count) + 2, dir->attribute, dir->name};
    }
  }

  const int32_t room = int32_t(max) < 0 ? 0 : int32_t(max);
  const int32_t written = count < room ? count : room;
  if (written > 0) {
    uint8_t* out = ee_ptr(host, table, uint32_t(written) * kEntryBytes);
    std::memset(out, 0, std::size_t(written) * kEntryBytes);
    for (int32_t i = 0; i < written; ++i) {
      uint8_t* e = out + std::size_t(i) * kEntryBytes;
      const dir_entry& d = found[i];
      for (int b = 0; b < 4; ++b) e[16 + b] = uint8_t(d.size >> (8 * b));
      e[20] = uint8_t(d.attribute);
      e[21] = uint8_t(d.attribute >> 8);
      std::memcpy(e + 32, d.name, strnlen(d.name, kNameBytes - 1));
    }
  }
  return written;
}

int32_t delete_path(core_host* host, uint32_t port, uint32_t path_addr) {
  mc_card* card = card_of(host, port);
  if (!card) return kNoCard;
  char path[kPathRoom];
  ee_str(host, path_addr, path, sizeof path);
  mc_path at;
  const int depth = resolve(host, port, path, &at);
  if (depth != 1 && depth != 2) return MC_NOT_FOUND;
  const int dir = mc_card_find(card, at.dir);
  if (dir < 0) return MC_NOT_FOUND;
  int rc;
  if (depth == 1) {
    rc = mc_card_rmdir(card, dir);
  } else {
    const int file = save_dir_find(mc_card_at(card, dir), at.file);
    rc = file < 0 ? MC_NOT_FOUND : mc_card_unlink(card, dir, file);
  }
  if (rc != MC_OK) return rc;
  return commit(card, at.dir);
}

}  // namespace

uint32_t w2c_env_sceMcInit(w2c_env* env) {
  core_host* host = import_host(env, IMPORT_sceMcInit);
  return import_done(host, IMPORT_sceMcInit, 0, {}, "sceMcInit() = 0");
}

uint32_t w2c_env_sceMcGetInfo(w2c_env* env, uint32_t port, uint32_t slot, uint32_t type, uint32_t free,
                              uint32_t format) {
  core_host* host = import_host(env, IMPORT_sceMcGetInfo);
  mc_card* card = card_of(host, port);
  const int kb = card ? mc_card_free_kb(card) : 0;
  if (!host->trace) {
    // The game passes its own variables; a null pointer asks for nothing.
    if (type) ee_w32(host, type, card ? 2 : 0);
    if (free) ee_w32(host, free, uint32_t(kb));
    if (format) ee_w32(host, format, card ? 1 : 0);
  }
  park(host, MC_CMD_GET_INFO, card ? MC_OK : kNoCard);
  char what[32];
  if (!card)
    std::snprintf(what, sizeof what, "no card");
  else if (kb == MC_CARD_KB)
    std::snprintf(what, sizeof what, "empty card");
  else
    std::snprintf(what, sizeof what, "card, %d KB free", kb);
  return import_done(host, IMPORT_sceMcGetInfo, 0, {port, slot, type, free, format}, "sceMcGetInfo(%u, %u) = 0 %s",
                     port, slot, what);
}

uint32_t w2c_env_sceMcSync(w2c_env* env, uint32_t mode, uint32_t cmd, uint32_t result) {
  core_host* host = import_host(env, IMPORT_sceMcSync);
  if (!host->mc_pending)
    return import_done(host, IMPORT_sceMcSync, uint32_t(-1), {mode, cmd, result}, "sceMcSync(%u) = -1", mode);
  host->mc_pending = 0;
  if (cmd) ee_w32(host, cmd, host->mc_cmd);
  if (result) ee_w32(host, result, uint32_t(host->mc_result));
  return import_done(host, IMPORT_sceMcSync, 1, {mode, cmd, result}, "sceMcSync(%u) = 1 cmd=%d result=%d", mode,
                     int32_t(host->mc_cmd), host->mc_result);
}

uint32_t w2c_env_sceMcOpen(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t mode) {
  core_host* host = import_host(env, IMPORT_sceMcOpen);
  const int32_t result = host->trace ? MC_NOT_FOUND : open_file_at(host, port & 1, path, mode);
  park(host, MC_CMD_OPEN, result);
  char quoted[kLogRoom];
  return import_done(host, IMPORT_sceMcOpen, 0, {port, slot, path, mode}, "sceMcOpen(%u, %u, %s, 0x%x) = 0 -> %d", port,
                     slot, log_str(host, path, quoted, sizeof quoted), mode, result);
}

uint32_t w2c_env_sceMcClose(w2c_env* env, uint32_t fd) {
  core_host* host = import_host(env, IMPORT_sceMcClose);
  const int32_t result = host->trace ? MC_NOT_FOUND : close_file(host, fd);
  park(host, MC_CMD_CLOSE, result);
  return import_done(host, IMPORT_sceMcClose, 0, {fd}, "sceMcClose(%d) = 0 -> %d", int32_t(fd), result);
}

uint32_t w2c_env_sceMcRead(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t size) {
  core_host* host = import_host(env, IMPORT_sceMcRead);
  const int32_t result = host->trace ? MC_NOT_FOUND : read_file(host, fd, buf, size);
  park(host, MC_CMD_READ, result);
  char at[16];
  return import_done(host, IMPORT_sceMcRead, 0, {fd, buf, size}, "sceMcRead(%d, %s, %u) = 0 -> %d", int32_t(fd),
                     log_addr(buf, at), size, result);
}

uint32_t w2c_env_sceMcWrite(w2c_env* env, uint32_t fd, uint32_t buf, uint32_t size) {
  core_host* host = import_host(env, IMPORT_sceMcWrite);
  const int32_t result = host->trace ? MC_NOT_FOUND : write_file(host, fd, buf, size);
  park(host, MC_CMD_WRITE, result);
  char at[16];
  return import_done(host, IMPORT_sceMcWrite, 0, {fd, buf, size}, "sceMcWrite(%d, %s, %u) = 0 -> %d", int32_t(fd),
                     log_addr(buf, at), size, result);
}

uint32_t w2c_env_sceMcMkdir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path) {
  core_host* host = import_host(env, IMPORT_sceMcMkdir);
  const int32_t result = host->trace ? MC_NOT_FOUND : make_dir(host, port & 1, path);
  park(host, MC_CMD_MKDIR, result);
  char quoted[kLogRoom];
  return import_done(host, IMPORT_sceMcMkdir, 0, {port, slot, path}, "sceMcMkdir(%u, %u, %s) = 0 -> %d", port, slot,
                     log_str(host, path, quoted, sizeof quoted), result);
}

uint32_t w2c_env_sceMcChdir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t old_path) {
  core_host* host = import_host(env, IMPORT_sceMcChdir);
  const int32_t result = host->trace ? MC_NOT_FOUND : change_dir(host, port & 1, path, old_path);
  park(host, MC_CMD_CHDIR, result);
  char quoted[kLogRoom];
  char old_at[16];
  return import_done(host, IMPORT_sceMcChdir, 0, {port, slot, path, old_path}, "sceMcChdir(%u, %u, %s, %s) = 0 -> %d",
                     port, slot, log_str(host, path, quoted, sizeof quoted), log_addr(old_path, old_at), result);
}

uint32_t w2c_env_sceMcGetDir(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path, uint32_t mode, uint32_t max,
                             uint32_t table) {
  core_host* host = import_host(env, IMPORT_sceMcGetDir);
  int32_t result;
  if (host->trace)
    result = card_of(host, port) ? MC_OK : kNoCard;
  else
    result = list_dir(host, port & 1, path, max, table);
  park(host, MC_CMD_GET_DIR, result);
  char quoted[kLogRoom];
  char table_at[16];
  return import_done(host, IMPORT_sceMcGetDir, 0, {port, slot, path, mode, max, table},
                     "sceMcGetDir(%u, %u, %s, %u, %d, %s) = 0", port, slot, log_str(host, path, quoted, sizeof quoted),
                     mode, int32_t(max), log_addr(table, table_at));
}

uint32_t w2c_env_sceMcDelete(w2c_env* env, uint32_t port, uint32_t slot, uint32_t path) {
  core_host* host = import_host(env, IMPORT_sceMcDelete);
  const int32_t result = host->trace ? MC_NOT_FOUND : delete_path(host, port & 1, path);
  park(host, MC_CMD_DELETE, result);
  char quoted[kLogRoom];
  return import_done(host, IMPORT_sceMcDelete, 0, {port, slot, path}, "sceMcDelete(%u, %u, %s) = 0 -> %d", port, slot,
                     log_str(host, path, quoted, sizeof quoted), result);
}

uint32_t w2c_env_sceMcFormat(w2c_env* env, uint32_t port, uint32_t slot) {
  core_host* host = import_host(env, IMPORT_sceMcFormat);
  // The game's cards always come formatted: nothing is erased.
  int32_t result = card_of(host, port) ? MC_OK : kNoCard;
  if (host->trace) result = MC_NOT_FOUND;
  park(host, MC_CMD_FORMAT, result);
  return import_done(host, IMPORT_sceMcFormat, 0, {port, slot}, "sceMcFormat(%u, %u) = 0 -> %d", port, slot, result);
}
