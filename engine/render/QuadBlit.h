#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

// Where the off-screen quad drawer writes: 0xAARRGGBB words, `stride` words a row, width x
// height pixels, and the clip rectangle the renderer was given (none: the whole target).
struct BlitTarget {
    std::uint32_t* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    std::optional<RectI> clip;
};

// One axis-aligned picture: a source rectangle of an image (texels, clipped to the image)
// scaled onto a destination rectangle, mirrored, tinted and alpha-blended.
struct BlitQuad {
    const Image* image = nullptr;                 // null: a plain rectangle of the tint
    RectI source;                                 // texels (empty: the whole image)
    RectF destination;                            // target pixels
    std::uint8_t tint[4] = {255, 255, 255, 255};  // r, g, b, a
    bool flipX = false;
    bool flipY = false;
    bool linear = false;  // smooth scaling, else nearest texel
    bool opaque = false;  // every texel of the source has full alpha: copied, not blended
};

// Draws quads straight into an ARGB8888 target, placed and sampled the way the software
// renderer we replaced placed them, so that pictures stay what they were:
//  - the destination is cut to whole pixels by dropping the fractions of its corner and of its
//    size (x, y, w and h each truncated; a plain rectangle is at least a pixel each way, a
//    picture narrower than a pixel shows nothing);
//  - texels are stepped in 16.16 fixed point: nearest takes texel (i * step + step / 2) >> 16,
//    smooth takes the four around i * step + (step + 1) / 2 - 0.5 (edges held, within the
//    source rectangle) weighted in 1/128ths each way;
//  - a clip rectangle that cuts a picture lying wholly on the target re-fits the source to the
//    part left (its ends moved by the clip in texels, start and size rounded to whole texels);
//    otherwise the clip and the target's edges just cut it.
// Colours: texel x tint (rounded), then source over target with the off-screen triangle
// filler's arithmetic (rounded; result alpha a + dst_a * (255 - a) / 255).
class QuadBlitter {
  public:
    void Draw(const BlitTarget& target, const BlitQuad& quad);

    // What a draw reuses from the last.
    struct Scratch {
        std::vector<std::int32_t> columns;  // per target column: texel (nearest) or 16.16 position
        std::vector<std::uint32_t> row;     // one row of source words, tinted
        std::vector<std::uint16_t> lines[2];  // image lines weighed across (smooth scaling)
    };

  private:
    Scratch scratch_;
};

// The drawer's copies per instruction-set level (PixelLevel.h); Draw picks the active one.
namespace pixel::base {
void DrawQuad(QuadBlitter::Scratch& scratch, const BlitTarget& target, const BlitQuad& quad);
}
namespace pixel::v3 {
void DrawQuad(QuadBlitter::Scratch& scratch, const BlitTarget& target, const BlitQuad& quad);
}

}  // namespace engine
