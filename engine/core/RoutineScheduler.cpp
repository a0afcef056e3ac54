#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        e->stopped = true;
    entries_.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid() || routine.done())
        return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->scheduler = this;
    entry->top = std::move(routine);
    entry->top.handle_.promise().entry = entry.get();
    entry->leaf = entry->top.handle_;
    RoutineEntry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    Resume(e, e.leaf);
    Compact();
    return handle;
}

void RoutineScheduler::BeginWait(RoutineEntry& e, std::coroutine_handle<> leaf, WaitKind kind,
                                 float seconds) {
    e.leaf = leaf;
    e.wait = kind;
    e.minFrame = time_.frameCount + 1;
    if (kind == WaitKind::ScaledTime)
        e.until = time_.time + seconds;
    else if (kind == WaitKind::RealTime)
        e.until = time_.realtimeSinceStartup + seconds;
}

void RoutineScheduler::Resume(RoutineEntry& e, std::coroutine_handle<> h) {
    e.wait = WaitKind::None;
    e.running = true;
    h.resume();
    e.running = false;
    // A routine that awaited nothing and did not finish was suspended by something foreign.
    if (!e.finished && !e.stopped && e.wait == WaitKind::None) {
        log::Error("routine suspended without a wait; it is stopped");
        e.stopped = true;
    }
}

RoutineEntry* RoutineScheduler::Find(std::uint64_t id) const {
    for (auto& e : entries_)
        if (e->id == id)
            return e.get();
    return nullptr;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    RoutineEntry* e = Find(id);
    if (!e || e->stopped || e->finished)
        return;
    e->stopped = true;
    Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    bool any = false;
    for (auto& e : entries_)
        if (e->owner == owner && !e->finished && !e->stopped) {
            e->stopped = true;
            any = true;
        }
    if (any)
        Compact();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    RoutineEntry* e = Find(id);
    return e && !e->stopped && !e->finished;
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](auto& e) { return !e->stopped && !e->finished; }));
}

void RoutineScheduler::Tick() {
    ++ticking_;
    // Routines started during this tick ran up to their first wait already; they wait for the
    // next frame at the earliest, so taking the count now is enough.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.stopped || e.finished || e.running)
            continue;
        bool due = false;
        switch (e.wait) {
            case WaitKind::Frame:
                due = time_.frameCount >= e.minFrame;
                break;
            case WaitKind::ScaledTime:
                due = time_.frameCount >= e.minFrame && time_.time + 1e-9 >= e.until;
                break;
            case WaitKind::RealTime:
                due =
                    time_.frameCount >= e.minFrame && time_.realtimeSinceStartup + 1e-9 >= e.until;
                break;
            case WaitKind::None:
                break;
        }
        if (due)
            Resume(e, e.leaf);
    }
    --ticking_;
    Compact();
}

void RoutineScheduler::Compact() {
    // Frames of routines that are running (a routine stopping itself) are freed once they suspend;
    // while ticking, the vector must keep its indices.
    if (ticking_ > 0)
        return;
    auto keep = [](const std::unique_ptr<RoutineEntry>& e) {
        return e->running || (!e->stopped && !e->finished);
    };
    auto it = std::stable_partition(entries_.begin(), entries_.end(), keep);
    if (it == entries_.end())
        return;
    std::vector<std::unique_ptr<RoutineEntry>> dead;
    dead.reserve(static_cast<std::size_t>(entries_.end() - it));
    for (auto d = it; d != entries_.end(); ++d)
        dead.push_back(std::move(*d));
    entries_.erase(it, entries_.end());
    dead.clear();  // destroys the coroutine frames
}

}  // namespace engine
