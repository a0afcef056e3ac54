/*
 * Drives the look and clicks of buttons and toggles, and keeps grouped toggles exclusive. Presses,
 * disabling and each Update all end in RefreshLook, which derives tint and sprite from the current
 * flags. A click that is accepted reaches the shared click listener first, then the element's own
 * listeners. Toggle and ToggleGroup call each other: turning one on makes the group turn the
 * others off.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"

namespace engine::ui {

void Selectable::Awake() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Graphic>();
    if (auto* image = dynamic_cast<Image*>(targetGraphic.get()))
        normalSprite_ = image->sprite;
}

void Selectable::SetPressed(bool pressed) {
    // A press while not interactable is stored as a release.
    pressed_ = pressed && IsInteractable();
    RefreshLook();
}

void Selectable::OnDisable() {
    pressed_ = false;
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* g = targetGraphic.get();
    if (!g)
        return;
    bool live = interactable && isActiveAndEnabled();
    g->stateTint = !live ? disabledColor : (pressed_ ? pressedColor : normalColor);
    auto* image = dynamic_cast<Image*>(g);
    if (!image || pressedSprite.empty())
        return;
    bool showPressed = pressed_ && live;
    // RefreshLook runs every frame, so swapped_ limits the save to the first pass of a press; a
    // second save would take pressedSprite for the normal one. Saving here also picks up a sprite
    // changed since Awake.
    if (showPressed && !swapped_) {
        normalSprite_ = image->sprite;
        image->sprite = pressedSprite;
        swapped_ = true;
    } else if (!showPressed && swapped_) {
        image->sprite = normalSprite_;
        swapped_ = false;
    }
}

namespace {
std::function<void()>& ClickListener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

void Selectable::SetClickListener(std::function<void()> listener) {
    ClickListener() = std::move(listener);
}

void Selectable::NotifyClick() {
    if (const auto& listener = ClickListener())
        listener();
}

void Button::Click() {
    if (!IsInteractable())
        return;
    NotifyClick();
    onClick.Invoke();
}

void Toggle::Awake() {
    Selectable::Awake();
    RefreshObjects();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    RefreshObjects();
}

void Toggle::SetIsOn(bool on, bool notify) {
    // An unchanged state still re-syncs the two objects, but tells neither group nor listeners.
    if (on == isOn) {
        RefreshObjects();
        return;
    }
    isOn = on;
    RefreshObjects();
    // isOn is already set here, and the group's SetIsOn(false) calls skip this branch, so the
    // recursion ends. If A is on and B is clicked, A's listeners hear false before B's hear true.
    if (on && group)
        group->NotifyToggleOn(*this, notify);
    if (notify)
        onValueChanged.Invoke(isOn);
}

void Toggle::Click() {
    if (!IsInteractable())
        return;
    // Returns before NotifyClick, so the shared click listener isn't told of this click either.
    if (isOn && group && !group->allowSwitchOff)
        return;
    NotifyClick();
    SetIsOn(!isOn);
}

void Toggle::RefreshObjects() {
    if (Object* o = onObject.get())
        o->SetActive(isOn);
    if (Object* o = offObject.get())
        o->SetActive(!isOn);
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : scene().FindObjectsOfType<Toggle>(true))
        if (t->group.get() == this)
            out.push_back(t);
    return out;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn)
            return t;
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    for (Toggle* t : toggles())
        if (t != &on && t->isOn)
            t->SetIsOn(false, notify);
}

}  // namespace engine::ui
