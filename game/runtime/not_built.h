// Functions that built code calls before their own module is built. Each is declared in the header
// of the module where it will live and defined, until then, by one line of that module's listing
// (game/<folder>/<module>_not_built.cpp; in game/chars, one listing per character):
//
//   NOT_BUILT(void, PolyEffInit)                       // void PolyEffInit(Core& c)
//   NOT_BUILT(uint32_t, FileRead, uint32_t, uint32_t)  // uint32_t FileRead(Core& c, uint32_t, uint32_t)
//
// Its body traps with the line "<name> is not built yet", which the host prints as the trap's reason,
// unless a test gave this Core a fake for it (core_link::fakes). Every game object is linked, so the
// line and the real function cannot both exist: the linker refuses the pair, and the line goes.
#pragma once

#include <functional>
#include <iterator>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/link.h"

namespace core_detail {

template <class F>
struct not_built;
template <class R, class... A>
struct not_built<R(Core&, A...)> {
  using fake = std::function<R(Core&, A...)>;
  static R call(Core& c, void (*key)(), const char* line, A... a) {
    if (c.link)
      for (const core_fake& f : c.link->fakes)
        if (f.fn == key) return (*static_cast<const fake*>(f.body.get()))(c, a...);
    core_raise_what(WASM_RT_TRAP_UNREACHABLE, line);
  }
};

}  // namespace core_detail

// The parameter list after the Core, named a0, a1 ... (up to eight), and the same names as arguments.
#define BRC_NB_COUNT(...) BRC_NB_COUNT_(__VA_OPT__(__VA_ARGS__, ) 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define BRC_NB_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, n, ...) n
#define BRC_NB_CAT(a, b) BRC_NB_CAT_(a, b)
#define BRC_NB_CAT_(a, b) a##b
#define BRC_NB_PARAMS(...) BRC_NB_CAT(BRC_NB_P, BRC_NB_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define BRC_NB_ARGS(...) BRC_NB_CAT(BRC_NB_A, BRC_NB_COUNT(__VA_ARGS__))
#define BRC_NB_P0()
#define BRC_NB_P1(t0) , t0 a0
#define BRC_NB_P2(t0, t1) , t0 a0, t1 a1
#define BRC_NB_P3(t0, t1, t2) , t0 a0, t1 a1, t2 a2
#define BRC_NB_P4(t0, t1, t2, t3) , t0 a0, t1 a1, t2 a2, t3 a3
#define BRC_NB_P5(t0, t1, t2, t3, t4) , t0 a0, t1 a1, t2 a2, t3 a3, t4 a4
#define BRC_NB_P6(t0, t1, t2, t3, t4, t5) , t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5
#define BRC_NB_P7(t0, t1, t2, t3, t4, t5, t6) , t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6
#define BRC_NB_P8(t0, t1, t2, t3, t4, t5, t6, t7) , t0 a0, t1 a1, t2 a2, t3 a3, t4 a4, t5 a5, t6 a6, t7 a7
#define BRC_NB_A0
#define BRC_NB_A1 , a0
#define BRC_NB_A2 , a0, a1
#define BRC_NB_A3 , a0, a1, a2
#define BRC_NB_A4 , a0, a1, a2, a3
#define BRC_NB_A5 , a0, a1, a2, a3, a4
#define BRC_NB_A6 , a0, a1, a2, a3, a4, a5
#define BRC_NB_A7 , a0, a1, a2, a3, a4, a5, a6
#define BRC_NB_A8 , a0, a1, a2, a3, a4, a5, a6, a7

// The definition one listing line stands for, and its entry in the listing's table.
#define BRC_NOT_BUILT_DEFINE(ret, name, ...)                                                   \
  ret name(Core& c BRC_NB_PARAMS(__VA_ARGS__)) {                                               \
    return core_detail::not_built<decltype(name)>::call(c, reinterpret_cast<void (*)()>(&name), \
                                                        #name " is not built yet" BRC_NB_ARGS(__VA_ARGS__)); \
  }
#define BRC_NOT_BUILT_ENTRY(ret, name, ...) BRC_NOT_BUILT_ENTRY_AT(0, ret, name)
// A line that gives the function's documented address: NOT_BUILT_AT(sym(0x140C08, 0), void, X, uint32_t).
#define BRC_NOT_BUILT_DEFINE_AT(addr, ret, name, ...) BRC_NOT_BUILT_DEFINE(ret, name __VA_OPT__(, ) __VA_ARGS__)
#define BRC_NOT_BUILT_ENTRY_AT(addr, ret, name, ...) \
  core_fn_def{#name, (addr), core_sig_of<decltype(name)>(), reinterpret_cast<void (*)()>(&name), true, #name ", " #addr},

// A module's listing, NOT_BUILT_LISTING(NOT_BUILT, NOT_BUILT_AT), made into its definitions and its
// registration list brc_fns_<folder>_<module>_not_built, which the build gathers into the Core module:
// game/<folder>/<module>_not_built.cpp ends with BRC_NOT_BUILT_MODULE(<folder>, <module>,
// NOT_BUILT_LISTING) (cmake/BrcFolderLists.cmake refuses other names), so the module that builds the
// functions deletes its own listing and edits no file another module's listing shares.
#define BRC_NOT_BUILT_MODULE(folder, module, listing)                                         \
  listing(BRC_NOT_BUILT_DEFINE, BRC_NOT_BUILT_DEFINE_AT)                                      \
  namespace {                                                                                 \
  /* An end entry, left out of the list, so that a listing may be empty. */                  \
  const core_fn_def kNotBuilt[] = {listing(BRC_NOT_BUILT_ENTRY, BRC_NOT_BUILT_ENTRY_AT) core_fn_def{}}; \
  }                                                                                           \
  extern const std::span<const core_fn_def> brc_fns_##folder##_##module##_not_built;          \
  const std::span<const core_fn_def> brc_fns_##folder##_##module##_not_built{kNotBuilt, std::size(kNotBuilt) - 1};
