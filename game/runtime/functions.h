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
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <vector>

#include "game/runtime/core.h"

namespace core_detail {

// A type as the function index shows it: the game's integers by their fixed-width names, anything
// else as the compiler spells it.
template <class T>
std::string spelled_type() {
  const std::string_view f = __PRETTY_FUNCTION__;  // "... [with T = X; ...]" or "... [T = X]"
  const std::size_t from = f.find("T = ") + 4;
  return std::string(f.substr(from, f.find_first_of(";]", from) - from));
}
template <class T>
struct spelling {
  static std::string of() { return spelled_type<T>(); }
};
#define CORE_SPELLING(T)                   \
  template <>                              \
  struct spelling<T> {                     \
    static std::string of() { return #T; } \
  };
CORE_SPELLING(void)
CORE_SPELLING(bool)
CORE_SPELLING(int8_t)
CORE_SPELLING(uint8_t)
CORE_SPELLING(int16_t)
CORE_SPELLING(uint16_t)
CORE_SPELLING(int32_t)
CORE_SPELLING(uint32_t)
CORE_SPELLING(int64_t)
CORE_SPELLING(uint64_t)
CORE_SPELLING(Core&)
CORE_SPELLING(const Core&)
#undef CORE_SPELLING

template <class F>
struct function_spelling;
template <class R, class... A>
struct function_spelling<R(A...)> {
  static std::string of() {
    std::string s = spelling<R>::of() + "(";
    const char* comma = "";
    ((s += comma, s += spelling<A>::of(), comma = ", "), ...);
    return s + ")";
  }
};

}  // namespace core_detail

// A signature's identity: one constant per function type, which also spells the type for the
// function index ("int32_t(Core&, uint32_t)"). Calls compare the identity only.
struct core_sig_tag {
  std::string (*spelled)();
};
using core_sig = const core_sig_tag*;
template <class F>
core_sig core_sig_of() {
  static constexpr core_sig_tag tag{&core_detail::function_spelling<F>::of};
  return &tag;
}

struct core_fn_def {
  const char* name;        // the game's name for it
  uint32_t addr;           // the documented EE address, or 0 when only the symbol table knows it
  core_sig sig;
  void (*fn)();            // the function, to be cast back to its signature
  // The function and address as the registration writes them ("clib::errno_addr, 0", "SDZObj_Coming,
  // 0x15E100", "ThrowDamageInterrupt, sym(0x14A2D0, 0)"): the function index finds the definition
  // by the one and reads both releases' addresses from the other.
  const char* written = nullptr;
  int16_t job = -1;        // the job number the boot executable's job table runs it as (core_fn_job); -1 none
};

// A job function's registration with its job number: core_fn_job(30, CORE_FN(GameInit, 0)). The job
// table itself is the boot executable's; the number says which of its words names the function, for
// whatever builds such a table (the test kits' executables) or lists the game's functions.
inline core_fn_def core_fn_job(int16_t job, core_fn_def def) {
  def.job = job;
  return def;
}

// The game's name of a function spelled with its C++ namespace: what follows the last "::".
constexpr const char* core_fn_base_name(const char* spelled) {
  const char* name = spelled;
  for (const char* p = spelled; *p; ++p)
    if (p[0] == ':' && p[1] == ':') name = p + 2;
  return name;
}

// One registration line: CORE_FN(AXAct_Jump, 0x1234560) for a free function `AXAct_Jump`; a function
// in a namespace is registered by its own name (CORE_FN(clib::memcpy, 0) is "memcpy").
#define CORE_FN(fn, addr) CORE_FN_NAMED(core_fn_base_name(#fn), fn, addr)
// For a game name that C++ cannot spell (CORE_FN_NAMED("__errno", clib::errno_addr, 0)).
#define CORE_FN_NAMED(name, fn, addr)                                                                          \
  core_fn_def {                                                                                                \
    (name), (addr), core_sig_of<decltype(fn)>(), reinterpret_cast<void (*)()>(&(fn)), #fn ", " #addr        \
  }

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

// A table of the boot executable that holds act functions by number (a character's ActionTable), as
// far as the port knows its entries. The Core never reads it (the executable's own table is what
// runs); it is the one place the numbers are written, for the function index (brc-function-index)
// and for the test kits that fill such a table. A module lists its tables at its foot, like its
// functions: `const std::span<const core_act_table> brc_acts_ch_acts = kActTables;`.
struct core_act {
  uint16_t act;
  void (*fn)(Core&, uint32_t);
};
struct core_act_table {
  const char* row;                 // the table's address row ("CHActionTable")
  std::span<const core_act> acts;  // its known entries
};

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

  // The other way, for code that stores a function's address as data (core_fn_addr): the EE address
  // of the registered C++ function fn (the lowest when several addresses hold it), 0 when it has none
  // here. A second flat array keyed by the function itself, so that this costs one probe as well.
  uint32_t code_address(void (*fn)()) const {
    for (uint32_t i = back_slot_of(fn);; i = (i + 1) & back_mask_) {
      const back_slot& s = back_[i];
      if (s.fn == fn) return s.addr;
      if (!s.fn) return 0;
    }
  }
  // Every placed function's name and its lowest address, for binding names at load.
  std::unordered_map<std::string_view, uint32_t> addresses_by_name() const;
  // A registered function that nothing gave an address (neither the executable's symbol table nor
  // its registration): it stays out of the calls' table, but core_fn_addr's trap can name it.
  void add_unplaced(const core_fn_def* def);
  // The registration of fn in this table, placed or not; nullptr when it was never added.
  const core_fn_def* registered(void (*fn)()) const;

 private:
  struct slot {
    uint32_t addr;
    const core_fn_def* def;  // nullptr: empty
  };
  struct back_slot {
    void (*fn)();             // nullptr: empty
    uint32_t addr;            // 0: registered with no address
    const core_fn_def* def;
  };
  uint32_t slot_of(uint32_t addr) const { return (addr * 0x9E3779B1u) >> shift_; }
  uint32_t back_slot_of(void (*fn)()) const {
    return uint32_t((uint64_t(reinterpret_cast<uintptr_t>(fn)) * 0x9E3779B97F4A7C15ull) >> back_shift_);
  }
  void place(uint32_t addr, const core_fn_def* def);
  void note(uint32_t addr, const core_fn_def* def);
  void place_back(const back_slot& b);

  std::vector<slot> slots_;
  uint32_t mask_ = 0, shift_ = 32;
  std::size_t count_ = 0;
  // Never empty (kBackFirst slots to start with), so a lookup needs no test of its own for that.
  static constexpr std::size_t kBackFirst = 64;
  std::vector<back_slot> back_ = std::vector<back_slot>(kBackFirst, back_slot{nullptr, 0, nullptr});
  uint32_t back_mask_ = kBackFirst - 1, back_shift_ = 64 - 6;
  std::size_t back_count_ = 0;
};

// Reported by the Core just before an indirect-call trap: no_function is 1 when nothing is at the
// address, 0 when a function of another signature is. Implemented by the host.
void brc_core_bad_indirect(uint32_t addr, int no_function);

// Traps when an indirect call finds no function of its signature at addr: names a module-data word
// whose function or row nothing bound ("X has no address in this release"), else reports through
// brc_core_bad_indirect.
[[noreturn]] void core_bad_indirect(const Core& c, uint32_t addr, bool no_function);
// core_fn_addr's trap: "<name> has no address in this release".
[[noreturn]] void core_fn_unplaced(const Core& c, void (*fn)());

// The EE address this Core's table holds for a registered function, for game code that stores it as
// data (an act in a record, a procedure handed to a pool search): core_fn_addr(c, PIYODeadProc).
// It is the executable's own address of the function or, where the executable's symbols do not name
// it, the one its registration documents; one probe of a flat array per call. A function that has
// neither traps with "<name> has no address in this release".
template <class R, class... A>
inline uint32_t core_fn_addr(const Core& c, R (*fn)(Core&, A...)) {
  const auto key = reinterpret_cast<void (*)()>(fn);
  const uint32_t a = c.table ? c.table->code_address(key) : 0;
  if (a == 0) [[unlikely]]
    core_fn_unplaced(c, key);
  return a;
}

namespace core_detail {
template <class Sig>
struct indirect;
template <class R, class... A>
struct indirect<R(A...)> {
  using fn = R(Core&, A...);
  template <class... Args>
  static R call(Core& c, uint32_t addr, Args... args) {
    const core_fn_def* d = c.table ? c.table->find(addr) : nullptr;
    if (!d || d->sig != core_sig_of<fn>()) [[unlikely]]
      core_bad_indirect(c, addr, d == nullptr);
    return reinterpret_cast<fn*>(d->fn)(c, static_cast<A>(args)...);
  }
};
}  // namespace core_detail

// call_indirect<uint32_t(uint32_t, uint32_t)>(c, addr, x, y): a typed call through a game pointer.
template <class Sig, class... Args>
auto call_indirect(Core& c, uint32_t addr, Args... args) {
  return core_detail::indirect<Sig>::call(c, addr, args...);
}
