/*
 * Sends log lines to stderr, an optional file and live captures through one shared state. Write
 * gives a line to the captures, then applies the level filter, then hands it to the logger and its
 * sinks. Echo goes to the console sink directly, passing by the logger and the captures.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/AppIdentity.h"

namespace engine::log {

namespace {
struct State {
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    Level level = Level::Info;
    std::vector<Capture*> captures;

    State() {
        console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        // Made at the first line logged, after the program has said who it is.
        logger = std::make_shared<spdlog::logger>(AppIdentity::Current().name, console);
        logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        // The logger lets everything through because Write has already filtered by `level`.
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::warn);
    }
};

// The first use, even from SetLevel or a Capture, builds the state and fixes the logger's name, so
// AppIdentity::Set must come earlier.
State& S() {
    static State s;
    return s;
}

spdlog::level::level_enum ToSpd(Level l) {
    switch (l) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
        case Level::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}
}  // namespace

void Write(Level level, std::string_view message) {
    State& s = S();
    for (Capture* c : s.captures)
        c->lines_.push_back({level, std::string(message)});
    // Off ranks above Error, so as a filter it drops Error lines too.
    if (level < s.level)
        return;
    s.logger->log(ToSpd(level), "{}", message);
}

void Echo(Level level, std::string_view message) {
    State& s = S();
    if (level < s.level)
        return;
    // The earlier level is put back afterwards, so a console muted by SetStderr(false) stays muted
    // for later lines.
    const auto was = s.console->level();
    s.console->set_level(spdlog::level::trace);
    s.console->log(spdlog::details::log_msg(s.logger->name(), ToSpd(level), message));
    s.console->flush();
    s.console->set_level(was);
}

bool OpenFile(const std::filesystem::path& file) {
    try {
        std::filesystem::create_directories(file.parent_path());
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string(), false);
        sink->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // Joins after the constructor's set_pattern call, so the file keeps its own pattern with
        // the date.
        S().logger->sinks().push_back(sink);
        return true;
    } catch (const std::exception& e) {
        // Printed directly, so it shows even while the console sink is muted.
        std::fprintf(stderr, "cannot open log file %s: %s\n", file.string().c_str(), e.what());
        return false;
    }
}

void SetLevel(Level level) {
    S().level = level;
}

void SetStderr(bool on) {
    S().console->set_level(on ? spdlog::level::trace : spdlog::level::off);
}

Capture::Capture() {
    S().captures.push_back(this);
}

Capture::~Capture() {
    auto& v = S().captures;
    // Write keeps raw pointers to captures; one left here would have it append to a dead object.
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int Capture::Count(std::string_view needle, Level level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        // The level must match exactly: counting Error lines skips a Warn with the same text.
        return l.level == level && l.text.find(needle) != std::string::npos;
    }));
}

bool Capture::Contains(std::string_view needle) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(needle) != std::string::npos; });
}

}  // namespace engine::log
