# Command-line checks of the simulated screen options. uidemo reports the screen it ran on, so
# an option that is read but not applied shows in its JSON.
set(LL_SCREEN_DATA ${CMAKE_BINARY_DIR}/cli-test-data)

# name | screen options | the screen and safe area uidemo must report
set(LL_SCREEN_GOOD
    "defaults||\"screen\":{\"width\":1080,\"height\":2340,\"dpi\":440[.]0,\"tablet\":false},\"safeArea\":[[]0,0,1080,2340[]]"
    "size_and_dpi|--screen 720x1280 --dpi 320|\"screen\":{\"width\":720,\"height\":1280,\"dpi\":320[.]0,\"tablet\":false},\"safeArea\":[[]0,0,720,1280[]]"
    "fractional_dpi|--dpi 160.5|\"dpi\":160[.]5,"
    "tablet_and_safe_area|--screen 1536x2048 --tablet --safe-area 0,40,1536,1968|\"screen\":{\"width\":1536,\"height\":2048,\"dpi\":440[.]0,\"tablet\":true},\"safeArea\":[[]0,40,1536,1968[]]"
    "safe_area_on_the_default_screen|--safe-area 0,90,1080,2160|\"width\":1080,\"height\":2340,[^}]*},\"safeArea\":[[]0,90,1080,2160[]]")
foreach(entry ${LL_SCREEN_GOOD})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 expect)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  ll_cli_test(NAME cli.screen.uses_${name} STDOUT "${expect}"
              COMMAND lifelines --data-dir ${LL_SCREEN_DATA} ${arguments} uidemo --frames 1
              PROPERTIES ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY=")
endforeach()

# The options are global: the demo runs on them too.
ll_cli_test(NAME cli.screen.demo_runs_on_a_given_screen STDOUT "\"runners\":"
            COMMAND lifelines --data-dir ${LL_SCREEN_DATA} --screen 720x1280 --dpi 320 --tablet
                    --safe-area 0,40,720,1200 demo --frames 10)

# Bad values: exit 2, nothing on stdout, and one line naming the option and the problem.
# name | arguments | the line on stderr
set(LL_SCREEN_BAD
    "zero_width|--screen 0x5|--screen: screen size 0x5 is out of range [(]1 to 16384 pixels a side[)]"
    "too_many_pixels|--screen 16384x16384|--screen: screen size 16384x16384 is too large [(]268435456 pixels. at most 16777216[)]"
    "not_a_size|--screen abc|--screen: screen size \"abc\" is not WIDTHxHEIGHT in pixels"
    "bad_dpi|--dpi -3|--dpi: screen density -3 dpi is out of range"
    "safe_area_outside|--screen 720x1280 --safe-area 0,100,720,1280|--safe-area: safe area 0,100,720,1280 does not lie inside the 720x1280 screen"
    "safe_area_shape|--safe-area 1,2,3|--safe-area: safe area \"1,2,3\" is not X,Y,WIDTH,HEIGHT")
foreach(entry ${LL_SCREEN_BAD})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 message)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  ll_cli_test(NAME cli.screen.${name}_is_refused EXIT 2 STDOUT "^$"
              STDERR "^lifelines: ${message}[^\n]*\n$"
              COMMAND lifelines --data-dir ${LL_SCREEN_DATA} ${arguments} demo --frames 1)
endforeach()
