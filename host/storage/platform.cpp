#include "host/storage/platform.h"

#include <cstdlib>

int platform_data_home(const char** folder, const char** tail) {
  *folder = nullptr;
  *tail = nullptr;
  const char* home = std::getenv("HOME");
#if defined(__APPLE__)
  if (!home || !*home) return -1;
  *folder = home;
  *tail = "/Library/Application Support/";
#else
  // XDG: $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    *folder = xdg;
    *tail = "/";
    return 0;
  }
  if (!home || !*home) return -1;
  *folder = home;
  *tail = "/.local/share/";
#endif
  return 0;
}
