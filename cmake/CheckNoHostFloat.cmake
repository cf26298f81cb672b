# Fails when C++ code under ROOT could compute with the host's floating point: the Core's floats are
# EE words with integer-only operations (game/runtime/ee_float.h), and one host float in a Core
# function would make results depend on the host's FPU.
#
#   cmake -DROOT=<folder> -P CheckNoHostFloat.cmake
#
# Every C/C++ source and header under ROOT is read, except tests (*_test.cpp), which compute
# reference results with host floats on purpose. Comments and the contents of string and character
# literals are ignored: prose may say "float", and the game's own texts may hold anything. In the
# code that is left, each of these is an error, reported with its file and line:
# - the words `float` and `double` (so `long double` too), matched as whole words, and the extended
#   types (`_Float32`, `__fp16`, `__bf16`, `float32_t` ...);
# - the library's text-to-floating conversions (`stof`, `stod`, `strtod`, `atof` ...), which hand
#   back a host float without naming the type;
# - floating-point literals (`1.5`, `.5f`, `2e3`, `0x1p-3`), which make a double without naming it;
# - including a header of the host's floating-point library or environment (<cmath>, <math.h>,
#   <tgmath.h>, <cfloat>, <float.h>, <cfenv>, <fenv.h>, <complex>, <numbers>, <stdfloat> ...).
# Raw string literals are not recognised (the Core has none); their text is read as code.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "CheckNoHostFloat: ROOT must name a folder (got '${ROOT}')")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(nl "\n")
# Any character that cannot continue an identifier or a number.
set(edge "[^A-Za-z0-9_.']")
set(word_edge "[^A-Za-z0-9_]")

# Splits TEXT into code without comments (OUT_CODE, string literals kept, for the include check)
# and code without comments or literals (OUT_BARE). Newlines inside comments are kept, so line
# numbers stay true. The text is cut into tokens that cover it end to end (comments, literals, runs
# of other code, and a lone "/" or quote), each token is rewritten, and the tokens are joined
# again. Semicolons and square brackets become other characters first, as CMake's lists would read
# them as separators and groupings.
string(ASCII 1 semicolon_stand_in)
string(ASCII 2 open_stand_in)
string(ASCII 3 close_stand_in)
# Each repeated group consumes a whole run up to the next star or backslash: the regex engine
# recurses once per repetition, and a long comment must not exhaust its stack.
set(block_comment "/\\*[^*]*\\*+([^*/][^*]*\\*+)*/")
set(line_comment "//[^\n]*")
set(string_literal "\"[^\"\\\\\n]*(\\\\.[^\"\\\\\n]*)*\"")
set(char_literal "'[^'\\\\\n]*(\\\\.[^'\\\\\n]*)*'")
function(strip_comments_and_literals text out_code out_bare)
  string(REPLACE ";" "${semicolon_stand_in}" text "${text}")
  string(REPLACE "[" "${open_stand_in}" text "${text}")
  string(REPLACE "]" "${close_stand_in}" text "${text}")
  # An unclosed block comment runs to the end of the file. A quote without its closing quote on
  # the same line (a digit separator, as in 0xFF'FF) stays an ordinary character.
  string(REGEX MATCHALL "${line_comment}|${block_comment}|/\\*.*|${string_literal}|${char_literal}|[^/\"']+|[/\"']"
         tokens "${text}")
  list(TRANSFORM tokens REPLACE "[^\n]+" " " REGEX "^/\\*")
  list(TRANSFORM tokens REPLACE "^//.*" " ")
  list(JOIN tokens "" code)
  list(TRANSFORM tokens REPLACE "^[\"'].+" " \"\" " REGEX "^(${string_literal}|${char_literal})$")
  list(JOIN tokens "" bare)
  set(${out_code} "${code}" PARENT_SCOPE)
  set(${out_bare} "${bare}" PARENT_SCOPE)
endfunction()

# Appends "<file>:<line>: <what> '<text>'" to the list named OUT for every match of PATTERN in TEXT.
# Every pattern takes one leading context character, which is not part of the finding; TRAIL says
# whether it also takes one trailing context character.
function(find_all text pattern trail what file out)
  set(found ${${out}})
  set(rest "${text}")
  set(offset 0)
  while(TRUE)
    string(REGEX MATCH "${pattern}" hit "${rest}")
    if(hit STREQUAL "")
      break()
    endif()
    string(FIND "${rest}" "${hit}" p)
    string(LENGTH "${hit}" len)
    math(EXPR p "${p} + 1")
    math(EXPR len "${len} - 1")
    if(trail)
      math(EXPR len "${len} - 1")
    endif()
    string(SUBSTRING "${hit}" 1 ${len} shown)
    string(STRIP "${shown}" shown)
    math(EXPR at "${offset} + ${p}")
    string(SUBSTRING "${text}" 0 ${at} head)
    string(REGEX REPLACE "[^\n]" "" lines "${head}")
    string(LENGTH "${lines}" line)
    list(APPEND found "${file}:${line}: ${what} '${shown}'")
    # Go on after the finding's first character, so neighbouring findings are all seen.
    math(EXPR skip "${p} + 1")
    string(SUBSTRING "${rest}" ${skip} -1 rest)
    math(EXPR offset "${offset} + ${skip}")
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false
     "${ROOT}/*.h" "${ROOT}/*.hh" "${ROOT}/*.hpp" "${ROOT}/*.hxx" "${ROOT}/*.inc" "${ROOT}/*.ipp"
     "${ROOT}/*.c" "${ROOT}/*.cc" "${ROOT}/*.cpp" "${ROOT}/*.cxx")
list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
list(SORT sources)

# Decimal floating literals: digits with a point, a point with digits, or digits with an exponent
# (a hexadecimal integer such as 0x1E5 starts with a letter after its 0 and never matches).
set(exponent "([eE][+-]?[0-9]+)")
set(decimal_literal "[0-9][0-9']*\\.[0-9']*${exponent}?|\\.[0-9][0-9']*${exponent}?|[0-9][0-9']*${exponent}")
set(headers "cmath|math\\.h|tgmath\\.h|ctgmath|cfloat|float\\.h|cfenv|fenv\\.h|complex|complex\\.h|numbers|stdfloat")
set(problems "")
foreach(source IN LISTS sources)
  file(READ "${source}" text)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  strip_comments_and_literals("${text}" code bare)
  # One leading and one trailing newline, so a word at either end still has a character beside it.
  # A line number counts the newlines before a finding, so the leading one makes it one-based.
  set(code "${nl}${code}${nl}")
  set(bare "${nl}${bare}${nl}")

  find_all("${code}" "\n[ \t]*#[ \t]*include[ \t]*[<\"](${headers})[>\"]" FALSE
           "includes a host floating-point header:" "${name}" problems)
  find_all("${bare}" "${word_edge}(float|double|_Float[0-9]+x?|__fp16|__bf16|b?float[0-9]+_t)${word_edge}" TRUE
           "names a host floating-point type:" "${name}" problems)
  find_all("${bare}" "${word_edge}(stof|stod|stold|strtof|strtod|strtold|atof)${word_edge}" TRUE
           "converts text to a host float:" "${name}" problems)
  find_all("${bare}" "${edge}(${decimal_literal})[A-Za-z_]*" FALSE
           "writes a floating-point literal:" "${name}" problems)
  find_all("${bare}" "${edge}0[xX][0-9A-Fa-f']*\\.?[0-9A-Fa-f']*[pP][+-]?[0-9]+[A-Za-z_]*" FALSE
           "writes a floating-point literal:" "${name}" problems)
endforeach()

list(LENGTH sources checked)
if(problems)
  list(SORT problems COMPARE NATURAL)
  list(LENGTH problems n)
  list(JOIN problems "\n  " listing)
  message(FATAL_ERROR
          "Host floating point in ${ROOT} (${n} finding(s) in ${checked} files); Core code computes "
          "with ee_f32 and the ee_fpu_* operations, and writes float constants as bit patterns:\n"
          "  ${listing}")
endif()
message(STATUS "No host floating point in ${checked} files under ${ROOT}")
