// The headers every host test file includes, compiled once per test program (cmake/BrcModule.cmake,
// brc_module_tests): GoogleTest and the standard headers, most of what a host test file parses.
// Only headers that read no macro a test file sets belong here; each file still includes what it
// uses, so it also builds without this header.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>
