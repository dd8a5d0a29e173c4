# Run at build time, after a test program links: lists its GoogleTest suites and writes one CTest test
# per suite (`--gtest_filter=Suite.*`). Tests of one suite share a process, so the program's start-up
# (loading, sanitizer set-up, fonts) is paid once a suite instead of once a test.
# A suite named in SPLIT ("Suite=N,Other=M") is written as N tests "Suite:1/N" … "Suite:N/N" that each
# run a share of its tests (GoogleTest's GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX), side by side
# under `ctest -j`.
# Inputs: EXE, OUT, LABEL, TIMEOUT, WORKDIR, SPLIT.
cmake_policy(VERSION 3.16)
execute_process(COMMAND "${EXE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" split "${SPLIT}")
set(script "")
set(suites "")
foreach(line IN LISTS lines)
  # A suite line is its name and a dot at the start of the line ("Suite.", "Prefix/Suite.",
  # "Suite/0.  # TypeParam = …"); test lines are indented.
  if(line MATCHES "^([^ #.]+)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
      set(shards 1)
      foreach(entry IN LISTS split)
        if(entry MATCHES "^(.+)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
          set(shards ${CMAKE_MATCH_2})
        endif()
      endforeach()
      if(shards GREATER 1)
        math(EXPR last "${shards} - 1")
        foreach(index RANGE ${last})
          math(EXPR number "${index} + 1")
          set(name "${suite}:${number}/${shards}")
          string(APPEND script
            "add_test([=[${name}]=] \"${EXE}\" [=[--gtest_filter=${suite}.*]=])\n"
            "set_tests_properties([=[${name}]=] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT} "
            "WORKING_DIRECTORY \"${WORKDIR}\" "
            "ENVIRONMENT \"GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}\")\n")
        endforeach()
      else()
        string(APPEND script
          "add_test([=[${suite}]=] \"${EXE}\" [=[--gtest_filter=${suite}.*]=])\n"
          "set_tests_properties([=[${suite}]=] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT} "
          "WORKING_DIRECTORY \"${WORKDIR}\")\n")
      endif()
    endif()
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${EXE} lists no test suite:\n${listing}")
endif()
file(WRITE "${OUT}" "${script}")
