# Reminders through the command line: a player who has reached level 10 (reminders switched on at
# that first lobby entry) leaves the game at 21:00 and `lifelines reminders` lists the three
# reminders of the next three days byte for byte; a start from the second reminder reports it
# and cancels them; a return cancels them; bad clock and reminder options are refused.
set(LL_REMINDERS_DATA ${CMAKE_BINARY_DIR}/reminders-test)
set(LL_REMINDERS_ENV "DISPLAY=;WAYLAND_DISPLAY=")
set(LL_REMINDERS_EXPECTED ${CMAKE_CURRENT_SOURCE_DIR}/app/fixtures/reminders/three-reminders.json)

ll_cli_test(NAME reminders.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_REMINDERS_DATA}
            PROPERTIES FIXTURES_SETUP reminders_clean)

# Fixture: the player reaches level 10 once, then goes to the background at frame 60 of a play
# started at 21:00 on 23 December.
ll_cli_test(NAME reminders.leaving_at_nine_schedules_three
            STDOUT "^\\[{\"channel\":\"Channel_0\",\"fireTime\":\"2026-12-24T12:05:00\",\"title\":\"This way!!\",\"text\":\"[^\"]+\",\"data\":\"Day1\"},{\"channel\":\"Channel_1\",\"fireTime\":\"2026-12-25T12:05:00\",[^]]*\"data\":\"Day2\"},{\"channel\":\"Channel_2\",\"fireTime\":\"2026-12-26T12:05:00\",[^]]*\"data\":\"Day3\"}\\]\nsame\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/a" play --headless --level 10 --frames 30 >/dev/null 2>&1 &&
                             "$0" --data-dir "$1/a" --now 2026-12-23T21:00:00 play --headless --pause-at 60 --frames 120 >/dev/null &&
                             "$0" --data-dir "$1/a" reminders > "$1/a.json" &&
                             cat "$1/a.json" && cmp "$1/a.json" "$2" && echo same]=]
                    $<TARGET_FILE:lifelines> ${LL_REMINDERS_DATA} ${LL_REMINDERS_EXPECTED}
            PROPERTIES FIXTURES_REQUIRED reminders_clean FIXTURES_SETUP reminders_three
                       ENVIRONMENT "${LL_REMINDERS_ENV}" TIMEOUT 120)

# The next start, from the second reminder: one "Notification" event with Day2 (after the Day0
# of leaving), and nothing scheduled any more.
ll_cli_test(NAME reminders.opened_from_the_second
            STDOUT "^Day0\nDay2\n\\[\\]\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/a" --now 2026-12-25T12:10:00 --opened-from Day2 play --headless --frames 30 >/dev/null &&
                             grep -o '"name":"Notification","parameters":{"Day":"Day[0-9]"}' "$1/a/events.jsonl" | grep -o 'Day[0-9]' &&
                             "$0" --data-dir "$1/a" reminders]=]
                    $<TARGET_FILE:lifelines> ${LL_REMINDERS_DATA}
            PROPERTIES FIXTURES_REQUIRED "reminders_clean;reminders_three"
                       ENVIRONMENT "${LL_REMINDERS_ENV}" TIMEOUT 120)

# Going away and coming back: the return cancels what leaving scheduled. Leaving alone, the same
# player gets three (so the empty list after a return is the return's doing).
ll_cli_test(NAME reminders.return_cancels STDOUT "^3\n\\[\\]\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/b" play --headless --level 10 --frames 30 >/dev/null 2>&1 &&
                             "$0" --data-dir "$1/b" play --headless --pause-at 40 --frames 50 >/dev/null &&
                             "$0" --data-dir "$1/b" reminders | grep -o '"data":"Day[0-9]"' | grep -c . &&
                             "$0" --data-dir "$1/b" play --headless --pause-at 40 --resume-at 80 --frames 90 >/dev/null &&
                             "$0" --data-dir "$1/b" reminders]=]
                    $<TARGET_FILE:lifelines> ${LL_REMINDERS_DATA}
            PROPERTIES FIXTURES_REQUIRED reminders_clean ENVIRONMENT "${LL_REMINDERS_ENV}"
                       TIMEOUT 120)

# A new player has not decided: leaving schedules nothing. Listing writes nothing.
ll_cli_test(NAME reminders.undecided_player_gets_none STDOUT "^\\[\\]\nno store\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/c" reminders && [ ! -e "$1/c/preferences.sqlite3" ] && echo "no store" &&
                             "$0" --data-dir "$1/c" play --headless --pause-at 30 --frames 40 >/dev/null &&
                             "$0" --data-dir "$1/c" reminders | grep -q '^\[\]$']=]
                    $<TARGET_FILE:lifelines> ${LL_REMINDERS_DATA}
            PROPERTIES FIXTURES_REQUIRED reminders_clean ENVIRONMENT "${LL_REMINDERS_ENV}")

# Bad values: one line each, exit 2 for the global options (before anything starts), exit 1 for
# play's own.
foreach(case
    "calendar|2026-02-30T12:00:00|\"2026-02-30T12:00:00\": 2026-02-30 is not a day of the calendar"
    "form|2026-12-23 21:00|\"2026-12-23 21:00\" is not a local date and time of the form YYYY-MM-DDTHH:MM:SS [(]such as 2026-12-23T21:00:00[)]"
    "hour|2026-12-23T24:00:00|24:00:00 is not a time of day [(]00:00:00 to 23:59:59[)]"
    "range|2018-12-31T23:59:59|outside the clock's range, 2019-01-01T00:00:00 to 2086-12-31T23:59:59")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 value)
  list(GET parts 2 says)
  ll_cli_test(NAME reminders.bad_now_${name} EXIT 2 STDOUT "^$"
              STDERR "^lifelines: --now: [^\n]*${says}\n$"
              COMMAND lifelines --data-dir ${LL_REMINDERS_DATA}/bad --now "${value}" reminders)
endforeach()
ll_cli_test(NAME reminders.empty_opened_from EXIT 2 STDOUT "^$"
            STDERR "^lifelines: --opened-from: the reminder's data is empty\n$"
            COMMAND sh -c [=["$0" --data-dir "$1/bad" --opened-from "" play --headless]=]
                    $<TARGET_FILE:lifelines> ${LL_REMINDERS_DATA})
ll_cli_test(NAME reminders.resume_without_pause EXIT 1 STDOUT "^$"
            STDERR "^lifelines: play: --resume-at needs a --pause-at before it\n$"
            COMMAND lifelines --data-dir ${LL_REMINDERS_DATA}/bad play --headless --pause-at 50
                    --resume-at 50 --frames 90)
ll_cli_test(NAME reminders.pause_after_the_last_frame EXIT 1 STDOUT "^$"
            STDERR "^lifelines: play: --pause-at 200 is after the last frame [(]120[)]\n$"
            COMMAND lifelines --data-dir ${LL_REMINDERS_DATA}/bad play --headless --pause-at 200
                    --frames 120)

# The window: closing it (here the terminate signal, which the window takes as its close) goes
# to the background first, so the reminders are scheduled before the game stops. (The scripts
# avoid semicolons, which CMake would take as list separators.)
find_program(LL_REMINDERS_XVFB_RUN xvfb-run)
if(LL_REMINDERS_XVFB_RUN)
  ll_cli_test(NAME reminders.closing_the_window_schedules_them
              STDOUT "^exit 0\nDay1 Day2 Day3\n$"
              COMMAND sh -c [=["$0" --data-dir "$2/w" play --headless --level 10 --frames 30 >/dev/null 2>&1 || exit 1
                               "$1" -a -s "-screen 0 1280x1024x24" sh -c '
                                   "$0" --data-dir "$1/w" --now 2026-12-23T21:00:00 play >/dev/null 2>&1 & p=$!
                                   # Frame 1 has run once the analytics service has answered this start
                                   # (the second answer in the file), and start-up is done a few frames later.
                                   for i in $(seq 600)
                                   do
                                     [ "$(grep -c initialised "$1/w/events.jsonl")" -ge 2 ] && break
                                     sleep 0.1
                                   done
                                   sleep 1
                                   kill -TERM $p
                                   wait $p
                                   echo "exit $?"' "$0" "$2"
                               "$0" --data-dir "$2/w" reminders | grep -o '"data":"Day[0-9]"' | grep -o 'Day[0-9]' | tr '\n' ' ' | sed 's/ $/\n/']=]
                      $<TARGET_FILE:lifelines> ${LL_REMINDERS_XVFB_RUN} ${LL_REMINDERS_DATA}
              PROPERTIES FIXTURES_REQUIRED reminders_clean
                         ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
                         TIMEOUT 120)
endif()
