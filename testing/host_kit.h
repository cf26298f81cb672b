// A Core host for testing imports and other host code without a disc or a Core module: the full
// guest memory (mapped lazily), the state regions, two memory cards with the lines they report, and a
// log the test reads back.
#pragma once

#include <cstdio>
#include <string>

#include "game/runtime/addresses.h"
#include "host/core/core_host.h"
#include "testing/capture.h"
#include "testing/core_kit.h"

namespace brc_test {

struct test_host_options {
  int card_kinds[2] = {1, 1};       // core_host_card_kind values; 2 needs save_folder
  std::string save_folder;          // backs cards of kind 2
  int release = 1;                  // the cards' release value
};

class test_host {
 public:
  explicit test_host(const test_host_options& options = {});
  ~test_host();
  test_host(const test_host&) = delete;
  test_host& operator=(const test_host&) = delete;

  w2c_env* env() { return reinterpret_cast<w2c_env*>(&h.env); }
  // The address of a row in this build, as test_core::place: a row bound at load is bound to `where`.
  uint32_t place(uint32_t known, uint32_t) { return known; }
  uint32_t place(core_given row, uint32_t) { return row.addr; }
  uint32_t place(core_bound row, uint32_t where) {
    core_bind(h.link, row.index(), where);
    return where;
  }
  // At the row's own place (row_addr, testing/core_kit.h).
  template <class Row>
  uint32_t place(Row row) {
    return place(row, row_addr(row));
  }
  // Everything logged since the last call, then forgets it.
  std::string take_log();

  captured_notes notes;  // what the cards report: saves skipped or not written
  core_host h;

 private:
  char* log_buf_ = nullptr;
  std::size_t log_len_ = 0;
  std::size_t taken_ = 0;
};

}  // namespace brc_test
