#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

// One finger as the game sees it in the current frame. Positions are screen pixels, origin top
// left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Where the events handed to the input system come from besides the platform queue (a replay).
class InputEventSource {
  public:
    virtual ~InputEventSource() = default;
    // Appends the events of that frame, in order.
    virtual void EventsForFrame(std::uint64_t frame, std::vector<InputEvent>& out) = 0;
};

// The input state of one frame, built in BeginFrame (step 1 of the frame) from the events queued
// since the previous one. The mouse is finger 0 and is the primary pointer: mouse button 0 is
// finger 0 touching. A finger that touches and lifts within one frame is down in that frame and
// up in the next, so that no tap is lost. Pause and Resume reach the scene's components through
// Scene::NotifyApplicationPause; Quit calls Scene::Quit.
//
// There is one input system per process; register it with scene.AddSystem(&Input::Instance()).
// It is the first system of every step (FrameOrder::Input).
class Input : public FrameSystem {
  public:
    static Input& Instance();

    // Queued for the next BeginFrame (window back ends call this).
    static void QueueEvent(const InputEvent& event) { Instance().Queue(event); }

    static bool GetMouseButtonDown(int button) { return Instance().ButtonDown(button); }
    static bool GetMouseButton(int button) { return Instance().ButtonHeld(button); }
    static bool GetMouseButtonUp(int button) { return Instance().ButtonUp(button); }
    // Last known position of the primary pointer (kept after it lifts).
    static Vector2 mousePosition() { return Instance().primaryPosition_; }
    // Fingers held, or lifted in this frame, ordered by finger id.
    static int touchCount() { return static_cast<int>(Instance().touches_.size()); }
    // Out of range: a default touch (and an error in the log).
    static Touch GetTouch(int index);
    // True when a Key event with that code arrived in this frame.
    static bool GetKeyDown(int code) { return Instance().KeyDown(code); }
    // True from the Key event with that code until its KeyUp (or a new scene).
    static bool GetKey(int code) { return Instance().held_.count(code) > 0; }

    // The UI toolkit answers whether a screen position lies on one of its elements; without a
    // hook nothing is UI.
    static void SetPointerOverUIHook(std::function<bool(Vector2 screenPos)> hook) {
        Instance().overUI_ = std::move(hook);
    }
    static bool IsPointerOverUI() { return IsPointerOverUI(mousePosition()); }
    static bool IsPointerOverUI(Vector2 screenPos) {
        auto& hook = Instance().overUI_;
        return hook && hook(screenPos);
    }

    // Sees every event handed to the input system, with the frame it belongs to (recording).
    using EventObserver = std::function<void(std::uint64_t frame, const InputEvent& event)>;
    void SetEventObserver(EventObserver observer) { observer_ = std::move(observer); }
    // A second observer beside the recorder's, for tools that keep recent input (the window's
    // save-as-solution); null: none.
    void SetToolObserver(EventObserver observer) { toolObserver_ = std::move(observer); }
    // Events of each frame from this source come before the queued ones. Null: none.
    void SetEventSource(InputEventSource* source) { source_ = source; }
    InputEventSource* eventSource() const { return source_; }

    void Queue(const InputEvent& event) { queue_.push_back(event); }
    // Forgets the fingers and the queued events; the UI hook, observer and source stay.
    void Reset();

    FrameOrder frameOrder() const override { return FrameOrder::Input; }
    void BeginFrame(Scene& scene) override;

  private:
    struct Finger {
        Vector2 position;
        Vector2 previous;
        bool held = false;
        bool began = false;      // went down in this frame
        bool ended = false;      // lifted in this frame
        bool liftLater = false;  // lifted in the frame it went down: up next frame
    };

    bool ButtonDown(int button) const;
    bool ButtonHeld(int button) const;
    bool ButtonUp(int button) const;
    bool KeyDown(int code) const;
    void Apply(const InputEvent& event, Scene& scene);

    std::vector<InputEvent> queue_;
    std::map<int, Finger> fingers_;
    std::vector<Touch> touches_;
    std::vector<int> keys_;
    std::set<int> held_;
    Vector2 primaryPosition_;
    std::function<bool(Vector2)> overUI_;
    EventObserver observer_;
    EventObserver toolObserver_;
    InputEventSource* source_ = nullptr;
};

}  // namespace engine
