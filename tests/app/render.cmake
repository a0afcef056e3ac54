# The renderer through the lifelines executable. A real window on a virtual display: the gallery
# runs a few frames in window mode under Xvfb, reads the window's last frame back as a PNG, and
# the PNG must hold a picture. Off-screen: one frame at the simulated screen's full size with no
# display at all.
set(LL_RENDER_DATA ${CMAKE_BINARY_DIR}/render-test)
set(LL_WINDOW_SHOT ${LL_RENDER_DATA}/window.png)

find_program(LL_XVFB_RUN xvfb-run)
if(LL_XVFB_RUN)
  add_test(NAME render.window_clean COMMAND ${CMAKE_COMMAND} -E rm -f ${LL_WINDOW_SHOT})
  add_test(NAME render.window_opens_and_draws
           COMMAND ${LL_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                   $<TARGET_FILE:lifelines> --data-dir ${LL_RENDER_DATA} gallery --frames 20
                   --window-screenshot ${LL_WINDOW_SHOT})
  add_test(NAME render.window_screenshot_not_blank
           COMMAND lifelines --data-dir ${LL_RENDER_DATA} gallery --check ${LL_WINDOW_SHOT})
  set_tests_properties(render.window_clean PROPERTIES FIXTURES_SETUP render_window_clean)
  # The display libraries SDL loads (D-Bus, the GL driver) keep allocations past exit, which
  # LeakSanitizer would report; leak checking stays on for every other test.
  set_tests_properties(render.window_opens_and_draws PROPERTIES
                       FIXTURES_REQUIRED render_window_clean FIXTURES_SETUP render_window_shot
                       PASS_REGULAR_EXPRESSION "\"windowScreenshot\""
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0"
                       TIMEOUT 120)
  set_tests_properties(render.window_screenshot_not_blank PROPERTIES
                       FIXTURES_REQUIRED render_window_shot
                       PASS_REGULAR_EXPRESSION "\"colors\":[0-9]+")
endif()

add_test(NAME render.offscreen_screenshot
         COMMAND lifelines --data-dir ${LL_RENDER_DATA} gallery --screenshot
                 ${LL_RENDER_DATA}/offscreen.png)
set_tests_properties(render.offscreen_screenshot PROPERTIES
                     ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY="
                     PASS_REGULAR_EXPRESSION "\"width\":1080,\"height\":2340")

add_test(NAME render.check_refuses_a_blank_png
         COMMAND lifelines --data-dir ${LL_RENDER_DATA} gallery --check
                 ${CMAKE_SOURCE_DIR}/tests/app/fixtures/blank.png)
set_tests_properties(render.check_refuses_a_blank_png PROPERTIES WILL_FAIL TRUE)
