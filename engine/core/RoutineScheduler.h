#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Time;

// One started routine: its owner, its outermost coroutine and what it waits for.
struct RoutineEntry {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Routine top;
    std::coroutine_handle<> leaf;  // innermost suspended coroutine, resumed when due
    WaitKind wait = WaitKind::None;
    double until = 0.0;          // scaled or real time at which the wait ends
    std::uint64_t minFrame = 0;  // a wait never ends in the frame it began
    bool running = false;
    bool stopped = false;
    bool finished = false;
    bool released = false;  // its frames are freed; the entry waits to leave the list
    class RoutineScheduler* scheduler = nullptr;
};

// Runs the routines of one scene. Routines resume once per frame, after the Update hooks, in the
// order they were started.
//
// Routines are indexed by handle and by owning component, so stopping one, or all of a
// destroyed component's, costs what that component owns, not what the scene runs. A stopped
// routine's frames are freed at once (at the end of the tick when it is stopped from inside
// one); its place in the list is reclaimed later in one sweep.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAll(const Component* owner);
    bool IsRunning(std::uint64_t id) const;
    std::size_t count() const;

    // Resumes every routine whose wait is over.
    void Tick();

    // Called by the awaiters.
    void BeginWait(RoutineEntry& entry, std::coroutine_handle<> leaf, WaitKind kind, float seconds);

  private:
    RoutineEntry* Find(std::uint64_t id) const;
    void Resume(RoutineEntry& entry, std::coroutine_handle<> h);
    // Frees a stopped or finished routine's frames and takes it out of the indices.
    void Release(RoutineEntry& entry);
    // Releases every routine that ended and sweeps released entries out of the list.
    void Compact();
    void SweepIfWorthIt();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::unordered_map<std::uint64_t, RoutineEntry*> byId_;
    std::unordered_map<const Component*, std::vector<RoutineEntry*>> byOwner_;
    std::size_t released_ = 0;  // released entries still in the list
    std::uint64_t nextId_ = 1;
    int ticking_ = 0;
    // Above 0 while entries are held further up the stack (a release or a stop-all under way):
    // the list is not swept then.
    int holding_ = 0;
};

}  // namespace engine
