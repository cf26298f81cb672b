// The demo disc's data for the versus road (demo_versus.h).
#include "testing/demo_disc/demo_versus.h"

namespace demo_disc {

void versus(screen_kit::screen_disc& d) { d.name_job(kVsInitJob, "VsInit"); }

}  // namespace demo_disc
