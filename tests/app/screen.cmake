# Command-line checks of the simulated screen options.
set(LL_SCREEN_DATA ${CMAKE_BINARY_DIR}/cli-test-data)

add_test(NAME cli.screen.good_values_run
         COMMAND lifelines --data-dir ${LL_SCREEN_DATA} --screen 720x1280 --dpi 320 demo
                 --frames 10)
add_test(NAME cli.screen.tablet_and_safe_area_run
         COMMAND lifelines --data-dir ${LL_SCREEN_DATA} --screen 1536x2048 --tablet
                 --safe-area 0,40,1536,1968 demo --frames 10)

# name | arguments | what the one error line says
set(LL_SCREEN_BAD
    "zero_width|--screen 0x5|0x5"
    "not_a_size|--screen abc|WIDTHxHEIGHT"
    "bad_dpi|--dpi -3|density -3 dpi is out of range"
    "safe_area_outside|--screen 720x1280 --safe-area 0,100,720,1280|inside"
    "safe_area_shape|--safe-area 1,2,3|X,Y,WIDTH,HEIGHT")
foreach(entry ${LL_SCREEN_BAD})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 arguments)
  list(GET parts 2 message)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  add_test(NAME cli.screen.${name}_fails
           COMMAND lifelines --data-dir ${LL_SCREEN_DATA} ${arguments} demo --frames 1)
  set_tests_properties(cli.screen.${name}_fails PROPERTIES WILL_FAIL TRUE)
  add_test(NAME cli.screen.${name}_says_why
           COMMAND lifelines --data-dir ${LL_SCREEN_DATA} ${arguments} demo --frames 1)
  set_tests_properties(cli.screen.${name}_says_why PROPERTIES PASS_REGULAR_EXPRESSION
                                                             "${message}")
endforeach()
