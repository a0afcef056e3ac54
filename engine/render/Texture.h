#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

// A picture the renderer draws from. It keeps its pixels in memory; each back end uploads it on
// first use and keeps its own copy, so one texture can be drawn by several renderers (the window
// and an off-screen snapshot). Share it with std::shared_ptr: a back end drops its copy once the
// last owner is gone.
class Texture {
  public:
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromPixels(Image image);
    // Null (and one logged error) when the file cannot be read.
    static std::shared_ptr<Texture> FromPng(const std::filesystem::path& file);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    // Unique in the process; back ends key their copies by it.
    std::uint64_t id() const { return id_; }
    // Smooth scaling (default) or nearest pixel.
    bool linearFilter = true;
    // Whether every texel of the rectangle (clipped to the texture) has full alpha, so that a
    // back end may copy it without blending. Worked out once per rectangle asked about.
    bool OpaqueIn(int x, int y, int w, int h) const;

  private:
    struct OpaqueRect {
        int x, y, w, h;
        bool opaque;
    };
    Image image_;
    std::uint64_t id_;
    mutable std::vector<OpaqueRect> opaqueRects_;
};

}  // namespace engine
