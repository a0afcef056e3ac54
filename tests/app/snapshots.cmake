# Stage snapshots through the command line: `snapshots` renders levels into the data folder's
# Snapshot folder as PNG files named Snapshot_<level>.sns, `save show` lists them, and bad level
# ranges are refused in one line.
set(LL_SNAPSHOTS_DATA ${CMAKE_BINARY_DIR}/snapshots-test)

function(ll_snapshots_test)
  cmake_parse_arguments(PARSE_ARGV 0 S "" "NAME;SCRIPT" "")
  ll_cli_test(NAME ${S_NAME} ${S_UNPARSED_ARGUMENTS}
              COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" || exit 90\n${S_SCRIPT}"
                      $<TARGET_FILE:lifelines> ${LL_SNAPSHOTS_DATA}/${S_NAME})
endfunction()

# Two levels: two files that are PNG pictures of 450 x 800, no file left aside, and `save show`
# lists both with their sizes.
ll_snapshots_test(NAME snapshots.two_levels_are_stored_and_listed
                  STDOUT "^\\[{\"level\":2,\"template\":\"Stage_002\",\"file\":\"[^\"]*/Snapshot/Snapshot_2.sns\"},{\"level\":3,\"template\":\"Stage_003\",\"file\":\"[^\"]*/Snapshot/Snapshot_3.sns\"}\\]\nSnapshot_2.sns Snapshot_3.sns \nPNG 450x800\n.*\"Snapshots\":\\[{\"level\":2,\"file\":\"Snapshot/Snapshot_2.sns\",\"bytes\":[1-9][0-9]*},{\"level\":3,\"file\":\"Snapshot/Snapshot_3.sns\",\"bytes\":[1-9][0-9]*}\\]}\n$"
                  NO_STDERR "."
                  SCRIPT [=["$0" --data-dir "$1" snapshots --levels 2-3 || exit $?
                            ls "$1/Snapshot" | tr '\n' ' '
                            echo
                            od -An -tx1 -j16 -N8 "$1/Snapshot/Snapshot_3.sns" | {
                              read a b c d e f g h
                              printf 'PNG %dx%d\n' $((0x$a$b$c$d)) $((0x$e$f$g$h))
                            }
                            "$0" --data-dir "$1" save show]=])

foreach(bad "0-3" "5-2" "x" "3-")
  string(MAKE_C_IDENTIFIER "${bad}" id)
  ll_snapshots_test(NAME snapshots.refuses_levels_${id}
                    EXIT 1
                    STDERR "^lifelines: snapshots: --levels '${bad}': expected A-B with 1 <= A <= B \\(--levels 1-10\\)\n$"
                    SCRIPT "\"$0\" --data-dir \"$1\" snapshots --levels ${bad} || s=$?
                            test -e \"$1/Snapshot\" && exit 91
                            exit $s")
endforeach()

ll_snapshots_test(NAME snapshots.refuses_levels_past_the_tables
                  EXIT 1
                  STDERR "^lifelines: snapshots: --levels 9-999: the tables have levels 1 to [0-9]+\n$"
                  SCRIPT [=["$0" --data-dir "$1" snapshots --levels 9-999 || s=$?
                            test -e "$1/Snapshot" && exit 91
                            exit $s]=])

# A level's picture is taken at its clear: playing level 1's solution stores Snapshot_1.sns, a
# 450 x 800 PNG, and it is the player's own picture (lines and runners on the field), not the
# bare stage that `snapshots` renders for the same level.
set(LL_CLEAR_PICTURE_SCRIPT [=["$0" --data-dir "$1/p" play --headless --replay "@ASSETS@/Replays/Stage_001.jsonl" |
                              grep -o '"result":"[a-z]*"' | cut -d'"' -f4
                            od -An -tx1 -j16 -N8 "$1/p/Snapshot/Snapshot_1.sns" | {
                              read a b c d e f g h
                              printf 'PNG %dx%d\n' $((0x$a$b$c$d)) $((0x$e$f$g$h))
                            }
                            "$0" --data-dir "$1/bare" snapshots --levels 1-1 >/dev/null || exit 92
                            cmp -s "$1/p/Snapshot/Snapshot_1.sns" "$1/bare/Snapshot/Snapshot_1.sns" && echo same || echo own]=])
string(REPLACE "@ASSETS@" "${CMAKE_SOURCE_DIR}/assets" LL_CLEAR_PICTURE_SCRIPT "${LL_CLEAR_PICTURE_SCRIPT}")
ll_snapshots_test(NAME snapshots.a_clear_takes_the_players_picture
                  STDOUT "^clear\nPNG 450x800\nown\n$"
                  SCRIPT "${LL_CLEAR_PICTURE_SCRIPT}")
