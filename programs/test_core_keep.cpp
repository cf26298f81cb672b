// Only in brc-test-core, which the tests run under the sanitizers over a software GPU driver: shared
// libraries are never unloaded (the driver's caches stay reachable when the device goes, as
// testing/pin_libraries.h explains), and the driver's own losses are left out of the leak report.
#include "testing/pin_libraries.h"

extern "C" int dlclose(void*) { return 0; }
