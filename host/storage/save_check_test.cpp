/*
 * Tests the game's checksum and the layout and export checks of save directories. Each check test
 * starts from a directory the testing kit builds to pass both checks, applies one change, and
 * compares the exact text check() returns, so both the verdict and the first problem named are
 * pinned down. run_faults gives every row a fresh directory, so the changes never combine, and the
 * ordering rows show which problem wins when two are present.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/storage/save.h"
#include "testing/disc_kit.h"
#include "testing/save_kit.h"

namespace save_check_test {

using brc_test::bytes;
using brc_test::pattern;

// The two releases' system directory names; a replay directory appends "RP" and one digit.
constexpr char kKR[] = "BKSLPM-70913BRC";
constexpr char kJP[] = "BISLPS-28846BRC";
constexpr const char* kIcon = brc_test::kSaveIcon;

using brc_test::icon_sys;
using brc_test::with_checksum;

void put(save_dir* dir, const std::string& name, const bytes& data) { brc_test::put_file(dir, name, data); }

std::unique_ptr<save_dir> perfect(const std::string& name) { return brc_test::perfect_save(name); }

// Folds result and message into one string: "ok" for 0 with an empty message, a note when 0 still
// left a message, the message for -1, and "rc N" for any other code, so a single EXPECT_EQ checks
// both.
std::string check(int (*fn)(const save_dir*, char*, std::size_t), const save_dir& dir) {
  char msg[512] = "";
  int rc = fn(&dir, msg, sizeof msg);
  if (rc == 0) return msg[0] ? "ok, yet a message: " + std::string(msg) : "ok";
  return rc == -1 ? std::string(msg) : "rc " + std::to_string(rc);
}

TEST(SaveChecksum, SumModulo256IsOne) {
  struct row {
    bytes data;
    int want;
  };
  // {255, 2} and {0x80, 0x81} both add to 257, which wraps to 1; {1, 1} gives 2; the empty row
  // fails although no byte is wrong.
  const row rows[] = {{{}, 0},        {{1}, 1},          {{0}, 0},          {{2}, 0},   {{255, 2}, 1},
                      {{1, 0, 0}, 1}, {{0x80, 0x81}, 1}, {{0x80, 0x80}, 0}, {{1, 1}, 0}};
  for (const row& r : rows) EXPECT_EQ(save_checksum_ok(r.data.data(), r.data.size()), r.want) << r.data.size();
  EXPECT_EQ(save_checksum_ok(nullptr, 0), 0);
  // A replay-sized buffer made to pass; flipping bit 0x10 of one byte moves the sum by 16 either
  // way, to 17 or 241, so it must fail.
  bytes big = with_checksum(pattern(28821, 3));
  EXPECT_EQ(save_checksum_ok(big.data(), big.size()), 1);
  big[100] ^= 0x10;
  EXPECT_EQ(save_checksum_ok(big.data(), big.size()), 0);
}

TEST(SaveCheck, PerfectDirectoriesPass) {
  // Both system directories and a replay directory of each release, with the lowest and the
  // highest digit.
  for (const std::string& name :
       {std::string(kKR), std::string(kJP), std::string(kKR) + "RP0", std::string(kJP) + "RP9"}) {
    auto dir = perfect(name);
    EXPECT_EQ(check(save_check_layout, *dir), "ok") << name;
    EXPECT_EQ(check(save_check_export, *dir), "ok") << name;
  }
}

// One test row: what labels a failure, apply changes a passing directory, msg is the string
// check() must then return.
struct fault {
  const char* what;
  std::function<void(save_dir*)> apply;
  std::string msg;
};

// A fresh passing directory per row, so each expected message comes from one change alone.
void run_faults(int (*fn)(const save_dir*, char*, std::size_t), const std::string& base,
                const std::vector<fault>& faults) {
  for (const fault& f : faults) {
    auto dir = perfect(base);
    f.apply(dir.get());
    EXPECT_EQ(check(fn, *dir), f.msg) << f.what;
  }
}

// Records a test failure when the name is absent, so a row that relies on a file the kit did not
// write shows up.
int find(save_dir* dir, const char* name) {
  int i = save_dir_find(dir, name);
  EXPECT_GE(i, 0) << name;
  return i;
}

TEST(SaveCheck, LayoutFaults) {
  // A KR replay directory, so its data file must be the 28821-byte kind.
  const std::string rp = std::string(kKR) + "RP3";
  // Clears the whole 32-byte field before copying, so no bytes of the old name follow the new one.
  auto rename = [](const char* from, const char* to) {
    return [=](save_dir* d) {
      save_file& f = d->files[find(d, from)];
      std::memset(f.name, 0, sizeof f.name);
      std::strcpy(f.name, to);
    };
  };
  auto resize = [](const char* name, std::size_t n) {
    return [=](save_dir* d) { d->files[find(d, name)].data.resize(n); };
  };
  const std::vector<fault> faults = {
      {"wrong directory name", [](save_dir* d) { std::strcpy(d->name, "BKSLPM-70913BRCRP10"); },
       "BKSLPM-70913BRCRP10 is not one of Bramble Circuit's save directories"},
      {"no data file", [&](save_dir* d) { save_dir_remove(d, find(d, rp.c_str())); }, rp + " has no data file " + rp},
      {"data file named after the system directory", rename(rp.c_str(), kKR), rp + " has no data file " + rp},
      {"system-sized data file in a replay directory", resize(rp.c_str(), 5653),
       "its data file " + rp + " is 5653 bytes, and the game's is 28821"},
      {"one byte long", resize(rp.c_str(), 28822), "its data file " + rp + " is 28822 bytes, and the game's is 28821"},
      {"bad checksum", [&](save_dir* d) { d->files[find(d, rp.c_str())].data[0] ^= 1; },
       "its data file " + rp + " fails the game's checksum"},
      {"wrong size beats bad checksum", [&](save_dir* d) { d->files[find(d, rp.c_str())].data.resize(1); },
       "its data file " + rp + " is 1 bytes, and the game's is 28821"},
      {"no icon.sys", [](save_dir* d) { save_dir_remove(d, find(d, "icon.sys")); }, rp + " has no icon.sys"},
      {"icon.sys in upper case", rename("icon.sys", "ICON.SYS"), rp + " has no icon.sys"},
      {"icon.sys too short", resize("icon.sys", 963), "its icon.sys is not the game's (963 bytes)"},
      {"icon.sys without its magic", [](save_dir* d) { d->files[find(d, "icon.sys")].data[3] = 'E'; },
       "its icon.sys is not the game's (964 bytes)"},
      {"icon missing", [](save_dir* d) { save_dir_remove(d, find(d, kIcon)); },
       "the icon its icon.sys names (\"brc.ico\") is missing"},
      {"icon.sys names no icon", [](save_dir* d) { d->files[find(d, "icon.sys")].data = icon_sys(""); },
       "the icon its icon.sys names (\"\") is missing"},
      {"icon.sys names another icon", [](save_dir* d) { d->files[find(d, "icon.sys")].data = icon_sys("other.ico"); },
       "the icon its icon.sys names (\"other.ico\") is missing"},
      {"icon name fills its 64 bytes",
       [](save_dir* d) { d->files[find(d, "icon.sys")].data = icon_sys(std::string(64, 'i')); },
       "the icon its icon.sys names (\"" + std::string(64, 'i') + "\") is missing"},
      {"icon too large", resize(kIcon, 61913), "its icon brc.ico is 61913 bytes, and the game's is 61912"},
      {"empty icon", resize(kIcon, 0), "its icon brc.ico is 0 bytes, and the game's is 61912"},
      {"extra files",
       [](save_dir* d) {
         // Two stray files; only the first in the files order is named.
         put(d, "notes.txt", {1});
         put(d, "later.bin", {2});
       },
       "it holds a file the game never writes: notes.txt"},
      {"extra file first",
       [](save_dir* d) {
         // The passing directory holds three files, so "zz" is appended at index 3; the loop then
         // rotates it to the front, showing a stray file is caught wherever it stands.
         put(d, "zz", {1});
         save_file last = std::move(d->files[3]);
         for (int i = 3; i > 0; --i) d->files[i] = std::move(d->files[i - 1]);
         d->files[0] = std::move(last);
       },
       "it holds a file the game never writes: zz"},
  };
  // Every row against the layout check alone.
  run_faults(save_check_layout, rp, faults);
  // The export check ends with the same layout check. (It meets a name of neither release earlier,
  // as a mismatch with the header's release.)
  ASSERT_EQ(std::string(faults[0].what), "wrong directory name");
  // The first row is skipped here: the export check reports its name as a release mismatch with
  // the header before it reaches the layout.
  run_faults(save_check_export, rp, {faults.begin() + 1, faults.end()});

  // The system directory's data file has its own size.
  auto dir = perfect(kJP);
  // The JP system directory given a replay-sized data file must fail, since the system directory
  // wants 5653 bytes.
  dir->files[find(dir.get(), kJP)].data.resize(28821);
  EXPECT_EQ(check(save_check_layout, *dir),
            std::string("its data file ") + kJP + " is 28821 bytes, and the game's is 5653");
}

TEST(SaveCheck, ExportFaults) {
  // Rows against a KR replay directory whose header says release 1; renaming it to the JP system
  // name or to a name of neither release produces the mismatch messages.
  const std::vector<fault> faults = {
      {"release 0", [](save_dir* d) { d->release = 0; },
       "its header names release 0, which is neither KR (1) nor JP (2)"},
      {"release 3", [](save_dir* d) { d->release = 3; },
       "its header names release 3, which is neither KR (1) nor JP (2)"},
      {"negative release", [](save_dir* d) { d->release = -1; },
       "its header names release 4294967295, which is neither KR (1) nor JP (2)"},
      {"JP header on a KR name", [](save_dir* d) { d->release = 2; },
       "its header says JP (SLPS-288.46), but the directory BKSLPM-70913BRCRP5 is KR (SLPM-709.13)'s"},
      {"KR header on a JP name", [](save_dir* d) { std::strcpy(d->name, "BISLPS-28846BRC"); },
       "its header says KR (SLPM-709.13), but the directory BISLPS-28846BRC is JP (SLPS-288.46)'s"},
      {"KR header on neither's name", [](save_dir* d) { std::strcpy(d->name, "BKSLPM-70913BRCRPX"); },
       "its header says KR (SLPM-709.13), but the directory BKSLPM-70913BRCRPX is neither release's"},
      {"an incompatible stamp",
       [](save_dir* d) {
         // "freecam" carries a high flag bit but not the compatible bit, so it fails; it is
         // touched first, so it is the stamp named, although "turbo" fails as well.
         save_dir_touch(d, "freecam", 0x80000000u);
         save_dir_touch(d, "turbo", 0);
       },
       "it was written with the extension \"freecam\", which is not save-compatible: the PS2 game can't represent "
       "what it changed"},
      {"stamp check comes before the layout",
       [](save_dir* d) {
         save_dir_touch(d, "turbo", 0);
         // With no files the layout would fail, yet the stamp is reported, as stamps come first.
         d->file_count = 0;
       },
       "it was written with the extension \"turbo\", which is not save-compatible: the PS2 game can't represent "
       "what it changed"},
      {"release check comes before the stamps",
       [](save_dir* d) {
         save_dir_touch(d, "turbo", 0);
         // A bad release wins over the incompatible stamp added before it.
         d->release = 9;
       },
       "its header names release 9, which is neither KR (1) nor JP (2)"},
  };
  // Every export row starts from the same KR replay directory.
  run_faults(save_check_export, std::string(kKR) + "RP5", faults);

  // The layout check alone ignores the header's release and the stamps.
  auto dir = perfect(std::string(kKR) + "RP5");
  // A JP header on a KR name and an incompatible stamp both pass the layout check, which reads
  // neither.
  dir->release = 2;
  save_dir_touch(dir.get(), "turbo", 0);
  EXPECT_EQ(check(save_check_layout, *dir), "ok");
}

}  // namespace save_check_test
