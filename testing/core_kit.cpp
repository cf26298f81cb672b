/*
 * Decides where test kits place each generated address row, builds a test Core over an anonymous
 * memory mapping, and writes module data into it. A row goes to this release's address when it has
 * one. Otherwise it goes to a spare-block slot when the other release's address would overlap a
 * row placed here, and failing that to the other release's address. The slot table is computed
 * once, on first use.
 */
#include "testing/core_kit.h"

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "game/runtime/symbols.h"

namespace brc_test {

extern const row_both kRowsBoth[];
extern const uint32_t kRowsBothCount;

std::span<const row_both> rows_both() { return {kRowsBoth, kRowsBothCount}; }

const row_both& row_named(std::string_view name) {
  for (const row_both& r : rows_both())
    if (name == r.name) return r;
  throw std::out_of_range("no address row is named " + std::string(name));
}

namespace {

// The rows this release binds at load whose other-release place overlaps a row this release gives,
// each with its place in the spare block.
std::map<std::string_view, uint32_t> moved_rows() {
  std::map<std::string_view, uint32_t> moved;
  uint32_t next = kSpareRows;
  for (const row_both& r : rows_both()) {
    // Only rows this release leaves unbound but the other release places can move. A size of zero
    // still counts as one byte for the overlap test.
    if (r.here() != CORE_ADDR_UNBOUND || r.other() == CORE_ADDR_UNBOUND) continue;
    const uint64_t lo = r.other(), hi = lo + std::max<uint32_t>(r.size, 1);
    bool overlaps = false;
    for (const row_both& q : rows_both()) {
      if (q.here() == CORE_ADDR_UNBOUND) continue;
      const uint64_t qlo = q.here(), qhi = qlo + std::max<uint32_t>(q.size, 1);
      overlaps = overlaps || (lo < qhi && qlo < hi);
    }
    if (!overlaps) continue;
    // Slots start on 64-byte boundaries: with next at 0x1D00010 the row goes to 0x1D00040.
    next = (next + 63) & ~63u;
    if (uint64_t(next) + r.size > kSpareRowsEnd)
      throw std::length_error(std::string("the kits' spare block has no room for the row ") + r.name);
    moved.emplace(r.name, next);
    next += r.size;
  }
  return moved;
}

}  // namespace

uint32_t row_both::at() const {
  if (here() != CORE_ADDR_UNBOUND) return here();
  // The function-local static computes the moved rows once, on the first call that gets past the
  // check above.
  static const std::map<std::string_view, uint32_t> moved = moved_rows();
  const auto it = moved.find(name);
  return it != moved.end() ? it->second : other();
}

uint32_t row_addr(core_bound row) {
  for (const row_both& r : rows_both())
    if (r.bound >= 0 && uint32_t(r.bound) == row.index()) return r.at();
  throw std::out_of_range(std::string("no address row has that index: ") + row.what);
}

test_core::test_core() {
  // An anonymous private mapping with MAP_NORESERVE leaves pages unallocated until they are
  // touched, so the full CORE_MEM_SIZE costs only what a test writes.
  void* m = mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) throw std::runtime_error("test_core: cannot map the guest memory");
  c.mem = static_cast<uint8_t*>(m);
  c.mem_size = CORE_MEM_SIZE;
  c.sp = brc_core_initial_sp;
  c.table = &table;
  c.link = &link;
}

test_core::~test_core() { munmap(c.mem, CORE_MEM_SIZE); }

void test_core::register_fn(const core_fn_def& def, uint32_t addr) { table.add(addr ? addr : def.addr, &def); }

void write_data(Core& c, std::span<const core_data> data) {
  for (const core_data& d : data)
    if (d.bytes)
      for (uint32_t i = 0; i < d.size; ++i) c.st_u8(d.addr + i, d.bytes[i]);
  // Reference tables: through the test's own table (its registered functions) only.
  core_bind_data_refs(c, data, {});
}

}  // namespace brc_test
