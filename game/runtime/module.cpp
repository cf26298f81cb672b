#include "game/runtime/module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/runtime/link.h"

void core_bind_data_refs(Core& c, std::span<const core_data> data, std::span<const core_addr_row> rows) {
  // A data image with no reference table returns here, before c.link is needed, so a Core without
  // a link record binds nothing and does not trap.
  bool any = false;
  for (const core_data& d : data) any = any || d.refs;
  if (!any) return;
  if (!c.link) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "module-data references need the Core's link record");

  // A function of the table first, then an address row (given, or bound by the executable's symbols).
  const std::unordered_map<std::string_view, uint32_t> fns =
      c.table ? c.table->addresses_by_name() : std::unordered_map<std::string_view, uint32_t>{};
  std::unordered_map<std::string_view, const core_addr_row*> by_row;
  for (const core_addr_row& row : rows) by_row.emplace(row.name, &row);
  auto bound = [&](const char* name) {
    if (auto it = fns.find(name); it != fns.end()) return it->second;
    if (auto it = by_row.find(name); it != by_row.end()) {
      const core_addr_row& row = *it->second;
      // A negative bound marks a row that carries its own address. Otherwise bound indexes
      // c.link->bound, and an index past its end falls through to CORE_ADDR_UNBOUND, as does an
      // unplaced entry.
      if (row.bound < 0) return row.addr;
      if (uint32_t(row.bound) < c.link->bound.size()) return c.link->bound[uint32_t(row.bound)];
    }
    return CORE_ADDR_UNBOUND;
  };

  for (const core_data& d : data) {
    if (!d.refs) continue;
    for (uint32_t i = 0; i < d.size / 4; ++i) {
      const char* name = d.refs[i];
      uint32_t a = name ? bound(name) : 0;
      if (a == CORE_ADDR_UNBOUND) {
        // A stand-in that traps at the word's first use, naming it; words of one name share it.
        std::vector<const char*>& unbound = c.link->unbound_refs;
        // A linear search by string, so every word naming the same unbound name gets one index.
        // For example, the third new name gets k = 2 and the address 0xF0000000 + 2 * 0x100000 =
        // 0xF0200000.
        uint32_t k = 0;
        while (k < unbound.size() && std::strcmp(unbound[k], name) != 0) ++k;
        if (k == unbound.size()) {
          if (k >= CORE_REF_MAX) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "too many unbound module-data references");
          unbound.push_back(name);
        }
        a = CORE_REF_UNBOUND + k * CORE_REF_SPAN;
      }
      // Word i lands at d.addr + 4 * i. A size that is not a multiple of 4 leaves its tail bytes
      // unwritten.
      c.st_u32(d.addr + 4 * i, a);
    }
  }
}

std::vector<const char*> core_data_ref_names(std::span<const core_data> data, uint32_t addr, uint32_t words) {
  std::vector<const char*> names(words, nullptr);
  const uint64_t end = uint64_t(addr) + 4ull * words;
  for (const core_data& d : data) {
    if (!d.refs) continue;
    for (uint32_t i = 0; i < d.size / 4; ++i) {
      const uint64_t at = uint64_t(d.addr) + 4ull * i;
      // Only words whose address falls inside the range and on a 4-byte step from addr are named.
      // Where two tables name one word, the later entry in data wins.
      if (at >= addr && at < end && (at - addr) % 4 == 0 && d.refs[i]) names[(at - addr) / 4] = d.refs[i];
    }
  }
  return names;
}

std::string core_data_overlap_fault(std::span<const core_data> data) {
  std::vector<const core_data*> sorted;
  for (const core_data& d : data)
    if (d.size) sorted.push_back(&d);
  // Zero-size entries are dropped because they overlap nothing. Sorting by start lets the inner
  // loop stop at the first entry that starts at or past a's end.
  std::sort(sorted.begin(), sorted.end(), [](const core_data* a, const core_data* b) { return a->addr < b->addr; });
  char line[160];
  for (size_t i = 0; i < sorted.size(); ++i) {
    const core_data& a = *sorted[i];
    const uint64_t a_end = uint64_t(a.addr) + a.size;
    for (size_t j = i + 1; j < sorted.size() && sorted[j]->addr < a_end; ++j) {
      const core_data& b = *sorted[j];
      // A reference table (bytes null) that overlaps any entry is a fault at once, even if the
      // other is also a table.
      if (!a.bytes || !b.bytes) {
        std::snprintf(line, sizeof line, "the module data at 0x%08x and at 0x%08x overlap and one is a reference table",
                      a.addr, b.addr);
        return line;
      }
      const uint64_t end = std::min<uint64_t>(a_end, uint64_t(b.addr) + b.size);
      // Only the shared bytes are compared. For example, a at 0x100 with size 8 and b at 0x104
      // with size 8 share 0x104 up to 0x107.
      for (uint32_t at = b.addr; at < end; ++at) {
        if (a.bytes[at - a.addr] != b.bytes[at - b.addr]) {
          std::snprintf(line, sizeof line, "the module data at 0x%08x and at 0x%08x differ at 0x%08x (0x%02x, 0x%02x)",
                        a.addr, b.addr, at, a.bytes[at - a.addr], b.bytes[at - b.addr]);
          return line;
        }
      }
    }
  }
  // The empty string stands for every overlap agreeing.
  return "";
}
