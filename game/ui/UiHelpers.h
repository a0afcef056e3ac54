#pragma once

// Small null-safe helpers the screens and popups share: a reference that is not set (a layout
// without that part) changes nothing.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace ui_helpers {

inline void Show(engine::Object* o, bool shown) {
    if (o)
        o->SetActive(shown);
}

inline void Show(const engine::Ref<engine::Object>& o, bool shown) {
    Show(o.get(), shown);
}

template <typename T>
void Show(const engine::Ref<T>& c, bool shown) {
    if (T* component = c.get())
        component->object().SetActive(shown);
}

inline void SetText(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.get())
        t->text = text;
}

inline void SetText(const engine::Ref<engine::ui::Text>& label, int value) {
    SetText(label, std::to_string(value));
}

// Takes every action off the button.
inline void Clear(const engine::Ref<engine::ui::Button>& button) {
    if (engine::ui::Button* b = button.get())
        b->onClick.RemoveAllListeners();
}

// Replaces whatever the button did with one action (a popup's set-up may run more than once).
template <typename F>
void Wire(const engine::Ref<engine::ui::Button>& button, F action) {
    if (engine::ui::Button* b = button.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(action);
    }
}

}  // namespace ui_helpers
