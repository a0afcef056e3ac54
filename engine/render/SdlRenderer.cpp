#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/QuadBlit.h"
#include "engine/render/TextureLife.h"
#include "engine/render/TriangleFill.h"

namespace engine {

namespace {
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
SDL_Color ToSdl(Color c) {
    return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log::Error("render: an off-screen target of {}x{} pixels is not possible", width, height);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log::Error("render: cannot make a {}x{} surface: {}", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log::Error("render: cannot make a software renderer: {}", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->renderer_ = r;
    out->surface_ = surface;
    out->ownsRenderer_ = true;
    out->width_ = width;
    out->height_ = height;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Renderer* renderer, int logicalWidth,
                                                    int logicalHeight) {
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->renderer_ = renderer;
    out->width_ = logicalWidth;
    out->height_ = logicalHeight;
    SDL_RenderSetLogicalSize(renderer, logicalWidth, logicalHeight);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return out;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [id, cached] : textures_)
        SDL_DestroyTexture(cached.texture);
    if (ownsRenderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

SDL_Texture* SdlRenderer::Upload(const Texture& texture, int mirror) {
    const std::uint64_t key = (texture.id() << 2) | static_cast<std::uint64_t>(mirror & 3);
    auto it = textures_.find(key);
    if (it != textures_.end())
        return it->second.texture;
    if (texture.width() <= 0 || texture.height() <= 0)
        return nullptr;
    const int w = texture.width();
    const int h = texture.height();
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        log::Error("render: cannot upload a {}x{} texture: {}", w, h, SDL_GetError());
        textures_[key] = Cached{nullptr, &texture};
        return nullptr;
    }
    // 0xAARRGGBB words: the format SDL's software blitters have fast paths for.
    const auto& src = texture.image().pixels;
    std::vector<std::uint32_t> argb(src.size() / 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = (mirror & MIRROR_X) ? w - 1 - x : x;
            int sy = (mirror & MIRROR_Y) ? h - 1 - y : y;
            const std::uint8_t* p = &src[(static_cast<std::size_t>(sy) * w + sx) * 4];
            argb[static_cast<std::size_t>(y) * w + x] =
                (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
        }
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, texture.linearFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    textures_[key] = Cached{t, &texture};
    return t;
}

void SdlRenderer::PurgeTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!TextureAlive(it->first >> 2)) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::Clear(Color color) {
    SDL_Color c = ToSdl(color);
    if (surface_ && filler_ != Filler::Sdl) {
        // Our own plain stores: SDL's clear streams past the caches, which leaves the whole
        // target to be fetched from memory again by the drawing that follows.
        SDL_RenderFlush(renderer_);
        const std::uint32_t word = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) |
                                   (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
        auto* pixels = static_cast<std::uint8_t*>(surface_->pixels);
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) *
                                                                      surface_->pitch);
            std::fill(row, row + width_, word);
        }
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    if (vertices.size() < 3)
        return;
    if (surface_ && filler_ != Filler::Sdl) {
        RasterTriangles(texture, vertices, indices);
        ++drawCalls_;
        return;
    }
    SDL_Texture* t = texture ? Upload(*texture) : nullptr;
    if (texture && !t)
        return;
    colors_.resize(vertices.size());
    bool opaque = true;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        SDL_Color c = ToSdl(vertices[i].color);
        opaque = opaque && c.a == 255;
        std::memcpy(&colors_[i], &c, sizeof c);
    }
    if (t) {
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
    }
    // Opaque plain triangles need no blending; the software renderer blends every triangle
    // through a scratch surface, which costs far more than the triangle itself.
    if (!t && opaque)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const int stride = static_cast<int>(sizeof(Vertex));
    SDL_RenderGeometryRaw(
        renderer_, t, &vertices[0].position.x, stride,
        reinterpret_cast<const SDL_Color*>(colors_.data()), sizeof(int),
        t ? &vertices[0].uv.x : nullptr, stride, static_cast<int>(vertices.size()),
        indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()), sizeof(int));
    if (!t && opaque)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
}

void SdlRenderer::DrawQuad(const Quad& q) {
    if (q.destination.w <= 0.0f || q.destination.h <= 0.0f)
        return;
    if (surface_ && (filler_ == Filler::Own || filler_ == Filler::Reference) && q.angle == 0.0f) {
        BlitQuadDirect(q);
        ++drawCalls_;
        return;
    }
    SDL_Color c = ToSdl(q.tint);
    if (!q.texture) {
        if (q.angle == 0.0f) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_FRect r{q.destination.x, q.destination.y, q.destination.w, q.destination.h};
            SDL_RenderFillRectF(renderer_, &r);
            ++drawCalls_;
            return;
        }
        // A turned plain rectangle: two triangles.
        Vertex v[4];
        Vector2 corners[4] = {
            {0, 0}, {q.destination.w, 0}, {q.destination.w, q.destination.h}, {0, q.destination.h}};
        for (int i = 0; i < 4; ++i) {
            Vector2 p = mathf::Rotate(corners[i] - q.center, q.angle) + q.center;
            v[i] = Vertex{{p.x + q.destination.x, p.y + q.destination.y}, q.tint, {}};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        DrawTriangles(nullptr, v, idx);
        return;
    }
    SDL_Texture* t = Upload(*q.texture);
    if (!t)
        return;
    SDL_Rect src{0, 0, q.texture->width(), q.texture->height()};
    if (q.source.w > 0.0f && q.source.h > 0.0f)
        src = SDL_Rect{static_cast<int>(q.source.x), static_cast<int>(q.source.y),
                       static_cast<int>(q.source.w), static_cast<int>(q.source.h)};
    const SDL_Rect opaqueSrc = src;  // the source before mirroring
    if (surface_ && q.angle == 0.0f && (q.flipX || q.flipY)) {
        // Mirrored only: a plain blit from a mirrored copy of the texture, with the source
        // rectangle mirrored to match.
        int mirror = (q.flipX ? MIRROR_X : 0) | (q.flipY ? MIRROR_Y : 0);
        t = Upload(*q.texture, mirror);
        if (!t)
            return;
        if (q.flipX)
            src.x = q.texture->width() - (src.x + src.w);
        if (q.flipY)
            src.y = q.texture->height() - (src.y + src.h);
    } else if (q.angle != 0.0f || q.flipX || q.flipY) {
        // Turned (or mirrored in a window): two textured triangles. On the off-screen surface
        // our own filler draws them; SDL's software rotate-and-blit path is far slower.
        float tw = static_cast<float>(q.texture->width());
        float th = static_cast<float>(q.texture->height());
        float u0 = static_cast<float>(src.x) / tw;
        float u1 = static_cast<float>(src.x + src.w) / tw;
        float v0 = static_cast<float>(src.y) / th;
        float v1 = static_cast<float>(src.y + src.h) / th;
        if (q.flipX)
            std::swap(u0, u1);
        if (q.flipY)
            std::swap(v0, v1);
        Vector2 corners[4] = {
            {0, 0}, {q.destination.w, 0}, {q.destination.w, q.destination.h}, {0, q.destination.h}};
        Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            Vector2 p = mathf::Rotate(corners[i] - q.center, q.angle) + q.center;
            v[i] = Vertex{{p.x + q.destination.x, p.y + q.destination.y}, q.tint, uvs[i]};
        }
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        DrawTriangles(q.texture, v, idx);
        return;
    }
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_FRect dst{q.destination.x, q.destination.y, q.destination.w, q.destination.h};
    // An opaque picture at full tint alpha is copied without blending: blending it gives the
    // same pixels, and the software renderer blends a scaled picture through a scratch surface.
    const bool copy = surface_ && c.a == 255 &&
                      q.texture->OpaqueIn(opaqueSrc.x, opaqueSrc.y, opaqueSrc.w, opaqueSrc.h);
    if (copy)
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderCopyF(renderer_, t, &src, &dst);
    if (copy)
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
}

// Off-screen, unturned quads are drawn by our own quad drawer (QuadBlit.h) straight into the
// surface: SDL's software renderer scales a blended picture through a scratch surface, which
// made a screen of sliced panels spend most of its frame in SDL's blitters. The drawer places
// and samples them as SDL did, so the pictures stay the same.
void SdlRenderer::BlitQuadDirect(const Quad& q) {
    if (!blitter_)
        blitter_ = std::make_unique<QuadBlitter>();
    SDL_RenderFlush(renderer_);  // what SDL has queued goes first (a clear)
    BlitTarget target{static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch / 4, width_,
                      height_, clip_};
    SDL_Color c = ToSdl(q.tint);
    BlitQuad b;
    b.destination = q.destination;
    b.tint[0] = c.r;
    b.tint[1] = c.g;
    b.tint[2] = c.b;
    b.tint[3] = c.a;
    if (q.texture) {
        const Texture& t = *q.texture;
        RectI src{0, 0, t.width(), t.height()};
        if (q.source.w > 0.0f && q.source.h > 0.0f)
            src = RectI{static_cast<int>(q.source.x), static_cast<int>(q.source.y),
                        static_cast<int>(q.source.w), static_cast<int>(q.source.h)};
        b.image = &t.image();
        b.source = src;
        b.flipX = q.flipX;
        b.flipY = q.flipY;
        b.linear = t.linearFilter;
        b.opaque = c.a == 255 && t.OpaqueIn(src.x, src.y, src.w, src.h);
    }
    blitter_->Draw(target, b);
}

void SdlRenderer::SetClipRect(std::optional<RectI> rect) {
    clip_ = rect;
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{rect->x, rect->y, rect->w, rect->h};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::Present() {
    if (!surface_)
        SDL_RenderPresent(renderer_);
    else
        SDL_RenderFlush(renderer_);
    drawCalls_ = 0;
    PurgeTextures();
}

// Off-screen triangles are filled by our own filler (TriangleFill.h), straight into the surface:
// SDL's software renderer blends each triangle through a scratch surface of its own, which made
// a frame of thin line triangles and turned sprites many times slower than the pixels it
// touches.
void SdlRenderer::RasterTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    SDL_RenderFlush(renderer_);
    FillTarget target{
        static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch / 4, 0, 0, width_, height_};
    if (clip_) {
        target.x0 = std::max(target.x0, clip_->x);
        target.y0 = std::max(target.y0, clip_->y);
        target.x1 = std::min(target.x1, clip_->x + clip_->w);
        target.y1 = std::min(target.y1, clip_->y + clip_->h);
    }
    const Image* image = texture ? &texture->image() : nullptr;
    if (filler_ == Filler::Reference)
        FillTrianglesReference(target, image, vertices, indices);
    else
        FillTriangles(target, image, vertices, indices);
}

Image SdlRenderer::ReadPixels() {
    int lw = 0;
    int lh = 0;
    // A window reads its whole output at its real size: drop the simulated screen's scaling for
    // the read and put it back after.
    if (!surface_) {
        SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
        SDL_RenderSetLogicalSize(renderer_, 0, 0);
    }
    int w = width_;
    int h = height_;
    if (!surface_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    Image out(w, h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                             w * 4) != 0) {
        log::Error("render: cannot read the pixels back: {}", SDL_GetError());
        out = Image(w, h);
    }
    if (!surface_)
        SDL_RenderSetLogicalSize(renderer_, lw, lh);
    return out;
}

}  // namespace engine
