// The arcade's credits: each side's credit record (waiting for START, playing, the continue
// countdown, name entry) with its per-field step, the queries and setters the title, the challenger
// entry, the fight and the winner screens call, and the texts of the credit lines.
#pragma once

#include <span>

#include "game/menus/name_entry.h"
#include "game/records/credit.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The side's credit record; a side outside 0..1 traps naming the caller.
uint32_t credit_record(Core& c, int32_t side, const char* caller);
// The OR of the side's four attack buttons: any of them answers its countdown and its name entry.
uint32_t credit_buttons(Core& c, uint32_t side);

int32_t Credit_Init(Core& c);
int32_t CreditExecute(Core& c);  // each field: both sides' credit step
void CreditTask(Core& c, int32_t side);
int32_t Cr_IsStartWait(Core& c, int32_t side);  // the side waits for START to begin
int32_t Cr_IsPlaying(Core& c, int32_t side);    // 1 while the side plays
int32_t Cr_IsContenue(Core& c, int32_t side);   // the side's continue countdown runs
int32_t Cr_IsNameEntry(Core& c, int32_t side);  // the state while it is the countdown or name entry, else 0
int32_t Cr_Request_Start(Core& c, int32_t side);
int32_t Cr_SetContinue(Core& c, int32_t side);  // 1 when a playing side went into its countdown
int32_t Cr_SetContinueTime(Core& c, int32_t side, int32_t count);
void Cr_SetGameOver(Core& c, int32_t side);
void ClearScore(Core& c, int32_t side);
uint32_t Cr_GetCoinMsg(Core& c, int32_t type, int32_t count);  // the HUD credit line's text
uint32_t Cr_GetCreditMsg(Core& c);
int32_t Cr_IsCreditEnough(Core& c);
int32_t Cr_GetCrditCnt(Core& c, int32_t side);
void CreditClr(Core& c);
void Cr_CenterFontDraw(Core& c, uint32_t text, int32_t x, int32_t y);
void DispWinnerCredit(Core& c);

extern const std::span<const core_fn_def> brc_fns_credits;
extern const std::span<const core_data> brc_data_credits;
