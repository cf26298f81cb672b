# brc_module(<name> [DEPS <targets>...]): the folder's sources (all *.cpp but *_test.cpp) become the
# static library brc_<name>; its *_test.cpp files become one test program, <name>_test, whose tests
# CTest runs one by one.
function(brc_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  if(tests)
    list(REMOVE_ITEM sources ${tests})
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
  if(BRC_TESTS AND tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE brc_${name} brc_testing ${ARG_TEST_DEPS} GTest::gtest_main)
    gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 600)
  endif()
endfunction()
