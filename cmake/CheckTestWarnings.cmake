# The CTest TestCodeWarningsAreErrors: builds TARGET (a planted warning compiled as test code) in the
# build folder BUILD and passes when the compiler refused it for WARNING as an error (gcc writes
# "[-Werror=dangling-else]", clang "[-Werror,-Wdangling-else]"). A build that succeeds, or fails for
# another reason, fails the check.
#   cmake -DBUILD=<build folder> -DTARGET=<target> -DWARNING=<warning> -P CheckTestWarnings.cmake
foreach(var BUILD TARGET WARNING)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckTestWarnings: ${var} is not given")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --target "${TARGET}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: a warning in the tests' code is not an error\n${text}")
endif()
if(NOT text MATCHES "-Werror(=|,-W)${WARNING}\\]")
  message(FATAL_ERROR "${TARGET} failed, but not for -W${WARNING} as an error\n${text}")
endif()
message(STATUS "${TARGET} was refused for -W${WARNING} as an error")
