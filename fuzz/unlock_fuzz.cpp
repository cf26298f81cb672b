// Unlock lists as --unlock and the configuration key `unlock` give them: the input is the text. A
// list that parses holds only the four groups, and the names of its groups joined by commas parse
// back to the same bits.
#include <cstdint>
#include <cstring>
#include <string>

#include "host/play/unlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // a NUL inside ends the text
  const int32_t bits = unlock_parse(text.c_str());
  if (bits == -1) return 0;
  if (bits < 0 || bits > int32_t(UNLOCK_ALL)) __builtin_trap();
  std::string joined;
  for (uint32_t bit = 1; bit <= 8; bit <<= 1)
    if (uint32_t(bits) & bit) joined += std::string(unlock_name(bit)) + ",";
  if (unlock_parse(joined.c_str()) != bits) __builtin_trap();
  return 0;
}
