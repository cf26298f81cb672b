// The start-up jobs and the two resets. Job 1 (AllInitInit) sets up the game's fixed
// resources and queues their files; job 2 (AllInitMain) waits for the loader and the automatic load of
// the system save, then hands over to the title (job 6). The soft reset's job 0 (SoftReset) and job 3
// (Reset) bring the game back to the title too.
#pragma once

#include <span>

#include "game/draw/resident_blocks.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// The title's job, where every start-up and reset path ends.
inline constexpr uint32_t TITLE_JOB = 6;

void SoftReset(Core& c);    // job 0
void AllInitInit(Core& c);  // job 1
void AllInitMain(Core& c);  // job 2
void Reset(Core& c);        // job 3

extern const std::span<const core_fn_def> brc_fns_startup_jobs;
