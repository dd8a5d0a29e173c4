# Shared build settings and helpers for the project's modules.

# Reuse object files across build folders and worktrees when ccache is there.
find_program(YZT_CCACHE ccache)
if(YZT_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${YZT_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${YZT_CCACHE})
endif()

# Unity builds: each library and test program compiles its .cpp files in batches, so the heavy shared
# headers (the JSON library, the UI kit, GoogleTest) are parsed once a batch instead of once a file.
# File-local names (anonymous namespaces, statics) must therefore differ between the files of a folder.
option(YZT_UNITY "Compile each target's sources in batches" ON)
if(YZT_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
endif()

# Relative relocations packed (DT_RELR, glibc 2.36 and later): the runner's 14,000 of them take a few
# kilobytes instead of the 330 KB that the loader reads, and keeps resident, at every start.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" YZT_PACK_RELATIVE_RELOCS)
if(YZT_PACK_RELATIVE_RELOCS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

set(YZT_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# CI turns every warning into an error (scripts/test passes YZT_WERROR=1 on), so the tree stays at none.
option(YZT_WERROR "Treat the project's warnings as errors" OFF)
if(YZT_WERROR)
  list(APPEND YZT_WARNINGS -Werror)
endif()
if(YZT_UNITY)
  # GCC takes a class of an included .cpp file that uses a file-local type for one that leaks it.
  list(APPEND YZT_WARNINGS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
if(YZT_SANITIZE AND YZT_TSAN)
  message(FATAL_ERROR "YZT_SANITIZE and YZT_TSAN need separate build folders")
endif()
if(YZT_SANITIZE)
  # GCC's `undefined` group leaves out float-to-integer overflow: it is named on its own.
  set(YZT_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=${YZT_SANITIZERS} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=${YZT_SANITIZERS})
endif()
if(YZT_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# yzt_add_module(NAME [PATTERNS glob ...] [DEPS ...])
# A static library of the calling folder's sources: every .cpp below it by default, or the files that
# match PATTERNS (relative to the folder). Public include root is the repository top, so includes read
# "platform/foundation/x.h". A module with no sources yet still builds (as an empty library).
function(yzt_add_module name)
  cmake_parse_arguments(M "" "" "DEPS;PATTERNS" ${ARGN})
  if(M_PATTERNS)
    set(globs)
    foreach(p IN LISTS M_PATTERNS)
      list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${p})
    endforeach()
    file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${placeholder} "// ${name} has no sources yet.\n")
    set(srcs ${placeholder})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${YZT_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS})
endfunction()

# yzt_add_tests(LABEL DEPS ... [SPLIT SUITE=N ...])
# One GoogleTest binary of every .cpp in the calling tests/ folder, labelled for `ctest -L LABEL`.
# SPLIT runs a long suite as N CTest tests of a share of its tests each (GoogleTest's sharding), so
# that `ctest -j` runs its parts side by side instead of one long process at the end of a run.
function(yzt_add_tests label)
  cmake_parse_arguments(T "" "" "DEPS;SPLIT" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${label})
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${YZT_WARNINGS})
  target_link_libraries(${target} PRIVATE ${T_DEPS} yzt_test_support GTest::gtest GTest::gmock Threads::Threads)
  yzt_register_test_suites(${target} ${label} 600 ${T_SPLIT})
endfunction()

# yzt_register_test_suites(TARGET LABEL TIMEOUT [SUITE=N ...])
# One CTest test per GoogleTest suite of TARGET, found by listing the program once it has linked; a
# suite named SUITE=N is run as N tests "SUITE:1/N" … "SUITE:N/N", each with a share of its tests.
function(yzt_register_test_suites target label timeout)
  string(REPLACE ";" "," split "${ARGN}")
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${target}> -D OUT=${suites_file} -D LABEL=${label}
            -D TIMEOUT=${timeout} -D WORKDIR=${CMAKE_CURRENT_BINARY_DIR} -D SPLIT=${split}
            -P ${PROJECT_SOURCE_DIR}/cmake/YztListSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${suites_file}\")\n  include(\"${suites_file}\")\n"
    "else()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)

# yzt_add_scenario(NAME LABEL [SCRIPT FILE])
# A runner script (default: NAME.yzt in the calling tests/ folder) run by CTest as scenario.NAME on
# the bundled sample server, in an app home of its own that is emptied first: whatever it signs in or
# stores reaches no other run. Screenshots go to NAME-out in the build folder.
function(yzt_add_scenario name label)
  cmake_parse_arguments(S "" "SCRIPT" "" ${ARGN})
  if(NOT S_SCRIPT)
    set(S_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/${name}.yzt)
  endif()
  add_test(NAME scenario.${name}
           COMMAND sh -c "rm -rf \"$1\" && unset YZT_API_BASE && export YZT_HOME=\"$1\" && exec \"$2\" --script \"$3\" --out \"$4\""
                   scenario ${CMAKE_CURRENT_BINARY_DIR}/${name}-home $<TARGET_FILE:yzt> ${S_SCRIPT}
                   ${CMAKE_CURRENT_BINARY_DIR}/${name}-out)
  set_tests_properties(scenario.${name} PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()
