# The sound of a headless play: level 1 with its solution reports as many arrival chimes as
# runners came home and one clear sting, and `--audio-out` writes a WAV as long as the play,
# not silent, louder where the clear sting plays than just before it. The counts come from the
# play's own summary, never from here. sox measures the WAV.
set(LL_SOUND_DATA ${CMAKE_BINARY_DIR}/sound-test)
set(LL_SOUND_ENV "DISPLAY=;WAYLAND_DISPLAY=")

ll_cli_test(NAME sound.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_SOUND_DATA}
            PROPERTIES FIXTURES_SETUP sound_clean)

set(LL_SOUND_CHECK [=[set -e
  mkdir -p "$1"
  out=$("$0" --data-dir "$1/a" play --headless --level 1 --replay "$2" --audio-out "$1/a.wav")
  field() { printf '%s' "$out" | sed -n "s/$1/\1/p"; }
  result=$(field '.*"result":"\([a-z]*\)".*')
  frames=$(field '^{[^{]*"frames":\([0-9][0-9]*\),.*')
  home=$(field '.*"m_goalHumanList":\([0-9][0-9]*\).*')
  chimes=$(field '.*"sounds":{[^}]*"Arrival":\([0-9][0-9]*\).*')
  stings=$(field '.*"sounds":{[^}]*"Clear":\([0-9][0-9]*\).*')
  clearAt=$(field '.*"Clear":{"first":\([0-9][0-9]*\).*')
  [ "$result" = clear ] || { echo "level 1 did not clear: $out"; exit 1; }
  [ "$home" -gt 0 ] && [ "$chimes" = "$home" ] ||
    { echo "$home runners home but $chimes arrival chimes"; exit 1; }
  [ "$stings" = 1 ] || { echo "clear stings: $stings"; exit 1; }
  length=$(sox --i -D "$1/a.wav")
  rms() { sox "$1/a.wav" -n trim "$2" "$3" stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'; }
  all=$(rms "$1" 0 "$length")
  at=$(awk -v f="$clearAt" 'BEGIN {printf "%.3f", f / 60}')
  before=$(awk -v t="$at" 'BEGIN {printf "%.3f", t - 0.6}')
  sting=$(rms "$1" "$at" 0.5)
  quiet=$(rms "$1" "$before" 0.5)
  awk -v l="$length" -v f="$frames" -v all="$all" -v s="$sting" -v q="$quiet" 'BEGIN {
    ok = 1
    if (l < f / 60 - 0.02 || l > f / 60 + 0.02) { print "WAV of " l " s for " f " frames"; ok = 0 }
    if (all < 0.01) { print "the WAV is silent (RMS " all ")"; ok = 0 }
    if (s < 1.3 * q) { print "no louder at the clear sting: " s " against " q " before"; ok = 0 }
    if (ok) printf "home %d, sting %.3f against %.3f before\n", 0, s, q
    exit !ok }' | sed "s/home 0/home $home/"
  ]=])
ll_cli_test(NAME sound.level_1_chimes_for_every_runner_home_and_the_clear_sting
            STDOUT "^home [1-9][0-9]*, sting [0-9.]+ against [0-9.]+ before\n$"
            COMMAND sh -c ${LL_SOUND_CHECK} $<TARGET_FILE:lifelines> ${LL_SOUND_DATA}
                    ${PROJECT_SOURCE_DIR}/assets/Replays/Stage_001.jsonl
            PROPERTIES FIXTURES_REQUIRED sound_clean ENVIRONMENT "${LL_SOUND_ENV}" TIMEOUT 300)

ll_cli_test(NAME sound.audio_out_that_cannot_be_written_is_refused EXIT 1
            STDERR "^lifelines: play: cannot write [^\n]*no-such-folder/a.wav\n$"
            COMMAND lifelines --data-dir ${LL_SOUND_DATA}/b play --headless --frames 5
                    --audio-out ${LL_SOUND_DATA}/no-such-folder/a.wav
            PROPERTIES FIXTURES_REQUIRED sound_clean ENVIRONMENT "${LL_SOUND_ENV}")
