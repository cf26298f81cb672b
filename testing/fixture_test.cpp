// The fixtures have to be right before any reader test built on them means anything: these tests
// check the images against the formats themselves, with parsers and references of their own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include <unistd.h>

#include "testing/disc_kit.h"
#include "testing/stored_png.h"
#include "testing/test_release.h"

// The ECC check of libchdr, an implementation independent of ours, driven by offset tables.
extern "C" int ecc_verify(const uint8_t* sector);

namespace brc_test {
namespace {

// Assembles a 32-bit value from the four bytes at `at`, lowest byte first, the order of the
// little-endian half of ISO 9660 fields and of the stored EDC. For example, bytes 01 02 00 00 give
// 0x201 = 513. The caller keeps at + 4 within b.
uint32_t le32_at(const bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The value of a "Name:   value" line of `chdman info`.
std::string info_field(const std::string& info, const std::string& name) {
  // Looks for the name just after a newline, so it only matches at the start of a line; a name on
  // the very first line of `info` is not found, and a missing field gives "".
  size_t at = info.find("\n" + name + ":");
  if (at == std::string::npos) return "";
  // at + name.size() + 2 steps past the newline, the name and the colon, and the search then skips
  // the padding blanks. For "\nUnit Size:     2,448 bytes\n" this leaves `at` on the '2'.
  at = info.find_first_not_of(' ', at + name.size() + 2);
  // On a last line with no newline, find gives npos, and substr then takes the rest of the text.
  return info.substr(at, info.find('\n', at) - at);
}

// A view into `image`, not a copy, so it is valid only while `image` lives. For example, index 2
// with size 2352 covers bytes 4704 to 7055.
std::span<const uint8_t> sector_of(const bytes& image, size_t index, size_t size) {
  return std::span(image).subspan(index * size, size);
}

// Turns a CUE mode such as MODE1/2048 into MODE1_2048, so it can serve as a gtest parameter name,
// which cannot contain '/'.
std::string format_name(sector_format f) {
  std::string name(cue_mode(f));
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

// ---- Temporary folders, files and commands --------------------------------------------------------

TEST(FixtureTempDir, IsFreshPerInstanceAndRemovedWithItsContents) {
  // Declared outside the inner scope so the path can still be checked after both temp_dirs are
  // destroyed.
  fs::path kept;
  {
    temp_dir a, b;
    EXPECT_NE(a.path(), b.path());
    ASSERT_TRUE(fs::is_directory(a.path()));
    EXPECT_TRUE(fs::is_empty(a.path()));
    EXPECT_EQ(a.file("X.BIN"), a.path() / "X.BIN");
    // Nested folders that did not exist before: removal must take a folder with contents, not only
    // an empty one.
    write_file(a.file("SUB/DEEPER/X.BIN"), "x");
    kept = a.path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(FixtureTempDir, IsKeptWhenBrcKeepTempIsSet) {
  // The guard is constructed before `t` and so destroyed after it, which keeps BRC_KEEP_TEMP set
  // while temp_dir's destructor runs.
  struct env_guard {
    env_guard() { setenv("BRC_KEEP_TEMP", "1", 1); }
    ~env_guard() { unsetenv("BRC_KEEP_TEMP"); }
  };
  fs::path kept;
  {
    env_guard keep;
    temp_dir t;
    write_file(t.file("X.BIN"), "x");
    kept = t.path();
  }
  EXPECT_TRUE(fs::exists(kept / "X.BIN"));
  // Nothing else removes the kept folder, so the test does it itself.
  fs::remove_all(kept);
}

TEST(FixtureFiles, WriteCreatesFoldersAndReadGivesTheBytesBack) {
  temp_dir t;
  // pattern(size, seed) is deterministic: the same seed gives the same bytes, and a shorter length
  // gives a prefix of the longer one, as checked below.
  bytes data = pattern(5000, 7);
  write_file(t.file("A/B/C.BIN"), data);
  EXPECT_EQ(read_file(t.file("A/B/C.BIN")), data);
  write_file(t.file("A/B/C.BIN"), "short");  // replaces, not appends
  EXPECT_EQ(read_text(t.file("A/B/C.BIN")), "short");
  // Reading a file that does not exist throws instead of returning nothing.
  EXPECT_THROW(read_file(t.file("MISSING")), std::runtime_error);

  EXPECT_EQ(pattern(64, 7), bytes(data.begin(), data.begin() + 64));
  EXPECT_NE(pattern(64, 8), pattern(64, 7));
}

TEST(FixtureRun, GivesTheExitStatusAndAllOutput) {
  // `kill -9 $$` kills the shell itself, so the expected 137 is 128 plus signal 9, the way a shell
  // reports a death by signal.
  struct {
    const char* command;
    int code;
    const char* log;
  } cases[] = {
      {"true", 0, ""},
      {"echo out; echo err >&2; exit 3", 3, "out\nerr\n"},
      {"kill -9 $$", 137, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    run_result r = run(c.command);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.ok(), c.code == 0);
    // `log` holds stdout and stderr together, in the order they were written.
    EXPECT_EQ(r.log, c.log);
  }
  // quote must turn the string into one shell word: the apostrophe, the double blank, the double
  // quotes and $HOME all come back unchanged through printf %s, which adds no newline.
  EXPECT_EQ(run("printf %s " + quote(std::string_view("it's  a \"b\" $HOME"))).log, "it's  a \"b\" $HOME");
  EXPECT_TRUE(have_tool("sh"));
  EXPECT_FALSE(have_tool("brc-no-such-tool"));
}

// ---- Disc trees and ISO images --------------------------------------------------------------------

// Paths of exactly 127 and 126 characters, of names as long as they can be: 30 characters for a
// folder, 31 for a file name with a point inside.
const std::string kLongDir =
    std::string(30, 'A') + "/" + std::string(30, 'B') + "/" + std::string(30, 'C') + "/DD";
// kLongDir is 30+1+30+1+30+1+2 = 95 characters, so this path is 95 + 1 + 27 + 4 = 127, and the
// next one 126.
const std::string kPath127 = kLongDir + "/" + std::string(27, 'F') + ".BIN";
const std::string kPath126 = kLongDir + "/" + std::string(26, 'G') + ".BIN";
// A file in the ninth folder level below the root.
const std::string kDeep = "L1/L2/L3/L4/L5/L6/L7/L8/L9/DEEP.BIN";

// A folder whose records fill three sectors, the ends of the first two unused (66-byte records).
constexpr int kManyFiles = 70;
// The file name is "EMPTY_FILE_NUMBER_000_PADS.BIN", 30 characters, or 32 with ";1". A record of
// 33 + 32 = 65 bytes is padded to 66, so 31 fit in a sector with 2 bytes left over. With the "."
// and ".." records that gives 72 = 31 + 31 + 10 records, spread over three sectors. The
// 35-character path fits the 40-byte buffer.
std::string many_name(int i) {
  char name[40];
  std::snprintf(name, sizeof name, "MANY/EMPTY_FILE_NUMBER_%03d_PADS.BIN", i);
  return name;
}

// Each entry covers a case the ISO tests check: a blank and two points in one name, an empty file,
// paths of 127 and 126 characters, nine folder levels, an empty folder (marked by a trailing '/'),
// and a lower-case name.
disc_tree sample_tree() {
  disc_tree tree = {
      {"SYSTEM.CNF", bytes{'B', 'O', 'O', 'T', '\n'}},
      {"README", pattern(10, 1)},
      {"TWO WORDS.V2.BIN", pattern(100, 2)},
      {"MOVIE/BIG.PSS", pattern(5000, 3)},
      {"MOVIE/ZERO.BIN", {}},
      {kPath127, pattern(2048, 4)},
      {kPath126, pattern(1, 5)},
      {kDeep, pattern(3000, 6)},
      {"EMPTY/", {}},
      {"lower.bin", pattern(20, 7)},
  };
  // Appended after the other entries, so the vector is not in sorted order; any order in the image
  // comes from the image builder.
  for (int i = 0; i < kManyFiles; ++i) tree.push_back({many_name(i), {}});
  return tree;
}

TEST(FixtureTree, RefusesPathsXorrisoWouldRewrite) {
  temp_dir t;
  // Each entry is written on its own and must throw, so every failure is caused by that one path.
  const disc_entry bad[] = {
      // names xorriso would shorten
      {std::string(31, 'N'), {}},
      {std::string(30, 'N') + ".", {}},
      {std::string(28, 'N') + ".BIN", {}},
      {"DIR/" + std::string(31, 'N') + "/X.BIN", {}},
      {"A.BIN;1", {}},
      {"A//B.BIN", {}},
      {"/A.BIN", {}},
      {"", {}},
      {"A/./B.BIN", {}},
      {"A/../B.BIN", {}},
      {"TAB\t.BIN", {}},
      {"DIR/", {1}},  // a folder with bytes
  };
  for (const disc_entry& e : bad) {
    SCOPED_TRACE(e.path);
    EXPECT_THROW(write_tree(t.path(), {e}), std::runtime_error);
  }
  // After the refusals, the whole sample tree is accepted into the same folder, the 127-character
  // path included.
  write_tree(t.path(), sample_tree());
  EXPECT_EQ(read_file(t.path() / kPath127), pattern(2048, 4));
  EXPECT_TRUE(fs::is_directory(t.path() / "EMPTY"));
}

TEST(FixtureIso, SectorSixteenIsThePrimaryVolumeDescriptor) {
  BRC_REQUIRE_TOOL("xorriso");
  temp_dir t;
  // The second volume ID is exactly 32 characters, the full field. The padded case must come out
  // 150 sectors longer than the bare one.
  struct {
    iso_options options;
    uint32_t padding;
  } cases[] = {
      {{.volume_id = "BRC_TEST", .pad = false}, 0},
      {{.volume_id = "a Volume ID with Blanks, 32 char", .pad = true}, 150},
  };
  // Set by the first, unpadded case and read by the second, so the order of the cases matters.
  size_t bare_sectors = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options.volume_id);
    fs::path iso = t.file(c.options.pad ? "padded.iso" : "bare.iso");
    make_iso(sample_tree(), iso, c.options);
    bytes image = read_file(iso);
    ASSERT_EQ(image.size() % 2048, 0u);
    ASSERT_GE(image.size(), 17u * 2048);
    // The descriptor at sector 16 starts at byte 32,768.
    const uint8_t* pvd = &image[16 * 2048];
    // Descriptor type 1, the standard identifier "CD001", then version 1.
    EXPECT_EQ(pvd[0], 1);
    EXPECT_EQ(std::string(pvd + 1, pvd + 6), "CD001");
    EXPECT_EQ(pvd[6], 1);
    // The volume identifier takes bytes 40 to 71, padded with blanks to 32 characters.
    std::string id(pvd + 40, pvd + 72);
    EXPECT_EQ(id, c.options.volume_id + std::string(32 - c.options.volume_id.size(), ' '));
    EXPECT_EQ(iso_volume_id(image), c.options.volume_id);
    // The volume space size at offset 80 must count every sector of the file, the padding
    // included.
    EXPECT_EQ(le32_at(image, 16 * 2048 + 80), image.size() / 2048) << "volume space size";
    if (c.padding == 0) {
      bare_sectors = image.size() / 2048;
    } else {
      EXPECT_EQ(image.size() / 2048, bare_sectors + c.padding);
    }
  }
  // 33 characters cannot fit the 32-byte field, so make_iso must throw.
  EXPECT_THROW(make_iso(sample_tree(), t.file("long.iso"), {.volume_id = std::string(33, 'V')}),
               std::runtime_error);
}

TEST(FixtureIso, RecordsCarryTheGivenNamesAndPointAtTheBytes) {
  BRC_REQUIRE_TOOL("xorriso");
  temp_dir t;
  const disc_tree tree = sample_tree();
  make_iso(tree, t.file("disc.iso"));
  const bytes image = read_file(t.file("disc.iso"));
  const std::vector<iso_record> records = iso_records(image);

  std::map<std::string, iso_record> files;
  std::set<std::string> dirs;
  for (const iso_record& r : records) {
    // A directory record's identifier starts at byte 33 of the record; this checks that
    // record_offset points at the record's real bytes.
    EXPECT_EQ(std::string(image.begin() + r.record_offset + 33,
                          image.begin() + r.record_offset + 33 + r.identifier.size()),
              r.identifier);
    if (r.is_dir)
      dirs.insert(r.path);
    else
      files.emplace(r.path, r);
  }
  std::set<std::string> expected_files;
  // Folders (a trailing '/') are left out; on the disc each file name gets the ";1" version
  // suffix.
  for (const disc_entry& e : tree)
    if (e.path.back() != '/') expected_files.insert(e.path + ";1");
  std::set<std::string> found_files;
  for (const auto& [path, r] : files) found_files.insert(path);
  EXPECT_EQ(found_files, expected_files);

  for (const disc_entry& e : tree) {
    if (e.path.back() == '/') continue;
    SCOPED_TRACE(e.path);
    const iso_record& r = files.at(e.path + ";1");
    ASSERT_EQ(r.size, e.data.size());
    // The file's extent is checked to lie within the image before its bytes are compared.
    ASSERT_LE(size_t(r.extent) * 2048 + r.size, image.size());
    EXPECT_TRUE(std::equal(e.data.begin(), e.data.end(), image.begin() + size_t(r.extent) * 2048));
  }
  // The paths in the records carry the ";1" suffix, so they are two characters longer than the
  // tree paths.
  EXPECT_EQ(files.at(kPath127 + ";1").path.size(), 127u + 2);
  EXPECT_EQ(files.at(kPath126 + ";1").path.size(), 126u + 2);
  EXPECT_TRUE(dirs.count("L1/L2/L3/L4/L5/L6/L7/L8/L9"));
  const auto many =
      std::find_if(records.begin(), records.end(), [](const iso_record& r) { return r.path == "MANY"; });
  ASSERT_NE(many, records.end());
  // The records of MANY fill three sectors, as worked out at many_name.
  EXPECT_EQ(many->size, 3u * 2048) << "the folder's records must cross sector ends";
  EXPECT_TRUE(files.count("README;1")) << "no point added to a name without one";
  EXPECT_TRUE(files.count("lower.bin;1")) << "case kept";
  ASSERT_TRUE(dirs.count("EMPTY"));
  // The empty folder has a record of its own but nothing below it.
  EXPECT_EQ(std::count_if(records.begin(), records.end(),
                          [](const iso_record& r) { return r.path.starts_with("EMPTY/"); }),
            0);
}

TEST(FixtureIso, FileDataFollowsTheSortedTreeInOrder) {
  BRC_REQUIRE_TOOL("xorriso");
  temp_dir t;
  make_iso(sample_tree(), t.file("disc.iso"));
  const std::vector<iso_record> records = iso_records(read_file(t.file("disc.iso")));

  // Within each folder the identifiers are in byte order.
  std::map<std::string, std::vector<std::string>> per_dir;
  // Strips the identifier from the path to get its parent prefix, such as "MOVIE/", or "" at the
  // root.
  for (const iso_record& r : records)
    per_dir[r.path.substr(0, r.path.size() - r.identifier.size())].push_back(r.identifier);
  for (const auto& [dir, ids] : per_dir) EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << dir;

  // Folders first; then files, each from its own sector on, in the order the walk meets them.
  // Empty files share the one sector between them.
  uint32_t last_dir = 0, empty_extent = 0;
  for (const iso_record& r : records) {
    if (r.is_dir)
      last_dir = std::max(last_dir, r.extent);
    else if (r.size == 0)
      empty_extent = r.extent;
  }
  // The shared empty-file sector must come after every folder.
  ASSERT_GT(empty_extent, last_dir);
  // The first file with data starts in the sector after the shared empty one.
  uint32_t next = empty_extent + 1;
  for (const iso_record& r : records) {
    if (r.is_dir || r.size == 0) continue;
    EXPECT_EQ(r.extent, next) << r.path;
    // Rounds up to whole sectors: 5000 bytes take (5000 + 2047) / 2048 = 3 sectors. This relies on
    // iso_records returning the records in walk order.
    next = r.extent + (r.size + 2047) / 2048;
  }
}

// The same content with a different modification time must give the same image, so file times must
// not reach the output.
TEST(FixtureIso, SameTreeGivesTheSameImage) {
  BRC_REQUIRE_TOOL("xorriso");
  temp_dir t;
  make_iso(sample_tree(), t.file("one.iso"));
  write_tree(t.file("two"), sample_tree());
  fs::last_write_time(t.file("two") / "SYSTEM.CNF",
                      fs::file_time_type::clock::now() - std::chrono::hours(50));
  make_iso(t.file("two"), t.file("two.iso"));
  // == inside EXPECT_TRUE reports only true or false on a failure, not the bytes of two images.
  EXPECT_TRUE(read_file(t.file("one.iso")) == read_file(t.file("two.iso")));
}

// The shared image is the one make_iso makes of the tree, made by the first call only, left whole
// (no private copy or tree folder behind it), and another for another tree or other options.
TEST(FixtureIso, SharedImageIsMadeOncePerTreeAndOptions) {
  BRC_REQUIRE_TOOL("xorriso");
  // Bytes of this process only, so that the first call here is the one that makes the image.
  const uint32_t seed = uint32_t(getpid());
  const disc_tree tree = {{"DATA.BIN", pattern(5000, seed)}};
  const fs::path first = shared_iso(tree);
  ASSERT_TRUE(fs::exists(first));
  const fs::file_time_type made = fs::last_write_time(first);
  EXPECT_EQ(shared_iso(tree), first);
  // An unchanged write time shows that the second call did not build the image again.
  EXPECT_EQ(fs::last_write_time(first), made) << "not made again";
  temp_dir t;
  make_iso(tree, t.file("own.iso"));
  EXPECT_TRUE(read_file(first) == read_file(t.file("own.iso")));
  // No file named after the image plus this process id, nor that name plus ".tree", may be left
  // beside the shared image.
  EXPECT_FALSE(fs::exists(first.string() + "." + std::to_string(getpid())));
  EXPECT_FALSE(fs::exists(first.string() + "." + std::to_string(getpid()) + ".tree"));

  const fs::path other_tree = shared_iso({{"DATA.BIN", pattern(5001, seed)}});
  const fs::path other_options = shared_iso(tree, {.volume_id = "OTHER"});
  EXPECT_NE(other_tree, first);
  EXPECT_NE(other_options, first);
  EXPECT_EQ(iso_volume_id(read_file(other_options)), "OTHER");

  // A synthetic release over the shared disc describes the same image as one over a disc of its own.
  test_release_options options;
  options.files = tree;
  // `own` builds its ISO at the given path, while `shared` and `again` both use shared_disc and
  // must end up with the same image file.
  const test_release own(t.file("release.iso"), options), shared(shared_disc, options), again(shared_disc, options);
  EXPECT_EQ(shared.iso(), again.iso());
  EXPECT_TRUE(read_file(shared.iso()) == read_file(own.iso()));
  ASSERT_EQ(shared.get()->count, own.get()->count);
  // The release describes the same disc: each item's name and LBA agree with those of the release
  // built on its own disc.
  for (size_t i = 0; i < own.get()->count; ++i) {
    EXPECT_STREQ(shared.get()->items[i].name, own.get()->items[i].name);
    EXPECT_EQ(shared.get()->items[i].lba, own.get()->items[i].lba);
  }
  // The shared images outlive temp_dir, so they are removed here.
  for (const fs::path& p : {first, other_tree, other_options, shared.iso()}) fs::remove(p);
}

// ---- Raw sectors and CUE sheets -------------------------------------------------------------------

TEST(FixtureRaw, MsfIsBcdMinutesSecondsFrames) {
  // 75 frames make a second: 166 = 2·75 + 16 gives 00:02:16, and 4500 = 60·75 gives 01:00:00. The
  // largest value, 449999 = 99·4500 + 59·75 + 74, gives 99:59:74.
  struct {
    uint32_t frames;
    std::array<uint8_t, 3> bcd;
    const char* text;
  } cases[] = {
      {0, {0x00, 0x00, 0x00}, "00:00:00"},    {150, {0x00, 0x02, 0x00}, "00:02:00"},
      {166, {0x00, 0x02, 0x16}, "00:02:16"},  {4499, {0x00, 0x59, 0x74}, "00:59:74"},
      {4500, {0x01, 0x00, 0x00}, "01:00:00"}, {449999, {0x99, 0x59, 0x74}, "99:59:74"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bcd_msf(c.frames), c.bcd) << c.frames;
    EXPECT_EQ(msf_text(c.frames), c.text);
  }
}

TEST(FixtureRaw, EdcIsTheCdRomCrc) {
  const std::string check = "123456789";
  // Checked against the CRC check value for "123456789"; empty input gives 0.
  EXPECT_EQ(edc(std::span(reinterpret_cast<const uint8_t*>(check.data()), check.size())), 0x6EC2EDC4u);
  EXPECT_EQ(edc({}), 0u);
}

struct layout_case {
  sector_format format;
  uint8_t mode;             // 0: no header in the sector
  // For example, the Mode 1 raw case covers [0, 2064), and its EDC sits at bytes 2064 to 2067.
  size_t edc_from, edc_to;  // EDC over [from, to), stored little-endian at `to`
};

// Lets gtest print the format name instead of the struct's raw bytes.
void PrintTo(const layout_case& c, std::ostream* os) { *os << format_name(c.format); }

class FixtureRawLayout : public ::testing::TestWithParam<layout_case> {};

// A 2,352-byte sector for ecc_verify: the 2,336-byte form gets its sync and header back, and Mode
// 2 sectors have the header zeroed, as their parities leave it out.
bytes for_ecc_check(sector_format f, std::span<const uint8_t> s) {
  // The 2,352-byte forms get no bytes added. The 2,336-byte form gets 16 zero bytes in front, so
  // its user data lands at the 2,352-byte offsets.
  bytes full(2352 - s.size(), 0);
  full.insert(full.end(), s.begin(), s.end());
  if (f != sector_format::mode1_2352) std::fill(full.begin() + 12, full.begin() + 16, 0);
  return full;
}

TEST_P(FixtureRawLayout, SyncHeaderUserDataEdcAndEcc) {
  const layout_case c = GetParam();
  const size_t size = sector_bytes(c.format), user = user_offset(c.format);
  const bytes iso = pattern(3 * 2048, 11);
  const bytes raw = to_raw(iso, c.format);
  ASSERT_EQ(raw.size(), 3 * size);
  const std::array<uint8_t, 12> sync = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  // With no pregap, LBA 0 carries the address 00:02:00 (150 frames), and the addresses count up by
  // one frame per sector.
  const std::array<uint8_t, 3> msf[] = {{0x00, 0x02, 0x00}, {0x00, 0x02, 0x01}, {0x00, 0x02, 0x02}};
  for (size_t lba = 0; lba < 3; ++lba) {
    SCOPED_TRACE(lba);
    std::span<const uint8_t> s = sector_of(raw, lba, size);
    EXPECT_TRUE(std::equal(s.begin() + user, s.begin() + user + 2048, iso.begin() + lba * 2048));
    // The 2,048-byte form holds user data only, so there is nothing else to check.
    if (c.format == sector_format::mode1_2048) continue;
    // Mode 0 stands for the 2,336-byte form, which has no sync or header.
    if (c.mode != 0) {
      EXPECT_TRUE(std::equal(sync.begin(), sync.end(), s.begin()));
      EXPECT_TRUE(std::equal(msf[lba].begin(), msf[lba].end(), s.begin() + 12));
      EXPECT_EQ(s[15], c.mode);
    }
    if (c.format != sector_format::mode1_2352) {
      // The Mode 2 subheader is written twice, just before the user data, with submode 0x08.
      const std::array<uint8_t, 8> sub = {0, 0, 8, 0, 0, 0, 8, 0};
      EXPECT_TRUE(std::equal(sub.begin(), sub.end(), s.begin() + user - 8));
    } else {
      // In Mode 1 raw, the 8 bytes after the EDC at 2064 to 2067 must be zero.
      EXPECT_TRUE(std::all_of(s.begin() + 2068, s.begin() + 2076, [](uint8_t b) { return b == 0; }));
    }
    bytes copy(s.begin(), s.end());
    // Computed over a copy, because `copy` is modified right after.
    EXPECT_EQ(le32_at(copy, c.edc_to), edc(std::span(copy).subspan(c.edc_from, c.edc_to - c.edc_from)));
    EXPECT_TRUE(ecc_verify(for_ecc_check(c.format, s).data()));
    // A single flipped bit in the user data must make the ECC check fail.
    copy[user + 100] ^= 1;
    EXPECT_FALSE(ecc_verify(for_ecc_check(c.format, copy).data())) << "the ECC check sees a flipped bit";
  }
}

TEST_P(FixtureRawLayout, PregapComesFirstAndAddressesRunOn) {
  const layout_case c = GetParam();
  const size_t size = sector_bytes(c.format), user = user_offset(c.format);
  const bytes iso = pattern(2 * 2048, 12);
  struct {
    uint32_t pregap;
    std::array<uint8_t, 3> first;  // header address of the first pregap sector
  } cases[] = {{150, {0x00, 0x00, 0x00}}, {2, {0x00, 0x01, 0x73}}};
  for (const auto& p : cases) {
    SCOPED_TRACE(p.pregap);
    const bytes raw = to_raw(iso, c.format, p.pregap);
    // The pregap sectors come first, then the two data sectors.
    ASSERT_EQ(raw.size(), (p.pregap + 2) * size);
    for (uint32_t i = 0; i < p.pregap; ++i) {
      std::span<const uint8_t> s = sector_of(raw, i, size);
      ASSERT_TRUE(
          std::all_of(s.begin() + user, s.begin() + user + 2048, [](uint8_t b) { return b == pregap_fill; }))
          << "pregap sector " << i;
    }
    // `first` is the first pregap sector, and `lba0` is the first data sector, right after the
    // pregap.
    std::span<const uint8_t> first = sector_of(raw, 0, size), lba0 = sector_of(raw, p.pregap, size);
    EXPECT_TRUE(std::equal(iso.begin(), iso.begin() + 2048, lba0.begin() + user));
    if (c.mode != 0) {
      EXPECT_TRUE(std::equal(p.first.begin(), p.first.end(), first.begin() + 12));
      const std::array<uint8_t, 3> two_seconds = {0x00, 0x02, 0x00};
      EXPECT_TRUE(std::equal(two_seconds.begin(), two_seconds.end(), lba0.begin() + 12));
    }
    // The pregap sectors must carry valid ECC too; the 2,048-byte form has none to check.
    if (c.format != sector_format::mode1_2048) {
      EXPECT_TRUE(ecc_verify(for_ecc_check(c.format, first).data()));
    }
  }
  // A pregap over 150 sectors, or input that is not a whole number of 2,048-byte sectors, is
  // refused.
  EXPECT_THROW(to_raw(iso, c.format, 151), std::invalid_argument);
  EXPECT_THROW(to_raw(bytes(2047), c.format), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureRawLayout,
                         ::testing::Values(layout_case{sector_format::mode1_2048, 0, 0, 0},
                                           layout_case{sector_format::mode1_2352, 1, 0, 2064},
                                           layout_case{sector_format::mode2_2352, 2, 16, 2072},
                                           layout_case{sector_format::mode2_2336, 0, 0, 2056}),
                         [](const auto& info) { return format_name(info.param.format); });

TEST(FixtureCue, SheetLines) {
  // Track 2 has an empty file name, so it continues in the previous FILE. nullopt means no INDEX
  // 00, and 4505 = 60·75 + 5 frames gives 01:00:05.
  const std::vector<cue_track> tracks = {
      {"my disc (1).bin", "MODE2/2352", 1, 0, 150},
      {"", "MODE2/2352", 2, std::nullopt, 4505},
      {"b.bin", "AUDIO", 3, 0, 75},
  };
  EXPECT_EQ(cue_sheet(tracks, {.bom = true, .rem = {"GENRE Test", "COMMENT \"x\""}}),
            "\xEF\xBB\xBF"
            "REM GENRE Test\n"
            "REM COMMENT \"x\"\n"
            "FILE \"my disc (1).bin\" BINARY\n"
            "  TRACK 01 MODE2/2352\n"
            "    INDEX 00 00:00:00\n"
            "    INDEX 01 00:02:00\n"
            "  TRACK 02 MODE2/2352\n"
            "    INDEX 01 01:00:05\n"
            "FILE \"b.bin\" BINARY\n"
            "  TRACK 03 AUDIO\n"
            "    INDEX 00 00:00:00\n"
            "    INDEX 01 00:01:00\n");
  // Given alone, a track with no file name gets no FILE line, and crlf ends each line with CR LF.
  EXPECT_EQ(cue_sheet({tracks[1]}, {.crlf = true}), "  TRACK 02 MODE2/2352\r\n    INDEX 01 01:00:05\r\n");
}

TEST(FixtureCue, BinAndSheetForAnIso) {
  temp_dir t;
  write_file(t.file("disc.iso"), pattern(4 * 2048, 13));
  // The sheet is named after the bin, with a .cue extension. A pregap of 150 gives INDEX 00 at
  // 00:00:00 and INDEX 01 at 00:02:00.
  fs::path cue = make_bin_cue(t.file("disc.iso"), t.file("my disc.bin"), sector_format::mode2_2352, 150);
  EXPECT_EQ(cue, t.file("my disc.cue"));
  EXPECT_EQ(
      read_text(cue),
      "FILE \"my disc.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
  EXPECT_EQ(read_file(t.file("my disc.bin")),
            to_raw(read_file(t.file("disc.iso")), sector_format::mode2_2352, 150));
  // With no pregap, the sheet has only INDEX 01 at 00:00:00.
  cue = make_bin_cue(t.file("disc.iso"), t.file("plain.bin"), sector_format::mode1_2048);
  EXPECT_EQ(read_text(cue), "FILE \"plain.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n");
}

// ---- CHD images -----------------------------------------------------------------------------------

struct cd_case {
  sector_format format;
  uint32_t pregap;
  const char* type;    // chdman's track type
  const char* pgtype;  // and pregap type: "V" first when the pregap's sectors are stored
};

void PrintTo(const cd_case& c, std::ostream* os) { *os << format_name(c.format) << " pregap " << c.pregap; }

class FixtureChdCd : public ::testing::TestWithParam<cd_case> {};

TEST_P(FixtureChdCd, ChdmanGivesTheSectorsBack) {
  BRC_REQUIRE_TOOL("xorriso");
  BRC_REQUIRE_TOOL("chdman");
  const cd_case c = GetParam();
  temp_dir t;
  make_iso(sample_tree(), t.file("disc.iso"));
  const size_t sectors = read_file(t.file("disc.iso")).size() / 2048;
  fs::path cue = make_bin_cue(t.file("disc.iso"), t.file("disc image.bin"), c.format, c.pregap);
  make_chd_cd(cue, t.file("disc.chd"));

  // FRAMES counts the pregap sectors as well: with a pregap of 150, it is the ISO's sector count
  // plus 150.
  const std::string metadata =
      "TRACK:1 TYPE:" + std::string(c.type) + " SUBTYPE:NONE FRAMES:" + std::to_string(sectors + c.pregap) +
      " PREGAP:" + std::to_string(c.pregap) + " PGTYPE:" + c.pgtype + " PGSUB:NONE POSTGAP:0";
  const std::string info = chd_info(t.file("disc.chd"));
  EXPECT_NE(info.find("Tag='CHT2'"), std::string::npos) << info;
  EXPECT_NE(info.find(metadata), std::string::npos) << info;
  // A CD unit is 2,448 bytes: a 2,352-byte sector plus 96 bytes of subchannel data.
  EXPECT_EQ(info_field(info, "Unit Size"), "2,448 bytes");

  extract_cd(t.file("disc.chd"), t.file("out.cue"), t.file("out.bin"));
  // Extracting the CHD must give back the original bin, byte for byte.
  EXPECT_TRUE(read_file(t.file("out.bin")) == read_file(t.file("disc image.bin")));
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureChdCd,
                         ::testing::Values(cd_case{sector_format::mode1_2048, 0, "MODE1", "MODE1"},
                                           cd_case{sector_format::mode1_2352, 0, "MODE1_RAW", "MODE1"},
                                           cd_case{sector_format::mode2_2352, 0, "MODE2_RAW", "MODE1"},
                                           cd_case{sector_format::mode2_2336, 0, "MODE2", "MODE1"},
                                           cd_case{sector_format::mode1_2352, 150, "MODE1_RAW", "VMODE1_RAW"},
                                           cd_case{sector_format::mode2_2352, 150, "MODE2_RAW",
                                                   "VMODE2_RAW"}),
                         [](const auto& info) {
                           // Gives test names such as MODE1_2352_pregap150.
                           return format_name(info.param.format) + "_pregap" +
                                  std::to_string(info.param.pregap);
                         });

TEST(FixtureChdDvd, TwoKilobyteUnitsAndTheIsoBack) {
  BRC_REQUIRE_TOOL("xorriso");
  BRC_REQUIRE_TOOL("chdman");
  temp_dir t;
  make_iso(sample_tree(), t.file("disc.iso"));
  struct {
    uint32_t hunk;
    const char* hunk_text;
  } cases[] = {{4096, "4,096 bytes"}, {8192, "8,192 bytes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hunk);
    const fs::path chd = t.file("disc" + std::to_string(c.hunk) + ".chd");
    make_chd_dvd(t.file("disc.iso"), chd, c.hunk);
    const std::string info = chd_info(chd);
    // A DVD unit is one 2,048-byte sector, and the image must carry no CD track metadata.
    EXPECT_EQ(info_field(info, "Unit Size"), "2,048 bytes");
    EXPECT_EQ(info_field(info, "Hunk Size"), c.hunk_text);
    EXPECT_EQ(info.find("Metadata:"), std::string::npos) << info;
    extract_raw(chd, t.file("out.iso"));
    EXPECT_TRUE(read_file(t.file("out.iso")) == read_file(t.file("disc.iso")));
  }
  // 3000 is not a multiple of the 2,048-byte unit, so making the CHD must throw.
  EXPECT_THROW(make_chd_dvd(t.file("disc.iso"), t.file("odd.chd"), 3000), std::runtime_error);
}

TEST(FixtureChdDvd, VerifyRefusesADamagedImage) {
  BRC_REQUIRE_TOOL("xorriso");
  BRC_REQUIRE_TOOL("chdman");
  temp_dir t;
  make_iso(sample_tree(), t.file("disc.iso"));
  make_chd_dvd(t.file("disc.iso"), t.file("disc.chd"));
  bytes chd = read_file(t.file("disc.chd"));
  // Only the first half of the CHD file is kept.
  write_file(t.file("cut.chd"), std::span(chd).first(chd.size() / 2));
  EXPECT_THROW(verify_chd(t.file("cut.chd")), std::runtime_error);
}

// ---- Reading back written PNG files ---------------------------------------------------------------

// A 2x2 PNG laid out by hand: its chunks (CRCs and the Adler-32 are not read, so they are zero), the
// rows in two stored blocks. Each variant breaks one thing the reader must refuse.
TEST(FixtureStoredPng, ReadsStoredRgbAndRefusesAnythingElse) {
  // Two rows, each a filter byte (0) followed by 2 pixels of 3 bytes. The second row's filter byte
  // is at index 7.
  const bytes rows = {0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12};
  struct form {
    uint8_t depth = 8, colour = 2, filter = 0, block_type = 0;
    size_t row_bytes = 7;  // of each row, in the data
    bool signature = true;
  };
  auto file = [&](const form& f) {
    bytes rows_of = rows;
    // Only the second row's filter byte changes; the first row stays at 0.
    rows_of[7] = f.filter;
    bytes raw;
    // A row_bytes below 7 cuts the end off each row.
    for (size_t y = 0; y < 2; ++y) raw.insert(raw.end(), rows_of.begin() + ptrdiff_t(y * 7), rows_of.begin() + ptrdiff_t(y * 7 + f.row_bytes));
    bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!f.signature) out[1] = 'J';
    auto chunk = [&](const char* type, const bytes& data) {
      const uint32_t n = uint32_t(data.size());
      // Chunk lengths are big-endian.
      out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
      out.insert(out.end(), type, type + 4);
      out.insert(out.end(), data.begin(), data.end());
      out.insert(out.end(), 4, 0);
    };
    // Width 2, height 2, then bit depth and colour type, with compression, filter and interlace
    // all 0.
    chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, f.depth, f.colour, 0, 0, 0});
    bytes z = {0x78, 0x01};
    // The 14 bytes of row data are split into two stored blocks of 7 bytes each.
    const size_t half = raw.size() / 2;
    for (int b = 0; b < 2; ++b) {
      const size_t n = b == 0 ? half : raw.size() - half;
      // Bit 0 (BFINAL) is set on the second block only, and BTYPE takes bits 1 and 2. Then come
      // LEN, low byte first, and NLEN, its one's complement.
      z.insert(z.end(), {uint8_t(b | f.block_type << 1), uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
      z.insert(z.end(), raw.begin() + ptrdiff_t(b == 0 ? 0 : half), raw.begin() + ptrdiff_t(b == 0 ? half : raw.size()));
    }
    z.insert(z.end(), 4, 0);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
  };

  const stored_png good = read_stored_png(file({}));
  EXPECT_EQ(good.w, 2u);
  EXPECT_EQ(good.h, 2u);
  // The filter bytes are dropped, leaving 2·2·3 = 12 bytes of samples.
  EXPECT_EQ(good.rgb, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Pixel (1, 1) starts at byte (1·2 + 1)·3 = 9, which holds 10.
  EXPECT_EQ(good.at(1, 1)[0], 10);

  const struct {
    const char* name;
    form f;
  } refused[] = {
      {"another signature", {.signature = false}},
      {"16-bit samples", {.depth = 16}},
      {"RGBA", {.colour = 6}},
      {"a filtered row", {.filter = 1}},
      {"compressed blocks", {.block_type = 1}},
      {"rows cut short", {.row_bytes = 6}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const stored_png p = read_stored_png(file(c.f));
    // A refused file gives an empty image instead of an exception.
    EXPECT_EQ(p.w, 0u);
    EXPECT_EQ(p.h, 0u);
    EXPECT_TRUE(p.rgb.empty());
  }
}

}  // namespace
}  // namespace brc_test
