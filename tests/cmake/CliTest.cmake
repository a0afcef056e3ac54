# ll_cli_test: one command-line check that looks at the exit status and the output together.
#
#   ll_cli_test(NAME name
#               [EXIT code]            expected exit status (default 0)
#               [STDOUT regex]         stdout must match (CMake regex)
#               [STDERR regex]         stderr must match
#               [NO_STDERR regex]      stderr must not match
#               [STDIN file]           file fed to standard input
#               [PROPERTIES prop value ...]   extra CTest properties (FIXTURES_REQUIRED, DEPENDS...)
#               COMMAND program args...)
#
# A first word `lifelines` is the built executable; generator expressions work anywhere in the
# command. Whatever the expectation, a sanitizer report on stderr fails the test, and so does a
# crash. Use `sh -c [=[...]=] $<TARGET_FILE:lifelines> ...` for pipelines; the shell's exit is
# the one checked, so end the script with the status that matters.
set(LL_CLI_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CliCheck.cmake)

function(ll_cli_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "" "NAME;EXIT;STDOUT;STDERR;NO_STDERR;STDIN"
                        "COMMAND;PROPERTIES")
  if(NOT T_NAME OR NOT T_COMMAND)
    message(FATAL_ERROR "ll_cli_test needs NAME and COMMAND")
  endif()
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ll_cli_test ${T_NAME}: unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT DEFINED T_EXIT)
    set(T_EXIT 0)
  endif()
  list(GET T_COMMAND 0 first)
  if(first STREQUAL "lifelines")
    list(POP_FRONT T_COMMAND)
    list(PREPEND T_COMMAND "$<TARGET_FILE:lifelines>")
  endif()
  set(content "set(EXPECT_EXIT [==[${T_EXIT}]==])\n")
  foreach(key STDOUT STDERR NO_STDERR STDIN)
    if(DEFINED T_${key})
      string(APPEND content "set(EXPECT_${key} [==[${T_${key}}]==])\n")
    endif()
  endforeach()
  set(words "")
  foreach(word IN LISTS T_COMMAND)
    string(APPEND words " [==[${word}]==]")
  endforeach()
  string(APPEND content "set(COMMAND_LINE${words})\n")
  set(check_file ${CMAKE_BINARY_DIR}/cli-tests/${T_NAME}.cmake)
  file(GENERATE OUTPUT ${check_file} CONTENT "${content}")
  add_test(NAME ${T_NAME} COMMAND ${CMAKE_COMMAND} -DCHECK_FILE=${check_file} -P ${LL_CLI_CHECK_SCRIPT})
  if(T_PROPERTIES)
    set_tests_properties(${T_NAME} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()
