// Binding lists as brc.cfg holds them: the input is one list's text. What parses is formatted and
// joined again; when every source kept can be stored, that text must parse back to the same list,
// as remapping relies on.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/app/bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bind_source list[BIND_SLOTS];
  const int count = bind_parse_list(text, "p1.x", list, nullptr);
  bind_source one;
  bind_parse(text, &one);

  bool storable = true;
  for (int i = 0; i < count; ++i) storable = storable && bind_storable(list[i]);
  char joined[1024];
  bind_join(list, joined, sizeof joined - 1);
  if (storable) {
    bind_source back[BIND_SLOTS];
    if (bind_parse_list(joined, "p1.x", back, nullptr) != count || std::memcmp(back, list, sizeof list) != 0)
      __builtin_trap();
  }
  return 0;
}
