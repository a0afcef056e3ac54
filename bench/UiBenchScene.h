/*
 * Builds a complete scene in one constructor, so a caller only has to declare a ShopScreen and run
 * frames on its scene. PanelAtlas paints the one sprite that all the images share, Element makes
 * an object with a placed rectangle, and Panel puts a sliced image on such a rectangle. The
 * constructor sets the screen size and adds the systems before it creates the canvas and its
 * contents. It keeps pointers to the dial's image and to the scroll list, so that a caller can
 * change them between frames; both belong to objects of the scene and must not be used after it is
 * gone.
 */
#pragma once

// The UI benchmark's screen, shared with the test that checks our quad drawer's pictures against
// SDL's: a 1080 x 2340 shop-like screen of 60 sliced buttons with labels in a masked, scrolled
// grid, a header, gauges and a radial fill.
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace bench {

using engine::Color;
using engine::Input;
using engine::Object;
using engine::RectF;
using engine::RenderSystem;
using engine::Scene;
using engine::Screen;
using engine::Sprite;
using engine::SpriteAtlas;
using engine::Texture;
using engine::Vector2;
using engine::ui::Button;
using engine::ui::Canvas;
using engine::ui::FillMethod;
using engine::ui::GridLayoutGroup;
using engine::ui::ImageType;
using engine::ui::Mask;
using engine::ui::RectTransform;
using engine::ui::ScrollRect;
using engine::ui::Text;
using engine::ui::TextEffect;
using engine::ui::UiSystem;
namespace ui = engine::ui;

constexpr int WIDTH = 1080;
constexpr int HEIGHT = 2340;

// The picture is a 96 x 96 light square with a black frame 4 pixels thick, made in memory so that
// no image file is needed.
inline std::shared_ptr<SpriteAtlas> PanelAtlas() {
    engine::Image pixels(96, 96, Color{0.95f, 0.9f, 0.8f, 1.0f});
    // One pass paints all four edges: i runs along an edge and k goes inwards from it. Corner
    // pixels are written more than once, with the same colour.
    for (int i = 0; i < 96; ++i)
        for (int k = 0; k < 4; ++k) {
            pixels.SetPixel(i, k, Color::Black());
            pixels.SetPixel(i, 95 - k, Color::Black());
            pixels.SetPixel(k, i, Color::Black());
            pixels.SetPixel(95 - k, i, Color::Black());
        }
    auto atlas = std::make_shared<SpriteAtlas>(Texture::FromPixels(std::move(pixels)), 100.0f);
    Sprite s{"panel", RectF{0, 0, 96, 96}};
    // Each border is 24 pixels, which leaves a 48 pixel middle (96 - 24 - 24). The 4 pixel frame
    // lies wholly inside the borders; a frame thicker than 24 would reach into the middle.
    s.border = {24, 24, 24, 24};
    atlas->Add(s);
    return atlas;
}

// The pivot keeps its default here. Callers that need another one set it on the returned
// rectangle, as the header and the list's content do.
inline RectTransform* Element(Scene& scene, Object* parent, const std::string& name,
                              Vector2 anchorMin, Vector2 anchorMax, Vector2 position,
                              Vector2 size) {
    Object* o = scene.CreateObject(name, parent);
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

inline ui::Image* Panel(RectTransform* r, const std::shared_ptr<SpriteAtlas>& atlas) {
    auto* image = r->object().AddComponent<ui::Image>();
    image->SetAtlas(atlas);
    // This name must match the one PanelAtlas gives its sprite.
    image->sprite = "panel";
    // Sliced is only the starting type: the dial and the gauges switch the returned image to
    // Filled.
    image->type = ImageType::Sliced;
    return image;
}

struct ShopScreen {
    Scene scene;
    RenderSystem render;
    UiSystem ui;
    ui::Image* radial = nullptr;
    ScrollRect* list = nullptr;

    ShopScreen() {
        Screen::Current().SetSize(WIDTH, HEIGHT);
        scene.AddSystem(&Input::Instance());
        scene.AddSystem(&render);
        ui.Install(scene, &render);
        auto atlas = PanelAtlas();
        Object* canvasObject = scene.CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        Object* root = canvasObject;
        RectTransform* header = Element(scene, root, "Header", {0, 1}, {1, 1}, {0, 0}, {0, 160});
        header->pivot = {0.5f, 1};
        Panel(header, atlas);
        auto* title = Element(scene, &header->object(), "Title", {0, 0}, {1, 1}, {}, {})
                          ->object()
                          .AddComponent<Text>();
        title->text = "Skins";
        title->fontSize = 64;
        title->effect = TextEffect::Outline;
        RectTransform* dial =
            Element(scene, root, "Dial", {1, 1}, {1, 1}, {-100, -260}, {120, 120});
        radial = Panel(dial, atlas);
        // The fill method stays at its default here, while the gauges below choose Horizontal.
        radial->type = ImageType::Filled;
        RectTransform* view = Element(scene, root, "List", {0, 0}, {1, 1}, {0, -100}, {-60, -500});
        Panel(view, atlas);
        view->object().AddComponent<Mask>();
        RectTransform* content =
            Element(scene, &view->object(), "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0});
        content->pivot = {0, 1};
        auto* grid = content->object().AddComponent<GridLayoutGroup>();
        grid->cellSize = {250, 300};
        grid->spacing = {20, 20};
        grid->paddingLeft = grid->paddingTop = 20;
        grid->fitContent = true;
        list = view->object().AddComponent<ScrollRect>();
        list->content = content;
        for (int i = 0; i < 60; ++i) {
            // The size repeats the grid's cellSize, so the two should change together. The
            // position stays zero because the grid arranges the cells.
            RectTransform* cell =
                Element(scene, &content->object(), "Item", {0, 0}, {0, 0}, {}, {250, 300});
            Panel(cell, atlas);
            cell->object().AddComponent<Button>();
            auto* label =
                Element(scene, &cell->object(), "Price", {0, 0}, {1, 0}, {0, 30}, {-20, 60})
                    ->object()
                    .AddComponent<Text>();
            // Prices run from 100 to 6000, so all sixty labels differ and have three or four
            // digits.
            label->text = std::to_string(100 * (i + 1));
            label->fontSize = 40;
            auto* gauge =
                Panel(Element(scene, &cell->object(), "Gauge", {0, 1}, {1, 1}, {0, -40}, {-40, 30}),
                      atlas);
            gauge->type = ImageType::Filled;
            gauge->fillMethod = FillMethod::Horizontal;
            // Fills repeat every ten cells from 0.0 to 0.9: cell 37 gets 0.7, cell 40 is empty,
            // and no gauge is ever full.
            gauge->fillAmount = static_cast<float>(i % 10) / 10.0f;
        }
    }
};

}  // namespace bench
