/*
 * Prints the notifications kept in the preference store as JSON or a fixed-width table, and adds
 * two global options that set the clock and the opened-from data. The options act in their own
 * callbacks while the command line is parsed, so they are in force before a command runs. The
 * listing is deferred: the subcommand's callback puts a closure in `chosen`, and the caller runs
 * it later for the exit code.
 */
#include "app/RemindersCommand.h"

#include <fmt/format.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/services/Clock.h"
#include "engine/services/Notifications.h"
#include "engine/storage/PreferenceStore.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

int ListReminders(bool json) {
    const std::string command = "reminders";
    ToolLog log(command);
    std::vector<engine::Notification> list;
    const fs::path file = engine::PreferenceStore::DefaultFile();
    std::error_code ec;
    // With `ec` passed, a failed check counts as no file instead of throwing, and the list stays
    // empty.
    if (fs::exists(file, ec)) {
        engine::PreferenceStore store(file, engine::PreferenceStore::Access::ReadOnly);
        if (!store.IsOpen())
            Refuse(command, "the preference store cannot be opened: " + Joined(log.Take()));
        auto stored = engine::LocalNotifications::ReadStored(store);
        if (!stored) {
            // What was logged is dropped, as the refusal carries the returned error alone.
            log.Take();
            Refuse(command, stored.error());
        }
        list = std::move(stored.value());
    }
    // Piped output is JSON without the flag. An empty list then prints an empty array, so a script
    // gets valid JSON and not the sentence below.
    if (json || !isatty(STDOUT_FILENO)) {
        Json out = Json::array();
        for (const auto& n : list)
            out.push_back(Json{{"channel", n.channel},
                               {"fireTime", engine::Clock::Format(n.fireTime)},
                               {"title", n.title},
                               {"text", n.text},
                               {"data", n.data}});
        return PrintJson(out);
    }
    if (list.empty()) {
        std::printf("No reminders are scheduled.\n");
        return 0;
    }
    std::printf("%-10s %-19s  %-5s %-12s %s\n", "channel", "fire time", "data", "title", "text");
    for (const auto& n : list)
        std::printf("%-10s %-19s  %-5s %-12s %s\n", n.channel.c_str(),
                    engine::Clock::Format(n.fireTime).c_str(), n.data.c_str(), n.title.c_str(),
                    n.text.c_str());
    return 0;
}

}  // namespace

void AddReminderOptions(CLI::App& app) {
    app.add_option_function<std::string>(
           "--now",
           [](const std::string& text) {
               // The dereference relies on the check below: CLI11 validates the text before it
               // calls this function.
               engine::Clock::SetCurrent(
                   std::make_unique<engine::RunningClock>(*engine::Clock::Parse(text)));
           },
           "Start the local clock at this time, YYYY-MM-DDTHH:MM:SS (default: the machine's)")
        ->check(CLI::Validator(
            [](std::string& text) {
                auto parsed = engine::Clock::Parse(text);
                return parsed ? std::string() : parsed.error();
            },
            "", "TIME"))
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    app.add_option_function<std::string>(
           "--opened-from",
           [](const std::string& data) { engine::Notifications::Current().SetOpenedFrom(data); },
           "Start as if opened from the reminder with this data (Day1, Day2, Day3)")
        ->check(CLI::Validator(
            [](std::string& data) {
                // To CLI11 an empty string means accepted and other text is the error to print.
                return data.empty() ? std::string("the reminder's data is empty") : std::string();
            },
            "", "DATA"))
        ->type_name("DATA");
}

void RegisterRemindersCommand(CLI::App& app, Command& chosen) {
    // Shared because the flag writes to it during the parse and the closure reads it after this
    // function has returned.
    auto json = std::make_shared<bool>(false);
    CLI::App* cmd = app.add_subcommand(
        "reminders", "List the reminders scheduled in the data folder (channel, time, texts)");
    cmd->add_flag("--json", *json, "JSON even on a terminal");
    cmd->callback([json, &chosen] { chosen = [json] { return ListReminders(*json); }; });
}

}  // namespace app
