#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace app {

// How every subcommand ends. Its callback only chooses what to run (a Command); main runs it
// once the whole command line is parsed and returns its exit status. A command that refuses
// throws a Refusal (from any depth; the objects on the way are destroyed as usual) and main
// prints it as the one line "lifelines: <command>: <why>" on stderr, exit 1.
using Command = std::function<int()>;

class Refusal : public std::runtime_error {
  public:
    Refusal(std::string command, const std::string& why)
        : std::runtime_error(why), command_(std::move(command)) {}
    const std::string& command() const { return command_; }

  private:
    std::string command_;
};

[[noreturn]] void Refuse(std::string command, const std::string& why);
// Runs the chosen command: its exit status, or 1 after printing its refusal.
int RunCommand(const Command& command);
// The refusal line itself ("lifelines: <command>: <why>").
void PrintRefusal(std::string_view command, std::string_view why);

// JSON on stdout, compact or indented; returns exit status 0.
int PrintJson(const nlohmann::ordered_json& result, int indent = -1);

// The log of a command-line tool (tables, csv, cipher, save). While it lives, log lines are
// collected instead of printed as they come (the log file still gets them). Warnings and errors
// the tool did not turn into its own message are printed when it ends, each as one line
// "lifelines: <command>: warning: <text>"; a tool that reports a failure in its own words takes
// the lines it explains first (Take), so nothing is said twice.
class ToolLog {
  public:
    explicit ToolLog(std::string command);
    ~ToolLog();
    ToolLog(const ToolLog&) = delete;
    ToolLog& operator=(const ToolLog&) = delete;

    // The warning and error lines collected since the last Take, which are then forgotten.
    std::vector<std::string> Take();
    // Warning and error lines collected and not taken.
    int Warnings() const;
    // Prints the lines not taken, as warnings, and forgets them.
    void Flush();

  private:
    std::string command_;
    engine::log::Capture capture_;
    std::size_t taken_ = 0;
};

// True when a display is set (X11 or Wayland): commands open a window only then.
bool HasDisplay();

// The lines joined with "; ", for a message that explains them.
std::string Joined(const std::vector<std::string>& lines);

}  // namespace app
