// The job system: the current job number (JobMode), the job table's call, the random seed, the unlock
// level, and the entry tests over g_info (the set-ups of g_info and the tests that read the pads and the
// credits are game/modes/game_state.h).
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// A job: one field of one scene.
using JobFn = void();

// JobMode and the two words that follow it: the running job's own sub-state and field counter.
struct JobState : brc_record<JobState> {
  static constexpr field<int32_t> mode{0};
  static constexpr field<int32_t> step{4};
  static constexpr field<int32_t> timer{8};
  static constexpr uint32_t bytes = 12;
};
BRC_RECORD(JobState, mode, step, timer);

inline constexpr uint32_t RANDOM_BOOT_SEED = 334576;

void JobInit(Core& c);                  // JobMode = 1
void JobChange(Core& c, uint32_t job);  // the job that runs from the next field
void JobNext(Core& c);                  // JobMode + 1: an Init job hands over to the next
void JobMain(Core& c);                  // runs the current job through the job table

void RandomInit(Core& c, uint32_t seed);
void set_random_seed_abs(Core& c);  // the seed the replay record kept

void SetLimitStatus(Core& c);
int32_t GetLimitStatus(Core& c);
int32_t IsEvent(Core& c, uint32_t mask);

uint32_t IsPr(Core& c);
uint32_t IsEnemyEntry(Core& c);
uint32_t IsVs(Core& c);
uint32_t IsStageDisp(Core& c);
int32_t IsResetEnemyEntry(Core& c);

int32_t IsAdvertiseOff(Core& c);

extern const std::span<const core_data> brc_data_jobs;
extern const std::span<const core_fn_def> brc_fns_jobs;
