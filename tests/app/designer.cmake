# The level designer's loop on the example stage of docs/stage-format.md ("A worked example"),
# kept in docs/examples/: added as level 21 to a copy of the shipped assets cut to their first
# twenty levels (the copy keeps the shipped Stage_021 and later as spare files), it validates, its
# hand-written world-unit solution clears it and `play --runners` says where every runner went,
# doing nothing fails it on the first spikes; and a copy with three mistakes in it has all of
# them reported at once, the file's path once on each line, with what was meant.
set(LL_DESIGNER_DATA ${CMAKE_BINARY_DIR}/designer-test)
set(LL_DESIGNER_ENV "DISPLAY=;WAYLAND_DISPLAY=")

# $0: the folder to make (inside the build tree), $1: the source tree.
set(LL_DESIGNER_SETUP [=[set -eu
  if [ "$(basename "$0")" != designer-test ]
  then echo "refusing to clear $0" && exit 1
  fi
  rm -rf "$0" && mkdir -p "$0" && cp -r "$1/assets" "$0/assets"
  sed -i '22,$d' "$0/assets/Table/Table_Stage.csv" "$0/assets/Table/Table_StageOrder.csv"
  cp "$1/docs/examples/Stage_021.json" "$0/assets/Prefabs/Stage/"
  cp "$1/docs/examples/Stage_021.jsonl" "$0/assets/Replays/"
  # The copy keeps books 1 and 2 only, so that the example is level 21 however many ship.
  for t in Table_Stage Table_StageOrder
  do head -n 21 "$0/assets/Table/$t.csv" > "$0/t.csv" && mv "$0/t.csv" "$0/assets/Table/$t.csv"
  done
  echo "21,Stage_021,82,15" >> "$0/assets/Table/Table_Stage.csv"
  echo "Stage_021,Stage_021,11,11" >> "$0/assets/Table/Table_StageOrder.csv"
  cp -r "$0/assets" "$0/broken"
  sed -i -e 's/"PassCount": 9/"PassCont": 9/' -e 's/"sprite": "Wall"/"sprite": 7/' \
      -e 's/"StageText": {"ref": "StageText"}/"StageText": {"ref": "StageTxt"}/' \
      "$0/broken/Prefabs/Stage/Stage_021.json"]=])
ll_cli_test(NAME designer.example_setup
            COMMAND sh -c "${LL_DESIGNER_SETUP}" ${LL_DESIGNER_DATA} ${PROJECT_SOURCE_DIR}
            PROPERTIES FIXTURES_SETUP designer_example)

ll_cli_test(NAME designer.example_validates STDOUT "^$"
            COMMAND lifelines --data-dir ${LL_DESIGNER_DATA}/v --assets ${LL_DESIGNER_DATA}/assets
                    validate --skip-replays
            PROPERTIES FIXTURES_REQUIRED designer_example ENVIRONMENT "${LL_DESIGNER_ENV}")

ll_cli_test(NAME designer.example_clears_and_says_where_the_runners_went
            STDOUT "\"template\":\"Stage_021\",\"result\":\"clear\".*\"strokes\":\\[\\[\\[-1\\.5[0-9]*,2\\.5[0-9]*\\],.*\"runners\":{\"ends\":{[^}]*\"home Objects/Goal\":9[,}].*\"list\":\\[{\"spawner\":\"Spawner\",\"born\":[0-9]+,\"end\":\"[a-z]+\""
            COMMAND lifelines --data-dir ${LL_DESIGNER_DATA}/p --assets ${LL_DESIGNER_DATA}/assets
                    play --headless --level 21 --replay
                    ${LL_DESIGNER_DATA}/assets/Replays/Stage_021.jsonl --runners
            PROPERTIES FIXTURES_REQUIRED designer_example ENVIRONMENT "${LL_DESIGNER_ENV}"
                       TIMEOUT 300)

ll_cli_test(NAME designer.example_fails_without_lines
            STDOUT "\"result\":\"fail\".*\"runners\":{\"ends\":{[^}]*\"killed Objects/TopSpikes\":([7-9]|1[0-2])[,}].*\"list\":\\[{\"spawner\":\"Spawner\",\"born\":[0-9]+,\"end\":\"killed\",\"by\":\"Objects/TopSpikes\",\"frame\":[0-9]+,\"at\":\\[-1\\.[0-9]+,0\\.[0-9]+\\]}"
            COMMAND lifelines --data-dir ${LL_DESIGNER_DATA}/n --assets ${LL_DESIGNER_DATA}/assets
                    --seed 7 play --headless --level 21 --runners
            PROPERTIES FIXTURES_REQUIRED designer_example ENVIRONMENT "${LL_DESIGNER_ENV}"
                       TIMEOUT 300)

ll_cli_test(NAME designer.every_problem_of_a_stage_at_once EXIT 1
            STDOUT "^Prefabs/Stage/Stage_021.json: Stage_021/Walls/Left/Bricks: SpriteRenderer.sprite: expected a string[^\n]*
Prefabs/Stage/Stage_021.json: Stage_021/Walls/Right/Bricks: SpriteRenderer.sprite: [^\n]*
Prefabs/Stage/Stage_021.json: Stage_021/Walls/Top/Bricks: SpriteRenderer.sprite: [^\n]*
Prefabs/Stage/Stage_021.json: Stage_021/Objects/Goal: Goal: unknown field 'PassCont' \\(did you mean \"PassCount\"\\?\\)
Prefabs/Stage/Stage_021.json: Stage_021: StageManager.StageText: reference 'StageTxt' does not resolve: no object 'StageTxt' under 'Stage_021' \\(did you mean \"StageText\"\\?\\)
$"
            COMMAND lifelines --data-dir ${LL_DESIGNER_DATA}/b --assets ${LL_DESIGNER_DATA}/broken
                    validate --skip-replays
            PROPERTIES FIXTURES_REQUIRED designer_example ENVIRONMENT "${LL_DESIGNER_ENV}")
