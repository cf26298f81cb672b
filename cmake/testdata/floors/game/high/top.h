// A higher-floor header.
#pragma once
#include "game/low/base.h"
#include "game/side/peer.h"
