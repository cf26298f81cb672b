# Third-party libraries: Debian's packages, and SDL3 and libchdr from scripts/setup.sh's prefix.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
find_package(Threads REQUIRED)

set(CHDR_SOURCE "${BRC_DEPS_PREFIX}/src/chdr/src")
if(BRC_FUZZ AND EXISTS "${CHDR_SOURCE}/src/libchdr_chd.c")
  # The fuzz build compiles libchdr from the source setup.sh unpacked, with our recipe, so that the
  # sanitizers and the coverage see inside it too.
  add_subdirectory("${PROJECT_SOURCE_DIR}/scripts/libchdr" "${PROJECT_BINARY_DIR}/libchdr" EXCLUDE_FROM_ALL)
  # Shifts and unaligned words of its C code left unreported: words stored at unaligned addresses
  # where the processor allows it (LZMA), bytes shifted into the sign bit of an int when big-endian
  # words are assembled, and its bit reader shifting by more than a word once damaged data has made
  # it take more bits than it holds (its reads stay inside the buffer; what it decodes then is as
  # much garbage as the damaged hunk). Memory errors, leaks and everything else stay checked.
  target_compile_options(chdr PRIVATE -fno-sanitize=alignment,shift)
  add_library(brc_chdr INTERFACE)
  target_include_directories(brc_chdr INTERFACE "${CHDR_SOURCE}/include")
  target_link_libraries(brc_chdr INTERFACE chdr PkgConfig::ZSTD ZLIB::ZLIB)
else()
  find_path(CHDR_INCLUDE_DIR libchdr/chd.h PATHS "${BRC_DEPS_PREFIX}/include" NO_DEFAULT_PATH)
  find_library(CHDR_LIBRARY NAMES libchdr.a chdr PATHS "${BRC_DEPS_PREFIX}/lib" NO_DEFAULT_PATH)
  if(NOT CHDR_INCLUDE_DIR OR NOT CHDR_LIBRARY)
    message(FATAL_ERROR "libchdr is not in ${BRC_DEPS_PREFIX}; run scripts/setup.sh first")
  endif()
  add_library(brc_chdr STATIC IMPORTED GLOBAL)
  set_target_properties(brc_chdr PROPERTIES IMPORTED_LOCATION "${CHDR_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${CHDR_INCLUDE_DIR}")
  target_link_libraries(brc_chdr INTERFACE PkgConfig::ZSTD ZLIB::ZLIB)
endif()

find_package(SDL3 3.2 CONFIG REQUIRED)

if(BRC_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BRC_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The wasm2c runtime: its trap codes and their texts.
find_path(WASM_RT_INCLUDE_DIR wasm-rt.h REQUIRED)
find_library(WASM_RT_LIBRARY NAMES wasm-rt-impl REQUIRED)
add_library(brc_wasm_rt STATIC IMPORTED GLOBAL)
set_target_properties(brc_wasm_rt PROPERTIES IMPORTED_LOCATION "${WASM_RT_LIBRARY}"
                      INTERFACE_INCLUDE_DIRECTORIES "${WASM_RT_INCLUDE_DIR}")
target_link_libraries(brc_wasm_rt INTERFACE Threads::Threads)
