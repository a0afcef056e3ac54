/*
 * Holds a picture's pixels, read at once or put off until image() is first called, and tracks
 * which textures still exist. Each constructor takes a fresh id and enters it in a process-wide
 * set, and the destructor removes it, so TextureAlive can answer from an id alone without touching
 * the object. OpaqueIn goes through image() too, so asking it about a lazy texture triggers the
 * decode.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/render/TextureLife.h"

namespace engine {

namespace {
// Incremented before use, so the first texture gets 1 and 0 is never handed out.
std::uint64_t lastId = 0;
std::unordered_set<std::uint64_t>& LiveIds() {
    // Never destroyed: textures held by other statics die after it would.
    static auto* ids = new std::unordered_set<std::uint64_t>();
    return *ids;
}
}  // namespace

Texture::Texture(Image image)
    : image_(std::move(image)), width_(image_.width), height_(image_.height), id_(++lastId) {
    LiveIds().insert(id_);
}

Texture::Texture(std::filesystem::path file, int width, int height)
    : pending_(std::move(file)), width_(width), height_(height), id_(++lastId) {
    LiveIds().insert(id_);
}

const Image& Texture::image() const {
    if (pending_.empty())
        return image_;
    const std::filesystem::path file = std::move(pending_);
    // A moved-from path has an unspecified value; clearing it makes decoded() true and keeps a
    // failed file from being read again.
    pending_.clear();
    if (std::optional<Image> decoded = png::Read(file)) {
        if (decoded->width == width_ && decoded->height == height_) {
            image_ = std::move(*decoded);
            return image_;
        }
        log::Error("png: {} is {}x{} now, not the {}x{} it was when its atlas was read",
                   file.string(), decoded->width, decoded->height, width_, height_);
    }
    image_ = Image(width_, height_);
    return image_;
}

Texture::~Texture() {
    LiveIds().erase(id_);
}

std::shared_ptr<Texture> Texture::FromPixels(Image image) {
    return std::make_shared<Texture>(std::move(image));
}

std::shared_ptr<Texture> Texture::FromPng(const std::filesystem::path& file) {
    auto image = png::Read(file);
    if (!image)
        return nullptr;
    return FromPixels(std::move(*image));
}

std::shared_ptr<Texture> Texture::FromPngLazy(const std::filesystem::path& file, int width,
                                              int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<Texture>(new Texture(file, width, height));
}

bool Texture::OpaqueIn(int x, int y, int w, int h) const {
    const Image& img = image();
    // Matches the rectangle as asked, before clipping.
    for (const OpaqueRect& r : opaqueRects_)
        if (r.x == x && r.y == y && r.w == w && r.h == h)
            return r.opaque;
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + w, img.width);
    const int y1 = std::min(y + h, img.height);
    // A rectangle with nothing left after clipping counts as not opaque. In a 10-wide texture, x =
    // -2 with w = 6 checks columns 0 to 3.
    bool opaque = x0 < x1 && y0 < y1;
    for (int row = y0; opaque && row < y1; ++row) {
        // Starts at the alpha byte: width 10, row 1, x0 = 2 gives (10 + 2) * 4 + 3 = 51.
        const std::uint8_t* p =
            &img.pixels[(static_cast<std::size_t>(row) * img.width + x0) * 4 + 3];
        for (int col = x0; col < x1; ++col, p += 4)
            opaque = opaque && *p == 255;
    }
    // Sliced and filled pictures ask about a handful of rectangles each; keep the list short
    // for pictures that are drawn by ever-changing rectangles.
    if (opaqueRects_.size() >= 64)
        opaqueRects_.clear();
    opaqueRects_.push_back(OpaqueRect{x, y, w, h, opaque});
    return opaque;
}

bool TextureAlive(std::uint64_t id) {
    return LiveIds().count(id) != 0;
}

}  // namespace engine
