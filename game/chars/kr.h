// Character 17 (KR): its checks with the drinking move (kr_checks.cpp), its acts, which throw and rain
// the small objects of kind 87 at fixed act timers (kr_acts.cpp), and those objects: the taunt's
// bouncing triples rebuilt when struck, the super's rain, the mash special's pairs, the instant kill's
// falls and the entry's pieces (kr_objects.cpp). The engine reaches them through its tables and
// switches; every one is declared here so the modules and the tests can name each other's.
#pragma once

#include <cstdint>
#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// KR's own word in its side's PlayerData: how long the mash special runs (its act time at which the
// loop ends).
inline constexpr PlayerData::view<int32_t> KR_MASH{128};

// KR's record among the instant-kill records.
inline constexpr uint32_t KR_ITIGEKI_RECORD = 18;

// The kind of KR's small objects.
inline constexpr uint16_t KR_KIND = 87;

// The act numbers KR's code names across its modules.
inline constexpr int32_t KR_ACT_MASH = 0x64;
inline constexpr int32_t KR_ACT_DRINK = 0x67;
inline constexpr int32_t KR_ACT_DRINK_ATTACK = 0x68;
inline constexpr int32_t KR_ACT_DRINK_FAILED = 0x69;

// The taunt objects' triples: acts 12 to 40 (thrown, bouncing, struck by position in the triple);
// the last triple's struck act 41 lies outside them.
inline constexpr int32_t KR_TRIPLE_FIRST = 12;
inline constexpr int32_t KR_TRIPLE_LAST = 40;
// The place of act e in its triple (0 thrown, 1 bouncing, 2 struck), -1 outside the triples.
constexpr int32_t kr_triple_place(int32_t e) {
  return e >= KR_TRIPLE_FIRST && e <= KR_TRIPLE_LAST ? (e - KR_TRIPLE_FIRST) % 3 : -1;
}

// Checks (CheckFn). KR_NoCancelAttackCheck and KR_GuardSpecialAttackCheck: game/chars/checks.h.
int32_t KR_SpecialAttackCheck(Core& c, uint32_t work);
int32_t KR_ExciteCommnadCheck(Core& c, uint32_t work);
int32_t KR_RespectCommnadCheck(Core& c, uint32_t work);

// Acts (ActFn).
void KRAct_LongHair1(Core& c, uint32_t work);
void KRAct_LongHair2(Core& c, uint32_t work);
void KRAct_EntryA_1(Core& c, uint32_t work);
void KRAct_EntryA_2(Core& c, uint32_t work);
void KRAct_EntryB_1(Core& c, uint32_t work);
void KRAct_EntryB_2(Core& c, uint32_t work);
void KRAct_EntryB_1x(Core& c, uint32_t work);
void KRAct_WinA(Core& c, uint32_t work);
void KRAct_Lose(Core& c, uint32_t work);
void KRAct_Throw(Core& c, uint32_t work);
void KRAct_SAKE(Core& c, uint32_t work);
void KRAct_SAKE_Attack(Core& c, uint32_t work);
void KRAct_SAKE_Failed(Core& c, uint32_t work);
void KRAct_DUST2(Core& c, uint32_t work);
void KRAct_Hissatu1_Lv1(Core& c, uint32_t work);
void KRAct_Hissatu1_Lv2(Core& c, uint32_t work);
void KRAct_Hissatu1_Lv3(Core& c, uint32_t work);
void KRAct_Hissatu2_Start(Core& c, uint32_t work);
void KRAct_Hissatu2_Sky(Core& c, uint32_t work);
void KRAct_Hissatu2_Land(Core& c, uint32_t work);
void KRAct_Hissatu3_Start(Core& c, uint32_t work);
void KRAct_Hissatu3_Sky(Core& c, uint32_t work);
void KRAct_Hissatu4_Loop(Core& c, uint32_t work);
void KRAct_Hissatu4_End(Core& c, uint32_t work);
void KRAct_Kakusei_1(Core& c, uint32_t work);
void KRAct_DA1(Core& c, uint32_t work);
void KRAct_OVERKILLMODE(Core& c, uint32_t work);
void KRAct_ITIGEKI(Core& c, uint32_t work);
void KRAct_ITIGEKI2(Core& c, uint32_t work);
void KRAct_ITIGEKI3(Core& c, uint32_t work);
void KRAct_ITIGEKI_Back(Core& c, uint32_t work);

// Objects of kind 87 (ActFn; KREF_ColliCheck: game/chars/object_checks.h).
void KREFAct_BAKAMON_Strat(Core& c, uint32_t work);
void KREFAct_BAKAMON_Jump(Core& c, uint32_t work);
void KREFAct_BAKAMON_Hit(Core& c, uint32_t work);
void KREFAct_KAKUSEI(Core& c, uint32_t work);
void KREFAct_ITIGEKI2(Core& c, uint32_t work);
void KREFAct_ITIGEKI3(Core& c, uint32_t work);
void KREFAct_EntryA_1(Core& c, uint32_t work);
void KREFAct_EntryA_2(Core& c, uint32_t work);
void KREFAct_EntryA_3(Core& c, uint32_t work);
void KREFAct_EntryA_4(Core& c, uint32_t work);
void KREFAct_EntryA_5(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_kr_checks;
extern const std::span<const core_fn_def> brc_fns_kr_acts;
extern const std::span<const core_act_table> brc_acts_kr_acts;  // its known act numbers
extern const std::span<const core_data> brc_data_kr_acts;
extern const std::span<const core_fn_def> brc_fns_kr_objects;
