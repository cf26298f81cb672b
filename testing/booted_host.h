// A Core host as the main program has it after the boot: opened over a synthetic release whose boot
// executable the test describes (boot_image.h), with the test Core module (core_module/) as its Core,
// the card kinds and save folder the test chooses, and GameBoot run. The test then steers each field
// through the module's command words (testing/core_module/test_module.h).
//
//   brc_test::booted_host b;                        // two empty cards, nothing written to disk
//   b.command(TM_STORE32, brc_sym_LimitStatus, 3);  // what the next fields do
//   ASSERT_EQ(b.field(), 0) << b.msg;
//
// Needs the test module linked (TEST_DEPS brc_test_module) and xorriso for the disc.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/core_host.h"
#include "testing/boot_image.h"
#include "testing/capture.h"
#include "testing/disc_kit.h"
#include "testing/test_release.h"

namespace brc_test {

struct booted_host_options {
  int card_kinds[2] = {1, 1};  // core_host_card_kind values; 2 needs save_folder
  std::string save_folder;     // backs cards of kind 2
  boot_image image;            // what the boot executable loads besides the module's command words
  disc_tree files;             // the disc's files besides SYSTEM.CNF and the boot executable
};

class booted_host {
 public:
  // Throws std::runtime_error with the reason when the host does not open or boot.
  explicit booted_host(const booted_host_options& options = {});
  ~booted_host();
  booted_host(const booted_host&) = delete;
  booted_host& operator=(const booted_host&) = delete;

  // The command the test module runs in the following fields, with its argument words.
  void command(uint32_t cmd, uint32_t arg = 0, uint32_t arg2 = 0);
  // One bare field (core_host_field), any trap in msg.
  int field();
  // The Core log since the last call; the next line is written even when it repeats the last one.
  std::string take_log();

  captured_notes notes;  // what the host and its cards report
  core_host h;
  char msg[1024] = "";

 private:
  std::unique_ptr<test_release> release_;
  std::string iso_;
  captured_log log_;
  std::size_t taken_ = 0;
};

}  // namespace brc_test
