# Command-line checks of the lifelines executable: exit codes and what it prints.
set(LL_CLI_DATA ${CMAKE_BINARY_DIR}/cli-test-data)

ll_cli_test(NAME cli.help STDOUT "demo.*--data-dir|--data-dir.*demo" COMMAND lifelines --help)

ll_cli_test(NAME cli.unknown_option_fails EXIT 2 STDERR "not expected: --no-such-option"
            COMMAND lifelines --no-such-option)

ll_cli_test(NAME cli.demo_rejects_zero_runners EXIT 2 STDERR "--runners: Value 0 not in range"
            COMMAND lifelines --data-dir ${LL_CLI_DATA} demo --runners 0)

ll_cli_test(NAME cli.demo_runs STDOUT "\"runners\":40"
            COMMAND lifelines --data-dir ${LL_CLI_DATA} --seed 7 demo --runners 40 --frames 120)
