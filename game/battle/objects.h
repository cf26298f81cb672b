// The object pool: the battle's actors that take part in collisions (projectiles, companions, traps).
// Their per-field pass, creation from a block, movement, the turning of the collision pass's marks into
// their state, and the searches over the object, effect and cockpit pools by kind, act, side and parent.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// SearchCharacterExecute's mode bits.
inline constexpr int32_t SEARCH_OBJECTS = 0x1;      // the object pool, else the effect pool
inline constexpr int32_t SEARCH_IDNO = 0x2;
inline constexpr int32_t SEARCH_ACT = 0x4;
inline constexpr int32_t SEARCH_FOLLOWER = 0x8;     // follows the work (link 0x80) as its parent
inline constexpr int32_t SEARCH_DELETE = 0x10;      // every match is marked for deletion
inline constexpr int32_t SEARCH_EXECUTE = 0x20;     // every match is given to the procedure word
inline constexpr int32_t SEARCH_ANY_SIDE = 0x40;    // any side, idno 32..125, instead of the work's side
inline constexpr int32_t SEARCH_CHILD = 0x80;       // the work is its parent

// `status`: an object kept inside the screen and the world after each run.
inline constexpr uint32_t STATUS_KEEP_INSIDE = 0x1000000;
// `attackflags` marks of an object's collision results.
inline constexpr uint32_t OBJECT_CONNECTED = 0x1000;           // its attack connected, or it was struck
inline constexpr uint32_t OBJECT_CONNECTED_SPECIAL = 0x80000;  // a connection of the special kind (-1)
inline constexpr uint32_t OBJECT_STRUCK = 0x800000;            // it was hit or clashed
inline constexpr uint8_t OBJECT_HIT_STOP = 0x1;                // `atkflag2`: its own attack stops it too

// Kinds the object code treats apart.
inline constexpr uint16_t IDNO_BALL = 34;       // the kind SearchBall looks for
inline constexpr uint16_t IDNO_ZT_SHADOW = 35;  // runs its command step before its act
inline constexpr uint16_t IDNO_PO_BOMB = 61;    // its collision reaction stands in the dispatch
inline constexpr uint16_t PO_BOMB_FLIGHT = 9;
inline constexpr int32_t PO_BOMB_BURST = 10;

// The pass starts again while new objects appear behind it; this many restarts in one field mean an
// act that makes objects without end.
inline constexpr uint32_t OBJECT_PASS_RESTARTS = 48;

void ObjectKill(Core& c, uint32_t work);
// A new object made by `parent` of kind `idno` from a creation block (0 none; EffectCreateParam), or
// 0 when the pool is full; with the reuse flag an alive object of the kind and side is returned as is.
uint32_t ObjectCreateA(Core& c, uint32_t parent, int32_t idno, uint32_t param);
// The same in the given act: the caller's block is edited (flag 0x4, act), or a zeroed one is used.
uint32_t ObjectCreate_ActNo(Core& c, uint32_t work, int32_t idno, uint32_t param, int32_t act);
uint32_t SearchCharacterExecute(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t mode);
void SetSearchExecProcAddr(Core& c, uint32_t proc);
// Marks AX's chain pieces (IDNO_CHAIN) of the work's side for deletion, as a hit or a throw does: the
// effects still in act 0, then the objects in any act. The result is the last search's (0).
uint32_t delete_side_chain(Core& c, uint32_t work);
// The first alive object (cockpit object) of the kind on the work's side, or 0.
uint32_t SearchObjectWork(Core& c, uint32_t work, int32_t idno);
uint32_t SearchCockpitObjectWork(Core& c, uint32_t work, int32_t idno);
// The first alive effect of the kind with the local id (`actwork`), either side, or 0.
uint32_t SearchEffectWorkLocalid_IgnorePadid(Core& c, uint32_t work, int32_t idno, int32_t localid);
// The first alive object of the kind, side, act and local id, or 0.
uint32_t SearchObjectWorkActnoLocalid(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t localid);
// Hands every alive object of the kind, side and act to `fn` (an ActFn's code address); gives 0.
uint32_t SearchObjectWorkActnowithFuncExec(Core& c, uint32_t work, int32_t idno, int32_t act, uint32_t fn);
// The first alive ball (kind 34 with ATTACK_BALL) on the work's side, or 0; says which in the debug print.
uint32_t SearchBall(Core& c, uint32_t work);

// The per-field pass: every object present at any point of it runs once, in pool order, those made
// during it after the first sweep.
void ObjectExecute(Core& c);
void ObjectMain(Core& c, uint32_t work);  // one object's act step
void ObjectMove(Core& c, uint32_t work);
// Turns the collision pass's marks into the object's state and hands it to its kind's callback.
void ObjectColliCheck(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_objects;
extern const std::span<const core_data> brc_data_objects;
