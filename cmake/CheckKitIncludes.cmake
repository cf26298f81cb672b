# Keeps test support out of the product: no source the product is built from includes a test kit
# (`*_kit.h`, which sets up guest memory, discs or hosts for tests) or anything from testing/.
#
#   cmake -DROOT=<project folder> [-DFOLDERS=game;host;tools;programs] -P CheckKitIncludes.cmake
#
# Every C/C++ source and header below the named folders of ROOT is read, except tests
# (`*_test.cpp`) and the kits themselves (`*_kit.h`, `*_kit.cpp`), which may include one another.
# Programs built only for the tests (testing/, bench/, fuzz/) are not named and so not read.
# Each finding is reported with its file and line; any finding fails the check.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckKitIncludes: ROOT must name a folder (got '${ROOT}')")
endif()
if(NOT DEFINED FOLDERS)
  set(FOLDERS game host tools programs)
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(sources "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE found LIST_DIRECTORIES false
       "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.inc"
       "${ROOT}/${folder}/*.c" "${ROOT}/${folder}/*.cc" "${ROOT}/${folder}/*.cpp")
  list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "(_test\\.cpp|_kit\\.h|_kit\\.cpp)$")
list(SORT sources)

string(ASCII 1 semicolon_stand_in)
set(kit_include "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*_kit\\.h|testing/[^\">]*)[\">]")

set(problems "")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  string(REPLACE ";" "${semicolon_stand_in}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(line_no 0)
  foreach(line IN LISTS lines)
    math(EXPR line_no "${line_no} + 1")
    if(line MATCHES "${kit_include}")
      string(APPEND problems "${name}:${line_no}: includes test support \"${CMAKE_MATCH_1}\": only tests and kits may\n")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "CheckKitIncludes: the product includes test support:\n${problems}")
endif()
