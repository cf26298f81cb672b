// The job system, the random seed and the unlock level.
#include "game/system/jobs.h"

#include "game/records/rows/replay.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"

namespace {

// LimitStatus by unlock phase 1-5; any other phase gives 0.
constexpr uint8_t kLimitByPhase[5] = {1, 2, 2, 4, 5};

// This is the entry byte of the side named by player_side. The Is tests below mask their one bit
// out of it, so they answer with the bit's own value rather than 1.
uint8_t entry_flags(Core& c) {
  const uint8_t i = c.ld(brc_sym_g_info, GameInfo::player_side);
  return c.ld(brc_sym_g_info, GameInfo::entry.at(i));
}

}  // namespace

void JobInit(Core& c) { c.st(brc_sym_JobMode, JobState::mode, 1); }
void JobChange(Core& c, uint32_t job) { c.st(brc_sym_JobMode, JobState::mode, int32_t(job)); }
// Only the mode word changes; the job's step and timer words that follow it are left as they were.
void JobNext(Core& c) { c.st(brc_sym_JobMode, JobState::mode, c.ld(brc_sym_JobMode, JobState::mode) + 1); }

// JobMode indexes the jobfunc table, and its word is called as a JobFn; an entry that is no
// registered function of that signature traps. A job that calls JobChange or JobNext still runs to
// its end, and the new job runs at the next JobMain.
void JobMain(Core& c) {
  const uint32_t job = uint32_t(c.ld(brc_sym_JobMode, JobState::mode));
  call_indirect<JobFn>(c, c.ld(brc_sym_jobfunc, JobTable::job.at(job)));
}

void RandomInit(Core& c, uint32_t seed) { c.st_u32(brc_sym_RandomSeed, seed); }
// The seed is the first word of the replay record.
void set_random_seed_abs(Core& c) { RandomInit(c, c.ld_u32(core_addr(c, brc_sym_ReplayRecord))); }

// Reads the guest copy of the table that kData writes, not kLimitByPhase itself. Phase 3 reads
// byte 2, giving 2; phase 0 or any phase above 5 stores 0.
void SetLimitStatus(Core& c) {
  const uint8_t phase = c.ld(brc_sym_userinfo, UserInfo::phase);
  const int32_t level = phase >= 1 && phase <= 5 ? c.ld_u8(core_addr(c, brc_sym_LimitByPhase) + phase - 1) : 0;
  c.st_u32(brc_sym_LimitStatus, uint32_t(level));
}
int32_t GetLimitStatus(Core& c) { return int32_t(c.ld_u32(brc_sym_LimitStatus)); }

// The phase byte is sign-extended before the OR. Phase 5 gives events 0x500, so mask 0x100 answers
// 1 and 0x200 answers 0. Phase 0x80 becomes 0xFFFFFF80 and, once shifted, sets every bit from
// 0x8000 up.
int32_t IsEvent(Core& c, uint32_t mask) {
  const int32_t phase = int8_t(c.ld(brc_sym_userinfo, UserInfo::phase));
  const int32_t events = (phase | c.ld(brc_sym_sc, SystemControl::event)) << 8;
  return (mask & uint32_t(events)) != 0 ? 1 : 0;
}

uint32_t IsPr(Core& c) { return entry_flags(c) & ENTRY_PR; }
uint32_t IsEnemyEntry(Core& c) { return entry_flags(c) & ENTRY_ENEMY; }
uint32_t IsVs(Core& c) { return entry_flags(c) & ENTRY_VS; }
uint32_t IsStageDisp(Core& c) { return entry_flags(c) & ENTRY_STAGE_DISP; }
// Unlike the tests above, this one answers 1 or 0: 1 when the keep-enemy bit is clear.
int32_t IsResetEnemyEntry(Core& c) { return (entry_flags(c) & ENTRY_KEEP_ENEMY) == 0 ? 1 : 0; }

int32_t IsAdvertiseOff(Core&) { return 0; }

namespace {
const core_data kData[] = {{brc_sym_LimitByPhase, kLimitByPhase, sizeof kLimitByPhase}};

const core_fn_def kFunctions[] = {
    CORE_FN(JobInit, 0),           CORE_FN(JobChange, 0),         CORE_FN(JobNext, 0),
    CORE_FN(JobMain, 0),           CORE_FN(RandomInit, 0),        CORE_FN(set_random_seed_abs, 0),
    CORE_FN(SetLimitStatus, 0),    CORE_FN(GetLimitStatus, 0),    CORE_FN(IsEvent, 0),
    CORE_FN(IsPr, 0),
    CORE_FN(IsEnemyEntry, 0),      CORE_FN(IsVs, 0),              CORE_FN(IsStageDisp, 0),
    CORE_FN(IsResetEnemyEntry, 0), CORE_FN(IsAdvertiseOff, 0),
};
}  // namespace
const std::span<const core_data> brc_data_jobs = kData;
const std::span<const core_fn_def> brc_fns_jobs = kFunctions;
