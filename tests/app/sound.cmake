# The sound of a headless play: level 1 with its solution reports as many arrival chimes as
# runners came home and one clear sting, and `--audio-out` writes a WAV as long as the play,
# not silent, louder where the first chime and the clear sting play than the music alone
# (sound-check.sh; the counts come from the play's own summary, never from here).
set(LL_SOUND_DATA ${CMAKE_BINARY_DIR}/sound-test)
set(LL_SOUND_ENV "DISPLAY=;WAYLAND_DISPLAY=")

ll_cli_test(NAME sound.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_SOUND_DATA}
            PROPERTIES FIXTURES_SETUP sound_clean)

ll_cli_test(NAME sound.level_1_chimes_for_every_runner_home_and_the_clear_sting
            STDOUT "^music [0-9.]+, first chime [0-9.]+, clear sting [0-9.]+\nhome [1-9][0-9]*\n$"
            COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/sound-check.sh $<TARGET_FILE:lifelines>
                    ${LL_SOUND_DATA} ${PROJECT_SOURCE_DIR}/assets/Replays/Stage_001.jsonl
            PROPERTIES FIXTURES_REQUIRED sound_clean ENVIRONMENT "${LL_SOUND_ENV}" TIMEOUT 300)

ll_cli_test(NAME sound.audio_out_that_cannot_be_written_is_refused EXIT 1
            STDERR "^lifelines: play: cannot write [^\n]*no-such-folder/a.wav\n$"
            COMMAND lifelines --data-dir ${LL_SOUND_DATA}/b play --headless --frames 5
                    --audio-out ${LL_SOUND_DATA}/no-such-folder/a.wav
            PROPERTIES FIXTURES_REQUIRED sound_clean ENVIRONMENT "${LL_SOUND_ENV}")

# A play refused after its outputs were checked (here: a level the tables do not have) leaves no
# empty --audio-out or --screenshot file behind, and a file that was there before stays as it was.
ll_cli_test(NAME sound.refused_play_leaves_no_output_files
            STDOUT "^exit 1\nkept before\n$"
            COMMAND sh -c [=[rm -rf "$1" && mkdir -p "$1" && echo before > "$1/old.wav"
              "$0" --data-dir "$1/d" play --headless --level 99999 --audio-out "$1/a.wav" --screenshot "$1/a.png" 2> /dev/null
              echo "exit $?"
              "$0" --data-dir "$1/d" play --headless --level 99999 --audio-out "$1/old.wav" 2> /dev/null
              ls "$1" | grep -v -e '^d$' -e '^old.wav$' | sed 's/^/left /'
              [ "$(cat "$1/old.wav")" = before ] && echo "kept before"]=]
                    $<TARGET_FILE:lifelines> ${LL_SOUND_DATA}/refused
            PROPERTIES FIXTURES_REQUIRED sound_clean ENVIRONMENT "${LL_SOUND_ENV}")
