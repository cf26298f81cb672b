#include "game/runtime/functions.h"

#include <cstring>
#include <utility>

void core_functions::place(uint32_t addr, const core_fn_def* def) {
  for (uint32_t i = slot_of(addr);; i = (i + 1) & mask_) {
    slot& s = slots_[i];
    if (!s.def) {
      s = {addr, def};
      ++count_;
      return;
    }
    if (s.addr == addr) {
      s.def = def;
      return;
    }
  }
}

void core_functions::add(uint32_t addr, const core_fn_def* def) {
  if (!def) return;
  if (2 * (count_ + 1) > slots_.size()) {  // keep at most half the slots taken
    std::vector<slot> old = std::move(slots_);
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    slots_.assign(size, slot{0, nullptr});
    mask_ = uint32_t(size - 1);
    shift_ = 32 - uint32_t(__builtin_ctzll(size));
    count_ = 0;
    for (const slot& s : old)
      if (s.def) place(s.addr, s.def);
  }
  place(addr, def);
}

void core_functions::clear() {
  slots_.clear();
  mask_ = 0;
  shift_ = 32;
  count_ = 0;
}

uint32_t core_functions::address_of(const char* name) const {
  uint32_t found = 0;
  bool any = false;
  for (const slot& s : slots_)
    if (s.def && std::strcmp(s.def->name, name) == 0 && (!any || s.addr < found)) {
      found = s.addr;
      any = true;
    }
  return found;
}
