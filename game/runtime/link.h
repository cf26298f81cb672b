// What one Core instance is linked with beyond its module: the EE addresses bound at load from the
// boot executable's symbol table (addresses.h), and the fakes a test gives functions that are not
// built yet (not_built.h). The host owns one per Core; tests make their own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/runtime/core.h"

// A test's fake for one not-built function.
struct core_fake {
  void (*fn)();                 // the not-built function
  std::shared_ptr<void> body;   // its fake (a std::function of its signature)
};

struct core_link {
  std::vector<uint32_t> bound;  // one word per bound row (addresses.h), CORE_ADDR_UNBOUND when unplaced
  // A test fakes a few functions at most, so a scan of these is quicker than hashing the key.
  std::vector<core_fake> fakes;
};
