#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        e->stopped = true;
    byId_.clear();
    byOwner_.clear();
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
    byId_.emplace(e.id, &e);
    byOwner_[owner].push_back(&e);
    RoutineHandle handle{e.id};
    Resume(e, e.leaf);
    if ((e.finished || e.stopped) && ticking_ == 0)
        Release(e);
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
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void RoutineScheduler::Release(RoutineEntry& e) {
    if (e.released || e.running)
        return;
    e.released = true;
    e.stopped = true;
    byId_.erase(e.id);
    if (auto it = byOwner_.find(e.owner); it != byOwner_.end()) {
        auto& mine = it->second;
        mine.erase(std::remove(mine.begin(), mine.end(), &e), mine.end());
        if (mine.empty())
            byOwner_.erase(it);
    }
    ++released_;
    // Last: freeing the frames runs the routine's destructors, which may start or stop others;
    // the list is not swept meanwhile (callers up the stack hold entries of it).
    ++holding_;
    { Routine frames = std::move(e.top); }
    --holding_;
}

void RoutineScheduler::Stop(std::uint64_t id) {
    RoutineEntry* e = Find(id);
    if (!e || e->stopped || e->finished)
        return;
    e->stopped = true;
    if (ticking_ == 0)
        Release(*e);
    SweepIfWorthIt();
}

void RoutineScheduler::StopAll(const Component* owner) {
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end())
        return;
    std::vector<RoutineEntry*> mine = it->second;
    ++holding_;
    for (RoutineEntry* e : mine) {
        if (e->released)
            continue;
        e->stopped = true;
        if (ticking_ == 0)
            Release(*e);
    }
    --holding_;
    SweepIfWorthIt();
}

bool RoutineScheduler::IsRunning(std::uint64_t id) const {
    RoutineEntry* e = Find(id);
    return e && !e->stopped && !e->finished;
}

std::size_t RoutineScheduler::count() const {
    std::size_t n = 0;
    for (const auto& [id, e] : byId_)
        if (!e->stopped && !e->finished)
            ++n;
    return n;
}

void RoutineScheduler::Tick() {
    ++ticking_;
    // Routines started during this tick ran up to their first wait already; they wait for the
    // next frame at the earliest, so taking the count now is enough.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.released || e.stopped || e.finished || e.running)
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
    // While ticking the list must keep its indices, and frames that are running (a routine
    // stopping itself) are freed once they suspend.
    if (ticking_ > 0 || holding_ > 0)
        return;
    ++holding_;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (!e.released && (e.stopped || e.finished))
            Release(e);
    }
    --holding_;
    if (released_ == 0 || ticking_ > 0)
        return;
    std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return e->released; });
    released_ = 0;
}

void RoutineScheduler::SweepIfWorthIt() {
    // Sweeping is linear in the list, so it waits until released entries are a good share of it.
    if (ticking_ == 0 && holding_ == 0 && released_ > 64 && released_ * 2 > entries_.size())
        Compact();
}

}  // namespace engine
