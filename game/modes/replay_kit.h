// Tests only: the replay pages' data as the boot executable holds it. The two tables of the replay
// directories' names (the existence scan's and the card layer's) and the lists' labels with their
// strings, the pages' work words at a place of the kit's, and the pages' texts: written into an
// executable for a host run from the boot (`executable`), or placed straight into a card rig's
// memory (`place`).
#pragma once

#include <cstdint>
#include <string>

#include "testing/boot_image.h"
#include "testing/host_kit.h"

namespace replay_kit {

inline constexpr uint32_t kPageWork = 0x1C44000;  // ReplayPageWork, which neither release gives
inline constexpr uint32_t kNameTexts = 0x1C44100;  // the directory names, 32 bytes apart
inline constexpr uint32_t kLabelTexts = 0x1C44300;  // the labels, 16 bytes apart

// Replay k's directory name in this build's release, and its label in the lists.
std::string dir_name(uint32_t k);
std::string label(uint32_t k);

// The tables, their strings and the work words' symbol, into an executable (before the host opens).
void executable(brc_test::boot_image& img);

// The same straight into a test host's memory, with the pages' and the recording menu's rows placed
// and the pages' texts written.
void place(brc_test::test_host& t);

}  // namespace replay_kit
