#include "host/core/core_host.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/runtime/addresses.h"
#include "game/runtime/link.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/game_info.h"
#include "host/common/le.h"
#include "host/core/core_state.h"
#include "host/core/guest.h"
#include "host/storage/assets.h"
#include "host/storage/iso9660.h"
#include "host/storage/sha256.h"
#include "testing/capture.h"
#include "testing/core_module/test_module.h"
#include "testing/disc_kit.h"
#include "testing/elf_builder.h"
#include "testing/test_release.h"

namespace core_host_test {

using brc_test::bytes;
using brc_test::elf_segment;
using brc_test::elf_symbol;

using brc_test::captured_log;
using brc_test::captured_notes;


constexpr uint32_t kJobTable = brc_sym_jobfunc;

// The boot executable the tests load: a segment holding the test module's command words, one that
// fills the job table (job 3 runs TestJobB), and a symbol table naming the functions.
bytes boot_elf(uint32_t command = TM_COUNT, uint32_t arg = 0, uint32_t arg2 = 0) {
  bytes words(16, 0);
  auto put = [&](std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) words[at + std::size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(0, command);
  put(4, arg);
  put(8, arg2);
  bytes jobs(16, 0);
  for (int i = 0; i < 4; ++i) jobs[12 + std::size_t(i)] = uint8_t(0x100300u >> (8 * i));
  // The last segment has no file bytes: its memory size zeroes bytes the one before it wrote.
  return brc_test::make_elf({{TM_COMMAND, words},
                             {kJobTable, jobs},
                             {0x300000, bytes(64, 0xCC), 4096},
                             {0x300020, {}, 16}},
                            {{"TestJobB", 0x100300}, {"main", 0x1001D8}, {"DoubleAlias", 0x100400},
                             {"TestDouble", 0x100400}, {"TestBoundVar", 0x100600, 4, false}});
}

// A synthetic release whose boot file is the ELF, as a disc image and extracted into a data folder.
class Host : public ::testing::Test {
 protected:
  void make(const bytes& elf) {
    brc_test::test_release_options options;
    options.boot_data = elf;
    options.files = {{"DATA.BIN", brc_test::pattern(5000, 3)}};
    release_ = std::make_unique<brc_test::test_release>(tmp_.file("disc-" + std::to_string(n_++) + ".iso"), options);
  }
  core_host_config config() {
    core_host_config c;
    c.disc_path = iso_.c_str();
    c.log = log_.file();
    c.notes = notes_.sink();
    c.card1_kind = 1;
    c.card2_kind = 0;
    c.release = release_->get();
    c.releases = release_->table();
    return c;
  }
  // Opens over the disc image; the test fails when that fails.
  void open(const bytes& elf = boot_elf()) {
    make(elf);
    iso_ = release_->iso().string();
    rc_ = core_host_open(&host_, config(), msg_, sizeof msg_);
    ASSERT_EQ(rc_, 0) << msg_;
  }
  // GameBoot and one field, with any trap in msg_.
  int boot() { return core_host_boot(&host_, msg_, sizeof msg_); }
  int field() { return core_host_field(&host_, msg_, sizeof msg_); }
  void TearDown() override { core_host_close(&host_); }

  brc_test::temp_dir tmp_;
  std::unique_ptr<brc_test::test_release> release_;
  std::string iso_;
  captured_log log_;
  captured_notes notes_;
  char msg_[2048] = "";
  core_host host_;
  int rc_ = -1;
  int n_ = 0;
};

TEST_F(Host, OpensBootsAndRunsFields) {
  open();
  EXPECT_EQ(host_.mem_size, 0x70200000u);
  EXPECT_EQ(host_.own_end, 0x70131000u);
  EXPECT_EQ(host_.next_module, 1u);
  EXPECT_EQ(host_.card_present[0], 1u);
  EXPECT_EQ(host_.card_present[1], 0u) << "kind none: no card in the port";
  ASSERT_NE(host_.cards[1], nullptr) << "but the card record exists";
  uint8_t digest[32];
  bytes elf = release_->data(release_->get()->boot);
  sha256(elf.data(), elf.size(), digest);
  EXPECT_EQ(std::memcmp(digest, host_.elf_sha256, 32), 0);
  // The segment's memory size beyond its file bytes is zero.
  EXPECT_EQ(ee_r32(&host_, 0x300000), 0xCCCCCCCCu);
  EXPECT_EQ(ee_r32(&host_, 0x30001C), 0xCCCCCCCCu);
  EXPECT_EQ(ee_r32(&host_, 0x300020), 0u) << "zeroed over the earlier segment's bytes";
  EXPECT_EQ(ee_r32(&host_, 0x30002C), 0u);
  EXPECT_EQ(ee_r32(&host_, 0x300030), 0xCCCCCCCCu);
  EXPECT_EQ(ee_r32(&host_, 0x300040), 0u);

  ASSERT_EQ(boot(), 0) << msg_;
  EXPECT_EQ(ee_r32(&host_, TM_BOOTED), TM_BOOT_MARK);
  EXPECT_EQ(host_.field, 0u);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(host_.field, 3u);
  EXPECT_EQ(ee_r32(&host_, TM_FIELDS), 3u);
  EXPECT_EQ(host_.core.sp, brc_core_initial_sp) << "frames restore the stack pointer";
  EXPECT_EQ(log_.text(), "f000000 boot TEST_000.01\n");
  EXPECT_EQ(notes_.text(), "") << "a release with its digests: nothing to report";
}

// The test module's bound row (testing/core_module): the first of its row table.
const uint32_t kTestBoundVarIndex = 0;
const core_bound kTestBoundVar{&kTestBoundVarIndex, "TestBoundVar has no address in this release"};

TEST_F(Host, BindsUnknownAddressesByNameAndChecksTheKnownOnes) {
  // Data symbols count as well as functions; the known row's symbol disagrees with its address.
  open(brc_test::make_elf({{TM_COMMAND, bytes(16, 0)}},
                          {{"TestBoundVar", 0x100600, 4, false}, {"TestKnownVar", TM_KNOWN_VAR + 4, 4, false}}));
  ASSERT_EQ(host_.link.bound.size(), 1u);
  EXPECT_EQ(host_.link.bound[0], 0x100600u);
  EXPECT_EQ(core_addr(host_.core, kTestBoundVar), 0x100600u);
  const std::string log = log_.text();
  EXPECT_EQ(log.find("TestBoundVar"), std::string::npos) << log;
  const bool said = log.find("address of TestKnownVar: 0x00100500 here, 0x00100504 in the executable's symbol table") !=
                    std::string::npos;
  EXPECT_EQ(said, BRC_KR) << "the KR build checks its written addresses: " << log;
}

TEST_F(Host, TheCoresNotesGoToTheCoreLog) {
  // Where game code steps round a fault in its data by a stated choice, it says so in the Core log.
  open(brc_test::make_elf({{TM_COMMAND, bytes(16, 0)}}, {{"main", 0x1001D8}}));
  const size_t before = log_.text().size();
  core_note(host_.core, "JumpControl: side %d, idno %d: friction divisor 0, taken as no friction", 1, 7);
  const std::string added = log_.text().substr(before);
  EXPECT_NE(added.find("JumpControl: side 1, idno 7: friction divisor 0, taken as no friction\n"), std::string::npos)
      << added;
}

TEST_F(Host, AnAddressNothingPlacesIsNamedOnceAndTrapsWhenUsed) {
  open(brc_test::make_elf({{TM_COMMAND, bytes(16, 0)}}, {{"main", 0x1001D8}}));
  ASSERT_EQ(host_.link.bound.size(), 1u);
  EXPECT_EQ(host_.link.bound[0], CORE_ADDR_UNBOUND);
  const std::string log = log_.text();
  const std::string line = "address of TestBoundVar unknown: neither this release nor the executable gives it";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << "named once";
  try {
    (void)core_addr(host_.core, kTestBoundVar);
    ADD_FAILURE() << "no trap";
  } catch (const core_trap& t) {
    EXPECT_EQ(t.code, WASM_RT_TRAP_UNREACHABLE);
    EXPECT_STREQ(t.what, "TestBoundVar has no address in this release");
  }
}

TEST_F(Host, RunsFromTheExtractedFiles) {
  make(boot_elf());
  const std::string data = tmp_.file("data").string();
  ASSERT_EQ(assets_extract(release_->iso().c_str(), data.c_str(), nullptr, nullptr, release_->table()), 0);
  core_host_config c = config();
  c.disc_path = nullptr;
  c.data_dir = data.c_str();
  rc_ = core_host_open(&host_, c, msg_, sizeof msg_);
  ASSERT_EQ(rc_, 0) << msg_;
  EXPECT_NE(host_.store, nullptr);
  EXPECT_EQ(host_.image, nullptr);
  ASSERT_EQ(boot(), 0) << msg_;
  EXPECT_EQ(ee_r32(&host_, TM_BOOTED), TM_BOOT_MARK);
}

TEST_F(Host, JobChangesAreLoggedByName) {
  open(boot_elf(TM_SET_JOB, 3));
  ASSERT_EQ(boot(), 0) << msg_;
  ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(core_host_job_mode(&host_), 3u);
  ASSERT_EQ(field(), 0) << msg_;  // the same job again: nothing logged
  EXPECT_EQ(log_.text(), "f000000 boot TEST_000.01\nf000000 job 0 -> 3 TestJobB\n");
}

TEST_F(Host, TrapsStopTheCore) {
  open(boot_elf(TM_TRAP));
  EXPECT_EQ(boot(), -1);
  EXPECT_STREQ(msg_, "field 0: the Core trapped in GameBoot: Unreachable instruction executed");
  EXPECT_EQ(host_.field, 0u);

  ee_w32(&host_, TM_COMMAND, TM_COUNT);
  ASSERT_EQ(field(), 0) << msg_;
  ee_w32(&host_, TM_COMMAND, TM_DIVIDE);  // 0 / 0
  EXPECT_EQ(field(), -1);
  EXPECT_STREQ(msg_, "field 1: the Core trapped in GameField: Integer divide by zero");
  EXPECT_EQ(host_.field, 1u) << "a trapped field does not count";
  EXPECT_EQ(host_.core.sp, brc_core_initial_sp - 32) << "the trap left the frame in place";
  EXPECT_EQ(log_.text(),
            "f000000 boot TEST_000.01\nf000000 TRAP in GameBoot: Unreachable instruction executed\n"
            "f000001 TRAP in GameField: Integer divide by zero\n");
}

// The module data's reference table and core_fn_addr take each name's address from this executable:
// its symbols where it names a function or row, else the address the registration documents.
TEST_F(Host, ModuleDataReferencesAndFunctionAddressesFollowTheExecutable) {
  const uint32_t unbound0 = CORE_REF_UNBOUND, unbound1 = CORE_REF_UNBOUND + CORE_REF_SPAN;
  struct row {
    const char* what;
    std::vector<elf_symbol> symbols;
    uint32_t words[TM_REF_COUNT];
  };
  const row rows[] = {
      {"an executable that names both functions and the row elsewhere",
       {{"TestJobA", 0x1A0100}, {"TestDouble", 0x1A0200}, {"TestBoundVar", 0x1A0300, 4, false}},
       {0x1A0100, 0x1A0200, TM_KNOWN_VAR, 0x1A0300, unbound0}},
      {"one that names none of them",
       {{"main", 0x1001D8}},
       {TM_JOB_A_ADDR, TM_DOUBLE_ADDR, TM_KNOWN_VAR, unbound0, unbound1}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    core_host_close(&host_);
    open(brc_test::make_elf({{TM_COMMAND, bytes(16, 0)}}, r.symbols));
    for (uint32_t i = 0; i < TM_REF_COUNT; ++i) EXPECT_EQ(ee_r32(&host_, TM_REFS + 4 * i), r.words[i]) << i;
    ASSERT_EQ(boot(), 0) << msg_;
    for (uint32_t which = 0; which < 2; ++which) {
      ee_w32(&host_, TM_COMMAND, TM_FN_ADDR);
      ee_w32(&host_, TM_ARG, which);
      ASSERT_EQ(field(), 0) << msg_;
      EXPECT_EQ(ee_r32(&host_, TM_ARG2), r.words[which]) << "core_fn_addr agrees with the table word";
    }
  }
}

TEST_F(Host, AReferenceNothingBindsTrapsAtItsFirstUseNamingIt) {
  open(brc_test::make_elf({{TM_COMMAND, bytes(16, 0)}}, {{"TestBoundVar", 0x100600, 4, false}}));
  ASSERT_EQ(boot(), 0) << msg_ << ": the load and the boot do not trap";
  ee_w32(&host_, TM_COMMAND, TM_CALL_REF);
  ee_w32(&host_, TM_ARG, TM_REFS);
  ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(ee_r32(&host_, TM_ARG2), 0xAu) << "TestJobA ran through its word";
  struct use {
    uint32_t command, offset;
  };
  for (const use u : {use{TM_CALL_REF, 0}, use{TM_LOAD_REF, 0}, use{TM_LOAD_REF, 0x40}}) {
    ee_w32(&host_, TM_COMMAND, u.command);
    ee_w32(&host_, TM_ARG, TM_REFS + 16);
    ee_w32(&host_, TM_ARG2, u.offset);
    EXPECT_EQ(field(), -1) << u.command;
    EXPECT_NE(std::string(msg_).find("TestMissing has no address in this release"), std::string::npos) << msg_;
  }
}

TEST_F(Host, IndirectCalls) {
  open(boot_elf(TM_CALL_U32, 0x100400, 21));
  ASSERT_EQ(boot(), 0) << msg_;
  // TestDouble is registered at 0x100200 but the executable's symbol table puts it at 0x100400, second
  // of two names there: matching by name sees every name, naming an address gives the first.
  ASSERT_EQ(field(), 0) << msg_;
  EXPECT_EQ(ee_r32(&host_, TM_ARG2), 42u);

  struct row {
    uint32_t command, target;
    const char* line;
  };
  const row rows[] = {
      {TM_CALL_VOID, TM_JOB_A_ADDR, nullptr},  // documented address, no symbol: works
      {TM_CALL_VOID, 0x100300, nullptr},       // only the symbol table knows TestJobB
      {TM_CALL_VOID, 0x100200, "TRAP call_indirect to 0x00100200 ?: no function there"},
      {TM_CALL_VOID, 0x100400, "TRAP call_indirect to 0x00100400 DoubleAlias: the caller's signature differs"},
      {TM_CALL_VOID, 0x1001D8, "TRAP call_indirect to 0x001001d8 main: no function there"},
  };
  for (const row& r : rows) {
    ee_w32(&host_, TM_COMMAND, r.command);
    ee_w32(&host_, TM_ARG, r.target);
    std::string before = log_.text();
    const int rc = field();
    std::string added = log_.text().substr(before.size());
    if (!r.line) {
      EXPECT_EQ(rc, 0) << std::hex << r.target;
      EXPECT_EQ(added, "");
    } else {
      EXPECT_EQ(rc, -1);
      EXPECT_NE(added.find(r.line), std::string::npos) << added;
      EXPECT_NE(added.find("TRAP in GameField: Invalid call_indirect"), std::string::npos) << added;
    }
  }
  EXPECT_STREQ(core_host_func_name(0x100300), "TestJobB");
  EXPECT_STREQ(core_host_func_name(0x100301), "?");
  EXPECT_STREQ(core_host_func_name(0), "?");
  EXPECT_STREQ(core_host_func_name(TM_JOB_A_ADDR), "TestJobA") << "a registered function without a symbol";
}

TEST_F(Host, OpenRefusals) {
  struct row {
    const char* what;
    std::function<void(core_host_config&)> change;
    std::string message;  // in the message buffer, without the program's prefix and final line break
  };
  make(boot_elf());
  iso_ = release_->iso().string();
  const std::string empty_dir = tmp_.file("x").string();
  const row rows[] = {
      {"missing image", [&](core_host_config& c) { c.disc_path = "/nowhere/disc.iso"; },
       "cannot read /nowhere/disc.iso: No such file or directory"},
      {"missing elf", [&](core_host_config& c) { c.elf_path = "/nowhere/boot.elf"; },
       "cannot read /nowhere/boot.elf: No such file or directory"},
      {"no extracted files", [&](core_host_config& c) {
         c.disc_path = nullptr;
         c.data_dir = empty_dir.c_str();
       },
       "no extracted Test Circuit (Test) assets in " + empty_dir +
           "/assets/ts/; extract them from your disc first: " BRC_PROGRAM
           " --first-run <your TEST-000.01 disc image>"},
      {"another release's disc", [&](core_host_config& c) { c.release = release_by_id("KR"); },
       iso_ + " is Test Circuit (Test) (TEST-000.01), but this build of the port is for Bramble Circuit (Korea) "
              "(SLPM-709.13): build it with -DBRC_VERSION=TS for this disc"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    core_host h;
    core_host_config c = config();
    c.log = nullptr;
    r.change(c);
    char msg[2048] = "";
    EXPECT_EQ(core_host_open(&h, c, msg, sizeof msg), -1);
    EXPECT_EQ(msg, r.message);
    EXPECT_EQ(notes_.text(), "") << "a failure is not a note";
    core_host_close(&h);
  }

  // A disc that is none of the releases: identification's reason, whose list of the releases the port
  // knows ends without the line break after its last line.
  core_host h;
  core_host_config c = config();
  c.releases = release_builtin();
  char msg[2048] = "";
  EXPECT_EQ(core_host_open(&h, c, msg, sizeof msg), -1);
  const std::string text = msg;
  EXPECT_EQ(text.rfind(iso_ + " is not a disc this port supports: ", 0), 0u) << text;
  const std::string last = "\n  Bramble Circuit (Japan), SLPS-288.46";
  ASSERT_GE(text.size(), last.size()) << text;
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  core_host_close(&h);
}

TEST_F(Host, BootElfDigestAndShape) {
  // A one-byte-different executable fails the release's digest check, naming its own digest.
  make(boot_elf());
  iso_ = release_->iso().string();
  bytes other = boot_elf();
  other[other.size() - 1] ^= 1;
  const std::string path = tmp_.file("other.elf").string();
  brc_test::write_file(path, other);
  uint8_t digest[32];
  char hex[65];
  sha256(other.data(), other.size(), digest);
  sha256_hex(digest, hex);
  core_host_config c = config();
  c.elf_path = path.c_str();
  EXPECT_EQ(core_host_open(&host_, c, msg_, sizeof msg_), -1);
  EXPECT_EQ(msg_, std::string("the disc's boot ELF is not TEST_000.01 (SHA-256 ") + hex +
                      "). This build of the port needs the " +
                      (BRC_KR ? "Korean SLPM-709.13" : "Japanese SLPS-288.46") + " disc.");
  core_host_close(&host_);

  // With the executable's own digest in the release, its shape is checked, and so is where its
  // segments go: all of each inside guest RAM, or nothing is copied and the open fails with one line
  // (a segment elsewhere once ended the process through the guest-memory accessors).
  auto patched = [](void (*damage)(bytes&)) {
    bytes e = boot_elf();
    damage(e);
    return e;
  };
  constexpr std::size_t phdr0 = brc_test::elf_at::header_size;
  const std::string name = "the boot ELF \\TEST_000.01;1 ";
  const std::string past_ram = "is damaged: a segment of ";
  struct row {
    const char* what;
    bytes elf;
    std::string message;  // after `name`
  };
  const row rows[] = {
      {"64-bit class", patched([](bytes& e) { e[4] = 2; }), "is not a 32-bit little-endian ELF file"},
      {"not an ELF", patched([](bytes& e) { e[1] = 'e'; }), "is not an ELF file"},
      {"program headers past the end", patched([](bytes& e) { le_put_u16(e.data() + 44, 0xFFFF); }),
       "is damaged: its program headers lie past its end"},
      {"file size over memory size",
       patched([](bytes& e) { le_put_u32(e.data() + phdr0 + brc_test::elf_at::p_filesz, 0xFFFFFFF0); }),
       "is damaged: its program header 0 has more file bytes than memory bytes"},
      {"file bytes past the end", patched([](bytes& e) {
         le_put_u32(e.data() + phdr0 + brc_test::elf_at::p_filesz, 0xFFFFF0);
         le_put_u32(e.data() + phdr0 + brc_test::elf_at::p_memsz, 0xFFFFF0);
       }),
       "is damaged: its program header 0 has file bytes past the file's end"},
      {"one byte past the end of RAM", brc_test::make_elf({{TM_COMMAND, bytes(16, 0)}, {0x1FFFFF0, bytes(17, 1)}}),
       past_ram + "17 bytes at 0x01fffff0 reaches past the end of guest RAM at 0x02000000"},
      {"zeroed bytes past the end of RAM", brc_test::make_elf({{0x1FFFFF0, bytes(16, 1), 0x20}}),
       past_ram + "32 bytes at 0x01fffff0 reaches past the end of guest RAM at 0x02000000"},
      {"the scratchpad", brc_test::make_elf({{0x70000000, bytes(16, 1)}}),
       past_ram + "16 bytes at 0x70000000 reaches past the end of guest RAM at 0x02000000"},
      {"the Core's own area", brc_test::make_elf({{CORE_OWN_BASE, bytes(16, 1)}}),
       past_ram + "16 bytes at 0x70010000 reaches past the end of guest RAM at 0x02000000"},
      {"wrapping in 32 bits", brc_test::make_elf({{0xFFFFFF00, {}, 0x200}}),
       past_ram + "512 bytes at 0xffffff00 reaches past the end of guest RAM at 0x02000000"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    make(r.elf);
    iso_ = release_->iso().string();
    core_host h;
    char msg[256] = "";
    EXPECT_EQ(core_host_open(&h, config(), msg, sizeof msg), -1);
    EXPECT_EQ(msg, name + r.message);
    EXPECT_EQ(notes_.text(), "");
    core_host_close(&h);
  }

  // A segment that ends exactly at the end of guest RAM is loaded.
  open(brc_test::make_elf({{TM_COMMAND, bytes(16, 0)}, {0x1FFFFF0, bytes(16, 0xAB)}}));
  EXPECT_EQ(ee_r32(&host_, 0x1FFFFFC), 0xABABABABu);
}

TEST_F(Host, BootSizeIsHeldToGuestRamAndTheImage) {
  // The boot file's size comes from its directory record. A record and release that both say more
  // than guest RAM, or more than the image holds, are refused before anything that large is
  // allocated or read; the release says the same size so that identification passes.
  make(boot_elf());
  iso_ = release_->iso().string();
  const bytes iso = brc_test::read_file(release_->iso());
  const uint64_t sectors = iso.size() / ISO_SECTOR;
  std::size_t record = 0;
  uint32_t extent = 0;
  for (const brc_test::iso_record& r : brc_test::iso_records(iso))
    if (r.path == "TEST_000.01;1") {
      record = r.record_offset;
      extent = r.extent;
    }
  ASSERT_NE(record, 0u);
  struct row {
    uint32_t size;
    std::string message;
  };
  const std::string name = "the boot ELF \\TEST_000.01;1 ";
  const row rows[] = {
      {0xF0000000u, name + "is 4026531840 bytes, more than the 32 MB of guest RAM it must fit"},
      {EE_RAM_SIZE + 1, name + "is 33554433 bytes, more than the 32 MB of guest RAM it must fit"},
      {EE_RAM_SIZE, name + "runs past the end of the disc image: 33554432 bytes from sector " +
                        std::to_string(extent) + " of " + std::to_string(sectors)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.size);
    bytes patched = iso;
    le_put_u32(patched.data() + record + 10, r.size);
    for (int i = 0; i < 4; ++i) patched[record + 14 + std::size_t(i)] = uint8_t(r.size >> (24 - 8 * i));
    const std::string path = tmp_.file("big-" + std::to_string(r.size) + ".iso").string();
    brc_test::write_file(path, patched);
    release own = *release_->get();
    std::vector<release_item> items(own.items, own.items + own.count);
    for (release_item& item : items)
      if (std::string(item.name) == own.boot) item.size = r.size;
    own.items = items.data();
    core_host_config c = config();
    c.disc_path = path.c_str();
    c.release = &own;
    c.releases = {&own, 1};
    core_host h;
    char msg[512] = "";
    EXPECT_EQ(core_host_open(&h, c, msg, sizeof msg), -1);
    EXPECT_EQ(msg, r.message);
    core_host_close(&h);
  }

  // A boot executable given as a file is held to guest RAM the same way, by its size on disk.
  const std::string big = tmp_.file("big.elf").string();
  {
    std::FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ftruncate(fileno(f), off_t(EE_RAM_SIZE) + 1), 0);
    std::fclose(f);
  }
  core_host_config c = config();
  c.elf_path = big.c_str();
  core_host h;
  char msg[512] = "";
  EXPECT_EQ(core_host_open(&h, c, msg, sizeof msg), -1);
  EXPECT_EQ(msg, "the boot ELF " + big + " is 33554433 bytes, more than the 32 MB of guest RAM it must fit");
  core_host_close(&h);
}

TEST_F(Host, SystemCnfForms) {
  for (const char* cnf : {"BOOT2 = cdrom0:\\TEST_000.01;1\r\nVER = 1.00\r\n", "BOOT2 = cdrom0:\\TEST_000.01;1"}) {
    brc_test::test_release_options options;
    options.boot_data = boot_elf();
    options.system_cnf = cnf;
    brc_test::test_release r(tmp_.file("cnf-" + std::to_string(n_++) + ".iso"), options);
    core_host h;
    core_host_config c;
    const std::string iso = r.iso().string();
    c.disc_path = iso.c_str();
    c.card1_kind = c.card2_kind = 1;
    c.release = r.get();
    c.releases = r.table();
    c.notes = notes_.sink();
    EXPECT_EQ(core_host_open(&h, c, msg_, sizeof msg_), 0) << cnf << ": " << msg_;
    EXPECT_EQ(notes_.text(), "") << cnf;
    core_host_close(&h);
  }
}

TEST_F(Host, SystemCnfWithoutBootLine) {
  // Identification refuses such a disc, so only extracted files can carry it: change SYSTEM.CNF in
  // place, keeping its size and time so the store still vouches for it.
  make(boot_elf());
  const std::string data = tmp_.file("data").string();
  ASSERT_EQ(assets_extract(release_->iso().c_str(), data.c_str(), nullptr, nullptr, release_->table()), 0);
  const std::string cnf = data + "/assets/ts/SYSTEM.CNF";
  struct stat st;
  ASSERT_EQ(stat(cnf.c_str(), &st), 0);
  std::string text = brc_test::read_text(cnf);
  text.replace(text.find("cdrom0:"), 7, "cdrom1:");
  brc_test::write_file(cnf, text);
  struct utimbuf times{st.st_atime, st.st_mtime};
  ASSERT_EQ(utime(cnf.c_str(), &times), 0);
  core_host_config c = config();
  c.disc_path = nullptr;
  c.data_dir = data.c_str();
  EXPECT_EQ(core_host_open(&host_, c, msg_, sizeof msg_), -1);
  EXPECT_STREQ(msg_, "could not read the boot ELF: the disc's SYSTEM.CNF names none");
}

TEST_F(Host, NotesWhatItDoesNotRefuse) {
  // A release without digests: the boot executable goes unverified, said once per run and release.
  brc_test::test_release_options options;
  options.boot_data = boot_elf();
  options.digests = false;
  brc_test::test_release r(tmp_.file("plain.iso"), options);
  const std::string iso = r.iso().string();
  make(boot_elf());
  core_host_config c = config();
  c.disc_path = iso.c_str();
  c.release = r.get();
  c.releases = r.table();
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(core_host_open(&host_, c, msg_, sizeof msg_), 0) << msg_;
    core_host_close(&host_);
  }
  EXPECT_EQ(notes_.text(), "brc: this build has no SHA-256 digest for TEST_000.01; it was not verified\n");

  // A card backed by the save folder reports the saves it cannot use to the same sink.
  iso_ = release_->iso().string();
  const std::string saves = tmp_.file("saves").string();
  char path[1100];
  ASSERT_EQ(save_store_path(path, sizeof path, saves.c_str(), save_system_dir(BRC_RELEASE_VALUE)), 0);
  brc_test::fs::create_directories(saves);
  brc_test::write_file(path, "not a save");
  c = config();
  c.card1_kind = 2;
  c.save_folder = saves.c_str();
  captured_notes card_notes;
  c.notes = card_notes.sink();
  ASSERT_EQ(core_host_open(&host_, c, msg_, sizeof msg_), 0) << msg_;
  EXPECT_EQ(card_notes.text().rfind(std::string("brc: the save ") + path + " can't be used: ", 0), 0u)
      << card_notes.text();
}

TEST(HostNames, CardKinds) {
  EXPECT_EQ(core_host_card_kind("store"), 2);
  EXPECT_EQ(core_host_card_kind("empty"), 1);
  EXPECT_EQ(core_host_card_kind("none"), 0);
  EXPECT_EQ(core_host_card_kind("Store"), -1);
  EXPECT_EQ(core_host_card_kind(""), -1);
}

}  // namespace core_host_test
