/*
 * Gives commands one way to end: RunCommand turns a thrown Refusal into one line on stderr and
 * status 1, and lets other exceptions through. ToolLog keeps log lines off stderr and prints the
 * warnings nobody took when it is destroyed. Stdout is flushed before those lines are written, so
 * both streams keep their order on a shared terminal.
 */
#include "app/CommandExit.h"

#include <cstdlib>

#include <cstdio>
#include <iostream>

namespace app {

void Refuse(std::string command, const std::string& why) {
    throw Refusal(std::move(command), why);
}

void PrintRefusal(std::string_view command, std::string_view why) {
    std::cout.flush();
    std::fflush(stdout);
    // The precision arguments are needed because a string_view may lack a terminating zero.
    std::fprintf(stderr, "lifelines: %.*s: %.*s\n", static_cast<int>(command.size()),
                 command.data(), static_cast<int>(why.size()), why.data());
}

int RunCommand(const Command& command) {
    int status = 0;
    try {
        status = command();
    } catch (const Refusal& r) {
        PrintRefusal(r.command(), r.what());
        status = 1;
    }
    std::cout.flush();
    std::fflush(stdout);
    return status;
}

int PrintJson(const nlohmann::ordered_json& result, int indent) {
    std::cout << result.dump(indent) << '\n';
    std::cout.flush();
    return 0;
}

ToolLog::ToolLog(std::string command) : command_(std::move(command)) {
    engine::log::SetStderr(false);
}

ToolLog::~ToolLog() {
    Flush();
    engine::log::SetStderr(true);
}

namespace {
bool Reported(const engine::log::Capture::Line& line) {
    return line.level >= engine::log::Level::Warn;
}
}  // namespace

std::vector<std::string> ToolLog::Take() {
    std::vector<std::string> out;
    const auto& lines = capture_.lines();
    // The index moves past lines below warning level too, so each captured line is looked at once.
    for (; taken_ < lines.size(); ++taken_)
        if (Reported(lines[taken_]))
            out.push_back(lines[taken_].text);
    return out;
}

int ToolLog::Warnings() const {
    int n = 0;
    const auto& lines = capture_.lines();
    // Starts where Take stopped but does not move the index, so counting takes nothing away.
    for (std::size_t i = taken_; i < lines.size(); ++i)
        n += Reported(lines[i]);
    return n;
}

void ToolLog::Flush() {
    std::cout.flush();
    for (const std::string& line : Take())
        std::fprintf(stderr, "lifelines: %s: warning: %s\n", command_.c_str(), line.c_str());
    std::fflush(stderr);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += (out.empty() ? "" : "; ") + l;
    return out;
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

}  // namespace app
