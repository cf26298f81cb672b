#include "testing/core_kit.h"

#include <sys/mman.h>

#include <stdexcept>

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

uint32_t row_addr(core_bound row) {
  for (const row_both& r : rows_both())
    if (r.bound >= 0 && uint32_t(r.bound) == row.index()) return r.other();
  throw std::out_of_range(std::string("no address row has that index: ") + row.what);
}

test_core::test_core() {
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
