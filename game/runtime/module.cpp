#include "game/runtime/module.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "game/runtime/link.h"

void core_bind_data_refs(Core& c, std::span<const core_data> data, std::span<const core_addr_row> rows) {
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
        uint32_t k = 0;
        while (k < unbound.size() && std::strcmp(unbound[k], name) != 0) ++k;
        if (k == unbound.size()) {
          if (k >= CORE_REF_MAX) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "too many unbound module-data references");
          unbound.push_back(name);
        }
        a = CORE_REF_UNBOUND + k * CORE_REF_SPAN;
      }
      c.st_u32(d.addr + 4 * i, a);
    }
  }
}
