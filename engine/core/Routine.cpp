/*
 * Links coroutines to the scheduler. A wait stores the suspended handle and its due time in the
 * routine's entry, and the scheduler resumes that handle later. Nested routines share one entry
 * and hand control directly to each other, inward on co_await and outward at the final suspend.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // An outer routine continues only if the inner one ended normally.
    if (p.continuation && !(p.entry && p.entry->stopped))
        return p.continuation;
    if (p.entry)
        p.entry->finished = true;
    // Resumes nothing, so control returns to the scheduler's Resume.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Exceptions never cross component boundaries: log and end the whole routine.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log::Error("routine ended by an exception: {}", e.what());
    } catch (...) {
        log::Error("routine ended by an unknown exception");
    }
    // The final awaiter reads this flag next, so an exception in an inner routine also keeps its
    // outer routines from continuing.
    if (entry)
        entry->stopped = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    // Copied at each co_await, so a wait at any depth reaches the same entry.
    child.entry = parent.promise().entry;
    child.continuation = parent;
    return handle_;  // start the inner routine at once
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto* e = h.promise().entry;
    if (e)
        e->scheduler->BeginWait(*e, h, WaitKind::ScaledTime, seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto* e = h.promise().entry;
    if (e)
        e->scheduler->BeginWait(*e, h, WaitKind::RealTime, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto* e = h.promise().entry;
    if (e)
        e->scheduler->BeginWait(*e, h, WaitKind::Frame, 0.0f);
}

}  // namespace engine
