/*
 * Turns a stream of input events into the state that game code polls during a frame. BeginFrame
 * first ages the fingers left from the previous frame, then applies the new events in order, and
 * last builds the touch list from the result. The began and ended flags therefore hold for one
 * frame, and the queries give the same answer throughout it.
 */
#include "engine/input/Input.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Input& Input::Instance() {
    static Input input;
    // Fingers held in one scene mean nothing to the next.
    static const bool hooked = [] {
        // Registered once, on the first call of Instance. The lambda needs no capture because
        // input has static storage.
        Application::AddSceneStartedListener([] { input.Reset(); });
        return true;
    }();
    (void)hooked;
    return input;
}

Touch Input::GetTouch(int index) {
    auto& touches = Instance().touches_;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        log::Error("Input: no touch {} (touch count {})", index, touches.size());
        return {};
    }
    return touches[static_cast<std::size_t>(index)];
}

void Input::Reset() {
    queue_.clear();
    fingers_.clear();
    touches_.clear();
    held_.clear();
    primaryPosition_ = {};
}

bool Input::ButtonDown(int button) const {
    // Only finger 0 stands for the mouse, so a button other than 0 is never down, held or up.
    auto it = fingers_.find(0);
    return button == 0 && it != fingers_.end() && it->second.began;
}

bool Input::ButtonHeld(int button) const {
    auto it = fingers_.find(0);
    return button == 0 && it != fingers_.end() && it->second.held;
}

bool Input::KeyDown(int code) const {
    for (int k : keys_)
        if (k == code)
            return true;
    return false;
}

bool Input::ButtonUp(int button) const {
    auto it = fingers_.find(0);
    return button == 0 && it != fingers_.end() && it->second.ended;
}

void Input::BeginFrame(Scene& scene) {
    // What ended last frame is gone; a tap from last frame lifts now.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        // An ended finger has been visible for one whole frame by now. Erasing it here, before the
        // events, lets the same id start afresh.
        if (f.ended) {
            it = fingers_.erase(it);
            continue;
        }
        f.began = false;
        f.previous = f.position;
        // A tap that goes down and up in frame 5 is held through frame 5, ends in frame 6 and is
        // erased in frame 7.
        if (f.liftLater) {
            f.liftLater = false;
            f.held = false;
            f.ended = true;
        }
        ++it;
    }

    keys_.clear();
    std::vector<InputEvent> events;
    if (source_)
        source_->EventsForFrame(scene.time.frameCount, events);
    events.insert(events.end(), queue_.begin(), queue_.end());
    // The events are copied out first, so whatever is queued while they are applied waits for the
    // next frame.
    queue_.clear();
    for (const InputEvent& e : events) {
        // The observers run before Apply, so an event is seen even if applying it quits the scene,
        // and events from the source are seen like queued ones.
        if (observer_)
            observer_(scene.time.frameCount, e);
        if (toolObserver_)
            toolObserver_(scene.time.frameCount, e);
        Apply(e, scene);
    }

    touches_.clear();
    for (auto& [id, f] : fingers_) {
        if (!f.held && !f.ended)
            continue;  // a hovering mouse is no touch
        Touch t;
        t.fingerId = id;
        t.position = f.position;
        // Movement within the frame of the touch itself is not reported: delta is zero then, and
        // the next frame counts from where the finger ended up.
        t.deltaPosition = f.began ? Vector2{} : f.position - f.previous;
        t.phase = f.began                        ? TouchPhase::Began
                  : f.ended                      ? TouchPhase::Ended
                  : t.deltaPosition == Vector2{} ? TouchPhase::Stationary
                                                 : TouchPhase::Moved;
        touches_.push_back(t);
    }
}

void Input::Apply(const InputEvent& e, Scene& scene) {
    const Vector2 at{e.x, e.y};
    switch (e.kind) {
        case InputEvent::Kind::PointerDown: {
            Finger& f = fingers_[e.fingerId];
            // A second down for a finger that is still held only moves it and does not begin a new
            // touch.
            if (!f.held || f.ended) {
                // Down again in the frame it lifted: a fresh touch.
                f = Finger{};
                f.previous = at;
                f.held = true;
                f.began = true;
            }
            f.position = at;
            break;
        }
        case InputEvent::Kind::PointerMove: {
            auto it = fingers_.find(e.fingerId);
            if (it != fingers_.end() && it->second.held) {
                // previous stays as it was, so several moves in one frame add up to a single
                // delta.
                it->second.position = at;
            } else if (e.fingerId == 0) {
                // The mouse moves without a button: only the pointer position follows.
                if (it == fingers_.end())
                    fingers_[0] = Finger{at, at};
                else if (!it->second.ended)
                    it->second.position = it->second.previous = at;
            }
            break;
        }
        case InputEvent::Kind::PointerUp: {
            auto it = fingers_.find(e.fingerId);
            // A lift without a touch is ignored, as when Reset has dropped the finger in between.
            if (it == fingers_.end() || !it->second.held)
                break;
            Finger& f = it->second;
            f.position = at;
            if (f.began) {
                f.liftLater = true;
            } else {
                f.held = false;
                f.ended = true;
            }
            break;
        }
        case InputEvent::Kind::Pause:
            scene.NotifyApplicationPause(true);
            break;
        case InputEvent::Kind::Resume:
            scene.NotifyApplicationPause(false);
            break;
        case InputEvent::Kind::Quit:
            scene.Quit();
            break;
        case InputEvent::Kind::Key:
            keys_.push_back(e.fingerId);
            held_.insert(e.fingerId);
            // Key events leave here because their fingerId is a key code, not a finger.
            return;
        case InputEvent::Kind::KeyUp:
            held_.erase(e.fingerId);
            return;
    }
    if (e.fingerId == 0 &&
        (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerMove ||
         e.kind == InputEvent::Kind::PointerUp))
        primaryPosition_ = at;
}

}  // namespace engine
