// A release of our own making, for tests of identification, extraction and the extracted-file store:
// a small disc laid out by xorriso (SYSTEM.CNF naming a boot file, the boot file, and the files a
// test asks for), and a release record whose items are that disc's files with their real LBAs, sizes
// and SHA-256 digests. Pass table() wherever the product passes its built-in releases.
#pragma once

#include <string>
#include <vector>

#include "host/storage/release.h"
#include "testing/disc_kit.h"

namespace brc_test {

struct test_release_options {
  std::string id = "TS";
  std::string product = "TEST-000.01";
  std::string title = "Test Circuit (Test)";
  std::string language = "Testish";
  std::string boot = "TEST_000.01";
  std::string system_dir = "BTTEST-00001BRC";
  std::string volume_id = "TEST_DISC";
  disc_tree files;              // besides SYSTEM.CNF and the boot file, which are added
  std::string system_cnf;       // empty: "BOOT2 = cdrom0:\\<boot>;1" and the usual lines
  std::size_t boot_size = 5000;
  bytes boot_data;              // the boot file's bytes; empty: boot_size bytes of a pattern
  bool digests = true;          // false: a build that has no digests for this release
};

// Asks test_release for a disc made once for the build (shared_iso) rather than one of its own.
struct shared_disc_t {};
inline constexpr shared_disc_t shared_disc{};

class test_release {
 public:
  // Makes the disc at `iso` and the release that describes it.
  explicit test_release(const fs::path& iso, test_release_options options = {});
  // The same over the build's shared copy of that disc, for a test that only reads it: the tests of
  // a program that all ask for one disc share one image instead of each making its own.
  test_release(shared_disc_t, test_release_options options = {});
  test_release(const test_release&) = delete;
  test_release& operator=(const test_release&) = delete;

  const release* get() const { return &rel_; }
  release_table table() const { return {&rel_, 1}; }
  const fs::path& iso() const { return iso_; }
  // The disc's files as written: SYSTEM.CNF, the boot file, then the files the options add.
  const disc_tree& tree() const { return tree_; }
  // The bytes of the disc file with this release name.
  const bytes& data(const std::string& name) const;

 private:
  // Lays out the tree, has make(tree, iso options) make the image and give its path, and describes it.
  template <class Make>
  void build(Make make);

  fs::path iso_;
  test_release_options options_;
  disc_tree tree_;
  std::vector<std::string> names_;
  std::vector<std::string> digests_;
  std::vector<release_item> items_;
  release rel_{};
};

}  // namespace brc_test
