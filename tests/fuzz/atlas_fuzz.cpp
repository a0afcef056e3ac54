// Atlas descriptions: parsed beside the fuzz resources' 8 x 8 sheet, so an input that names
// "Sheet.png" gets as far as placing its sprites on a real image.
#include <cmath>

#include "engine/render/SpriteAtlas.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    auto atlas =
        engine::SpriteAtlas::Parse(fuzz::Text(data, size), fuzz::Resources() / "Image/Fuzz.json");
    if (!atlas)
        return 0;
    fuzz::Require(atlas->pixelsPerUnit() > 0.0f && std::isfinite(atlas->pixelsPerUnit()),
                  "pixels per unit is positive");
    for (const auto& [name, sprite] : atlas->sprites()) {
        const engine::RectF& r = sprite.rect;
        fuzz::Require(r.w > 0.0f && r.h > 0.0f && r.x >= 0.0f && r.y >= 0.0f &&
                          r.x + r.w <= static_cast<float>(atlas->texture()->width()) &&
                          r.y + r.h <= static_cast<float>(atlas->texture()->height()),
                      "sprites lie inside the texture");
        fuzz::Require(std::isfinite(sprite.pivot.x) && std::isfinite(sprite.pivot.y),
                      "pivots are finite");
    }
    return 0;
}
