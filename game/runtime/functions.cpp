/*
 * Keeps two open-addressed tables in step: slots_ maps an EE address to its registration, and
 * back_ maps a C++ function to the lowest address it sits at. add grows slots_ first, then calls
 * place, then calls note, which grows back_ and calls place_back. clear resets back_ to kBackFirst
 * empty slots, so the fn lookups always have a slot to probe. The last two functions turn a failed
 * lookup into a trap that names the function when it can.
 */
#include "game/runtime/functions.h"

#include <cstring>
#include <utility>

#include "game/runtime/link.h"

void core_functions::place(uint32_t addr, const core_fn_def* def) {
  // Linear probing; the loop ends because add keeps the table at most half full, so an empty slot
  // always exists.
  for (uint32_t i = slot_of(addr);; i = (i + 1) & mask_) {
    slot& s = slots_[i];
    if (!s.def) {
      s = {addr, def};
      ++count_;
      return;
    }
    if (s.addr == addr) {
      const core_fn_def* was = s.def;
      s.def = def;
      // The scan runs after s.def is overwritten, so the replaced slot no longer counts: a
      // function at 0x100 and 0x200 that loses 0x100 keeps 0x200, and one that loses its only
      // address gets 0.
      if (was != def) {
        // The function put out keeps its lowest other address, if it has one.
        uint32_t other = 0;
        for (const slot& t : slots_)
          if (t.def == was && (other == 0 || t.addr < other)) other = t.addr;
        for (back_slot& b : back_)
          if (b.fn == was->fn) b.addr = other;
      }
      return;
    }
  }
}

void core_functions::place_back(const back_slot& b) {
  for (uint32_t i = back_slot_of(b.fn);; i = (i + 1) & back_mask_) {
    back_slot& s = back_[i];
    if (!s.fn) {
      s = b;
      ++back_count_;
      return;
    }
    if (s.fn == b.fn) {
      // Keeps the lowest nonzero address: 0x200 then 0x100 gives 0x100, and an unplaced entry (0)
      // takes the first real address it is given.
      if (b.addr != 0 && (s.addr == 0 || b.addr < s.addr)) s.addr = b.addr;
      return;
    }
  }
}

// Keeps fn -> address: the lowest address a function sits at, 0 while it has none.
void core_functions::note(uint32_t addr, const core_fn_def* def) {
  if (2 * (back_count_ + 1) > back_.size()) {  // at most half full, as the calls' table
    std::vector<back_slot> old = std::move(back_);
    const std::size_t size = 2 * old.size();
    back_.assign(size, back_slot{nullptr, 0, nullptr});
    back_mask_ = uint32_t(size - 1);
    // The shift keeps the top log2(size) bits of the 64-bit product: 128 slots give a shift of 57
    // and 7 bits.
    back_shift_ = 64 - uint32_t(__builtin_ctzll(size));
    back_count_ = 0;
    for (const back_slot& b : old)
      if (b.fn) place_back(b);
  }
  place_back({def->fn, addr, def});
}

std::unordered_map<std::string_view, uint32_t> core_functions::addresses_by_name() const {
  std::unordered_map<std::string_view, uint32_t> out;
  for (const back_slot& b : back_)
    if (b.fn && b.addr) out.emplace(b.def->name, b.addr);
  return out;
}

void core_functions::add_unplaced(const core_fn_def* def) {
  if (def) note(0, def);
}

const core_fn_def* core_functions::registered(void (*fn)()) const {
  for (uint32_t i = back_slot_of(fn);; i = (i + 1) & back_mask_) {
    const back_slot& s = back_[i];
    if (s.fn == fn) return s.def;
    if (!s.fn) return nullptr;
  }
}

void core_functions::add(uint32_t addr, const core_fn_def* def) {
  if (!def) return;
  if (2 * (count_ + 1) > slots_.size()) {  // keep at most half the slots taken
    std::vector<slot> old = std::move(slots_);
    // The first add makes 64 slots, with a shift of 32 - 6 = 26.
    const std::size_t size = old.empty() ? 64 : 2 * old.size();
    slots_.assign(size, slot{0, nullptr});
    mask_ = uint32_t(size - 1);
    shift_ = 32 - uint32_t(__builtin_ctzll(size));
    count_ = 0;
    for (const slot& s : old)
      if (s.def) place(s.addr, s.def);
  }
  place(addr, def);
  note(addr, def);
}

void core_functions::clear() {
  slots_.clear();
  mask_ = 0;
  shift_ = 32;
  count_ = 0;
  back_.assign(kBackFirst, back_slot{nullptr, 0, nullptr});
  back_mask_ = kBackFirst - 1;
  back_shift_ = 64 - 6;
  back_count_ = 0;
}

uint32_t core_functions::address_of(const char* name) const {
  uint32_t found = 0;
  bool any = false;
  // A full scan rather than a probe, since slots_ is keyed by address and not by name.
  for (const slot& s : slots_)
    if (s.def && std::strcmp(s.def->name, name) == 0 && (!any || s.addr < found)) {
      found = s.addr;
      any = true;
    }
  return found;
}

void core_bad_indirect(const Core& c, uint32_t addr, bool no_function) {
  // A reference that nothing bound is named first; any other failure is reported to the host, then
  // traps.
  if (const char* name = c.link ? c.link->unbound_ref(addr) : nullptr)
    core_raise_printf(WASM_RT_TRAP_CALL_INDIRECT, "%s has no address in this release", name);
  brc_core_bad_indirect(addr, no_function ? 1 : 0);
  core_raise(WASM_RT_TRAP_CALL_INDIRECT);
}

void core_fn_unplaced(const Core& c, void (*fn)()) {
  if (const core_fn_def* def = c.table ? c.table->registered(fn) : nullptr)
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "%s has no address in this release", def->name);
  core_raise_what(WASM_RT_TRAP_UNREACHABLE, "a function that is not registered has no address");
}
