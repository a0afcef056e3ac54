#pragma once

#include "engine/render/Image.h"
#include "engine/render/SpriteAtlas.h"

namespace render_test {

// A sprite that shows something: more than a tenth of its rectangle is opaque.
inline bool Drawn(const engine::Image& pixels, const engine::Sprite& s) {
    int opaque = 0;
    for (int y = static_cast<int>(s.rect.y); y < static_cast<int>(s.rect.y + s.rect.h); ++y)
        for (int x = static_cast<int>(s.rect.x); x < static_cast<int>(s.rect.x + s.rect.w); ++x)
            opaque += (pixels.GetPixel(x, y) & 0xFF) == 0xFF;
    return opaque > static_cast<int>(s.rect.w * s.rect.h) / 10;
}

}  // namespace render_test
