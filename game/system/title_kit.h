// The kit for runs from the boot to the title, for tests and benchmarks: an archive with the files the
// start-up jobs and the title load (153 to 161, the title's voice packs 290, 294 and 314; the others
// empty), a boot executable whose job table names the real start-up jobs, an idle opening at job 4 and
// the title's three jobs, and the rows those jobs reach where a release leaves them to the symbol
// table (those neither release gives at the kit's own places); and a Core host over that disc for
// runs that go on past the title (host_run: the benchmark's and the compilers' comparison's runs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/battle/screen.h"
#include "game/battle/sound_effects.h"
#include "game/draw/fonts.h"
#include "game/system/rows/sound_effects.h"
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
#include "testing/test_release.h"

namespace title_kit {

// The job table: jobs 0 to 3 are the start-up and reset jobs, 4 the idle opening, 5 empty, 6 to 8
// the title.
inline constexpr uint32_t kJobAt = 0x100400;  // job k's code address: kJobAt + 16 k
inline constexpr uint32_t kOpeningAt = kJobAt + 0x40;
inline constexpr uint32_t kTitleAt = kJobAt + 0x60;
inline constexpr boot_kit::job_entry kJobs[] = {
    {"SoftReset", kJobAt},          {"AllInitInit", kJobAt + 0x10}, {"AllInitMain", kJobAt + 0x20},
    {"Reset", kJobAt + 0x30},       {"OpeningIdle", kOpeningAt},    {nullptr, 0},
    {"TitleInit", kTitleAt},        {"TitleLoad", kTitleAt + 0x10}, {"TitleMain", kTitleAt + 0x20},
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

// A file of texture sets: a table of `sets` u32 offsets ended by the end mark (-1), then the sets, each
// a PXF image of 2^tw x 2^th 32-bit texels stored plain in a buffer at least 64 texels wide, starting
// on a 256-byte boundary; every texel byte of set k is `fill + k`. The game links the table with
// LinkAddrTb and enters set k with IST_Load(table + 4 k, ...).
inline uint32_t table_bytes(uint32_t sets) { return (4 * (sets + 1) + 0xFF) & ~0xFFu; }
inline uint32_t set_bytes(uint16_t tw, uint16_t th) {
  const uint32_t w = 1u << tw, h = 1u << th;
  return (16 + (w < 64 ? 64 : w) * h * 4 + 0xFF) & ~0xFFu;
}
// Where set k starts in the file.
inline uint32_t set_offset(uint32_t sets, uint32_t k, uint16_t tw = 4, uint16_t th = 4) {
  return table_bytes(sets) + k * set_bytes(tw, th);
}

inline brc_test::bytes screen_file(uint32_t sets, uint16_t tw = 4, uint16_t th = 4, uint8_t fill = 0xA0) {
  brc_test::bytes f(set_offset(sets, sets, tw, th), 0);
  for (uint32_t k = 0; k < sets; ++k) le_put_u32(&f[4 * k], set_offset(sets, k, tw, th));
  le_put_u32(&f[4 * sets], 0xFFFFFFFF);
  const uint16_t w = uint16_t(1u << tw), h = uint16_t(1u << th);
  for (uint32_t k = 0; k < sets; ++k) {
    uint8_t* p = &f[set_offset(sets, k, tw, th)];
    le_put_u16(p + 2, w);
    le_put_u16(p + 4, h);
    le_put_u16(p + 6, uint16_t(tw << 12 | (w < 64 ? 64 : w)));
    le_put_u16(p + 8, uint16_t(th << 12 | h));
    for (uint32_t i = 16; i < set_bytes(tw, th); ++i) p[i] = uint8_t(fill + k);
  }
  return f;
}

// The title file: its sets 0 and 135 to 138 are the title's pictures; tiny sets of 4 x 4 texels.
inline constexpr int32_t kTitleFile = 161;
inline constexpr uint32_t kTitleSets = 139;
// The voice packs the title's set-up loads: the plain ones (banks 0 and 1) and the hidden one.
inline constexpr int32_t kVoicePacks[3] = {290, 294, 314};

// A file's bytes when only their arrival counts: n bytes of a pattern that tells files apart.
inline brc_test::bytes filler(uint32_t n, uint8_t seed) {
  brc_test::bytes f(n);
  for (uint32_t i = 0; i < n; ++i) f[i] = uint8_t(seed + i * 7);
  return f;
}

inline const brc_test::game_archive& archive() {
  static const brc_test::game_archive archive([] {
    std::vector<brc_test::archive_file> files(kVoicePacks[2] + 1);
    files[153] = {cockpit_file(), false};
    files[154] = {screen_file(DC_FONT_SLOTS), false};  // the DC fonts' sets
    files[155] = {filler(2100, 0x55), false};   // the memory-card list icons
    files[156] = {filler(2200, 0x56), false};
    files[157] = {filler(5000, 0x57), false};   // the common effects
    files[158] = {filler(4100, 0x58), false};   // the common sound effects, banks A and B
    files[160] = {filler(2048, 0x60), false};
    files[kTitleFile] = {screen_file(kTitleSets, 2, 2), false};
    for (const int32_t pack : kVoicePacks) files[size_t(pack)] = {filler(2048, uint8_t(pack)), false};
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
// Where the kit's executable puts the rows neither release gives (clear of every row and of the
// kits' spare block), one word apart: the title's side index and leave countdown.
inline constexpr uint32_t kUnplacedRowsAt = 0x1CFF000;
inline constexpr const char* kUnplacedRows[] = {"TitleSide", "TitleLeave"};
inline uint32_t unplaced_row_at(uint32_t k) { return kUnplacedRowsAt + 16 * k; }

inline void kr_symbols(brc_test::boot_image& img) {
  for (uint32_t k = 0; k < std::size(kUnplacedRows); ++k) img.symbol(kUnplacedRows[k], unplaced_row_at(k), 4);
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

// The boot data the title reads: the voice packs' buffer slots 3 and 4, clear of the title file's
// slot 0.
inline void title_data(brc_test::boot_image& img) {
  brc_test::bytes slots(SePackSlots::bytes, 0);
  le_put_u32(&slots[SePackSlots::slot.at(SE_VOICE_0).off], 3);
  le_put_u32(&slots[SePackSlots::slot.at(SE_VOICE_1).off], 4);
  img.data("", brc_test::row_addr(brc_sym_se_pack_slots), slots);
}

inline brc_test::boot_image executable() {
  brc_test::boot_image img = boot_kit::executable(archive(), kJobs);
  kr_symbols(img);
  title_data(img);
  return img;
}

inline brc_test::disc_tree disc_files() { return {{"CDDATA.BIN", archive().cddata}}; }

// The opening's job for runs that go on past the title's first field (the first title hands over to
// the opening film): a field of it does nothing.
inline void OpeningIdle(Core&) {}
inline const core_fn_def kIdleOpening = CORE_FN_AS(JobFn, OpeningIdle, kOpeningAt);

// A Core host over the kit's disc, as a headless run has it, for runs that go on past the title: the
// disc made as a synthetic release, the cards of the given kinds (core_host_card_kind values), the
// idle opening where the disc names no other. Closed with the record.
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
    if (!host.functions.find(kIdleOpening.addr)) host.functions.add(kIdleOpening.addr, &kIdleOpening);
    return 0;
  }

  core_host host;

 private:
  std::unique_ptr<brc_test::test_release> release_;
  std::string iso_;
  bool open_ = false;
};

}  // namespace title_kit
