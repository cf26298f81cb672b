// The unlock groups' names and the parser of unlock lists: kept apart from the code that touches the
// Core so that the command line's and the configuration's reader links on its own.
#include <cstring>

#include "host/play/unlocks.h"

namespace {

constexpr const char* kNames[] = {"characters", "colours", "gallery", "challenges"};

}  // namespace

const char* unlock_name(uint32_t bit) {
  switch (bit) {
    case UNLOCK_CHARACTERS: return kNames[0];
    case UNLOCK_COLOURS: return kNames[1];
    case UNLOCK_GALLERY: return kNames[2];
    case UNLOCK_CHALLENGES: return kNames[3];
    default: return "?";
  }
}

int32_t unlock_parse(const char* text) {
  if (!text) return -1;
  if (std::strcmp(text, "all") == 0) return int32_t(UNLOCK_ALL);
  if (std::strcmp(text, "none") == 0 || text[0] == 0) return 0;
  int32_t bits = 0;
  for (const char* p = text; *p;) {
    const char* comma = std::strchr(p, ',');
    const std::size_t len = comma ? std::size_t(comma - p) : std::strlen(p);
    int32_t bit = 0;
    for (int i = 0; i < 4 && !bit; ++i)
      if (std::strlen(kNames[i]) == len && std::memcmp(kNames[i], p, len) == 0) bit = 1 << i;
    if (!bit) return -1;  // an empty word or an unknown one
    bits |= bit;
    p += len;
    if (*p == ',') ++p;
  }
  return bits;
}
