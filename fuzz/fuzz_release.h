// The release the disc targets identify and the manifest target's store serves: the disc the seed
// generator (seeds_test.cpp) lays out with xorriso, SYSTEM.CNF naming TEST_000.01, the boot file and
// one data file, at the places xorriso gives them. No digests, as in a build without them.
#pragma once

#include "host/storage/release.h"

namespace brc_fuzz {

inline constexpr char kSeedCnf[] = "BOOT2 = cdrom0:\\TEST_000.01;1\r\nVER = 1.00\r\nVMODE = NTSC\r\n";
inline constexpr uint32_t kSeedBootSize = 5000;
inline constexpr uint32_t kSeedDataSize = 3000;

inline constexpr release_item kSeedItems[] = {
    {"DATA.BIN", 33, kSeedDataSize, ""},
    {"SYSTEM.CNF", 35, sizeof kSeedCnf - 1, ""},
    {"TEST_000.01", 36, kSeedBootSize, ""},
};
inline constexpr release kSeedRelease = {"TS", "TEST-000.01", "Test Circuit (Test)", "Testish", "TEST_000.01", "BTTEST-00001BRC", kSeedItems, 3};

}  // namespace brc_fuzz
