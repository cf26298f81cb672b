// brc-save: lists the game's saves in the save store, describes one save file, lists a PS2 memory
// card, and copies saves between memory cards (images or folders) and the store.
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/storage/fs.h"
#include "host/storage/save.h"
#include "tools/ps2mc.h"

namespace {

// 64 is EX_USAGE from sysexits.h. The tests check 5652 as the exact smallest system data size that
// gets a progress line: 5651 bytes gets none.
constexpr int kExitUsage = 64;
constexpr int kMaxCardDirs = 512;
constexpr std::size_t kSystemDataBytes = 5652;
// Room for a store path including its terminating NUL. store_of refuses any store folder that
// leaves too little room for the longest save file name.
constexpr std::size_t kPathRoom = 1100;

// A usage error: the line naming it, then the usage.
[[noreturn]] void usage(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// usage never returns: it exits with 64. parse relies on this and stops checking at the first
// error.
[[noreturn]] void usage(const char* fmt, ...) {
  std::fputs("brc-save: ", stderr);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  std::fputs(
      "usage: brc-save list [--save-dir <dir>]\n"
      "       brc-save info <file.brcsave>\n"
      "       brc-save card <card>\n"
      "       brc-save import <card> [--release kr|jp] [--replace] [--save-dir <dir>]\n"
      "       brc-save export <card.ps2|card.mcd> [--release kr|jp] [--replace] [--save-dir <dir>]\n",
      stderr);
  std::exit(kExitUsage);
}

void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Unlike usage, error does not exit. Each caller picks its own exit code after calling it.
void error(const char* fmt, ...) {
  std::fputs("brc-save: ", stderr);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
}

// The game's directory names: release 1's, both releases' (KR first) for 0, else release 2's.
std::vector<std::string> game_dirs(int release) {
  std::vector<std::string> names;
  for (int r : {1, 2}) {
    if (release == 1 && r == 2) break;
    if (release != 0 && release != 1 && r == 1) continue;
    const std::string system = save_system_dir(r);
    names.push_back(system);
    for (int i = 0; i <= 9; ++i) names.push_back(system + "RP" + std::to_string(i));
  }
  return names;
}

// The first line is always printed: name, release, and then the save time and copy protection if
// present. detailed adds one line per file and per extension stamp. The progress line is added
// only for the release's system directory, and only when it has a data file at least
// kSystemDataBytes long.
void print_dir(const save_dir& dir, bool detailed) {
  std::printf("  %s  %s", dir.name, save_release_name(save_release_of(dir.name)));
  const card_time& t = dir.modified;
  // A year of 0 means no time was recorded. Saves built without times print no ", saved" part.
  if (t.year != 0)
    std::printf(", saved %04u-%02u-%02u %02u:%02u:%02u JST", unsigned(t.year), unsigned(t.month), unsigned(t.day),
                unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
  if (dir.attribute & SAVE_DIR_PROTECTED) std::printf(", copy-protected");
  std::printf("\n");
  if (detailed) {
    for (int i = 0; i < dir.file_count; ++i)
      std::printf("    %-20s %6u bytes\n", dir.files[i].name, unsigned(dir.files[i].data.size()));
    for (uint32_t i = 0; i < dir.stamp_count; ++i)
      std::printf("    written with extension \"%s\"%s\n", dir.stamps[i].name,
                  dir.stamps[i].flags & SAVE_EXT_COMPATIBLE ? " (save-compatible)" : "");
  }
  const char* system = save_system_dir(save_release_of(dir.name));
  // The data file is the one named like the directory itself. A negative index from save_dir_find
  // means it is absent. system is checked before strcmp because the name may belong to no release.
  const int data = system && std::strcmp(system, dir.name) == 0 ? save_dir_find(&dir, dir.name) : -1;
  if (data >= 0 && dir.files[data].data.size() >= kSystemDataBytes) {
    const uint8_t* d = dir.files[data].data.data();
    // The bytes at 0x6D and 0x6F are read as signed, so 0xFE prints as -2. clear is a
    // little-endian 16-bit value: bytes 0x34 and 0x12 at 0x70 print as 0x1234.
    std::printf("    progress: phase %d, clear 0x%04x, medal %d, autosave %s\n", int(int8_t(d[0x6D])),
                unsigned(le_u16(d + 0x70)), int(int8_t(d[0x6F])), d[0x6E] ? "on" : "off");
  }
}

// Release 0, meaning both releases, adds no suffix to the error lines.
const char* release_suffix(int release) { return release == 1 ? " for KR" : release == 2 ? " for JP" : ""; }

// Null output pointers ask fs_stat only whether the path exists. Any failure counts as absent.
bool file_exists(const char* path) { return fs_stat(path, nullptr, nullptr) == 0; }

// A save_dir that frees its files' data when it goes.
struct held_dir {
  save_dir dir;
  held_dir() { save_dir_init(&dir, nullptr); }
  ~held_dir() { save_dir_free(&dir); }
  held_dir(const held_dir&) = delete;
  held_dir& operator=(const held_dir&) = delete;
};

// unique_ptr calls this only for a non-null card. A card_ptr that was never reset closes nothing.
struct card_closer {
  void operator()(ps2mc* card) const { ps2mc_close(card); }
};
using card_ptr = std::unique_ptr<ps2mc, card_closer>;

// The has_ flags tell an option that was never given apart from one given as an empty string.
// release 0 means both releases. A repeated --save-dir or --release keeps the last value given.
struct options {
  std::string command;
  std::string positional;
  bool has_positional = false;
  bool replace = false;
  int release = 0;
  std::string save_dir;
  bool has_save_dir = false;
};

// What each command's one argument is, for the line that says it is missing.
const char* positional_of(const std::string& command) {
  return command == "info" ? "a save file" : command == "export" ? "a card image" : "a card";
}

// Options may come anywhere after the command, and every command accepts all of them, even where
// they are not used. The branch order matters. Known options are matched before the leading '-'
// test. The empty argument is refused before it can be taken as a file. "list" refuses any file. A
// second file is refused.
options parse(int argc, char** argv) {
  if (argc < 2) usage("no command given: list, info, card, import or export");
  options o;
  o.command = argv[1];
  if (o.command != "list" && o.command != "info" && o.command != "card" && o.command != "import" &&
      o.command != "export")
    usage("unknown command '%s'; the commands are list, info, card, import and export", argv[1]);
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--replace") {
      o.replace = true;
    } else if (arg == "--save-dir") {
      if (++i >= argc) usage("--save-dir needs a folder");
      o.save_dir = argv[i];
      o.has_save_dir = true;
    } else if (arg == "--release") {
      if (++i >= argc) usage("--release needs kr or jp");
      const std::string v = argv[i];
      // Only all-lower or all-upper case is accepted, so "Kr" is refused.
      if (v == "KR" || v == "kr")
        o.release = 1;
      else if (v == "JP" || v == "jp")
        o.release = 2;
      else
        usage("--release takes kr or jp, not '%s'", argv[i]);
    } else if (!arg.empty() && arg[0] == '-') {
      usage("unknown option '%s'", argv[i]);
    } else if (arg.empty()) {
      usage("an empty argument");
    } else if (o.command == "list") {
      usage("unexpected argument '%s': list takes no file", argv[i]);
    } else if (o.has_positional) {
      usage("unexpected argument '%s': %s takes one file", argv[i], o.command.c_str());
    } else {
      o.positional = arg;
      o.has_positional = true;
    }
  }
  // The missing-file check runs only after every argument is read. "import --replace" still
  // reports that import needs a card.
  if (o.command != "list" && !o.has_positional) usage("%s needs %s", o.command.c_str(), positional_of(o.command));
  return o;
}

// An empty string means save_store_path failed, for example when the name would not fit in
// kPathRoom bytes. Callers treat an empty result as unusable.
std::string store_path(const std::string& store, const std::string& name) {
  char path[kPathRoom];
  return save_store_path(path, sizeof path, store.c_str(), name.c_str()) == 0 ? path : "";
}

// The store is --save-dir if given, otherwise the default from save_store_dir. With no default the
// tool exits with 1. All 22 game names are then tried against the folder, so a folder too long for
// any one of them is refused before anything is read or written.
std::string store_of(const options& o) {
  std::string store = o.save_dir;
  if (!o.has_save_dir) {
    char dir[kPathRoom];
    if (save_store_dir(dir, sizeof dir, nullptr) != 0) {
      error("no user data directory: set HOME, or pass --save-dir");
      std::exit(1);
    }
    store = dir;
  }
  // Every save's file name must fit below the folder, or a save would be passed over as if absent.
  for (const std::string& name : game_dirs(0)) {
    if (store_path(store, name).empty()) {
      error("%s: the folder's path is too long", store.c_str());
      std::exit(1);
    }
  }
  return store;
}

// The 22 names are walked in game_dirs order. A file that exists but cannot be read still counts
// as found and gets a line with the reason. "no saves" appears only when none of the files exist.
// The exit code is always 0.
int cmd_list(const options& o) {
  const std::string store = store_of(o);
  std::printf("%s:\n", store.c_str());
  int found = 0;
  for (const std::string& name : game_dirs(0)) {
    const std::string path = store_path(store, name);
    if (path.empty() || !file_exists(path.c_str())) continue;
    ++found;
    held_dir h;
    char msg[512];
    if (save_read(path.c_str(), &h.dir, nullptr, msg, sizeof msg) != 0)
      std::printf("  %s  can't be read: %s\n", name.c_str(), msg);
    else
      print_dir(h.dir, false);
  }
  if (!found) std::printf("  no saves\n");
  return 0;
}

// Only an unreadable file gives exit 1. A save that cannot be exported still exits with 0, with
// the reason printed on standard output.
int cmd_info(const options& o) {
  const char* path = o.positional.c_str();
  held_dir h;
  uint32_t version = 0;
  char msg[512];
  if (save_read(path, &h.dir, &version, msg, sizeof msg) != 0) {
    error("%s: %s", path, msg);
    return 1;
  }
  std::printf("%s: save format version %u, release %s\n", path, unsigned(version), save_release_name(h.dir.release));
  print_dir(h.dir, true);
  if (save_check_export(&h.dir, msg, sizeof msg) == 0)
    std::printf("  can be exported to a PS2 memory card\n");
  else
    std::printf("  can't be exported to a PS2 memory card: %s\n", msg);
  return 0;
}

// Opens and lists a card for `card` and `import`; false after printing the failure.
bool open_listed(const char* path, card_ptr* card, std::vector<std::array<char, 32>>* names) {
  ps2mc* opened = nullptr;
  char msg[512];
  if (ps2mc_open(&opened, path, msg, sizeof msg) != 0) {
    error("%s: %s", path, msg);
    return false;
  }
  card->reset(opened);
  // This is one heap block of 512 rows of 32 chars, 16 KiB, filled by ps2mc_list.
  auto raw = std::make_unique<char[][32]>(kMaxCardDirs);
  int left_out = 0;
  const int count = ps2mc_list(opened, raw.get(), kMaxCardDirs, &left_out);
  if (count < 0) {
    if (ps2mc_is_folder(opened))
      error("cannot list %s: %s", path, fs_reason(errno));
    else
      error("%s: its root directory is damaged", path);
    return false;
  }
  if (left_out > 0)
    error("%s: %d more %s left out (the first %d are taken)", path, left_out,
          left_out == 1 ? "directory is" : "directories are", kMaxCardDirs);
  for (int i = 0; i < count; ++i) {
    std::array<char, 32> n{};
    std::memcpy(n.data(), raw[i], 32);
    // Each name is copied as 32 bytes, and the last byte is forced to NUL so every name is
    // terminated.
    n[31] = 0;
    names->push_back(n);
  }
  return true;
}

int read_from_card(const ps2mc* card, const char* name, save_dir* dir, char* msg, std::size_t msg_size) {
  const int rc = ps2mc_read_dir(card, name, dir, msg, msg_size);
  // A return of -1 gets this fixed message in place of ps2mc's. Other failure codes keep the
  // message ps2mc wrote.
  if (rc == -1) std::snprintf(msg, msg_size, "the card has no such directory");
  return rc;
}

// Folder cards print no free space. Directories that belong to neither release are printed by name
// alone. A game directory that cannot be read is reported in the listing and does not change the
// exit code of 0.
int cmd_card(const options& o) {
  const char* path = o.positional.c_str();
  card_ptr card;
  std::vector<std::array<char, 32>> names;
  if (!open_listed(path, &card, &names)) return 1;
  if (ps2mc_is_folder(card.get()))
    std::printf("%s: a folder memory card, %d saves\n", path, int(names.size()));
  else
    std::printf("%s: %d saves, %d KB free\n", path, int(names.size()), ps2mc_free_kb(card.get()));
  for (const auto& n : names) {
    if (save_release_of(n.data()) == 0) {
      std::printf("  %s\n", n.data());
      continue;
    }
    held_dir h;
    char msg[512];
    if (read_from_card(card.get(), n.data(), &h.dir, msg, sizeof msg) != 0)
      std::printf("  %s  can't be read: %s\n", n.data(), msg);
    else
      print_dir(h.dir, false);
  }
  return 0;
}

// The store is checked first, so a bad store exits before the card is opened. Each game directory
// of the chosen release is read, given the release its name shows, checked for layout and written.
// A read, layout or already-present refusal moves on to the next directory. A store or write
// failure ends the import at once with exit 1.
int cmd_import(const options& o) {
  const std::string store = store_of(o);
  const char* path = o.positional.c_str();
  card_ptr card;
  std::vector<std::array<char, 32>> names;
  if (!open_listed(path, &card, &names)) return 1;
  int imported = 0, refused = 0;
  for (const auto& n : names) {
    const int release = save_release_of(n.data());
    if (release == 0 || (o.release && release != o.release)) continue;
    held_dir h;
    char msg[512];
    if (read_from_card(card.get(), n.data(), &h.dir, msg, sizeof msg) != 0) {
      error("not imported: %s: %s", n.data(), msg);
      ++refused;
      continue;
    }
    h.dir.release = release;
    if (save_check_layout(&h.dir, msg, sizeof msg) != 0) {
      error("not imported: %s: %s", n.data(), msg);
      ++refused;
      continue;
    }
    const std::string target = store_path(store, n.data());
    // The store folder is created only once a save has passed its checks. A card with nothing to
    // import leaves no store folder behind.
    if (target.empty() || fs_mkdirs(store.c_str()) != 0) {
      error("cannot write to %s", store.c_str());
      return 1;
    }
    if (file_exists(target.c_str()) && !o.replace) {
      error("not imported: %s: the store already has it (%s); --replace overwrites it", n.data(), target.c_str());
      ++refused;
      continue;
    }
    if (save_write(target.c_str(), &h.dir, msg, sizeof msg) != 0) {
      error("%s", msg);
      return 1;
    }
    std::printf("imported:");
    print_dir(h.dir, false);
    ++imported;
  }
  // This is reached when no directory of the chosen release was found at all. Exit 1 without the
  // summary line.
  if (imported + refused == 0) {
    error("%s holds no Bramble Circuit save%s", path, release_suffix(o.release));
    return 1;
  }
  std::printf("%d imported into %s", imported, store.c_str());
  if (refused) std::printf(", %d not", refused);
  std::printf("\n");
  // Any refusal gives exit 1, even when other saves were imported. The tests expect "2 imported
  // into …, 1 not" with exit 1.
  return refused ? 1 : 0;
}

// An erased card: exactly a formatted card's size, every byte 0xFF.
bool erased_card(const char* path) {
  uint64_t size = 0;
  if (fs_stat(path, &size, nullptr) != 0 || size != PS2MC_CARD_BYTES) return false;
  FILE* f = fs_open(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes(PS2MC_CARD_BYTES);
  const bool read = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  if (!read) return false;
  for (uint8_t b : bytes)
    if (b != 0xFF) return false;
  return true;
}

// Export runs in two phases. Every store save of the chosen release is read and checked first, and
// any refusal ends it before a card is touched. Then the saves are written into the card in
// memory. Only when all of them fit is the card saved to path, so a failure at any step leaves the
// file at path as it was.
int cmd_export(const options& o) {
  const std::string store = store_of(o);
  const char* path = o.positional.c_str();
  std::vector<std::unique_ptr<held_dir>> kept;
  int refused = 0;
  for (const std::string& name : game_dirs(o.release)) {
    const std::string source = store_path(store, name);
    if (source.empty() || !file_exists(source.c_str())) continue;
    auto h = std::make_unique<held_dir>();
    char msg[512];
    // Because of short-circuit evaluation, the export check runs only on a save that was read. msg
    // holds the message of whichever step failed.
    if (save_read(source.c_str(), &h->dir, nullptr, msg, sizeof msg) != 0 ||
        save_check_export(&h->dir, msg, sizeof msg) != 0) {
      error("refused: %s: %s", name.c_str(), msg);
      ++refused;
      continue;
    }
    kept.push_back(std::move(h));
  }
  // All refusals are printed first, and then one line saying nothing was written.
  if (refused) {
    error("nothing was written to %s", path);
    return 1;
  }
  if (kept.empty()) {
    error("%s holds no save%s to export", store.c_str(), release_suffix(o.release));
    return 1;
  }
  card_ptr card;
  ps2mc* opened = nullptr;
  char msg[512];
  const char* note = "";
  // A missing or erased file gets a new formatted card, and the note marks this in the summary.
  // Any other existing file must open as a card.
  if (!file_exists(path) || erased_card(path)) {
    if (ps2mc_create(&opened, msg, sizeof msg) != 0) {
      error("%s", msg);
      return 1;
    }
    note = " (a new formatted 8 MB card)";
  } else if (ps2mc_open(&opened, path, msg, sizeof msg) != 0) {
    error("%s: %s", path, msg);
    return 1;
  }
  card.reset(opened);
  for (const auto& h : kept) {
    // Without --replace, a directory already on the card fails the whole export. ps2mc_save below
    // never runs, so the file keeps its old bytes.
    if (ps2mc_write_dir(card.get(), &h->dir, o.replace, msg, sizeof msg) != 0) {
      error("not exported: %s: %s; nothing was written to %s", h->dir.name, msg, path);
      return 1;
    }
  }
  if (ps2mc_save(card.get(), path, msg, sizeof msg) != 0) {
    error("%s", msg);
    return 1;
  }
  for (const auto& h : kept) {
    std::printf("exported:");
    print_dir(h->dir, false);
  }
  // Free space is read after all writes, so it reflects the card as saved.
  std::printf("%d exported to %s%s, %d KB free\n", int(kept.size()), path, note, ps2mc_free_kb(card.get()));
  return 0;
}

}  // namespace

// parse exits on every usage error, so only the five known commands get here. The last line
// handles export.
int main(int argc, char** argv) {
  const options o = parse(argc, argv);
  if (o.command == "list") return cmd_list(o);
  if (o.command == "info") return cmd_info(o);
  if (o.command == "card") return cmd_card(o);
  if (o.command == "import") return cmd_import(o);
  return cmd_export(o);
}
