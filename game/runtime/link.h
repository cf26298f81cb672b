// What one Core instance is linked with beyond its module: the EE addresses bound at load from the
// boot executable's symbol table (addresses.h), the names of module-data words nothing bound, and
// where the Core's notes go. The host owns one per Core; tests make their own.
#pragma once

#include <cstdint>
#include <vector>

#include "game/runtime/core.h"

// A word of the module data that names a function or row nothing bound holds a stand-in address
// instead: CORE_REF_UNBOUND + i * CORE_REF_SPAN for the i-th such name, far above the linear memory,
// so that the first use of the word (a load through it, or a call) traps, and the trap names it.
inline constexpr uint32_t CORE_REF_UNBOUND = 0xF0000000u;
inline constexpr uint32_t CORE_REF_SPAN = 0x100000u;  // an offset into a table stays in its span
inline constexpr uint32_t CORE_REF_MAX = (0u - CORE_REF_UNBOUND) / CORE_REF_SPAN;

struct core_link {
  std::vector<uint32_t> bound;  // one word per bound row (addresses.h), CORE_ADDR_UNBOUND when unplaced
  // The names module-data words refer to that nothing bound, by their stand-in's index.
  std::vector<const char*> unbound_refs;
  // Where the Core's notes go (core_note): the host's Core log, or a test's list; none drops them.
  void (*note)(void* user, const char* line) = nullptr;
  void* note_user = nullptr;

  // The name whose stand-in span holds a, or nullptr.
  const char* unbound_ref(uint32_t a) const {
    if (a < CORE_REF_UNBOUND) return nullptr;
    const uint32_t i = (a - CORE_REF_UNBOUND) / CORE_REF_SPAN;
    return i < unbound_refs.size() ? unbound_refs[i] : nullptr;
  }
};

// A line about a fault in game data the Core stepped round without trapping (a divisor of 0 taken as
// no friction), for the Core log. Only text: nothing here reaches guest memory.
[[gnu::format(printf, 2, 3)]] void core_note(const Core& c, const char* fmt, ...);
