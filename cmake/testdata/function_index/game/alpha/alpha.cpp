// The module: its functions, a helper of its own (seen by no other file), and its list.
#include "game/alpha/alpha.h"

void Kept(Core& c, uint32_t work) { (void)c, (void)work; }

int32_t Wrapped(Core& c, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth, uint32_t fifth,
                uint32_t sixth) {
  return 0;
}

void Left(Core&) {}

namespace lib {
void Spelled(Core&) {}
}  // namespace lib

namespace {
void Waiting(Core& c) {}  // the module's own helper, not a game function others call
void Hidden(Core& c, uint32_t work) {}
const core_fn_def kFunctions[] = {CORE_FN(Kept, 0x100), CORE_FN(Hidden, 0), CORE_FN(Wrapped, 0),
                                  CORE_FN_NAMED("__spelled", lib::Spelled, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_alpha = kFunctions;
