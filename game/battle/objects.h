// The object pool's records, and the searches over the object and effect pools by kind, act, side and
// parent. Built so far: giving a record back to its pool, the search that runs a procedure over its
// matches, and that procedure's word.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

// SearchCharacterExecute's mode bits.
inline constexpr int32_t SEARCH_OBJECTS = 0x1;      // the object pool, else the effect pool
inline constexpr int32_t SEARCH_IDNO = 0x2;
inline constexpr int32_t SEARCH_ACT = 0x4;
inline constexpr int32_t SEARCH_FOLLOWER = 0x8;     // follows the work (link 0x80) as its parent
inline constexpr int32_t SEARCH_DELETE = 0x10;      // every match is marked for deletion
inline constexpr int32_t SEARCH_EXECUTE = 0x20;     // every match is given to the procedure word
inline constexpr int32_t SEARCH_ANY_SIDE = 0x40;    // any side, idno 32..125, instead of the work's side
inline constexpr int32_t SEARCH_CHILD = 0x80;       // the work is its parent

void ObjectKill(Core& c, uint32_t work);
// A new object made by `parent` of kind `idno` from a creation block (0 none), or 0 when the pool is full.
uint32_t ObjectCreateA(Core& c, uint32_t parent, int32_t idno, uint32_t param);
uint32_t SearchCharacterExecute(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t mode);
void SetSearchExecProcAddr(Core& c, uint32_t proc);
void ObjectExecute(Core& c);  // the objects' per-field step (not built yet)
// Not built yet either: a new object of kind `idno` for the work from a creation block (its flags
// ORed with 0x4) in the given act, or 0; the first alive object of that kind on the work's side, or 0.
uint32_t ObjectCreate_ActNo(Core& c, uint32_t work, int32_t idno, uint32_t param, int32_t act);
uint32_t SearchObjectWork(Core& c, uint32_t work, int32_t idno);
// The same in the cockpit pool: the first alive cockpit object of work's side and idno, or 0 (not
// built yet).
uint32_t SearchCockpitObjectWork(Core& c, uint32_t work, int32_t idno);

extern const std::span<const core_fn_def> brc_fns_objects;
