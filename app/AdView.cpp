/*
 * Mirrors the local ad service onto the screen and passes clicks back to it. AttachAdView builds
 * the whole object tree once, hidden, and hands its parts to a component on the root. From then on
 * that component's Update polls the service and switches the banner and the card on or off. The
 * buttons only tell the service about a click or a close; the picture changes when a later Update
 * reads the service's new state. The view keeps no ad state of its own.
 */
#include "app/AdView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/services/AdMediation.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/AdNetwork.h"
#include "game/flow/GameManager.h"

namespace app {

namespace {

using namespace engine;

// With a zero sizeDelta the rectangle is exactly the box between its anchors, so min and max are
// fractions of the parent.
ui::RectTransform* Stretch(Object* o, Vector2 min, Vector2 max) {
    auto* rect = o->AddComponent<ui::RectTransform>();
    rect->anchorMin = min;
    rect->anchorMax = max;
    rect->sizeDelta = {0.0f, 0.0f};
    return rect;
}

// The text is no raycast target, so a click on it reaches the button it is drawn over.
ui::Text* Label(Scene& scene, Object* parent, const char* name, Vector2 min, Vector2 max,
                float size, Color color) {
    Object* o = scene.CreateObject(name, parent);
    Stretch(o, min, max);
    auto* text = o->AddComponent<ui::Text>();
    text->fontSize = size;
    text->color = color;
    text->raycastTarget = false;
    return text;
}

// Null when the installed service is of another type, so callers check it. It is looked up at each
// use and not kept, which lets the view follow a service installed later.
LocalAdMediation* LocalAds() {
    return dynamic_cast<LocalAdMediation*>(&AdMediation::Current());
}

// Sits on the root, which Update leaves active; only the banner and card objects below it are
// switched.
class AdView : public Component {
  public:
    // AttachAdView fills these pointers right after adding the component, and Update uses them
    // without a null check.
    ui::RectTransform* bannerRect = nullptr;
    ui::Image* bannerImage = nullptr;
    ui::Text* bannerText = nullptr;
    ui::RectTransform* creative = nullptr;
    Object* banner = nullptr;
    Object* card = nullptr;
    ui::Text* title = nullptr;
    ui::Text* timeLeft = nullptr;

    void Update() override {
        LocalAdMediation* ads = LocalAds();
        auto shown = ads ? ads->visibleBanner() : std::nullopt;
        banner->SetActive(shown.has_value());
        if (shown) {
            const Screen& screen = Screen::Current();
            // Only the top edge moves: the lower left anchor stays at the screen's corner, where
            // AttachAdView put it.
            bannerRect->anchorMax = {1.0f,
                                     GameManager::BannerBand(screen.dpi(), AdNetwork::IsTablet())};
            bannerImage->color = shown->background;
            // The ad itself: 320 density-independent units wide, centred on the band.
            const float width =
                std::min(1.0f, 320.0f * screen.dpi() / 160.0f / static_cast<float>(screen.width()));
            // At 160 dpi on a 1080 pixel wide screen the width is 320 / 1080 = 0.296, so the
            // anchors run from 0.352 to 0.648. At 480 dpi it is 0.889, from 0.056 to 0.944. A
            // narrower screen stops at 1, the full band.
            creative->anchorMin = {0.5f - width * 0.5f, 0.08f};
            creative->anchorMax = {0.5f + width * 0.5f, 0.92f};
            bannerText->text = fmt::format("AD  banner {}", shown->adUnitId);
        }
        auto showing = ads ? ads->showing() : std::nullopt;
        card->SetActive(showing.has_value());
        if (showing) {
            const bool rewarded = showing->format == AdFormat::Rewarded;
            title->text =
                fmt::format("{}\nad {}", rewarded ? "Rewarded video" : "Interstitial", showing->ad);
            // Rounded up, so 0.2 s left still reads 1 and 0 appears only once the length is
            // reached. The max keeps an overrun from counting below zero.
            const int left =
                static_cast<int>(std::ceil(std::max(0.0, showing->length - showing->elapsed)));
            timeLeft->text = rewarded ? fmt::format("Reward in {} s", left)
                                      : fmt::format("Closes in {} s", left);
        }
    }
};

}  // namespace

// Each call builds another tree, so a scene needs just one call.
void AttachAdView(Scene& scene) {
    Object* root = scene.CreateObject("AdView");
    root->AddComponent<ui::RectTransform>();
    root->AddComponent<ui::Canvas>()->sortingOrder = 900;
    auto* view = root->AddComponent<AdView>();

    view->banner = scene.CreateObject("Banner", root);
    // The height of 0.05 only holds until Update first shows a banner and sets the real band; the
    // same goes for the creative's side anchors below.
    view->bannerRect = Stretch(view->banner, {0.0f, 0.0f}, {1.0f, 0.05f});
    view->bannerImage = view->banner->AddComponent<ui::Image>();
    Object* creative = scene.CreateObject("Creative", view->banner);
    view->creative = Stretch(creative, {0.2f, 0.1f}, {0.8f, 0.9f});
    auto* creativeImage = creative->AddComponent<ui::Image>();
    creativeImage->color = Color{0.26f, 0.30f, 0.40f, 1.0f};
    creativeImage->raycastTarget = false;
    view->bannerText = Label(scene, creative, "Text", {0.0f, 0.0f}, {1.0f, 1.0f}, 26.0f,
                             Color{0.9f, 0.9f, 0.9f, 1.0f});

    Object* card = scene.CreateObject("Card", root);
    view->card = card;
    Stretch(card, {0.0f, 0.0f}, {1.0f, 1.0f});
    auto* cardImage = card->AddComponent<ui::Image>();
    cardImage->color = Color{0.12f, 0.16f, 0.30f, 1.0f};
    auto* cardButton = card->AddComponent<ui::Button>();
    cardButton->targetGraphic = cardImage;
    cardButton->onClick.AddListener([] {
        if (LocalAdMediation* ads = LocalAds())
            ads->ClickAd();
    });
    view->title =
        Label(scene, card, "Title", {0.05f, 0.45f}, {0.95f, 0.75f}, 72.0f, Color::White());
    view->timeLeft = Label(scene, card, "TimeLeft", {0.05f, 0.3f}, {0.95f, 0.42f}, 48.0f,
                           Color{1.0f, 0.85f, 0.3f, 1.0f});

    Object* close = scene.CreateObject("Close", card);
    auto* closeRect = close->AddComponent<ui::RectTransform>();
    // Anchors and pivot all sit at the card's top right corner, so the position is an inset: the
    // button's top and right edges lie 30 units inside the card.
    closeRect->anchorMin = closeRect->anchorMax = {1.0f, 1.0f};
    closeRect->pivot = {1.0f, 1.0f};
    closeRect->anchoredPosition = {-30.0f, -30.0f};
    closeRect->sizeDelta = {180.0f, 90.0f};
    auto* closeImage = close->AddComponent<ui::Image>();
    closeImage->color = Color{0.9f, 0.9f, 0.9f, 1.0f};
    auto* closeButton = close->AddComponent<ui::Button>();
    closeButton->targetGraphic = closeImage;
    closeButton->onClick.AddListener([] {
        if (LocalAdMediation* ads = LocalAds())
            ads->CloseAd();
    });
    Label(scene, close, "Text", {0.0f, 0.0f}, {1.0f, 1.0f}, 40.0f, Color{0.1f, 0.1f, 0.1f, 1.0f})
        ->text = "Close";

    // Hidden from the start, so the provisional layout is not drawn before Update finds an ad.
    view->banner->SetActive(false);
    card->SetActive(false);
}

}  // namespace app
