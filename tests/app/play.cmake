# The game through `lifelines play`, headless: the saved level of a new player (the tutorial
# starts it at once) played to its result, the same seed twice giving the same summary, a chosen
# level, global options after the subcommand, a screenshot, and refusals.
set(LL_PLAY_DATA ${CMAKE_BINARY_DIR}/play-test)
set(LL_PLAY_SHOT ${LL_PLAY_DATA}/play.png)
set(LL_PLAY_ENV "DISPLAY=;WAYLAND_DISPLAY=")

ll_cli_test(NAME play.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_PLAY_DATA}
            PROPERTIES FIXTURES_SETUP play_clean)

ll_cli_test(NAME play.headless_to_the_result
            STDOUT "^{\"level\":1,\"template\":\"Stage_001\",\"result\":\"(clear|fail)\",\"frames\":[0-9]+,\"seed\":7,\"drawing\":{\"lines\":0,[^}]*},\"books\":{\"m_createCount\":[1-9][0-9]*,[^\n]*}}\n$"
            COMMAND lifelines --data-dir ${LL_PLAY_DATA}/a --seed 7 play --headless --until-result
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}" TIMEOUT 300)

# Two fresh players with the same seed play the same game, frame for frame.
ll_cli_test(NAME play.same_seed_same_summary STDOUT "^same\n$"
            COMMAND sh -c [=[a=$("$0" --data-dir "$1/b1" --seed 11 play --headless --frames 600) &&
                             b=$("$0" --data-dir "$1/b2" --seed 11 play --headless --frames 600) &&
                             [ -n "$a" ] && [ "$a" = "$b" ] && echo same]=]
                    $<TARGET_FILE:lifelines> ${LL_PLAY_DATA}
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}" TIMEOUT 300)

# Global options after the subcommand: the store lands in the folder given there.
ll_cli_test(NAME play.level_and_global_options_after_the_subcommand
            STDOUT "^{\"level\":2,\"template\":\"Stage_002\",[^\n]*\"frames\":30,\"seed\":3,"
            COMMAND lifelines play --headless --level 2 --frames 30 --data-dir ${LL_PLAY_DATA}/c
                    --seed 3 --screen 720x1280
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}")
ll_cli_test(NAME play.store_in_the_folder_given_after_the_subcommand
            COMMAND ${CMAKE_COMMAND} -E cat ${LL_PLAY_DATA}/c/preferences.sqlite3
            PROPERTIES DEPENDS play.level_and_global_options_after_the_subcommand
                       FIXTURES_REQUIRED play_clean)

ll_cli_test(NAME play.screenshot STDOUT "\"screenshot\":\"[^\"]*play[.]png\""
            COMMAND lifelines --data-dir ${LL_PLAY_DATA}/d play --frames 90 --screenshot
                    ${LL_PLAY_SHOT}
            PROPERTIES FIXTURES_REQUIRED play_clean FIXTURES_SETUP play_shot
                       ENVIRONMENT "${LL_PLAY_ENV}")
ll_cli_test(NAME play.screenshot_not_blank STDOUT "\"colors\":[0-9]+"
            COMMAND lifelines --data-dir ${LL_PLAY_DATA}/d gallery --check ${LL_PLAY_SHOT}
            PROPERTIES FIXTURES_REQUIRED play_shot)

# name | arguments | the one line on stderr | exit
set(LL_PLAY_BAD
    "frames_and_until_result|--frames 5 --until-result|^lifelines: play: --frames and --until-result exclude each other\n$|1"
    "level_zero|--level 0|--level: Value 0 not in range|2"
    "missing_replay|--replay ${LL_PLAY_DATA}/none.txt|^lifelines: play: [^\n]*none[.]txt[^\n]*\n$|1")
foreach(entry ${LL_PLAY_BAD})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 message)
  list(GET parts 3 code)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  ll_cli_test(NAME play.${name}_is_refused EXIT ${code} STDERR "${message}"
              COMMAND lifelines --data-dir ${LL_PLAY_DATA}/e play --headless ${arguments}
              PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}")
endforeach()

# A real window on a virtual display: the game opens, plays 60 frames with the overlay shown, and
# its last frame holds a picture.
find_program(LL_PLAY_XVFB_RUN xvfb-run)
if(LL_PLAY_XVFB_RUN)
  ll_cli_test(NAME play.window_plays_and_draws
              STDOUT "^{\"level\":1,\"template\":\"Stage_001\",[^\n]*\"frames\":60,[^\n]*\"windowScreenshot\""
              COMMAND ${LL_PLAY_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:lifelines>
                      --data-dir ${LL_PLAY_DATA}/w play --frames 60 --overlay
                      --window-screenshot ${LL_PLAY_DATA}/window.png
              PROPERTIES FIXTURES_REQUIRED play_clean FIXTURES_SETUP play_window_shot
                         ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
                         TIMEOUT 120)
  ll_cli_test(NAME play.window_screenshot_not_blank STDOUT "\"colors\":[0-9]+"
              COMMAND lifelines --data-dir ${LL_PLAY_DATA}/w gallery --check
                      ${LL_PLAY_DATA}/window.png
              PROPERTIES FIXTURES_REQUIRED play_window_shot)
  # A session recorded in the window steps 1/60 s a frame (a new player's tutorial stage starts
  # by itself), so its headless replay prints the same summary.
  ll_cli_test(NAME play.window_recording_replays_headless_to_the_same_summary STDOUT "^same\n$"
              COMMAND sh -c [=[a=$("$1" -a -s "-screen 0 1280x1024x24" "$0" --data-dir "$2/x1" --seed 5 play --frames 300 --record "$2/x.jsonl") &&
                               b=$(DISPLAY= WAYLAND_DISPLAY= "$0" --data-dir "$2/x2" play --headless --frames 300 --replay "$2/x.jsonl") &&
                               [ -n "$a" ] && [ "$a" = "$b" ] && echo same]=]
                      $<TARGET_FILE:lifelines> ${LL_PLAY_XVFB_RUN} ${LL_PLAY_DATA}
              PROPERTIES FIXTURES_REQUIRED play_clean
                         ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
                         TIMEOUT 120)
endif()

# A hand-written recording (tests/app/fixtures/replays/stroke.jsonl): one slow stroke across the
# field from frame 20, then a tap. Played headless, its touches reach the line factory: the
# stroke is two chained lines of 50 and 31 points (the second begins with the first's last
# point), the tap leaves none, and two plays print the same summary, lines and all.
set(LL_PLAY_STROKE ${CMAKE_CURRENT_LIST_DIR}/fixtures/replays/stroke.jsonl)
ll_cli_test(NAME play.replay_draws_the_recorded_lines
            STDOUT "^same {[^\n]*\"seed\":7,\"drawing\":{\"lines\":2,\"points\":81,\"checksum\":\"[0-9a-f]+\",\"tool\":\"pencil\",\"strokes\":\\[\\[\\[-1\\.93[0-9]*,-0\\.92[0-9]*\\],"
            COMMAND sh -c [=[a=$("$0" --data-dir "$1/r1" play --headless --frames 600 --replay "$2") &&
                             b=$("$0" --data-dir "$1/r2" play --headless --frames 600 --replay "$2") &&
                             [ -n "$a" ] && [ "$a" = "$b" ] && echo "same $a"]=]
                    $<TARGET_FILE:lifelines> ${LL_PLAY_DATA} ${LL_PLAY_STROKE}
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}" TIMEOUT 300)

# The same stroke, then E (a key, recorded like the touches) and the eraser held on the stroke's
# middle for 20 frames: the stroke is cut there into three lines with 10 points fewer (each cut
# takes the points within the eraser's cut radius), and the tool is the eraser at the end.
set(LL_PLAY_ERASE ${CMAKE_CURRENT_LIST_DIR}/fixtures/replays/erase.jsonl)
ll_cli_test(NAME play.replay_erases_with_the_recorded_key
            STDOUT "^{[^\n]*\"seed\":7,\"drawing\":{\"lines\":3,\"points\":71,\"checksum\":\"[0-9a-f]+\",\"tool\":\"eraser\",\"strokes\":\\[\\[\\[0\\.2103,-1\\.41[0-9]*\\],"
            COMMAND lifelines --data-dir ${LL_PLAY_DATA}/r3 play --headless --frames 600
                    --replay ${LL_PLAY_ERASE}
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}" TIMEOUT 300)

# The real screens: a player past the tutorial (stored through an export text) is in the lobby
# of level 2; a tap on the start button's middle (900 x 1600: the button is 440 units above the
# bottom) starts the stage, and the summary names the screen and the open popups.
set(LL_PLAY_PAST_TUTORIAL
    [=[{"currentStageType":0,"currentStageNo":4,"gold":1000,"star":0,"offlineEarningSave":0,"loginoutTime":0,"drawLengthLv":1,"eraserLengthLv":1,"offlineEarningLv":1,"selectCharacter":0,"selectPen":0,"firstCharacter":true,"firstPen":true,"tutorial":true,"penList":[0],"characterList":[0],"stageStarList":[]}]=])
ll_cli_test(NAME play.tap_presses_the_lobbys_start_button
            STDOUT "^lobby {[^\n]*\"ui\":{\"root\":\"lobby\",\"popups\":\\[\\]}}\nstarted {[^\n]*\"ui\":{\"root\":\"inGame\",\"popups\":\\[\\]}}\n$"
            COMMAND sh -c [=[printf %s "$2" | "$0" cipher encrypt --pass export | "$0" --data-dir "$1/t" save import > /dev/null &&
                             a=$("$0" --data-dir "$1/t" --screen 900x1600 play --headless --level 2 --frames 40) &&
                             b=$("$0" --data-dir "$1/t" --screen 900x1600 play --headless --level 2 --frames 40 --tap 20:450,1160) &&
                             echo "lobby $a" && echo "started $b"]=]
                    $<TARGET_FILE:lifelines> ${LL_PLAY_DATA} ${LL_PLAY_PAST_TUTORIAL}
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}")
ll_cli_test(NAME play.bad_tap_is_refused EXIT 1
            STDERR "^lifelines: play: --tap '12': expected X,Y or FRAME:X,Y in screen pixels [(]--tap 540,1900[)]\n$"
            COMMAND lifelines --data-dir ${LL_PLAY_DATA}/e play --headless --tap 12
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}")
ll_cli_test(NAME play.tap_outside_the_screen_is_refused EXIT 1
            STDERR "^lifelines: play: --tap 5:900,10 is outside the 900x1600 screen\n$"
            COMMAND lifelines --data-dir ${LL_PLAY_DATA}/e --screen 900x1600 play --headless --tap 5:900,10
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}")
# The same taps in the window: the start button, then the in-game restart button (top right,
# 24 in and 160 down, 116 units wide) opens the pause popup.
if(LL_PLAY_XVFB_RUN)
  ll_cli_test(NAME play.window_taps_start_and_pause
              STDOUT "\"ui\":{\"root\":\"inGame\",\"popups\":\\[\"StagePause\"\\]}"
              COMMAND sh -c [=[printf %s "$3" | "$0" cipher encrypt --pass export | "$0" --data-dir "$2/tw" save import > /dev/null &&
                               "$1" -a -s "-screen 0 1280x1024x24" "$0" --data-dir "$2/tw" --screen 900x1600 play --level 2 --frames 100 --tap 20:450,1160 --tap 60:818,218]=]
                      $<TARGET_FILE:lifelines> ${LL_PLAY_XVFB_RUN} ${LL_PLAY_DATA} ${LL_PLAY_PAST_TUTORIAL}
              PROPERTIES FIXTURES_REQUIRED play_clean
                         ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
                         TIMEOUT 120)
endif()

# Fast-forward is recorded: a recording that holds Space (the window's fast-forward key) from
# frame 10 plays level 1, left alone, otherwise than a plain recording of the same seed (the key
# alone changes nothing else, so a different summary is the game having run at twice its speed),
# and two plays of it print the same summary.
set(LL_PLAY_FAST ${CMAKE_CURRENT_LIST_DIR}/fixtures/replays/fast.jsonl)
ll_cli_test(NAME play.replay_keeps_the_fast_forward
            STDOUT "^fast same\n$"
            COMMAND sh -c [=[head -1 "$2" > "$1/plain.jsonl" || exit 90
                             p=$("$0" --data-dir "$1/f0" play --headless --replay "$1/plain.jsonl") &&
                             a=$("$0" --data-dir "$1/f1" play --headless --replay "$2") &&
                             b=$("$0" --data-dir "$1/f2" play --headless --replay "$2") || exit 91
                             [ "$a" != "$p" ] && printf 'fast ' || printf 'unchanged '
                             [ "$a" = "$b" ] && echo same || echo differ]=]
                    $<TARGET_FILE:lifelines> ${LL_PLAY_DATA} ${LL_PLAY_FAST}
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}" TIMEOUT 300)

# A recording that loses lines on the way (here every write fails) is not passed off as a whole
# one: play says so and fails, and prints no summary.
ll_cli_test(NAME play.recording_that_cannot_be_written_fails EXIT 1 STDOUT "^$"
            STDERR "lifelines: play: cannot write the recording /dev/full: it is incomplete\n$"
            COMMAND lifelines --data-dir ${LL_PLAY_DATA}/full play --headless --level 1
                    --frames 30 --record /dev/full
            PROPERTIES FIXTURES_REQUIRED play_clean ENVIRONMENT "${LL_PLAY_ENV}")
