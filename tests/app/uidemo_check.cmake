# Runs `lifelines uidemo` headless and checks what it reports. Called as
#   cmake -DEXE=... -DDATA=... -DMODE=... [-DSIZE=WxH -DSAFE=X,Y,W,H -DSCREEN_ARGS=... -DSHOT=...]
#         -P uidemo_check.cmake
# MODE shape: a screenshot on the given screen; the corner buttons sit in the safe area's corners,
#             the header spans its top, the panel is centred between them, and the PNG has the
#             screen's size and holds a picture.
# MODE taps:  on the default screen, two taps on the counter's centre count 2 clicks; taps on the
#             disabled button and on the play field count none; a drag up moves the list.
#
# The test list includes every .cmake file here; as an include this file does nothing.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
cmake_minimum_required(VERSION 3.19)

# Whatever display the test runs under, the command stays headless.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

function(fail what)
  message(FATAL_ERROR "uidemo: ${what}\noutput: ${out}")
endfunction()

# Runs uidemo with the given arguments (global options first) and leaves its JSON in `out`.
macro(run_uidemo)
  execute_process(COMMAND ${EXE} --data-dir ${DATA} ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "uidemo ${ARGN}: exit ${rc}\n${err}")
  endif()
  if(err MATCHES "ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:")
    message(FATAL_ERROR "uidemo ${ARGN}: a sanitizer reported a fault\n${err}")
  endif()
endmacro()

# Sets <name>_x, _y, _w, _h from controls.<key> of the last run.
macro(control name key)
  foreach(i RANGE 3)
    string(JSON v GET "${out}" controls ${key} ${i})
    list(GET "_axes" ${i} axis)
    set(${name}_${axis} ${v})
  endforeach()
endmacro()
set(_axes x y w h)

macro(expect)
  if(NOT (${ARGV}))
    string(JOIN " " _what ${ARGV})
    fail("expected ${_what}")
  endif()
endmacro()

if(MODE STREQUAL "shape")
  string(REPLACE "x" ";" size "${SIZE}")
  list(GET size 0 W)
  list(GET size 1 H)
  string(REPLACE "," ";" safe "${SAFE}")
  list(GET safe 0 sx)
  list(GET safe 1 sy)
  list(GET safe 2 sw)
  list(GET safe 3 sh)
  math(EXPR sx1 "${sx} + ${sw}")
  math(EXPR sy1 "${sy} + ${sh}")
  separate_arguments(screen UNIX_COMMAND "${SCREEN_ARGS}")
  file(REMOVE ${SHOT})
  run_uidemo(${screen} uidemo --screenshot ${SHOT})

  string(JSON w GET "${out}" screen width)
  string(JSON h GET "${out}" screen height)
  expect(w EQUAL W AND h EQUAL H)

  # Each corner button lies inside the safe area, at most this many pixels from its corner.
  set(near 40)
  foreach(corner topLeft topRight bottomLeft bottomRight)
    control(b ${corner})
    math(EXPR bx1 "${b_x} + ${b_w}")
    math(EXPR by1 "${b_y} + ${b_h}")
    expect(b_x GREATER_EQUAL sx AND b_y GREATER_EQUAL sy AND bx1 LESS_EQUAL sx1
           AND by1 LESS_EQUAL sy1)
    if(corner MATCHES "Left")
      math(EXPR gapX "${b_x} - ${sx}")
    else()
      math(EXPR gapX "${sx1} - ${bx1}")
    endif()
    if(corner MATCHES "top")
      math(EXPR gapY "${b_y} - ${sy}")
    else()
      math(EXPR gapY "${sy1} - ${by1}")
    endif()
    if(gapX GREATER near OR gapY GREATER near)
      fail("${corner} [${b_x},${b_y},${b_w},${b_h}] is not in the corner of the safe area ${SAFE}")
    endif()
  endforeach()

  # The header spans the safe area's top edge; the panel is centred in the safe area below it
  # and above the bottom corner buttons, and holds the counter and the list.
  control(head header)
  expect(head_x EQUAL sx AND head_y EQUAL sy AND head_w EQUAL sw)
  control(p panel)
  control(bl bottomLeft)
  math(EXPR headBottom "${head_y} + ${head_h}")
  math(EXPR pBottom "${p_y} + ${p_h}")
  math(EXPR offCentre "2 * ${p_x} + ${p_w} - 2 * ${sx} - ${sw}")
  expect(offCentre LESS_EQUAL 2 AND offCentre GREATER_EQUAL -2)
  expect(p_y GREATER_EQUAL headBottom AND pBottom LESS_EQUAL bl_y)
  foreach(inner counter list)
    control(c ${inner})
    math(EXPR cx1 "${c_x} + ${c_w}")
    math(EXPR cy1 "${c_y} + ${c_h}")
    math(EXPR px1 "${p_x} + ${p_w}")
    if(c_x LESS p_x OR c_y LESS p_y OR cx1 GREATER px1 OR cy1 GREATER pBottom)
      fail("${inner} is not inside the panel")
    endif()
  endforeach()

  # The PNG: its header's width and height, and more than one colour.
  file(READ ${SHOT} sig LIMIT 8 HEX)
  expect(sig STREQUAL "89504e470d0a1a0a")
  file(READ ${SHOT} pw OFFSET 16 LIMIT 4 HEX)
  file(READ ${SHOT} ph OFFSET 20 LIMIT 4 HEX)
  math(EXPR pw "0x${pw}")
  math(EXPR ph "0x${ph}")
  if(NOT (pw EQUAL W AND ph EQUAL H))
    fail("${SHOT} is ${pw}x${ph}, not ${W}x${H}")
  endif()
  run_uidemo(gallery --check ${SHOT})
  message("uidemo ${SIZE} safe area ${SAFE}: layout and ${pw}x${ph} picture as expected")

elseif(MODE STREQUAL "taps")
  # Where things are on the default screen.
  run_uidemo(uidemo --frames 1)
  string(JSON W GET "${out}" screen width)
  string(JSON H GET "${out}" screen height)
  control(c counter)
  control(d disabled)
  control(p panel)
  math(EXPR counterX "${c_x} + ${c_w} / 2")
  math(EXPR counterY "${c_y} + ${c_h} / 2")
  math(EXPR disabledX "${d_x} + ${d_w} / 2")
  math(EXPR disabledY "${d_y} + ${d_h} / 2")
  # The play field: mid-way between the panel and the bottom edge, between the corner buttons.
  math(EXPR fieldX "${W} / 2")
  math(EXPR fieldY "(${p_y} + ${p_h} + ${H}) / 2")

  run_uidemo(uidemo --tap ${counterX},${counterY} --tap ${counterX},${counterY})
  string(JSON clicks GET "${out}" clicks)
  expect(clicks EQUAL 2)

  run_uidemo(uidemo --tap ${disabledX},${disabledY} --tap ${fieldX},${fieldY})
  string(JSON clicks GET "${out}" clicks)
  expect(clicks EQUAL 0)

  # Dragging up by 200 pixels scrolls the list towards its end, part of the way.
  run_uidemo(uidemo --scroll -200)
  string(JSON position GET "${out}" list normalizedPosition 1)
  string(JSON clicks GET "${out}" clicks)
  expect(clicks EQUAL 0)
  if(NOT position MATCHES "^0\\.[0-9]*[1-9]")
    fail("the list did not scroll part of the way: normalizedPosition y ${position}")
  endif()
  message("uidemo taps: 2 clicks on the counter, none elsewhere; the list moved to ${position}")
else()
  message(FATAL_ERROR "uidemo_check: unknown MODE '${MODE}'")
endif()
