# Command-line checks of the table tools: what they print and how they refuse bad input.
set(LL_TABLES_CLI_DATA ${CMAKE_BINARY_DIR}/cli-test-data-tables)
set(LL_TABLES_FIXTURES ${CMAKE_SOURCE_DIR}/tests/game/tables/fixtures)
set(LL_TABLES_CHECKS ${CMAKE_SOURCE_DIR}/tests/app/fixtures/tables-checks)

# ---- csv -------------------------------------------------------------------------------------

ll_cli_test(NAME cli.csv_decodes_euckr NO_STDERR "."
            STDOUT "\"encoding\": \"EUC-KR\".*\"Name\": \"가나다\""
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} csv
                    ${LL_TABLES_FIXTURES}/csv/korean_euckr.csv)

ll_cli_test(NAME cli.csv_types_cells
            STDOUT "\"Int\": 7,[ \r\n]*\"Float\": 1000\\.0,[ \r\n]*\"Text\": \"abc\""
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} csv ${LL_TABLES_FIXTURES}/csv/numbers.csv)

ll_cli_test(NAME cli.csv_missing_file_says_so EXIT 1 STDOUT "^$"
            STDERR "^lifelines: csv: no file [^\n]*nope\\.csv\n$"
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} csv ${LL_TABLES_FIXTURES}/csv/nope.csv)

# Bytes 0x80 to 0x9F belong to no EUC-KR character: replaced and warned about.
ll_cli_test(NAME cli.csv_replaces_euckr_c1_bytes
            STDOUT "\"replacedSequences\": 2,.*\"A\": \"x�y�\""
            STDERR "^lifelines: csv: warning: [^\n]*c1\\.csv: 2 byte sequence\\(s\\) that are not EUC-KR \\(first at byte 3\\) read as U\\+FFFD\n$"
            COMMAND sh -c [=[mkdir -p "$1" && printf 'A\nx\205y\237\n' > "$1/c1.csv" && "$0" --data-dir "$1" csv "$1/c1.csv"]=]
                    $<TARGET_FILE:lifelines> ${LL_TABLES_CLI_DATA})

# A blank line between rows: the rows after it are not read, and the tool says where.
ll_cli_test(NAME cli.csv_warns_about_a_blank_line_that_ends_the_table
            STDOUT "\"rows\": \\[[ \r\n]*{[ \r\n]*\"A\": 1,[ \r\n]*\"B\": 2[ \r\n]*}[ \r\n]*\\]"
            STDERR "^lifelines: csv: warning: [^\n]*blank\\.csv: line 3 is blank and ends the table, so the 2 row\\(s\\) after it are not read. remove the blank line\n$"
            COMMAND sh -c [=[mkdir -p "$1" && printf 'A,B\n1,2\n\n3,4\n5,6\n' > "$1/blank.csv" && "$0" --data-dir "$1" csv "$1/blank.csv"]=]
                    $<TARGET_FILE:lifelines> ${LL_TABLES_CLI_DATA})

# 100,000 columns in well under the time limit: the rows are built in time linear in the
# columns (it took minutes when each cell's key was searched among those before it).
ll_cli_test(NAME cli.csv_of_a_hundred_thousand_columns
            STDOUT "\"c99999\": 99999,[ \r\n]*\"x\": 0[ \r\n]*}[ \r\n]*][ \r\n]*}[ \r\n]*$"
            PROPERTIES TIMEOUT 40
            COMMAND sh -c [=[mkdir -p "$1" && seq -s, -f c%.0f 0 99999 | tr -d '\n' > "$1/wide.csv" &&
                           echo ,x >> "$1/wide.csv" &&
                           seq -s, 0 99999 | tr -d '\n' >> "$1/wide.csv" &&
                           echo ,0 >> "$1/wide.csv" || exit 91
                           "$0" --data-dir "$1" csv "$1/wide.csv" > "$1/wide.json" || exit $?
                           tail -c 200 "$1/wide.json"]=]
                    $<TARGET_FILE:lifelines> ${LL_TABLES_CLI_DATA})

# ---- tables ----------------------------------------------------------------------------------

# The shipped tables hold nothing to warn about, so the strict check passes.
ll_cli_test(NAME cli.tables_shipped_pass_the_strict_check NO_STDERR "."
            STDOUT "\"maxStageCount\": [1-9][0-9]*,"
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables --strict)

ll_cli_test(NAME cli.tables_from_assets STDOUT "\"maxStageCount\": 5,"
            STDERR "^lifelines: tables: warning: Table/Table_Config: row 15 \\(line 16\\): unknown key \"Comment\", ignored\n$"
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables
                    --assets ${LL_TABLES_FIXTURES}/tables)

ll_cli_test(NAME cli.tables_strict_makes_warnings_errors EXIT 1 STDOUT "\"maxStageCount\": 5,"
            STDERR "^lifelines: tables: warning: [^\n]*\"Comment\", ignored\nlifelines: tables: 1 warning\\(s\\), and --strict makes them errors\n$"
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables --strict
                    --assets ${LL_TABLES_FIXTURES}/tables)

# The error that stops start-up, said once (the loader's log line is not repeated).
ll_cli_test(NAME cli.tables_malformed_names_table_row_column EXIT 1 STDOUT "^$"
            STDERR "^lifelines: tables: Table/Table_Stage: row 2 \\(line 3\\), column \"Reward\": \"lots\" is not a whole number\n$"
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables
                    --assets ${LL_TABLES_FIXTURES}/malformed)

ll_cli_test(NAME cli.tables_missing_assets_fails EXIT 1 STDOUT "^$"
            STDERR "^lifelines: tables: no Table folder in [^\n]*no-such-folder\n$"
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables
                    --assets ${LL_TABLES_FIXTURES}/no-such-folder)

# What a designer should look at, one line each; the tables still load (exit 0).
ll_cli_test(NAME cli.tables_check_the_configuration_bundles_and_types
            STDOUT "\"characterDictionary\": {.*\"42\": {[^}]*\"name\": \"Robot\""
            STDERR "^lifelines: tables: warning: Table/Table_Config: row 1 \\(line 2\\): unknown key \"InitGld\", ignored \\(did you mean \"InitGold\"\\?\\)
lifelines: tables: warning: Table/Table_Config: no \"InitGold\" row \\(0 is used\\)
lifelines: tables: warning: Table/Table_Config: InitCharacter 7 is not in Table/Table_Character
lifelines: tables: warning: Table/Table_Config: the star shares 0.3 / 0.3 / 0.9 do not rise
lifelines: tables: warning: Table/Table_Config: the video reward weights add up to 95, not 100 \\(the rest goes to x2\\)
lifelines: tables: warning: Table/Table_StageOrder: order A, level 4: bundle 3 follows bundle 1 \\(numbers rise by one\\)
lifelines: tables: warning: Table/Table_Character: the row of type 42 \\(\"Robot\"\\) is kept, but nothing looks it up
$"
            COMMAND lifelines --data-dir ${LL_TABLES_CLI_DATA} tables --assets ${LL_TABLES_CHECKS})

# Tables made from the fixture tables with one file replaced: $2 is the new file's name, $3 its
# text (printf format).
set(LL_TABLES_EDIT [=[rm -rf "$1/assets" && mkdir -p "$1/assets" && cp -r "$4/Table" "$1/assets/" &&
                      printf "$3" > "$1/assets/Table/$2.csv" || exit 91
                      "$0" --data-dir "$1" tables --assets "$1/assets"]=])

# A stray blank line in the character table used to drop the rows after it without a word.
ll_cli_test(NAME cli.tables_warn_about_a_blank_line_that_ends_a_table
            STDOUT "\"characterDictionary\": {[ \r\n]*\"human\": {[^}]*}[ \r\n]*},"
            STDERR "lifelines: tables: warning: Table/Table_Character: line 3 is blank and ends the table, so the 2 row\\(s\\) after it are not read"
            COMMAND sh -c "${LL_TABLES_EDIT}" $<TARGET_FILE:lifelines> ${LL_TABLES_CLI_DATA}/blank
                    Table_Character
                    "Type,ShopNo,ShopCategory,Premium,SpeedRatio,Name,Price\\nhuman,0,0,0,1.0,Runner,0\\n\\npenguin,1,1,1,0.9,Penguin,-1\\n3,-1,0,0,0.8,Zombie,0\\n"
                    ${LL_TABLES_FIXTURES}/tables)

# A negative video weight is refused when the table is built.
ll_cli_test(NAME cli.tables_refuse_a_negative_video_weight EXIT 1 STDOUT "^$"
            STDERR "^lifelines: tables: Table/Table_Config: row 2 \\(line 3\\), column \"Value\": the weight -30 is negative\n$"
            COMMAND sh -c "${LL_TABLES_EDIT}" $<TARGET_FILE:lifelines> ${LL_TABLES_CLI_DATA}/negative
                    Table_Config "Type,Value\\nVideoRewardX2,50\\nVideoRewardX3,-30\\n"
                    ${LL_TABLES_FIXTURES}/tables)
