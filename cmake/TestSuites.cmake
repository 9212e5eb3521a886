# A test program's tests registered with CTest a suite at a time: one process per suite runs
# the suite's tests in their order, each in a fresh fixture, and names in its output the test
# that failed. A process a test cost more than most tests do (loading the program and its
# libraries, the sanitizers' start and their leak check at the end): a fifth of a second each
# under the sanitizers, minutes over the whole suite. `--gtest_filter=Suite.Test` on the program
# runs one test alone.
#
# The suites are read from the program's own list after each build, like gtest_discover_tests
# reads its tests: the build writes the list beside the program, and CTest reads it when it runs.

# teleturniej_test_suites(TARGET PREFIX [PROPERTIES NAME VALUE...]): every suite of TARGET a
# CTest test named PREFIX.Suite (two programs may have suites of one name), with these
# properties.
function(teleturniej_test_suites target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PROPERTIES")
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.txt")
  set(tests "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DLISTING=${listing}
            -P ${CMAKE_SOURCE_DIR}/cmake/ListTests.cmake
    VERBATIM)
  # Read by CTest: a suite is a line of the listing "Suite." (or "Prefix/Suite.", a comment
  # after it for a typed one); its tests are the indented lines below it.
  set(properties "")
  foreach(item IN LISTS arg_PROPERTIES)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  file(GENERATE OUTPUT "${tests}" CONTENT "\
if(NOT EXISTS [==[${listing}]==])
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
  return()
endif()
file(STRINGS [==[${listing}]==] lines)
foreach(line IN LISTS lines)
  if(line MATCHES \"^([A-Za-z_][A-Za-z0-9_/]*)\\\\.( .*)?$\")
    set(suite \"\${CMAKE_MATCH_1}\")
    add_test(\"${prefix}.\${suite}\" [==[$<TARGET_FILE:${target}>]==] \"--gtest_filter=\${suite}.*\")
    set_tests_properties(\"${prefix}.\${suite}\" PROPERTIES${properties})
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${tests}")
endfunction()
