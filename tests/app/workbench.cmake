# The designer's commands: replays that carry their stage (recorded, played without --level, on
# a scratch profile), `balance` agreeing with single plays and failing --strict on a stage whose
# solution is broken, and `solve` writing a replay that clears. Budgets are tiny (a few plays of
# the first, shortest stage), so these stay quick in the debug suite.
set(LL_WB_DATA ${CMAKE_BINARY_DIR}/workbench-test)
set(LL_WB_ENV "DISPLAY=;WAYLAND_DISPLAY=")

ll_cli_test(NAME workbench.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_WB_DATA}
            PROPERTIES FIXTURES_SETUP workbench_clean)

# A recording keeps the level and template it was made on; played back with neither --level nor
# --data-dir it plays that level, on a new player's profile: the player's own store (under
# XDG_DATA_HOME) is never created. A recording from before these fields plays the saved level
# of that new player, or the --level given.
ll_cli_test(NAME workbench.replay_carries_its_stage
            STDOUT "^header {\"format\":\"lifelines-replay\",\"version\":1,\"seed\":4,\"screen\":\\[1080,2340\\],\"level\":2,\"stage\":\"Stage_002\"}\nreplayed {\"level\":2,\"template\":\"Stage_002\",[^\n]*\"frames\":40,\"seed\":4,[^\n]*\nold {\"level\":1,\"template\":\"Stage_001\",[^\n]*\nold at 3 {\"level\":3,\"template\":\"Stage_003\",[^\n]*\nprofile untouched\n$"
            COMMAND sh -c [=[set -e
              mkdir -p "$1/home"
              export XDG_DATA_HOME="$1/home" HOME="$1/home"
              "$0" --data-dir "$1/rec" --seed 4 play --headless --level 2 --frames 40 --record "$1/r.jsonl" > /dev/null
              echo "header $(head -1 "$1/r.jsonl")"
              echo "replayed $("$0" play --headless --frames 40 --replay "$1/r.jsonl")"
              echo "old $("$0" play --headless --frames 40 --replay "$2")"
              echo "old at 3 $("$0" play --headless --level 3 --frames 40 --replay "$2")"
              [ ! -e "$1/home/lifelines/preferences.sqlite3" ] && echo "profile untouched"]=]
                    $<TARGET_FILE:lifelines> ${LL_WB_DATA}/replay
                    ${CMAKE_CURRENT_SOURCE_DIR}/app/fixtures/replays/stroke.jsonl
            PROPERTIES FIXTURES_REQUIRED workbench_clean ENVIRONMENT "${LL_WB_ENV}" TIMEOUT 300)

# A replay whose header names another stage than its level plays now says so.
ll_cli_test(NAME workbench.replay_of_another_stage_warns
            STDERR "lifelines: play: warning: the replay was recorded on Stage_009, but level 2 is Stage_002 now"
            COMMAND sh -c [=[mkdir -p "$(dirname "$1")" && printf '%s\n' '{"format":"lifelines-replay","version":1,"seed":1,"screen":[1080,2340],"level":2,"stage":"Stage_009"}' > "$1.jsonl"
              "$0" --data-dir "$1" play --headless --frames 40 --replay "$1.jsonl" > /dev/null]=]
                    $<TARGET_FILE:lifelines> ${LL_WB_DATA}/other
            PROPERTIES FIXTURES_REQUIRED workbench_clean ENVIRONMENT "${LL_WB_ENV}")

# balance's figures are those of single plays: the shipped solution replayed at seed 5 (its
# header's seed changed), and no input at seed 5, give the same results as balance at that seed;
# the random attempts' reach (a clear counts whole) is never below their clear rate, nor above 1.
ll_cli_test(NAME workbench.balance_matches_single_plays STDOUT "^match\n$"
            COMMAND sh -c [=[set -e
              mkdir -p "$1"
              line=$("$0" balance --levels 1 --seeds 1 --first-seed 5 --attempts 1 --jobs 2 --json)
              sed '1s/"seed":[0-9]*/"seed":5/' "$2/Replays/Stage_001.jsonl" > "$1/seed5.jsonl"
              sol=$("$0" --data-dir "$1/a" play --headless --level 1 --max-stage-seconds 120 --replay "$1/seed5.jsonl" | grep -c '"result":"clear"' || true)
              idle=$("$0" --data-dir "$1/b" --seed 5 play --headless --level 1 --max-stage-seconds 120 | grep -c '"result":"clear"' || true)
              echo "$line" | grep -q "\"solution\":{\"clears\":$sol,\"plays\":1," &&
              echo "$line" | grep -q "\"noInput\":{\"clears\":$idle,\"plays\":1," &&
              echo "$line" | grep -q '"plays":5,' &&
              echo "$line" | grep -oE '"(oneStroke|twoStrokes)(Reach)?":[0-9.]+' | tr -d '"' | tr ':' ' ' |
                awk '{v[$1]=$2} END {exit !(("oneStrokeReach" in v) && ("twoStrokesReach" in v) &&
                     v["oneStrokeReach"] >= v["oneStroke"] && v["oneStrokeReach"] <= 1 &&
                     v["twoStrokesReach"] >= v["twoStrokes"] && v["twoStrokesReach"] <= 1)}' &&
              echo match || echo "$line sol=$sol idle=$idle"]=]
                    $<TARGET_FILE:lifelines> ${LL_WB_DATA}/match ${PROJECT_SOURCE_DIR}/assets
            PROPERTIES FIXTURES_REQUIRED workbench_clean ENVIRONMENT "${LL_WB_ENV}" TIMEOUT 600)

# A solution that draws nothing misses the house thresholds: --strict says so and exits 1, the
# JSON line still printed.
ll_cli_test(NAME workbench.balance_strict_fails_a_broken_solution
            STDOUT "^{\"level\":1,\"template\":\"Stage_001\",\"seeds\":2,\"solution\":{\"clears\":0,\"plays\":2,\"unresolved\":[0-2]},[^\n]*\"misses\":\\[\"solutionRate\",\"jitteredRate\",[^\n]*\\]}\nexit 1\n$"
            STDERR "lifelines: balance: 1 stage\\(s\\) miss the house thresholds"
            COMMAND sh -c [=[rm -rf "$1" && mkdir -p "$1" && cp -r "$2/." "$1/"
              head -1 "$1/Replays/Stage_001.jsonl" > "$1/r" && mv "$1/r" "$1/Replays/Stage_001.jsonl"
              "$0" --assets "$1" balance --levels 1 --seeds 2 --attempts 0 --jobs 2 --strict
              echo "exit $?"]=]
                    $<TARGET_FILE:lifelines> ${LL_WB_DATA}/broken ${PROJECT_SOURCE_DIR}/assets
            PROPERTIES FIXTURES_REQUIRED workbench_clean ENVIRONMENT "${LL_WB_ENV}" TIMEOUT 600)

ll_cli_test(NAME workbench.balance_refuses_levels_beyond_the_tables EXIT 1
            STDERR "^lifelines: balance: --levels 1-999: the tables have levels 1 to [0-9]+\n$"
            COMMAND lifelines --data-dir ${LL_WB_DATA}/levels balance --levels 1-999
            PROPERTIES FIXTURES_REQUIRED workbench_clean ENVIRONMENT "${LL_WB_ENV}")
ll_cli_test(NAME workbench.solve_refuses_a_level_beyond_the_tables EXIT 1
            STDERR "^lifelines: solve: --level 999: the tables have levels 1 to [0-9]+\n$"
            COMMAND lifelines --data-dir ${LL_WB_DATA}/levels solve --level 999
            PROPERTIES FIXTURES_REQUIRED workbench_clean ENVIRONMENT "${LL_WB_ENV}")

# A small search of the first stage: what it writes carries level and stage and clears when
# played back on its own.
ll_cli_test(NAME workbench.solve_writes_a_replay_that_clears
            STDOUT "^{\"level\":1,\"template\":\"Stage_001\",[^\n]*\"replay\":\"[^\"]*s.jsonl\"}\n{\"format\":\"lifelines-replay\",[^\n]*\"level\":1,\"stage\":\"Stage_001\"}\n{\"level\":1,\"template\":\"Stage_001\",\"result\":\"clear\","
            COMMAND sh -c [=[set -e
              "$0" --data-dir "$1/s" --seed 3 solve --level 1 --strokes 1 --seeds 1 --jitter 0 --max-plays 80 --jobs 2 --out "$1/s.jsonl"
              head -1 "$1/s.jsonl"
              "$0" --data-dir "$1/p" play --headless --replay "$1/s.jsonl"]=]
                    $<TARGET_FILE:lifelines> ${LL_WB_DATA}/solve
            PROPERTIES FIXTURES_REQUIRED workbench_clean ENVIRONMENT "${LL_WB_ENV}" TIMEOUT 900)
