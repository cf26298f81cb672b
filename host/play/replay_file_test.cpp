/*
 * Checks the file side of replays without a Core: generated records round-tripped through encode
 * and decode, the run-length input stream, the refusals the decoder gives before and after the
 * trailing hash, saving and opening on disk, build compatibility and the replay folder. Most bad
 * files are built byte by byte with `crafted`, which lays the header, extensions, cards, marks and
 * checks, stream and hash in the writer's order and hashes them as the writer does. Because the
 * hash still matches, each case reaches the parse checks behind it. Messages are compared as whole
 * strings, so any change of wording shows here.
 */
#include "host/play/replay_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/common/le.h"
#include "host/common/xxh.h"
#include "host/play/play_kit.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/fs_fault.h"

namespace replay_file_test {

using brc_test::bytes;
using brc_test::replay_image;
using brc_test::replay_ptr;
using brc_test::sample_build;

// The message for a file whose hash holds but whose contents don't parse; every row of
// MalformedContents expects it.
constexpr const char* kMalformed = "it is cut short or malformed";
// The message once the trailing XXH3-64 disagrees; EveryFlippedByteIsSeenByTheHash expects it for
// a flip at any byte from offset 12 on.
constexpr const char* kDamaged = "its hash doesn't match its contents (the file is damaged)";

// The decoder's message for the bytes ("" when they decode); the record in *out when asked for.
std::string decode_msg(const bytes& file, replay_ptr* out = nullptr) {
  char msg[256] = "";
  replay_ptr r(rp_decode(file.data(), file.size(), msg, sizeof msg));
  if (r && out) *out = std::move(r);
  // Moving the record into *out leaves r empty, so success is also read from *out.
  return r || (out && *out) ? "" : msg;
}

// Appends v as four little-endian bytes, the byte order of every word laid in these tests.
void put_u32(bytes& b, uint32_t v) {
  uint8_t w[4];
  le_put_u32(w, v);
  b.insert(b.end(), w, w + 4);
}

// A 32-byte zero-filled name field as the card records lay it; the name must fit in the 32 bytes.
bytes name32(const char* name) {
  bytes b(32, 0);
  std::memcpy(b.data(), name, std::strlen(name));
  return b;
}

// A 15-byte input record whose byte i is seed + i (mod 256). With seed 40, bytes 0 and 1 give
// buttons 40 | 41 << 8, byte 13 gives pads[1].analog and byte 14 gives unlock_bits 54, as
// AcceptedShapes reads them.
bytes input15(uint8_t seed) {
  bytes b(15);
  for (int i = 0; i < 15; ++i) b[std::size_t(i)] = uint8_t(seed + i);
  return b;
}

// A file put together part by part, hashed as the writer hashes it, so that each case reaches the
// checks after the hash.
struct crafted {
  // The number of header bytes laid, zero past the words image() sets; 128 is the smallest the
  // decoder takes and 127 is refused.
  uint32_t header_size = 128;
  // Lets the header claim a size other than the bytes actually laid, such as one far past the end
  // of the file.
  uint32_t header_word = 0;  // written at offset 16 in place of header_size when not 0
  uint32_t fields = 0;
  uint32_t ext_count = 0, check_count = 0, mark_count = 0;
  bytes extensions;
  // Each card is a present word and a directory count, so sixteen zero bytes are two absent cards.
  bytes cards = bytes(16, 0);  // both absent, no directories
  // Laid as given after the cards; its length need not agree with check_count and mark_count,
  // which lets the size checks be reached.
  bytes marks_checks;
  bytes stream;
  // When set, stream_size goes into the stream's size word in place of the stream's true length.
  bool stream_size_given = false;
  uint32_t stream_size = 0;

  // The size word comes just before the stream, and the whole is padded to four bytes before the
  // hash. With no extensions, checks or marks, that word sits at 128 + 16 = 144 and the stream
  // starts at 148.
  bytes image() const {
    bytes f(header_size, 0);
    std::memcpy(f.data(), "BRCRPLAY", 8);
    le_put_u32(&f[8], 1);
    le_put_u32(&f[12], 1);
    le_put_u32(&f[16], header_word ? header_word : header_size);
    le_put_u32(&f[20], 1);
    le_put_u32(&f[68], fields);
    le_put_u32(&f[72], ext_count);
    le_put_u32(&f[76], check_count);
    le_put_u32(&f[80], mark_count);
    f[84] = 60;
    f.insert(f.end(), extensions.begin(), extensions.end());
    f.insert(f.end(), cards.begin(), cards.end());
    f.insert(f.end(), marks_checks.begin(), marks_checks.end());
    put_u32(f, stream_size_given ? stream_size : uint32_t(stream.size()));
    f.insert(f.end(), stream.begin(), stream.end());
    while (f.size() % 4) f.push_back(0);
    f.resize(f.size() + 8);
    // The last eight bytes are the XXH3-64 of the padded image before them, so a flip anywhere in
    // it is caught.
    le_put_u64(&f[f.size() - 8], xxh3_64(f.data(), f.size() - 8));
    return f;
  }
  // One run: LEB128 bytes as given, then 15 input bytes.
  crafted& run(const bytes& leb, uint8_t seed = 1) {
    // The count bytes go in exactly as given, so overlong or unterminated LEB128 can be laid.
    stream.insert(stream.end(), leb.begin(), leb.end());
    const bytes in = input15(seed);
    stream.insert(stream.end(), in.begin(), in.end());
    return *this;
  }
};

// Card 1 present with one directory holding the files given as {name, word, size, data bytes}.
struct file_entry {
  const char* name;
  uint32_t word;
  uint32_t size;
  bytes data;
};
// Lays at most one directory's contents whatever dir_count says, and file_count is written as
// given, so a count can claim more entries than follow. Each file's data is padded to four bytes.
// In these tests a file word of 0x18497 comes with data bytes after the size and 0x8497 with none.
bytes card_with(uint32_t dir_count, const std::vector<file_entry>& files, uint32_t file_count) {
  bytes c;
  put_u32(c, 1);
  put_u32(c, dir_count);
  for (uint32_t d = 0; d < dir_count && d < 1; ++d) {
    const bytes n = name32("BKSLPM-70913BRC");
    c.insert(c.end(), n.begin(), n.end());
    put_u32(c, 0x8427);
    put_u32(c, file_count);
    for (const file_entry& f : files) {
      const bytes fn = name32(f.name);
      c.insert(c.end(), fn.begin(), fn.end());
      put_u32(c, f.word);
      put_u32(c, f.size);
      c.insert(c.end(), f.data.begin(), f.data.end());
      while (c.size() % 4) c.push_back(0);
    }
  }
  // The second card is always laid absent, as eight zero bytes.
  put_u32(c, 0);  // card 2 absent
  put_u32(c, 0);
  return c;
}

bool same_input(const session_input& a, const session_input& b) { return session_input_equal(a, b) != 0; }

TEST(ReplayFile, SyntheticReplayRoundTrips) {
  replay_build build = sample_build();
  build.extension_count = 2;
  std::snprintf(build.extensions[0], 64, "brc.fast");
  // 63 characters, the longest name that leaves room for the NUL in 64.
  std::snprintf(build.extensions[1], 64, "%s", std::string(63, 'x').c_str());
  replay_ptr r(rp_synthetic(build, 1000));
  ASSERT_TRUE(r);
  r->unlocks = 5;
  const bytes once = replay_image(r.get());
  replay_ptr back;
  ASSERT_EQ(decode_msg(once, &back), "");
  // Encoding the decoded record gives the first image byte for byte, so nothing the writer puts
  // out is lost on reading.
  EXPECT_EQ(replay_image(back.get()), once);

  EXPECT_EQ(rp_fields(back.get()), 1000u);
  int kinds[2] = {-1, -1};
  const char* names[RP_MAX_EXTENSIONS] = {};
  uint32_t count = 0;
  rp_host_config(back.get(), kinds, names, &count);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 0);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(names[0], "brc.fast");
  // Compares pointers: rp_host_config hands out names inside the replay's own build, not copies.
  EXPECT_EQ(names[1], rp_build(back.get()).extensions[1]);
  EXPECT_EQ(rp_unlocks(back.get()), 5u);
  EXPECT_EQ(std::memcmp(&rp_build(back.get()), &build, sizeof build), 0);
  // Fields asked in order, the pattern rp_input's cursor serves.
  for (uint32_t f = 0; f < 1000; ++f) {
    const session_input* a = rp_input(r.get(), f);
    const session_input* b = rp_input(back.get(), f);
    ASSERT_TRUE(a && b) << f;
    ASSERT_TRUE(same_input(*a, *b)) << "field " << f;
  }
  EXPECT_EQ(rp_input(back.get(), 1000), nullptr);
  // Out of order, through the search rather than the cursor.
  for (uint32_t f : {999u, 0u, 500u, 6u, 7u, 699u, 700u})
    EXPECT_EQ(rp_input(back.get(), f)->pads[0].buttons, uint16_t((f / 7) * 0x1111u)) << f;
  // In the generated input, player 2's analog flag changes between fields 699 and 700.
  EXPECT_EQ(rp_input(back.get(), 700)->pads[1].analog, 1);
  EXPECT_EQ(rp_input(back.get(), 699)->pads[1].analog, 0);

  uint32_t dirs = 0, files = 0;
  EXPECT_EQ(rp_card(back.get(), 0, &dirs), 1u);
  EXPECT_EQ(dirs, 1u);
  const replay_dir* dir = rp_card_dir(back.get(), 0, 0, &files);
  EXPECT_STREQ(dir->name, "BKSLPM-70913BRC");
  EXPECT_EQ(dir->attribute, 0x8427u);
  ASSERT_EQ(files, 2u);
  ASSERT_NE(dir->files[0].data, nullptr);
  EXPECT_EQ(dir->files[0].size, 5653u);
  // The saved data's byte k is 7 * k mod 256, so the last of the 5653 bytes is uint8_t(7 * 5652).
  EXPECT_EQ(dir->files[0].data[5652], uint8_t(7 * 5652));
  // The second file was generated by its size only, so its data stays null after decoding.
  EXPECT_EQ(dir->files[1].data, nullptr);
  EXPECT_EQ(dir->files[1].size, 61912u);
  EXPECT_EQ(rp_card(back.get(), 1, &dirs), 0u);
  ASSERT_EQ(rp_marks(back.get()), 1u);
  uint32_t field = 0, kind = 0;
  rp_mark_at(back.get(), 0, &field, &kind);
  EXPECT_EQ(field, 500u);
  EXPECT_EQ(kind, 1u);
  // Checks at 0, 60, …, 960 make 17; the last one is for field 960, and its hash is 960 XOR the
  // generator's constant.
  ASSERT_EQ(back->check_count, 17u);
  EXPECT_EQ(back->checks[16].field, 960u);
  EXPECT_EQ(back->checks[16].hash, 960 ^ 0x1234567890ABCDEFull);
}

TEST(ReplayFile, EqualInputsAreOneRunInMemoryAndInTheFile) {
  replay_ptr r(rp_new());
  session_input in{};
  in.pads[0].buttons = 0x40;
  // Three hundred equal pushes extend one run instead of adding runs.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(rp_push_input(r.get(), in), 0);
  EXPECT_EQ(r->run_count, 1u);
  const bytes f = replay_image(r.get());
  // Header, two absent cards, then the stream: LEB128(300) is two bytes.
  ASSERT_GE(f.size(), 148u);
  // Stream size 17 is two LEB128 bytes plus the 15 input bytes; 300 is 0x2C with the continuation
  // bit (0xAC), then 300 >> 7 = 0x02.
  EXPECT_EQ(le_u32(&f[144]), 17u);
  EXPECT_EQ(f[148], 0xAC);
  EXPECT_EQ(f[149], 0x02);

  // A file holding the same input as two runs is written back as one.
  crafted c;
  c.fields = 5;
  c.run({2}, 9).run({3}, 9);
  replay_ptr two;
  ASSERT_EQ(decode_msg(c.image(), &two), "");
  // The decoder keeps the file's two runs as they are. Only the encoder merges equal neighbours,
  // so the image equals that of a single run of 5.
  EXPECT_EQ(two->run_count, 2u);
  crafted one;
  one.fields = 5;
  one.run({5}, 9);
  EXPECT_EQ(replay_image(two.get()), one.image());
}

TEST(ReplayFile, RefusalsBeforeTheContents) {
  replay_ptr r(rp_synthetic(sample_build(), 3));
  const bytes good = replay_image(r.get());
  // A 135-byte file is refused as not a replay, before the hash is looked at, rather than as
  // damaged.
  EXPECT_EQ(decode_msg(bytes(good.begin(), good.begin() + 135)), "it isn't a replay file");
  bytes magic = good;
  // Byte 7 is the last of the eight magic bytes.
  magic[7] = 'Z';
  EXPECT_EQ(decode_msg(magic), "it isn't a replay file");
  bytes format = good;
  // The format word at offset 8; a version other than the one this build reads is named in the
  // message.
  le_put_u32(&format[8], 2);
  EXPECT_EQ(decode_msg(format), "it is replay format version 2, and this build reads version 1");
}

TEST(ReplayFile, EveryFlippedByteIsSeenByTheHash) {
  // Small, with padding after an odd-sized file's data, an extension name and the stream.
  crafted c;
  c.fields = 4;
  c.ext_count = 1;
  put_u32(c.extensions, 3);
  c.extensions.insert(c.extensions.end(), {'a', 'b', 'c', 0});
  c.cards = card_with(1, {{"BKSLPM-70913BRC", 0x18497, 5, {1, 2, 3, 4, 5}}}, 1);
  c.run({4});
  const bytes good = c.image();
  ASSERT_EQ(decode_msg(good), "");
  // Bytes before 12 hold the magic and the format word, which are refused earlier with their own
  // messages. Every later flip, even in padding, the header size word or the hash itself, must
  // give kDamaged, so the hash is checked before anything after it is parsed.
  for (std::size_t i = 12; i < good.size(); ++i) {
    bytes bad = good;
    bad[i] ^= 0x10;
    ASSERT_EQ(decode_msg(bad), kDamaged) << "byte " << i;
  }
}

TEST(ReplayFile, MalformedContents) {
  // Each row builds a file with a matching hash. The wrapping rows pick counts whose byte size
  // overflows 32 bits to 8, the number of bytes given: 0x15555556 checks of 12 bytes and
  // 0x20000001 marks of 8 bytes each come to 2^32 + 8.
  const struct {
    const char* what;
    void (*make)(crafted&);
  } rows[] = {
      {"more fields claimed than the stream holds", [](crafted& c) { c.fields = 3, c.run({2}); }},
      {"a run past the field count", [](crafted& c) { c.fields = 2, c.run({3}); }},
      {"a six-byte count", [](crafted& c) { c.fields = 1, c.run({0x81, 0x80, 0x80, 0x80, 0x80, 0x00}); }},
      {"a count whose fifth byte goes on", [](crafted& c) { c.fields = 1, c.run({0x81, 0x80, 0x80, 0x80, 0x80}); }},
      {"a run of no fields", [](crafted& c) { c.fields = 1, c.run({0}).run({1}); }},
      {"a run cut short", [](crafted& c) { c.fields = 1, c.run({1}), c.stream.pop_back(); }},
      {"a header size of 127", [](crafted& c) { c.header_size = 127; }},
      {"a header size past the end", [](crafted& c) { c.header_word = 0xFFFFFFF0; }},
      {"an extension name of 64", [](crafted& c) {
         c.ext_count = 1;
         // 64 name bytes leave no room for the NUL within 64.
         put_u32(c.extensions, 64);
         c.extensions.resize(68, 'x');
       }},
      {"17 extensions", [](crafted& c) {
         // One past RP_MAX_EXTENSIONS, each an empty name.
         c.ext_count = 17;
         for (int i = 0; i < 17; ++i) put_u32(c.extensions, 0);
       }},
      {"a 17th directory", [](crafted& c) { c.cards = card_with(17, {}, 0); }},
      {"a 17th file", [](crafted& c) { c.cards = card_with(1, {}, 17); }},
      {"file data of 2^32 - 1 bytes", [](crafted& c) {
         // The size word claims 2^32 - 1 bytes while 16 follow; padded to four, that size would
         // reach 2^32.
         c.cards = card_with(1, {{"BKSLPM-70913BRC", 0x18497, 0xFFFFFFFF, bytes(16, 0)}}, 1);
       }},
      {"checks whose size wraps", [](crafted& c) { c.check_count = 0x15555556, c.marks_checks = bytes(8, 0); }},
      {"marks whose size wraps", [](crafted& c) { c.mark_count = 0x20000001, c.marks_checks = bytes(8, 0); }},
      {"a stream of 2^32 - 1 bytes", [](crafted& c) {
         // The size word claims far more stream than the file holds.
         c.fields = 1, c.run({1}), c.stream_size_given = true, c.stream_size = 0xFFFFFFFF;
       }},
      {"a directory count near 2^32", [](crafted& c) { c.cards = card_with(0, {}, 0), le_put_u32(&c.cards[4], 0xFFFFFFFF); }},
  };
  for (const auto& row : rows) {
    crafted c;
    row.make(c);
    EXPECT_EQ(decode_msg(c.image()), kMalformed) << row.what;
  }
}

TEST(ReplayFile, AcceptedShapes) {
  // An empty stream for no fields.
  replay_ptr r;
  // The default crafted file: no fields, no extensions, both cards absent, an empty stream.
  ASSERT_EQ(decode_msg(crafted{}.image(), &r), "");
  EXPECT_EQ(rp_fields(r.get()), 0u);
  EXPECT_EQ(rp_input(r.get(), 0), nullptr);

  // A longer header's extra bytes are skipped.
  crafted wide;
  // The 72 header bytes past the 128 the decoder reads are skipped.
  wide.header_size = 200;
  wide.fields = 2;
  wide.run({2}, 40);
  ASSERT_EQ(decode_msg(wide.image(), &r), "");
  EXPECT_EQ(rp_input(r.get(), 1)->pads[0].buttons, 40 | 41 << 8);
  EXPECT_EQ(rp_input(r.get(), 1)->unlock_bits, 54);

  // A file recorded without its data keeps its size; the longest count in five bytes.
  crafted big;
  // A file word without data after the size: data stays null and only the size is kept.
  big.cards = card_with(1, {{"icon.bin", 0x8497, 61912, {}}}, 1);
  big.fields = 0xFFFFFFFF;
  // FF FF FF FF 0F is 2^32 - 1 in LEB128, the largest count five bytes hold, so a single run
  // covers every field.
  big.run({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 3);
  const bytes file = big.image();
  EXPECT_LE(file.size(), 256u);  // memory follows the file, not its 2^32 - 1 fields
  ASSERT_EQ(decode_msg(file, &r), "");
  uint32_t files = 0;
  const replay_dir* dir = rp_card_dir(r.get(), 0, 0, &files);
  ASSERT_EQ(files, 1u);
  EXPECT_EQ(dir->files[0].size, 61912u);
  EXPECT_EQ(dir->files[0].data, nullptr);
  EXPECT_EQ(r->run_count, 1u);
  // The last field, index 2^32 - 2, is found within that single run.
  ASSERT_NE(rp_input(r.get(), 0xFFFFFFFE), nullptr);
  EXPECT_EQ(rp_input(r.get(), 0xFFFFFFFE)->pads[1].analog, 3 + 13);
  EXPECT_EQ(rp_input(r.get(), 0xFFFFFFFF), nullptr);
}

TEST(ReplayFile, SaveAndOpen) {
  brc_test::temp_dir tmp;
  const std::string path = tmp.file("r.brcreplay").string();
  replay_ptr r(rp_synthetic(sample_build(), 61));
  char msg[256] = "";
  const uint64_t hash = 0xFEEDu;
  // The 61 generated fields carry checks at 0 and 60; rp_save adds {61, 0xFEED} because no check
  // is yet for field 61.
  ASSERT_EQ(rp_save(r.get(), path.c_str(), &hash, msg, sizeof msg), 0) << msg;
  replay_ptr back(rp_open(path.c_str(), msg, sizeof msg));
  ASSERT_TRUE(back) << msg;
  ASSERT_EQ(back->check_count, 3u);
  EXPECT_EQ(back->checks[2].field, 61u);
  EXPECT_EQ(back->checks[2].hash, 0xFEEDu);
  char text[256];
  EXPECT_EQ(rp_check(back.get(), 61, 0xFEED, text, sizeof text), 0);
  EXPECT_EQ(rp_check(back.get(), 61, 0xBEEF, text, sizeof text), -1);
  EXPECT_STREQ(text, "after the last field, field 61, the State Hash is 000000000000beef; recorded, it was 000000000000feed");
  EXPECT_EQ(rp_check(back.get(), 60, 1, text, sizeof text), -1);
  // The check at 60 holds 60 ^ 0x1234567890ABCDEF, whose low byte is 0xEF ^ 0x3C = 0xD3.
  EXPECT_STREQ(text, "before field 60, the State Hash is 0000000000000001; recorded, it was 1234567890abcdd3");
  EXPECT_EQ(rp_check(back.get(), 59, 1, text, sizeof text), 0);  // between checks

  // A write that fails leaves the old file whole and no temporary file.
  const bytes before = brc_test::read_file(path);
  replay_ptr other(rp_synthetic(sample_build(), 5000));
  {
    // Inside this scope the disk runs out of space, as the expected message shows.
    brc_test::full_disk full(100);
    EXPECT_EQ(rp_save(other.get(), path.c_str(), nullptr, msg, sizeof msg), -1);
  }
  EXPECT_EQ(std::string(msg), "cannot write " + path + ": No space left on device");
  EXPECT_EQ(brc_test::read_file(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  const std::string absent = tmp.file("no/such/folder/r.brcreplay").string();
  EXPECT_EQ(rp_save(r.get(), absent.c_str(), nullptr, msg, sizeof msg), -1);
  // The message names the .tmp path, the file the save opens first.
  EXPECT_EQ(std::string(msg), "cannot write " + absent + ".tmp: No such file or directory");
  // An over-long path is refused with its own message.
  EXPECT_EQ(rp_save(r.get(), std::string(1096, 'p').c_str(), nullptr, msg, sizeof msg), -1);
  EXPECT_STREQ(msg, "the path is too long");

  EXPECT_EQ(rp_open(absent.c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), "cannot read " + absent + ": No such file or directory");
  // A folder is refused as not being a regular file.
  EXPECT_EQ(rp_open(tmp.path().c_str(), msg, sizeof msg), nullptr);
  EXPECT_EQ(std::string(msg), "cannot read " + tmp.path().string() + ": it is a folder, not a file");
}

TEST(ReplayFile, Compatibility) {
  const replay_build run = sample_build(1);
  // Both sides start from one build, and each row changes one side or both. An empty expected
  // message means compatible, and msg must then stay empty. The boot message shows only the first
  // eight digest bytes, so the change at byte 31 doesn't appear.
  const struct {
    const char* what;
    void (*change)(replay_build& recorded, replay_build& here);
    const char* msg;
  } rows[] = {
      {"the same", [](replay_build&, replay_build&) {}, ""},
      {"another release", [](replay_build& r, replay_build&) { r.release = 2; },
       "it was recorded on the JP (SLPS-288.46) release, and this build of the port runs KR (SLPM-709.13): play it "
       "with a build made with -DBRC_VERSION=JP"},
      {"an unknown release", [](replay_build& r, replay_build& h) { r.release = 1, h.release = 9; },
       "it was recorded on the KR (SLPM-709.13) release, and this build of the port runs an unknown release: play "
       "it with a build made with -DBRC_VERSION=KR"},
      {"another boot ELF", [](replay_build& r, replay_build&) { r.boot_sha256[31] = 0xAA, r.boot_sha256[0] = 0xAB; },
       "it was recorded with another boot ELF (SHA-256 ab01020304050607...) than this disc's (0001020304050607...)"},
      {"another State Hash", [](replay_build& r, replay_build&) { r.state_hash_version = 2; },
       "its checks are State Hash version 2, and this build computes version 1"},
      {"another Core", [](replay_build& r, replay_build&) { r.core_build = 0x42; },
       "it was recorded with another build of the port's Core (Core build 0000000000000042; this one is "
       "0123456789abcdef), which may compute other fields from the same inputs: a replay plays only on the Core it "
       "was recorded with"},
      {"an extension this run lacks",
       [](replay_build& r, replay_build& h) {
         r.extension_count = 2, std::strcpy(r.extensions[0], "a"), std::strcpy(r.extensions[1], "b");
         h.extension_count = 1, std::strcpy(h.extensions[0], "a");
       },
       "it was recorded with the extension \"b\", which this run doesn't have active"},
      {"an extension the replay lacks",
       [](replay_build& r, replay_build& h) {
         r.extension_count = 1, std::strcpy(r.extensions[0], "b");
         h.extension_count = 2, std::strcpy(h.extensions[0], "c"), std::strcpy(h.extensions[1], "b");
       },
       "this run has the extension \"c\" active, and the replay was recorded without it"},
      {"extensions in another order",
       [](replay_build& r, replay_build& h) {
         // The same extensions in another order are compatible, so they are compared without
         // regard to order.
         r.extension_count = 2, std::strcpy(r.extensions[0], "a"), std::strcpy(r.extensions[1], "b");
         h.extension_count = 2, std::strcpy(h.extensions[0], "b"), std::strcpy(h.extensions[1], "a");
       },
       ""},
  };
  for (const auto& row : rows) {
    replay_build recorded = run, here = run;
    row.change(recorded, here);
    char msg[512] = "";
    EXPECT_EQ(rp_compatible(recorded, here, msg, sizeof msg), row.msg[0] ? -1 : 0) << row.what;
    EXPECT_STREQ(msg, row.msg) << row.what;
  }
}

TEST(ReplayFile, ReplayFolder) {
  const struct {
    const char* folder;
    const char* dir;
  } rows[] = {{"/d/data", "/d/data/replays"}, {"/d/data/", "/d/data/replays"}, {"C:\\d\\", "C:\\d\\replays"}};
  // A trailing separator isn't doubled, and a backslash folder keeps backslashes.
  char out[64];
  for (const auto& row : rows) {
    ASSERT_EQ(rp_dir(out, sizeof out, row.folder), 0) << row.folder;
    EXPECT_STREQ(out, row.dir);
  }
  // "/d/data/replays" is 15 characters, so 15 bytes leave no room for the NUL and 16 just fit.
  EXPECT_EQ(rp_dir(out, 15, "/d/data"), -1);
  EXPECT_EQ(rp_dir(out, 16, "/d/data"), 0);
  {
    // With no data folder given, the user data folder under XDG_DATA_HOME is used, with
    // brc-circuit/replays appended.
    brc_test::scoped_env xdg("XDG_DATA_HOME", "/x/share");
    ASSERT_EQ(rp_dir(out, sizeof out, nullptr), 0);
    EXPECT_STREQ(out, "/x/share/brc-circuit/replays");
  }
  // With neither HOME nor XDG_DATA_HOME set there is no user data folder, so rp_dir fails.
  brc_test::scoped_env home("HOME", nullptr), xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(rp_dir(out, sizeof out, nullptr), -1);
}

}  // namespace replay_file_test
