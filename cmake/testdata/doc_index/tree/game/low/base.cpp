// The base step; see base.h.
#include "game/low/base.h"
