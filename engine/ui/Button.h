#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// Listeners called in the order they were added. Listeners may add or remove listeners while
// being called; the change applies from the next call.
template <typename... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns a number that RemoveListener takes.
    int AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    bool RemoveListener(int id) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [id](const auto& e) { return e.first == id; });
        if (it == listeners_.end())
            return false;
        listeners_.erase(it);
        return true;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, listener] : copy)
            if (listener)
                listener(args...);
    }

  private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

// Something the pointer presses: buttons and toggles. The event system presses it when a finger
// goes down on it (or on a child that catches the pointer), shows it pressed while that finger
// stays over it, and clicks it when the finger lifts over the same element. A drag that scrolls a
// list cancels the press. While not interactable (or disabled) it takes no presses and shows its
// disabled look.
//
// The look: the target graphic's tint becomes normalColor, pressedColor or disabledColor; with a
// pressedSprite, an image target also shows that sprite while pressed.
class Selectable : public Component {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::string pressedSprite;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    bool isPressed() const { return pressed_; }

    // Called by the event system.
    void SetPressed(bool pressed);
    virtual void Click() = 0;

    // Told of every click a button or toggle takes, before its own listeners (the game plays
    // its click sound here); none: nobody is told.
    static void SetClickListener(std::function<void()> listener);

    void Awake() override;
    void OnEnable() override { RefreshLook(); }
    void OnDisable() override;
    void Update() override { RefreshLook(); }
    // Applies the current state to the target graphic.
    void RefreshLook();

  protected:
    static void NotifyClick();

  private:
    bool pressed_ = false;
    std::string normalSprite_;
    bool swapped_ = false;
};

// A button: a click calls onClick's listeners.
class Button : public Selectable {
  public:
    UiEvent<> onClick;

    // A click as the pointer makes it: nothing while not interactable.
    void Click() override;
};

class ToggleGroup;

// A button that stays on or off. onObject is shown while on and offObject while off (either may
// be none). In a group, turning one on turns the others off; a click on the one that is on keeps
// it on unless the group allows switching off.
class Toggle : public Selectable {
  public:
    bool isOn = false;
    Ref<Object> onObject;
    Ref<Object> offObject;
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    // Sets the state; listeners are told of a change only when notify is on.
    void SetIsOn(bool on, bool notify = true);
    void Click() override;

    void Awake() override;
    void OnEnable() override;

  private:
    void RefreshObjects();
};

// Keeps at most one of its toggles on (the toggles name the group).
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    std::vector<Toggle*> toggles() const;
    // The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    // Called by a toggle that turned on.
    void NotifyToggleOn(Toggle& toggle, bool notify);
};

}  // namespace engine::ui
