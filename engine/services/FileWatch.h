#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Tells which files under a folder changed, for tools that keep a running program in step with
// files someone edits (the window's hot reload). Paths are relative to the watched folder, with
// '/', for example "Prefabs/Stage/Stage_004.json". Everything runs on the caller's thread:
// TakeChanges never blocks, so a frame loop calls it once a frame.
class FileWatch {
  public:
    virtual ~FileWatch() = default;

    // Starts watching the folder and every folder below it (folders made later too). False when
    // it cannot watch all of it, with the reason in error(); a watch that was running stops.
    virtual bool Watch(const std::filesystem::path& root) = 0;
    // The files written, made, moved in, moved away or removed since the last call, each once,
    // sorted. A file written in several steps may be named again once the writer is done.
    virtual std::vector<std::string> TakeChanges() = 0;

    virtual const char* kind() const = 0;
    const std::string& error() const { return error_; }
    const std::filesystem::path& root() const { return root_; }

    // The best watch this machine offers for the folder: inotify, else polling (why inotify
    // was not used is logged once). Null, with the reason in *why, when neither can watch it.
    static std::unique_ptr<FileWatch> Open(const std::filesystem::path& root, std::string* why);

  protected:
    std::string error_;
    std::filesystem::path root_;
};

// Linux's inotify: one watch per folder, read without blocking. Files count as changed when a
// writer closes them or they are moved or removed, so a half-written file is not reported.
class InotifyFileWatch : public FileWatch {
  public:
    InotifyFileWatch() = default;
    InotifyFileWatch(const InotifyFileWatch&) = delete;
    InotifyFileWatch& operator=(const InotifyFileWatch&) = delete;
    ~InotifyFileWatch() override;

    bool Watch(const std::filesystem::path& root) override;
    std::vector<std::string> TakeChanges() override;
    const char* kind() const override { return "inotify"; }

  private:
    void Close();
    // Adds a watch on the folder and the folders below it; the files already in a folder that
    // appeared after the watch began are reported, since their events came before the watch.
    // Returns how many folders could not be watched.
    int AddTree(const std::filesystem::path& folder, bool reportFiles);
    // Drops the watches of a folder moved away and of the folders below it.
    void Unwatch(const std::filesystem::path& folder);
    std::string Relative(const std::filesystem::path& path) const;

    int fd_ = -1;
    std::map<int, std::filesystem::path> folders_;  // watch descriptor -> folder
    std::vector<std::string> pending_;
};

// Scans the folder's files (modification time, size and inode) at most once per interval and
// reports the differences: for file systems inotify does not see (network and shared folders)
// and machines out of inotify watches.
class PollingFileWatch : public FileWatch {
  public:
    explicit PollingFileWatch(
        std::chrono::milliseconds interval = std::chrono::milliseconds(DEFAULT_INTERVAL_MS))
        : interval_(interval) {}

    static constexpr int DEFAULT_INTERVAL_MS = 250;

    bool Watch(const std::filesystem::path& root) override;
    std::vector<std::string> TakeChanges() override;
    const char* kind() const override { return "polling"; }

  private:
    struct Stamp {
        std::int64_t writtenNs = 0;
        std::uintmax_t size = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    using Snapshot = std::map<std::string, Stamp>;
    Snapshot Scan() const;

    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point lastScan_{};
    Snapshot files_;
    bool watching_ = false;
};

}  // namespace engine
