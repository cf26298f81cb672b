/*
 * Builds a small test disc and the release record that describes it. The disc holds SYSTEM.CNF,
 * the boot file and any extra files from the options. Once a maker has produced the image, the
 * image is read back, and each file record on it becomes a release item with the record's extent
 * and size and the SHA-256 of the bytes given for that file. The two constructors differ only in
 * the maker they pass to build. rel_ points into options_, names_, digests_ and items_, so none of
 * these may change after build.
 */
#include "testing/test_release.h"

#include <stdexcept>

#include "host/storage/sha256.h"

namespace brc_test {

// The maker writes the image at `iso` and returns that same path, which build keeps in iso_.
test_release::test_release(const fs::path& iso, test_release_options options) : options_(std::move(options)) {
  build([&](const disc_tree& tree, const iso_options& o) {
    make_iso(tree, iso, o);
    return iso;
  });
}

test_release::test_release(shared_disc_t, test_release_options options) : options_(std::move(options)) {
  build([](const disc_tree& tree, const iso_options& o) { return shared_iso(tree, o); });
}

template <class Make>
void test_release::build(Make make) {
  // With boot "TEST_000.01" the default text is "BOOT2 = cdrom0:\TEST_000.01;1", then the VER and
  // VMODE lines, each ending in CR LF.
  const std::string cnf = options_.system_cnf.empty()
                              ? "BOOT2 = cdrom0:\\" + options_.boot + ";1\r\nVER = 1.00\r\nVMODE = NTSC\r\n"
                              : options_.system_cnf;
  tree_.push_back({"SYSTEM.CNF", bytes(cnf.begin(), cnf.end())});
  tree_.push_back({options_.boot, options_.boot_data.empty() ? pattern(options_.boot_size, 77) : options_.boot_data});
  for (const disc_entry& e : options_.files) tree_.push_back(e);
  iso_ = make(tree_, iso_options{.volume_id = options_.volume_id});

  // Items in the order of the disc's records, each with its real place on the disc.
  const bytes image = read_file(iso_);
  for (const iso_record& r : iso_records(image)) {
    if (r.is_dir) continue;
    // Disc record paths carry a ";version" suffix, which is cut off to match the tree's paths:
    // "SYSTEM.CNF;1" becomes "SYSTEM.CNF".
    std::string name = r.path.substr(0, r.path.find(';'));
    const bytes* content = nullptr;
    // The last tree entry with that path wins, so the digest comes from the bytes that entry
    // holds.
    for (const disc_entry& e : tree_)
      if (e.path == name) content = &e.data;
    if (!content) throw std::runtime_error("test_release: the disc has a file it was not given: " + r.path);
    uint8_t digest[32];
    char hex[65] = "";
    sha256(content->data(), content->size(), digest);
    // With digests off, hex stays the empty string, and that empty text becomes the item's digest.
    if (options_.digests) sha256_hex(digest, hex);
    names_.push_back(name);
    digests_.push_back(hex);
    // name and sha256 are set in a second pass, because pushing onto names_ and digests_ can
    // reallocate them and leave earlier c_str() pointers dangling.
    items_.push_back({nullptr, r.extent, r.size, nullptr});
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    items_[i].name = names_[i].c_str();
    items_[i].sha256 = digests_[i].c_str();
  }
  rel_ = {.id = options_.id.c_str(),
          .product = options_.product.c_str(),
          .title = options_.title.c_str(),
          .language = options_.language.c_str(),
          .boot = options_.boot.c_str(),
          .system_dir = options_.system_dir.c_str(),
          .items = items_.data(),
          .count = items_.size()};
}

// Returns the first tree entry with exactly this path, with no version suffix. It throws when no
// entry has that path.
const bytes& test_release::data(const std::string& name) const {
  for (const disc_entry& e : tree_)
    if (e.path == name) return e.data;
  throw std::runtime_error("test_release: no file " + name);
}

}  // namespace brc_test
