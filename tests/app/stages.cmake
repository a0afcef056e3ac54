# The shipped stages, played headless as a new player: each level of stage order A with its
# solution replay must clear, and with no input at all must not. Then `lifelines validate` on the
# shipped assets (clean), and on a broken copy (one line per fault, naming file, object and
# field; exit 1).
set(LL_STAGES_DATA ${CMAKE_BINARY_DIR}/stages-test)
set(LL_STAGES_ENV "DISPLAY=;WAYLAND_DISPLAY=")

ll_cli_test(NAME stages.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_STAGES_DATA}
            PROPERTIES FIXTURES_SETUP stages_clean)

# Level N of order A is the N-th row of the stage order's first column. The list is read when
# CMake configures, so a change to the table configures again.
set(LL_STAGE_ORDER_FILE ${PROJECT_SOURCE_DIR}/assets/Table/Table_StageOrder.csv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LL_STAGE_ORDER_FILE})
file(STRINGS ${LL_STAGE_ORDER_FILE} LL_STAGE_ORDER)
list(POP_FRONT LL_STAGE_ORDER)
set(level 0)
foreach(row ${LL_STAGE_ORDER})
  string(REGEX MATCH "^[^,]+" prefab "${row}")
  string(STRIP "${prefab}" prefab)
  if(prefab STREQUAL "")
    break()
  endif()
  math(EXPR level "${level} + 1")
  ll_cli_test(NAME stages.${prefab}.solution_clears
              STDOUT "\"level\":${level},\"template\":\"${prefab}\",\"result\":\"clear\""
              COMMAND lifelines --data-dir ${LL_STAGES_DATA}/${prefab}-solution play --headless
                      --level ${level} --replay
                      ${PROJECT_SOURCE_DIR}/assets/Replays/${prefab}.jsonl
              PROPERTIES FIXTURES_REQUIRED stages_clean ENVIRONMENT "${LL_STAGES_ENV}"
                         TIMEOUT 300)
  ll_cli_test(NAME stages.${prefab}.no_input_does_not_clear
              STDOUT "\"level\":${level},\"template\":\"${prefab}\",\"result\":\"fail\""
              COMMAND lifelines --data-dir ${LL_STAGES_DATA}/${prefab}-idle --seed 5 play
                      --headless --level ${level} --until-result
              PROPERTIES FIXTURES_REQUIRED stages_clean ENVIRONMENT "${LL_STAGES_ENV}"
                         TIMEOUT 300)
endforeach()

ll_cli_test(NAME validate.shipped_assets_are_clean STDOUT "^$" NO_STDERR "."
            COMMAND lifelines --data-dir ${LL_STAGES_DATA}/validate validate
            PROPERTIES FIXTURES_REQUIRED stages_clean ENVIRONMENT "${LL_STAGES_ENV}"
                       TIMEOUT 600)

# A copy of the shipped assets cut down to the first three levels, with faults put in: a goal
# that needs nobody, a stray file, a solution that draws nothing, a missing solution, a stage
# row whose template is gone.
set(LL_BROKEN [=[set -e
  rm -rf "$1" "$1-data" && mkdir -p "$1" && cp -r "$2/." "$1/"
  cd "$1"
  printf 'No,Prefab,Reward,RetryAlarm\n1,Stage_001,42,10\n2,Stage_002,44,10\n3,Stage_003,46,10\n4,Stage_Gone,48,10\n' > Table/Table_Stage.csv
  printf 'TypeA,TypeB,BundleA,BundleB\nStage_001,Stage_001,1,1\nStage_002,Stage_002,2,2\nStage_003,Stage_003,3,3\n' > Table/Table_StageOrder.csv
  sed -i 's/"PassCount": 6/"PassCount": 0/' Prefabs/Stage/Stage_001.json
  echo notes > Prefabs/Stage/notes.txt
  head -1 Replays/Stage_002.jsonl > Replays/Stage_002.tmp && mv Replays/Stage_002.tmp Replays/Stage_002.jsonl
  rm Replays/Stage_003.jsonl
  set +e
  "$0" --data-dir "$1-data" --assets "$1" validate
  echo "exit $?"]=])
ll_cli_test(NAME validate.names_file_object_and_field
            STDOUT "^Table/Table_Stage.csv: No 4: Prefab: no stage template Prefabs/Stage/Stage_Gone.json
Prefabs/Stage/Stage_001.json: Stage 1/Objects/Goal: Goal.PassCount: must be from 1 to 1000 runners \\(is 0\\)
Prefabs/Stage/notes.txt: not a kind of file the game reads here
Replays/Stage_001.jsonl: the game stopped while playing it: lifelines: play: GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage 1/Objects/Goal: Goal.PassCount: must be from 1 to 1000 runners \\(is 0\\)
Replays/Stage_002.jsonl: does not clear Stage_002: the result is fail after [0-9]+ frames; [0-9]+ arrivals against a demand of [0-9]+; lost: [0-9]+ [a-z][^\n]*
Replays/Stage_003.jsonl: level 3 \\(Stage_003\\) has no solution replay
exit 1\n$"
            COMMAND sh -c "${LL_BROKEN}" $<TARGET_FILE:lifelines> ${LL_STAGES_DATA}/broken
                    ${PROJECT_SOURCE_DIR}/assets
            PROPERTIES FIXTURES_REQUIRED stages_clean ENVIRONMENT "${LL_STAGES_ENV}"
                       TIMEOUT 600)

# An eraser map written as docs/stage-format.md shows it (EraserMap and an erasableLine group)
# validates clean: its stage is made with the tables, as in play, so its lines find the pen.
set(LL_ERASER [=[set -e
  rm -rf "$1" "$1-data" && mkdir -p "$1" && cp -r "$2/." "$1/"
  cd "$1"
  sed -i 's/"type": "StageManager",/"type": "StageManager", "EraserMap": true, "erasableLine": {"ref": "ErasableLines"},/' Prefabs/Stage/Stage_001.json
  sed -i '/^  "children": /a {"name": "ErasableLines", "children": [{"name": "Line01", "tag": "Line", "components": [{"type": "LineRenderer", "positions": [[-1.5, 0.5], [1.5, -0.5]], "widthCurve": [[0, 0.1], [1, 0.1]]}, {"type": "EdgeCollider2D", "points": [[-1.5, 0.5], [1.5, -0.5]]}, {"type": "Line", "pointList": [[-1.5, 0.5], [1.5, -0.5]]}]}]},' Prefabs/Stage/Stage_001.json
  grep -q '"EraserMap": true' Prefabs/Stage/Stage_001.json
  set +e
  "$0" --data-dir "$1-data" --assets "$1" validate --skip-replays
  echo "exit $?"]=])
ll_cli_test(NAME validate.an_eraser_map_is_made_with_the_pen_table STDOUT "^exit 0\n$"
            COMMAND sh -c "${LL_ERASER}" $<TARGET_FILE:lifelines> ${LL_STAGES_DATA}/eraser
                    ${PROJECT_SOURCE_DIR}/assets
            PROPERTIES FIXTURES_REQUIRED stages_clean ENVIRONMENT "${LL_STAGES_ENV}"
                       TIMEOUT 600)

# A new player clears levels 1 to 5 with their shipped solutions, one run of the game after the
# other on the same data folder: `save show` then holds three stars for each of them, 15 in all,
# and the saved level 6.
set(LL_FIVE_LEVELS [=[rm -rf "$1" && mkdir -p "$1" || exit 90
  for level in 1 2 3 4 5
  do
    template=$(sed -n "$((level + 1))p" "$2/Table/Table_StageOrder.csv" | cut -d, -f1)
    "$0" --data-dir "$1" play --headless --level $level --replay "$2/Replays/$template.jsonl" |
      grep -o '"level":[0-9]*,"template":"[^"]*","result":"[a-z]*"' || exit 91
  done
  "$0" --data-dir "$1" save show | grep -o '"currentStageNo":[0-9]*\|"star":[0-9]*\|"stageStarList":\[[0-9,]*\]']=])
ll_cli_test(NAME stages.a_new_player_clears_levels_1_to_5_with_fifteen_stars
            STDOUT "^\"level\":1,\"template\":\"Stage_001\",\"result\":\"clear\"
\"level\":2,\"template\":\"Stage_002\",\"result\":\"clear\"
\"level\":3,\"template\":\"Stage_003\",\"result\":\"clear\"
\"level\":4,\"template\":\"Stage_004\",\"result\":\"clear\"
\"level\":5,\"template\":\"Stage_005\",\"result\":\"clear\"
\"currentStageNo\":6
\"star\":15
\"stageStarList\":\\[3,3,3,3,3\\]\n$"
            COMMAND sh -c "${LL_FIVE_LEVELS}" $<TARGET_FILE:lifelines> ${LL_STAGES_DATA}/five-levels
                    ${PROJECT_SOURCE_DIR}/assets
            PROPERTIES FIXTURES_REQUIRED stages_clean ENVIRONMENT "${LL_STAGES_ENV}"
                       TIMEOUT 600)
