# Keeps the test files of a folder apart when they are compiled together: a test program's files are
# built in unity batches (cmake/BrcModule.cmake, brc_test_unity), several files to one source, so an
# anonymous namespace is one namespace for the whole batch. Two files' helpers of the same name then
# clash, or, with different parameters, quietly become one overload set in which a call can reach the
# other file's helper. Each test file keeps its names in a namespace of its own, named after it.
#
#   cmake -DROOT=<folder> [-DFOLDERS=game,host] -P CheckTestNamespaces.cmake
#
# Every test file (`*_test.cpp`) below the named folders of ROOT (all of ROOT when none is named) is
# read. Each of these is an error, reported with its
# file and line:
# - an anonymous namespace opened at the start of a line (`namespace {`);
# - a namespace at the start of a line that another test file read also opens there (a file copied
#   with its namespace).

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckTestNamespaces: ROOT must name a folder (got '${ROOT}')")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT DEFINED FOLDERS)
  set(FOLDERS .)
endif()
string(REPLACE "," ";" FOLDERS "${FOLDERS}")

set(tests "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE found LIST_DIRECTORIES false "${ROOT}/${folder}/*_test.cpp")
  list(APPEND tests ${found})
endforeach()
list(SORT tests)
if(NOT tests)
  message(FATAL_ERROR "CheckTestNamespaces: no test file below ${ROOT} (${FOLDERS})")
endif()

set(errors "")
set(opened "")
foreach(path IN LISTS tests)
  file(RELATIVE_PATH name "${ROOT}" "${path}")
  get_filename_component(stem "${path}" NAME_WE)
  file(STRINGS "${path}" lines)
  set(number 0)
  set(own "")
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^namespace[ \t]*{")
      string(APPEND errors "${name}:${number}: an anonymous namespace, which the files of a unity batch share: name it after the file (namespace ${stem} {)\n")
    elseif(line MATCHES "^namespace[ \t]+([A-Za-z_][A-Za-z0-9_:]*)[ \t]*{")
      set(ns "${CMAKE_MATCH_1}")
      if(ns IN_LIST own)
        continue()
      endif()
      list(APPEND own "${ns}")
      string(MAKE_C_IDENTIFIER "${ns}" key)
      if(DEFINED first_${key})
        string(APPEND errors "${name}:${number}: namespace ${ns} is also ${first_${key}}'s: name it after the file (namespace ${stem} {)\n")
      else()
        set(first_${key} "${name}")
      endif()
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "CheckTestNamespaces: test files whose names a unity batch would mix:\n${errors}")
endif()
list(LENGTH tests count)
message(STATUS "CheckTestNamespaces: ${count} test files, each in its own namespace")
