# The stage editor, headless: a recorded editing run builds a small stage from nothing (walls,
# a spawner, a goal, fixed and erasable lines), saves it in place of level 2's stage in a copy
# of the assets folder, and the game plays it to its clear; opened and saved again unchanged,
# it is the same file.
set(LL_EDIT_DATA ${CMAKE_BINARY_DIR}/editor-test)
set(LL_EDIT_ASSETS ${LL_EDIT_DATA}/assets)
set(LL_EDIT_ENV "DISPLAY=;WAYLAND_DISPLAY=")
set(LL_EDIT_FIXTURES ${CMAKE_CURRENT_LIST_DIR}/fixtures)

ll_cli_test(NAME editor.clean
            COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$0\" && cp -R \"$1\" \"$0/assets\""
                    ${LL_EDIT_DATA} ${CMAKE_SOURCE_DIR}/assets
            PROPERTIES FIXTURES_SETUP editor_clean)
ll_cli_test(NAME editor.builds_a_stage_from_nothing
            STDOUT "^{\"stage\":\"Mine\",\"objects\":8,\"undoSteps\":9,.*\"saved\":\"[^\"]*Stage_002[.]json\""
            COMMAND lifelines --assets ${LL_EDIT_ASSETS} --data-dir ${LL_EDIT_DATA}/build
                    edit --new Mine --replay ${LL_EDIT_FIXTURES}/edit_small_stage.jsonl
                    --save ${LL_EDIT_ASSETS}/Prefabs/Stage/Stage_002.json
            PROPERTIES FIXTURES_REQUIRED editor_clean FIXTURES_SETUP editor_built
                       ENVIRONMENT "${LL_EDIT_ENV}")
ll_cli_test(NAME editor.the_built_stage_plays_to_its_clear
            STDOUT "^{\"level\":2,\"template\":\"Stage_002\",\"result\":\"clear\""
            COMMAND lifelines --assets ${LL_EDIT_ASSETS} --data-dir ${LL_EDIT_DATA}/play --seed 11
                    play --headless --level 2
            PROPERTIES FIXTURES_REQUIRED editor_built ENVIRONMENT "${LL_EDIT_ENV}" TIMEOUT 300)
ll_cli_test(NAME editor.opened_and_saved_unchanged
            STDOUT "\"undoSteps\":0"
            COMMAND lifelines --assets ${LL_EDIT_ASSETS} --data-dir ${LL_EDIT_DATA}/again
                    edit --level 2 --replay ${LL_EDIT_FIXTURES}/edit_nothing.jsonl
                    --save ${LL_EDIT_DATA}/again.json
            PROPERTIES FIXTURES_REQUIRED editor_built FIXTURES_SETUP editor_again
                       ENVIRONMENT "${LL_EDIT_ENV}")
ll_cli_test(NAME editor.the_same_file
            COMMAND ${CMAKE_COMMAND} -E compare_files ${LL_EDIT_DATA}/again.json
                    ${LL_EDIT_ASSETS}/Prefabs/Stage/Stage_002.json
            PROPERTIES FIXTURES_REQUIRED editor_again)

# Play from here: the same run ending in p plays the stage in a game of its own and leaves the
# edit as it was (the same undo steps, the same file saved).
ll_cli_test(NAME editor.play_from_here_changes_nothing
            STDOUT "^{\"stage\":\"Mine\",\"objects\":8,\"undoSteps\":9,.*\"runs\":[[]{\"run\":\"play\",\"level\":[0-9]+,\"template\":\"Mine\",\"result\":\"clear\""
            COMMAND lifelines --assets ${LL_EDIT_ASSETS} --data-dir ${LL_EDIT_DATA}/played
                    edit --new Mine --replay ${LL_EDIT_FIXTURES}/edit_small_stage_play.jsonl
                    --save ${LL_EDIT_DATA}/played.json
            PROPERTIES FIXTURES_REQUIRED editor_built FIXTURES_SETUP editor_played
                       ENVIRONMENT "${LL_EDIT_ENV}" TIMEOUT 300)
ll_cli_test(NAME editor.play_from_here_saves_the_same_file
            COMMAND ${CMAKE_COMMAND} -E compare_files ${LL_EDIT_DATA}/played.json
                    ${LL_EDIT_ASSETS}/Prefabs/Stage/Stage_002.json
            PROPERTIES FIXTURES_REQUIRED editor_played)

# Bad command lines: one clear line, nothing written.
ll_cli_test(NAME editor.needs_a_stage EXIT 1
            STDERR "lifelines: edit: give the stage to edit: --level N or --new NAME"
            COMMAND lifelines --data-dir ${LL_EDIT_DATA}/bad edit
                    --replay ${LL_EDIT_FIXTURES}/edit_nothing.jsonl
            PROPERTIES ENVIRONMENT "${LL_EDIT_ENV}")
ll_cli_test(NAME editor.a_name_that_is_not_a_file_name EXIT 1
            STDERR "lifelines: edit: --new '[.][.]/x': a stage name is letters, digits"
            COMMAND lifelines --data-dir ${LL_EDIT_DATA}/bad edit --new ../x
                    --replay ${LL_EDIT_FIXTURES}/edit_nothing.jsonl
            PROPERTIES ENVIRONMENT "${LL_EDIT_ENV}")
ll_cli_test(NAME editor.headless_needs_a_run EXIT 1
            STDERR "lifelines: edit: without a window, give the editing run to play"
            COMMAND lifelines --data-dir ${LL_EDIT_DATA}/bad edit --level 1
            PROPERTIES ENVIRONMENT "${LL_EDIT_ENV}")
