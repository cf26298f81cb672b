// The function table: every game function that can be reached through a pointer is registered with
// its name, signature and (where no symbol table names it) its documented EE address, in one list per
// game folder. At load the host gives each its address from the boot executable's own symbol table,
// matched by name, and indirect calls look the EE code address up here. A call to an address with no
// function, or with a function of another signature, is reported and traps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "game/runtime/core.h"

// A signature's identity: one constant per function type.
using core_sig = const void*;
template <class F>
core_sig core_sig_of() {
  static const char tag = 0;
  return &tag;
}

struct core_fn_def {
  const char* name;        // the game's name for it
  uint32_t addr;           // the documented EE address, or 0 when only the symbol table knows it
  core_sig sig;
  void (*fn)();            // the function, to be cast back to its signature
};

// The game's name of a function spelled with its C++ namespace: what follows the last "::".
constexpr const char* core_fn_base_name(const char* spelled) {
  const char* name = spelled;
  for (const char* p = spelled; *p; ++p)
    if (p[0] == ':' && p[1] == ':') name = p + 2;
  return name;
}

// One registration line: CORE_FN(AXAct_Jump, 0x1234560) for a free function `AXAct_Jump`; a function
// in a namespace is registered by its own name (CORE_FN(clib::memcpy, 0) is "memcpy").
#define CORE_FN(fn, addr) \
  core_fn_def { core_fn_base_name(#fn), (addr), core_sig_of<decltype(fn)>(), reinterpret_cast<void (*)()>(&(fn)) }
// For a game name that C++ cannot spell (CORE_FN_NAMED("__errno", clib::errno_addr, 0)).
#define CORE_FN_NAMED(name, fn, addr) \
  core_fn_def { (name), (addr), core_sig_of<decltype(fn)>(), reinterpret_cast<void (*)()>(&(fn)) }

// A function type the game calls through pointers is named once, by its signature after the Core
// (`using ActFn = void(uint32_t);`), and used both to call (`call_indirect<ActFn>`) and to register:
// CORE_FN_AS(ActFn, SLAct_Stand, 0) does not compile unless SLAct_Stand is a void(Core&, uint32_t).
template <class Sig>
struct core_fn_of;
template <class R, class... A>
struct core_fn_of<R(A...)> {
  using type = R(Core&, A...);
};
template <class Type, class F>
constexpr void core_fn_check() {
  static_assert(std::is_same_v<F, typename core_fn_of<Type>::type>, "the function is not of the named type");
}
#define CORE_FN_AS(Type, fn, addr) (core_fn_check<Type, decltype(fn)>(), CORE_FN(fn, addr))

// The table of one Core instance: EE code address -> function. Every indirect call looks its address
// up here, so the lookup is one flat array: open addressing, at most half full, slot by a
// multiplicative hash of the address (code addresses are multiples of 4 or 8, which the multiply
// spreads), the next slots on a collision. A slot's address and function sit side by side, so a
// lookup that hits at once reads one cache line.
class core_functions {
 public:
  // Puts def (not null) at addr, replacing what was there.
  void add(uint32_t addr, const core_fn_def* def);
  // Empties the table.
  void clear();
  std::size_t size() const { return count_; }

  // The function at addr, or nullptr.
  const core_fn_def* find(uint32_t addr) const {
    if (count_ == 0) return nullptr;
    for (uint32_t i = slot_of(addr);; i = (i + 1) & mask_) {
      const slot& s = slots_[i];
      if (s.addr == addr && s.def) return s.def;
      if (!s.def) return nullptr;
    }
  }
  // The address of the function named `name`, or 0 (the lowest when several addresses hold it).
  uint32_t address_of(const char* name) const;

 private:
  struct slot {
    uint32_t addr;
    const core_fn_def* def;  // nullptr: empty
  };
  uint32_t slot_of(uint32_t addr) const { return (addr * 0x9E3779B1u) >> shift_; }
  void place(uint32_t addr, const core_fn_def* def);

  std::vector<slot> slots_;
  uint32_t mask_ = 0, shift_ = 32;
  std::size_t count_ = 0;
};

// Reported by the Core just before an indirect-call trap: no_function is 1 when nothing is at the
// address, 0 when a function of another signature is. Implemented by the host.
void brc_core_bad_indirect(uint32_t addr, int no_function);

namespace core_detail {
template <class Sig>
struct indirect;
template <class R, class... A>
struct indirect<R(A...)> {
  using fn = R(Core&, A...);
  template <class... Args>
  static R call(Core& c, uint32_t addr, Args... args) {
    const core_fn_def* d = c.table ? c.table->find(addr) : nullptr;
    if (!d || d->sig != core_sig_of<fn>()) {
      brc_core_bad_indirect(addr, d ? 0 : 1);
      core_raise(WASM_RT_TRAP_CALL_INDIRECT);
    }
    return reinterpret_cast<fn*>(d->fn)(c, static_cast<A>(args)...);
  }
};
}  // namespace core_detail

// call_indirect<uint32_t(uint32_t, uint32_t)>(c, addr, x, y): a typed call through a game pointer.
template <class Sig, class... Args>
auto call_indirect(Core& c, uint32_t addr, Args... args) {
  return core_detail::indirect<Sig>::call(c, addr, args...);
}
