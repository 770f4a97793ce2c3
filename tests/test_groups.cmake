# One ctest entry per GoogleTest suite (a test or a table of cases) rather
# than one per case: under Wine every entry starts the test program again,
# which costs more than many a case, and GoogleTest still names each case
# that fails. Like gtest_discover_tests in its PRE_TEST mode, the suites are
# listed by the test program itself when ctest runs after a build, so a new
# suite is never left out.
#
# add_test_groups(TARGET target FILTER filter [PREFIX prefix] [WEIGHT n]
#                 [PER_CASE] [PROPERTIES name value ...])
# adds an entry PREFIX<suite> for every suite with a case that FILTER (a
# --gtest_filter) selects, running exactly those cases. The entry's COST is
# its number of cases times WEIGHT (1 unless told), so that ctest starts the
# long groups of a fresh build first. PER_CASE gives each case an entry of
# its own, PREFIX<suite>.<case>, for cases that need a test process each.
function(add_test_groups)
  cmake_parse_arguments(PARSE_ARGV 0 arg "PER_CASE" "TARGET;FILTER;PREFIX;WEIGHT" "PROPERTIES")
  if(NOT arg_WEIGHT)
    set(arg_WEIGHT 1)
  endif()
  get_property(count GLOBAL PROPERTY cliptext_test_groups)
  math(EXPR count "${count} + 0 + 1")
  set_property(GLOBAL PROPERTY cliptext_test_groups ${count})
  get_target_property(executor ${arg_TARGET} CROSSCOMPILING_EMULATOR)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}_groups${count}_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}_groups${count}.cmake)
  set(impl ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/test_groups_impl.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(exe [==[$<TARGET_FILE:${arg_TARGET}>]==])
if(EXISTS \"\${exe}\")
  if(NOT EXISTS [==[${list_file}]==] OR NOT [==[${list_file}]==] IS_NEWER_THAN \"\${exe}\"
     OR NOT [==[${list_file}]==] IS_NEWER_THAN [==[${impl}]==]
     OR NOT [==[${list_file}]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${impl}]==])
    write_test_groups(EXECUTABLE \"\${exe}\" EXECUTOR [==[${executor}]==] FILTER [==[${arg_FILTER}]==]
                      PREFIX [==[${arg_PREFIX}]==] WEIGHT ${arg_WEIGHT} PER_CASE \"${arg_PER_CASE}\"
                      OUTPUT [==[${list_file}]==]
                      PROPERTIES [==[${arg_PROPERTIES}]==])
  endif()
  include([==[${list_file}]==])
else()
  add_test(${arg_TARGET}_NOT_BUILT ${arg_TARGET}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
