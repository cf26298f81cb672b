# Checks how game code declares and reaches its records (game/runtime/record.h).
#
#   cmake -DROOT=<folder> [-DCHECK=lists|offsets|all] -P CheckRecords.cmake
#
# Every C/C++ source and header under ROOT is read, except tests (*_test.cpp) and the test kits
# beside them (*_kit.h and *_kit.cpp), which write bytes by offset on purpose. Two checks, each
# finding reported with its file and line:
# - lists: every field a record declares (`struct R : brc_record<R> {` and its
#   `static constexpr field<T> / view<T> / field_array<T, N> / view_array<T, N> name{...}`) is named in
#   the record's `BRC_RECORD(R, ...)` in the same file, which is what checks that the field lies
#   inside the record and overlaps nothing; a record with fields and no BRC_RECORD at all is a
#   finding too. A field_table has no size and is never listed.
# - offsets: a load or store (`ld`, `st`, `ld_u32`, `st_u64` ...) whose address is written as
#   something `+ N` with a numeric literal N: a record's field is named, not counted.
# Line comments are ignored; block comments and string literals are read as code (game code keeps
# neither around these forms).

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckRecords: ROOT must name a folder (got '${ROOT}')")
endif()
if(NOT DEFINED CHECK)
  set(CHECK all)
endif()
if(NOT CHECK MATCHES "^(lists|offsets|all)$")
  message(FATAL_ERROR "CheckRecords: CHECK must be lists, offsets or all (got '${CHECK}')")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# CMake lists split at semicolons and group at square brackets: both become other characters first.
string(ASCII 1 semicolon_stand_in)
string(ASCII 2 open_stand_in)
string(ASCII 3 close_stand_in)

file(GLOB_RECURSE sources LIST_DIRECTORIES false
     "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.inc" "${ROOT}/*.c" "${ROOT}/*.cc" "${ROOT}/*.cpp")
list(FILTER sources EXCLUDE REGEX "(_test\\.cpp|_kit\\.h|_kit\\.cpp)$")
list(SORT sources)

# The address argument of a load or store: anything but a comma, or one level of parentheses
# (`core_addr(c, brc_sym_X) + 4`), then `+ N`.
set(address_part "([^,()${semicolon_stand_in}]|\\([^()]*\\))*")
set(raw_offset "(^|[^A-Za-z0-9_])(ld|st)(_[a-z0-9]+)?\\(${address_part}\\+ *(0[xX][0-9A-Fa-f]+|[0-9]+)[uU]? *[,)]")
set(field_decl "^( *)static constexpr (field|view|field_array|view_array)<.*> +([A-Za-z_][A-Za-z0-9_]*) *\\{")
set(record_open "^( *)(struct|class) ([A-Za-z_][A-Za-z0-9_]*) *: *(public +)?brc_record<([A-Za-z_][A-Za-z0-9_]*)> *\\{")

set(problems "")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  string(REPLACE ";" "${semicolon_stand_in}" text "${text}")
  string(REPLACE "[" "${open_stand_in}" text "${text}")
  string(REPLACE "]" "${close_stand_in}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  # The BRC_RECORD lists of the file, joined: `BRC_RECORD(R, a, b, ...)` up to its closing `)`.
  string(REGEX MATCHALL "BRC_RECORD\\([^)]*\\)" listed "${text}")

  set(line_no 0)
  set(record "")
  foreach(line IN LISTS lines)
    math(EXPR line_no "${line_no} + 1")
    string(REGEX REPLACE "//.*" "" line "${line}")
    if(CHECK STREQUAL "offsets" OR CHECK STREQUAL "all")
      if(line MATCHES "${raw_offset}")
        string(REGEX MATCH "(ld|st)(_[a-z0-9]+)?\\(${address_part}\\+ *(0[xX][0-9A-Fa-f]+|[0-9]+)" shown "${line}")
        string(REPLACE "${semicolon_stand_in}" "\\;" shown "${shown}")
        list(APPEND problems "${name}:${line_no}: an address with a raw offset: '${shown}'")
      endif()
    endif()
    if(NOT (CHECK STREQUAL "lists" OR CHECK STREQUAL "all"))
      continue()
    endif()
    if(line MATCHES "${record_open}")
      set(record "${CMAKE_MATCH_3}")
      set(record_indent "${CMAKE_MATCH_1}")
      set(record_line ${line_no})
      set(record_fields "")
      if(NOT CMAKE_MATCH_5 STREQUAL record)
        list(APPEND problems "${name}:${line_no}: ${record} names another record as its owner: brc_record<${CMAKE_MATCH_5}>")
      endif()
    elseif(NOT record STREQUAL "" AND line MATCHES "^${record_indent}}")
      # The record ends: each of its fields must be in its BRC_RECORD list.
      if(record_fields)
        set(list_text "")
        foreach(l IN LISTS listed)
          if(l MATCHES "^BRC_RECORD\\( *${record} *,")
            set(list_text "${l}")
          endif()
        endforeach()
        if(list_text STREQUAL "")
          list(APPEND problems "${name}:${record_line}: ${record} has fields and no BRC_RECORD(${record}, ...)")
        else()
          string(REGEX REPLACE "[ \t\n]" "" list_text "${list_text}")
          foreach(f IN LISTS record_fields)
            string(REPLACE ":" ";" f "${f}")
            list(GET f 0 field_name)
            list(GET f 1 field_line)
            if(NOT list_text MATCHES "[,(]${field_name}[,)]")
              list(APPEND problems
                   "${name}:${field_line}: ${record}::${field_name} is not in BRC_RECORD(${record}, ...)")
            endif()
          endforeach()
        endif()
      endif()
      set(record "")
    elseif(NOT record STREQUAL "" AND line MATCHES "${field_decl}")
      string(LENGTH "${CMAKE_MATCH_1}" depth)
      string(LENGTH "${record_indent}" outer)
      math(EXPR outer "${outer} + 2")
      if(depth EQUAL outer)  # the record's own field, not a nested record's
        list(APPEND record_fields "${CMAKE_MATCH_3}:${line_no}")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH sources checked)
if(problems)
  list(SORT problems COMPARE NATURAL)
  list(LENGTH problems n)
  list(JOIN problems "\n  " listing)
  message(FATAL_ERROR "Records in ${ROOT} (${n} finding(s) in ${checked} files): name a record's fields, "
                      "and list each in its BRC_RECORD:\n  ${listing}")
endif()
message(STATUS "Records declared and reached by name in ${checked} files under ${ROOT} (${CHECK})")
