// A guest memory for the targets that run game Core code directly: mapped once for the process
// (lazily backed), with the address rows a target binds by name. Each input clears what the last
// one left in the bytes it uses.
#pragma once

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "game/runtime/addresses.h"
#include "game/runtime/link.h"
#include "game/runtime/symbols.h"

namespace brc_fuzz {

// A row the release gives an address needs no binding; a row bound by name gets `where`.
inline void bind(core_link&, uint32_t, uint32_t) {}
inline void bind(core_link&, core_given, uint32_t) {}
[[maybe_unused]] inline void bind(core_link& link, core_bound row, uint32_t where) { core_bind(link, row.index(), where); }

struct core_guest {
  Core c;
  core_link link;
  core_guest() {
    void* m = mmap(nullptr, CORE_MEM_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED) std::abort();
    c.mem = static_cast<uint8_t*>(m);
    c.mem_size = CORE_MEM_SIZE;
    c.sp = brc_core_initial_sp;
    c.link = &link;
  }
};

}  // namespace brc_fuzz
