# Command-line checks of `cipher` and `save`. Shell scripts get the executable as $0, a data
# folder of their own as $1 (emptied first) and the fixture stores as $2.
set(LL_SAVE_DATA ${CMAKE_BINARY_DIR}/cli-save)
set(LL_STORES ${CMAKE_SOURCE_DIR}/tests/app/fixtures/stores)
set(LL_ONLY_TABLES ${CMAKE_SOURCE_DIR}/tests/game/tables/fixtures/tables)

# A save check in its own data folder: ll_save_test(NAME ... SCRIPT [=[...]=]) runs the script
# with sh after emptying the folder; other arguments go to ll_cli_test.
function(ll_save_test)
  cmake_parse_arguments(PARSE_ARGV 0 S "" "NAME;SCRIPT" "")
  ll_cli_test(NAME ${S_NAME} ${S_UNPARSED_ARGUMENTS}
              COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" || exit 90\n${S_SCRIPT}"
                      $<TARGET_FILE:lifelines> ${LL_SAVE_DATA}/${S_NAME} ${LL_STORES})
endfunction()

# The new player as `save show` prints it with the shipped tables.
set(LL_NEW_PLAYER
    [=[{"GameData":{"currentStageType":0,"currentStageNo":1,"gold":100,"star":0,"offlineEarningSave":0,"loginoutTime":0,"drawLengthLv":1,"eraserLengthLv":1,"offlineEarningLv":1,"selectCharacter":0,"selectPen":0,"firstCharacter":false,"firstPen":false,"tutorial":false,"penList":\[0\],"characterList":\[0\],"stageStarList":\[\],"videoCount":0,"objectiveClaimList":\[\],"objectiveSkipList":\[\]},"EtcUserInfo":{"soundState":0,"notificationState":0,"languageType":0,"reviewState":0,"lastLoginDay":0,"loginDay":0,"musicState":0,"vibrateState":0}}]=])

# ---- cipher ----------------------------------------------------------------------------------

# Known vector: `printf %s hello | openssl enc -aes-256-cbc` with the shipped save pass phrase.
ll_save_test(NAME save.cipher_encrypt_matches_the_standard_tool
             STDOUT "^rM2fi[+]LAGq5x3a4NVx2DoA==\n$" NO_STDERR "."
             SCRIPT [=[printf %s hello | "$0" --data-dir "$1" cipher encrypt]=])

ll_save_test(NAME save.cipher_round_trip_with_the_export_pass_phrase
             STDOUT "^Läufer {\"gold\":1}[|]\n$"
             SCRIPT [=[printf %s 'Läufer {"gold":1}' | "$0" --data-dir "$1" cipher encrypt --pass export |
                       "$0" --data-dir "$1" cipher decrypt --pass export || exit $?
                       echo "|"]=])

# A long text gives one Base64 line; the same text wrapped at 64 columns (as `openssl enc -base64`
# writes it) decrypts again.
ll_save_test(NAME save.cipher_decrypt_accepts_wrapped_base64
             STDOUT "^lines=1\n(runner )+[|]\n$"
             SCRIPT [=[text=$(printf 'runner %.0s' $(seq 40))
                       printf %s "$text" | "$0" --data-dir "$1" cipher encrypt > "$1/one" || exit $?
                       echo "lines=$(wc -l < "$1/one")"
                       fold -w 64 "$1/one" > "$1/wrapped"
                       [ "$(wc -l < "$1/wrapped")" -gt 2 ] || exit 91
                       "$0" --data-dir "$1" cipher decrypt < "$1/wrapped" || exit $?
                       echo "|"]=])

ll_save_test(NAME save.cipher_decrypt_refuses_the_wrong_pass_phrase EXIT 1 STDOUT "^$"
             STDERR "^lifelines: cipher decrypt: the input does not decrypt with the export pass phrase[^\n]*\n$"
             SCRIPT [=[printf %s hello | "$0" --data-dir "$1" cipher encrypt > "$1/t" || exit 91
                       "$0" --data-dir "$1" cipher decrypt --pass export < "$1/t"]=])

ll_save_test(NAME save.cipher_decrypt_refuses_text_that_is_not_base64 EXIT 1 STDOUT "^$"
             STDERR "^lifelines: cipher decrypt: the input does not decrypt with the save pass phrase[^\n]*\n$"
             SCRIPT [=[printf 'not base64' | "$0" --data-dir "$1" cipher decrypt]=])

ll_cli_test(NAME save.cipher_rejects_an_unknown_pass_phrase EXIT 2
            STDERR "--pass: other not in {save,export}"
            COMMAND lifelines --data-dir ${LL_SAVE_DATA}/unknown-pass cipher encrypt --pass other)

# ---- save show / export: they only look ------------------------------------------------------

ll_save_test(NAME save.show_of_an_empty_folder_is_a_new_player_and_creates_nothing
             STDOUT "^${LL_NEW_PLAYER}\nno store\n$"
             STDERR "^lifelines: save show: note: there is no stored progress: this is the new player the game would start \\(nothing is written\\)\n$"
             SCRIPT [=["$0" --data-dir "$1" save show || exit $?
                       [ -e "$1/preferences.sqlite3" ] || echo "no store"]=])

ll_save_test(NAME save.export_of_an_empty_folder_is_refused EXIT 1 STDOUT "^$"
             STDERR "^lifelines: save export: there is no stored progress to export\n$"
             SCRIPT [=["$0" --data-dir "$1" save export]=])

# A record the repair would change: show prints it repaired and says what changed, twice over,
# since it writes nothing; repair then applies it, after which there is nothing to say. The
# selected character 7 is not owned, so the initial character (0) is selected.
set(LL_REPAIRED "{\"GameData\":{\"currentStageType\":0,\"currentStageNo\":12,\"gold\":4321,[^\n]*\"drawLengthLv\":1,[^\n]*\"selectCharacter\":0,[^\n]*\"characterList\":\\[5,0\\][^\n]*")
set(LL_REPAIR_NOTE "lifelines: save show: note: the game's repair would change \\(`save repair` applies it\\): drawLengthLv 0 -> 1. characterList gains 0 \\(the initial character\\). selectCharacter 7 -> 0 \\(character 7 is not owned\\)")
ll_save_test(NAME save.show_tells_the_repair_and_repair_applies_it
             STDOUT "^${LL_REPAIRED}\n${LL_REPAIRED}\n${LL_REPAIRED}\n${LL_REPAIRED}\nunchanged\n$"
             STDERR "^${LL_REPAIR_NOTE}\n${LL_REPAIR_NOTE}\nlifelines: save repair: note: repaired: drawLengthLv 0 -> 1. [^\n]*\n$"
             SCRIPT [=[cp "$2/repair.sqlite3" "$1/preferences.sqlite3"
                       "$0" --data-dir "$1" save show || exit $?
                       "$0" --data-dir "$1" save show || exit $?
                       cmp -s "$2/repair.sqlite3" "$1/preferences.sqlite3" || exit 91
                       "$0" --data-dir "$1" save repair || exit $?
                       "$0" --data-dir "$1" save show || exit $?
                       cmp -s "$2/repair.sqlite3" "$1/preferences.sqlite3" || echo unchanged]=])

# Stored progress (stage 12, 4321 gold) that cannot be read as it is: every command that would
# show or export it refuses in one line, exits 1, and leaves the store exactly as it was.
function(ll_unreadable_store name store options why)
  foreach(action show export)
    ll_save_test(NAME save.${action}_refuses_${name} EXIT 1 STDOUT "^$"
                 STDERR "^lifelines: save ${action}: ${why}\n$"
                 SCRIPT "cp \"$2/${store}.sqlite3\" \"$1/preferences.sqlite3\"
                         \"$0\" --data-dir \"$1\" ${options} save ${action}
                         rc=$?
                         cmp -s \"$2/${store}.sqlite3\" \"$1/preferences.sqlite3\" || exit 91
                         [ -s \"$1/preferences.sqlite3-wal\" ] && exit 92
                         exit $rc")
  endforeach()
endfunction()
# (A "." stands for each semicolon of the messages: CMake lists are split on them.)
ll_unreadable_store(no_settings repair "--assets ${LL_ONLY_TABLES}"
    "the stored \"GameData\" cannot be read: there is no save pass phrase in the build settings \\(settings file [^\n]*build.json cannot be read[^)\n]*\\)")
ll_unreadable_store(damaged_record damaged ""
    "the stored \"GameData\" is damaged \\(it cannot be decrypted\\). `save repair` keeps it under \"GameData.damaged.N\" and starts anew, as the game would")
ll_unreadable_store(another_programs_database foreign ""
    "the preference store cannot be opened \\(preference store [^\n]*: cannot open: the database holds 1 other table\\(s\\) and no preferences table. it is not a preference store\\)")

# Writing commands refuse the other program's database too, and never add a table to it.
ll_save_test(NAME save.import_and_repair_refuse_another_programs_database
             STDOUT "^rc=1 rc=1 rc=1 untouched\n$"
             STDERR "^lifelines: save import: [^\n]*it is not a preference store\\)\nlifelines: save repair: [^\n]*it is not a preference store\\)\nlifelines: save reset: [^\n]*it is not a preference store\\)\n$"
             SCRIPT [=[cp "$2/foreign.sqlite3" "$1/preferences.sqlite3"
                       printf %s '{"gold":1}' | "$0" --data-dir "$1" cipher encrypt --pass export > "$1/t"
                       "$0" --data-dir "$1" save import < "$1/t"
                       a=$?
                       "$0" --data-dir "$1" save repair
                       b=$?
                       "$0" --data-dir "$1" save reset --yes
                       c=$?
                       cmp -s "$2/foreign.sqlite3" "$1/preferences.sqlite3" && u=untouched
                       echo "rc=$a rc=$b rc=$c $u"]=])

# ---- export and import -----------------------------------------------------------------------

# An edited export text imported into one folder, exported from it, and imported into another.
# The export itself is checked (decrypted), not only what the second import prints.
ll_save_test(NAME save.export_then_import_carries_the_progress
             STDOUT "^export: {\"currentStageType\":0,\"currentStageNo\":12,\"gold\":4321,[^\n]*\"tutorial\":true,[^\n]*\"stageStarList\":\\[3,1\\],[^\n]*\"season\":3}\nimported: {\"GameData\":{\"currentStageType\":0,\"currentStageNo\":12,\"gold\":4321,[^\n]*\"tutorial\":true,[^\n]*\"stageStarList\":\\[3,1\\],[^\n]*\"season\":3},\"EtcUserInfo\"[^\n]*\nsame\n$"
             SCRIPT [=[mkdir "$1/a" "$1/b"
                       printf %s '{"gold":4321,"currentStageNo":12,"tutorial":true,"stageStarList":[3,1],"season":3}' |
                         "$0" --data-dir "$1" cipher encrypt --pass export > "$1/edited" || exit 91
                       "$0" --data-dir "$1/a" save import < "$1/edited" > /dev/null || exit $?
                       "$0" --data-dir "$1/a" save export > "$1/export" || exit $?
                       [ "$(wc -l < "$1/export")" = 1 ] || exit 92
                       printf 'export: '
                       "$0" --data-dir "$1" cipher decrypt --pass export < "$1/export" || exit $?
                       printf '\nimported: '
                       "$0" --data-dir "$1/b" save import < "$1/export" || exit $?
                       a=$("$0" --data-dir "$1/a" save show) && b=$("$0" --data-dir "$1/b" save show) &&
                         [ "$a" = "$b" ] && echo same]=])

# Wrapped over several lines, as `openssl enc -base64` writes it.
ll_save_test(NAME save.import_accepts_wrapped_text
             STDOUT "^{\"GameData\":{\"currentStageType\":0,\"currentStageNo\":7,\"gold\":55,"
             SCRIPT [=[printf %s '{"gold":55,"currentStageNo":7,"characterList":[0,1,2,3,4,5]}' |
                         "$0" --data-dir "$1" cipher encrypt --pass export | fold -w 64 > "$1/t"
                       [ "$(wc -l < "$1/t")" -gt 1 ] || exit 91
                       "$0" --data-dir "$1" save import < "$1/t"]=])

# Refused imports: one line, exit 1, and the stored progress as it was.
function(ll_refused_import name make why)
  ll_save_test(NAME save.import_refuses_${name}_and_changes_nothing
               STDOUT "^unchanged rc=1\n$"
               STDERR "^lifelines: save import: the progress text is refused \\(${why}\\). nothing changed\n$"
               SCRIPT "cp \"$2/repair.sqlite3\" \"$1/preferences.sqlite3\"
                       ${make} > \"$1/t\"
                       \"$0\" --data-dir \"$1\" save import < \"$1/t\"
                       rc=$?
                       cmp -s \"$2/repair.sqlite3\" \"$1/preferences.sqlite3\" && printf 'unchanged '
                       echo \"rc=$rc\"")
endfunction()
set(encrypt "\"$0\" --data-dir \"$1\" cipher encrypt --pass export")
ll_refused_import(garbage "printf garbage" "it cannot be decrypted")
ll_refused_import(too_many_levels
    "printf '{\"stageStarList\":[1%s]}' \"$(printf ',1%.0s' $(seq 300))\" | ${encrypt}"
    "its star list has 301 levels, the tables [0-9]+")
ll_refused_import(negative_stars "printf %s '{\"stageStarList\":[3,-1]}' | ${encrypt}"
                  "level 2 has -1 stars \\(0 to 3\\)")

# A damaged stored record does not stop an import: it is kept aside first, as the game does.
ll_save_test(NAME save.import_over_a_damaged_record_keeps_it_aside
             STDOUT "^{\"GameData\":{\"currentStageType\":0,\"currentStageNo\":1,\"gold\":9,[^\n]*\n\\[{\"key\":\"GameData.damaged.1\",\"reads\":false,\"problem\":\"it cannot be decrypted\"}\\]\n$"
             STDERR "^lifelines: save import: warning: UserDataManager: the stored \"GameData\" is damaged \\(it cannot be decrypted\\). it is kept under \"GameData.damaged.1\" and a new player starts\n$"
             SCRIPT [=[cp "$2/damaged.sqlite3" "$1/preferences.sqlite3"
                       printf %s '{"gold":9}' | "$0" --data-dir "$1" cipher encrypt --pass export > "$1/t"
                       "$0" --data-dir "$1" save import < "$1/t" || exit $?
                       "$0" --data-dir "$1" save damaged]=])

# ---- reset and the damaged records -----------------------------------------------------------

ll_save_test(NAME save.reset_needs_yes_then_empties_both_records
             STDOUT "^rc=1\n{\"store\":\"[^\n]*preferences.sqlite3\",\"emptied\":\\[\"GameData\",\"EtcUserInfo\"\\]}\n${LL_NEW_PLAYER}\n$"
             STDERR "^lifelines: save reset: this empties both records in [^\n]*preferences.sqlite3. run it again with --yes\nlifelines: save show: note: there is no stored progress[^\n]*\n$"
             SCRIPT [=[cp "$2/repair.sqlite3" "$1/preferences.sqlite3"
                       "$0" --data-dir "$1" save reset
                       echo "rc=$?"
                       cmp -s "$2/repair.sqlite3" "$1/preferences.sqlite3" || exit 91
                       "$0" --data-dir "$1" save reset --yes || exit $?
                       "$0" --data-dir "$1" save show]=])

# Listed with whether each reads now; one that does not is refused, one that does is put back
# and the record it replaces is kept aside in turn.
ll_save_test(NAME save.damaged_records_are_listed_and_restored_when_they_read
             STDOUT "^\\[{\"key\":\"GameData.damaged.1\",\"reads\":true},{\"key\":\"GameData.damaged.2\",\"reads\":false,\"problem\":\"it cannot be decrypted\"}\\]\nrc=1\n{\"restored\":\"GameData.damaged.1\",\"to\":\"GameData\",\"previousKeptAs\":\"GameData.damaged.3\"}\n{\"GameData\":{\"currentStageType\":0,\"currentStageNo\":30,\"gold\":777,[^\n]*\n\\[{\"key\":\"GameData.damaged.2\"[^\n]*},{\"key\":\"GameData.damaged.3\",\"reads\":true}\\]\n$"
             STDERR "^lifelines: save damaged restore: \"GameData.damaged.2\" is not restored: it still does not read: it cannot be decrypted. nothing changed\n$"
             SCRIPT [=[cp "$2/restore.sqlite3" "$1/preferences.sqlite3"
                       "$0" --data-dir "$1" save damaged || exit $?
                       "$0" --data-dir "$1" save damaged restore 2
                       echo "rc=$?"
                       "$0" --data-dir "$1" save damaged restore 1 || exit $?
                       "$0" --data-dir "$1" save show || exit $?
                       "$0" --data-dir "$1" save damaged]=])
