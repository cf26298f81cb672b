// brc-replays: lists the replays in the user's replay folder and prints what one replay holds. It
// reads replays only through the replay reader and never runs the game. Errors go to standard error
// with the program's prefix; everything else to standard output.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/play/replay_file.h"
#include "host/play/unlocks.h"
#include "host/storage/fs.h"

namespace {

// The exit status for a bad command line, the same as the sysexits EX_USAGE value.
constexpr int kUsage = 64;
// Each name takes a fixed slot of this many bytes, terminator included. collect therefore skips
// names of 260 characters or more.
constexpr std::size_t kNameRoom = 260;

// A usage error: the line naming it, then the usage.
int usage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Prints the prefix, the formatted reason and the usage lines to standard error. It returns
// kUsage, which main passes on as the exit status.
int usage(const char* fmt, ...) {
  std::fputs("brc-replays: ", stderr);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputs("\nusage: brc-replays list [--data-dir <dir>]\n       brc-replays info <file.brcreplay>\n", stderr);
  return kUsage;
}

// One realloc'd block of fixed-size name slots: count are in use out of capacity. list frees it.
struct name_list {
  char (*names)[kNameRoom] = nullptr;
  std::size_t count = 0, capacity = 0;
};

// fs_list's callback: keeps the names that end in ".brcreplay" and fit the list's places.
void collect(void* user, const char* name) {
  auto* list = static_cast<name_list*>(user);
  const std::size_t len = std::strlen(name), ext = std::strlen(RP_EXTENSION);
  // The len < ext test keeps name + len - ext from pointing before the name.
  if (len >= kNameRoom || len < ext || std::strcmp(name + len - ext, RP_EXTENSION) != 0) return;
  if (list->count == list->capacity) {
    // Capacity grows 64, 128, 256 and so on.
    const std::size_t more = list->capacity ? list->capacity * 2 : 64;
    void* grown = std::realloc(list->names, more * kNameRoom);
    if (!grown) {
      std::fputs("brc-replays: out of memory\n", stderr);
      // The callback returns nothing, so it cannot report the failure and ends the program
      // instead.
      std::exit(1);
    }
    list->names = static_cast<char(*)[kNameRoom]>(grown);
    list->capacity = more;
  }
  // len + 1 copies the terminator too, which fits because len is below kNameRoom.
  std::memcpy(list->names[list->count++], name, len + 1);
}

// qsort passes pointers to whole slots. Each slot begins with its NUL-terminated name, so strcmp
// sorts the names bytewise.
int cmp_name(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// Counts the marks of kind RP_MARK_FIGHT; every other kind is ignored.
uint32_t fights(const replay_data* r) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < rp_marks(r); ++i) {
    uint32_t field = 0, kind = 0;
    rp_mark_at(r, i, &field, &kind);
    n += kind == RP_MARK_FIGHT ? 1 : 0;
  }
  return n;
}

int list(const char* data_dir) {
  char folder[1024];
  if (rp_dir(folder, sizeof folder, data_dir) != 0) {
    if (data_dir) std::fprintf(stderr, "brc-replays: the folder %s is too long\n", data_dir);
    else std::fputs("brc-replays: no user data directory: set HOME, or pass --data-dir\n", stderr);
    return 1;
  }
  name_list found;
  // When listing fails and the folder also cannot be stat'ed, it is reported as having no replays
  // yet, with status 0. Any other listing failure gives status 1.
  if (fs_list(folder, &collect, &found) != 0) {
    if (fs_stat(folder, nullptr, nullptr) != 0) {
      std::printf("no replays: %s doesn't exist yet\n", folder);
      return 0;
    }
    std::fprintf(stderr, "brc-replays: cannot list %s\n", folder);
    return 1;
  }
  // qsort is skipped when count is 0, while names is still null.
  if (found.count) std::qsort(found.names, found.count, kNameRoom, &cmp_name);
  std::printf("%d %s in %s\n", int(found.count), found.count == 1 ? "replay" : "replays", folder);
  for (std::size_t i = 0; i < found.count; ++i) {
    const char* name = found.names[i];
    char path[1400];
    char msg[512];
    replay_data* r = nullptr;
    // A replay whose path is too long or that rp_open rejects is printed with its message. The
    // listing goes on, and the status stays 0.
    if (fs_join(path, sizeof path, folder, "/", name) != 0) {
      std::snprintf(msg, sizeof msg, "the path is too long");
    } else {
      r = rp_open(path, msg, sizeof msg);
    }
    if (!r) {
      std::printf("  %-40s  %s\n", name, msg);
      continue;
    }
    const uint32_t n = fights(r);
    // Any release other than 1 prints as "JP" here, while info prints "unknown" for values other
    // than 1 and 2.
    std::printf("  %-40s  %s, %u fields, %u %s\n", name, rp_build(r).release == 1 ? "KR" : "JP", rp_fields(r), n,
                n == 1 ? "fight" : "fights");
    rp_free(r);
  }
  std::free(found.names);
  return 0;
}

// "all", "none", or the set bits' names joined by commas (at most 63 characters).
void unlock_text(uint32_t bits, char out[64]) {
  // Both every bit set and no bit set get a single word instead of a list of names.
  if (bits == UNLOCK_ALL || bits == 0) {
    std::snprintf(out, 64, "%s", bits ? "all" : "none");
    return;
  }
  out[0] = 0;
  std::size_t len = 0;
  // Names are joined in bit order from bit 0. Bits 0b101 give bit 0's name, a comma, then bit 2's
  // name.
  for (int i = 0; i < 32; ++i) {
    if (!(bits & (1u << i))) continue;
    const int n = std::snprintf(out + len, 64 - len, "%s%s", len ? "," : "", unlock_name(1u << i));
    if (n < 0 || len + std::size_t(n) >= 63) break;
    len += std::size_t(n);
  }
}

int info(const char* path) {
  char msg[512];
  replay_data* r = rp_open(path, msg, sizeof msg);
  if (!r) {
    std::fprintf(stderr, "brc-replays: %s: %s\n", path, msg);
    return 1;
  }
  const replay_build& b = rp_build(r);
  std::printf("%s\n", path);
  std::printf("  release      %s\n", b.release == 1   ? "KR (SLPM-709.13)"
                                    : b.release == 2 ? "JP (SLPS-288.46)"
                                                     : "unknown");
  // Room for 64 hex digits and a terminator.
  char digest[65];
  hex(b.boot_sha256, digest);
  std::printf("  boot ELF     %s\n", digest);
  std::printf("  Core build   %016llx (State Hash version %u)\n", (unsigned long long)b.core_build, b.state_hash_version);
  std::printf("  extensions   ");
  for (uint32_t i = 0; i < b.extension_count; ++i) std::printf("%s%s", i ? ", " : "", b.extensions[i]);
  std::printf("%s\n", b.extension_count ? "" : "none");
  char unlocks[64];
  unlock_text(rp_unlocks(r), unlocks);
  std::printf("  unlocks      %s, from the start\n", unlocks);
  // Cards are numbered 0 and 1 for the reader and printed as 1 and 2. A card the replay does not
  // hold prints "none".
  for (int c = 0; c < 2; ++c) {
    uint32_t dirs = 0;
    if (!rp_card(r, c, &dirs)) {
      std::printf("  card %d       none\n", c + 1);
      continue;
    }
    std::printf("  card %d       %u %s%s", c + 1, dirs, dirs == 1 ? "save" : "saves", dirs ? ": " : "");
    for (uint32_t d = 0; d < dirs; ++d) {
      uint32_t files = 0;
      std::printf("%s%s", d ? ", " : "", rp_card_dir(r, c, d, &files)->name);
    }
    std::printf("\n");
  }
  // Minutes come from 59.94 fields a second: 35964 fields / 59.94 / 60 = 10.0.
  std::printf("  fields       %u from the boot (%.1f minutes)\n", rp_fields(r), rp_fields(r) / 59.94 / 60);
  std::printf("  marks       ");
  for (uint32_t i = 0; i < rp_marks(r); ++i) {
    uint32_t field = 0, kind = 0;
    rp_mark_at(r, i, &field, &kind);
    // Every mark that is not a fight is printed as "end".
    std::printf(" %s at %u", kind == RP_MARK_FIGHT ? "fight" : "end", field);
  }
  std::printf("%s\n", rp_marks(r) ? "" : " none");
  rp_free(r);
  return 0;
}

}  // namespace

// Picks the command from argv[1]. Bad arguments return kUsage, and otherwise the command's own
// status, 0 or 1.
int main(int argc, char** argv) {
  if (argc < 2) return usage("no command given: list or info");
  if (std::strcmp(argv[1], "list") == 0) {
    const char* data_dir = nullptr;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--data-dir") == 0) {
        // A second --data-dir is refused rather than one silently replacing the other.
        if (data_dir) return usage("--data-dir is given twice");
        if (i + 1 >= argc) return usage("--data-dir needs a folder");
        data_dir = argv[++i];
      } else if (argv[i][0] == '-') {
        return usage("unknown option '%s'", argv[i]);
      } else {
        return usage("unexpected argument '%s': list takes only --data-dir <dir>", argv[i]);
      }
    }
    return list(data_dir);
  }
  if (std::strcmp(argv[1], "info") == 0) {
    if (argc < 3) return usage("info needs a replay file");
    // Only the first extra argument is named in the message.
    if (argc > 3) return usage("info takes one replay file, not '%s' too", argv[3]);
    return info(argv[2]);
  }
  return usage("unknown command '%s'; the commands are list and info", argv[1]);
}
