/*
 * Builds the small scenes that the rendering tests draw and offers helpers for reading the result.
 * A test makes a Scene, adds a camera and blocks that share an atlas, renders to an Image, then
 * compares pixels as hex text or counts those that differ from the background. Sizes are chosen so
 * that one texel covers one world unit, which lets tests predict single pixels. TempDir gives
 * tests that load from disk a folder tied to the running test.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

namespace render_test {

using namespace engine;

// The game's camera: at z = -100 looking at the origin.
inline Camera* AddCamera(Scene& scene, float orthographicSize, Color background = Color::Black()) {
    Object* o = scene.CreateObject("Camera");
    o->transform().SetPosition({0.0f, 0.0f, -100.0f});
    auto* cam = o->AddComponent<Camera>();
    cam->orthographicSize = orthographicSize;
    cam->backgroundColor = background;
    return cam;
}

// One white sprite "block" of w x h texels, one texel per world unit, sampled without smoothing
// so that pixels stay exact.
inline std::shared_ptr<SpriteAtlas> BlockAtlas(int w, int h) {
    auto texture = Texture::FromPixels(Image(w, h, Color::White()));
    texture->linearFilter = false;
    auto atlas = std::make_shared<SpriteAtlas>(texture, 1.0f);
    atlas->Add(Sprite{"block", RectF{0, 0, static_cast<float>(w), static_cast<float>(h)}});
    return atlas;
}

// The sprite name is set to "block", the one BlockAtlas adds. With an atlas that holds other
// names, the caller sets sprite again on the returned component.
inline SpriteRenderer* AddBlock(Scene& scene, const std::shared_ptr<SpriteAtlas>& atlas, Vector3 at,
                                Color color, int order = 0) {
    Object* o = scene.CreateObject("Block");
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetAtlas(atlas);
    s->sprite = "block";
    s->color = color;
    s->sortingOrder = order;
    return s;
}

// A fresh folder for one test's files, removed afterwards.
struct TempDir {
    // Needs a running test, since gtest has no current test info outside one. The name uses the
    // seed and the test's name without its suite, so two TempDirs in one test share a folder.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("ll-render-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(path, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the caller loads it.
        std::ofstream(path / name, std::ios::binary) << text;
    }
};

// Eight digits in the order RRGGBBAA, so a failed comparison prints FF0000FF for opaque red
// instead of a decimal number.
inline std::string Hex(std::uint32_t rgba) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", rgba);
    return b;
}

// Pixels that differ from the background.
inline int CountNot(const Image& image, std::uint32_t background) {
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.GetPixel(x, y) != background;
    return n;
}

}  // namespace render_test
