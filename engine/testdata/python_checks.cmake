# The Python around an engine test program, which never starts Python itself
# (it may run under an emulator): an optional fixture script run by the host's
# Python before it, and the checks it writes as requests (python_checks.h)
# cleared before it and run after it.
#
#   tidybook_python_checked_tests(NAME <test name stem> TARGET <gtest program>
#       CHECKS <requests folder> [FIXTURE <script> <args>...] [DISCOVERY <gtest_discover_tests options>...])
find_program(TIDYBOOK_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(TIDYBOOK_PYTHON NAMES python3)

function(tidybook_python_checked_tests)
  cmake_parse_arguments(arg "" "NAME;TARGET;CHECKS" "FIXTURE;DISCOVERY" ${ARGN})
  set(run_checks ${PROJECT_SOURCE_DIR}/engine/testdata/run_checks.py)
  set(setup ${arg_NAME}_checks_clear)
  add_test(NAME ${arg_NAME}_checks_clear COMMAND ${TIDYBOOK_PYTHON} ${run_checks} --clear ${arg_CHECKS})
  if(arg_FIXTURE)
    add_test(NAME ${arg_NAME}_fixtures COMMAND ${TIDYBOOK_PYTHON} ${arg_FIXTURE})
    list(APPEND setup ${arg_NAME}_fixtures)
  endif()
  set_tests_properties(${setup} PROPERTIES FIXTURES_SETUP ${arg_NAME}_python)
  add_test(NAME ${arg_NAME}_python_checks COMMAND ${TIDYBOOK_PYTHON} ${run_checks} ${arg_CHECKS})
  set_tests_properties(${arg_NAME}_python_checks PROPERTIES FIXTURES_CLEANUP ${arg_NAME}_python SKIP_RETURN_CODE 77)
  gtest_discover_tests(${arg_TARGET} ${arg_DISCOVERY} PROPERTIES FIXTURES_REQUIRED ${arg_NAME}_python)
endfunction()
