// Character 18 (JS): its checks with the two motion tests its supers name (js_checks.cpp), its acts
// with the counter stance's interrupt and the instant kill's scene, which drives the strip effect
// (js_acts.cpp), its objects: pieces riding points of JS's cells, the turning beam and its collision
// pieces, the thrown object that bursts on Punch and the kill's fragments (js_objects.cpp), and the
// strip effect itself (js_tokoroten.cpp, js_tokoroten.h). The engine reaches them through its tables
// and switches; every one is declared here so the modules and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// JS's record among the instant-kill records.
inline constexpr uint32_t JS_ITIGEKI_RECORD = 19;

// The act the counter puts the caught player in, by its character id (the Core's own data).
struct JSCounterActs : brc_record<JSCounterActs> {
  static constexpr field_array<uint16_t, 19> act{0};
  static constexpr uint32_t bytes = 38;
};
BRC_RECORD(JSCounterActs, act);

// The act numbers other JS code names.
inline constexpr int32_t JS_ACT_COUNTER_HIT = 88;
inline constexpr int32_t JS_ACT_KILL_MISS = 94;
inline constexpr int32_t JS_ACT_KILL_SCENE = 95;
inline constexpr int32_t JS_VICTIM_ACT = 68;  // the caught player's act in the kill's scene

// The thrown object's act that bursts (also the one JSEX_ColliCheck sends a struck object to).
inline constexpr int32_t JS_BURST_ACT = 8;

// Checks (CheckFn). JS_NoCancelAttackCheck and JS_GuardSpecialAttackCheck: game/chars/checks.h.
int32_t JS_SpecialAttackCheck(Core& c, uint32_t work);
int32_t JS_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t JS_RespectCommnadCheck(Core& c, uint32_t work);
// The supers' motions, reached only through the boot executable's data: -1 for a computer side that
// chose the motion's command number, else the command table's answer.
int32_t IsGRAY2(Core& c, uint32_t work);
int32_t IsHaouSyoko(Core& c, uint32_t work);

// Acts (ActFn).
void JSAct_LongHair1(Core& c, uint32_t work);
void JSAct_LongHair2(Core& c, uint32_t work);
void JSAct_EntryA_1(Core& c, uint32_t work);
void JSAct_EntryA_2(Core& c, uint32_t work);
void JSAct_Lose(Core& c, uint32_t work);
void JSAct_WinA(Core& c, uint32_t work);
void JSAct_Throw(Core& c, uint32_t work);
void JSAct_DA1(Core& c, uint32_t work);
void JSAct_Hissatu1_Start(Core& c, uint32_t work);
void JSAct_Hissatu1_Hit(Core& c, uint32_t work);
void JSAct_Hissatu2(Core& c, uint32_t work);
void JSAct_Hissatu3(Core& c, uint32_t work);
void JSAct_Hissatu4(Core& c, uint32_t work);
void JSAct_Kakusei_GRay(Core& c, uint32_t work);
void JSAct_Hissatu5_1(Core& c, uint32_t work);
void JSAct_Hissatu5_2(Core& c, uint32_t work);
void JSAct_OVERKILLMODE(Core& c, uint32_t work);
void JSAct_ITIGEKI(Core& c, uint32_t work);
void JSAct_ITIGEKI2(Core& c, uint32_t work);
void JSAct_ITIGEKI_Back(Core& c, uint32_t work);

// The counter stance's interrupt (InterruptFn, PlayerData::interruptcallback): a player's attack is
// taken over (1), an object's goes on (0).
int32_t JS_InterruptProc(Core& c, uint32_t work, uint32_t record, uint32_t attacker, int32_t slot);

// Objects (ActFn; JSEX_ColliCheck: game/chars/object_checks.h).
void JSEXAct_ITHahen(Core& c, uint32_t work);
void JSEFAct_MoveEXColli(Core& c, uint32_t work);
void JSEFAct_Hissatu4_Start(Core& c, uint32_t work);
void JSEFAct_Hissatu4_Effect(Core& c, uint32_t work);
void JSEFAct_IRay_Beam(Core& c, uint32_t work);
void JSEFAct_IRay_Colli(Core& c, uint32_t work);
void JSEFAct_Hissatu5_Start(Core& c, uint32_t work);
void JSEFAct_Hissatu5_Burst(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_js_checks;
extern const std::span<const core_fn_def> brc_fns_js_acts;
extern const std::span<const core_act_table> brc_acts_js_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_js_acts;
extern const std::span<const core_fn_def> brc_fns_js_objects;
