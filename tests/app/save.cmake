# Command-line checks of `cipher` and `save`. Shell scripts get the executable as $0 and the data
# folder as $1.
set(LL_SAVE_DATA ${CMAKE_BINARY_DIR}/cli-save-data)
set(LL_EXE $<TARGET_FILE:lifelines>)

# Known vector: `printf %s hello | openssl enc -aes-256-cbc` with the shipped save pass phrase.
add_test(NAME save.cipher_encrypt_matches_the_standard_tool
         COMMAND sh -c [=[printf %s hello | "$0" cipher encrypt]=] ${LL_EXE})
set_tests_properties(save.cipher_encrypt_matches_the_standard_tool PROPERTIES
                     PASS_REGULAR_EXPRESSION "^rM2fi[+]LAGq5x3a4NVx2DoA==\n$")

add_test(NAME save.cipher_round_trip_with_the_export_pass_phrase
         COMMAND sh -c [=[printf %s 'Läufer {"gold":1}' | "$0" cipher encrypt --pass export |
                          "$0" cipher decrypt --pass export && echo "|"]=] ${LL_EXE})
set_tests_properties(save.cipher_round_trip_with_the_export_pass_phrase PROPERTIES
                     PASS_REGULAR_EXPRESSION "^Läufer {\"gold\":1}[|]")

# The wrong pass phrase and text that is not Base64: one line on stderr, exit 1.
add_test(NAME save.cipher_decrypt_refuses_foreign_text
         COMMAND sh -c [=[printf %s hello | "$0" cipher encrypt | "$0" cipher decrypt --pass export
                          echo "rc=$?"
                          printf 'not base64' | "$0" cipher decrypt
                          echo "rc=$?"]=] ${LL_EXE})
set_tests_properties(save.cipher_decrypt_refuses_foreign_text PROPERTIES
                     PASS_REGULAR_EXPRESSION
                     "does not decrypt with the export[^\n]*\nrc=1\n[^\n]*does not decrypt[^\n]*\nrc=1")

add_test(NAME save.cipher_rejects_an_unknown_pass_phrase
         COMMAND ${LL_EXE} cipher encrypt --pass other)
set_tests_properties(save.cipher_rejects_an_unknown_pass_phrase PROPERTIES WILL_FAIL TRUE)

add_test(NAME save.clean_data COMMAND ${CMAKE_COMMAND} -E rm -rf ${LL_SAVE_DATA})
set_tests_properties(save.clean_data PROPERTIES FIXTURES_SETUP save_data)

add_test(NAME save.show_creates_a_new_player
         COMMAND ${LL_EXE} save show --data-dir ${LL_SAVE_DATA})
set_tests_properties(save.show_creates_a_new_player PROPERTIES
    FIXTURES_REQUIRED save_data
    PASS_REGULAR_EXPRESSION
    "^{\"GameData\":{\"currentStageType\":0,\"currentStageNo\":1,[^\n]*\"stageStarList\":\\[\\]},\"EtcUserInfo\":{\"soundState\":0,\"notificationState\":0,\"languageType\":0,\"reviewState\":0,\"lastLoginDay\":0,\"loginDay\":0}}\n$")

add_test(NAME save.import_of_an_edited_export
         COMMAND sh -c [=[printf %s '{"gold":4321,"currentStageNo":0,"tutorial":true}' |
                          "$0" cipher encrypt --pass export | "$0" --data-dir "$1" save import &&
                          "$0" --data-dir "$1" save export | "$0" --data-dir "$1" save import]=]
                 ${LL_EXE} ${LL_SAVE_DATA})
set_tests_properties(save.import_of_an_edited_export PROPERTIES
    FIXTURES_REQUIRED save_data
    DEPENDS save.show_creates_a_new_player
    PASS_REGULAR_EXPRESSION "\"currentStageNo\":1,\"gold\":4321,[^\n]*\"tutorial\":true")

add_test(NAME save.import_refuses_bad_text_and_changes_nothing
         COMMAND sh -c [=[before=$("$0" --data-dir "$1" save show) || exit 9
                          printf 'garbage' | "$0" --data-dir "$1" save import
                          rc=$?
                          after=$("$0" --data-dir "$1" save show) || exit 9
                          [ "$before" = "$after" ] && echo unchanged
                          echo "rc=$rc"]=] ${LL_EXE} ${LL_SAVE_DATA})
set_tests_properties(save.import_refuses_bad_text_and_changes_nothing PROPERTIES
    FIXTURES_REQUIRED save_data
    DEPENDS save.import_of_an_edited_export
    PASS_REGULAR_EXPRESSION "progress text is refused [^\n]*nothing changed\nunchanged\nrc=1")
