/*
 * Test helpers for building and reading disc images. Shell commands run through std::system with
 * their combined output caught in a temporary log, and every failure throws std::runtime_error
 * through fail. A disc tree is written to a folder, xorriso turns it into an ISO 9660 image, and
 * the image's own directory records are walked to confirm each given name came through unchanged.
 * Shared images are cached under a hash of the xorriso options and the tree, and CHD images are
 * made, verified and extracted with chdman from a cue sheet or an ISO. Temporary folders go away
 * with their temp_dir unless BRC_KEEP_TEMP is set.
 */
#include "testing/disc_kit.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "host/common/xxh.h"

namespace brc_test {

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// TMPDIR is used only when it is set and not empty; otherwise /tmp.
fs::path temp_root() {
  const char* env = std::getenv("TMPDIR");
  return env && *env ? fs::path(env) : fs::path("/tmp");
}

// The running test's name, reduced to characters safe in a file name, so that a kept folder says
// which test made it.
std::string test_label() {
  // Outside a running test there is no test info, and the label falls back to "fixture".
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "fixture";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  // Cut to 80 characters so the mkdtemp template stays a bounded length.
  return name.substr(0, 80);
}

// Errors are swallowed throughout: a folder that still cannot be removed is left behind rather
// than failing the test.
void remove_tree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (!ec) return;
  // A test may have taken away write or search rights inside; give them back and try again.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it); it.increment(ec)) {
    std::error_code ignored;
    // Symlinks are skipped so that the rights of their targets, which may lie outside the tree,
    // stay as they are.
    if (!it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

// Extra text for a failure message, given only when the tool is chdman; any other tool gets an
// empty string.
const char* tool_failure_hint(std::string_view tool) {
  return tool == "chdman"
             ? " (chdman 0.251 writes unreadable CHDs for images of only a few hunks: make the image "
               "bigger, e.g. keep iso_options::pad)"
             : "";
}

void run_or_throw(const std::string& command, std::string_view tool) {
  run_result r = run(command);
  if (!r.ok())
    fail("command failed with status " + std::to_string(r.code) + tool_failure_hint(tool) + ":\n  " +
         command + "\n" + r.log);
}

// Empty components are kept, so "A//B" gives {"A", "", "B"} and check_component then rejects the
// empty one; "A/B.TXT" gives {"A", "B.TXT"}.
std::vector<std::string> split_components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

void check_component(const std::string& name, const std::string& path) {
  auto bad = [&](const char* why) { fail("disc path '" + path + "': component '" + name + "' " + why); };
  if (name.empty()) bad("is empty");
  // xorriso shortens longer names without a word: to 30 characters, or 31 with a point inside.
  bool inner_point = name.find('.') < name.size() - 1;
  if (name.size() > (inner_point ? 31u : 30u)) bad("is too long (30 characters, 31 with a point inside)");
  if (name == "." || name == "..") bad("is a relative folder");
  for (char c : name)
    if (c < 0x20 || c > 0x7e || c == ';') bad("has a character other than printable ASCII but ';'");
}

// Little-endian read of four bytes; ISO 9660 stores these fields in both byte orders, and the
// little-endian copy comes first.
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Appends the records in on-disc order, each folder before its contents, with paths built from
// prefix; the depth limit stops a looping tree.
void walk_directory(std::span<const uint8_t> iso, uint32_t extent, uint32_t size, const std::string& prefix,
                    int depth, std::vector<iso_record>& out) {
  if (depth > 64) fail("ISO tree deeper than 64 levels: a loop?");
  size_t begin = size_t(extent) * 2048;
  if (begin + size > iso.size()) fail("ISO directory extent outside the image");
  size_t pos = 0;
  while (pos < size) {
    size_t at = begin + pos;
    uint8_t length = iso[at];
    if (length == 0) {  // no record crosses a sector end; the rest of this sector is unused
      // Skips to the next sector of the extent: pos 2100 becomes 4096.
      pos = (pos / 2048 + 1) * 2048;
      continue;
    }
    // A record holds its length at byte 0, extent at 2, data size at 10, flags at 25 and the name
    // length at 32 with the name from 33, so 34 bytes is the least a one-character name needs.
    if (length < 34 || pos + length > size || iso[at + 32] + 33u > length)
      fail("ISO directory record damaged");
    std::string id(reinterpret_cast<const char*>(&iso[at + 33]), iso[at + 32]);
    pos += length;
    // The single-byte names 0 and 1 are a folder's entries for itself and its parent.
    if (id == std::string(1, '\0') || id == std::string(1, '\1')) continue;
    // The folder flag is bit 1 of the flags byte; the last field keeps the record's offset in the
    // image.
    iso_record r{prefix + id, id, le32(iso, at + 2), le32(iso, at + 10), (iso[at + 25] & 2) != 0, at};
    out.push_back(r);
    if (r.is_dir) walk_directory(iso, r.extent, r.size, r.path + "/", depth + 1, out);
  }
}

}  // namespace

// ---- Temporary folders and files -----------------------------------------------------------------

temp_dir::temp_dir() {
  // mkdtemp replaces the XXXXXX in place, which is why the template is a mutable string.
  std::string tmpl = (temp_root() / ("brc-" + test_label() + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) fail("mkdtemp failed for " + tmpl);
  path_ = tmpl;
}

// A moved-from temp_dir has an empty path and removes nothing.
temp_dir::~temp_dir() {
  if (path_.empty()) return;
  if (std::getenv("BRC_KEEP_TEMP")) {
    std::cerr << "BRC_KEEP_TEMP: kept " << path_.string() << "\n";
    return;
  }
  remove_tree(path_);
}

temp_dir::temp_dir(temp_dir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

temp_dir& temp_dir::operator=(temp_dir&& other) noexcept {
  if (this != &other) {
    // The folder this object held is removed before it takes the other one's.
    if (!path_.empty()) remove_tree(path_);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void write_file(const fs::path& path, std::span<const uint8_t> data) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  out.close();
  // The stream is checked after close, so a failed final flush is reported too.
  if (!out) fail("cannot write " + path.string());
}

void write_file(const fs::path& path, std::string_view text) {
  write_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bytes read_file(const fs::path& path) {
  // One read of the whole file: a character at a time took seconds over a road's Core log of
  // several megabytes in the sanitized build.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) fail("cannot read " + path.string());
  // When tellg gives no positive size, the file is read through stream iterators instead of one
  // sized read.
  const std::streamoff size = in.tellg();
  in.seekg(0);
  if (size <= 0) return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  bytes out(size_t(size), 0);
  if (!in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()))) fail("cannot read " + path.string());
  return out;
}

std::string read_text(const fs::path& path) {
  bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

// Deterministic pseudo-random bytes: the same n and seed always give the same bytes. The state is
// a xorshift with shifts 13, 17 and 5, and each byte is its top eight bits.
bytes pattern(size_t n, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 0x9E3779B9u;
  // A zero state would stay zero forever under xorshift, so it is moved to 1.
  if (x == 0) x = 1;
  bytes out(n);
  for (uint8_t& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = uint8_t(x >> 24);
  }
  return out;
}

// ---- Commands -------------------------------------------------------------------------------------

std::string quote(const fs::path& word) {
  // Single-quotes a word for the shell: each quote inside becomes '\'' so that it's turns into
  // 'it'\''s'.
  std::string q = "'";
  for (char c : word.native()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string python_with_pil() {
  // Returns the first interpreter that can import PIL, or an empty string when neither can.
  for (const char* candidate : {"python3", "/usr/bin/python3"})
    if (run(std::string(candidate) + " -c 'import PIL' 2>/dev/null").ok()) return candidate;
  return "";
}

run_result run(const std::string& command) {
  std::string log = (temp_root() / "brc-run-XXXXXX").string();
  int fd = mkstemp(log.data());
  if (fd < 0) fail("mkstemp failed for " + log);
  close(fd);
  // The newline before the closing parenthesis keeps a trailing shell comment in the command from
  // hiding it; stdin is /dev/null so nothing waits for input.
  int status = std::system(("( " + command + "\n) >" + quote(log) + " 2>&1 </dev/null").c_str());
  // The code stays -1 when system fails or the child neither exited nor was killed; a signal gives
  // 128 plus its number, as shells report it.
  run_result r{-1, {}};
  if (status != -1 && WIFEXITED(status))
    r.code = WEXITSTATUS(status);
  else if (status != -1 && WIFSIGNALED(status))
    r.code = 128 + WTERMSIG(status);
  std::error_code ec;
  if (fs::exists(log, ec)) r.log = read_text(log);
  fs::remove(log, ec);
  return r;
}

// Uses the shell's command -v, whose status says whether the name resolves.
bool have_tool(std::string_view name) { return run("command -v " + quote(name)).ok(); }

bool tools_required() {
  const char* v = std::getenv("BRC_REQUIRE_TOOLS");
  // Only the exact value "1" turns the requirement on.
  return v && std::string_view(v) == "1";
}

// ---- Disc trees and ISO 9660 images ---------------------------------------------------------------

void write_tree(const fs::path& dir, const disc_tree& tree) {
  fs::create_directories(dir);
  for (const disc_entry& e : tree) {
    // A trailing slash marks a folder, which must carry no bytes; each entry's components are
    // checked before that entry is written, though earlier entries are already on disk.
    bool is_dir = !e.path.empty() && e.path.back() == '/';
    std::string trimmed = is_dir ? e.path.substr(0, e.path.size() - 1) : e.path;
    if (is_dir && !e.data.empty()) fail("disc path '" + e.path + "' is a folder but has bytes");
    for (const std::string& c : split_components(trimmed)) check_component(c, e.path);
    if (is_dir)
      fs::create_directories(dir / trimmed);
    else
      write_file(dir / trimmed, e.data);
  }
}

namespace {

// xorriso and the options that decide the image, without its output and tree.
std::string xorriso_command(const iso_options& options) {
  std::string command =
      "xorriso -as mkisofs"
      // 31-character names; no deep-folder relocation; no point added to names
      // without one; names kept as given (any case, blanks, several points)
      " -iso-level 2 -l -D -d -relaxed-filenames -allow-lowercase"
      " --norock"
      " --modification-date=2004010112000000 --set_all_file_dates 2004010112000000";
  if (!options.pad) command += " -no-pad";
  return command + " -V " + quote(options.volume_id);
}

}  // namespace

void make_iso(const fs::path& tree_dir, const fs::path& iso, const iso_options& options) {
  // The primary volume descriptor holds the volume identifier in a 32-byte field.
  if (options.volume_id.size() > 32)
    fail("volume identifier longer than 32 characters: " + options.volume_id);
  std::error_code ec;
  // The ISO is removed before each attempt, including every retry below.
  fs::remove(iso, ec);  // xorriso would otherwise try to add a session to it
  const std::string command = xorriso_command(options) + " -o " + quote(iso) + " " + quote(tree_dir);
  // xorriso 1.5.4 now and then dies of SIGSEGV while shutting down, after a complete write, when the
  // machine is busy. A crash is no verdict on the image: make it again, a few times at most.
  for (int attempt = 1;; ++attempt) {
    run_result r = run(command);
    if (r.ok()) return;
    const bool crashed = r.log.find("UNIX-SIGNAL") != std::string::npos;
    if (!crashed || attempt == 3)
      fail("command failed with status " + std::to_string(r.code) + tool_failure_hint("xorriso") + ":\n  " +
           command + "\n" + r.log);
    fs::remove(iso, ec);
  }
}

void make_iso(const disc_tree& tree, const fs::path& iso, const iso_options& options) {
  // The tree folder sits beside the image as its path plus ".tree".
  fs::path dir = iso;
  dir += ".tree";
  write_tree(dir, tree);
  make_iso(dir, iso, options);

  // Any name xorriso changed would make the tests built on this image check the wrong thing.
  std::set<std::string> wanted, found;
  for (const disc_entry& e : tree) {
    bool is_dir = e.path.back() == '/';
    // Files are expected with the ";1" version that ISO records carry, folders without their
    // slash, and every ancestor folder too: "A/B/C.TXT" expects "A/B/C.TXT;1", "A" and "A/B".
    std::string path = is_dir ? e.path.substr(0, e.path.size() - 1) : e.path + ";1";
    wanted.insert(path);
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      wanted.insert(path.substr(0, slash));
  }
  for (const iso_record& r : iso_records(read_file(iso))) found.insert(r.path);
  for (const std::string& path : wanted)
    if (!found.count(path)) fail("xorriso did not record '" + path + "' as given in " + iso.string());
}

fs::path shared_iso(const disc_tree& tree, const iso_options& options) {
  xxh3_stream h;
  // Each text is hashed after its length, so "ab" then "c" hashes differently from "a" then "bc".
  auto add_text = [&](const std::string& text) {
    const uint64_t n = text.size();
    h.update(&n, sizeof n);
    h.update(text.data(), text.size());
  };
  add_text(xorriso_command(options));
  for (const disc_entry& e : tree) {
    add_text(e.path);
    const uint64_t n = e.data.size();
    h.update(&n, sizeof n);
    h.update(e.data.data(), e.data.size());
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.iso", static_cast<unsigned long long>(h.digest()));
  const fs::path dir = BRC_TEST_SHARED_DISCS;
  const fs::path iso = dir / name;
  // An image with this hash already present is reused without rebuilding.
  if (fs::exists(iso)) return iso;
  fs::create_directories(dir);
  // The image is built under a name carrying this process's id and renamed into place, so another
  // process finds either no image or a finished one; on failure the partial files are removed and
  // the error is rethrown.
  const fs::path mine = dir / (std::string(name) + "." + std::to_string(getpid()));
  std::error_code ec;
  try {
    make_iso(tree, mine, options);
  } catch (...) {
    fs::remove(mine, ec);
    fs::remove_all(fs::path(mine) += ".tree", ec);
    throw;
  }
  fs::remove_all(fs::path(mine) += ".tree", ec);
  fs::rename(mine, iso);
  return iso;
}

std::string iso_volume_id(std::span<const uint8_t> iso) {
  const size_t at = 16 * 2048;
  // Sector 16 must be a primary volume descriptor: type byte 1 followed by "CD001".
  if (iso.size() < at + 2048 || iso[at] != 1 ||
      std::string_view(reinterpret_cast<const char*>(&iso[at + 1]), 5) != "CD001")
    fail("sector 16 is not a primary volume descriptor");
  std::string id(reinterpret_cast<const char*>(&iso[at + 40]), 32);
  // Trailing blanks are trimmed; an identifier of all blanks gives an empty string, since npos
  // plus one wraps to 0.
  return id.substr(0, id.find_last_not_of(' ') + 1);
}

std::vector<iso_record> iso_records(std::span<const uint8_t> iso) {
  iso_volume_id(iso);  // throws unless there is a primary volume descriptor
  // The root folder's record sits at byte 156 of the primary volume descriptor.
  const size_t root = 16 * 2048 + 156;
  std::vector<iso_record> out;
  walk_directory(iso, le32(iso, root + 2), le32(iso, root + 10), "", 0, out);
  return out;
}

// ---- CHD images -----------------------------------------------------------------------------------

void verify_chd(const fs::path& chd) { run_or_throw("chdman verify -i " + quote(chd), "chdman"); }

void make_chd_cd(const fs::path& cue, const fs::path& chd, uint32_t hunk_frames, const std::string& codec) {
  // A zero hunk_frames leaves the hunk size to chdman; otherwise it is hunk_frames times 2448
  // bytes.
  const std::string hunk = hunk_frames ? " -hs " + std::to_string(hunk_frames * 2448) : "";
  const std::string codecs = codec.empty() ? "" : " -c " + codec;
  run_or_throw("chdman createcd -i " + quote(cue) + " -o " + quote(chd) + hunk + codecs + " -f", "chdman");
  verify_chd(chd);
}

void make_chd_dvd(const fs::path& iso, const fs::path& chd, uint32_t hunk_bytes, const std::string& codec) {
  // The hunk must be a whole number of the 2048-byte units passed with -us.
  if (hunk_bytes == 0 || hunk_bytes % 2048 != 0) fail("hunk bytes must be a multiple of 2048");
  const std::string codecs = codec.empty() ? "" : " -c " + codec;
  run_or_throw("chdman createraw -i " + quote(iso) + " -o " + quote(chd) + " -us 2048 -hs " +
                   std::to_string(hunk_bytes) + codecs + " -f",
               "chdman");
  verify_chd(chd);
}

std::string chd_info(const fs::path& chd) {
  // Returns chdman's combined output, or throws with it when chdman fails.
  run_result r = run("chdman info -v -i " + quote(chd));
  if (!r.ok()) fail("chdman info failed:\n" + r.log);
  return r.log;
}

void extract_cd(const fs::path& chd, const fs::path& cue, const fs::path& bin) {
  run_or_throw("chdman extractcd -i " + quote(chd) + " -o " + quote(cue) + " -ob " + quote(bin) + " -f",
               "chdman");
}

void extract_raw(const fs::path& chd, const fs::path& out) {
  run_or_throw("chdman extractraw -i " + quote(chd) + " -o " + quote(out) + " -f", "chdman");
}

}  // namespace brc_test
