/*
 * Keeps a memory-card save directory in a save_dir record and turns it into and out of a single
 * save file. The editing functions add, replace and remove files and extension stamps, keeping
 * file_count and stamp_count as the bounds of the filled slots. save_encode writes an 80-byte
 * header, the stamp list, the file list and an xxh3_64 hash of all the bytes before that hash.
 * save_decode checks the magic, version, hash and every offset against the trailer before it fills
 * the record. save_write and save_read go through the fs helpers, and the store functions build
 * the folder and path a save is kept at.
 */
#include "host/storage/save.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <iterator>
#include <new>
#include <string>
#include <utility>

#include "host/common/le.h"
#include "host/common/message.h"
#include "host/common/xxh.h"
#include "host/storage/fs.h"
#include "host/storage/release.h"

namespace {

// The header holds the magic (bytes 0-7), version (8), release (12), file-list offset (16), file
// count (20), stamp count (24), attribute (28), directory name (32-63), created time (64) and
// modified time (72): 80 bytes in all.
constexpr uint8_t kMagic[8] = {'B', 'R', 'C', 'S', 'A', 'V', 'E', 0};
constexpr uint32_t kVersion = 1;
constexpr uint64_t kHeaderBytes = 80;
constexpr uint64_t kTrailerBytes = 8;
// A stamp record is its flags and name length as u32s, then the name padded to 4 bytes. A file
// record is a 32-byte name, the attribute at 32, the size at 36, the two times at 40 and 48, then
// the data from 56, padded to 4.
constexpr uint64_t kStampHead = 8;
constexpr uint64_t kFileHead = 56;
constexpr uint32_t kMaxStampName = 63;

// Rounds up to a multiple of 4; e.g. 5 becomes 8 and 8 stays 8.
uint64_t pad4(uint64_t n) { return (n + 3) & ~uint64_t(3); }

// Length of a fixed-size name field that should hold a NUL; never reads past the field.
std::size_t name_len(const char* name, std::size_t field) { return strnlen(name, field); }

// The file count as an index bound, whatever a caller may have left in the field.
int files_in(const save_dir* dir) {
  // Clamping to 0..SAVE_MAX_FILES keeps a negative or oversized count from indexing past files.
  return dir->file_count < 0 ? 0 : dir->file_count > SAVE_MAX_FILES ? SAVE_MAX_FILES : dir->file_count;
}
uint32_t stamps_in(const save_dir* dir) {
  return dir->stamp_count > uint32_t(SAVE_MAX_STAMPS) ? uint32_t(SAVE_MAX_STAMPS) : dir->stamp_count;
}

// Drops a vector's bytes and gives its memory back.
void release_data(std::vector<uint8_t>* data) { std::vector<uint8_t>().swap(*data); }

// Frees the data of every slot, not only the first file_count, and zeroes all names, times and
// stamps, so no unused slot holds stale contents.
void clear_dir(save_dir* dir) {
  for (save_file& f : dir->files) release_data(&f.data);
  dir->release = 0;
  std::memset(dir->name, 0, sizeof dir->name);
  dir->attribute = 0;
  dir->created = card_time{};
  dir->modified = card_time{};
  dir->file_count = 0;
  for (save_file& f : dir->files) {
    std::memset(f.name, 0, sizeof f.name);
    f.attribute = 0;
    f.created = card_time{};
    f.modified = card_time{};
  }
  dir->stamp_count = 0;
  for (save_ext& s : dir->stamps) s = save_ext{};
}

// Whether a fixed 32-byte name field read from a file holds a non-empty, terminated name.
bool name_field_ok(const uint8_t* p) { return p[0] != 0 && std::memchr(p, 0, 32) != nullptr; }

}  // namespace

// Eight bytes: zero, second, minute, hour, day and month, then the year as little-endian u16.
void save_time_put(uint8_t* p, const card_time& t) {
  p[0] = t.zero;
  p[1] = t.second;
  p[2] = t.minute;
  p[3] = t.hour;
  p[4] = t.day;
  p[5] = t.month;
  le_put_u16(p + 6, t.year);
}

card_time save_time_get(const uint8_t* p) {
  card_time t;
  t.zero = p[0];
  t.second = p[1];
  t.minute = p[2];
  t.hour = p[3];
  t.day = p[4];
  t.month = p[5];
  t.year = le_u16(p + 6);
  return t;
}

// ---- Directory records ---------------------------------------------------------------------------

void save_dir_init(save_dir* dir, const char* name) {
  // Clearing first means a reused record keeps no old files or stamps. The name is cut one byte
  // short of the field so a terminator always remains.
  clear_dir(dir);
  if (name) std::memcpy(dir->name, name, name_len(name, sizeof dir->name - 1));
  dir->attribute = SAVE_DIR_ATTRIBUTE;
  // The release is worked out from the name, so a directory that is not the game's gets 0.
  dir->release = save_release_of(dir->name);
}

// A name matches when it is a release's system directory exactly, or that directory plus "RP" and
// a single digit; e.g. "BKSLPM-70913BRCRP3" gives 1 and "BKSLPM-70913BRCRP12" gives 0.
int save_release_of(const char* name) {
  if (!name) return 0;
  for (int release = 1; release <= 2; ++release) {
    const char* system = save_system_dir(release);
    std::size_t n = std::strlen(system);
    if (std::strncmp(name, system, n) != 0) continue;
    const char* rest = name + n;
    if (rest[0] == 0) return release;
    if (rest[0] == 'R' && rest[1] == 'P' && rest[2] >= '0' && rest[2] <= '9' && rest[3] == 0) return release;
  }
  return 0;
}

const char* save_release_name(int release) {
  // "<id> (<product>)" for each built-in release, made once.
  static const std::array<std::string, std::size(brc_releases)> names = [] {
    std::array<std::string, std::size(brc_releases)> out;
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = std::string(brc_releases[i].id) + " (" + brc_releases[i].product + ")";
    return out;
  }();
  const struct release* r = release_by_value(release);
  // The release's position in brc_releases, found by pointer difference, picks its name.
  return r ? names[std::size_t(r - brc_releases)].c_str() : "unknown";
}

const char* save_system_dir(int release) {
  const struct release* r = release_by_value(release);
  return r ? r->system_dir : nullptr;
}

int save_dir_find(const save_dir* dir, const char* name) {
  if (!name) return -1;
  std::size_t len = std::strlen(name);
  // A name too long for the field can never be stored, so it is reported as missing without
  // searching.
  if (len >= sizeof dir->files[0].name) return -1;
  for (int i = 0; i < files_in(dir); ++i) {
    const save_file& f = dir->files[i];
    if (name_len(f.name, sizeof f.name) == len && std::memcmp(f.name, name, len) == 0) return i;
  }
  return -1;
}

int save_dir_put(save_dir* dir, const char* name, uint16_t attribute, const card_time* created,
                 const card_time* modified, const void* data, uint32_t size) {
  // Refuses a name that leaves no room for its terminator, and null data paired with a nonzero
  // size.
  if (!name || std::strlen(name) >= sizeof dir->files[0].name || (!data && size)) return -1;
  int index = save_dir_find(dir, name);
  // Replacing a file that already exists is still allowed when the directory is full.
  if (index < 0 && files_in(dir) >= SAVE_MAX_FILES) return -1;
  // Copy first, so that running out of memory leaves the directory as it was.
  std::vector<uint8_t> copy;
  try {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (size) copy.assign(bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  // A new file takes the next free slot; its times start zeroed and change below only when the
  // caller supplies them.
  if (index < 0) {
    index = files_in(dir);
    save_file& f = dir->files[index];
    release_data(&f.data);
    std::memset(f.name, 0, sizeof f.name);
    std::memcpy(f.name, name, std::strlen(name));
    f.created = card_time{};
    f.modified = card_time{};
    dir->file_count = index + 1;
  }
  save_file& f = dir->files[index];
  f.attribute = attribute;
  // A null time pointer leaves an existing file's time as it was.
  if (created) f.created = *created;
  if (modified) f.modified = *modified;
  // The swap hands over the copy, and the old data is released when the local vector goes out of
  // scope.
  f.data.swap(copy);
  return 0;
}

void save_dir_remove(save_dir* dir, int index) {
  int count = files_in(dir);
  if (index < 0 || index >= count) return;
  release_data(&dir->files[index].data);
  // Moving the later files down keeps their order; the vacated last slot is then emptied.
  for (int i = index; i + 1 < count; ++i) dir->files[i] = std::move(dir->files[i + 1]);
  save_file& last = dir->files[count - 1];
  release_data(&last.data);
  std::memset(last.name, 0, sizeof last.name);
  last.attribute = 0;
  last.created = card_time{};
  last.modified = card_time{};
  dir->file_count = count - 1;
}

int save_dir_touch(save_dir* dir, const char* name, uint32_t flags) {
  if (!name) return -1;
  std::size_t len = std::strlen(name);
  // An empty name is refused, as is one that leaves no room for a terminator.
  if (len == 0 || len >= sizeof dir->stamps[0].name) return -1;
  uint32_t count = stamps_in(dir);
  for (uint32_t i = 0; i < count; ++i) {
    save_ext& s = dir->stamps[i];
    if (name_len(s.name, sizeof s.name) == len && std::memcmp(s.name, name, len) == 0) {
      // Touching a stamp that already exists keeps only the flag bits set both before and now;
      // e.g. 0b110 touched with 0b011 leaves 0b010.
      s.flags &= flags;
      return 0;
    }
  }
  // A new stamp needs a free slot, whereas the search above lets an existing one be touched even
  // when all slots are full.
  if (count >= uint32_t(SAVE_MAX_STAMPS)) return -1;
  save_ext& s = dir->stamps[count];
  s = save_ext{};
  std::memcpy(s.name, name, len);
  s.flags = flags;
  dir->stamp_count = count + 1;
  return 0;
}

int save_dir_copy(save_dir* dst, const save_dir* src) {
  // Copying a record onto itself would clear the source first, so that case does nothing.
  if (dst == src) return 0;
  clear_dir(dst);
  dst->release = src->release;
  std::memcpy(dst->name, src->name, sizeof dst->name);
  dst->attribute = src->attribute;
  dst->created = src->created;
  dst->modified = src->modified;
  dst->stamp_count = src->stamp_count;
  for (int i = 0; i < SAVE_MAX_STAMPS; ++i) dst->stamps[i] = src->stamps[i];
  int count = files_in(src);
  // Names and times are copied for every slot, but data only for the first count slots.
  for (int i = 0; i < SAVE_MAX_FILES; ++i) {
    save_file& d = dst->files[i];
    const save_file& s = src->files[i];
    std::memcpy(d.name, s.name, sizeof d.name);
    d.attribute = s.attribute;
    d.created = s.created;
    d.modified = s.modified;
    if (i >= count) continue;
    try {
      d.data = s.data;
    } catch (const std::bad_alloc&) {
      // When memory runs out, the destination keeps the names and stamps copied so far but holds
      // no file data and has a file count of 0.
      save_dir_free(dst);
      return -1;
    }
  }
  dst->file_count = count;
  return 0;
}

void save_dir_free(save_dir* dir) {
  for (save_file& f : dir->files) release_data(&f.data);
  dir->file_count = 0;
}

void save_ps2_time(int64_t seconds, card_time* out) {
  // Split before adding the nine hours of JST, so no input can overflow.
  int64_t days = seconds / 86400;
  int64_t second_of_day = seconds % 86400;
  // Integer division truncates toward zero, so a negative remainder is moved into the previous
  // day; e.g. -1 second becomes day -1 at 86399 seconds, then 08:59:59 after the shift.
  if (second_of_day < 0) {
    second_of_day += 86400;
    days -= 1;
  }
  second_of_day += 32400;
  if (second_of_day >= 86400) {
    second_of_day -= 86400;
    days += 1;
  }
  // Civil date from days since 1970-01-01: 400-year eras of 146,097 days, each year counted from
  // March so the leap day falls at its end.
  int64_t z = days + 719468;
  // Subtracting 146096 first makes this floor division for negative z, so days before year 0 land
  // in the correct era.
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;                                       // 0..146096
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // 0..399
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // 0..365
  int64_t mp = (5 * doy + 2) / 153;                                     // 0..11, March first
  int64_t day = doy - (153 * mp + 2) / 5 + 1;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);

  out->zero = 0;
  out->second = uint8_t(second_of_day % 60);
  out->minute = uint8_t(second_of_day / 60 % 60);
  out->hour = uint8_t(second_of_day / 3600);
  out->day = uint8_t(day);
  out->month = uint8_t(month);
  // The conversion to 16 bits wraps any year outside 0..65535.
  out->year = uint16_t(year);
}

// ---- The save file -------------------------------------------------------------------------------

int save_encode(const save_dir* dir, std::vector<uint8_t>* out) {
  const int files = files_in(dir);
  const uint32_t stamps = stamps_in(dir);
  uint64_t stamp_bytes = 0;
  // All sizes are summed first so the output is allocated only once; a stamp name counts for at
  // most 63 bytes.
  for (uint32_t i = 0; i < stamps; ++i) stamp_bytes += kStampHead + pad4(name_len(dir->stamps[i].name, kMaxStampName));
  uint64_t file_bytes = 0;
  for (int i = 0; i < files; ++i) {
    // A size field holds 32 bits; the editing functions never make a larger file.
    if (dir->files[i].data.size() > UINT32_MAX) return -1;
    file_bytes += kFileHead + pad4(dir->files[i].data.size());
  }
  // For example, one stamp named "ABC" (8 + 4 bytes) and one 5-byte file (56 + 8) give a
  // list_offset of 92 and a total of 164.
  const uint64_t list_offset = kHeaderBytes + stamp_bytes;
  const uint64_t total = list_offset + file_bytes + kTrailerBytes;
  try {
    // Filling with zeros is what leaves the padding and the unused part of each name field zero.
    out->assign(total, 0);
  } catch (const std::bad_alloc&) {
    return -1;
  } catch (const std::length_error&) {
    return -1;
  }
  uint8_t* p = out->data();
  std::memcpy(p, kMagic, sizeof kMagic);
  le_put_u32(p + 8, kVersion);
  le_put_u32(p + 12, uint32_t(dir->release));
  le_put_u32(p + 16, uint32_t(list_offset));
  le_put_u32(p + 20, uint32_t(files));
  le_put_u32(p + 24, stamps);
  le_put_u16(p + 28, dir->attribute);
  // At most 31 bytes are copied, so the 32-byte field always ends in a zero.
  std::memcpy(p + 32, dir->name, name_len(dir->name, 31));
  save_time_put(p + 64, dir->created);
  save_time_put(p + 72, dir->modified);

  uint64_t at = kHeaderBytes;
  for (uint32_t i = 0; i < stamps; ++i) {
    const save_ext& s = dir->stamps[i];
    std::size_t len = name_len(s.name, kMaxStampName);
    le_put_u32(p + at, s.flags);
    le_put_u32(p + at + 4, uint32_t(len));
    std::memcpy(p + at + kStampHead, s.name, len);
    at += kStampHead + pad4(len);
  }
  for (int i = 0; i < files; ++i) {
    const save_file& f = dir->files[i];
    std::memcpy(p + at, f.name, name_len(f.name, 31));
    le_put_u16(p + at + 32, f.attribute);
    le_put_u32(p + at + 36, uint32_t(f.data.size()));
    save_time_put(p + at + 40, f.created);
    save_time_put(p + at + 48, f.modified);
    if (!f.data.empty()) std::memcpy(p + at + kFileHead, f.data.data(), f.data.size());
    at += kFileHead + pad4(f.data.size());
  }
  // The hash covers every byte before the trailer, the header included.
  le_put_u64(p + total - kTrailerBytes, xxh3_64(p, total - kTrailerBytes));
  return 0;
}

namespace {

// A name field as the encoder writes it: the name up to its first NUL within `length` bytes, zeros
// after it. Bytes a file holds past that NUL are no part of the name; kept, they would make a record
// differ from itself saved and read again, and a card's hash change with nothing changed.
void read_name(char* field, std::size_t field_size, const uint8_t* from, std::size_t length) {
  // Zeroing the whole field first gives the same bytes a freshly initialised record would hold.
  std::memset(field, 0, field_size);
  std::memcpy(field, from, strnlen(reinterpret_cast<const char*>(from), length));
}

}  // namespace

int save_decode(const uint8_t* bytes, std::size_t size, save_dir* dir, uint32_t* version, char* msg,
                std::size_t msg_size) {
  // The record is cleared here and again on every failure, so a caller never sees a half-read
  // directory.
  clear_dir(dir);
  auto fail = [&](int code, const char* text) {
    clear_dir(dir);
    msg_fail(msg, msg_size, "%s", text);
    return code;
  };
  const uint64_t n = size;
  // Sixteen bytes are enough for the magic and version. The full header size is checked only after
  // the version, so a file of another version gets a version message rather than a size message.
  if (n < 16 || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) return fail(-2, "not a brc save file");
  const uint32_t file_version = le_u32(bytes + 8);
  if (version) *version = file_version;
  if (file_version != kVersion) {
    msg_fail(msg, msg_size, "it is save format version %u, and this build reads version %u", file_version, kVersion);
    // Version 0 counts as damage (-2), and any other unknown version gives -3, which lets a caller
    // tell a different format from a broken file.
    return file_version == 0 ? -2 : -3;
  }
  if (n < kHeaderBytes + kTrailerBytes) return fail(-2, "the file is cut short");
  const uint64_t end = n - kTrailerBytes;  // where the trailer starts; nothing is read past it
  // The hash is checked before any field is used, so the checks that follow only ever see files
  // whose hash matches.
  if (le_u64(bytes + end) != xxh3_64(bytes, end))
    return fail(-2, "its hash doesn't match its contents (the file is damaged)");

  const uint64_t list_offset = le_u32(bytes + 16);
  const uint64_t files = le_u32(bytes + 20);
  const uint64_t stamps = le_u32(bytes + 24);
  // Counts larger than the arrays, and a list offset past the trailer, are refused before any slot
  // is filled.
  if (files > uint64_t(SAVE_MAX_FILES) || stamps > uint64_t(SAVE_MAX_STAMPS) || list_offset > end ||
      !name_field_ok(bytes + 32))
    return fail(-2, "its header is damaged");

  dir->release = int32_t(le_u32(bytes + 12));
  dir->attribute = le_u16(bytes + 28);
  read_name(dir->name, sizeof dir->name, bytes + 32, sizeof dir->name);
  dir->created = save_time_get(bytes + 64);
  dir->modified = save_time_get(bytes + 72);

  uint64_t at = kHeaderBytes;
  for (uint64_t i = 0; i < stamps; ++i) {
    // Every stamp must fit before list_offset, so the stamp list can never run into the file list.
    if (at + kStampHead > list_offset) return fail(-2, "its extension list is damaged");
    const uint64_t len = le_u32(bytes + at + 4);
    // Lengths over 63 are refused, matching the most the encoder writes.
    if (len > kMaxStampName || at + kStampHead + len > list_offset) return fail(-2, "its extension list is damaged");
    save_ext& s = dir->stamps[i];
    s.flags = le_u32(bytes + at);
    read_name(s.name, sizeof s.name, bytes + at + kStampHead, std::size_t(len));
    at += kStampHead + pad4(len);
  }
  dir->stamp_count = uint32_t(stamps);

  at = list_offset;
  for (uint64_t i = 0; i < files; ++i) {
    // Each record's head and data must end at or before the trailer. The sums are 64-bit, so a
    // 32-bit size cannot make them wrap.
    if (at + kFileHead > end || !name_field_ok(bytes + at)) return fail(-2, "its file list is damaged");
    const uint64_t data_size = le_u32(bytes + at + 36);
    if (at + kFileHead + data_size > end) return fail(-2, "its file list is damaged");
    save_file& f = dir->files[i];
    read_name(f.name, sizeof f.name, bytes + at, sizeof f.name);
    f.attribute = le_u16(bytes + at + 32);
    f.created = save_time_get(bytes + at + 40);
    f.modified = save_time_get(bytes + at + 48);
    try {
      const uint8_t* data = bytes + at + kFileHead;
      f.data.assign(data, data + data_size);
    } catch (const std::bad_alloc&) {
      return fail(-2, "out of memory");
    }
    // The count grows with each file read, so it stays the bound on filled slots.
    dir->file_count = int32_t(i + 1);
    at += kFileHead + pad4(data_size);
  }
  return 0;
}

int save_write(const char* path, const save_dir* dir, char* msg, std::size_t msg_size) {
  char temp[1100];
  // The temporary file's path is made from path and ".tmp", and a path too long for the buffer
  // fails before anything is written.
  if (fs_join(temp, sizeof temp, path, ".tmp", nullptr) != 0)
    return msg_fail(msg, msg_size, "the path %s is too long", path);
  std::vector<uint8_t> bytes;
  if (save_encode(dir, &bytes) != 0) return msg_fail(msg, msg_size, "out of memory");

  // Only a complete temporary file replaces the target, so the old save survives any failure.
  const char* failed = path;
  // failed starts as the target and is passed in so the call can name the path that failed; errno
  // then supplies the reason.
  if (fs_write_through(temp, path, bytes.data(), bytes.size(), &failed) == 0) return 0;
  return msg_fail(msg, msg_size, "cannot write %s: %s", failed, fs_reason(errno));
}

int save_read(const char* path, save_dir* dir, uint32_t* version, char* msg, std::size_t msg_size) {
  // Clearing first means a failed read also leaves an empty record.
  clear_dir(dir);
  std::vector<uint8_t> bytes;
  if (fs_read_input(path, SAVE_MAX_FILE_BYTES, "a save file", &bytes, msg, msg_size) != 0) return -1;
  return save_decode(bytes.data(), bytes.size(), dir, version, msg, msg_size);
}

int save_store_dir(char* out, std::size_t room, const char* data_dir) {
  char pref[1100];
  if (!data_dir) {
    if (fs_pref_dir(pref, sizeof pref) != 0) {
      // The output is emptied whenever there is room, so a caller never reads stale text.
      if (room) out[0] = 0;
      return -1;
    }
    data_dir = pref;
  }
  std::size_t len = std::strlen(data_dir);
  // Either separator counts; e.g. "/home/u/data" gets "/saves" added, while "C:\data\" gets just
  // "saves".
  bool ends_in_separator = len > 0 && (data_dir[len - 1] == '/' || data_dir[len - 1] == '\\');
  return fs_join(out, room, data_dir, ends_in_separator ? nullptr : "/", "saves");
}

int save_store_path(char* out, std::size_t room, const char* save_folder, const char* name) {
  // For example, folder "saves" and name "X" give "saves/X.brcsave"; a result that does not fit is
  // emptied and reported as -1.
  int n = std::snprintf(out, room, "%s/%s.brcsave", save_folder, name);
  if (n < 0 || std::size_t(n) >= room) {
    if (room) out[0] = 0;
    return -1;
  }
  return 0;
}
