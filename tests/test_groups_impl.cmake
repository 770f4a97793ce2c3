# Run by ctest (see test_groups.cmake): lists the suites of a test program
# and writes one add_test per suite into OUTPUT.
function(write_test_groups)
  cmake_parse_arguments(arg "" "EXECUTABLE;FILTER;PREFIX;WEIGHT;OUTPUT;PER_CASE" "EXECUTOR;PROPERTIES" ${ARGN})
  execute_process(COMMAND ${arg_EXECUTOR} ${arg_EXECUTABLE} --gtest_list_tests --gtest_filter=${arg_FILTER}
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "listing the cases of ${arg_EXECUTABLE} failed (${status}):\n${listing}\n${errors}")
  endif()
  set(command)
  foreach(word IN LISTS arg_EXECUTOR ITEMS ${arg_EXECUTABLE})
    string(APPEND command " [==[${word}]==]")
  endforeach()
  set(properties)
  foreach(word IN LISTS arg_PROPERTIES)
    string(APPEND properties " [==[${word}]==]")
  endforeach()
  # A suite's line is its name and a dot at the start of the line; each of
  # its cases follows on a line of its own, indented, perhaps with a comment.
  string(REPLACE "\r" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(content)
  set(suite)
  set(cases)
  foreach(line IN LISTS lines ITEMS ".")
    if(line MATCHES "^([^ ]*)\\.( .*)?$")
      list(LENGTH cases count)
      if(count GREATER 0)
        list(JOIN cases ":" filter)
        math(EXPR cost "${count} * ${arg_WEIGHT}")
        string(APPEND content "add_test([==[${arg_PREFIX}${suite}]==]${command} [==[--gtest_filter=${filter}]==])\n"
                              "set_tests_properties([==[${arg_PREFIX}${suite}]==] PROPERTIES${properties} COST ${cost})\n")
      endif()
      set(suite ${CMAKE_MATCH_1})
      set(cases)
    elseif(line MATCHES "^  +([^ ]+)" AND arg_PER_CASE)
      string(APPEND content "add_test([==[${arg_PREFIX}${suite}.${CMAKE_MATCH_1}]==]${command} "
                            "[==[--gtest_filter=${suite}.${CMAKE_MATCH_1}]==])\n"
                            "set_tests_properties([==[${arg_PREFIX}${suite}.${CMAKE_MATCH_1}]==] PROPERTIES"
                            "${properties} COST ${arg_WEIGHT})\n")
    elseif(line MATCHES "^  +([^ ]+)")
      list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(content STREQUAL "")
    message(FATAL_ERROR "${arg_EXECUTABLE} listed no case for ${arg_FILTER}:\n${listing}")
  endif()
  file(WRITE ${arg_OUTPUT} "${content}")
endfunction()
