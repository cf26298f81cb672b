// The game Core library under the Core host: a synthetic release whose disc holds a boot executable,
// opened, booted, and stopped by the first function that is not built yet, named in the trap line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/system/jobs.h"
#include "game/flow/boot.h"
#include "game/system/boot_kit.h"
#include "game/system/game_info.h"
#include "host/core/core_host.h"
#include "game/runtime/imports.h"
#include "game/runtime/not_built.h"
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

// A function not built yet, defined as a module's listing line defines one (every function the game's
// listings named is built now): its body traps naming it, unless a fake on that Core stands in.
void StandInLater(Core& c);
BRC_NOT_BUILT_DEFINE(void, StandInLater)

// Job 1 of the kit's table: a job that asks a function not built yet.
void AskingJob(Core& c) {
  StandInLater(c);
  c.st_u32(0x100004, c.ld_u32(0x100000) + 1);
}
const core_fn_def kAskingJob = CORE_FN_AS(JobFn, AskingJob, 0x100310);

TEST_F(GameUnderHost, TheFirstFieldStopsAtTheFirstFunctionNotBuilt) {
  ASSERT_NO_FATAL_FAILURE(open(boot_kit::executable().elf()));
  host_.functions.add(kAskingJob.addr, &kAskingJob);
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  EXPECT_EQ(host_.core.ld_u32(brc_sym_JobMode), 1u) << "the boot hands over to job 1";
  EXPECT_EQ(core_host_field(&host_, msg_, sizeof msg_), -1);
  EXPECT_STREQ(msg_, "field 0: the Core trapped in GameField: Unreachable instruction executed: "
                     "StandInLater is not built yet");
  EXPECT_NE(log_.text().find("TRAP in GameField: Unreachable instruction executed: StandInLater is not built yet"),
            std::string::npos)
      << log_.text();
}

TEST_F(GameUnderHost, AFakeOnTheHostsCoreObservesTheCall) {
  ASSERT_NO_FATAL_FAILURE(open(boot_kit::executable().elf()));
  host_.functions.add(kAskingJob.addr, &kAskingJob);
  int asked = 0;
  // The fake as brc_test::fake keeps it for a listed function (it takes only those, and none is left).
  using fake_fn = core_detail::not_built<void(Core&)>::fake;
  host_.core.link->fakes.push_back({reinterpret_cast<void (*)()>(&StandInLater), std::make_shared<fake_fn>([&](Core& c) {
                                      ++asked;
                                      c.st_u32(0x100000, 0xC4ED);
                                    })});
  ASSERT_EQ(core_host_boot(&host_, msg_, sizeof msg_), 0) << msg_;
  EXPECT_EQ(asked, 0) << "the boot runs no field";
  EXPECT_EQ(core_host_field(&host_, msg_, sizeof msg_), 0) << msg_;
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(host_.core.ld_u32(0x100000), 0xC4EDu);
  EXPECT_EQ(host_.core.ld_u32(0x100004), 0xC4EEu) << "the job went on from what the fake left";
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
