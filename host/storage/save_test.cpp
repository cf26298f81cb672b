/*
 * Tests the save directory record and its save file: editing operations and their limits, the
 * release of directory names, the conversion to card time, the encoder's exact byte layout, and
 * how the decoder refuses damaged, shortened or crafted files while leaving no stale files behind.
 * Disk tests cover writing through a temporary file, failures that must leave the old save intact,
 * writers killed part way, and where save files are stored. Offsets used in patches come from the
 * layout small_dir's comment gives: an 80-byte header, stamps, files, then an 8-byte hash trailer.
 */
#include "host/storage/save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/storage/mc_card.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"

namespace save_test {

using brc_test::bytes;
using brc_test::pattern;
using brc_test::temp_dir;

constexpr char kKR[] = "BKSLPM-70913BRC";
constexpr char kJP[] = "BISLPS-28846BRC";

// Card time fields in declaration order, with the leading zero byte always 0.
card_time at(int year, int month, int day, int hour, int minute, int second) {
  return card_time{0, uint8_t(second), uint8_t(minute), uint8_t(hour), uint8_t(day), uint8_t(month), uint16_t(year)};
}

// Prints every field, the zero byte too, so comparing texts compares all eight bytes of a time.
std::string text(const card_time& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%u %04u-%02u-%02u %02u:%02u:%02u", t.zero, t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buf;
}

// A fixed-size name field up to its first NUL, or the whole field when it has none.
std::string name_of(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The first difference between two directories, or "" when every field the save file carries matches.
std::string difference(const save_dir& a, const save_dir& b) {
  if (a.release != b.release) return "release";
  if (name_of(a.name, 32) != name_of(b.name, 32)) return "name";
  if (a.attribute != b.attribute) return "attribute";
  if (text(a.created) != text(b.created)) return "created";
  if (text(a.modified) != text(b.modified)) return "modified";
  if (a.stamp_count != b.stamp_count) return "stamp count";
  // Stamp names compare only up to their NUL; whole fields are compared separately where bytes
  // past it matter.
  for (uint32_t i = 0; i < a.stamp_count; ++i) {
    if (name_of(a.stamps[i].name, 64) != name_of(b.stamps[i].name, 64)) return "stamp name " + std::to_string(i);
    if (a.stamps[i].flags != b.stamps[i].flags) return "stamp flags " + std::to_string(i);
  }
  if (a.file_count != b.file_count) return "file count";
  for (int i = 0; i < a.file_count; ++i) {
    const save_file& x = a.files[i];
    const save_file& y = b.files[i];
    if (name_of(x.name, 32) != name_of(y.name, 32)) return "file name " + std::to_string(i);
    if (x.attribute != y.attribute) return "file attribute " + std::to_string(i);
    if (text(x.created) != text(y.created)) return "file created " + std::to_string(i);
    if (text(x.modified) != text(y.modified)) return "file modified " + std::to_string(i);
    if (x.data != y.data) return "file data " + std::to_string(i);
  }
  return "";
}

// Looks at all 16 slots, not just file_count, so data left in a slot past the count is caught too.
void expect_no_files(const save_dir& dir) {
  EXPECT_EQ(dir.file_count, 0);
  for (const save_file& f : dir.files) EXPECT_TRUE(f.data.empty()) << name_of(f.name, 32);
}

// The directory records are large; tests keep them on the heap.
std::unique_ptr<save_dir> new_dir(const char* name = kKR) {
  // make_unique value-initialises the record, so every field starts at zero before init sets the
  // name.
  auto dir = std::make_unique<save_dir>();
  save_dir_init(dir.get(), name);
  return dir;
}

void put(save_dir* dir, const char* name, const bytes& data, const card_time* created = nullptr,
         const card_time* modified = nullptr) {
  // A failed ASSERT ends only this helper, not the calling test.
  ASSERT_EQ(save_dir_put(dir, name, SAVE_FILE_ATTRIBUTE, created, modified, data.data(), uint32_t(data.size())), 0)
      << name;
}

bytes encode(const save_dir& dir) {
  bytes out;
  EXPECT_EQ(save_encode(&dir, &out), 0);
  return out;
}

struct decoded {
  int rc;
  std::string msg;
  uint32_t version;
};

// The version starts at 0xDEAD, so a test can tell whether the decoder wrote it.
decoded decode(const bytes& b, save_dir* dir) {
  char msg[256] = "";
  uint32_t version = 0xDEAD;
  int rc = save_decode(b.data(), b.size(), dir, &version, msg, sizeof msg);
  return {rc, msg, version};
}

// Puts a correct trailer back after a test patched the body.
void rehash(bytes* b) { le_put_u64(b->data() + b->size() - 8, xxh3_64(b->data(), b->size() - 8)); }

void append(bytes* b, std::initializer_list<uint8_t> more) { b->insert(b->end(), more); }
// Pads a name with zeros to its field width; the name must not be longer than the field.
void append_name(bytes* b, const char* name, std::size_t field) {
  std::size_t n = std::strlen(name);
  b->insert(b->end(), name, name + n);
  b->insert(b->end(), field - n, 0);
}

// Decoder messages shared by the damage tests.
const char* const kHashMsg = "its hash doesn't match its contents (the file is damaged)";
const char* const kHeaderMsg = "its header is damaged";
const char* const kStampsMsg = "its extension list is damaged";
const char* const kFilesMsg = "its file list is damaged";

// One stamp "ext01" and two files, "DATA" (5 bytes) and "MORE" (3 bytes):
//   0 header, 80 stamp (16 bytes), 96 DATA (56 + 8), 160 MORE (56 + 4), 220 trailer; 228 bytes.
std::unique_ptr<save_dir> small_dir() {
  auto dir = new_dir();
  dir->created = at(2004, 5, 6, 7, 8, 9);
  dir->modified = at(2004, 6, 7, 8, 9, 10);
  // One stamp of 16 bytes: 4 for flags, 4 for the name's length, and "ext01" padded to 8.
  EXPECT_EQ(save_dir_touch(dir.get(), "ext01", SAVE_EXT_COMPATIBLE), 0);
  card_time c = at(2004, 1, 2, 3, 4, 5), m = at(2005, 2, 3, 4, 5, 6);
  // Both files use the same times; "DATA" takes a 56-byte entry plus 8 bytes for its 5 data bytes
  // padded to a multiple of 4.
  put(dir.get(), "DATA", {1, 2, 3, 4, 5}, &c, &m);
  put(dir.get(), "MORE", {7, 8, 9}, &c, &m);
  return dir;
}

// small_dir()'s save file with a patch, its hash put right again.
bytes small_file_patched(const std::function<void(bytes&)>& patch) {
  // The patch is applied after encoding and the hash rewritten, so only the decoder's field rules
  // can refuse the result.
  bytes b = encode(*small_dir());
  patch(b);
  rehash(&b);
  return b;
}

// ---- Byte layout and round trips -----------------------------------------------------------------

TEST(SaveEncode, EmptyDirectoryByteForByte) {
  auto dir = new_dir(kJP);
  dir->created = at(2004, 5, 6, 7, 8, 9);
  dir->modified = at(2023, 12, 31, 23, 59, 58);
  // Magic "BRCSAVE" and its NUL, version 1, release 2, the file list at offset 80 since there are
  // no stamps, no files, no stamps, then the attribute 0x8427 little-endian and two zero bytes.
  bytes want = {'B', 'R', 'C', 'S', 'A', 'V', 'E', 0, 1, 0, 0, 0, 2,    0,    0, 0,
                80,  0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0x27, 0x84, 0, 0};
  append_name(&want, kJP, 32);
  // Each time takes 8 bytes: the zero byte, second, minute, hour, day, month, then the year low
  // byte first.
  append(&want, {0, 9, 8, 7, 6, 5, 0xD4, 0x07, 0, 58, 59, 23, 31, 12, 0xE7, 0x07});
  ASSERT_EQ(want.size(), 80u);
  want.resize(88);
  // The trailer is the xxh3-64 hash of everything before it, little-endian, making 88 bytes in
  // all.
  le_put_u64(want.data() + 80, xxh3_64(want.data(), 80));
  EXPECT_EQ(encode(*dir), want);
}

TEST(SaveEncode, StampAndFileByteForByte) {
  auto dir = new_dir();
  // Flags are stored as given, high bit included; the encoder does not filter them.
  ASSERT_EQ(save_dir_touch(dir.get(), "ext01", 0x80000001u), 0);
  card_time c = at(2004, 1, 2, 3, 4, 5), m = at(2005, 2, 3, 4, 5, 6);
  ASSERT_EQ(save_dir_put(dir.get(), "DATA", 0x1234, &c, &m, "\x01\x02\x03\x04\x05", 5), 0);

  bytes want = {'B', 'R', 'C', 'S', 'A', 'V', 'E', 0, 1, 0, 0, 0, 1,    0,    0, 0,
                96,  0,   0,   0,   1,   0,   0,   0, 1, 0, 0, 0, 0x27, 0x84, 0, 0};
  append_name(&want, kKR, 32);
  // new_dir leaves both directory times at zero, so bytes 64 to 79 are all zero.
  want.resize(80);  // no times
  append(&want, {1, 0, 0, 0x80, 5, 0, 0, 0, 'e', 'x', 't', '0', '1', 0, 0, 0});
  append_name(&want, "DATA", 32);
  // A file entry: 32-byte name, attribute widened to 4 bytes, data size 5, then created and
  // modified times.
  append(&want, {0x34, 0x12, 0, 0, 5, 0, 0, 0});
  append(&want, {0, 5, 4, 3, 2, 1, 0xD4, 0x07, 0, 6, 5, 4, 3, 2, 0xD5, 0x07});
  // The 5 data bytes are padded with zeros to 8, keeping every entry 4-byte aligned.
  append(&want, {1, 2, 3, 4, 5, 0, 0, 0});
  ASSERT_EQ(want.size(), 160u);  // 80 header + 16 stamp + 64 file
  want.resize(168);
  le_put_u64(want.data() + 160, xxh3_64(want.data(), 160));
  EXPECT_EQ(encode(*dir), want);
}

TEST(SaveEncode, FullDirectoryRoundTrips) {
  // Every name and data length modulo 4, the longest stamp name, and the most of each record.
  auto dir = new_dir("BISLPS-28846BRCRP7");
  dir->attribute = 0xA5C3;
  dir->created = at(1999, 12, 31, 23, 59, 59);
  dir->modified = at(2100, 2, 28, 1, 2, 3);
  for (int i = 0; i < SAVE_MAX_STAMPS; ++i) {
    std::string name(std::size_t(i == 0 ? 63 : 1 + i % 7), char('a' + i % 26));
    name += std::to_string(i);
    if (name.size() > 63) name.resize(63);
    ASSERT_EQ(save_dir_touch(dir.get(), name.c_str(), uint32_t(i * 0x01010101u)), 0) << name;
  }
  for (int i = 0; i < SAVE_MAX_FILES; ++i) {
    // File 0 has the longest name, 31 characters; data length i * 37 leaves every remainder modulo
    // 4, since 37 leaves 1.
    std::string name = i == 0 ? std::string(31, 'N') : "f" + std::string(std::size_t(i), 'x');
    card_time c = at(2000 + i, 1 + i % 12, 1 + i, i, 2 * i, 3 * i), m = at(2010 + i, 12 - i % 12, 28 - i, 23 - i, i, i);
    ASSERT_EQ(save_dir_put(dir.get(), name.c_str(), uint16_t(0x8000 + i), &c, &m,
                           pattern(std::size_t(i * 37), i).data(), uint32_t(i * 37)),
              0);
  }
  bytes b = encode(*dir);
  save_dir back{};
  decoded got = decode(b, &back);
  ASSERT_EQ(got.rc, 0) << got.msg;
  EXPECT_EQ(got.version, 1u);
  EXPECT_EQ(difference(*dir, back), "");
  // Re-encoding the decoded record gives the very same bytes, so decoding loses nothing the
  // encoder writes.
  EXPECT_EQ(encode(back), b);
}

TEST(SaveDecode, BytesBetweenLastFileAndTrailerAreIgnored) {
  auto dir = small_dir();
  bytes b = encode(*dir);
  // Seven bytes are slipped in before the trailer and the hash rewritten; the file list still ends
  // where it did, so they are skipped.
  b.insert(b.end() - 8, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
  rehash(&b);
  save_dir back{};
  decoded got = decode(b, &back);
  ASSERT_EQ(got.rc, 0) << got.msg;
  EXPECT_EQ(difference(*dir, back), "");
}

// ---- Damaged files -------------------------------------------------------------------------------

TEST(SaveDecode, EveryDamagedByteIsCaught) {
  // The size the layout comment on small_dir gives: 220 bytes of content plus the 8-byte trailer.
  const bytes good = encode(*small_dir());
  ASSERT_EQ(good.size(), 228u);
  auto dir = new_dir();
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Low bit, high bit and all bits of every byte in turn.
    for (uint8_t mask : {0x01, 0x80, 0xFF}) {
      bytes b = good;
      b[i] ^= mask;
      // put replaces the same "STALE" entry each round, so every failing decode must clear it for
      // expect_no_files to pass.
      put(dir.get(), "STALE", {1, 2, 3});  // must not survive the failed decode
      decoded got = decode(b, dir.get());
      SCOPED_TRACE("byte " + std::to_string(i) + " mask " + std::to_string(mask));
      // A change in the 8-byte magic makes the file not a save file at all.
      if (i < 8) {
        EXPECT_EQ(got.rc, -2);
        EXPECT_EQ(got.msg, "not a brc save file");
      } else if (i < 12) {
        // The version is read before the hash is checked. Example: flipping bit 0 of byte 8 turns
        // version 1 into 0, which counts as not a save file (-2); mask 0x80 there gives 0x81,
        // another version (-3).
        uint32_t version = 1u ^ (uint32_t(mask) << (8 * (i - 8)));
        EXPECT_EQ(got.version, version);
        EXPECT_EQ(got.rc, version == 0 ? -2 : -3);
        EXPECT_EQ(got.msg, "it is save format version " + std::to_string(version) + ", and this build reads version 1");
      } else {
        EXPECT_EQ(got.rc, -2);
        EXPECT_EQ(got.msg, kHashMsg);
      }
      expect_no_files(*dir);
    }
  }
}

TEST(SaveDecode, EveryShortenedFileIsCaught) {
  const bytes good = encode(*small_dir());
  auto dir = new_dir();
  for (std::size_t n = 0; n < good.size(); ++n) {
    // Every prefix shorter than the full file: under 16 bytes the header cannot be recognised,
    // under 88 (80-byte header and trailer) it is cut short, and longer prefixes fail on the hash.
    bytes b(good.begin(), good.begin() + std::ptrdiff_t(n));
    decoded got = decode(b, dir.get());
    SCOPED_TRACE("length " + std::to_string(n));
    EXPECT_EQ(got.rc, -2);
    EXPECT_EQ(got.msg, n < 16 ? "not a brc save file" : n < 88 ? "the file is cut short" : kHashMsg);
    expect_no_files(*dir);
  }
}

TEST(SaveDecode, OtherVersions) {
  struct row {
    uint32_t version;
    std::size_t length;  // the version is judged before the length
    int rc;
  };
  // Version 2 on a 16-byte file still gives -3, and version 0 still gives -2 with a valid hash, so
  // the version is judged before the length and before the hash.
  for (const row& r : {row{2, 228, -3}, row{2, 16, -3}, row{0xFFFFFFFF, 228, -3}, row{0, 228, -2}, row{0, 16, -2}}) {
    bytes b = encode(*small_dir());
    // The hash is rewritten over the full file before the cut, so the full-length rows fail on the
    // version alone.
    le_put_u32(b.data() + 8, r.version);
    rehash(&b);
    b.resize(r.length);
    auto dir = new_dir();
    decoded got = decode(b, dir.get());
    SCOPED_TRACE("version " + std::to_string(r.version) + " length " + std::to_string(r.length));
    EXPECT_EQ(got.rc, r.rc);
    EXPECT_EQ(got.version, r.version);
    EXPECT_EQ(got.msg, "it is save format version " + std::to_string(r.version) + ", and this build reads version 1");
    expect_no_files(*dir);
  }
}

TEST(SaveDecode, CraftedFieldsWithAValidHash) {
  struct row {
    const char* what;
    std::function<void(bytes&)> patch;
    const char* msg;  // nullptr: still a valid file
  };
  // Writes one little-endian word into the small file at an offset; the hash is rewritten
  // afterwards.
  auto u32 = [](std::size_t at, uint32_t v) { return [=](bytes& b) { le_put_u32(b.data() + at, v); }; };
  // Offsets: 16 list start, 20 file count, 24 stamp count, 32 directory name, 84 the stamp's name
  // length, 96 and 160 the two file entries with their sizes 36 bytes in. A name length of 9 pads
  // to 12 and ends at 100, past the list at 96, while 8 ends exactly there; the second file's 5
  // bytes pad to 8 and end at 224, past the trailer at 220, while 4 ends on it.
  const row rows[] = {
      {"17 files", u32(20, 17), kHeaderMsg},
      {"huge file count", u32(20, 0xFFFFFFFF), kHeaderMsg},
      {"33 stamps", u32(24, 33), kHeaderMsg},
      {"list offset near 4 GiB", u32(16, 0xFFFFFFF8), kHeaderMsg},
      {"list offset inside the trailer", u32(16, 221), kHeaderMsg},
      {"list offset at the trailer, no files",
       [](bytes& b) {
         // A file list starting at the trailer with no files is valid; the stamp still fits before
         // it.
         le_put_u32(b.data() + 16, 220);
         le_put_u32(b.data() + 20, 0);
       },
       nullptr},
      {"empty directory name", [](bytes& b) { b[32] = 0; }, kHeaderMsg},
      {"unterminated directory name", [](bytes& b) { std::memset(b.data() + 32, 'A', 32); }, kHeaderMsg},
      {"31-character directory name", [](bytes& b) { std::memset(b.data() + 32, 'A', 31); }, nullptr},
      {"stamp name of 64", u32(84, 64), kStampsMsg},
      {"stamp name near 4 GiB", u32(84, 0xFFFFFFF8), kStampsMsg},
      {"stamp name past the list", u32(84, 9), kStampsMsg},
      {"stamp name up to the list", u32(84, 8), nullptr},
      {"second stamp past the list", u32(24, 2), kStampsMsg},
      {"file size near 4 GiB", u32(96 + 36, 0xFFFFFFF0), kFilesMsg},
      {"second file's data past the end", u32(160 + 36, 5), kFilesMsg},
      {"second file's data up to the trailer", u32(160 + 36, 4), nullptr},
      {"a third file past the end", u32(20, 3), kFilesMsg},
      {"second file's name empty", [](bytes& b) { b[160] = 0; }, kFilesMsg},
      {"second file's name unterminated", [](bytes& b) { std::memset(b.data() + 160, 'N', 32); }, kFilesMsg},
  };
  // Each failing row must also clear the STALE file; the rows marked nullptr must decode.
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const bytes b = small_file_patched(r.patch);
    auto dir = new_dir();
    put(dir.get(), "STALE", {1});
    decoded got = decode(b, dir.get());
    if (r.msg) {
      EXPECT_EQ(got.rc, -2);
      EXPECT_EQ(got.msg, r.msg);
      expect_no_files(*dir);
    } else {
      EXPECT_EQ(got.rc, 0) << got.msg;
    }
  }
}

TEST(SaveDecode, StampBoundaryIsReadExactly) {
  // A stamp whose name runs right up to the file list keeps every byte, terminated in memory.
  bytes b = encode(*small_dir());
  // Length 8 ends the stamp at 96, exactly where the file list starts, and the 8 name bytes have
  // no NUL.
  le_put_u32(b.data() + 84, 8);
  std::memcpy(b.data() + 88, "abcdefgh", 8);
  rehash(&b);
  auto dir = new_dir();
  ASSERT_EQ(decode(b, dir.get()).rc, 0);
  ASSERT_EQ(dir->stamp_count, 1u);
  // The decoder ends the name in memory although the file held no NUL for it.
  EXPECT_STREQ(dir->stamps[0].name, "abcdefgh");
  EXPECT_EQ(dir->file_count, 2);
  EXPECT_EQ(dir->files[1].data, (bytes{7, 8, 9}));
}

TEST(SaveDecode, StampNameLengthLimitHoldsEvenWhenTheBytesAreThere) {
  // A 63-character stamp takes 8 + 64 bytes, so a length of 64 still ends at the file list: only
  // the length rule refuses it.
  auto dir = new_dir();
  // A 63-character name pads to 64, so the stamp takes 8 + 64 bytes and the file list starts at 80
  // + 72 = 152.
  ASSERT_EQ(save_dir_touch(dir.get(), std::string(63, 's').c_str(), 1), 0);
  const bytes good = encode(*dir);
  ASSERT_EQ(le_u32(good.data() + 16), 152u);
  for (uint32_t len : {63u, 64u}) {
    bytes b = good;
    le_put_u32(b.data() + 84, len);
    // The padding byte after the 63 characters becomes 't': with length 63 it is padding and
    // dropped, with length 64 it would make a 64-character name, which the 1 to 63 rule refuses
    // even though the bytes are present.
    b[88 + 63] = 't';
    rehash(&b);
    auto back = new_dir();
    decoded got = decode(b, back.get());
    if (len == 63) {
      ASSERT_EQ(got.rc, 0) << got.msg;
      EXPECT_EQ(std::string(back->stamps[0].name), std::string(63, 's'));
    } else {
      EXPECT_EQ(got.rc, -2);
      EXPECT_EQ(got.msg, kStampsMsg);
    }
  }
}

TEST(SaveDecode, BytesAfterANamesNulAreDropped) {
  // A file may hold anything after the NUL that ends a name; the encoder writes zeros there. Decoding
  // drops those bytes, so a decoded record is what saving it and reading it back gives, and a card over
  // the file hashes as a card over that re-saved file does.
  struct row {
    const char* what;
    std::function<void(bytes&)> patch;
  };
  const row rows[] = {
      {"directory name", [](bytes& b) { std::memcpy(b.data() + 32 + 16, "left over", 9); }},
      {"file name", [](bytes& b) { std::memcpy(b.data() + 96 + 5, "junk\xFF", 5); }},
      {"stamp name with a NUL inside its length",
       [](bytes& b) {
         le_put_u32(b.data() + 84, 8);
         // A stamp length of 8 whose bytes hold a NUL after "ext": the name is "ext" and the rest
         // is dropped.
         std::memcpy(b.data() + 88, "ext\0junk", 8);
       }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const bytes b = small_file_patched(r.patch);
    auto first = new_dir();
    decoded got = decode(b, first.get());
    ASSERT_EQ(got.rc, 0) << got.msg;
    const bytes again = encode(*first);
    // Makes sure the patch really left bytes the encoder would not write.
    ASSERT_NE(again, b) << "the fixture must hold bytes the encoder does not write";
    auto second = new_dir();
    ASSERT_EQ(decode(again, second.get()).rc, 0);
    EXPECT_EQ(difference(*first, *second), "");
    // Whole fields, past the NUL too: these are what a card hashes.
    EXPECT_EQ(std::memcmp(first->name, second->name, sizeof first->name), 0);
    for (int i = 0; i < first->file_count; ++i)
      EXPECT_EQ(std::memcmp(first->files[i].name, second->files[i].name, 32), 0) << i;
    for (uint32_t i = 0; i < first->stamp_count; ++i)
      EXPECT_EQ(std::memcmp(first->stamps[i].name, second->stamps[i].name, 64), 0) << i;
    EXPECT_EQ(encode(*second), again);

    temp_dir tmp;
    char path[1100];
    // The file is stored under the KR system directory's name, so the card finds it as its one
    // directory.
    ASSERT_EQ(save_store_path(path, sizeof path, tmp.path().c_str(), kKR), 0);
    auto card_hash = [&](const bytes& file) {
      brc_test::write_file(path, file);
      mc_card* card = mc_card_open(tmp.path().c_str(), 1, nullptr);
      EXPECT_NE(card, nullptr);
      // A card that fails to open yields 0, after the failure has been recorded.
      if (!card) return uint64_t(0);
      EXPECT_EQ(mc_card_count(card), 1);
      const uint64_t hash = mc_card_hash(card);
      mc_card_close(card);
      return hash;
    };
    // A card over the patched file and a card over the re-saved file must hash alike.
    EXPECT_EQ(card_hash(b), card_hash(again));
  }
}

// ---- Editing the record --------------------------------------------------------------------------

TEST(SaveDir, InitSetsNameAttributeAndRelease) {
  save_dir dir{};
  // A file and stamps before init show that init frees the old data and clears the count.
  put(&dir, "OLD", {1, 2});
  dir.stamp_count = 3;
  save_dir_init(&dir, "BKSLPM-70913BRCRP4");
  EXPECT_STREQ(dir.name, "BKSLPM-70913BRCRP4");
  EXPECT_EQ(dir.release, 1);
  EXPECT_EQ(dir.attribute, SAVE_DIR_ATTRIBUTE);
  EXPECT_EQ(dir.stamp_count, 0u);
  EXPECT_EQ(text(dir.created), text(card_time{}));
  expect_no_files(dir);

  // A 40-character name is cut to 31, and a name of neither release gives release 0.
  const std::string long_name(40, 'L');
  save_dir_init(&dir, long_name.c_str());
  EXPECT_EQ(name_of(dir.name, 32), long_name.substr(0, 31));
  EXPECT_EQ(dir.release, 0);
  // nullptr gives an empty name but the directory attribute is still set.
  save_dir_init(&dir, nullptr);
  EXPECT_STREQ(dir.name, "");
  EXPECT_EQ(dir.attribute, SAVE_DIR_ATTRIBUTE);
}

TEST(SaveDir, ReleaseOfNames) {
  struct row {
    std::string name;
    int release;
  };
  // Both system names and each followed by "RP" and one digit; two digits, letters, lower case, a
  // trailing space or a sign all give 0.
  std::vector<row> rows = {{kKR, 1}, {kJP, 2}};
  for (int d = 0; d <= 9; ++d) {
    rows.push_back({std::string(kKR) + "RP" + std::to_string(d), 1});
    rows.push_back({std::string(kJP) + "RP" + std::to_string(d), 2});
  }
  for (const char* base : {kKR, kJP})
    for (const char* tail : {"RP10", "RPA", "RP", "R", "RP1 ", "X", "rp1", "RP-1"})
      rows.push_back({std::string(base) + tail, 0});
  // An empty name, a shortened or lower-case system name, another product code and "RP1" alone
  // give 0.
  for (const char* other : {"", "BKSLPM-70913BR", "bkslpm-70913brc", "BASLUS-00000BRC", "RP1"})
    rows.push_back({other, 0});
  for (const row& r : rows) EXPECT_EQ(save_release_of(r.name.c_str()), r.release) << r.name;
  EXPECT_EQ(save_release_of(nullptr), 0);

  EXPECT_STREQ(save_release_name(1), "KR (SLPM-709.13)");
  EXPECT_STREQ(save_release_name(2), "JP (SLPS-288.46)");
  EXPECT_STREQ(save_release_name(0), "unknown");
  EXPECT_STREQ(save_release_name(3), "unknown");
  EXPECT_STREQ(save_system_dir(1), kKR);
  EXPECT_STREQ(save_system_dir(2), kJP);
  EXPECT_EQ(save_system_dir(0), nullptr);
}

TEST(SaveDir, PutNameLimits) {
  auto dir = new_dir();
  const std::string ok(31, 'a'), too_long(32, 'b');
  // 31 characters fit, leaving the field's last byte for the NUL; 32 are refused.
  EXPECT_EQ(save_dir_put(dir.get(), ok.c_str(), 1, nullptr, nullptr, "x", 1), 0);
  EXPECT_EQ(save_dir_find(dir.get(), ok.c_str()), 0);
  EXPECT_EQ(save_dir_put(dir.get(), too_long.c_str(), 1, nullptr, nullptr, "y", 1), -1);
  EXPECT_EQ(dir->file_count, 1);
  EXPECT_EQ(save_dir_find(dir.get(), too_long.c_str()), -1);
  EXPECT_EQ(save_dir_find(dir.get(), ok.substr(0, 30).c_str()), -1);  // names match whole, not by prefix
  // nullptr with a non-zero size is refused; nullptr with size 0 is accepted below and empties the
  // data.
  EXPECT_EQ(save_dir_put(dir.get(), "nodata", 1, nullptr, nullptr, nullptr, 4), -1);  // no bytes to copy
  EXPECT_EQ(save_dir_put(dir.get(), nullptr, 1, nullptr, nullptr, "x", 1), -1);
  EXPECT_EQ(dir->file_count, 1);
}

TEST(SaveDir, PutReplacesOrAppendsUpToSixteen) {
  auto dir = new_dir();
  card_time c = at(2001, 2, 3, 4, 5, 6), m = at(2002, 3, 4, 5, 6, 7);
  // Sixteen files F0 to F15, file i holding 10 + i bytes.
  for (int i = 0; i < SAVE_MAX_FILES; ++i)
    put(dir.get(), ("F" + std::to_string(i)).c_str(), pattern(std::size_t(10 + i), i), &c, &m);
  ASSERT_EQ(dir->file_count, 16);

  // A 17th name is refused without touching anything.
  EXPECT_EQ(save_dir_put(dir.get(), "F16", 1, nullptr, nullptr, "z", 1), -1);
  EXPECT_EQ(dir->file_count, 16);
  EXPECT_EQ(save_dir_find(dir.get(), "F16"), -1);
  // The refused put left the last file's 25 bytes as they were.
  EXPECT_EQ(dir->files[15].data, pattern(25, 15));

  // An existing name is replaced in place; times are kept unless given.
  EXPECT_EQ(save_dir_put(dir.get(), "F7", 0x1111, nullptr, nullptr, "new", 3), 0);
  EXPECT_EQ(dir->file_count, 16);
  EXPECT_EQ(save_dir_find(dir.get(), "F7"), 7);
  EXPECT_EQ(dir->files[7].attribute, 0x1111);
  EXPECT_EQ(dir->files[7].data, (bytes{'n', 'e', 'w'}));
  EXPECT_EQ(text(dir->files[7].created), text(c));
  EXPECT_EQ(text(dir->files[7].modified), text(m));
  card_time m2 = at(2030, 1, 1, 0, 0, 0);
  // Only the modified time is given, so created keeps its old value while modified changes.
  EXPECT_EQ(save_dir_put(dir.get(), "F7", 0x1111, nullptr, &m2, nullptr, 0), 0);
  EXPECT_TRUE(dir->files[7].data.empty());
  EXPECT_EQ(text(dir->files[7].created), text(c));
  EXPECT_EQ(text(dir->files[7].modified), text(m2));
  // The neighbour is untouched by the in-place replacement.
  EXPECT_EQ(dir->files[8].data, pattern(18, 8));

  // A new entry after a removal starts clean, not with the leftovers of the slot.
  save_dir_remove(dir.get(), 15);
  EXPECT_EQ(save_dir_put(dir.get(), "NEW", 5, nullptr, nullptr, "q", 1), 0);
  EXPECT_EQ(dir->files[15].attribute, 5);
  EXPECT_EQ(text(dir->files[15].created), text(card_time{}));
  EXPECT_STREQ(dir->files[15].name, "NEW");
}

TEST(SaveDir, RemoveKeepsOrder) {
  auto dir = new_dir();
  for (const char* n : {"A", "B", "C", "D"}) put(dir.get(), n, {uint8_t(n[0])});
  // Removing index 1 moves C and D down one slot each.
  save_dir_remove(dir.get(), 1);
  ASSERT_EQ(dir->file_count, 3);
  const char* want[] = {"A", "C", "D"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(dir->files[i].name, want[i]);
    EXPECT_EQ(dir->files[i].data, bytes{uint8_t(want[i][0])});
  }
  // The vacated slot past the new count holds no data.
  EXPECT_TRUE(dir->files[3].data.empty());
  // Indexes below 0 or at or past the count change nothing; 3 equals the count here.
  for (int bad : {-1, 3, 16, 1000}) save_dir_remove(dir.get(), bad);
  EXPECT_EQ(dir->file_count, 3);
  EXPECT_STREQ(dir->files[2].name, "D");
  save_dir_remove(dir.get(), 2);
  save_dir_remove(dir.get(), 0);
  ASSERT_EQ(dir->file_count, 1);
  EXPECT_STREQ(dir->files[0].name, "C");
}

TEST(SaveDir, TouchKeepsTheWeakestFlags) {
  auto dir = new_dir();
  // Flags are ANDed: 1 then 0 gives 0, and a later 1 cannot bring the bit back.
  EXPECT_EQ(save_dir_touch(dir.get(), "ext", 1), 0);
  EXPECT_EQ(save_dir_touch(dir.get(), "ext", 0), 0);
  EXPECT_EQ(save_dir_touch(dir.get(), "ext", 1), 0);  // once incompatible, always so
  ASSERT_EQ(dir->stamp_count, 1u);
  EXPECT_STREQ(dir->stamps[0].name, "ext");
  EXPECT_EQ(dir->stamps[0].flags, 0u);
  // "ex" is a prefix of "ext" but a separate stamp.
  EXPECT_EQ(save_dir_touch(dir.get(), "ex", 3), 0);  // a prefix is another extension
  EXPECT_EQ(dir->stamp_count, 2u);
}

TEST(SaveDir, TouchLimits) {
  auto dir = new_dir();
  // An empty name and a 64-character name are refused and leave no stamp.
  EXPECT_EQ(save_dir_touch(dir.get(), "", 1), -1);
  EXPECT_EQ(save_dir_touch(dir.get(), std::string(64, 'x').c_str(), 1), -1);
  EXPECT_EQ(dir->stamp_count, 0u);
  EXPECT_EQ(save_dir_touch(dir.get(), std::string(63, 'x').c_str(), 1), 0);
  // With the 63-character stamp at index 0, names "1" to "31" fill indexes 1 to 31, reaching 32.
  for (int i = 1; i < SAVE_MAX_STAMPS; ++i) ASSERT_EQ(save_dir_touch(dir.get(), std::to_string(i).c_str(), 1), 0);
  EXPECT_EQ(save_dir_touch(dir.get(), "one more", 1), -1);
  EXPECT_EQ(dir->stamp_count, 32u);
  // "31" sits at index 31; a full list still accepts changes to a known stamp.
  EXPECT_EQ(save_dir_touch(dir.get(), "31", 0), 0);  // a known stamp still updates when full
  EXPECT_EQ(dir->stamps[31].flags, 0u);
}

TEST(SaveDir, CopyIsDeepAndFreeKeepsTheRest) {
  auto src = small_dir();
  auto dst = new_dir("OTHER");
  // dst has five files but src has two, so the copy must empty slots 2 to 4.
  for (int i = 0; i < 5; ++i) put(dst.get(), ("X" + std::to_string(i)).c_str(), pattern(100, i));
  ASSERT_EQ(save_dir_copy(dst.get(), src.get()), 0);
  EXPECT_EQ(difference(*src, *dst), "");
  // Changing src's data after the copy leaves dst's byte at its copied value, so the data is not
  // shared.
  src->files[0].data[0] = 99;
  EXPECT_EQ(dst->files[0].data[0], 1);
  EXPECT_TRUE(dst->files[2].data.empty());

  // Free clears only files; name, stamps and times stay.
  save_dir_free(dst.get());
  expect_no_files(*dst);
  EXPECT_STREQ(dst->name, kKR);
  EXPECT_EQ(dst->stamp_count, 1u);
  EXPECT_EQ(text(dst->modified), text(src->modified));
}

// ---- Card time -----------------------------------------------------------------------------------

TEST(SaveTime, KnownInstants) {
  struct row {
    int64_t seconds;
    card_time want;
  };
  // Card time is nine hours ahead of UTC: 0 seconds gives hour 9; 54000 seconds is 15 hours, and
  // 15 + 9 = 24 makes the next day's midnight; -32400 is exactly midnight at the start of the zero
  // day, and one second less is the previous day. Negative seconds round down into earlier days,
  // and leap days of centuries divisible by 400 count while others do not.
  const row rows[] = {
      {0, at(1970, 1, 1, 9, 0, 0)},
      {53999, at(1970, 1, 1, 23, 59, 59)},
      {54000, at(1970, 1, 2, 0, 0, 0)},
      {-1, at(1970, 1, 1, 8, 59, 59)},
      {-32400, at(1970, 1, 1, 0, 0, 0)},
      {-32401, at(1969, 12, 31, 23, 59, 59)},
      {-86400, at(1969, 12, 31, 9, 0, 0)},
      {1709132399, at(2024, 2, 28, 23, 59, 59)},
      {1709132400, at(2024, 2, 29, 0, 0, 0)},
      {951795296, at(2000, 2, 29, 12, 34, 56)},
      {4107509999, at(2100, 2, 28, 23, 59, 59)},
      {4107510000, at(2100, 3, 1, 0, 0, 0)},
      {2147483647, at(2038, 1, 19, 12, 14, 7)},
      {-2209021200, at(1900, 1, 1, 0, 0, 0)},
      {-11671008772, at(1600, 2, 29, 6, 7, 8)},
      {253402268399, at(9999, 12, 31, 23, 59, 59)},
  };
  for (const row& r : rows) {
    card_time got;
    // Filled with 0xFF first, so a field the conversion never writes shows up.
    std::memset(&got, 0xFF, sizeof got);
    save_ps2_time(r.seconds, &got);
    EXPECT_EQ(text(got), text(r.want)) << r.seconds;
  }
  card_time got;
  // The extremes only need to finish without overflow; the hour staying under 24 is all that is
  // checked.
  save_ps2_time(INT64_MAX, &got);  // far beyond the card's years, but no overflow
  save_ps2_time(INT64_MIN, &got);
  EXPECT_LT(got.hour, 24);
}

TEST(SaveTime, EveryDayFrom1601To2400) {
  // Counted one day at a time with the Gregorian leap rule, at a different second of each day.
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = 1601, m = 1, d = 1;
  // The JST midnight where the count starts; each step adds one day of 86400 seconds.
  int64_t midnight = -11644506000;  // 1601-01-01 00:00:00 JST
  for (int64_t i = 0; y < 2401; ++i, midnight += 86400) {
    // Multiplying by 7919 and taking the remainder gives a different second of the day on each
    // step.
    int64_t second = (i * 7919) % 86400;
    card_time got;
    save_ps2_time(midnight + second, &got);
    card_time want = at(y, m, d, int(second / 3600), int(second / 60 % 60), int(second % 60));
    ASSERT_EQ(text(got), text(want)) << midnight + second;
    // Moves to the next day, adding one to February in leap years.
    if (++d > month_days[m - 1] + (m == 2 && leap(y) ? 1 : 0)) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
  }
}

// ---- Save files on disk --------------------------------------------------------------------------

std::string slurp_msg(const std::function<int(char*, std::size_t)>& call, int* rc) {
  // Passes the callee a 2048-byte buffer and returns what it wrote.
  char msg[2048] = "";
  *rc = call(msg, sizeof msg);
  return msg;
}

TEST(SaveFile, WriteThenReadGivesTheSameDirectory) {
  temp_dir tmp;
  const std::string path = tmp.file("dir.brcsave").string();
  auto dir = small_dir();
  int rc = 0;
  std::string msg = slurp_msg([&](char* m, std::size_t n) { return save_write(path.c_str(), dir.get(), m, n); }, &rc);
  ASSERT_EQ(rc, 0) << msg;
  // The target holds exactly the encoder's bytes and the temporary file is gone.
  EXPECT_EQ(brc_test::read_file(path), encode(*dir));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  // Overwriting a save file replaces it whole.
  auto second = new_dir(kJP);
  put(second.get(), "ONLY", pattern(3000, 4));
  // A null message buffer with size 0 is accepted.
  ASSERT_EQ(save_write(path.c_str(), second.get(), nullptr, 0), 0);
  save_dir back{};
  uint32_t version = 0;
  msg = slurp_msg([&](char* m, std::size_t n) { return save_read(path.c_str(), &back, &version, m, n); }, &rc);
  ASSERT_EQ(rc, 0) << msg;
  EXPECT_EQ(version, 1u);
  // Reading back gives only the second directory, so nothing of the longer first file remains.
  EXPECT_EQ(difference(*second, back), "");
}

TEST(SaveFile, FailedWritesLeaveTheOldSave) {
  temp_dir tmp;
  const std::string path = tmp.file("dir.brcsave").string();
  auto old = small_dir();
  ASSERT_EQ(save_write(path.c_str(), old.get(), nullptr, 0), 0);
  const bytes old_bytes = brc_test::read_file(path);
  auto next = new_dir(kJP);
  int rc = 0;

  // The temporary file cannot be created: a folder is in its place.
  std::filesystem::create_directory(path + ".tmp");
  std::string msg = slurp_msg([&](char* m, std::size_t n) { return save_write(path.c_str(), next.get(), m, n); }, &rc);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(msg, "cannot write " + path + ".tmp: " + std::strerror(EISDIR));
  EXPECT_EQ(brc_test::read_file(path), old_bytes);
  std::filesystem::remove(path + ".tmp");

  // The disk is full: at once, and with half the file written.
  for (uint64_t room : {uint64_t(0), uint64_t(encode(*next).size() / 2)}) {
    brc_test::full_disk full(room);
    msg = slurp_msg([&](char* m, std::size_t n) { return save_write(path.c_str(), next.get(), m, n); }, &rc);
    EXPECT_EQ(full.refused(), 1) << room;
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(msg, "cannot write " + path + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(brc_test::read_file(path), old_bytes);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  }

  // The rename fails (the target is a folder with something in it); the temporary file goes.
  const std::string folder = tmp.file("folder").string();
  brc_test::write_file(folder + "/inside", "x");
  msg = slurp_msg([&](char* m, std::size_t n) { return save_write(folder.c_str(), next.get(), m, n); }, &rc);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(msg, "cannot write " + folder + ": " + std::strerror(EISDIR));
  EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));
  EXPECT_TRUE(std::filesystem::exists(folder + "/inside"));
}

TEST(SaveFile, PathLengthLimit) {
  // "<path>.tmp" must fit in 1,100 bytes: paths of up to 1,095 characters are tried.
  auto dir = small_dir();
  // 1095 characters plus ".tmp" and a NUL make exactly 1100; at 1096 and beyond the path is
  // refused before anything touches the system.
  for (std::size_t len : {1095u, 1096u, 1500u}) {
    std::string path = "/nonexistent-brc-folder/" + std::string(len - 24, 'p');
    ASSERT_EQ(path.size(), len);
    int rc = 0;
    std::string msg = slurp_msg([&](char* m, std::size_t n) { return save_write(path.c_str(), dir.get(), m, n); }, &rc);
    EXPECT_EQ(rc, -1);
    if (len <= 1095) {  // the system's reason follows: the folder is missing, or the name too long
      EXPECT_EQ(msg.rfind("cannot write " + path + ".tmp: ", 0), 0u) << msg;
    } else {
      EXPECT_EQ(msg, "the path " + path + " is too long");
    }
  }
}

TEST(SaveFile, ReadFailures) {
  temp_dir tmp;
  auto dir = new_dir();
  int rc = 0;
  auto read = [&](const std::string& path) {
    // A fresh STALE file before each read, so every failing read must clear the record.
    put(dir.get(), "STALE", {1});
    return slurp_msg([&](char* m, std::size_t n) { return save_read(path.c_str(), dir.get(), nullptr, m, n); }, &rc);
  };

  const std::string missing = tmp.file("missing.brcsave").string();
  EXPECT_EQ(read(missing), "cannot read " + missing + ": No such file or directory");
  EXPECT_EQ(rc, -1);
  expect_no_files(*dir);

  // Over 64 MiB is refused before anything is read; 64 MiB itself is read and judged.
  const std::string big = tmp.file("big.brcsave").string();
  brc_test::write_file(big, "");
  // One byte over the limit is refused from the size alone; at the limit the all-zero content
  // fails the magic instead (-2).
  std::filesystem::resize_file(big, SAVE_MAX_FILE_BYTES + 1);
  EXPECT_EQ(read(big), big + " is 67108865 bytes, more than the 64 MiB a save file may be");
  EXPECT_EQ(rc, -1);
  expect_no_files(*dir);
  std::filesystem::resize_file(big, SAVE_MAX_FILE_BYTES);
  EXPECT_EQ(read(big), "not a brc save file");
  EXPECT_EQ(rc, -2);

  // A readable file gets the decoder's verdict and version.
  bytes b = encode(*small_dir());
  // The hash is left stale on purpose: the version is judged first, so the result is -3 with the
  // file's version.
  le_put_u32(b.data() + 8, 7);
  const std::string newer = tmp.file("newer.brcsave").string();
  brc_test::write_file(newer, b);
  uint32_t version = 0;
  char msg[256];
  EXPECT_EQ(save_read(newer.c_str(), dir.get(), &version, msg, sizeof msg), -3);
  EXPECT_EQ(version, 7u);
  EXPECT_STREQ(msg, "it is save format version 7, and this build reads version 1");
}

TEST(SaveFile, KilledWriterLeavesOldOrNew) {
  // A writer killed at any moment leaves the target as it was or as it was to become.
  temp_dir tmp;
  const std::string path = tmp.file("dir.brcsave").string();
  auto old = small_dir();
  auto next = new_dir();
  // Sixteen files of 512 KiB make a write long enough to be interrupted part way.
  for (int i = 0; i < SAVE_MAX_FILES; ++i)
    put(next.get(), ("BIG" + std::to_string(i)).c_str(), pattern(std::size_t(512) << 10, uint32_t(100 + i)));
  const bytes old_bytes = encode(*old);

  brc_test::write_file(path, old_bytes);
  auto start = std::chrono::steady_clock::now();
  // One timed write sets the span; random delays reach up to one and a half times it, so some
  // kills come after the write is done.
  ASSERT_EQ(save_write(path.c_str(), next.get(), nullptr, 0), 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  // A fixed seed makes the delays the same on every run.
  std::mt19937 rng(20240229);
  std::uniform_int_distribution<int64_t> delay(0, took.count() * 3 / 2);
  for (int round = 0; round < 12; ++round) {
    brc_test::write_file(path, old_bytes);
    const int64_t wait_us = delay(rng);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child writes and exits with 0 on success, so a child that finished before the kill must
    // have succeeded.
    if (child == 0) _exit(save_write(path.c_str(), next.get(), nullptr, 0) == 0 ? 0 : 1);
    usleep(useconds_t(wait_us));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    auto back = std::make_unique<save_dir>();
    char msg[256] = "";
    // Whenever the kill lands, the target must read back as a valid file holding either the old
    // directory or the new one.
    ASSERT_EQ(save_read(path.c_str(), back.get(), nullptr, msg, sizeof msg), 0)
        << "after " << wait_us << " us: " << msg;
    const bool is_old = difference(*old, *back).empty();
    const bool is_new = difference(*next, *back).empty();
    EXPECT_TRUE(is_old || is_new) << "after " << wait_us << " us";
  }
}

// ---- Where save files live -----------------------------------------------------------------------

using brc_test::scoped_env;

TEST(SaveStore, DirJoinsWithOneSeparator) {
  struct row {
    const char* data;
    const char* want;
  };
  // A trailing separator is not doubled, a path ending in a backslash keeps it, and any other path
  // gets "/saves".
  for (const row& r :
       {row{"/d", "/d/saves"}, row{"/d/", "/d/saves"}, row{"C:\\d\\", "C:\\d\\saves"}, row{"rel", "rel/saves"}}) {
    char out[64];
    EXPECT_EQ(save_store_dir(out, sizeof out, r.data), 0) << r.data;
    EXPECT_STREQ(out, r.want);
    // Exactly enough room, and one byte less.
    const std::size_t need = std::strlen(r.want) + 1;
    // Room for the text and its NUL is enough; one byte less gives -1 and leaves out empty, which
    // the 'x' fill makes visible.
    EXPECT_EQ(save_store_dir(out, need, r.data), 0);
    EXPECT_STREQ(out, r.want);
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(save_store_dir(out, need - 1, r.data), -1);
    EXPECT_STREQ(out, "");
  }
}

TEST(SaveStore, DirDefaultsToTheUserDataFolder) {
  temp_dir home;
  // HOME points at a temporary folder and XDG_DATA_HOME is unset, so the default comes from HOME
  // alone.
  scoped_env set_home("HOME", home.path().c_str());
  scoped_env no_xdg("XDG_DATA_HOME", nullptr);
  char out[2048];
  ASSERT_EQ(save_store_dir(out, sizeof out, nullptr), 0);
#if defined(__APPLE__)
  EXPECT_EQ(std::string(out), home.path().string() + "/Library/Application Support/brc-circuit/saves");
#else
  EXPECT_EQ(std::string(out), home.path().string() + "/.local/share/brc-circuit/saves");
#endif
  // Without HOME the data folder is unknown: -1 and an empty out.
  scoped_env no_home("HOME", nullptr);
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(save_store_dir(out, sizeof out, nullptr), -1);
  EXPECT_STREQ(out, "");
}

TEST(SaveStore, PathOfADirectory) {
  const std::string want = "/s/BKSLPM-70913BRCRP2.brcsave";
  char out[64];
  ASSERT_EQ(save_store_path(out, sizeof out, "/s", "BKSLPM-70913BRCRP2"), 0);
  EXPECT_EQ(std::string(out), want);
  // The same room rule as the folder: exactly the length plus the NUL works, one byte less gives
  // -1 and an empty string.
  EXPECT_EQ(save_store_path(out, want.size() + 1, "/s", "BKSLPM-70913BRCRP2"), 0);
  EXPECT_EQ(std::string(out), want);
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(save_store_path(out, want.size(), "/s", "BKSLPM-70913BRCRP2"), -1);
  EXPECT_STREQ(out, "");
}

}  // namespace save_test
