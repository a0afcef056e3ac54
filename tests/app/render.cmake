# The renderer through the lifelines executable. A real window on a virtual display: the gallery
# runs a few frames in window mode under Xvfb, reads the window's last frame back as a PNG, and
# the PNG must hold a picture. Off-screen: one frame at the simulated screen's full size with no
# display at all, and that picture must hold a picture too.
set(LL_RENDER_DATA ${CMAKE_BINARY_DIR}/render-test)
set(LL_WINDOW_SHOT ${LL_RENDER_DATA}/window.png)
set(LL_OFFSCREEN_SHOT ${LL_RENDER_DATA}/offscreen.png)

find_program(LL_XVFB_RUN xvfb-run)
if(LL_XVFB_RUN)
  ll_cli_test(NAME render.window_clean COMMAND ${CMAKE_COMMAND} -E rm -f ${LL_WINDOW_SHOT}
              PROPERTIES FIXTURES_SETUP render_window_clean)
  # The display libraries SDL loads (D-Bus, the GL driver) keep allocations past exit, which
  # LeakSanitizer would report; leak checking stays on for every other test.
  ll_cli_test(NAME render.window_opens_and_draws STDOUT "\"windowScreenshot\""
              COMMAND ${LL_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                      $<TARGET_FILE:lifelines> --data-dir ${LL_RENDER_DATA} gallery --frames 20
                      --window-screenshot ${LL_WINDOW_SHOT}
              PROPERTIES FIXTURES_REQUIRED render_window_clean FIXTURES_SETUP render_window_shot
                         ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
                         TIMEOUT 120)
  ll_cli_test(NAME render.window_screenshot_not_blank STDOUT "\"colors\":[0-9]+"
              COMMAND lifelines --data-dir ${LL_RENDER_DATA} gallery --check ${LL_WINDOW_SHOT}
              PROPERTIES FIXTURES_REQUIRED render_window_shot)
endif()

ll_cli_test(NAME render.offscreen_clean COMMAND ${CMAKE_COMMAND} -E rm -f ${LL_OFFSCREEN_SHOT}
            PROPERTIES FIXTURES_SETUP render_offscreen_clean)
ll_cli_test(NAME render.offscreen_screenshot STDOUT "\"width\":1080,\"height\":2340"
            COMMAND lifelines --data-dir ${LL_RENDER_DATA} gallery --screenshot
                    ${LL_OFFSCREEN_SHOT}
            PROPERTIES ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY="
                       FIXTURES_REQUIRED render_offscreen_clean
                       FIXTURES_SETUP render_offscreen_shot)
ll_cli_test(NAME render.offscreen_screenshot_not_blank STDOUT "\"colors\":[0-9]+"
            COMMAND lifelines --data-dir ${LL_RENDER_DATA} gallery --check ${LL_OFFSCREEN_SHOT}
            PROPERTIES FIXTURES_REQUIRED render_offscreen_shot)

ll_cli_test(NAME render.check_refuses_a_blank_png EXIT 1
            STDERR "^lifelines: gallery: [^\n]*blank[.]png[^\n]*\n$"
            COMMAND lifelines --data-dir ${LL_RENDER_DATA} gallery --check
                    ${CMAKE_SOURCE_DIR}/tests/app/fixtures/blank.png)
