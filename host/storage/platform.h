// The few facts that differ between the systems the port runs on.
#pragma once

#include <cstddef>

// Where the user's data folder lives, with "brc-circuit/" at its end: under the home folder's
// "Library/Application Support" on macOS, the XDG data folder elsewhere. -1 when it cannot be told or
// does not fit.
int platform_pref_dir(char* out, std::size_t room);
