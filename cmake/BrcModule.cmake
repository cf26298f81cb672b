# brc_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...] [RELEASE_TESTS <files>...]): the
# folder's sources (all *.cpp but *_test.cpp) become the static library brc_<name>; its *_test.cpp
# files become test programs whose test suites CTest runs one by one. Its kits are headers: a *_kit.cpp
# here stops the configure, since it would join the product.
#
# The two releases' builds differ only where code reads a release value (BRC_RELEASE_*, the symbol
# addresses, the built-in release table). The test command runs every test in the KR build and, in
# the JP build, only the tests labelled "release": those of game/ folders (all of them) and the test
# files a host folder names in RELEASE_TESTS, which go into a second program, <name>_release_test.
# The rest go into <name>_test. The target brc_release_tests builds every "release" program.
#
# Game folders' tests also carry the label "game", and the target brc_game_tests builds their
# programs: the test command builds and runs them once more with clang, whose order of evaluating a
# call's arguments differs from gcc's.
function(brc_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;RELEASE_TESTS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  # A kit's source would be compiled into the product library here: only the game folders'
  # (brc_game_folder) have a library of their own to go to.
  file(GLOB kits "${CMAKE_CURRENT_SOURCE_DIR}/*_kit.cpp")
  if(kits)
    message(FATAL_ERROR "brc_module(${name}): ${kits} is a kit's source; this folder's kits are headers only")
  endif()
  if(NOT sources)
    # A folder whose first module is still to come: others can already link it.
    add_library(brc_${name} INTERFACE)
    target_include_directories(brc_${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(brc_${name} INTERFACE brc_config ${ARG_DEPS})
    return()
  endif()
  add_library(brc_${name} STATIC ${sources})
  target_include_directories(brc_${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(brc_${name} PUBLIC brc_config ${ARG_DEPS})
  if(NOT BRC_TESTS OR NOT tests)
    return()
  endif()

  set(release_tests "")
  file(RELATIVE_PATH where "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  if(where MATCHES "^game/")
    set(release_tests ${tests})
    set(tests "")
  else()
    foreach(file IN LISTS ARG_RELEASE_TESTS)
      set(path "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
      if(NOT path IN_LIST tests)
        message(FATAL_ERROR "brc_module(${name}): RELEASE_TESTS names ${file}, which is not a test file here")
      endif()
      list(REMOVE_ITEM tests "${path}")
      list(APPEND release_tests "${path}")
    endforeach()
  endif()
  if(tests)
    brc_module_tests(${name} ${name}_test "" "${tests}" "${ARG_TEST_DEPS}")
  endif()
  if(release_tests)
    # A game folder's program keeps the plain name: all of its tests are release tests.
    set(program ${name}_release_test)
    if(where MATCHES "^game/")
      set(program ${name}_test)
    endif()
    brc_module_tests(${name} ${program} release "${release_tests}" "${ARG_TEST_DEPS}")
    add_dependencies(brc_release_tests ${program})
    if(where MATCHES "^game/")
      # A directory label: a test property takes one value per test.
      set_property(DIRECTORY APPEND PROPERTY LABELS game)
      add_dependencies(brc_game_tests ${program})
    endif()
  endif()
endfunction()

# brc_test_code(<target>...): targets of the tests' own code (test programs, the kits' and fixtures'
# libraries, brc-game-runs, brc-test-core), whose warnings are errors when BRC_TEST_WERROR is on (the
# sanitizer builds). The product's code has the warnings build for that (BRC_WERROR). The CTest
# TestCodeWarningsAreErrors (testing/CMakeLists.txt) builds a planted warning as test code and wants
# the build refused for it.
function(brc_test_code)
  if(BRC_TEST_WERROR)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -Werror)
    endforeach()
  endif()
endfunction()

function(brc_module_tests name program label files test_deps)
  add_executable(${program} ${files})
  brc_test_code(${program})
  target_link_libraries(${program} PRIVATE brc_${name} brc_testing ${test_deps} GTest::gtest_main)
  # GoogleTest and the standard headers, parsed once for the program rather than once per file. A
  # file compiled with options of its own sets SKIP_PRECOMPILE_HEADERS.
  target_precompile_headers(${program} PRIVATE "${PROJECT_SOURCE_DIR}/testing/test_pch.h")
  set(properties TIMEOUT 600)
  if(label)
    list(APPEND properties LABELS ${label})
  endif()
  brc_test_unity(${program})
  brc_discover_tests(${program} PROPERTIES ${properties})
endfunction()

# brc_game_folder(): a game folder's sources (all *.cpp but *_test.cpp and *_kit.cpp) go into the one
# game Core library (brc_game_code, game/CMakeLists.txt), whose objects every program links whole: the
# game's folders call each other in both directions, and a function defined twice must stop the link.
# Its kits' sources (*_kit.cpp, the bodies of its *_kit.h) go into the game kits' library
# (brc_game_kits), compiled once for every program that tests the game. Its *_test.cpp files become the program <folder>_test over the whole
# game library and the kits, labelled "release" as every game/ test is. (Its modules' function and data
# lists are gathered by game/CMakeLists.txt: cmake/BrcFolderLists.cmake.)
function(brc_game_folder)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  file(GLOB kits CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_kit.cpp")
  foreach(others IN ITEMS tests kits)
    if(${others})
      list(REMOVE_ITEM sources ${${others}})
    endif()
  endforeach()
  list(REMOVE_ITEM sources "${PROJECT_SOURCE_DIR}/game/module.cpp")
  if(sources)
    target_sources(brc_game_code PRIVATE ${sources})
  endif()
  if(kits AND BRC_TESTS)
    target_sources(brc_game_kits PRIVATE ${kits})
  endif()
  get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  if(NOT BRC_TESTS OR NOT tests)
    return()
  endif()
  set(program ${folder}_test)
  add_executable(${program} ${tests})
  brc_test_code(${program})
  target_link_libraries(${program} PRIVATE brc_game_kits brc_game brc_testing GTest::gtest_main)
  brc_game_test_pch()
  target_precompile_headers(${program} REUSE_FROM brc_game_test_pch)
  brc_test_unity(${program})
  brc_discover_tests(${program} PROPERTIES TIMEOUT 600 LABELS release)
  add_dependencies(brc_release_tests ${program})
  # A directory label: a test property takes one value per test.
  set_property(DIRECTORY APPEND PROPERTY LABELS game)
  add_dependencies(brc_game_tests ${program})
endfunction()

# brc_game_test_pch(): the one precompiled header of the game folders' test programs
# (testing/game_test_pch.h), made on first use. Nearly all of a game test file's preprocessed lines
# are GoogleTest, the standard library, the Core and its fixtures: compiled once, not once per file.
# The programs reuse it (REUSE_FROM), so their compile options must stay those of this target: a
# folder that needs an option of its own for one file sets SKIP_PRECOMPILE_HEADERS on that file.
function(brc_game_test_pch)
  if(TARGET brc_game_test_pch)
    return()
  endif()
  set(source "${CMAKE_BINARY_DIR}/generated/game_test_pch.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// The precompiled header's own compile (cmake/BrcModule.cmake).\n")
  add_library(brc_game_test_pch OBJECT "${source}")
  # What a game test program's files are compiled with: brc_game's and the test libraries' options.
  target_include_directories(brc_game_test_pch PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(brc_game_test_pch PRIVATE brc_runtime brc_config brc_testing GTest::gtest_main)
  target_precompile_headers(brc_game_test_pch PRIVATE "${PROJECT_SOURCE_DIR}/testing/game_test_pch.h")
  brc_test_code(brc_game_test_pch)
endfunction()

# brc_game_kits(): the game kits' library, brc_game_kits: the bodies of the game folders' test kits
# (each folder's *_kit.cpp, added by brc_game_folder), compiled once rather than in every test file
# that includes a kit. It links no game code: a program that links it takes the game's functions from
# brc_game (the test programs, brc-game-runs) or brc_game_code (the benchmarks over the test module).
# Its files are compiled as the game test programs' are, with their precompiled header and in unity
# batches (most of a small kit source's compile is what every batch shares), so a kit source keeps
# its helpers in its kit's namespace (`battle_kit`, `modes_kit`), not an anonymous one.
function(brc_game_kits)
  add_library(brc_game_kits STATIC)
  target_include_directories(brc_game_kits PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(brc_game_kits PUBLIC brc_runtime brc_config brc_testing GTest::gtest)
  brc_game_test_pch()
  target_precompile_headers(brc_game_kits REUSE_FROM brc_game_test_pch)
  brc_test_unity(brc_game_kits)
  brc_test_code(brc_game_kits)
endfunction()

# brc_test_unity(<program>): the test program's (or the game kits' library's) files compiled
# BRC_TEST_UNITY_BATCH at a time, each batch one source that includes them. The inline functions and
# templates the files share (GoogleTest's, the kits', the Core's accessors) are then generated once
# per batch rather than once per file, which is most of a sanitized test file's compile. The files of one folder must therefore
# compile together: each test file keeps its helpers and tests in a namespace named after the
# file (`namespace textures_test {`), not an anonymous one, which a batch's files would share; none
# leaves a `using namespace` or a macro behind for the next. A file compiled with options of its own
# sets SKIP_UNITY_BUILD_INCLUSION beside its options. -DBRC_TEST_UNITY_BATCH=0 compiles each file on
# its own (quicker to rebuild while editing one test file).
function(brc_test_unity program)
  if(BRC_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRC_TEST_UNITY_BATCH})
  endif()
endfunction()

# brc_discover_tests(<program> [PROPERTIES <name> <value>...]): the GoogleTest program's tests as
# CTest tests, one per test suite, named <program>:<suite> (`ctest -R ':Guard$'`): CTest runs a
# suite's cases in one process of the program (--gtest_filter=<suite>.*), and the program's output
# names each case and how it went. A process a
# case costs about a quarter of a second to start and end in the sanitizer builds, as much as most of
# the cases themselves, and the test command starts thousands. The list is taken when CTest reads the
# folder (cmake/BrcSuiteTests.cmake), again whenever the program is newer than the list. To run one
# case, run the program with --gtest_filter=<suite>.<case>.
function(brc_discover_tests program)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${program}")
  set(tests_file "${base}_suites.cmake")
  set(script "${PROJECT_SOURCE_DIR}/cmake/BrcSuiteTests.cmake")
  string(REPLACE ";" "\\;" properties "${ARG_PROPERTIES}")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${program}>\")\n"
    "  if(NOT EXISTS \"${tests_file}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${program}>\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"${script}\" OR\n"
    "     NOT \"${tests_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    set(TEST_EXECUTABLE [==[$<TARGET_FILE:${program}>]==])\n"
    "    set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "    set(TEST_PROPERTIES [==[${ARG_PROPERTIES}]==])\n"
    "    set(CTEST_FILE [==[${tests_file}]==])\n"
    "    set(DISCOVERY_TIMEOUT 60)\n"
    "    include([==[${script}]==])\n"
    "  endif()\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
