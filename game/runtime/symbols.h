// The EE addresses of the game's variables and of the boot executable's tables that code names,
// each written once with a KR and a JP column; the build's release picks one. A JP address that is
// not known is SYM_UNKNOWN: code that needs it asks sym_known() and reports what the build lacks
// instead of guessing.
#pragma once

#include <cstdint>

inline constexpr uint32_t SYM_UNKNOWN = 0xFFFFFFFFu;

#if BRC_RELEASE_VALUE == 1
inline constexpr bool BRC_KR = true;
#else
inline constexpr bool BRC_KR = false;
#endif

constexpr uint32_t sym(uint32_t kr, uint32_t jp) { return BRC_KR ? kr : jp; }
constexpr bool sym_known(uint32_t addr) { return addr != SYM_UNKNOWN; }

// Game variables the host reads or writes.
inline constexpr uint32_t brc_sym_JobMode = sym(0x5CC5B8, 0x5CAF38);   // u32 current job, then its step and timer
inline constexpr uint32_t brc_sym_jobfunc = sym(0x2169A0, 0x2169A0);   // u32 code address per job number
inline constexpr uint32_t brc_sym_userinfo = sym(0x55C0B8, 0x55C0B8);  // the system save data
inline constexpr uint32_t brc_sym_g_info = sym(0x55D878, 0x55D878);    // the game-information record
inline constexpr uint32_t brc_sym_sc = sym(0x55D6D0, 0x55D6D0);
inline constexpr uint32_t brc_sym_opt = sym(0x591340, 0x591340);
inline constexpr uint32_t brc_sym_Pause = sym(0x5CC980, 0x5CB300);
inline constexpr uint32_t brc_sym_story = sym(0x5B55A0, 0x5B5260);
inline constexpr uint32_t brc_sym_tr_info = sym(0x5CC950, 0x5CB2D0);
inline constexpr uint32_t brc_sym_LimitStatus = sym(0x5CDDD0, 0x5CC750);
inline constexpr uint32_t brc_sym_seekpos = sym(0x258580, 0x258580);
inline constexpr uint32_t brc_sym_handle_list = sym(0x1D4950, 0x1D4950);
inline constexpr uint32_t brc_sym_gsGParam = sym(0x5B5820, 0x5B54E0);      // libgraph's parameter block
inline constexpr uint32_t brc_sym_pad_read_buf = sym(0x218380, 0x218380);  // 256 bytes per port
inline constexpr uint32_t brc_sym_mcPwd = sym(0x622D00, 0x621740);         // current directories, open files
inline constexpr uint32_t brc_static_Pause_Execute_pos = sym(0x5CDC98, 0x5CC618);
inline constexpr uint32_t brc_static_Opt_KeyConfig_pos = sym(0x5CDE98, 0x5CC818);

// The Core's own area and stack.
inline constexpr uint32_t brc_core_initial_sp = sym(0x70130A10, 0x701306F0);

// The game's C library: the re-entrancy pointer, the allocator's state, the break, the shared print
// buffer (the allocator's state lies 0x2C0 bytes lower in the JP build).
inline constexpr uint32_t brc_sym_impure_ptr = sym(0x5B767C, 0x5B73BC);  // u32 the re-entrancy record
inline constexpr uint32_t brc_sym_malloc_av = sym(0x5B7680, 0x5B73C0);   // the allocator's state (MallocState)
inline constexpr uint32_t brc_sym_heap_end = sym(0x5B7B04, 0x5B7844);           // u32 the current break
inline constexpr uint32_t brc_sym_errno = sym(0x5CE090, 0x5CCA10);              // u32 the break call's error word
inline constexpr uint32_t brc_sym_print_buf = sym(0x5A7500, 0x5A71C0);          // the G_sprintf family's buffer
inline constexpr uint32_t brc_sym_heap_limit = sym(0x1FE0000, 0x1FE0000);       // the break never passes it

// The game's math library: its error mode word (s32: -1 IEEE, 0 SVID, 1 X/Open, 2 POSIX).
inline constexpr uint32_t brc_sym_fdlib_version = sym(0x5CB458, 0x5C9F48);
