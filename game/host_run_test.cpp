// The game Core library under the Core host: a synthetic release whose disc holds a boot executable,
// opened, booted and stopped by the first function that is not built yet, named in the trap line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/system/addresses.h"
#include "game/system/boot.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "host/core/core_host.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "testing/boot_image.h"
#include "testing/capture.h"
#include "testing/core_fixture.h"
#include "testing/disc_fixture.h"
#include "testing/elf_builder.h"
#include "testing/game_fakes.h"
#include "testing/import_recorder.h"
#include "testing/test_release.h"

namespace {

class GameUnderHost : public ::testing::Test {
 protected:
  void open(const brc_test::bytes& elf) {
    brc_test::test_release_options options;
    options.boot_data = elf;
    release_ = std::make_unique<brc_test::test_release>(tmp_.file("disc.iso"), options);
    iso_ = release_->iso().string();
    core_host_config c;
    c.disc_path = iso_.c_str();
    c.log = log_.file();
    c.card1_kind = 1;
    c.card2_kind = 0;
    c.release = release_->get();
    c.releases = release_->table();
    ASSERT_EQ(core_host_open(&host_, c, msg_, sizeof msg_), 0) << msg_;
  }
  void TearDown() override { core_host_close(&host_); }

  brc_test::temp_dir tmp_;
  std::unique_ptr<brc_test::test_release> release_;
  std::string iso_;
  brc_test::captured_log log_;
  core_host host_;
  char msg_[512] = "";
};

// The boot executable of these runs: a job table and the job word, with their symbols.
brc_test::boot_image boot_executable() {
  brc_test::boot_image img;
  img.words("jobfunc", brc_sym_jobfunc, {0, 0x100300}).words("JobMode", brc_sym_JobMode, {1});
  img.function("main", 0x1001D8);
  // The work arenas' state where the KR executable has it: the JP build binds it from these symbols.
  img.words("HeapState", 0x5CD768, {0x800000, 0x800000, 0x830000, 0x70000000});
  img.words("Vertex03Work_ptr", 0x5CC7B0, {0});
  return img;
}

TEST(BootImage, WritesTheSameBytesIntoAFreshGuestMemory) {
  brc_test::test_core t;
  boot_executable().write(t.c);
  EXPECT_EQ(t.c.ld(brc_sym_jobfunc, JobTable::job.at(0)), 0u);
  EXPECT_EQ(t.c.ld(brc_sym_jobfunc, JobTable::job.at(1)), 0x100300u);
  EXPECT_EQ(t.c.ld_u32(brc_sym_JobMode), 1u);
}

TEST_F(GameUnderHost, BootStopsAtTheFirstFunctionNotBuilt) {
  ASSERT_NO_FATAL_FAILURE(open(boot_executable().elf()));
  EXPECT_EQ(host_.core.ld(brc_sym_jobfunc, JobTable::job.at(1)), 0x100300u) << "the kit's table is loaded";
  EXPECT_EQ(core_host_boot(&host_, msg_, sizeof msg_), -1);
  EXPECT_STREQ(msg_, "field 0: the Core trapped in GameBoot: Unreachable instruction executed: "
                     "GameBoot is not built yet");
  EXPECT_NE(log_.text().find("TRAP in GameBoot: Unreachable instruction executed: GameBoot is not built yet"),
            std::string::npos)
      << log_.text();
}

TEST_F(GameUnderHost, AFakeOnTheHostsCoreObservesTheCall) {
  ASSERT_NO_FATAL_FAILURE(open(boot_executable().elf()));
  int boots = 0;
  brc_test::fake(host_.core, &GameBoot, [&](Core& c) {
    ++boots;
    c.st_u32(0x100000, 0xB007);
  });
  EXPECT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  EXPECT_EQ(boots, 1);
  EXPECT_EQ(host_.core.ld_u32(0x100000), 0xB007u);
  EXPECT_EQ(core_host_field(&host_, msg_, sizeof msg_), -1);
  EXPECT_STREQ(msg_, "field 0: the Core trapped in GameField: Unreachable instruction executed: "
                     "GameField is not built yet");
}

TEST_F(GameUnderHost, ABuiltFunctionCallingANotBuiltOneStopsTheRunNamingIt) {
  ASSERT_NO_FATAL_FAILURE(open(boot_executable().elf()));
  brc_test::fake(host_.core, &GameBoot, [](Core& c) { heap_clear(c); });
  EXPECT_EQ(core_host_boot(&host_, msg_, sizeof msg_), -1);
  EXPECT_STREQ(msg_, "field 0: the Core trapped in GameBoot: Unreachable instruction executed: "
                     "PolyEffInit is not built yet");
  EXPECT_EQ(host_.core.ld_u32(brc_sym_Vertex03Work_ptr), 0x70000000u) << "heap_clear ran up to the call";
}

TEST_F(GameUnderHost, TheRecorderKeepsTheSdkCallsInOrderWithTheirArguments) {
  ASSERT_NO_FATAL_FAILURE(open(boot_executable().elf()));
  brc_test::import_recorder rec(&host_);
  brc_test::fake(host_.core, &GameBoot, [](Core& c) {
    w2c_env_sceSifInitRpc(c.env, 0);
    w2c_env_sceCdInit(c.env, 0);
    w2c_env_sceCdMmode(c.env, 1);
  });
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  const std::vector<brc_test::import_call> want = {{48, 0, {0}}, {11, 1, {0}}, {12, 1, {1}}};
  EXPECT_EQ(rec.calls, want);
}

}  // namespace
