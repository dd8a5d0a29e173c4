# Run at build time, after a test program links: lists its GoogleTest suites and writes one CTest test
# per suite (`--gtest_filter=Suite.*`). Tests of one suite share a process, so the program's start-up
# (loading, sanitizer set-up, fonts) is paid once a suite instead of once a test.
# Inputs: EXE, OUT, LABEL, TIMEOUT, WORKDIR.
cmake_policy(VERSION 3.16)
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suites "")
foreach(line IN LISTS lines)
  # A suite line is its name and a dot at the start of the line ("Suite.", "Prefix/Suite.",
  # "Suite/0.  # TypeParam = …"); test lines are indented.
  if(line MATCHES "^([^ #.]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
      string(APPEND script
        "add_test([=[${suite}]=] \"${EXE}\" [=[--gtest_filter=${suite}.*]=])\n"
        "set_tests_properties([=[${suite}]=] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT} "
        "WORKING_DIRECTORY \"${WORKDIR}\")\n")
    endif()
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${EXE} lists no test suite:\n${listing}")
endif()
file(WRITE "${OUT}" "${script}")
