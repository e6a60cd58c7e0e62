# Run at build time after a test executable links: lists its tests and writes
# the ctest file that adds them, one entry per test suite, so a suite's tests
# share one process (a process's start under the sanitizers costs more than
# most unit tests). A suite matched by a pattern of the isolation file keeps
# one process per test. Inputs: EXE, OUT, WORKDIR, ISOLATED (file of
# patterns), TEST_TIMEOUT (seconds a test), ISOLATED_TIMEOUT.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${rc}):\n${listing}\n${errors}")
endif()

set(patterns "")
file(STRINGS "${ISOLATED}" lines)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line AND NOT line MATCHES "^#")
    list(APPEND patterns "${line}")
  endif()
endforeach()

# Suite lines stand at the margin ("Suite." or "Prefix/Suite/0."), test lines
# are indented; either may end in a "# GetParam() = ..." comment.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" listing "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS listing)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} "")
  elseif(line MATCHES "^  +([^ ]+)$" AND suite)
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(text "")
foreach(suite IN LISTS suites)
  set(isolated FALSE)
  foreach(pattern IN LISTS patterns)
    if(suite MATCHES "^${pattern}$")
      set(isolated TRUE)
    endif()
  endforeach()
  if(isolated)
    foreach(test IN LISTS tests_${suite})
      string(APPEND text "add_test([==[${suite}.${test}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.${test}]==])\n"
                         "set_tests_properties([==[${suite}.${test}]==] PROPERTIES TIMEOUT ${ISOLATED_TIMEOUT} WORKING_DIRECTORY [==[${WORKDIR}]==])\n")
    endforeach()
  else()
    list(LENGTH tests_${suite} count)
    math(EXPR timeout "${TEST_TIMEOUT} + ${count} * 30")
    string(APPEND text "add_test([==[${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
                       "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${timeout} WORKING_DIRECTORY [==[${WORKDIR}]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${text}")
