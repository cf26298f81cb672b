# Keeps the game's folders in floors: product code includes only headers of its own floor or of a
# floor below it. A floor is one folder or several side by side; docs/layout.md draws them.
#
#   cmake -DROOT=<game folder> -DFLOORS=<floor>|<floor>|... -P CheckFloors.cmake
#
# FLOORS lists the floors from the bottom up, separated by "|", each a comma-separated list of the
# folders on it (the game's own list is BRC_GAME_FLOORS in game/CMakeLists.txt). Every C/C++ source
# and header below ROOT's folders is read, except tests (`*_test.cpp`) and kits (`*_kit.h`,
# `*_kit.cpp`), which set up whatever they test. The files directly in ROOT (the module over every
# folder) stand above all floors. An include of "game/<folder>/..." (generated row headers among them)
# whose folder stands on a higher floor than the including file's, or on no floor at all, is
# reported with its file and line; any finding fails the check, as does a folder of ROOT that no
# floor names.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckFloors: ROOT must name the game folder (got '${ROOT}')")
endif()
if(NOT DEFINED FLOORS OR FLOORS STREQUAL "")
  message(FATAL_ERROR "CheckFloors: FLOORS must list the floors from the bottom up")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# floor_<folder>: the folder's floor, counted from 0 at the bottom.
string(REPLACE "|" ";" floor_list "${FLOORS}")
set(level 0)
set(named "")
foreach(floor IN LISTS floor_list)
  string(REPLACE "," ";" folders "${floor}")
  foreach(folder IN LISTS folders)
    string(STRIP "${folder}" folder)
    if(DEFINED floor_${folder})
      message(FATAL_ERROR "CheckFloors: ${folder} stands on two floors")
    endif()
    set(floor_${folder} ${level})
    list(APPEND named "${folder}")
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()
set(top ${level})

set(problems "")
file(GLOB entries LIST_DIRECTORIES true "${ROOT}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    get_filename_component(folder "${entry}" NAME)
    if(NOT DEFINED floor_${folder})
      string(APPEND problems "game/${folder}: a folder no floor names: give it one in BRC_GAME_FLOORS\n")
    endif()
  endif()
endforeach()

file(GLOB_RECURSE sources LIST_DIRECTORIES false "${ROOT}/*.h" "${ROOT}/*.cpp")
list(FILTER sources EXCLUDE REGEX "(_test\\.cpp|_kit\\.h|_kit\\.cpp)$")
list(SORT sources)

string(ASCII 1 semicolon_stand_in)
set(game_include "^[ \t]*#[ \t]*include[ \t]*\"(game/([^/\"]+)/[^\"]*)\"")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  if(name MATCHES "^([^/]+)/")
    set(own "${CMAKE_MATCH_1}")
    if(NOT DEFINED floor_${own})
      continue()  # reported above
    endif()
    set(own_floor ${floor_${own}})
  else()
    set(own_floor ${top})  # the module over every folder
  endif()
  file(READ "${source}" text)
  string(REPLACE ";" "${semicolon_stand_in}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(line_no 0)
  foreach(line IN LISTS lines)
    math(EXPR line_no "${line_no} + 1")
    if(line MATCHES "${game_include}")
      set(included "${CMAKE_MATCH_1}")
      set(other "${CMAKE_MATCH_2}")
      if(NOT DEFINED floor_${other})
        string(APPEND problems "game/${name}:${line_no}: includes \"${included}\" of game/${other}, which no floor names\n")
      elseif(floor_${other} GREATER own_floor)
        string(APPEND problems "game/${name}:${line_no}: includes \"${included}\" from a higher floor "
                               "(game/${other} stands above game/${name}'s folder)\n")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "CheckFloors: an include reaches up a floor:\n${problems}")
endif()
