// The password page of the option menu (`Opt_Password`, declared with the other pages in options.h):
// an eight-character word typed slot by slot that unlocks colours, unlock levels or the gallery's
// fourth group; also the game's small password routines that no screen calls directly. The page's
// three words (mode, slot index, the slots' codes) are read and written by the host's unlock feature
// while the option job runs: their values are a contract.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr int32_t PASSWORD_SLOTS = 8;
inline constexpr int32_t PASSWORD_CODES = 36;  // 1-26 "A"-"Z", 27-36 "0"-"9"; 0 an empty slot
// passidx: 0-7 the slot edited, 8 all confirmed (checked on the next field), 9-15 a result shown.
inline constexpr int32_t PASSWORD_ENTERED = 8;
inline constexpr int32_t PASSWORD_RESULT_FIRST = 9;
inline constexpr int32_t PASSWORD_RESULT_EX2 = 13;  // also written by the host's unlock feature
inline constexpr int32_t PASSWORD_RESULT_NG = 15;

// Up to eight u16 values at `source` into a text at `destination`: each divided by its position's
// divisor; a 0 ends the text.
void PasswordDecode(Core& c, uint32_t source, uint32_t destination);
// "AAAAAAAA" into the record's password text.
void ClrPassWord(Core& c, uint32_t record);
// 1 when the password text stored in userinfo equals `text`, else 0.
int32_t CheckPassword(Core& c, uint32_t text);
// The stored password text against the two limit words: 2 the first, 1 the second, else 0.
int32_t IsLimitPassword(Core& c);

extern const std::span<const core_fn_def> brc_fns_password;
extern const std::span<const core_data> brc_data_password;
