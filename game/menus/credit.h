// The credit and continue screens' calls that the system layer makes when a side's game ends or a
// challenger joins, and the credits' step that every field runs.
#pragma once

#include "game/runtime/core.h"

void ClearScore(Core& c, int32_t side);
int32_t Cr_IsStartWait(Core& c, int32_t side);  // the side waits for START to begin
int32_t Cr_IsContenue(Core& c, int32_t side);   // the side's continue countdown runs
void Cr_Request_Start(Core& c, int32_t side);
int32_t ChkCancel(Core& c);  // 1: Start, Circle or R2 newly pressed on either pad (not built yet)
void CreditExecute(Core& c);  // each field: both sides' credit state
void Credit_Init(Core& c);  // both sides' credit records reset, their games over (not built yet)
int32_t Cr_IsPlaying(Core& c, int32_t side);  // 1 while the side plays on a credit (not built yet)
