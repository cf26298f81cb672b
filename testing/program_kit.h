// What a run of the main program over the test Core module needs (host/app/run.h, programs/): the
// extracted files of the build's own release, as a finished extraction leaves them but sparse and
// never read, and boot executables whose fields the test module steers: a job plan, pad reads, or a
// frame drawn through the GIF hook every field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/disc_kit.h"

namespace brc_test::program {

inline constexpr uint32_t kPlan = 0x180000;  // the job plan's words
inline constexpr uint32_t kPads = 0x181000;  // where TM_READ_PADS puts the replies

// The plan's jobs by number, each a named function of the executable; GameMain is the one a replay's
// recorder marks as the fight.
inline constexpr const char* kJobs[] = {"TestTitle", "TestSelect", "TestFight", "GameMain"};
enum : uint32_t { TITLE = 0, SELECT = 1, FIGHT = 2, GAME_MAIN = 3 };

// Every item of the build's release at its size and the manifest vouching for them, under data_dir.
// Fails the calling test (ASSERT) when something cannot be made.
void make_extracted(const std::filesystem::path& data_dir);
// The same outside a test: the items sparse, CDDATA.BIN holding `cddata` from its first byte when
// given. 0, or -1 with the reason in why.
int write_extracted(const std::filesystem::path& data_dir, const bytes* cddata, std::string* why);

// A boot executable: the job table of kJobs, the job word, and TM_COMMAND with its arguments: the
// plan (TM_JOB_PLAN: after field k the job is plan[k], then the last one) or kPads (TM_READ_PADS).
bytes test_elf(uint32_t command, const std::vector<uint32_t>& plan = {TITLE});

// A boot executable whose every field sends a full-screen clear and `sprites` flat sprites of 40x28
// pixels from the draw-list packet's buffer, then the text packet's transfer, which ends the frame
// (TM_GIF_SEND).
bytes drawing_elf(uint32_t sprites = 0);

}  // namespace brc_test::program
