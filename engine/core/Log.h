#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine::log {

// Off is only a filter level: nothing is written (fuzzing, where errors come by the thousand).
enum class Level { Debug, Info, Warn, Error, Off };

// Writes one line to stderr and, once OpenFile has been called, to the log file.
void Write(Level level, std::string_view message);

// Adds a log file (appended); returns false with a message on stderr when it cannot be opened.
bool OpenFile(const std::filesystem::path& file);
// Lines below this level are dropped (Info by default; tests may raise it to keep output short).
void SetLevel(Level level);
// Whether lines are written to stderr (on by default). The command-line tools turn it off while
// they collect the lines (Capture) and print them in their own form; the log file gets every line
// either way.
void SetStderr(bool on);

template <typename... Args>
void Debug(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Warn(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Writes a line to stderr alone (not to the log file nor to captures), in the log's form and
// under its level filter: for a tool that held lines back (SetStderr(false), Capture) and lets
// them through after all.
void Echo(Level level, std::string_view message);

// Collects every line written while it lives (whatever the level filter), for tests and tools.
class Capture {
  public:
    struct Line {
        Level level;
        std::string text;
    };
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Number of lines at `level` whose text contains `needle`.
    int Count(std::string_view needle, Level level = Level::Error) const;
    bool Contains(std::string_view needle) const;
    void Clear() { lines_.clear(); }

  private:
    friend void Write(Level, std::string_view);
    std::vector<Line> lines_;
};

}  // namespace engine::log
