#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/Enums.h"

namespace engine {
class AnimationPlayer;
}
namespace engine::ui {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace engine::ui

// Relays the end of a layout animation to code: the clip's end event calls OnAnimationComplete,
// which runs the stored action once.
class UIAnimation : public engine::Component {
  public:
    std::function<void()> completeAction;

    void SetCompleteAction(std::function<void()> action) { completeAction = std::move(action); }
    void OnAnimationComplete();
};

// Shows a share of a bar by narrowing its rectangle: the size on creation is the full bar.
class GaugeMask : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> rect;
    float width = 0.0f;
    float height = 0.0f;

    void Awake() override;
    void SetGauge(float percent);
};

// A gauge of the layout; the only thing it works out is its least width.
class Gauge : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> rect;
    engine::Ref<engine::Object> slider;
    float defaultLength = 0.0f;
    float minValue = 0.0f;
    std::vector<engine::Ref<engine::AnimationPlayer>> m_stars;
    float minWidth = 0.0f;

    void Awake() override;
};

// One upgrade's level and price. Tapping it does nothing.
class Button_Upgrade : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> buttonUpgrade;
    engine::Ref<engine::ui::Text> textCurrentLv;
    engine::Ref<engine::ui::Text> textCost;
    UpgradeType upgradeType = UpgradeType::Pencil;

    void Awake() override;
    void SettingUpgrade(UpgradeType type, int lv, int cost);
};

// Fits its rectangle's anchors to the screen's safe area on creation (its offsets stay as the
// layout set them: zero offsets cover exactly the safe area).
class Notch : public engine::Component {
  public:
    void Awake() override { SetNotch(); }
    void SetNotch();
    // The nearest object above this one with a canvas; none (after an error line) when there is
    // no canvas above it.
    engine::ui::Canvas* FindRootCanvas();
};

// Keeps its rectangle on the band of the game camera's view below the play field, so that what
// it holds (the drawing tools) never covers the field. The band runs from the bottom of the
// camera's viewport up to `top`, a share of the viewport's height: the field is 7.6 units high
// in a view 10 high, so its lower edge is at 0.12. The parent must be a full-screen rectangle or
// the safe area (its anchors are read as shares of the screen). Outside the in-game display (the
// lobby shows the field under its own buttons) the band is a strip `lobbyBottom` canvas units
// above the parent's bottom, `lobbyHeight` high.
class FieldBand : public engine::Component {
  public:
    float top = 0.12f;
    float lobbyBottom = 540.0f;
    float lobbyHeight = 130.0f;

    void Update() override;
};

// A hint that plays its object's animation until the first tap anywhere, then hides.
class Tutorial : public engine::Component {
  public:
    void OnEnable() override;
    void Update() override;
};
