// The boot's tests' kit: a boot executable the game's own boot runs over, for a Core host over a
// synthetic disc: the packet records, the C library's initial data, the archive's table with the IRX
// path's prefix and suffix, a job table of four jobs, and symbols for the rows the boot and a field
// reach where a release leaves them to the symbol table. The disc holds the kit's archive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "game/draw/draw_kit.h"
#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/libc.h"
#include "host/core/core_host.h"
#include "testing/boot_image.h"
#include "testing/capture.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"
#include "testing/game_archive.h"
#include "testing/test_release.h"

namespace boot_kit {

// The job table's functions: job k at kJobs + 16 k, named kJobNames[k] in the symbol table.
inline constexpr uint32_t kJobs = 0x100300;
inline constexpr const char* kJobNames[] = {"TestJob0", "TestStripJob", "TestJob2", "TestJob3"};

// The rows the boot and a field reach that a release may leave to the symbol table: the kit's
// executable names each where this build places it (brc_test::row_addr: in the KR build the symbols
// agree with the given addresses), with its row's size.
inline constexpr const char* kRowNames[] = {
    "FieldHistoryWord", "FieldHistory", "BootClearedWord", "StripEffectState", "field_counter", "HeapState",
    "FileRequest",      "FileSlot",     "IOPLockFlag",     "SoundDriver",      "SoundQueue",    "SoundRequest",
    "SnDrvClient",      "SnDrvBuffer",  "SongControl",     "BgmTrack",         "PadWork",       "PadAll",
    "meter_marks",      "text_fonts",   "text_colour",     "ColorState",       "FadeState",     "pxf_slots",
    "pxf_resident",     "pxf_area",     "pal_used",        "clut_stage",       "subpal_stage",  "reload_stack",
    "mc_info_type",     "mc_info_free", "mc_info_format",  "mc_dir_table",     "IconFiles",
    "CreditState",
};

// A symbol for each of those rows in img.
inline void row_symbols(brc_test::boot_image& img) {
  for (const char* name : kRowNames) {
    const brc_test::row_both& row = brc_test::row_named(name);
    img.symbol(row.name, row.at(), row.size);
  }
}

// Where the tests' C library keeps its re-entrancy record and starts its heap: room the kit chooses,
// clear of every row the tests write.
inline constexpr uint32_t kReent = 0x5B0000, kBreak = 0x640000;

// The kit's archive: one stored file of one sector.
inline const brc_test::game_archive& archive() {
  static const brc_test::game_archive archive({{brc_test::bytes(2048, 0x5A), false}});
  return archive;
}

// A job table entry: the function's name in the executable's symbol table and its code address.
struct job_entry {
  const char* name;
  uint32_t addr;
};

// A boot executable over an archive: the packet records, the C library's initial data, the archive's
// table with the IRX path's prefix "cdrom0:\" and suffix ";1", the job table with its functions'
// names, and the rows above.
inline brc_test::boot_image executable(const brc_test::game_archive& files, std::span<const job_entry> jobs) {
  brc_test::boot_image img = draw_kit::executable();
  files.tables(img);
  brc_test::test_core lib;
  clib_initial_data(lib.c, kReent, kBreak);
  auto copy = [&](const char* name, uint32_t addr, uint32_t n) {
    brc_test::bytes b(n);
    for (uint32_t i = 0; i < n; ++i) b[i] = lib.c.ld_u8(addr + i);
    img.data(name, addr, b);
  };
  copy("malloc_av", brc_sym_malloc_av, 0x434);
  copy("heap_end", brc_sym_heap_end, 4);
  copy("errno", brc_sym_errno, 4);
  copy("impure_ptr", brc_sym_impure_ptr, 4);
  copy("", kReent, 96);
  brc_test::bytes table(4 * jobs.size());
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    for (uint32_t b = 0; b < 4; ++b) table[4 * k + b] = uint8_t(jobs[k].addr >> (8 * b));
    if (jobs[k].name) img.function(jobs[k].name, jobs[k].addr);
  }
  img.data("jobfunc", brc_sym_jobfunc, table);
  row_symbols(img);
  return img;
}

// The kit's boot executable: its archive and the job table of the four test jobs.
inline brc_test::boot_image executable() {
  job_entry jobs[4];
  for (uint32_t k = 0; k < 4; ++k) jobs[k] = {kJobNames[k], kJobs + 0x10 * k};
  return executable(archive(), jobs);
}

// The disc's files besides SYSTEM.CNF and the boot executable.
inline brc_test::disc_tree disc_files() { return {{"CDDATA.BIN", archive().cddata}}; }

// A Core host over a synthetic release whose disc holds a boot executable and the kit's archive (or
// the given files), with a card in port 0 only (or the given cards: core_host_card_kind values) and
// the Core log kept; closed when the test ends.
class host_test : public ::testing::Test {
 protected:
  void open(const brc_test::bytes& elf) { open(elf, disc_files(), 1, 0); }
  void open(const brc_test::bytes& elf, const brc_test::disc_tree& files, int card1, int card2) {
    brc_test::test_release_options options;
    options.boot_data = elf;
    options.files = files;
    release_ = std::make_unique<brc_test::test_release>(brc_test::shared_disc, options);
    iso_ = release_->iso().string();
    core_host_config c;
    c.disc_path = iso_.c_str();
    c.log = log_.file();
    c.card1_kind = card1;
    c.card2_kind = card2;
    c.release = release_->get();
    c.releases = release_->table();
    ASSERT_EQ(core_host_open(&host_, c, msg_, sizeof msg_), 0) << msg_;
  }
  void TearDown() override { core_host_close(&host_); }

  std::unique_ptr<brc_test::test_release> release_;
  std::string iso_;
  brc_test::captured_log log_;
  core_host host_;
  char msg_[512] = "";
};

}  // namespace boot_kit
