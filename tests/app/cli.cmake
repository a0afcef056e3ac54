# Command-line checks of the lifelines executable: exit codes and what it prints.
set(LL_CLI_DATA ${CMAKE_BINARY_DIR}/cli-test-data)

add_test(NAME cli.help COMMAND lifelines --help)
set_tests_properties(cli.help PROPERTIES PASS_REGULAR_EXPRESSION "demo.*--data-dir|--data-dir.*demo")

add_test(NAME cli.unknown_option_fails COMMAND lifelines --no-such-option)
set_tests_properties(cli.unknown_option_fails PROPERTIES WILL_FAIL TRUE)

add_test(NAME cli.demo_rejects_zero_runners
         COMMAND lifelines --data-dir ${LL_CLI_DATA} demo --runners 0)
set_tests_properties(cli.demo_rejects_zero_runners PROPERTIES WILL_FAIL TRUE)

add_test(NAME cli.demo_runs COMMAND lifelines --data-dir ${LL_CLI_DATA} --seed 7 demo --runners 40
                                    --frames 120)
set_tests_properties(cli.demo_runs PROPERTIES PASS_REGULAR_EXPRESSION "\"runners\":40")
