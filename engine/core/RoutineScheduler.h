#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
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
    class RoutineScheduler* scheduler = nullptr;
};

// Runs the routines of one scene. Routines resume once per frame, after the Update hooks, in the
// order they were started.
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
    void Compact();

    const Time& time_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace engine
