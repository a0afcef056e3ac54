/*
 * Drives small layout components: sizes a gauge's mask, fills in upgrade texts, fits rectangles to
 * the screen's safe area or the camera's view, and hides a hint on a tap. GaugeMask has to run
 * Awake before SetGauge, which scales the size stored there. FieldBand works out its place again
 * on every Update, while Notch does so only when SetNotch is called.
 */
#include "game/ui/Widgets.h"

#include <fmt/format.h>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameHost.h"
#include "game/core/Seam.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiHelpers.h"

void UIAnimation::OnAnimationComplete() {
    if (!completeAction)
        return;
    // The member is emptied before the call, so an action that stores a follow-up through
    // SetCompleteAction keeps it; clearing afterwards would wipe the new one.
    auto action = std::move(completeAction);
    completeAction = nullptr;
    action();
}

void GaugeMask::Awake() {
    if (!rect.get())
        rect = GetComponent<engine::ui::RectTransform>();
    if (engine::ui::RectTransform* r = rect.get()) {
        engine::Vector2 size = r->size();
        width = size.x;
        height = size.y;
    }
}

// `percent` is a share, not a number out of 100: with a stored width of 200, 0.25 gives 50. It
// scales the stored width, so repeated calls don't add up.
void GaugeMask::SetGauge(float percent) {
    if (engine::ui::RectTransform* r = rect.get())
        r->SetSize({width * percent, height});
}

void Gauge::Awake() {
    minWidth = minValue * defaultLength;
}

void Button_Upgrade::Awake() {
    ui_helpers::Wire(buttonUpgrade, [] {});
}

void Button_Upgrade::SettingUpgrade(UpgradeType type, int lv, int cost) {
    upgradeType = type;
    if (engine::ui::Text* t = textCurrentLv.get())
        t->text = fmt::format("LEVEL : {}", lv);
    if (engine::ui::Text* t = textCost.get())
        t->text = fmt::format("{}", cost);
}

engine::ui::Canvas* Notch::FindRootCanvas() {
    // The walk starts at the parent, so a canvas on this very object doesn't count.
    for (engine::Object* o = object().parent(); o; o = o->parent())
        if (auto* canvas = o->GetComponent<engine::ui::Canvas>())
            return canvas;
    engine::log::Error("{} no Canvas root found", object().name);
    return nullptr;
}

void Notch::SetNotch() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) {
        engine::log::Warn("{}: Notch has no RectTransform attached", object().name);
        return;
    }
    engine::ui::Canvas* canvas = FindRootCanvas();
    if (!canvas)
        return;
    const engine::Screen& screen = engine::Screen::Current();
    engine::ScreenRect area = screen.safeArea();
    engine::RectF pixels = canvas->PixelRect();
    if (pixels.w <= 0.0f || pixels.h <= 0.0f)
        return;
    // The safe area from the bottom left, as the anchors count.
    const float x = static_cast<float>(area.x);
    // The area's y counts down from the top, so it is flipped: on a screen 2340 high, y 100 and
    // height 2200 leave 40 at the bottom.
    const float y = static_cast<float>(screen.height() - area.y - area.height);
    const float w = static_cast<float>(area.width);
    const float h = static_cast<float>(area.height);
    rect->anchorMin = {x / pixels.w, y / pixels.h};
    rect->anchorMax = {(x + w) / pixels.w, (y + h) / pixels.h};
}

void FieldBand::Update() {
    auto* rect = GetComponent<engine::ui::RectTransform>();
    const GameHost* host = Seam<GameHost>::Existing();
    const engine::Camera* camera = host ? host->MainCamera() : nullptr;
    if (!rect || !camera)
        return;
    const UIManager* ui = UIManager::IsInstance() ? UIManager::instance() : nullptr;
    if (ui && ui->root != UIRoot::inGame) {
        // Both anchors lie on the parent's bottom edge, so sizeDelta.y is the height itself, while
        // a zero sizeDelta.x means full width.
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 0.0f};
        rect->pivot = {0.5f, 0.0f};
        rect->anchoredPosition = {0.0f, lobbyBottom};
        rect->sizeDelta = {0.0f, lobbyHeight};
        return;
    }
    // Clears the offsets the lobby strip leaves behind; the anchors alone then set the band.
    rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = {0.0f, 0.0f};
    const engine::ui::RectTransform* parent = rect->parentRect();
    const engine::Vector2 p0 = parent ? parent->anchorMin : engine::Vector2{0.0f, 0.0f};
    const engine::Vector2 p1 = parent ? parent->anchorMax : engine::Vector2{1.0f, 1.0f};
    const float pw = p1.x - p0.x;
    const float ph = p1.y - p0.y;
    if (pw <= 0.0f || ph <= 0.0f)
        return;
    const engine::Vector2 at = camera->viewportPosition;
    const engine::Vector2 size = camera->viewportSize;
    // Turns shares of the screen into shares of the parent. With a parent from 0.05 to 0.95 and a
    // full viewport, a `top` of 0.12 becomes (0.12 - 0.05) / 0.9, about 0.078.
    rect->anchorMin = {(at.x - p0.x) / pw, (at.y - p0.y) / ph};
    rect->anchorMax = {(at.x + size.x - p0.x) / pw, (at.y + size.y * top - p0.y) / ph};
}

void Tutorial::OnEnable() {
    if (auto* player = GetComponent<engine::AnimationPlayer>()) {
        if (!player->playOnEnable.empty())
            player->Play(player->playOnEnable);
    }
}

void Tutorial::Update() {
    if (!engine::Input::GetMouseButtonDown(0))
        return;
    if (auto* player = GetComponent<engine::AnimationPlayer>())
        player->Stop();
    object().SetActive(false);
}
