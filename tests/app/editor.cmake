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

# Solve and balance beside the editor: the run asks for both at once; balance waits for the solve,
# then measures the solution it found (its row has the solution's plays, not "no solution
# replay"), and the found strokes are on the field. The edit is untouched. (The small stage
# clears with little drawn, so even a short search finds a solution.)
ll_cli_test(NAME editor.solve_then_balance_in_the_background
            STDOUT "^{\"stage\":\"Mine\",\"objects\":8,\"undoSteps\":9,\"message\":\"balance: solution [0-2]/2, .*\"runs\":[[]{\"run\":\"solve\",.*\"strokes\":[1-9].*{\"run\":\"balance\",.*\"solution\":{\"clears\":[0-2],\"plays\":2.*\"strokesShown\":[1-9]"
            COMMAND lifelines --assets ${LL_EDIT_ASSETS} --data-dir ${LL_EDIT_DATA}/solved
                    edit --new Mine --replay ${LL_EDIT_FIXTURES}/edit_small_stage_solve.jsonl
                    --solve-max-plays 8 --jobs 2 --balance-seeds 2 --balance-attempts 2
            PROPERTIES FIXTURES_REQUIRED editor_built ENVIRONMENT "${LL_EDIT_ENV}" TIMEOUT 600)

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

# The stage of the editor's loop (docs/stage-format.md, "Making a stage in the editor"), made
# only in the editor by a recorded run: walls, a spawner tuned in the inspector, spikes, a
# portal, a goal that needs 9 and a fixed line drawn with the pencil, saved with its rows in a
# copy of the assets cut to their first forty levels (so it is level 41 however many ship). It
# validates, the solution the editor's solve found for it clears it, and doing nothing fails.
set(LL_EDIT_NEW ${CMAKE_BINARY_DIR}/editor-new-test)
set(LL_EDIT_NEW_SETUP [=[set -eu
  if [ "$(basename "$0")" != editor-new-test ]
  then echo "refusing to clear $0" && exit 1
  fi
  rm -rf "$0" && mkdir -p "$0" && cp -r "$1/assets" "$0/assets"
  for t in Table_Stage Table_StageOrder
  do head -n 41 "$0/assets/Table/$t.csv" > "$0/t.csv" && mv "$0/t.csv" "$0/assets/Table/$t.csv"
  done]=])
ll_cli_test(NAME editor.new_stage_setup
            COMMAND sh -c "${LL_EDIT_NEW_SETUP}" ${LL_EDIT_NEW} ${PROJECT_SOURCE_DIR}
            PROPERTIES FIXTURES_SETUP editor_new_clean)
ll_cli_test(NAME editor.new_stage_made_in_the_editor
            STDOUT "^{\"stage\":\"Meadow\",\"objects\":9,.*\"message\":\"saved [^\"]*Meadow[.]json as level 41: Table_Stage 41,Meadow,122,20, Table_StageOrder Meadow,Meadow,18,18\""
            COMMAND lifelines --assets ${LL_EDIT_NEW}/assets --data-dir ${LL_EDIT_NEW}/edit
                    edit --new Meadow --replay ${LL_EDIT_FIXTURES}/edit_new_stage.jsonl
                    --save ${LL_EDIT_NEW}/assets/Prefabs/Stage/Meadow.json --add-rows
            PROPERTIES FIXTURES_REQUIRED editor_new_clean FIXTURES_SETUP editor_new_made
                       ENVIRONMENT "${LL_EDIT_ENV}")
# The solution ships beside the stage (the editor's t, or --add-rows after an f, writes it).
ll_cli_test(NAME editor.new_stage_solution_in_place
            COMMAND ${CMAKE_COMMAND} -E copy ${LL_EDIT_FIXTURES}/edit_new_stage_solution.jsonl
                    ${LL_EDIT_NEW}/assets/Replays/Meadow.jsonl
            PROPERTIES FIXTURES_REQUIRED editor_new_made FIXTURES_SETUP editor_new_solved)
ll_cli_test(NAME editor.new_stage_validates STDOUT "^$"
            COMMAND lifelines --assets ${LL_EDIT_NEW}/assets --data-dir ${LL_EDIT_NEW}/v
                    validate --skip-replays
            PROPERTIES FIXTURES_REQUIRED editor_new_solved ENVIRONMENT "${LL_EDIT_ENV}")
ll_cli_test(NAME editor.new_stage_clears_with_its_solution
            STDOUT "^{\"level\":41,\"template\":\"Meadow\",\"result\":\"clear\""
            COMMAND lifelines --assets ${LL_EDIT_NEW}/assets --data-dir ${LL_EDIT_NEW}/p1
                    play --headless --level 41
                    --replay ${LL_EDIT_FIXTURES}/edit_new_stage_solution.jsonl
            PROPERTIES FIXTURES_REQUIRED editor_new_made ENVIRONMENT "${LL_EDIT_ENV}"
                       TIMEOUT 300)
ll_cli_test(NAME editor.new_stage_fails_with_no_input
            STDOUT "^{\"level\":41,\"template\":\"Meadow\",\"result\":\"fail\""
            COMMAND lifelines --assets ${LL_EDIT_NEW}/assets --data-dir ${LL_EDIT_NEW}/p2 --seed 3
                    play --headless --level 41
            PROPERTIES FIXTURES_REQUIRED editor_new_made ENVIRONMENT "${LL_EDIT_ENV}"
                       TIMEOUT 300)
