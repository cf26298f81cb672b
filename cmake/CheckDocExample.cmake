# Fails unless the document DOC quotes the source file SOURCE whole, as one ```cpp fenced block, so a
# worked example in the docs is the very code that compiles and passes in the tests.
#
#   cmake -DDOC=<markdown file> -DSOURCE=<source file> -P CheckDocExample.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var DOC SOURCE)
  if(NOT DEFINED ${var} OR NOT EXISTS "${${var}}")
    message(FATAL_ERROR "CheckDocExample: ${var} must name a file (got '${${var}}')")
  endif()
endforeach()
file(READ "${DOC}" doc)
file(READ "${SOURCE}" source)
string(FIND "${doc}" "```cpp\n${source}```\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOC} does not quote ${SOURCE} whole in a ```cpp block; copy the file's text into it again")
endif()
