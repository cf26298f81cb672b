// The game Core library under the Core host: a synthetic release whose disc holds a boot executable,
// opened and booted, its fields stopped by a trap that the host names.
#include <gtest/gtest.h>

#include <string>

#include "game/system/jobs.h"
#include "game/flow/boot.h"
#include "game/system/boot_kit.h"
#include "game/system/game_info.h"
#include "host/core/core_host.h"
#include "game/runtime/imports.h"
#include "game/runtime/symbols.h"
#include "testing/boot_image.h"
#include "testing/capture.h"
#include "testing/core_kit.h"
#include "testing/disc_kit.h"
#include "testing/elf_builder.h"
#include "testing/import_recorder.h"
#include "testing/test_release.h"
#include "game/system/rows/game_info.h"

namespace host_run_test {

class GameUnderHost : public boot_kit::host_test {};

// A boot executable with a job table and the job word, and the symbols the JP build binds the boot's
// rows from, but without the C library's initial data.
brc_test::boot_image boot_executable() {
  brc_test::boot_image img;
  img.words("jobfunc", brc_sym_jobfunc, {0, 0x100300}).words("JobMode", brc_sym_JobMode, {1});
  img.function("main", 0x1001D8);
  boot_kit::row_symbols(img);
  img.symbol("IrxPrefix", brc_test::IRX_PREFIX_AT, 9).symbol("IrxSuffix", brc_test::IRX_SUFFIX_AT, 4);
  return img;
}

TEST(BootImage, WritesTheSameBytesIntoAFreshGuestMemory) {
  brc_test::test_core t;
  boot_executable().write(t.c);
  EXPECT_EQ(t.c.ld(brc_sym_jobfunc, JobTable::job.at(0)), 0u);
  EXPECT_EQ(t.c.ld(brc_sym_jobfunc, JobTable::job.at(1)), 0x100300u);
  EXPECT_EQ(t.c.ld_u32(brc_sym_JobMode), 1u);
}

TEST_F(GameUnderHost, AJobNobodyRegisteredStopsTheField) {
  ASSERT_NO_FATAL_FAILURE(open(boot_kit::executable().elf()));
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  // The field runs the credits, then job 1, which the kit names but no one registered.
  EXPECT_EQ(core_host_field(&host_, msg_, sizeof msg_), -1);
  EXPECT_STREQ(msg_, "field 0: the Core trapped in GameField: Invalid call_indirect");
  EXPECT_NE(log_.text().find("TRAP call_indirect to 0x00100310 TestStripJob: no function there"), std::string::npos)
      << log_.text();
}

TEST_F(GameUnderHost, AnExecutableWithoutTheLibrarysDataStopsTheBoot) {
  ASSERT_NO_FATAL_FAILURE(open(boot_executable().elf()));
  EXPECT_EQ(host_.core.ld(brc_sym_jobfunc, JobTable::job.at(1)), 0x100300u) << "the kit's table is loaded";
  EXPECT_EQ(core_host_boot(&host_, msg_, sizeof msg_), -1);
  EXPECT_STREQ(msg_, "field 0: the Core trapped in GameBoot: Unreachable instruction executed: "
                     "malloc: a bin list reaches address 0 (the C library has no initial data)");
}

TEST_F(GameUnderHost, TheRecorderKeepsTheSdkCallsInOrderWithTheirArguments) {
  ASSERT_NO_FATAL_FAILURE(open(boot_kit::executable().elf()));
  brc_test::import_recorder rec(&host_);
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  // The boot starts the services: sceSifInitRpc(0), sceCdInit(0) = 1, sceCdMmode(1) = 1.
  const std::vector<brc_test::import_call> want = {{48, 0, {0}}, {11, 1, {0}}, {12, 1, {1}}};
  ASSERT_GE(rec.calls.size(), want.size());
  EXPECT_EQ(std::vector<brc_test::import_call>(rec.calls.begin(), rec.calls.begin() + 3), want);
  EXPECT_EQ(rec.calls.back(), (brc_test::import_call{1, 1, {0}})) << "ending with the vertical blank it waited for";
}

}  // namespace host_run_test
