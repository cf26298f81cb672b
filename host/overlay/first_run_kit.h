// Two synthetic releases for the first-run tests, "TS" (the build's own) and "TJ" (the other one), each
// a disc image made by xorriso, with a data folder and a folder the programs live in, where the
// sibling build "brc-tj" can be put.
#pragma once

#include <sys/stat.h>

#include <array>
#include <string>

#include "host/overlay/handover.h"
#include "host/storage/assets.h"
#include "testing/disc_kit.h"
#include "testing/test_release.h"

namespace brc_test {

inline test_release_options first_run_disc(const char* id, std::size_t big) {
  test_release_options o;
  o.id = id;
  o.product = std::string("TEST-000.0") + (id[1] == 'S' ? "1" : "2");
  o.title = std::string("Test Circuit (") + id + ")";
  o.boot = std::string("TEST_000.0") + (id[1] == 'S' ? "1" : "2");
  o.volume_id = std::string("DISC_") + id;
  o.files = {{"DATA.BIN", pattern(big, id[1])}};
  return o;
}

class first_run_world {
 public:
  // `big`: the size of TS's data file (over 512 KB makes its copy take several chunks).
  explicit first_run_world(std::size_t big = 70000)
      : ts_(tmp_.file("ts.iso"), first_run_disc("TS", big)), tj_(tmp_.file("tj.iso"), first_run_disc("TJ", 70000)) {
    releases_ = {*ts_.get(), *tj_.get()};
    fs::create_directories(data());
    fs::create_directories(tmp_.file("bin"));
    base_ = tmp_.file("bin").string() + "/";
    env_.table = {releases_.data(), releases_.size()};
    env_.this_id = "TS";
    env_.base_path = base_.c_str();
  }

  const fr_env* env() const { return &env_; }
  const release* ts() const { return &releases_[0]; }
  const release* tj() const { return &releases_[1]; }
  fs::path ts_iso() const { return ts_.iso(); }
  fs::path tj_iso() const { return tj_.iso(); }
  fs::path data() const { return tmp_.file("data"); }
  fs::path dir() const { return tmp_.path(); }
  std::string sibling() const { return base_ + "brc-tj"; }

  // Puts the sibling build beside the program: a script that records its arguments and environment.
  void add_sibling() const {
    write_file(sibling(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\necho \"handed=$BRC_HANDED_OVER\" >> \"$0.args\"\n"
                          "echo \"command=$BRC_COMMAND\" >> \"$0.args\"\n");
    chmod(sibling().c_str(), 0755);
  }
  // Extracts a release's files into the data folder as an earlier first run did.
  bool extract(const release* r) const {
    assets_result out;
    const fs::path iso = r == ts() ? ts_iso() : tj_iso();
    return assets_extract(iso.c_str(), data().c_str(), &out, nullptr, env_.table) == 0;
  }
  // Makes one of the release's extracted files a byte longer, as damage would.
  void damage(const release* r) const {
    const fs::path file = data() / "assets" / (r == ts() ? "ts" : "tj") / "DATA.BIN";
    bytes b = read_file(file);
    b.push_back(0);
    write_file(file, b);
  }

 private:
  temp_dir tmp_;
  test_release ts_, tj_;
  std::array<release, 2> releases_{};
  std::string base_;
  fr_env env_;
};

}  // namespace brc_test
