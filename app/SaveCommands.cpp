#include "app/SaveCommands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/services/Preferences.h"
#include "game/save/AES256Cipher.h"
#include "game/save/UserDataManager.h"
#include "game/tables/DataManager.h"

namespace app {

namespace {

// Tables load over a few frames; a minute of frames is far more than they need.
constexpr int TABLE_FRAMES = 3600;

[[noreturn]] void Finish(int code) {
    std::fflush(stdout);
    std::exit(code);
}

[[noreturn]] void Refuse(const std::string& command, const std::string& why) {
    std::fprintf(stderr, "lifelines: %s: %s\n", command.c_str(), why.c_str());
    Finish(1);
}

std::string ReadStdin() {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

std::string Trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

const char* PassPhraseKey(const std::string& pass) {
    return pass == "export" ? UserDataManager::EXPORT_PASS_PHRASE
                            : UserDataManager::SAVE_PASS_PHRASE;
}

int Cipher(bool encrypt, const std::string& pass) {
    const std::string command = encrypt ? "cipher encrypt" : "cipher decrypt";
    auto key = engine::Settings::Get(PassPhraseKey(pass));
    if (!key)
        Refuse(command, std::string("no ") + pass + " pass phrase in the build settings");
    std::string input = ReadStdin();
    if (encrypt) {
        // The exact bytes read are encrypted, so `printf %s TEXT |` matches other AES tools.
        std::string text = AES256Cipher::AES_encrypt(input, *key);
        if (text.empty())
            Refuse(command, "the input cannot be encrypted (it must be UTF-8)");
        std::printf("%s\n", text.c_str());
        return 0;
    }
    auto plain = AES256Cipher::AES_decrypt(Trimmed(input), *key);
    if (!plain)
        Refuse(command, "the input does not decrypt with the " + pass +
                            " pass phrase (not Base64, not whole blocks, bad padding or not "
                            "UTF-8)");
    std::fwrite(plain->data(), 1, plain->size(), stdout);
    return 0;
}

// Loads the tables and then both save records, as the game does at start-up.
UserDataManager* LoadAsTheGame(engine::Scene& scene, const std::string& command) {
    bool finished = false;
    std::optional<std::string> failed;
    DataManager* tables = DataManager::instance();
    if (!tables)
        Refuse(command, "the table manager cannot be created");
    tables->LoadAllTable([&] { finished = true; }, [&](const std::string& why) { failed = why; });
    engine::HeadlessRunner runner(scene);
    if (!finished && !failed)
        runner.RunUntil([&] { return finished || failed; }, TABLE_FRAMES);
    if (failed)
        Refuse(command, "the tables cannot be loaded: " + *failed);
    if (!finished)
        Refuse(command, "the tables did not finish loading");
    if (!engine::Preferences::Current().IsOpen())
        Refuse(command, "the preference store cannot be opened (see the line above)");
    UserDataManager* user = UserDataManager::instance();
    if (!user)
        Refuse(command, "the save manager cannot be created");
    bool loaded = false;
    user->Load([&] { loaded = true; });
    if (!loaded)
        Refuse(command, "the save records did not load");
    return user;
}

void PrintRecords(const UserDataManager& user) {
    nlohmann::ordered_json out;
    out["GameData"] = ToJson(user.GetUserData());
    out["EtcUserInfo"] = ToJson(user.GetUserEtcInfo());
    std::printf("%s\n", out.dump().c_str());
}

int Save(const std::string& action) {
    const std::string command = "save " + action;
    std::string imported;
    if (action == "import") {
        // Checked before anything is loaded, so refused text leaves the store as it was.
        imported = Trimmed(ReadStdin());
        std::string why;
        if (!UserDataManager::DecodeUserInfoSaveData(imported, &why))
            Refuse(command, "the progress text is refused (" + why + "); nothing changed");
    }
    int code = 0;
    {
        engine::Scene scene;
        UserDataManager* user = LoadAsTheGame(scene, command);
        if (action == "show") {
            PrintRecords(*user);
        } else if (action == "export") {
            std::string text = user->GetUserInfoSaveData();
            if (text.empty())
                Refuse(command, "the progress cannot be exported");
            std::printf("%s\n", text.c_str());
        } else if (user->SetUserInfoSaveData(imported)) {
            PrintRecords(*user);
        } else {
            code = 1;  // the manager has said why
        }
    }
    return code;
}

}  // namespace

void RegisterSaveCommands(CLI::App& app) {
    CLI::App* cipher = app.add_subcommand(
        "cipher", "Encrypt or decrypt stdin to stdout with a save pass phrase (Base64 text)");
    cipher->require_subcommand(1);
    // Global options such as --data-dir may also follow the subcommand.
    cipher->fallthrough();
    for (bool encrypt : {true, false}) {
        auto pass = std::make_shared<std::string>("save");
        CLI::App* sub =
            cipher->add_subcommand(encrypt ? "encrypt" : "decrypt",
                                   encrypt ? "Encrypt the text on stdin; prints one Base64 line"
                                           : "Decrypt the Base64 text on stdin; prints the text");
        sub->fallthrough();
        sub->add_option("--pass", *pass, "Which pass phrase: save (default) or export")
            ->check(CLI::IsMember({"save", "export"}));
        sub->callback([pass, encrypt] { Finish(Cipher(encrypt, *pass)); });
    }

    CLI::App* save = app.add_subcommand(
        "save", "The player's save records, loaded (and repaired) as the game does at start-up");
    save->require_subcommand(1);
    save->fallthrough();
    const std::pair<const char*, const char*> actions[] = {
        {"show", "Print both records as JSON"},
        {"export", "Print the progress as an export text"},
        {"import", "Replace the progress with the export text on stdin"}};
    for (auto [name, help] : actions) {
        std::string action = name;
        save->add_subcommand(name, help)->fallthrough()->callback([action] {
            Finish(Save(action));
        });
    }
}

}  // namespace app
