// The characters' own object steps: the hit reactions that turn an object's collision
// marks into what it does next (ActFn, by the object's idno), and the command step of ZT's shadow,
// run before its act function every field (CheckFn).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void DZSW_ColliCheck(Core& c, uint32_t work);
void MLRG_ColliCheck(Core& c, uint32_t work);
void VEBL_ColliCheck(Core& c, uint32_t work);
void ZTED_ColliCheck(Core& c, uint32_t work);
void JMHS_ColliCheck(Core& c, uint32_t work);
void CHCB_ColliCheck(Core& c, uint32_t work);
void KYSE_ColliCheck(Core& c, uint32_t work);
void FANG_ColliCheck(Core& c, uint32_t work);
void SLTR_ColliCheck(Core& c, uint32_t work);
void VETB_ColliCheck(Core& c, uint32_t work);
void VEMC_ColliCheck(Core& c, uint32_t work);
void POBM_ColliCheck(Core& c, uint32_t work);
void JYEF_ColliCheck(Core& c, uint32_t work);
void DZBT_ColliCheck(Core& c, uint32_t work);
void JYCO_ColliCheck(Core& c, uint32_t work);
void KREF_ColliCheck(Core& c, uint32_t work);
void JSEX_ColliCheck(Core& c, uint32_t work);

int32_t ZTED_CommandCheck(Core& c, uint32_t work);
