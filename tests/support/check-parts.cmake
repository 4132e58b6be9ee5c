# Checks that the parts a test program is dealt out to (one ctest entry each, by GoogleTest's
# sharding) run every test of the program exactly once.
#   cmake -DPROGRAM=<test program> -DPARTS=<number of parts> -P check-parts.cmake
# Each part tells its tests in a dry run (KELVANOR_TEST_DRY_RUN: the test main reports each test of
# the part as started and skips it), and their union is compared with the program's list of tests.

if(NOT PROGRAM OR NOT PARTS)
  message(FATAL_ERROR "usage: cmake -DPROGRAM=<test program> -DPARTS=<n> -P check-parts.cmake")
endif()

# The lines of a program's output as a list. Brackets and semicolons, which a CMake list would take
# for its own, become other characters; test names hold neither.
function(output_lines out var)
  string(REPLACE ";" "," out "${out}")
  string(REPLACE "[ RUN      ] " "RUN: " out "${out}")
  string(REPLACE "[" "<" out "${out}")
  string(REPLACE "]" ">" out "${out}")
  string(REPLACE "\n" ";" out "${out}")
  set(${var} "${out}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result})")
endif()
output_lines("${listing}" lines)
# "Suite." on a line of its own (a type parameter may follow after "#"), then "  Test", the value
# parameter after "#".
set(all)
set(suite)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([^ ]+\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)$")
    list(APPEND all "${suite}${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH all total)
if(total EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test")
endif()

set(problems)
math(EXPR last "${PARTS} - 1")
foreach(index RANGE ${last})
  math(EXPR part "${index} + 1")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env KELVANOR_TEST_DRY_RUN=1 GTEST_TOTAL_SHARDS=${PARTS}
      GTEST_SHARD_INDEX=${index} ${PROGRAM}
    OUTPUT_VARIABLE run RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The dry run of part ${part} of ${PARTS} failed (${result}):\n${run}")
  endif()
  output_lines("${run}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^RUN: ([^ ]+)$")
      set(test "${CMAKE_MATCH_1}")
      if(DEFINED "part_of_${test}")
        list(APPEND problems "${test} runs in part ${part_of_${test}} and in part ${part}")
      else()
        set("part_of_${test}" ${part})
      endif()
    endif()
  endforeach()
endforeach()

foreach(test IN LISTS all)
  if(NOT DEFINED "part_of_${test}")
    list(APPEND problems "${test} runs in no part")
  endif()
  unset("part_of_${test}")
endforeach()
# What is left ran in a part but is not in the program's list.
get_cmake_property(names VARIABLES)
foreach(name IN LISTS names)
  if(name MATCHES "^part_of_(.+)$")
    list(APPEND problems "${CMAKE_MATCH_1} runs in part ${${name}} but is not in the list")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The ${PARTS} parts of ${PROGRAM} do not run each of its ${total} tests once:\n  ${text}")
endif()
message(STATUS "The ${PARTS} parts of ${PROGRAM} run each of its ${total} tests once")
