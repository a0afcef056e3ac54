/*
 * Builds a fixed scene once and then redraws it for whatever time the caller asks for. The
 * constructor fills the scene with a camera, sprites, lines and labels and keeps pointers to the
 * parts that move. Draw rewrites their positions and rotations from the time alone and hands the
 * scene to the render system, which draws to the caller's target. Because no motion is carried
 * from one call to the next, the same time gives the same poses whatever was drawn before.
 */
#pragma once

// The render benchmark's frame, shared with the test that checks our triangle filler's pictures
// against the first one's: a 900 x 1600 target, 500 moving sprites (a third of them square,
// half mirrored, most turned), 50 lines of 50 points with width curves and gradients, 20 labels.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"

namespace bench {

class RenderBenchScene {
  public:
    static constexpr int WIDTH = 900;
    static constexpr int HEIGHT = 1600;

    // The target is borrowed, so the caller must keep it alive for as long as it calls Draw.
    explicit RenderBenchScene(engine::Renderer* target) : render_(target) {
        using namespace engine;
        Object* camObject = scene_.CreateObject("Camera");
        camObject->transform().SetPosition({0.0f, 0.0f, -100.0f});
        // The size is half the visible height: 1600 pixels / (2 * 8 units) = 100. The view is thus
        // 9 by 16 units, and the positions below are chosen within it.
        camObject->AddComponent<Camera>()->orthographicSize = 8.0f;  // 100 pixels per unit

        auto atlas = RunnerAtlas();
        for (int i = 0; i < 500; ++i) {
            Object* o = scene_.CreateObject("Runner");
            auto* s = o->AddComponent<SpriteRenderer>();
            s->SetAtlas(atlas);
            // Indices divisible by three are square, 167 of the 500. Draw turns sprites by the
            // same remainder, so the squares stay upright.
            s->sprite = i % 3 == 0 ? "square" : "round";
            s->color =
                Color{0.5f + 0.5f * std::sin(i * 1.3f), 0.6f, 0.5f + 0.5f * std::cos(i * 0.7f)};
            s->flipX = i % 2 == 1;
            // Spreads the sprites over orders 0 to 3, while the labels have 10.
            s->sortingOrder = i % 4;
            sprites_.push_back(s);
        }
        for (int l = 0; l < 50; ++l) {
            auto* line = scene_.CreateObject("Line")->AddComponent<LineRenderer>();
            // Draw overwrites these points in place and divides by 49, the last index, so the two
            // numbers must change together.
            line->positions.resize(50);
            // Widths run from 0.03 at the ends to 0.12 in the middle, or 3 to 12 pixels at this
            // camera scale.
            line->widthCurve =
                AnimationCurve({{0.0f, 0.03f, 0, 0}, {0.5f, 0.12f, 0, 0}, {1.0f, 0.03f, 0, 0}});
            line->colorGradient =
                Gradient::Between(Color{1.0f, 0.4f, 0.3f}, Color{0.3f, 0.5f, 1.0f});
            lines_.push_back(line);
        }
        for (int t = 0; t < 20; ++t) {
            Object* o = scene_.CreateObject("Label");
            // Four columns and five rows: t = 5 gives column 1, row 1, at (-1, -3.5).
            o->transform().SetPosition({-3.0f + (t % 4) * 2.0f, -7.0f + (t / 4) * 3.5f, 0.0f});
            auto* label = o->AddComponent<TextLabel>();
            label->text = "Stage " + std::to_string(t + 1);
            label->fontSize = 0.4f;
            label->sortingOrder = 10;
        }
    }

    // Moves everything to where it is at that time (seconds) and draws the frame.
    void Draw(double time) {
        float tf = static_cast<float>(time);
        for (std::size_t i = 0; i < sprites_.size(); ++i) {
            float a = tf * 0.5f + static_cast<float>(i) * 0.37f;
            // Positions stay within 3.8 units across and 7 up or down of the centre, and depth
            // takes the values 0 to 6, in front of the camera at -100.
            sprites_[i]->transform().SetPosition({3.8f * std::sin(a * 0.9f + i),
                                                  7.0f * std::cos(a * 0.4f + i * 0.11f),
                                                  static_cast<float>(i % 7)});
            // Remainder 0 gives no rotation; remainders 1 and 2 turn at different speeds.
            sprites_[i]->transform().SetRotation(a * 40.0f * static_cast<float>(i % 3));
        }
        for (std::size_t l = 0; l < lines_.size(); ++l) {
            auto& pts = lines_[l]->positions;
            for (std::size_t p = 0; p < pts.size(); ++p) {
                // Runs from -4.2 at p = 0 to 4.2 at p = 49, inside the half width of 4.5.
                float x = -4.2f + 8.4f * static_cast<float>(p) / 49.0f;
                pts[p] = {x, -7.5f + 0.3f * static_cast<float>(l) +
                                 0.3f * std::sin(x * 2.0f + tf * 2.0f + static_cast<float>(l))};
            }
        }
        render_.Render(scene_);
    }

  private:
    static std::shared_ptr<engine::SpriteAtlas> RunnerAtlas() {
        using namespace engine;
        constexpr int CELL = 32;
        Image image(CELL * 2, CELL);
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) {
                // Maps pixel centres to the range -1 to 1: x = 0 gives -0.96875 and x = 31 gives
                // 0.96875. The disc and the square are thus centred in their cells.
                float dx = (x + 0.5f) / CELL * 2.0f - 1.0f;
                float dy = (y + 0.5f) / CELL * 2.0f - 1.0f;
                if (dx * dx + dy * dy < 0.8f)
                    image.SetPixel(x, y, Color::White());
                if (std::fabs(dx) < 0.7f && std::fabs(dy) < 0.7f)
                    image.SetPixel(CELL + x, y, Color{1.0f, 0.8f, 0.6f, 1.0f});
            }
        auto atlas = std::make_shared<SpriteAtlas>(Texture::FromPixels(std::move(image)), 100.0f);
        atlas->Add(Sprite{"round", RectF{0, 0, CELL, CELL}});
        atlas->Add(Sprite{"square", RectF{CELL, 0, CELL, CELL}});
        return atlas;
    }

    engine::Scene scene_;
    engine::RenderSystem render_;
    // Borrowed from objects made in scene_; they stay usable because nothing here destroys those
    // objects.
    std::vector<engine::SpriteRenderer*> sprites_;
    std::vector<engine::LineRenderer*> lines_;
};

}  // namespace bench
