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
//
// A texture made from a PNG file knows its size from the file's header and decodes its pixels
// only when something first asks for them (a renderer drawing it), so a headless run, which
// draws nothing, decodes nothing. The game's logic works from sizes, never from pixels.
class Texture {
  public:
    explicit Texture(Image image);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromPixels(Image image);
    // Null (and one logged error) when the file cannot be read.
    static std::shared_ptr<Texture> FromPng(const std::filesystem::path& file);
    // Decoded on first use of image(). The size is the header's; a file that then fails to
    // decode (changed or broken since) logs one error and reads as a clear picture of that size.
    static std::shared_ptr<Texture> FromPngLazy(const std::filesystem::path& file, int width,
                                                int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const Image& image() const;
    // Whether the pixels are in memory yet (always, but for a lazy texture not yet drawn).
    bool decoded() const { return pending_.empty(); }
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
    Texture(std::filesystem::path file, int width, int height);

    mutable Image image_;
    mutable std::filesystem::path pending_;  // the file still to decode, if any
    int width_ = 0;
    int height_ = 0;
    std::uint64_t id_;
    mutable std::vector<OpaqueRect> opaqueRects_;
};

}  // namespace engine
