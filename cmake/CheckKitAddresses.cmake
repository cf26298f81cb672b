# Keeps the game's addresses in its rows: no test kit or test writes out again an address a row of
# game/<folder>/<set>.rows holds, so that a JP build runs the same tests over its own addresses.
#
#   cmake -DROOT=<the game folder> [-DLEFT=<regex>] -P CheckKitAddresses.cmake
#
# Every test (`*_test.cpp`) and kit (`*_kit.h`, `*_kit.cpp`) below ROOT is read; a hexadecimal literal
# whose value is where a row lies in either release, in EE RAM (0x100000 up to 32 MB: smaller numbers
# and the hardware registers are too often plain values), is a finding, reported with its file and
# line and the row to take it from (`brc_sym_<row>`, `t.place(brc_sym_<row>)`, `brc_test::row_addr`).
# Line comments are skipped; string literals are read, since an expected log line names addresses too.
# LEFT names, as a regex over paths below ROOT, files still to mend (the list only shrinks).

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckKitAddresses: ROOT must name a folder (got '${ROOT}')")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Every row's addresses, as addr_<decimal> = its name.
file(GLOB row_files "${ROOT}/*/*.rows")
set(row_re "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+(0x[0-9A-Fa-f]+|[?]|own)[ \t]+(0x[0-9A-Fa-f]+|[?]|own)[ \t]")
foreach(row_file IN LISTS row_files)
  file(STRINGS "${row_file}" lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${row_re}")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    foreach(a IN ITEMS "${CMAKE_MATCH_2}" "${CMAKE_MATCH_3}")
      if(a MATCHES "^0x")
        math(EXPR v "${a}")
        if(v GREATER_EQUAL 1048576 AND v LESS 33554432 AND NOT DEFINED addr_${v})
          set(addr_${v} "${name}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

file(GLOB_RECURSE sources LIST_DIRECTORIES false "${ROOT}/*_test.cpp" "${ROOT}/*_kit.h" "${ROOT}/*_kit.cpp")
list(SORT sources)

# CMake lists split at semicolons and group at square brackets: both become other characters first.
string(ASCII 1 semicolon_stand_in)
string(ASCII 2 open_stand_in)
string(ASCII 3 close_stand_in)

set(problems "")
foreach(source IN LISTS sources)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  if(DEFINED LEFT AND NOT LEFT STREQUAL "" AND name MATCHES "${LEFT}")
    continue()
  endif()
  file(READ "${source}" text)
  if(NOT text MATCHES "0x")
    continue()
  endif()
  string(REPLACE ";" "${semicolon_stand_in}" text "${text}")
  string(REPLACE "[" "${open_stand_in}" text "${text}")
  string(REPLACE "]" "${close_stand_in}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(line_no 0)
  foreach(line IN LISTS lines)
    math(EXPR line_no "${line_no} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(NOT code MATCHES "0x")
      continue()
    endif()
    string(REGEX MATCHALL "0x[0-9A-Fa-f]+" literals "${code}")
    foreach(literal IN LISTS literals)
      string(LENGTH "${literal}" digits)
      if(digits GREATER 10)
        continue()  # wider than 32 bits: a value, not an address
      endif()
      math(EXPR v "${literal}")
      if(DEFINED addr_${v})
        set(row "${addr_${v}}")
        string(APPEND problems "${name}:${line_no}: ${literal} is where the row ${row} lies: take it from the row "
                               "(brc_sym_${row}, t.place(brc_sym_${row}), brc_test::row_addr)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "CheckKitAddresses: tests and kits write out addresses their rows hold:\n${problems}")
endif()
