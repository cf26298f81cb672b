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

// The rows the boot and a field reach that a release may leave to the symbol table, at the KR
// executable's addresses (in the KR build the symbols agree with the given addresses).
struct kr_row {
  const char* name;
  uint32_t addr, size;
};
inline constexpr kr_row kRows[] = {
    {"FieldHistoryWord", 0x1D4180, 80}, {"FieldHistory", 0x1D41D0, 1600}, {"BootClearedWord", 0x5CC584, 4},
    {"StripEffectState", 0x5CD6D0, 4}, {"field_counter", 0x5CC9B0, 4}, {"HeapState", 0x5CD768, 16},
    {"FileRequest", 0x258FC0, 200}, {"FileSlot", 0x259088, 60}, {"IOPLockFlag", 0x5CD718, 4},
    {"SoundDriver", 0x5CD71C, 24}, {"SoundQueue", 0x5CD738, 8}, {"SoundRequest", 0x598EE0, 17152},
    {"SnDrvClient", 0x5E2100, 40}, {"SnDrvBuffer", 0x5E2180, 0x40050}, {"SongControl", 0x5E20D8, 12},
    {"BgmTrack", 0x5CD6F0, 4}, {"PadWork", 0x218300, 64}, {"PadAll", 0x218340, 16}, {"meter_marks", 0x217AE0, 2048},
    {"text_fonts", 0x216A80, 4176}, {"text_colour", 0x217AD0, 12}, {"ColorState", 0x5CDC58, 16},
    {"FadeState", 0x5CDC68, 24}, {"pxf_slots", 0x5CE840, 71680}, {"pxf_resident", 0x55A5A0, 2560},
    {"pxf_area", 0x2595A0, 0x300000}, {"pal_used", 0x259520, 128}, {"clut_stage", 0x5595A0, 2048},
    {"subpal_stage", 0x559DA0, 2048}, {"reload_stack", 0x572648, 32}, {"mc_info_type", 0x5CD754, 4},
    {"mc_info_free", 0x5CD758, 4}, {"mc_info_format", 0x5CD75C, 4}, {"mc_dir_table", 0x5A7480, 64},
    {"IconFiles", 0x5CD740, 20},
};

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
  for (const kr_row& r : kRows) img.symbol(r.name, r.addr, r.size);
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
