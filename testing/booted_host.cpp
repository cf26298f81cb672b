/*
 * Builds a synthetic disc around the test's boot image, then opens and boots a Core host on it,
 * all in the constructor. Afterwards a test steers fields by writing command words into guest
 * memory, and reads the Core log in pieces.
 */
#include "testing/booted_host.h"

#include <stdexcept>

#include "host/core/guest.h"
#include "testing/core_module/test_module.h"

namespace brc_test {

booted_host::booted_host(const booted_host_options& options) {
  // A local copy, so adding the command words leaves the caller's options unchanged.
  boot_image image = options.image;
  // Zeroes the command word (TM_COUNT) and the words after it, so GameBoot does not trap and the
  // first fields only count.
  image.words("", TM_COMMAND, {TM_COUNT, 0, 0, 0});
  test_release_options disc;
  disc.boot_data = image.elf();
  disc.files = options.files;
  release_ = std::make_unique<test_release>(shared_disc, disc);
  iso_ = release_->iso().string();
  core_host_config c;
  // iso_ is a member, so this pointer stays valid for as long as the host holds it.
  c.disc_path = iso_.c_str();
  c.log = log_.file();
  c.notes = notes.sink();
  c.card1_kind = options.card_kinds[0];
  c.card2_kind = options.card_kinds[1];
  c.save_folder = options.save_folder.c_str();
  c.release = release_->get();
  c.releases = release_->table();
  // The reason is copied out of msg before the host is closed. The host is closed here because a
  // destructor does not run when a constructor throws.
  if (core_host_open(&h, c, msg, sizeof msg) != 0 || core_host_boot(&h, msg, sizeof msg) != 0) {
    const std::string why = msg;
    core_host_close(&h);
    throw std::runtime_error("booted_host: " + why);
  }
}

booted_host::~booted_host() { core_host_close(&h); }

void booted_host::command(uint32_t cmd, uint32_t arg, uint32_t arg2) {
  ee_w32(&h, TM_COMMAND, cmd);
  ee_w32(&h, TM_ARG, arg);
  ee_w32(&h, TM_ARG2, arg2);
}

int booted_host::field() { return core_host_field(&h, msg, sizeof msg); }

std::string booted_host::take_log() {
  shim_log_flush(&h);
  const std::string all = log_.text();
  // taken_ marks how much text earlier calls returned, so each call gives only the new text.
  std::string text = all.substr(taken_);
  taken_ = all.size();
  h.log_last[0] = 0;
  return text;
}

}  // namespace brc_test
