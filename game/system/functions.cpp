// The system layer's and C library's function list. One line per function: CORE_FN(name, documented
// address), 0 where only the boot executable's symbol table knows the address. Append new lines at the
// end of their group.
#include "game/system/functions.h"

#include "game/runtime/ee_float.h"
#include "game/system/libc.h"

namespace {
const core_fn_def kFunctions[] = {
    // The C library: memory and strings.
    CORE_FN(clib::memcpy, 0),
    CORE_FN(clib::memmove, 0),
    CORE_FN(clib::memset, 0),
    CORE_FN(clib::memcmp, 0),
    CORE_FN(clib::strcpy, 0),
    CORE_FN(clib::strcat, 0),
    CORE_FN(clib::strcmp, 0),
    CORE_FN(clib::strlen, 0),
    CORE_FN(clib::strmarge, 0),
    // Formatted printing.
    CORE_FN(clib::vsprintf, 0),
    CORE_FN(clib::put_number, 0),
    CORE_FN(clib::sprintf, 0),
    CORE_FN(clib::G_sprintf, 0),
    CORE_FN(clib::G_sprintf_arg1, 0),
    CORE_FN(clib::G_sprintf_arg2, 0),
    CORE_FN(clib::G_sprintf_arg3, 0),
    // Random numbers and the error number.
    CORE_FN(clib::rand, 0),
    CORE_FN(clib::srand, 0),
    CORE_FN_NAMED("__errno", clib::errno_addr, 0),
    // The allocator.
    CORE_FN(clib::malloc, 0),
    CORE_FN(clib::free, 0),
    CORE_FN(clib::_malloc_r, 0),
    CORE_FN(clib::_free_r, 0),
    CORE_FN(clib::_calloc_r, 0),
    CORE_FN(clib::_malloc_trim_r, 0),
    CORE_FN(clib::malloc_extend_top, 0),
    CORE_FN(clib::sbrk, 0),
    CORE_FN(clib::_sbrk_r, 0),
    // Integers and debug hooks.
    CORE_FN(clib::abs, 0),
    CORE_FN(clib::g_round, 0),
    CORE_FN(clib::g_roundmin, 0),
    CORE_FN(clib::g_roundmax, 0),
    CORE_FN(clib::debugf, 0),
    CORE_FN(clib::fdebugf, 0),
    CORE_FN(clib::trapa, 0),
    // The float runtime: the game reaches f2int only through a code pointer.
    CORE_FN(f2int, 0),
};

}  // namespace

const std::span<const core_fn_def> brc_fns_system = kFunctions;
