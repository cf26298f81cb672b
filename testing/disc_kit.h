// Test fixtures for everything that reads discs: temporary folders, small file trees laid out as
// ISO 9660 images by xorriso, our own raw-sector forms of those images (BIN files and CUE sheets),
// and CHD images made by chdman. Tests build the exact disc they need in a fresh temp folder, so
// they can run in parallel.
//
// Failures of the fixture itself (a tool exits non-zero, a file cannot be written, a disc path is
// not valid) throw std::runtime_error carrying the command and its output; GoogleTest reports the
// message and fails the test. Guard tests that need a tool with BRC_REQUIRE_TOOL.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brc_test {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

// ---- Temporary folders and files -----------------------------------------------------------------

// A fresh folder under $TMPDIR (or /tmp), named after the running test, removed with everything in
// it on destruction. With BRC_KEEP_TEMP set in the environment it is kept and its path is printed.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(temp_dir&& other) noexcept;
  temp_dir& operator=(temp_dir&& other) noexcept;
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path file(std::string_view name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Writes the whole file, creating its parent folders.
void write_file(const fs::path& path, std::span<const uint8_t> data);
void write_file(const fs::path& path, std::string_view text);
bytes read_file(const fs::path& path);
std::string read_text(const fs::path& path);

// `n` pseudo-random bytes, the same for the same seed: data found at the wrong place, or a few
// bytes off, cannot match by chance.
bytes pattern(size_t n, uint32_t seed);

// ---- Commands -------------------------------------------------------------------------------------

struct run_result {
  int code;         // the exit status; 128 + signal number when killed by a signal
  std::string log;  // standard output and standard error together
  bool ok() const { return code == 0; }
};

// Runs `command` with /bin/sh, capturing its output. Quote paths with `quote`.
run_result run(const std::string& command);
// A path, or any text, as one single-quoted shell word.
std::string quote(const fs::path& word);
// Whether `name` is a command found on PATH.
bool have_tool(std::string_view name);

// A Python that has PIL (python3-pil), the PNG reader that is not ours: "python3" when the first on
// PATH has it, else the system's /usr/bin/python3 when that has it (a PATH may put a Python of its own
// first), else "".
std::string python_with_pil();

// Whether a missing tool fails the test rather than skipping it: the test command sets
// BRC_REQUIRE_TOOLS=1, because scripts/setup.sh installs every tool a test calls, so a missing one
// there is a set-up fault to see, not a test to pass over.
bool tools_required();

// Skips the current test when a command-line tool it needs is missing (fails it when tools_required()).
#define BRC_REQUIRE_TOOL(name)                                                           \
  do {                                                                                   \
    if (!::brc_test::have_tool(name)) {                                                  \
      if (::brc_test::tools_required()) FAIL() << (name) << " is not installed";         \
      GTEST_SKIP() << (name) << " is not installed";                                     \
    }                                                                                    \
  } while (0)

// ---- Disc trees and ISO 9660 images ---------------------------------------------------------------

// One entry of a disc: a file's path from the root, "/"-separated ("DIR/SUB/FILE.BIN"), with its
// bytes. Folders on the way are implied; a path ending in "/" is a folder of its own (possibly
// empty) and takes no bytes.
//
// Every component is written to the disc exactly as given (so give upper case for a conforming
// disc), a file's with ";1" appended and no point added ("README" stays "README;1"). A component
// has 1 to 30 characters, or 31 when a point comes before its last character (xorriso would
// silently shorten longer ones, so write_tree refuses them), all printable ASCII but "/" and ";".
// Depth and total path length are not limited.
struct disc_entry {
  std::string path;
  bytes data;
};
using disc_tree = std::vector<disc_entry>;

// Creates the entries as files and folders under `dir`.
void write_tree(const fs::path& dir, const disc_tree& tree);

struct iso_options {
  std::string volume_id = "BRC_TEST";  // up to 32 characters, blanks allowed, kept as given
  // Ends the image with 150 zero sectors inside the volume space. chdman 0.251 writes CHDs whose
  // compressed hunk map it cannot read back when an image has only a few (about 3 to 10) hunks;
  // padding keeps every image clear of that. Turn it off when the image must end with its last file.
  bool pad = true;
};

// Makes a plain ISO 9660 image (no Rock Ridge, no Joliet) of the folder with xorriso:
//  - names as described for disc_entry, directory records sorted by name;
//  - folders nested as deep as given (no relocation of deep folders);
//  - first all folders (each in whole sectors), then one sector that every empty file points at,
//    then the file data back to back, each file from a fresh sector, in the order of a
//    depth-first walk of the sorted tree;
//  - all dates 2004-01-01 12:00:00 GMT, so the same tree gives the same image.
void make_iso(const fs::path& tree_dir, const fs::path& iso, const iso_options& options = {});
// Writes the tree to `<iso>.tree/` and makes `iso` from it; throws unless every path of the tree
// is recorded in the image exactly as given.
void make_iso(const disc_tree& tree, const fs::path& iso, const iso_options& options = {});

// The image make_iso makes of the tree, made once for the build and shared by every test that asks for
// the same tree and options, for tests that only read their image. CTest runs each test case in a
// process of its own, so the image is kept in the build's test-discs/ folder, named by an XXH3 of the
// tree, the options and the xorriso command, made under a private name and renamed into place (two
// processes making it at once each rename a whole image).
fs::path shared_iso(const disc_tree& tree, const iso_options& options = {});

// A directory record of an image, found by walking it from the root record of sector 16.
struct iso_record {
  std::string path;        // "/"-joined identifiers as recorded, ";1" included ("DIR/A.BIN;1")
  std::string identifier;  // the last component
  uint32_t extent;         // first sector
  uint32_t size;           // data length in bytes
  bool is_dir;
  size_t record_offset;  // byte offset of the record in the image, for tests that damage it
};

// The primary volume descriptor's volume identifier with trailing blanks removed; throws when
// sector 16 is not a primary volume descriptor.
std::string iso_volume_id(std::span<const uint8_t> iso);
// Every record but "." and "..", depth first: each folder's records in their stored order, a
// folder's contents right after its own record.
std::vector<iso_record> iso_records(std::span<const uint8_t> iso);

// ---- Raw sectors, BIN files and CUE sheets --------------------------------------------------------

enum class sector_format {
  mode1_2048,  // user data only, as in an ISO
  mode1_2352,  // sync, header (mode 1), user data at 16, EDC, 8 zero bytes, ECC P and Q
  mode2_2352,  // Mode 2 Form 1: sync, header (mode 2), subheader, user data at 24, EDC, ECC
  mode2_2336,  // Mode 2 Form 1 without sync and header: subheader, user data at 8, EDC, ECC
};

inline constexpr size_t sector_bytes(sector_format f) {
  return f == sector_format::mode1_2048 ? 2048 : f == sector_format::mode2_2336 ? 2336 : 2352;
}
inline constexpr size_t user_offset(sector_format f) {
  return f == sector_format::mode1_2048   ? 0
         : f == sector_format::mode1_2352 ? 16
         : f == sector_format::mode2_2352 ? 24
                                          : 8;
}
// The CUE sheet's word for the format: "MODE1/2048", "MODE1/2352", "MODE2/2352", "MODE2/2336".
std::string_view cue_mode(sector_format f);

// The byte that fills the user data of every pregap sector, to tell them from the ISO's sectors.
inline constexpr uint8_t pregap_fill = 0xA5;
// The Mode 2 subheader written twice in every Mode 2 sector: file 0, channel 0, submode "data".
inline constexpr std::array<uint8_t, 4> mode2_subheader = {0x00, 0x00, 0x08, 0x00};

// The sector of `format` holding `user` (2,048 bytes) at header address `address` (in frames:
// LBA + 150). EDC and both ECC parities are computed as on a pressed disc; for Mode 2 the ECC is
// computed over a zeroed header, as the standard has it, so a 2,336-byte sector carries it too.
bytes make_sector(sector_format format, uint32_t address, std::span<const uint8_t> user);

// The ISO (a whole number of 2,048-byte sectors) in `format`. With `pregap` sectors (at most 150)
// these come first, filled with pregap_fill; addresses run on without a break so that LBA 0 is
// always at 00:02:00 (pregap 150: the first pregap sector is at 00:00:00).
bytes to_raw(std::span<const uint8_t> iso, sector_format format, uint32_t pregap = 0);

// CRC of the sector EDC (polynomial 0xD8018001, reflected, no initial or final value).
uint32_t edc(std::span<const uint8_t> data);
// Frames as three BCD bytes minute, second, frame.
std::array<uint8_t, 3> bcd_msf(uint32_t frames);
// Frames as "mm:ss:ff".
std::string msf_text(uint32_t frames);

struct cue_track {
  std::string file;  // the FILE name as it appears (quoted); empty: same FILE as the track before
  std::string mode;  // e.g. std::string(cue_mode(f)), or any word a test wants to try
  int number = 1;
  std::optional<uint32_t> index00;  // frames from the start of the FILE
  uint32_t index01 = 0;
};
struct cue_options {
  bool bom = false;                   // start with a UTF-8 byte order mark
  std::vector<std::string> rem = {};  // "REM <text>" lines at the top
  bool crlf = false;                  // end lines with CR LF
};
// A CUE sheet: per track a FILE "<name>" BINARY line when the file changes, "  TRACK nn <mode>",
// then "    INDEX 00 mm:ss:ff" if given and "    INDEX 01 mm:ss:ff".
std::string cue_sheet(const std::vector<cue_track>& tracks, const cue_options& options = {});

// Writes `bin` in `format` (see to_raw) and a one-track CUE sheet next to it (`bin` with ".cue"),
// with INDEX 00 at 00:00:00 and INDEX 01 after the pregap when there is one. Returns the sheet.
fs::path make_bin_cue(const fs::path& iso, const fs::path& bin, sector_format format, uint32_t pregap = 0);

// ---- CHD images -----------------------------------------------------------------------------------

// `chdman createcd` with its default CD codecs (cdlz, cdzl, cdfl): 2,448-byte units (the sector as
// the BIN holds it, zero-padded to 2,352, then 96 subcode bytes), 8 per hunk, one CHT2 metadata
// entry per track. `hunk_frames` units a hunk instead, when not 0, and only the codec `codec` when
// one is named.
void make_chd_cd(const fs::path& cue, const fs::path& chd, uint32_t hunk_frames = 0, const std::string& codec = "");
// `chdman createraw` of an ISO: 2,048-byte units, `hunk_bytes` (a multiple of 2,048) per hunk, no
// track metadata; only the codec `codec` when one is named.
void make_chd_dvd(const fs::path& iso, const fs::path& chd, uint32_t hunk_bytes = 8192, const std::string& codec = "");
// Both makers end with this: throws unless `chdman verify` reads the whole image back.
void verify_chd(const fs::path& chd);
// The output of `chdman info -v`, with the metadata lines.
std::string chd_info(const fs::path& chd);
// `chdman extractcd` to a CUE sheet and one BIN; `chdman extractraw` to a plain file.
void extract_cd(const fs::path& chd, const fs::path& cue, const fs::path& bin);
void extract_raw(const fs::path& chd, const fs::path& out);

}  // namespace brc_test
