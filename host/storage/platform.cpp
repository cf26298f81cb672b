#include "host/storage/platform.h"

#include <cstdlib>

#include "host/storage/fs.h"

int platform_pref_dir(char* out, std::size_t room) {
  const char* home = std::getenv("HOME");
#if defined(__APPLE__)
  if (!home || !*home) {
    if (room) out[0] = 0;
    return -1;
  }
  return fs_join(out, room, home, "/Library/Application Support/", "brc-circuit/");
#else
  // XDG: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return fs_join(out, room, xdg, "/", "brc-circuit/");
  if (!home || !*home) {
    if (room) out[0] = 0;
    return -1;
  }
  return fs_join(out, room, home, "/.local/share/", "brc-circuit/");
#endif
}
