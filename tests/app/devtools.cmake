# The level designer's tools in `lifelines play`, headless: the debug view in screenshots, and
# saving a played attempt as its stage's solution replay in a copy of the assets folder.
set(LL_TOOLS_DATA ${CMAKE_BINARY_DIR}/devtools-test)
set(LL_TOOLS_ASSETS ${LL_TOOLS_DATA}/assets)
set(LL_TOOLS_ENV "DISPLAY=;WAYLAND_DISPLAY=")

ll_cli_test(NAME devtools.clean
            COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && cp -R \"$1\" \"$0/assets\" && rm \"$0/assets/Replays/Stage_002.jsonl\""
                    ${LL_TOOLS_DATA} ${CMAKE_SOURCE_DIR}/assets
            PROPERTIES FIXTURES_SETUP devtools_clean)

# The same frame with and without the debug view: the pictures differ.
ll_cli_test(NAME devtools.plain_screenshot
            COMMAND lifelines --data-dir ${LL_TOOLS_DATA}/plain --seed 5 play --level 2
                    --frames 200 --screenshot ${LL_TOOLS_DATA}/plain.png
            PROPERTIES FIXTURES_REQUIRED devtools_clean FIXTURES_SETUP devtools_plain
                       ENVIRONMENT "${LL_TOOLS_ENV}")
ll_cli_test(NAME devtools.debug_draw_screenshot
            COMMAND lifelines --data-dir ${LL_TOOLS_DATA}/debug --seed 5 play --level 2
                    --frames 200 --debug-draw --screenshot ${LL_TOOLS_DATA}/debug.png
            PROPERTIES FIXTURES_REQUIRED devtools_clean FIXTURES_SETUP devtools_debug
                       ENVIRONMENT "${LL_TOOLS_ENV}")
ll_cli_test(NAME devtools.debug_draw_changes_the_picture EXIT 1
            COMMAND ${CMAKE_COMMAND} -E compare_files ${LL_TOOLS_DATA}/plain.png
                    ${LL_TOOLS_DATA}/debug.png
            PROPERTIES FIXTURES_REQUIRED "devtools_plain;devtools_debug")

# The shipped solution of level 2 played again and saved in place of the (removed) one; the
# saved file clears the stage when played as validate plays it.
ll_cli_test(NAME devtools.save_a_cleared_attempt
            STDOUT "\"result\":\"clear\".*\"solution\":{\"saved\":true,\"message\":\"saved the attempt as [^\"]*Replays/Stage_002[.]jsonl\"}"
            COMMAND lifelines --assets ${LL_TOOLS_ASSETS} --data-dir ${LL_TOOLS_DATA}/save
                    play --headless --level 2 --replay ${CMAKE_SOURCE_DIR}/assets/Replays/Stage_002.jsonl
                    --save-solution
            PROPERTIES FIXTURES_REQUIRED devtools_clean FIXTURES_SETUP devtools_saved
                       ENVIRONMENT "${LL_TOOLS_ENV}" TIMEOUT 300)
ll_cli_test(NAME devtools.the_saved_solution_clears
            STDOUT "^{\"level\":2,\"template\":\"Stage_002\",\"result\":\"clear\""
            COMMAND lifelines --assets ${LL_TOOLS_ASSETS} --data-dir ${LL_TOOLS_DATA}/check
                    play --headless --level 2 --replay ${LL_TOOLS_ASSETS}/Replays/Stage_002.jsonl
            PROPERTIES FIXTURES_REQUIRED devtools_saved ENVIRONMENT "${LL_TOOLS_ENV}" TIMEOUT 300)

# An attempt with no lines fails: nothing is written, and the summary says why.
ll_cli_test(NAME devtools.a_failed_attempt_is_not_saved
            STDOUT "\"result\":\"fail\".*\"solution\":{\"saved\":false,\"message\":\"save: the attempt at Stage_003 failed; only an attempt that cleared is saved\"}"
            COMMAND lifelines --assets ${LL_TOOLS_ASSETS} --data-dir ${LL_TOOLS_DATA}/fail
                    --seed 3 play --headless --level 3 --save-solution
            PROPERTIES FIXTURES_REQUIRED devtools_clean ENVIRONMENT "${LL_TOOLS_ENV}" TIMEOUT 300)

# The attempt played was itself a fresh game's, so moving it to a fresh game's frames moves it
# nowhere: the saved file is the shipped one, byte for byte. A change to how long start-up takes
# shows here first (WindowTools::FRESH_START_FRAME).
ll_cli_test(NAME devtools.a_fresh_games_attempt_is_saved_as_it_was_played
            COMMAND ${CMAKE_COMMAND} -E compare_files ${LL_TOOLS_ASSETS}/Replays/Stage_002.jsonl
                    ${CMAKE_SOURCE_DIR}/assets/Replays/Stage_002.jsonl
            PROPERTIES FIXTURES_REQUIRED devtools_saved)

# A clear by the developer's C key is no solution.
ll_cli_test(NAME devtools.a_clear_by_the_c_key_is_not_saved
            STDOUT "\"result\":\"clear\".*\"solution\":{\"saved\":false,\"message\":\"save: the attempt at Stage_004 was ended with the C key; only an attempt played to its clear is saved\"}"
            COMMAND lifelines --assets ${LL_TOOLS_ASSETS} --data-dir ${LL_TOOLS_DATA}/ckey
                    play --headless --level 4
                    --replay ${CMAKE_SOURCE_DIR}/tests/app/fixtures/replays/clear-key.jsonl
                    --save-solution
            PROPERTIES FIXTURES_REQUIRED devtools_clean ENVIRONMENT "${LL_TOOLS_ENV}" TIMEOUT 300)
