#include "host/storage/disc_image.h"

#include <libchdr/cdrom.h>
#include <libchdr/chd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/common/message.h"
#include "host/storage/fs.h"

namespace {

constexpr uint32_t kUser = 2048;          // user bytes of a sector
constexpr uint32_t kRaw = 2352;           // a raw CD sector
constexpr uint32_t kMode2 = 2336;         // a Mode 2 sector without sync and header
constexpr uint32_t kBatch = 64;           // stored sectors read at once from a raw image
constexpr uint32_t kNoHunk = 0xFFFFFFFFu;
constexpr uint64_t kCueMax = 65536;       // a CUE sheet for one disc is a few hundred bytes
constexpr uint8_t kSync[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

// The CD track types a CHD can hold that carry 2,048-byte user data, and where that data sits.
struct chd_track_type {
  const char* name;
  uint32_t data_offset;
};
constexpr chd_track_type kTypes[] = {
    {"MODE1", 0}, {"MODE2_FORM1", 0}, {"MODE1_RAW", 16}, {"MODE2_RAW", 24}, {"MODE2", 8}, {"MODE2_FORM_MIX", 8},
};

}  // namespace

struct disc_image {
  char format[48] = {};
  uint32_t sectors = 0;
  FILE* file = nullptr;
  uint64_t start = 0;
  uint32_t sector_size = 0;  // 0 for a CHD
  uint32_t data_offset = 0;
  std::vector<uint8_t> raw;
  chd_file* chd = nullptr;
  uint64_t file_size = 0;  // of a CHD, for checking its hunk map's entries
  uint32_t unit_bytes = 0;
  uint32_t units_per_hunk = 0;
  uint32_t first_unit = 0;
  std::vector<uint8_t> hunk;
  uint32_t cached_hunk = kNoHunk;

  disc_image() = default;
  disc_image(const disc_image&) = delete;
  disc_image& operator=(const disc_image&) = delete;
  ~disc_image() {
    if (chd) chd_close(chd);
    if (file) std::fclose(file);
  }
};

namespace {

using image_ptr = std::unique_ptr<disc_image>;

struct msg_out {
  char* buf;
  std::size_t size;
};

// Sizes a buffer without letting an allocation failure escape as an exception.
bool take(std::vector<uint8_t>& v, std::size_t n) {
  try {
    v.resize(n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool read_at(FILE* f, uint64_t offset, void* out, std::size_t n) {
  return fs_seek(f, offset) == 0 && std::fread(out, 1, n, f) == n;
}

uint32_t clamp_u32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(v); }

// Opens a plain image or a CUE sheet's BIN. sector_size 0 means "detect" (no sheet); mode is the
// sheet's mode word or nullptr.
int open_plain(image_ptr& img, const char* path, uint32_t sector_size, uint64_t start, const char* mode,
               msg_out m) {
  uint64_t file_size = 0;
  img->file = fs_open_input(path, UINT64_MAX, "a disc image", &file_size, m.buf, m.size);
  if (!img->file) return -1;
  int64_t size = int64_t(file_size);

  auto raw_sector_16 = [&](uint8_t* mode_byte) {
    uint8_t head[16];
    if (!read_at(img->file, start + 16ull * kRaw, head, sizeof head)) return false;
    if (std::memcmp(head, kSync, sizeof kSync) != 0) return false;
    *mode_byte = head[15];
    return true;
  };
  auto set_raw = [&](uint8_t mode_byte) {
    img->sector_size = kRaw;
    img->data_offset = mode_byte == 2 ? 24 : 16;
    std::snprintf(img->format, sizeof img->format, "BIN (%s)",
                  mode ? mode : (mode_byte == 2 ? "MODE2/2352" : "MODE1/2352"));
  };

  uint8_t mode_byte = 0;
  if (sector_size == kMode2) {
    img->sector_size = kMode2;
    img->data_offset = 8;
    std::snprintf(img->format, sizeof img->format, "BIN (MODE2/2336)");
  } else if (sector_size == kRaw) {
    if (!raw_sector_16(&mode_byte))
      return msg_fail(m.buf, m.size, "%s has no raw CD sectors where its CUE sheet says", path);
    set_raw(mode_byte);
  } else if (sector_size == kUser) {
    img->sector_size = kUser;
    img->data_offset = 0;
    std::snprintf(img->format, sizeof img->format, "BIN (MODE1/2048)");
  } else if (uint64_t(size) % kRaw == 0 && raw_sector_16(&mode_byte)) {
    set_raw(mode_byte);
  } else {
    img->sector_size = kUser;
    img->data_offset = 0;
    std::snprintf(img->format, sizeof img->format, "ISO");
  }

  if (uint64_t(size) < start) return msg_fail(m.buf, m.size, "%s is shorter than its CUE sheet says", path);
  img->start = start;
  img->sectors = clamp_u32((uint64_t(size) - start) / img->sector_size);
  if (img->sector_size != kUser && !take(img->raw, std::size_t(kBatch) * img->sector_size))
    return msg_fail(m.buf, m.size, "out of memory");
  return 0;
}

// --- CUE sheets ----------------------------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads the next word of a line: blanks skipped, a quoted word up to its closing quote, an unquoted
// one up to a blank; at most room - 1 characters kept, the rest of the word skipped.
std::string token(const std::string& line, std::size_t& at, std::size_t room) {
  while (at < line.size() && is_blank(line[at])) ++at;
  std::string word;
  if (at < line.size() && line[at] == '"') {
    ++at;
    while (at < line.size() && line[at] != '"') {
      if (word.size() + 1 < room) word += line[at];
      ++at;
    }
    if (at < line.size()) ++at;  // the closing quote
  } else {
    while (at < line.size() && !is_blank(line[at])) {
      if (word.size() + 1 < room) word += line[at];
      ++at;
    }
  }
  return word;
}

const char* const kCueKeywords[] = {"FILE", "REM", "CATALOG", "TITLE", "PERFORMER", "CDTEXTFILE", "SONGWRITER"};

bool looks_like_cue(const uint8_t* head, std::size_t n) {
  std::size_t at = 0;
  if (n >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) at = 3;
  while (at < n && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  for (const char* kw : kCueKeywords) {
    std::size_t len = std::strlen(kw);
    if (at + len < n && std::memcmp(head + at, kw, len) == 0) {
      uint8_t c = head[at + len];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
    }
  }
  return false;
}

int open_cue(image_ptr& img, const char* path, msg_out m) {
  uint64_t sheet_size = 0;
  std::unique_ptr<FILE, int (*)(FILE*)> sheet(fs_open_input(path, kCueMax, "a CUE sheet", &sheet_size, m.buf, m.size),
                                              &std::fclose);
  if (!sheet) return -1;
  const int64_t size = int64_t(sheet_size);
  if (size < 1) return msg_fail(m.buf, m.size, "%s is not a CUE sheet", path);
  std::string text(std::size_t(size), '\0');
  if (!read_at(sheet.get(), 0, text.data(), text.size())) return msg_fail(m.buf, m.size, "cannot read %s", path);
  sheet.reset();
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

  std::string bin;
  std::string mode;
  uint32_t sector_size = 0;
  uint64_t start_frame = 0;
  bool have_track = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    std::size_t at = 0;
    std::string keyword = token(line, at, 64);
    if (keyword == "FILE") {
      if (!have_track) bin = token(line, at, 512);
    } else if (keyword == "TRACK") {
      if (have_track) break;  // only the first track is read
      token(line, at, 64);    // its number does not matter
      mode = token(line, at, 16);
      if (mode == "MODE1/2048") {
        sector_size = kUser;
      } else if (mode == "MODE2/2336") {
        sector_size = kMode2;
      } else if (mode == "MODE1/2352" || mode == "MODE2/2352") {
        sector_size = kRaw;
      } else {
        return msg_fail(m.buf, m.size,
                        "%s: track 1 is %s, not a data track the port reads "
                        "(MODE1/2048, MODE1/2352, MODE2/2336 or MODE2/2352)",
                        path, mode.c_str());
      }
      have_track = true;
    } else if (keyword == "INDEX" && have_track) {
      if (token(line, at, 64) != "01") continue;
      std::string msf = token(line, at, 64);
      unsigned mm = 0, ss = 0, ff = 0;
      if (std::sscanf(msf.c_str(), "%u:%u:%u", &mm, &ss, &ff) != 3)
        return msg_fail(m.buf, m.size, "%s: bad INDEX 01 \"%s\"", path, msf.c_str());
      start_frame = (uint64_t(mm) * 60 + ss) * 75 + ff;
    }
  }
  if (!have_track || bin.empty()) return msg_fail(m.buf, m.size, "%s names no FILE and TRACK", path);

  std::string bin_path;
  if (bin[0] == '/' || bin[0] == '\\' || (bin.size() > 1 && bin[1] == ':')) {
    bin_path = bin;
  } else {
    std::string sheet_path(path);
    std::size_t slash = sheet_path.find_last_of("/\\");
    if (slash != std::string::npos) bin_path = sheet_path.substr(0, slash + 1);
    bin_path += bin;
  }
  if (bin_path.size() >= 1024) return msg_fail(m.buf, m.size, "%s: the path of its BIN is too long", path);
  return open_plain(img, bin_path.c_str(), sector_size, start_frame * sector_size, mode.c_str(), m);
}

// --- CHD -----------------------------------------------------------------------------------------

// What a CD or DVD CHD can hold: a dual-layer DVD's bytes, and hunks of at least one sector and at
// most a few (chdman makes 19,584-byte hunks of eight CD frames, and a few KiB for a DVD). With these
// the hunk map has at most 4.7 million entries; a file beyond them is refused before anything is
// allocated for it.
constexpr uint64_t kMaxLogicalBytes = uint64_t(9) << 30;
constexpr uint32_t kMaxHunkBytes = 1u << 20;
// Metadata entries a CHD of a disc has: one per track, and a few others.
constexpr int kMaxMetadata = 256;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint64_t be64(const uint8_t* p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }

// libchdr trusts the header: it allocates the hunk map from the hunk count (in int arithmetic),
// follows the metadata chain without end, and reads without checking what it got. So the header is
// checked first against the file's real size: version 5 (chdman's since 2012; the older versions'
// hunk maps are not checked, so they are refused), hunk and unit sizes a disc uses, each codec named
// once, the hunk map and every metadata entry inside the file, and a chain that ends.
int check_chd(FILE* f, const char* path, msg_out m) {
  const int64_t file_size = fs_size(f);
  if (file_size < 0) return msg_fail(m.buf, m.size, "cannot read %s", path);
  const uint64_t size = uint64_t(file_size);
  uint8_t h[124] = {};
  if (size < 16 || !read_at(f, 0, h, 16)) return msg_fail(m.buf, m.size, "%s: damaged CHD header: cut short", path);
  const uint32_t length = be32(h + 8), version = be32(h + 12);
  if (version != 5) return msg_fail(m.buf, m.size, "%s: unsupported CHD version %u", path, version);
  if (length != sizeof h || size < length || !read_at(f, 0, h, length))
    return msg_fail(m.buf, m.size, "%s: damaged CHD header: cut short or of the wrong length", path);

  const uint64_t logical = be64(h + 32), map = be64(h + 40), meta = be64(h + 48);
  const uint32_t hunk_bytes = be32(h + 56), unit_bytes = be32(h + 60);
  if (hunk_bytes < kUser || hunk_bytes > kMaxHunkBytes)
    return msg_fail(m.buf, m.size, "%s: damaged CHD header: %u-byte hunks", path, hunk_bytes);
  if (unit_bytes == 0 || unit_bytes > hunk_bytes)
    return msg_fail(m.buf, m.size, "%s: damaged CHD header: %u-byte units in %u-byte hunks", path, unit_bytes,
                    hunk_bytes);
  if (logical > kMaxLogicalBytes)
    return msg_fail(m.buf, m.size, "%s: damaged CHD header: %llu bytes are more than a disc holds", path,
                    (unsigned long long)logical);
  // libchdr keeps one decoder a codec, set up and freed once for every slot that names it.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (be32(h + 16 + 4 * i) != 0 && be32(h + 16 + 4 * i) == be32(h + 16 + 4 * j))
        return msg_fail(m.buf, m.size, "%s: damaged CHD header: it names a codec twice", path);
  const uint64_t hunks = (logical + hunk_bytes - 1) / hunk_bytes;
  uint64_t map_bytes = hunks * 4;  // uncompressed: one 4-byte entry a hunk
  if (be32(h + 16) != 0) {
    // A compressed map: a 16-byte head whose first word is the length of the bits after it, and
    // whose bytes 12 to 14 are the widths of the fields read from those bits (a word at most).
    uint8_t head[16];
    if (map > size || size - map < sizeof head || !read_at(f, map, head, sizeof head))
      return msg_fail(m.buf, m.size, "%s: damaged CHD header: its hunk map lies outside the file", path);
    if (head[12] > 32 || head[13] > 32 || head[14] > 32)
      return msg_fail(m.buf, m.size, "%s: damaged CHD header: its hunk map is damaged", path);
    map_bytes = 16 + uint64_t(be32(head));
  }
  if (map > size || map_bytes > size - map)
    return msg_fail(m.buf, m.size, "%s: damaged CHD header: its hunk map lies outside the file", path);

  // The metadata chain: 16-byte entry heads (tag, flags and 24-bit length, next offset), each with
  // its data inside the file, ending in a zero offset.
  int entries = 0;
  for (uint64_t at = meta; at != 0; ++entries) {
    uint8_t head[16];
    if (entries == kMaxMetadata)
      return msg_fail(m.buf, m.size, "%s: damaged CHD header: its metadata does not end", path);
    if (at > size || size - at < sizeof head || !read_at(f, at, head, sizeof head) ||
        (be32(head + 4) & 0xFFFFFFu) > size - at - sizeof head)
      return msg_fail(m.buf, m.size, "%s: damaged CHD header: its metadata lies outside the file", path);
    at = be64(head + 8);
  }
  return 0;
}

// libchdr reads a hunk as its map entry says without checking the entry: a length beyond its hunk
// buffer, data outside the file, a hunk that is a copy of itself (endless recursion), or a CD
// codec's inner length beyond the hunk's data all make it read or write out of bounds. So the entry,
// and the entries of the hunks it copies, are checked before each read. Only a map that libchdr has
// decoded is looked at: 12-byte entries (codec or kind, 24-bit length, 48-bit offset, CRC) for a
// compressed CHD, 4-byte hunk numbers for an uncompressed one.
bool chd_hunk_ok(const disc_image* img, uint64_t hunk) {
  const chd_header* h = chd_get_header(img->chd);
  const uint64_t size = img->file_size, hunk_bytes = h->hunkbytes;
  if (hunk >= h->hunkcount || !h->rawmap) return false;
  if (h->mapentrybytes == 4) {
    const uint64_t at = uint64_t(be32(h->rawmap + 4 * hunk)) * hunk_bytes;  // 0: a hunk of zeros
    return at == 0 || (at <= size && hunk_bytes <= size - at);
  }
  if (h->mapentrybytes != 12) return false;
  for (;;) {
    const uint8_t* e = h->rawmap + 12 * hunk;
    const uint32_t length = uint32_t(e[1]) << 16 | uint32_t(e[2]) << 8 | e[3];
    const uint64_t at = uint64_t(be32(e + 4)) << 16 | uint64_t(e[8]) << 8 | e[9];
    if (e[0] == 5) {  // a copy of an earlier hunk (chdman refers only backwards)
      if (at >= hunk) return false;
      hunk = at;
      continue;
    }
    if (e[0] > 4 || length > hunk_bytes || at > size || length > size - at) return false;  // 4: stored as is
    if (e[0] == 4) return true;
    const uint32_t codec = h->compression[e[0]];
    if (codec == CHD_CODEC_NONE) return false;
    if (codec != CHD_CODEC_CD_LZMA && codec != CHD_CODEC_CD_ZLIB && codec != CHD_CODEC_CD_ZSTD) return true;
    // These CD codecs start with a bit a frame, then the length of the sector data's part.
    const uint32_t ecc = (h->hunkbytes / CD_FRAME_SIZE + 7) / 8, width = h->hunkbytes < 65536 ? 2 : 3;
    uint8_t b[3] = {};
    if (length < ecc + width || !read_at(img->file, at + ecc, b, width)) return false;
    const uint32_t base = width == 2 ? uint32_t(b[0]) << 8 | b[1] : uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2];
    return base <= length - ecc - width;
  }
}

int open_chd(image_ptr& img, const char* path, msg_out m) {
  uint64_t file_size = 0;
  img->file = fs_open_input(path, UINT64_MAX, "a disc image", &file_size, m.buf, m.size);
  if (!img->file) return -1;
  if (check_chd(img->file, path, m) != 0) return -1;
  img->file_size = uint64_t(fs_size(img->file));
  if (fs_seek(img->file, 0) != 0) return msg_fail(m.buf, m.size, "cannot read %s", path);
  chd_error err = chd_open_file(img->file, CHD_OPEN_READ, nullptr, &img->chd);
  if (err != CHDERR_NONE) {
    img->chd = nullptr;
    return msg_fail(m.buf, m.size, "%s: %s", path, chd_error_string(err));
  }
  const chd_header* header = chd_get_header(img->chd);

  char meta[256] = {};
  uint32_t len = 0;
  int track = 0, frames = 0, pregap = 0, postgap = 0;
  char type[32] = {}, subtype[32] = {}, pgtype[32] = {}, pgsub[32] = {};
  bool cd = false;
  auto fetch = [&](uint32_t tag) {
    len = 0;
    if (chd_get_metadata(img->chd, tag, 0, meta, 255, &len, nullptr, nullptr) != CHDERR_NONE) return false;
    meta[len < 255 ? len : 255] = 0;
    return true;
  };
  if (fetch(CDROM_TRACK_METADATA2_TAG)) {
    if (std::sscanf(meta, "TRACK:%d TYPE:%31s SUBTYPE:%31s FRAMES:%d PREGAP:%d PGTYPE:%31s PGSUB:%31s POSTGAP:%d",
                    &track, type, subtype, &frames, &pregap, pgtype, pgsub, &postgap) != 8)
      return msg_fail(m.buf, m.size, "%s: unreadable track metadata", path);
    cd = true;
  } else if (fetch(CDROM_TRACK_METADATA_TAG)) {
    if (std::sscanf(meta, "TRACK:%d TYPE:%31s SUBTYPE:%31s FRAMES:%d", &track, type, subtype, &frames) != 4)
      return msg_fail(m.buf, m.size, "%s: unreadable track metadata", path);
    cd = true;
  }

  if (cd) {
    const chd_track_type* found = nullptr;
    for (const auto& t : kTypes)
      if (std::strcmp(t.name, type) == 0) found = &t;
    if (!found || track != 1)
      return msg_fail(m.buf, m.size, "%s: track %d is %s, not a data track the port reads", path, track, type);
    img->data_offset = found->data_offset;
    // A pregap whose sectors are stored in the image comes before LBA 0.
    img->first_unit = pgtype[0] == 'V' && pregap > 0 ? uint32_t(pregap) : 0;
    img->sectors = int64_t(frames) - int64_t(img->first_unit) > 0 ? uint32_t(int64_t(frames) - img->first_unit) : 0;
    std::snprintf(img->format, sizeof img->format, "CHD (CD, %s)", type);
  } else {
    if (header->unitbytes != kUser) return msg_fail(m.buf, m.size, "%s is a CHD, but not of a CD or DVD", path);
    img->data_offset = 0;
    img->first_unit = 0;
    img->sectors = clamp_u32(header->logicalbytes / kUser);
    std::snprintf(img->format, sizeof img->format, "CHD (DVD)");
  }

  uint32_t hunk_bytes = header->hunkbytes;
  uint32_t unit_bytes = header->unitbytes;
  if (unit_bytes == 0 || hunk_bytes % unit_bytes != 0 || uint64_t(unit_bytes) < uint64_t(img->data_offset) + kUser)
    return msg_fail(m.buf, m.size, "%s: unsupported CHD layout (%u-byte hunks of %u-byte units)", path, hunk_bytes,
                    unit_bytes);
  img->unit_bytes = unit_bytes;
  img->units_per_hunk = hunk_bytes / unit_bytes;
  if (!take(img->hunk, hunk_bytes)) return msg_fail(m.buf, m.size, "out of memory");
  img->cached_hunk = kNoHunk;
  return 0;
}

}  // namespace

int disc_image_open(disc_image** out, const char* path, char* msg, std::size_t msg_size) {
  *out = nullptr;
  msg_out m{msg, msg_size};
  image_ptr img(new (std::nothrow) disc_image);
  if (!img) return msg_fail(msg, msg_size, "out of memory");

  uint8_t head[512];
  std::size_t got = 0;
  {
    // What the path is, first: a named pipe would block the read below until something wrote to it.
    uint64_t size = 0;
    std::unique_ptr<FILE, int (*)(FILE*)> f(fs_open_input(path, UINT64_MAX, "a disc image", &size, msg, msg_size),
                                            &std::fclose);
    if (!f) return -1;
    got = std::fread(head, 1, sizeof head, f.get());
  }

  int rc;
  try {
    if (got >= 8 && std::memcmp(head, "MComprHD", 8) == 0)
      rc = open_chd(img, path, m);
    else if (looks_like_cue(head, got))
      rc = open_cue(img, path, m);
    else
      rc = open_plain(img, path, 0, 0, nullptr, m);
  } catch (const std::bad_alloc&) {
    rc = msg_fail(msg, msg_size, "out of memory");
  }
  if (rc != 0) return -1;  // img's destructor releases whatever was opened
  *out = img.release();
  return 0;
}

int disc_image_read(disc_image* img, uint32_t lba, uint32_t count, void* out) {
  if (uint64_t(lba) + count > img->sectors) return -1;
  auto* dst = static_cast<uint8_t*>(out);

  if (img->chd) {
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t unit = uint64_t(lba) + i + img->first_unit;
      uint64_t hunk = unit / img->units_per_hunk;
      if (hunk >= kNoHunk) return -1;
      if (hunk != img->cached_hunk) {
        if (!chd_hunk_ok(img, hunk) || chd_read(img->chd, uint32_t(hunk), img->hunk.data()) != CHDERR_NONE) {
          img->cached_hunk = kNoHunk;
          return -1;
        }
        img->cached_hunk = uint32_t(hunk);
      }
      std::memcpy(dst + std::size_t(i) * kUser,
                  img->hunk.data() + (unit % img->units_per_hunk) * img->unit_bytes + img->data_offset, kUser);
    }
    return 0;
  }

  if (img->sector_size == kUser)
    return read_at(img->file, img->start + uint64_t(lba) * kUser, dst, std::size_t(count) * kUser) ? 0 : -1;

  while (count > 0) {
    uint32_t n = count < kBatch ? count : kBatch;
    if (!read_at(img->file, img->start + uint64_t(lba) * img->sector_size, img->raw.data(),
                 std::size_t(n) * img->sector_size))
      return -1;
    for (uint32_t i = 0; i < n; ++i)
      std::memcpy(dst + std::size_t(i) * kUser, img->raw.data() + std::size_t(i) * img->sector_size + img->data_offset,
                  kUser);
    dst += std::size_t(n) * kUser;
    lba += n;
    count -= n;
  }
  return 0;
}

int disc_image_read_cb(void* image, uint32_t lba, uint32_t count, void* out) {
  return disc_image_read(static_cast<disc_image*>(image), lba, count, out);
}

uint32_t disc_image_sectors(const disc_image* image) { return image->sectors; }

const char* disc_image_format(const disc_image* image) { return image->format; }

void disc_image_close(disc_image* image) { delete image; }
