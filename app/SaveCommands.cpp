/*
 * Implements the `cipher` and `save` commands, which encrypt text with a pass phrase from the
 * build settings and inspect or change the player's stored records. Registration binds the options
 * and leaves a closure in `chosen`; the work starts when the caller runs it. Look and ListDamaged
 * open the store for reading, while Change, Reset and RestoreDamaged open it for writing. Change
 * and Reset also make it the current Preferences before they call UserDataManager. Failures go
 * through Refuse, after which the code counts on not continuing. Results go to stdout and notes to
 * stderr.
 */
#include "app/SaveCommands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandExit.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/services/Preferences.h"
#include "engine/storage/PreferenceStore.h"
#include "game/save/AES256Cipher.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using engine::Preferences;
using State = UserDataManager::Inspection::State;

// Tables load over a few frames; a minute of frames is far more than they need.
constexpr int TABLE_FRAMES = 3600;

// Reads to the end of input without skipping anything, so a final line break is part of the
// result.
std::string ReadStdin() {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

// Base64 text as pasted: white space anywhere (line breaks of wrapped text included) dropped.
std::string WithoutWhiteSpace(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f')
            out += c;
    return out;
}

// The reason, with what the log said about it in brackets.
std::string Explained(const std::string& why, ToolLog& log) {
    // Taking the lines also empties the log, so a later message does not repeat them. A reason "A"
    // with "B" logged gives "A (B)"; with nothing logged it stays "A".
    std::string detail = Joined(log.Take());
    return detail.empty() ? why : why + " (" + detail + ")";
}

// Written to stderr so that stdout holds just the JSON or the export text, ready for a pipe.
void Note(const std::string& command, const std::string& text) {
    std::fprintf(stderr, "lifelines: %s: note: %s\n", command.c_str(), text.c_str());
}

// Gives the name of the setting, not the phrase. Anything but "export" means the save phrase; the
// option's IsMember check limits the input to those two words.
const char* PassPhraseKey(const std::string& pass) {
    return pass == "export" ? UserDataManager::EXPORT_PASS_PHRASE
                            : UserDataManager::SAVE_PASS_PHRASE;
}

// `key` is looked up and `what` names the phrase in the message. The dereference at the end
// depends on Refuse not returning.
std::string NeedSetting(const std::string& command, const char* key, const char* what,
                        ToolLog& log) {
    auto value = engine::Settings::Get(key);
    if (!value)
        Refuse(command,
               Explained(std::string("no ") + what + " pass phrase in the build settings", log));
    return *value;
}

// The phrase is fetched before stdin is read, so a build without it is refused at once instead of
// after waiting for input.
int Cipher(bool encrypt, const std::string& pass) {
    const std::string command = encrypt ? "cipher encrypt" : "cipher decrypt";
    ToolLog log(command);
    std::string key = NeedSetting(command, PassPhraseKey(pass), pass.c_str(), log);
    std::string input = ReadStdin();
    if (encrypt) {
        // The exact bytes read are encrypted, so `printf %s TEXT |` matches other AES tools.
        std::string text = AES256Cipher::AES_encrypt(input, key);
        // An empty result is how a failed encryption shows here.
        if (text.empty())
            Refuse(command, Explained("the input cannot be encrypted (it must be UTF-8)", log));
        std::printf("%s\n", text.c_str());
        return 0;
    }
    auto plain = AES256Cipher::AES_decrypt(WithoutWhiteSpace(input), key);
    if (!plain)
        Refuse(command, Explained("the input does not decrypt with the " + pass +
                                      " pass phrase (not Base64, not whole blocks, bad padding "
                                      "or not UTF-8)",
                                  log));
    // Written by length and without an added line break, so zero bytes survive and the output is
    // exactly the decrypted text.
    std::fwrite(plain->data(), 1, plain->size(), stdout);
    return 0;
}

// A store with nothing in it: what a data folder without a store file holds.
class NoStore : public Preferences {
  public:
    // Lookups find nothing and writes report failure, yet the store counts as open, so callers can
    // treat a missing file as an ordinary empty store.
    Read Lookup(std::string_view) override { return {}; }
    bool Set(std::string_view, std::string_view) override { return false; }
    bool Delete(std::string_view) override { return false; }
    bool IsOpen() const override { return true; }
};

// The store of the data folder. Looking never creates or changes it: without a file it reads
// as empty. A file that is not a preference store is refused.
std::unique_ptr<Preferences> OpenStore(const std::string& command, bool write, ToolLog& log) {
    fs::path file = engine::PreferenceStore::DefaultFile();
    std::error_code ec;
    // A writer skips this shortcut and goes on to the real store even when there is no file yet. A
    // failed existence check counts as no file.
    if (!write && !fs::exists(file, ec))
        return std::make_unique<NoStore>();
    auto store = std::make_unique<engine::PreferenceStore>(
        file, write ? engine::PreferenceStore::Access::ReadWrite
                    : engine::PreferenceStore::Access::ReadOnly);
    if (!store->IsOpen())
        Refuse(command, Explained("the preference store cannot be opened", log));
    return store;
}

// The tables, loaded as the game loads them at start-up, into the scene's table manager.
void LoadTables(engine::Scene& scene, const std::string& command, ToolLog& log) {
    // The two callbacks below report through these locals. Neither being set after the frames have
    // run means the load timed out.
    bool finished = false;
    std::optional<std::string> failed;
    DataManager* tables = DataManager::instance();
    if (!tables)
        Refuse(command, "the table manager cannot be created");
    tables->LoadAllTable([&] { finished = true; }, [&](const std::string& why) { failed = why; });
    engine::HeadlessRunner runner(scene);
    // The callbacks may already have come during LoadAllTable, in which case no frame is run.
    // Otherwise frames advance until one of them comes or the limit is reached.
    if (!finished && !failed)
        runner.RunUntil([&] { return finished || failed; }, TABLE_FRAMES);
    if (failed) {
        log.Take();  // the loader logged the same line
        Refuse(command, "the tables cannot be loaded: " + *failed);
    }
    if (!finished)
        Refuse(command, "the tables did not finish loading");
}

// Refuses unless the stored progress (and, with `settings`, the stored settings) read as they
// are, or are missing.
void NeedReadable(const std::string& command, const UserDataManager::Inspection& seen, ToolLog& log,
                  bool settings = true) {
    // States other than Unreadable and Damaged pass, so a missing record is accepted and the
    // caller decides what it means.
    auto check = [&](const char* key, State state, const std::string& problem) {
        if (state == State::Unreadable)
            Refuse(command,
                   Explained(std::string("the stored \"") + key + "\" cannot be read: " + problem,
                             log));
        if (state == State::Damaged)
            Refuse(command, Explained(std::string("the stored \"") + key + "\" is damaged (" +
                                          problem + "); `save repair` keeps it under \"" + key +
                                          ".damaged.N\" and starts anew, as the game would",
                                      log));
    };
    // Progress is checked first, so when both records are bad the message is about the progress.
    check(UserDataManager::GAME_DATA_KEY, seen.gameData, seen.gameDataProblem);
    if (settings)
        check(UserDataManager::ETC_USER_INFO_KEY, seen.etcInfo, seen.etcInfoProblem);
}

// The ordered JSON type keeps insertion order, so the progress is printed before the settings.
Json RecordsJson(const UserData& data, const UserEtcInfo& info) {
    Json out;
    out["GameData"] = ToJson(data);
    out["EtcUserInfo"] = ToJson(info);
    return out;
}

// `how` is the lead-in that tells whether the repairs were applied or are merely what a repair
// would do. Without repairs nothing is printed.
void NoteRepairs(const std::string& command, const std::vector<std::string>& repairs,
                 const char* how) {
    if (!repairs.empty())
        Note(command, std::string(how) + ": " + Joined(repairs));
}

// show and export: the records as the game would see them after its repair, nothing written.
int Look(const std::string& action) {
    const std::string command = "save " + action;
    ToolLog log(command);
    engine::Scene scene;
    LoadTables(scene, command, log);
    std::unique_ptr<Preferences> store = OpenStore(command, false, log);
    UserDataManager::Inspection seen = UserDataManager::Inspect(*store);
    // An export holds the progress only.
    NeedReadable(command, seen, log, action == "show");
    if (action == "export") {
        // `show` can present a new player when nothing is stored, but an export of one would pass
        // for real progress, so it is refused.
        if (seen.gameData == State::None)
            Refuse(command, "there is no stored progress to export");
        // The stored text is not copied out: the decoded and repaired record is written as JSON
        // again and encrypted with the export phrase, which has its own setting apart from the
        // save phrase.
        std::string pass = NeedSetting(command, UserDataManager::EXPORT_PASS_PHRASE, "export", log);
        std::string text = AES256Cipher::AES_encrypt(ToJsonText(seen.userData), pass);
        if (text.empty())
            Refuse(command, Explained("the progress cannot be exported", log));
        NoteRepairs(command, seen.repairs, "exported as the game's repair leaves it");
        std::printf("%s\n", text.c_str());
        return 0;
    }
    if (seen.gameData == State::None)
        Note(command,
             "there is no stored progress: this is the new player the game would start "
             "(nothing is written)");
    NoteRepairs(command, seen.repairs, "the game's repair would change (`save repair` applies it)");
    auto records = RecordsJson(seen.userData, seen.userEtcInfo);
    // The stage snapshots of the data folder, when there are any.
    const std::vector<int> levels = UserDataManager::SnapshotLevels();
    // The "Snapshots" key is added just when there are levels to list, so readers of the JSON must
    // expect it to be absent.
    if (!levels.empty()) {
        auto& list = records["Snapshots"] = Json::array();
        for (int level : levels) {
            const std::filesystem::path file = UserDataManager::SnapshotPath(level);
            std::error_code error;
            const auto bytes = std::filesystem::file_size(file, error);
            list.push_back(
                {{"level", level},
                 {"file", std::filesystem::relative(file, engine::Paths::DataDir(), error)
                              .generic_string()},
                 {"bytes", error ? 0 : bytes}});
        }
    }
    return PrintJson(records);
}

// import and repair: load as the game does (which repairs and writes back), then import.
int Change(const std::string& action) {
    // The order of the steps protects the store. An import is decoded first, then checked against
    // the loaded tables, and the store is opened for writing after both checks have passed.
    // Loading and repairing come next, and the import replaces the progress last.
    const std::string command = "save " + action;
    ToolLog log(command);
    std::string imported;
    std::optional<UserData> record;
    if (action == "import") {
        // Checked before anything is opened, so refused text leaves the store as it was.
        imported = WithoutWhiteSpace(ReadStdin());
        std::string why;
        record = UserDataManager::DecodeUserInfoSaveData(imported, &why);
        if (!record)
            Refuse(command,
                   Explained("the progress text is refused (" + why + "); nothing changed", log));
    }
    engine::Scene scene;
    LoadTables(scene, command, log);
    // This second check needs the tables, so it cannot join the decoding above.
    if (record) {
        std::string problem = UserDataManager::ImportProblem(*record, DataManager::instance());
        if (!problem.empty())
            Refuse(command, "the progress text is refused (" + problem + "); nothing changed");
    }
    // Made current before the save manager is asked for, because Load is handed no store.
    Preferences::SetCurrent(OpenStore(command, true, log));
    Preferences& store = Preferences::Current();
    // The value is not used here. The call makes a missing save phrase a refusal before Load can
    // write anything.
    NeedSetting(command, UserDataManager::SAVE_PASS_PHRASE, "save", log);
    // Taken before Load, which repairs and writes back: afterwards the original state and the list
    // of repairs could no longer be seen for the notes below.
    UserDataManager::Inspection seen = UserDataManager::Inspect(store);
    // Unlike in Look, a damaged record does not stop the command, since Load is what sets it aside
    // and starts anew.
    if (seen.gameData == State::Unreadable || seen.etcInfo == State::Unreadable)
        NeedReadable(command, seen, log);  // refuses: nothing could be kept

    UserDataManager* user = UserDataManager::instance();
    if (!user)
        Refuse(command, "the save manager cannot be created");
    // No frames are run here, so the callback has to come during the Load call itself; a later one
    // would count as a failure. ProgressKept is asked as well because a finished load alone does
    // not show that the progress was kept.
    bool loaded = false;
    user->Load([&] { loaded = true; });
    if (!loaded || !user->ProgressKept())
        Refuse(command, Explained("the stored progress cannot be kept; nothing changed", log));
    // The notes go by `seen`, the state before loading. An import passes on the text itself; the
    // record decoded earlier served for the checks.
    if (action == "repair") {
        if (seen.gameData == State::Read)
            NoteRepairs(command, seen.repairs, "repaired");
        if (seen.gameData == State::Read && seen.repairs.empty())
            Note(command, "the stored progress needed no repair");
        if (seen.gameData == State::None)
            Note(command, "there was no stored progress: a new player is stored");
    } else if (!user->SetUserInfoSaveData(imported)) {
        Refuse(command, Explained("the progress cannot be imported", log));
    }
    // Read back from the manager, so the output shows the records after the repair or import and
    // not the input.
    return PrintJson(RecordsJson(user->GetUserData(), user->GetUserEtcInfo()));
}

// Without --yes the command ends before the store is opened, and the message names the file that
// would be affected.
int Reset(bool yes) {
    const std::string command = "save reset";
    ToolLog log(command);
    fs::path file = engine::PreferenceStore::DefaultFile();
    if (!yes)
        Refuse(command,
               "this empties both records in " + file.string() + "; run it again with --yes");
    std::unique_ptr<Preferences> store = OpenStore(command, true, log);
    // ResetData takes no store, so the writable one has to be the current one by then.
    Preferences::SetCurrent(std::move(store));
    if (!UserDataManager::ResetData())
        Refuse(command, Explained("the records cannot be emptied", log));
    return PrintJson(
        Json{{"store", file.string()},
             {"emptied", {UserDataManager::GAME_DATA_KEY, UserDataManager::ETC_USER_INFO_KEY}}});
}

int ListDamaged() {
    const std::string command = "save damaged";
    ToolLog log(command);
    std::unique_ptr<Preferences> store = OpenStore(command, false, log);
    Json out = Json::array();
    // Fetched at the first damaged progress record and reused for the rest. Settings records are
    // not encrypted, so a list of those alone works in a build without the save phrase.
    std::optional<std::string> pass;
    for (const std::string& key : UserDataManager::DamagedKeys(*store)) {
        std::string text = store->Get(key).value_or("");
        std::string problem;
        // The start of the key tells the kind of record: progress is decrypted and then parsed,
        // while anything else is parsed directly as settings.
        if (key.starts_with(UserDataManager::GAME_DATA_KEY)) {
            if (!pass)
                pass = NeedSetting(command, UserDataManager::SAVE_PASS_PHRASE, "save", log);
            auto plain = AES256Cipher::AES_decrypt(text, *pass);
            if (!plain)
                problem = "it cannot be decrypted";
            else if (!ParseUserData(*plain, &problem))
                problem = "its record is damaged: " + problem;
        } else if (!ParseUserEtcInfo(text, &problem)) {
            problem = "its record is damaged: " + problem;
        }
        log.Take();  // a wrong key or padding is what `problem` says
        // "reads" is true when the record parses now, and "problem" appears just when it does not.
        Json entry{{"key", key}, {"reads", problem.empty()}};
        if (!problem.empty())
            entry["problem"] = problem;
        out.push_back(std::move(entry));
    }
    return PrintJson(out);
}

int RestoreDamaged(const std::string& which) {
    const std::string command = "save damaged restore";
    ToolLog log(command);
    // A bare number names a damaged progress record.
    std::string key = which;
    // "2" becomes GameData.damaged.2, while text with any other character is taken as a full key.
    // The test for empty is needed because find_first_not_of also returns npos for an empty
    // string, which would then pass as a number.
    if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos)
        key = std::string(UserDataManager::GAME_DATA_KEY) + UserDataManager::DAMAGED_SUFFIX + which;
    std::unique_ptr<Preferences> store = OpenStore(command, true, log);
    std::string why;
    std::string keptAs;
    if (!UserDataManager::RestoreDamaged(*store, key, &why, &keptAs))
        Refuse(command,
               Explained("\"" + key + "\" is not restored: " + why + "; nothing changed", log));
    // The target is the part before the first dot: GameData.damaged.2 goes back to GameData.
    Json out{{"restored", key}, {"to", key.substr(0, key.find('.'))}};
    // Present when a current record had to be set aside to make room.
    if (!keptAs.empty())
        out["previousKeptAs"] = keptAs;
    return PrintJson(out);
}

}  // namespace

void RegisterSaveCommands(CLI::App& app, Command& chosen) {
    CLI::App* cipher = app.add_subcommand(
        "cipher", "Encrypt or decrypt stdin to stdout with a save pass phrase (Base64 text)");
    // Exactly one subcommand is required, so a bare `cipher` is a parse error and `chosen` is not
    // set.
    cipher->require_subcommand(1);
    // Global options such as --data-dir may also follow the subcommand.
    cipher->fallthrough();
    for (bool encrypt : {true, false}) {
        // Made anew in each round, so encrypt and decrypt do not share a value. It is held by
        // shared pointer because the parser writes to it and the closure reads it after this
        // function has returned. "save" stands when --pass is not given.
        auto pass = std::make_shared<std::string>("save");
        CLI::App* sub =
            cipher->add_subcommand(encrypt ? "encrypt" : "decrypt",
                                   encrypt ? "Encrypt the text on stdin; prints one Base64 line"
                                           : "Decrypt the Base64 text on stdin; prints the text");
        sub->fallthrough();
        sub->add_option("--pass", *pass, "Which pass phrase: save (default) or export")
            ->check(CLI::IsMember({"save", "export"}));
        // `chosen` is captured by reference, so the caller's variable must outlive the parse; the
        // closure stored in it holds its own copies.
        sub->callback([pass, encrypt, &chosen] {
            chosen = [pass, encrypt] { return Cipher(encrypt, *pass); };
        });
    }

    CLI::App* save =
        app.add_subcommand("save", "The player's save records in the data folder's store");
    save->require_subcommand(1);
    save->fallthrough();
    const std::pair<const char*, const char*> actions[] = {
        {"show", "Print both records as the game would see them after its repair (writes nothing)"},
        {"export", "Print the progress as an export text (writes nothing)"},
        {"import", "Replace the progress with the export text on stdin"},
        {"repair", "Load the records as the game does, which repairs them and writes them back"}};
    for (auto [name, help] : actions) {
        // A string compares by content in the callback below; comparing the bare pointer with a
        // literal would compare addresses.
        std::string action = name;
        save->add_subcommand(name, help)->fallthrough()->callback([action, &chosen] {
            if (action == "show" || action == "export")
                chosen = [action] { return Look(action); };
            else
                chosen = [action] { return Change(action); };
        });
    }

    // Stays false unless the flag is given, and that is what makes Reset refuse.
    auto yes = std::make_shared<bool>(false);
    CLI::App* reset =
        save->add_subcommand("reset", "Empty both records (the next start is a new player)");
    reset->add_flag("--yes", *yes, "Really empty them");
    reset->fallthrough()->callback([yes, &chosen] { chosen = [yes] { return Reset(*yes); }; });

    CLI::App* damaged =
        save->add_subcommand("damaged", "List the records kept aside as damaged (JSON)");
    // None or one: alone it lists the records, with `restore` it puts one back.
    damaged->require_subcommand(0, 1);
    damaged->fallthrough();
    auto which = std::make_shared<std::string>();
    CLI::App* restore = damaged->add_subcommand(
        "restore",
        "Put a damaged record back under its key once it reads (the current one is "
        "kept aside first)");
    restore->add_option("N", *which, "GameData.damaged.N, or the full key of a damaged record")
        ->required();
    restore->fallthrough()->callback(
        [which, &chosen] { chosen = [which] { return RestoreDamaged(*which); }; });
    // CLI11 runs this callback for `save damaged restore N` too, after the one of `restore`.
    // Without the test the listing would replace the restore that was just chosen.
    damaged->callback([restore, &chosen] {
        if (!*restore)
            chosen = [] { return ListDamaged(); };
    });
}

}  // namespace app
