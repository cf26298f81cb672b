// The few facts that differ between the systems the port runs on. This layer sits below the
// file-system helpers (fs) and uses none of them.
#pragma once

// Where the user's data folder lives, as two pieces whose concatenation is the folder that holds it:
// the home folder and "/Library/Application Support/" on macOS; elsewhere $XDG_DATA_HOME and "/" when
// that is an absolute path, else the home folder and "/.local/share/". -1 (both pieces null) when
// the home folder is needed but unset or empty.
int platform_data_home(const char** folder, const char** tail);
