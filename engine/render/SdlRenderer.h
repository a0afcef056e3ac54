#pragma once

#include <memory>
#include <unordered_map>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class QuadBlitter;

// The SDL2 back end, over an SDL_Renderer: a window's (see Window) or a software renderer on a
// memory surface. The off-screen form needs no display and no video subsystem, so headless
// tests, snapshots and the benchmark use it.
class SdlRenderer final : public Renderer {
  public:
    // An off-screen target of that size; null (and one logged error) when SDL refuses.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
    // Takes over a window's renderer (not owned); logicalWidth/Height is the simulated screen.
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Renderer* renderer, int logicalWidth,
                                                  int logicalHeight);
    ~SdlRenderer() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    void Clear(Color color) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void DrawQuad(const Quad& quad) override;
    void SetClipRect(std::optional<RectI> rect) override;
    void Present() override;
    Image ReadPixels() override;

    // Who draws the off-screen target's triangles and unturned quads: our own filler and quad
    // drawer (the default), the first, slower filler it replaced with our quad drawer (to check
    // triangle pictures against), our filler with SDL's quads (to check quad pictures against),
    // or SDL's software renderer for both (to compare speed against). A window's renderer
    // always draws them itself.
    enum class Filler { Own, Reference, SdlQuads, Sdl };
    void SetFiller(Filler filler) { filler_ = filler; }

  private:
    SdlRenderer() = default;
    static constexpr int MIRROR_X = 1;
    static constexpr int MIRROR_Y = 2;
    // The back end's copy of a texture, optionally mirrored (cached by texture and mirroring).
    SDL_Texture* Upload(const Texture& texture, int mirror = 0);
    void RasterTriangles(const Texture* texture, std::span<const Vertex> vertices,
                         std::span<const int> indices);
    void PurgeTextures();
    void BlitQuadDirect(const Quad& quad);

    struct Cached {
        SDL_Texture* texture = nullptr;
        const Texture* source = nullptr;
    };
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // off-screen only
    bool ownsRenderer_ = false;
    int width_ = 0;
    int height_ = 0;
    std::optional<RectI> clip_;
    Filler filler_ = Filler::Own;
    std::unordered_map<std::uint64_t, Cached> textures_;  // by texture id << 2 | mirroring
    std::vector<float> xy_;
    std::vector<int> colors_;
    std::vector<float> uv_;
    std::unique_ptr<QuadBlitter> blitter_;
};

}  // namespace engine
