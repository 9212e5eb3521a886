# After a test program's build: its tests as it lists them (--gtest_list_tests), into LISTING,
# for CTest to register them a suite at a time (TestSuites.cmake). A program that cannot list
# them fails the build.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listed ERROR_VARIABLE problem RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} cannot list its tests (${status}): ${problem}")
endif()
file(WRITE "${LISTING}.new" "${listed}")
file(RENAME "${LISTING}.new" "${LISTING}")
