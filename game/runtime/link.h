// What one Core instance is linked with beyond its module: the EE addresses bound at load from the
// boot executable's symbol table (addresses.h), and the fakes a test gives functions that are not
// built yet (not_built.h). The host owns one per Core; tests make their own.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/runtime/core.h"

struct core_link {
  std::vector<uint32_t> bound;  // one word per bound row (addresses.h), CORE_ADDR_UNBOUND when unplaced
  std::unordered_map<void (*)(), std::shared_ptr<void>> fakes;  // not-built function -> its fake
};
