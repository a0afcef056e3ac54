# Command-line checks of the table tools: what they print and how they refuse bad input.
set(LL_TABLES_CLI_DATA ${CMAKE_BINARY_DIR}/cli-test-data-tables)
set(LL_TABLES_FIXTURES ${CMAKE_SOURCE_DIR}/tests/game/tables/fixtures)

add_test(NAME cli.csv_decodes_euckr
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} csv
                 ${LL_TABLES_FIXTURES}/csv/korean_euckr.csv)
set_tests_properties(cli.csv_decodes_euckr PROPERTIES
                     PASS_REGULAR_EXPRESSION "\"encoding\": \"EUC-KR\".*\"Name\": \"가나다\"")

add_test(NAME cli.csv_types_cells
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} csv ${LL_TABLES_FIXTURES}/csv/numbers.csv)
set_tests_properties(cli.csv_types_cells PROPERTIES
                     PASS_REGULAR_EXPRESSION "\"Int\": 7,[ \r\n]*\"Float\": 1000\\.0,[ \r\n]*\"Text\": \"abc\"")

add_test(NAME cli.csv_missing_file_fails
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} csv ${LL_TABLES_FIXTURES}/csv/nope.csv)
set_tests_properties(cli.csv_missing_file_fails PROPERTIES WILL_FAIL TRUE)

add_test(NAME cli.csv_missing_file_says_so
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} csv ${LL_TABLES_FIXTURES}/csv/nope.csv)
set_tests_properties(cli.csv_missing_file_says_so PROPERTIES
                     PASS_REGULAR_EXPRESSION "no file [^\n]*nope\\.csv")

add_test(NAME cli.tables_shipped
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables)
set_tests_properties(cli.tables_shipped PROPERTIES
                     PASS_REGULAR_EXPRESSION "\"maxStageCount\": [4-9][0-9],")

add_test(NAME cli.tables_from_assets
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables
                 --assets ${LL_TABLES_FIXTURES}/tables)
set_tests_properties(cli.tables_from_assets PROPERTIES
                     PASS_REGULAR_EXPRESSION "\"maxStageCount\": 5,")

add_test(NAME cli.tables_malformed_fails
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables
                 --assets ${LL_TABLES_FIXTURES}/malformed)
set_tests_properties(cli.tables_malformed_fails PROPERTIES WILL_FAIL TRUE)

add_test(NAME cli.tables_malformed_names_table_row_column
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables
                 --assets ${LL_TABLES_FIXTURES}/malformed)
set_tests_properties(cli.tables_malformed_names_table_row_column PROPERTIES
                     PASS_REGULAR_EXPRESSION
                     "Table/Table_Stage: row 2 \\(line 3\\), column \"Reward\": \"lots\"")

add_test(NAME cli.tables_missing_assets_fails
         COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables
                 --assets ${LL_TABLES_FIXTURES}/no-such-folder)
set_tests_properties(cli.tables_missing_assets_fails PROPERTIES WILL_FAIL TRUE)
