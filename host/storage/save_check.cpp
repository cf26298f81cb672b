// What the PS2 game itself accepts in one of its save directories: checked before a directory goes
// onto a card, so that the game never meets a file it would reject or misread.
#include <cstring>

#include "host/common/message.h"
#include "host/storage/save.h"

namespace {

// Exact byte counts the layout check demands of the data file of each kind of directory, of
// icon.sys and of the icon; kIconNameAt and kIconNameBytes place icon.sys's 64-byte icon-name
// field, which need not end in a NUL.
constexpr std::size_t kSystemDataBytes = 5653;
constexpr std::size_t kReplayDataBytes = 28821;
constexpr std::size_t kIconSysBytes = 964;
constexpr std::size_t kIconBytes = 61912;
constexpr std::size_t kIconNameAt = 260;
constexpr std::size_t kIconNameBytes = 64;

// A record's name as a terminated string, even if a caller filled all 32 bytes.
struct dir_name {
  // One byte more than the field, so a name filling all 32 bytes still ends in a NUL before it is
  // passed to save_release_of, save_dir_find or a message.
  char text[33];
  explicit dir_name(const save_dir* dir) {
    std::memcpy(text, dir->name, 32);
    text[32] = 0;
  }
};

// Clamps a corrupt count to 0..16, so the loop over files never indexes outside the array.
int file_count(const save_dir* dir) {
  return dir->file_count < 0 ? 0 : dir->file_count > SAVE_MAX_FILES ? SAVE_MAX_FILES : dir->file_count;
}

// A whole-name match: the lengths must agree first, so "ic" never matches "icon.sys"; strnlen
// keeps the read inside the 32-byte field even when it holds no NUL, while name itself must be
// terminated.
bool same_name(const save_file& f, const char* name) {
  return strnlen(f.name, sizeof f.name) == std::strlen(name) && std::strncmp(f.name, name, sizeof f.name) == 0;
}

}  // namespace

// Zero length gives 0 before any byte is read, so a null pointer with length 0 is accepted. The
// sum wraps at 256: {255, 2} adds to 257, which wraps to 1 and passes; {0x80, 0x80} wraps to 0 and
// fails.
int save_checksum_ok(const uint8_t* bytes, std::size_t length) {
  if (length == 0) return 0;
  uint8_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum = uint8_t(sum + bytes[i]);
  return sum == 1 ? 1 : 0;
}

// Checks run in a fixed order and the first problem returns: release of the name, data file, its
// size, its checksum, icon.sys, the icon it names, then stray files. So a wrong-size data file is
// reported by size even when its checksum is also bad.
int save_check_layout(const save_dir* dir, char* msg, std::size_t msg_size) {
  const dir_name name(dir);
  const int release = save_release_of(name.text);
  if (release == 0) return msg_fail(msg, msg_size, "%s is not one of Bramble Circuit's save directories", name.text);

  // The data file must carry exactly the directory's own name, so in a replay directory a file
  // named after the system directory does not count.
  const int data_index = save_dir_find(dir, name.text);
  if (data_index < 0) return msg_fail(msg, msg_size, "%s has no data file %s", name.text, name.text);
  const std::vector<uint8_t>& data = dir->files[data_index].data;
  // Replay directories carry a longer data file than the system directory.
  const std::size_t want =
      std::strlen(name.text) > std::strlen(save_system_dir(release)) ? kReplayDataBytes : kSystemDataBytes;
  // Example: "BKSLPM-70913BRCRP3" is longer than its system directory's name, so its data file
  // must be 28821 bytes; the system directory itself, whose name is no longer, wants 5653.
  if (data.size() != want)
    return msg_fail(msg, msg_size, "its data file %s is %zu bytes, and the game's is %zu", name.text, data.size(),
                    want);
  if (!save_checksum_ok(data.data(), data.size()))
    return msg_fail(msg, msg_size, "its data file %s fails the game's checksum", name.text);

  const int icon_sys_index = save_dir_find(dir, "icon.sys");
  if (icon_sys_index < 0) return msg_fail(msg, msg_size, "%s has no icon.sys", name.text);
  const std::vector<uint8_t>& icon_sys = dir->files[icon_sys_index].data;
  // The size test comes first and && stops there, so memcmp reads its 4 bytes only from a buffer
  // known to hold 964.
  if (icon_sys.size() != kIconSysBytes || std::memcmp(icon_sys.data(), "PS2D", 4) != 0)
    return msg_fail(msg, msg_size, "its icon.sys is not the game's (%zu bytes)", icon_sys.size());

  // Zeroed with one spare byte: a name that fills the whole 64-byte field still ends in a NUL, and
  // strnlen keeps the copy inside the field, which ends well within the 964 bytes.
  char icon_name[kIconNameBytes + 1] = {};
  const char* field = reinterpret_cast<const char*>(icon_sys.data() + kIconNameAt);
  std::memcpy(icon_name, field, strnlen(field, kIconNameBytes));
  // An empty icon name counts as missing instead of being looked up.
  const int icon_index = icon_name[0] ? save_dir_find(dir, icon_name) : -1;
  if (icon_index < 0) return msg_fail(msg, msg_size, "the icon its icon.sys names (\"%s\") is missing", icon_name);
  const std::size_t icon_size = dir->files[icon_index].data.size();
  if (icon_size != kIconBytes)
    return msg_fail(msg, msg_size, "its icon %s is %zu bytes, and the game's is %zu", icon_name, icon_size, kIconBytes);

  // Every file must be one of the three the checks above found; the first other file in the files
  // order is named.
  for (int i = 0; i < file_count(dir); ++i) {
    const save_file& f = dir->files[i];
    if (!same_name(f, name.text) && !same_name(f, "icon.sys") && !same_name(f, icon_name)) {
      // The stray name is copied into 33 bytes so a name filling its field prints with a
      // terminator.
      char other[33] = {};
      std::memcpy(other, f.name, strnlen(f.name, sizeof f.name));
      return msg_fail(msg, msg_size, "it holds a file the game never writes: %s", other);
    }
  }
  return 0;
}

// Export order: the header's release must be 1 or 2, then match the name's release, then every
// stamp must be save-compatible, and only then does the layout check run.
int save_check_export(const save_dir* dir, char* msg, std::size_t msg_size) {
  const dir_name name(dir);
  const int name_release = save_release_of(name.text);
  // Used only in the mismatch message, where a name of neither release reads "neither release".
  const char* name_release_text = name_release ? save_release_name(name_release) : "neither release";
  if (dir->release != 1 && dir->release != 2)
    return msg_fail(msg, msg_size, "its header names release %u, which is neither KR (1) nor JP (2)",
                    unsigned(dir->release));
  // A header of 1 or 2 on a name of neither release lands here, since the name's release is then
  // 0.
  if (dir->release != name_release)
    return msg_fail(msg, msg_size, "its header says %s, but the directory %s is %s's", save_release_name(dir->release),
                    name.text, name_release_text);
  // A stamp count above 32 is read as 32, so the loop stays inside stamps.
  const uint32_t stamps = dir->stamp_count > uint32_t(SAVE_MAX_STAMPS) ? uint32_t(SAVE_MAX_STAMPS) : dir->stamp_count;
  for (uint32_t i = 0; i < stamps; ++i) {
    const save_ext& s = dir->stamps[i];
    // Only the SAVE_EXT_COMPATIBLE bit is tested: a stamp with any other bits but not that one
    // fails.
    if (s.flags & SAVE_EXT_COMPATIBLE) continue;
    char ext[65] = {};
    std::memcpy(ext, s.name, strnlen(s.name, sizeof s.name));
    return msg_fail(msg, msg_size,
                    "it was written with the extension \"%s\", which is not save-compatible: the PS2 game can't "
                    "represent what it changed",
                    ext);
  }
  // The layout comes last, so a stamp problem is reported even when the files are also wrong.
  return save_check_layout(dir, msg, msg_size);
}
