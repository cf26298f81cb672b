// The credit and continue screens' calls that the system layer makes when a side's game ends or a
// challenger joins, and the credits' step that every field runs.
#pragma once

#include "game/runtime/core.h"
#include "game/runtime/record.h"

// A side's credit record (two, 48 bytes each, at brc_sym_CreditState). Fields are added by the first
// module that needs them.
struct CreditState : brc_record<CreditState> {
  static constexpr field<int32_t> state{0};  // CREDIT_NAME_ENTRY, ...
  static constexpr uint32_t bytes = 48;
};
BRC_RECORD(CreditState, state);
inline constexpr int32_t CREDIT_NAME_ENTRY = 5;

void ClearScore(Core& c, int32_t side);
int32_t Cr_IsStartWait(Core& c, int32_t side);  // the side waits for START to begin
int32_t Cr_IsContenue(Core& c, int32_t side);   // the side's continue countdown runs
void Cr_Request_Start(Core& c, int32_t side);
void CreditExecute(Core& c);  // each field: both sides' credit state
void Credit_Init(Core& c);  // both sides' credit records reset, their games over (not built yet)
int32_t Cr_IsPlaying(Core& c, int32_t side);  // 1 while the side plays on a credit (not built yet)
// Nonzero when START, or pad bit 0x20 or 0x02, was newly pressed on either pad (not built yet).
int32_t ChkCancel(Core& c);
