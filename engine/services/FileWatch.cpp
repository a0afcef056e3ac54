/*
 * Two ways of noticing edited files stand behind one interface, and FileWatch::Open picks inotify
 * first and polling second. The inotify watch keeps a table from watch descriptor to folder:
 * AddTree fills it, and TakeChanges uses it to turn kernel events into file names gathered in
 * pending_. The polling watch keeps a snapshot of file stamps and compares it with a new one.
 * Either way Watch has to succeed before TakeChanges reports anything, and names leave through
 * SortedOnce.
 */
#include "engine/services/FileWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The sort has to come first, because std::unique drops only equal neighbours: {"b", "a", "b"}
// becomes {"a", "b"}.
std::vector<std::string> SortedOnce(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Works on the path text alone, so it also names files that are already gone: root /data and path
// /data/a/b.json give "a/b.json". When no relative form exists, such as one path absolute and the
// other not, the path is returned as it is.
std::string RelativeTo(const fs::path& root, const fs::path& path) {
    fs::path relative = path.lexically_relative(root);
    return relative.empty() ? path.generic_string() : relative.generic_string();
}

// Every regular file below the folder, relative to root.
void ListFiles(const fs::path& root, const fs::path& folder, std::vector<std::string>& out) {
    std::error_code ec;
    // The loop condition sees only the error of increment, which overwrites whatever
    // is_regular_file left in ec. A file that vanishes while it is being looked at therefore does
    // not end the walk.
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            out.push_back(RelativeTo(root, it->path()));
}

}  // namespace

std::unique_ptr<FileWatch> FileWatch::Open(const fs::path& root, std::string* why) {
    auto inotify = std::make_unique<InotifyFileWatch>();
    if (inotify->Watch(root))
        return inotify;
    auto polling = std::make_unique<PollingFileWatch>();
    if (polling->Watch(root)) {
        // The failed inotify object lives until the return, so its error() can still be logged
        // here.
        log::Warn("file watch: {}; polling {} every {} ms instead", inotify->error(), root.string(),
                  PollingFileWatch::DEFAULT_INTERVAL_MS);
        return polling;
    }
    if (why)
        *why = polling->error();
    return nullptr;
}

// ---- inotify

InotifyFileWatch::~InotifyFileWatch() {
    Close();
}

// Closing the descriptor makes the kernel drop its watches, so the table only needs clearing. An
// fd_ of -1 means "not watching" to TakeChanges and makes a second Close harmless.
void InotifyFileWatch::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    folders_.clear();
    pending_.clear();
}

bool InotifyFileWatch::Watch(const fs::path& root) {
    Close();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error_ = "cannot watch " + root.string() + ": not a folder";
        return false;
    }
    // IN_NONBLOCK lets TakeChanges read until the queue is empty without waiting; IN_CLOEXEC keeps
    // the descriptor out of programs this process starts.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::string("inotify is not available: ") + std::strerror(errno);
        return false;
    }
    root_ = root;
    // A tree watched in part would miss edits without a word: then polling watches all of it.
    if (int missed = AddTree(root, false); missed > 0) {
        // The error_ on the right still holds the system's reason for the last folder that failed
        // in AddTree.
        error_ = "cannot watch " + std::to_string(missed) + " folder(s) of " + root.string() +
                 " with inotify: " + error_;
        Close();
        return false;
    }
    error_.clear();
    return true;
}

int InotifyFileWatch::AddTree(const fs::path& folder, bool reportFiles) {
    // IN_CREATE is needed for new folders only; TakeChanges ignores it for files. IN_ONLYDIR
    // refuses a path that is no longer a folder, and IN_EXCL_UNLINK silences files that are
    // deleted but still held open.
    constexpr std::uint32_t MASK = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                   IN_CREATE | IN_ONLYDIR | IN_EXCL_UNLINK;
    // The iterator lists only what lies below the folder, so the folder itself is put in by hand.
    // Symbolic links to folders are left out.
    std::vector<fs::path> folders{folder};
    std::error_code ec;
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            folders.push_back(it->path());
    int missed = 0;
    for (const fs::path& f : folders) {
        int wd = inotify_add_watch(fd_, f.c_str(), MASK);
        if (wd < 0) {
            // Out of watches (fs.inotify.max_user_watches) or a folder gone meanwhile.
            error_ = std::strerror(errno);
            ++missed;
            if (reportFiles)
                log::Warn("file watch: cannot watch {}: {}", f.string(), error_);
            continue;
        }
        // The kernel gives the same descriptor for a folder it already watches, so adding a folder
        // twice only refreshes its path.
        folders_[wd] = f;
    }
    // Listing comes after the watches are set: a file made in between is seen by the listing, by
    // an event or by both, and SortedOnce removes the double. The other order would leave a gap.
    if (reportFiles)
        ListFiles(root_, folder, pending_);
    return missed;
}

void InotifyFileWatch::Unwatch(const fs::path& folder) {
    // The watches follow a moved folder wherever it goes: out of the tree, its edits would be
    // reported under the names it had here. Moved within the tree, it is watched again under
    // its new name (IN_MOVED_TO).
    const std::string& gone = folder.native();
    for (auto it = folders_.begin(); it != folders_.end();) {
        const std::string& f = it->second.native();
        // The '/' test keeps siblings apart: when "/r/a" is gone, "/r/a/b" matches but "/r/ab"
        // does not.
        if (f == gone || (f.size() > gone.size() && f.compare(0, gone.size(), gone) == 0 &&
                          f[gone.size()] == '/')) {
            inotify_rm_watch(fd_, it->first);
            it = folders_.erase(it);
        } else {
            ++it;
        }
    }
}

std::string InotifyFileWatch::Relative(const fs::path& path) const {
    return RelativeTo(root_, path);
}

std::vector<std::string> InotifyFileWatch::TakeChanges() {
    if (fd_ < 0)
        return {};
    // Aligned because event headers are read in place. A read returns whole events only, so none
    // is split between two rounds.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got <= 0)
            break;  // EAGAIN: nothing more for now
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Steps on before any continue below, which would otherwise loop on the same event.
            // The len field counts the name with its padding.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // An overflow event has no valid descriptor, so it must be handled before the folder
            // lookup, which would skip it.
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: everything may have changed.
                ListFiles(root_, root_, pending_);
                continue;
            }
            // Sent when a watch has ended, because its folder was deleted or Unwatch removed it;
            // in the second case the entry is already erased.
            if (event->mask & IN_IGNORED) {
                folders_.erase(event->wd);
                continue;
            }
            auto folder = folders_.find(event->wd);
            if (folder == folders_.end() || event->len == 0)
                continue;
            const fs::path path = folder->second / event->name;
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    AddTree(path, true);
                else if (event->mask & IN_MOVED_FROM)
                    Unwatch(path);
                continue;
            }
            // A new file is reported when its writer closes it, not while it is still empty.
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE))
                pending_.push_back(Relative(path));
        }
    }
    return SortedOnce(std::exchange(pending_, {}));
}

// ---- polling

bool PollingFileWatch::Watch(const fs::path& root) {
    std::error_code ec;
    watching_ = false;
    files_.clear();
    if (!fs::is_directory(root, ec)) {
        error_ = "cannot watch " + root.string() + ": not a folder";
        return false;
    }
    root_ = root;
    // The first scan is the baseline, so files already present are not reported as changes.
    files_ = Scan();
    lastScan_ = std::chrono::steady_clock::now();
    watching_ = true;
    error_.clear();
    return true;
}

PollingFileWatch::Snapshot PollingFileWatch::Scan() const {
    Snapshot files;
    std::vector<std::string> names;
    ListFiles(root_, root_, names);
    for (const std::string& name : names) {
        struct stat info {};
        // A file removed between listing and stat is left out, so the comparison treats it as
        // gone.
        if (::stat((root_ / name).c_str(), &info) != 0)
            continue;
        Stamp stamp;
        stamp.writtenNs =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        stamp.size = static_cast<std::uintmax_t>(info.st_size);
        stamp.inode = static_cast<std::uint64_t>(info.st_ino);
        files[name] = stamp;
    }
    return files;
}

std::vector<std::string> PollingFileWatch::TakeChanges() {
    if (!watching_)
        return {};
    const auto now = std::chrono::steady_clock::now();
    // With the default 250 ms and a call every 16 ms, the sixteenth call (256 ms) is the first to
    // scan.
    if (now - lastScan_ < interval_)
        return {};
    lastScan_ = now;
    Snapshot current = Scan();
    std::vector<std::string> changed;
    for (const auto& [name, stamp] : current) {
        auto before = files_.find(name);
        if (before == files_.end() || !(before->second == stamp))
            changed.push_back(name);
    }
    // The loop above finds new and altered files; removed ones exist only in the old snapshot,
    // which must therefore be kept until this is done.
    for (const auto& [name, stamp] : files_)
        if (!current.contains(name))
            changed.push_back(name);
    files_ = std::move(current);
    return SortedOnce(std::move(changed));
}

}  // namespace engine
