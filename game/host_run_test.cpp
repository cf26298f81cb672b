// The game Core library under the Core host: a synthetic release whose disc holds a boot executable,
// opened, booted and stopped by the first function that is not built yet, named in the trap line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/system/boot.h"
#include "host/core/core_host.h"
#include "testing/capture.h"
#include "testing/disc_fixture.h"
#include "testing/elf_builder.h"
#include "testing/game_fakes.h"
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
    int rc = -1;
    std::string err = brc_test::stderr_of([&] { rc = core_host_open(&host_, c); });
    ASSERT_EQ(rc, 0) << err;
  }
  void TearDown() override { core_host_close(&host_); }

  brc_test::temp_dir tmp_;
  std::unique_ptr<brc_test::test_release> release_;
  std::string iso_;
  brc_test::captured_log log_;
  core_host host_;
};

TEST_F(GameUnderHost, BootStopsAtTheFirstFunctionNotBuilt) {
  ASSERT_NO_FATAL_FAILURE(open(brc_test::make_elf({{0x100000, brc_test::bytes(16, 0)}})));
  std::string err = brc_test::stderr_of([&] { EXPECT_EQ(core_host_boot(&host_), -1); });
  EXPECT_EQ(err, "brc: field 0: the Core trapped in GameBoot: Unreachable instruction executed: "
                 "GameBoot is not built yet\n");
  EXPECT_NE(log_.text().find("TRAP in GameBoot: Unreachable instruction executed: GameBoot is not built yet"),
            std::string::npos)
      << log_.text();
}

TEST_F(GameUnderHost, AFakeOnTheHostsCoreObservesTheCall) {
  ASSERT_NO_FATAL_FAILURE(open(brc_test::make_elf({{0x100000, brc_test::bytes(16, 0)}})));
  int boots = 0;
  brc_test::fake(host_.core, &GameBoot, [&](Core& c) {
    ++boots;
    c.st_u32(0x100000, 0xB007);
  });
  EXPECT_EQ(core_host_boot(&host_), 0);
  EXPECT_EQ(boots, 1);
  EXPECT_EQ(host_.core.ld_u32(0x100000), 0xB007u);
  std::string err = brc_test::stderr_of([&] { EXPECT_EQ(core_host_field(&host_), -1); });
  EXPECT_EQ(err, "brc: field 0: the Core trapped in GameField: Unreachable instruction executed: "
                 "GameField is not built yet\n");
}

}  // namespace
