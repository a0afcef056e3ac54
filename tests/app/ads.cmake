# The local ad service through `lifelines play`, headless: a recording presses V (the extra
# runners' rewarded video) three times, 5.8 s apart. Online every press plays a video; with
# --offline every press opens the no-internet popup and the ad service is never asked. --ad-fill 0
# fills no load. (Offline, the lobby's interstitial request opens the popup too.) What the
# service did is read back from its lines in events.jsonl.
set(LL_ADS_DATA ${CMAKE_BINARY_DIR}/ads-test)
set(LL_ADS_ENV "DISPLAY=;WAYLAND_DISPLAY=")
set(LL_ADS_VIDEOS ${CMAKE_CURRENT_LIST_DIR}/fixtures/replays/videos.jsonl)

ll_cli_test(NAME ads.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_ADS_DATA}
            PROPERTIES FIXTURES_SETUP ads_clean)

ll_cli_test(NAME ads.every_video_plays_online STDOUT "^popups 0 shown 3 rewards 3\n$"
            COMMAND sh -c [=[mkdir -p "$1" && "$0" --data-dir "$1/online" --ad-fill 1 play --headless --replay "$2" --frames 1260 2>&1 >/dev/null |
                             grep -c "no-internet popup opens (rewarded video TripleHuman)" > "$1/online.popups"
                             printf 'popups %s shown %s rewards %s\n' "$(cat "$1/online.popups")" \
                               "$(grep -c '"name":"showRewarded","parameters":{"ad"' "$1/online/events.jsonl")" \
                               "$(grep -c '"name":"rewardReceived"' "$1/online/events.jsonl")"]=]
                    $<TARGET_FILE:lifelines> ${LL_ADS_DATA} ${LL_ADS_VIDEOS}
            PROPERTIES FIXTURES_REQUIRED ads_clean ENVIRONMENT "${LL_ADS_ENV}" TIMEOUT 300)

ll_cli_test(NAME ads.offline_every_video_opens_the_popup STDOUT "^popups 3 asked 0\n$"
            COMMAND sh -c [=[mkdir -p "$1" && "$0" --data-dir "$1/offline" --offline play --headless --replay "$2" --frames 1260 2>&1 >/dev/null |
                             grep -c "no-internet popup opens (rewarded video TripleHuman)" > "$1/offline.popups"
                             printf 'popups %s asked %s\n' "$(cat "$1/offline.popups")" \
                               "$(grep -c '"name":"isRewardedReady"' "$1/offline/events.jsonl")"]=]
                    $<TARGET_FILE:lifelines> ${LL_ADS_DATA} ${LL_ADS_VIDEOS}
            PROPERTIES FIXTURES_REQUIRED ads_clean ENVIRONMENT "${LL_ADS_ENV}" TIMEOUT 300)

ll_cli_test(NAME ads.no_fill_loads_nothing STDOUT "^loaded 0 unfilled [1-9][0-9]*\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/nofill" --ad-fill 0 play --headless --frames 300 >/dev/null 2>&1
                             printf 'loaded %s unfilled %s\n' \
                               "$(grep -c '"name":"\(interstitial\|rewarded\)Loaded"' "$1/nofill/events.jsonl")" \
                               "$(grep -c 'LoadFailed".*"errorCode":"204"' "$1/nofill/events.jsonl")"]=]
                    $<TARGET_FILE:lifelines> ${LL_ADS_DATA}
            PROPERTIES FIXTURES_REQUIRED ads_clean ENVIRONMENT "${LL_ADS_ENV}" TIMEOUT 300)

# name | arguments | the one line on stderr
set(LL_ADS_BAD
    "fill_above_one|--ad-fill 1.5|--ad-fill: Value 1.5 not in range"
    "fill_not_a_number|--ad-fill half|--ad-fill"
    "script_of_a_banner|--ad-script banner=shown|^lifelines: --ad-script: 'banner' is not an ad format [^\n]*\n$"
    "script_with_an_unknown_outcome|--ad-script rewarded=shown,skipped|'skipped' is not an outcome")
foreach(entry ${LL_ADS_BAD})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 message)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  ll_cli_test(NAME ads.${name}_is_refused EXIT 2 STDERR "${message}"
              COMMAND lifelines --data-dir ${LL_ADS_DATA}/bad ${arguments} play --headless --frames 1
              PROPERTIES FIXTURES_REQUIRED ads_clean ENVIRONMENT "${LL_ADS_ENV}")
endforeach()

# The card's close button, tapped 0.8 s into the video (tests/app/fixtures/replays/
# video_closed.jsonl, at the button's place on a 1080 x 2340 screen): the video ends at once and
# pays nothing.
ll_cli_test(NAME ads.video_closed_early_pays_nothing
            STDOUT "^closed 1 unwatched 1 rewards 0\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/closed" --ad-fill 1 play --headless --replay "$2" --frames 600 >/dev/null 2>&1
                             e="$1/closed/events.jsonl"
                             printf 'closed %s unwatched %s rewards %s\n' \
                               "$(grep -c '"name":"closeAd".*"by":"closeButton"' "$e")" \
                               "$(grep -c '"name":"rewardedHidden".*"watched":"false"' "$e")" \
                               "$(grep -c '"name":"rewardReceived"' "$e")"]=]
                    $<TARGET_FILE:lifelines> ${LL_ADS_DATA}
                    ${CMAKE_CURRENT_LIST_DIR}/fixtures/replays/video_closed.jsonl
            PROPERTIES FIXTURES_REQUIRED ads_clean ENVIRONMENT "${LL_ADS_ENV}" TIMEOUT 300)

# A scripted run: start-up's video is watched to the end, the next one is closed early, and the
# third finds nothing left to load.
ll_cli_test(NAME ads.scripted_videos STDOUT "^shows 2 rewards 1 closed 1\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/scripted" --ad-script rewarded=shown,closed-early play --headless --replay "$2" --frames 1260 >/dev/null 2>&1
                             e="$1/scripted/events.jsonl"
                             printf 'shows %s rewards %s closed %s\n' \
                               "$(grep -c '"name":"showRewarded","parameters":{"ad"' "$e")" \
                               "$(grep -c '"name":"rewardReceived"' "$e")" \
                               "$(grep -c '"name":"closeAd".*"by":"scripted"' "$e")"]=]
                    $<TARGET_FILE:lifelines> ${LL_ADS_DATA} ${LL_ADS_VIDEOS}
            PROPERTIES FIXTURES_REQUIRED ads_clean ENVIRONMENT "${LL_ADS_ENV}" TIMEOUT 300)
