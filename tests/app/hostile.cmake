# Hostile and careless input to `lifelines play`: a stage or tables that cannot be played end
# the play at once with exit 1 and one line naming what is wrong (never 36,000 empty frames and
# a "none" result), and options that name no level or frame are refused.
set(LL_HOSTILE_DATA ${CMAKE_BINARY_DIR}/hostile-test)
set(LL_HOSTILE_ENV "DISPLAY=;WAYLAND_DISPLAY=")

ll_cli_test(NAME hostile.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_HOSTILE_DATA}
            PROPERTIES FIXTURES_SETUP hostile_clean)

# name | shell that breaks the copied assets (in the assets folder; S is Stage_001.json) | the
# one line on stderr after "lifelines: play: "
set(LL_HOSTILE_STAGES
    "empty_stage|: > $S|GameManager: level 1: Prefabs/Stage/Stage_001.json:1:1: JSON syntax error"
    "not_json|printf '{\"name\": ' > $S|GameManager: level 1: Prefabs/Stage/Stage_001.json:1:10: JSON syntax error"
    "not_a_number|sed -i 's/\"CreateCount\": 10/\"CreateCount\": NaN/' $S|GameManager: level 1: Prefabs/Stage/Stage_001.json:[0-9]+:[0-9]+: JSON syntax error"
    "nested_too_deep|{ i=0\n while [ $i -lt 300 ]\n do printf '{\"children\": [' && i=$((i+1))\n done\n printf '{}'\n while [ $i -gt 0 ]\n do printf ']}' && i=$((i-1))\n done\n } > $S|GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage_001/children.0./[^\n]*: objects are nested deeper than 256 levels"
    "no_stage_manager|printf '{\"components\": [{\"type\": \"ObjectManager\"}]}' > $S|GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage_001: the root has no StageManager"
    "billion_runners|sed -i 's/\"CreateCount\": 10/\"CreateCount\": 1000000000/' $S|GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage 1/Spawner: SpawnManager.SpawnData.0..CreateCount: must be at most 1000 runners .is 1000000000."
    "colliders|{ printf '{\"name\": \"Stage_001\", \"children\": ['\n i=0\n while [ $i -lt 2001 ]\n do printf '{\"components\": [{\"type\": \"BoxCollider2D\"}]},' && i=$((i+1))\n done\n printf '{}]}'\n } > $S|GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage_001: Collider2D: the stage makes 2001 colliders. a stage makes at most 2000"
    "goal_for_nobody|sed -i 's/\"PassCount\": 6/\"PassCount\": 0/' $S|GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage 1/Objects/Goal: Goal.PassCount: must be from 1 to 1000 runners .is 0."
    "goal_below_nobody|sed -i 's/\"PassCount\": 6/\"PassCount\": -1/' $S|GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage 1/Objects/Goal: Goal.PassCount: must be from 1 to 1000 runners .is -1."
    "endless_delay|sed -i 's/\"Delay\": 0.12/\"Delay\": 1e38/' $S|GameManager: level 1: Prefabs/Stage/Stage_001.json: Stage 1/Spawner: SpawnManager.Delay: must be from 0 to 60 seconds .is 1e.38."
    "broken_tables|printf 'No,Prefab\\n1,\\n' > Table/Table_Stage.csv|the game cannot start: Table/Table_Stage: row 1 .line 2., column \"Reward\": missing")
foreach(entry ${LL_HOSTILE_STAGES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 breaking)
  list(GET parts 2 message)
  ll_cli_test(NAME hostile.play_${name}
              EXIT 1
              STDOUT "^$"
              STDERR "^lifelines: play: ${message}[^\n]*\n$"
              PROPERTIES FIXTURES_REQUIRED hostile_clean ENVIRONMENT "${LL_HOSTILE_ENV}"
              COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && cp -r \"$2\" \"$1/assets\" && cd \"$1/assets\" && S=Prefabs/Stage/Stage_001.json || exit 9
                             ${breaking}
                             [ $? = 0 ] || exit 9
                             exec \"$0\" --data-dir \"$1/data\" --assets \"$1/assets\" play --headless"
                      $<TARGET_FILE:lifelines> ${LL_HOSTILE_DATA}/${name} ${CMAKE_SOURCE_DIR}/assets)
endforeach()

# Levels are the stage rows the game ships, numbers are decimal, and a tap lies inside the play.
ll_cli_test(NAME hostile.level_without_a_stage_row EXIT 1 STDOUT "^$"
            STDERR "^lifelines: play: --level 51: there is no such level [(]the levels are 1 to [0-9]+[)]\n$"
            COMMAND lifelines --data-dir ${LL_HOSTILE_DATA}/level play --headless --level 51
            PROPERTIES FIXTURES_REQUIRED hostile_clean ENVIRONMENT "${LL_HOSTILE_ENV}")
foreach(number 010 008)
  string(REGEX REPLACE "^0+" "" level ${number})
  ll_cli_test(NAME hostile.level_${number}_is_decimal
              STDOUT "^{\"level\":${level},\"template\":\"Stage_${number}\""
              COMMAND lifelines --data-dir ${LL_HOSTILE_DATA}/level-${number} play --headless
                      --level ${number} --frames 5
              PROPERTIES FIXTURES_REQUIRED hostile_clean ENVIRONMENT "${LL_HOSTILE_ENV}")
endforeach()
ll_cli_test(NAME hostile.hex_level_is_refused EXIT 2 STDOUT "^$"
            STDERR "^lifelines: --level: '0x10' is not a whole decimal number\n$"
            COMMAND lifelines --data-dir ${LL_HOSTILE_DATA}/hex play --headless --level 0x10)
ll_cli_test(NAME hostile.tap_after_the_last_frame EXIT 1 STDOUT "^$"
            STDERR "^lifelines: play: --tap 50:100,100 is at frame 50, after the last frame [(]10[)]\n$"
            COMMAND lifelines --data-dir ${LL_HOSTILE_DATA}/tap play --headless --frames 10
                    --tap 50:100,100)

# A recording whose first event is a quit ends the play quietly: no error line on the way.
ll_cli_test(NAME hostile.replay_that_quits_at_once
            STDOUT "\"result\":\"none\",\"frames\":1,"
            NO_STDERR "error"
            COMMAND sh -c [=[mkdir -p "$1" && printf '%s\n%s\n' \
                               '{"format":"lifelines-replay","version":1,"seed":7,"screen":[1080,2340]}' \
                               '{"frame":1,"kind":"quit"}' > "$1/quit.jsonl" || exit 9
                             exec "$0" --data-dir "$1/data" play --headless --replay "$1/quit.jsonl"]=]
                    $<TARGET_FILE:lifelines> ${LL_HOSTILE_DATA}/quit
            PROPERTIES FIXTURES_REQUIRED hostile_clean ENVIRONMENT "${LL_HOSTILE_ENV}")
