# Bad input and failing writes through the lifelines executable: one line on stderr, the exit
# status says so, and nothing is left half done. Shell scripts get the executable as $0 and a
# scratch folder as $1.
set(LL_ROBUST_DATA ${CMAKE_BINARY_DIR}/cli-robust-data)

add_test(NAME robust.clean_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_ROBUST_DATA})
set_tests_properties(robust.clean_data PROPERTIES FIXTURES_SETUP robust_data)

# An empty --data-dir (an unset shell variable) is refused before anything is read or written;
# it must never fall back to the player's own profile, here a scratch HOME.
ll_cli_test(NAME robust.empty_data_dir_is_refused
            EXIT 0
            STDOUT "^refused 2, profile untouched\n$"
            STDERR "^lifelines: --data-dir: the folder name is empty\n$"
            PROPERTIES FIXTURES_REQUIRED robust_data
            COMMAND sh -c [=[mkdir -p "$1/home" || exit 9
                             printf x | HOME="$1/home" XDG_DATA_HOME= "$0" --data-dir "" save import
                             rc=$?
                             [ -z "$(ls -A "$1/home")" ] || exit 8
                             echo "refused $rc, profile untouched"]=]
                    $<TARGET_FILE:lifelines> ${LL_ROBUST_DATA}/empty-dir)

# A screenshot that cannot be written: exit 1, no JSON claiming it was, no partial file. The
# file size limit (with SIGXFSZ ignored, writes past it fail) stands in for a full disk.
foreach(command gallery uidemo)
  ll_cli_test(NAME robust.${command}_screenshot_to_a_full_device
              EXIT 1
              STDOUT "^$"
              STDERR "/dev/full: cannot be written: No space left on device\nlifelines: ${command}: cannot write /dev/full\n$"
              PROPERTIES FIXTURES_REQUIRED robust_data ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY="
              COMMAND lifelines --data-dir ${LL_ROBUST_DATA} ${command} --screenshot /dev/full)
  ll_cli_test(NAME robust.${command}_screenshot_on_a_full_disk_leaves_no_file
              EXIT 0
              STDOUT "^exit 1, no file\n$"
              STDERR "shot.png: cannot be written: File too large\nlifelines: ${command}: cannot write [^\n]*shot.png\n$"
              PROPERTIES FIXTURES_REQUIRED robust_data ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY="
              COMMAND sh -c [=[mkdir -p "$1" || exit 9
                               rm -f "$1/shot.png"
                               trap '' XFSZ
                               ulimit -f 16
                               "$0" --data-dir "$1" "$2" --screenshot "$1/shot.png"
                               rc=$?
                               [ -e "$1/shot.png" ] && exit 8
                               echo "exit $rc, no file"]=]
                      $<TARGET_FILE:lifelines> ${LL_ROBUST_DATA}/${command}-full ${command})
endforeach()

# A layout whose sizes are finite floats but overflow once scaled ("sizeDelta": [3e38, 3e38])
# is laid out, drawn and reported with its rectangles held at the pixel limit (2^29), without
# an overflow anywhere.
ll_cli_test(NAME robust.uidemo_layout_with_huge_sizes
            EXIT 0
            STDOUT "\"topLeft\":\\[14,2340,536870898,536868572\\],\"topRight\":\\[934,14,132,132\\]"
            PROPERTIES FIXTURES_REQUIRED robust_data ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY="
            COMMAND sh -c [=[rm -rf "$1" && mkdir -p "$1" && cp -r "$2" "$1/assets" || exit 9
                             sed -i '0,/"sizeDelta": \[110, 110\]/s//"sizeDelta": [3e38, 3e38]/' \
                               "$1/assets/Layout/UiDemo.json" || exit 9
                             grep -q 3e38 "$1/assets/Layout/UiDemo.json" || exit 9
                             "$0" --data-dir "$1" --assets "$1/assets" uidemo --screenshot "$1/s.png"]=]
                    $<TARGET_FILE:lifelines> ${LL_ROBUST_DATA}/huge-layout ${CMAKE_SOURCE_DIR}/assets)

# A command that stops before drawing (here: its layout does not load) leaves no empty
# screenshot file behind from checking that the file can be written.
ll_cli_test(NAME robust.uidemo_refused_layout_leaves_no_screenshot
            EXIT 0
            STDOUT "^exit 1, no file\n$"
            STDERR "lifelines: uidemo: cannot load the layout: Layout/UiDemo.json:1:2: JSON syntax error"
            PROPERTIES FIXTURES_REQUIRED robust_data ENVIRONMENT "DISPLAY=;WAYLAND_DISPLAY="
            COMMAND sh -c [=[rm -rf "$1" && mkdir -p "$1" && cp -r "$2" "$1/assets" || exit 9
                             printf '{' > "$1/assets/Layout/UiDemo.json"
                             "$0" --data-dir "$1" --assets "$1/assets" uidemo --screenshot "$1/s.png"
                             rc=$?
                             [ -e "$1/s.png" ] && exit 8
                             echo "exit $rc, no file"]=]
                    $<TARGET_FILE:lifelines> ${LL_ROBUST_DATA}/bad-layout ${CMAKE_SOURCE_DIR}/assets)
