# The UI toolkit through `lifelines uidemo`: the demo layout on three screen shapes (a plain
# phone, a phone with a notch, a tablet with a status bar), taps and a drag played as input
# events, and the refusals. tests/app/uidemo_check.cmake runs the command and reads its JSON.
set(LL_UI_DATA ${CMAKE_BINARY_DIR}/ui-test)
set(LL_UI_CHECK ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:lifelines> -DDATA=${LL_UI_DATA})

# name | size | safe area (what the screen options give) | screen options
set(LL_UI_SHAPES
    "phone|900x1600|0,0,900,1600|--screen 900x1600"
    "notch|1080x2340|0,100,1080,2140|--screen 1080x2340 --safe-area 0,100,1080,2140"
    "tablet|1536x2048|0,40,1536,1968|--screen 1536x2048 --tablet --safe-area 0,40,1536,1968")
foreach(entry ${LL_UI_SHAPES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 size)
  list(GET parts 2 safe)
  list(GET parts 3 screen)
  ll_cli_test(NAME ui.uidemo.${name}_layout_fits_the_safe_area
              STDERR "layout and [0-9]+x[0-9]+ picture as expected"
              COMMAND ${LL_UI_CHECK} -DMODE=shape -DSIZE=${size} -DSAFE=${safe}
                      "-DSCREEN_ARGS=${screen}" -DSHOT=${LL_UI_DATA}/uidemo-${name}.png
                      -P ${CMAKE_CURRENT_LIST_DIR}/uidemo_check.cmake)
endforeach()

ll_cli_test(NAME ui.uidemo.taps_click_only_live_buttons_and_a_drag_scrolls
            STDERR "uidemo taps: 2 clicks on the counter"
            COMMAND ${LL_UI_CHECK} -DMODE=taps -P ${CMAKE_CURRENT_LIST_DIR}/uidemo_check.cmake)

# Headless, --frames is the least number of frames: the run is longer when the layout must settle
# or the taps need it (two taps end on frame 10, and the run goes two frames past the end).
# name | uidemo arguments | frames run
set(LL_UI_FRAMES
    "given|--frames 40|40"
    "settling|--frames 1|4"
    "taps|--frames 5 --tap 10,10 --tap 10,10|12")
foreach(entry ${LL_UI_FRAMES})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 frames)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  ll_cli_test(NAME ui.uidemo.frames_at_least_${name} STDOUT "\"frames\":${frames},"
              COMMAND lifelines --data-dir ${LL_UI_DATA} uidemo ${arguments}
              PROPERTIES ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=")
endforeach()

# Bad input: one line on stderr naming the problem, exit 1.
# name | arguments after --data-dir | what the line says
set(LL_UI_BAD
    "tap_not_a_point|uidemo --tap 10|--tap '10': expected X,Y"
    "tap_off_the_screen|uidemo --tap 5000,1|--tap 5000,1 is outside the 1080x2340 screen"
    "unwritable_screenshot|uidemo --screenshot ${LL_UI_DATA}/no/such/dir/x.png|cannot write"
    "missing_layout|--assets ${CMAKE_SOURCE_DIR}/tests/app/fixtures uidemo|cannot load the layout: Layout/UiDemo")
foreach(entry ${LL_UI_BAD})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 message)
  string(REPLACE "." "[.]" message "${message}")
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  ll_cli_test(NAME ui.uidemo.${name}_is_refused EXIT 1 STDOUT "^$"
              STDERR "^lifelines: uidemo: [^\n]*${message}[^\n]*\n$"
              COMMAND lifelines --data-dir ${LL_UI_DATA} ${arguments}
              PROPERTIES ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=")
endforeach()

# In a real window on a virtual display: the scripted tap reaches the counter through the window's
# frame loop, and the window's last frame is read back. (The counter's centre on the default
# 1080 x 2340 screen is 300,667; the taps test above finds it from the JSON instead.)
find_program(LL_XVFB_RUN xvfb-run)
if(LL_XVFB_RUN)
  # The display libraries keep allocations past exit (see render.cmake).
  ll_cli_test(NAME ui.uidemo.window_counts_a_tap
              STDOUT "\"windowScreenshot\".*\"clicks\":1,"
              COMMAND ${LL_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                      $<TARGET_FILE:lifelines> --data-dir ${LL_UI_DATA} uidemo --frames 20
                      --tap 300,667 --window-screenshot ${LL_UI_DATA}/uidemo-window.png
              PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
                         TIMEOUT 120)
endif()
