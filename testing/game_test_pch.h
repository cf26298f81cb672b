// The headers nearly every game test file includes, compiled once for all the game folders' test
// programs (cmake/BrcModule.cmake, brc_game_test_pch): GoogleTest, the standard headers, the Core
// and its fixtures, and the battle's shared records. A game test file preprocesses to over 100k
// lines, nearly all of them these, so compiling them once per file cost most of the tests' build.
// Only headers that read no macro a test file sets belong here; each file still includes what it
// uses, so it also builds without this header.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/records/battle.h"
#include "game/runtime/addresses.h"
#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/link.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"
#include "game/runtime/symbols.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"
