// The kit for runs from the boot to the title, for tests and benchmarks: an archive with the files the
// start-up jobs load (153 to 160; the files below 153 empty), a boot executable whose job table names
// the real start-up jobs and the title's TitleInit, and the rows those jobs reach where a release
// leaves them to the symbol table; and a Core host over that disc for runs that go on past the title
// (host_run: the benchmark's and the compilers' comparison's runs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/battle/screen.h"
#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/options.h"
#include "game/modes/title.h"
#include "game/system/boot_kit.h"
#include "game/system/jobs.h"
#include "host/common/le.h"
#include "host/core/core_host.h"
#include "testing/game_archive.h"
#include "testing/game_fakes.h"
#include "testing/test_release.h"

namespace title_kit {

// The job table: jobs 0 to 3 are the start-up and reset jobs, 4 and 5 empty, 6 the title.
inline constexpr uint32_t kJobAt = 0x100400;  // job k's code address: kJobAt + 16 k
inline constexpr uint32_t kTitleAt = kJobAt + 0x60;
inline constexpr boot_kit::job_entry kJobs[] = {
    {"SoftReset", kJobAt},         {"AllInitInit", kJobAt + 0x10}, {"AllInitMain", kJobAt + 0x20},
    {"Reset", kJobAt + 0x30},      {nullptr, 0},                   {nullptr, 0},
    {"TitleInit", kTitleAt},
};

// The cockpit file: a table of 70 offsets (every entry to picture 0 but entries 67, 68 and 69, the
// credit font, to pictures 0, 1 and 2) ended by the end mark, then the three pictures: 16 x 16
// 32-bit texels stored plain in a buffer 64 texels wide, each texel's bytes its picture's number.
inline constexpr uint32_t kCockpitEntries = 70;
inline constexpr uint32_t kPictureAt = 512;        // the first picture's offset in the file
inline constexpr uint32_t kPictureBytes = 0x1100;  // header and texels, rounded up
inline constexpr uint32_t picture_offset(uint32_t k) { return kPictureAt + k * kPictureBytes; }

inline brc_test::bytes cockpit_file() {
  brc_test::bytes f(picture_offset(3), 0);
  for (uint32_t e = 0; e < kCockpitEntries; ++e)
    le_put_u32(&f[4 * e], picture_offset(e >= 67 ? e - 67 : 0));
  le_put_u32(&f[4 * kCockpitEntries], 0xFFFFFFFF);
  for (uint32_t k = 0; k < 3; ++k) {
    uint8_t* p = &f[picture_offset(k)];
    le_put_u16(p + 2, 16);               // width
    le_put_u16(p + 4, 16);               // height
    le_put_u16(p + 6, 4 << 12 | 64);     // 2^4 texels wide, a buffer 64 wide
    le_put_u16(p + 8, 4 << 12 | 16);     // 2^4 texels high, 16 rows
    for (uint32_t i = 16; i < kPictureBytes; ++i) p[i] = uint8_t(0xC0 + k);
  }
  return f;
}

// A file's bytes when only their arrival counts: n bytes of a pattern that tells files apart.
inline brc_test::bytes filler(uint32_t n, uint8_t seed) {
  brc_test::bytes f(n);
  for (uint32_t i = 0; i < n; ++i) f[i] = uint8_t(seed + i * 7);
  return f;
}

inline const brc_test::game_archive& archive() {
  static const brc_test::game_archive archive([] {
    std::vector<brc_test::archive_file> files(161);
    files[153] = {cockpit_file(), false};
    files[154] = {filler(3000, 0x54), false};   // the DC fonts
    files[155] = {filler(2100, 0x55), false};   // the memory-card list icons
    files[156] = {filler(2200, 0x56), false};
    files[157] = {filler(5000, 0x57), false};   // the common effects
    files[158] = {filler(4100, 0x58), false};   // the common sound effects, banks A and B
    files[160] = {filler(2048, 0x60), false};
    return files;
  }());
  return archive;
}

// The rows JP leaves to the symbol table (every one KR gives: no row is left to it by KR), from the
// rows themselves (brc_test::rows_both).
inline std::vector<brc_test::row_both> kr_rows_left_to_symbols() {
  std::vector<brc_test::row_both> out;
  for (const brc_test::row_both& row : brc_test::rows_both())
    if (row.jp == CORE_ADDR_UNBOUND && row.kr != CORE_ADDR_UNBOUND) out.push_back(row);
  return out;
}

// Symbols for every such row at its KR address (or in the kits' spare block where that overlaps a JP
// row: brc_test::row_addr): the start-up jobs reach rows of many modules, and a
// JP build binds them from these symbols as it would from its own executable's. Rows the boot kit
// names already keep its symbols.
inline void kr_symbols(brc_test::boot_image& img) {
  for (const brc_test::row_both& row : kr_rows_left_to_symbols()) {
    bool named = false;
    for (const char* name : boot_kit::kRowNames) named = named || std::string_view(row.name) == name;
    if (!named) img.symbol(row.name, row.at(), row.size);
  }
}

// The same for a test's own Core: every row this release binds at load is bound at its KR address
// (or its spare place), as a JP executable laid out like the KR one would bind it. Nothing changes in
// a KR build, where those rows are known addresses. A fixture places its own rows after this.
template <class Fixture>
void place_kr_rows(Fixture& t) {
  for (const brc_test::row_both& row : kr_rows_left_to_symbols()) {
    if (row.bound < 0) continue;
    const uint32_t index = uint32_t(row.bound);
    t.place(core_bound{&index, row.name}, row.at());
  }
}

inline brc_test::boot_image executable() {
  brc_test::boot_image img = boot_kit::executable(archive(), kJobs);
  kr_symbols(img);
  return img;
}

inline brc_test::disc_tree disc_files() { return {{"CDDATA.BIN", archive().cddata}}; }

// The title's job for runs that go on past it: a field of the title does nothing.
inline void TitleInit(Core&) {}
inline const core_fn_def kIdleTitle = CORE_FN_AS(JobFn, TitleInit, kTitleAt);

// The functions not built yet that a run from the boot through the title's fields reaches, each doing
// nothing on this Core: the title's first job (the idle title).
inline void fake_not_built(Core& c) {
  brc_test::fake(c, &::TitleInit, [](Core&) {});
}

// A Core host over the kit's disc, as a headless run has it, for runs that go on past the title: the
// disc made as a synthetic release, the cards of the given kinds (core_host_card_kind values), the
// idle title and the fakes above. Closed with the record.
class host_run {
 public:
  host_run() = default;
  host_run(const host_run&) = delete;
  host_run& operator=(const host_run&) = delete;
  ~host_run() {
    if (open_) core_host_close(&host);
  }

  // Makes the disc at `iso` and opens the host over it: 0, or -1 with the reason in msg.
  int open(const std::filesystem::path& iso, int card1, int card2, char* msg, std::size_t msg_size) {
    return open(executable().elf(), disc_files(), iso, card1, card2, msg, msg_size);
  }
  // The same over a disc of other files and another executable (the screens' kit's), whose job
  // table may name a title of its own.
  int open(const brc_test::bytes& elf, const brc_test::disc_tree& files, const std::filesystem::path& iso, int card1,
           int card2, char* msg, std::size_t msg_size) {
    brc_test::test_release_options options;
    options.boot_data = elf;
    options.files = files;
    release_ = std::make_unique<brc_test::test_release>(iso, options);
    iso_ = release_->iso().string();
    core_host_config c;
    c.disc_path = iso_.c_str();
    c.card1_kind = card1;
    c.card2_kind = card2;
    c.release = release_->get();
    c.releases = release_->table();
    if (core_host_open(&host, c, msg, msg_size) != 0) return -1;
    open_ = true;
    if (!host.functions.find(kIdleTitle.addr)) host.functions.add(kIdleTitle.addr, &kIdleTitle);
    fake_not_built(host.core);
    return 0;
  }

  core_host host;

 private:
  std::unique_ptr<brc_test::test_release> release_;
  std::string iso_;
  bool open_ = false;
};

}  // namespace title_kit
