# Read by CTest as it starts: registers each case of the test program that the filter picks as a
# test of its own under each sound server, SERVER/Suite.Case, run as
#   with-sound-server SERVER -- EXECUTABLE --gtest_filter=Suite.Case
# A case that skips itself even there is told as skipped, as CMake's own discovery tells it.
# Set before: executable, withSoundServer, servers, filter.
if(NOT EXISTS "${executable}")
  add_test(sound_server_cases_NOT_BUILT "${executable}")
  return()
endif()
execute_process(COMMAND "${executable}" --gtest_list_tests "--gtest_filter=${filter}"
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${executable} could not list its tests:\n${listing}")
endif()

set(cases)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([A-Za-z0-9_/]+\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)$")
    list(APPEND cases "${suite}${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(server IN LISTS servers)
  foreach(case IN LISTS cases)
    add_test("${server}/${case}" "${withSoundServer}" "${server}" -- "${executable}"
      "--gtest_filter=${case}")
    set_tests_properties("${server}/${case}" PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77
      SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" RUN_SERIAL TRUE)
  endforeach()
endforeach()
