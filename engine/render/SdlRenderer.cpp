#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/TextureLife.h"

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
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices) {
    if (vertices.size() < 3)
        return;
    if (surface_) {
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
    SDL_RenderCopyF(renderer_, t, &src, &dst);
    ++drawCalls_;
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

namespace {

// 0–255 fixed point helpers for the triangle filler.
inline std::uint32_t BlendArgb(std::uint32_t dst, int r, int g, int b, int a) {
    // Interpolated values may overshoot by a rounding step at the edges.
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    if (a <= 0)
        return dst;
    if (a >= 255)
        return 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    int inv = 255 - a;
    int dr = (dst >> 16) & 0xFF;
    int dg = (dst >> 8) & 0xFF;
    int db = dst & 0xFF;
    int da = dst >> 24;
    int orr = (r * a + dr * inv + 127) / 255;
    int og = (g * a + dg * inv + 127) / 255;
    int ob = (b * a + db * inv + 127) / 255;
    int oa = a + (da * inv + 127) / 255;
    return (std::uint32_t(oa) << 24) | (std::uint32_t(orr) << 16) | (std::uint32_t(og) << 8) |
           std::uint32_t(ob);
}

struct RasterVertex {
    float x, y;
    float r, g, b, a;  // 0–255
    float u, v;        // texels
};

}  // namespace

// Off-screen triangles are filled here, straight into the surface: SDL's software renderer
// blends each triangle through a scratch surface of its own, which made a frame of thin line
// triangles and turned sprites many times slower than the pixels it touches. Pixel centres
// inside a triangle are filled (ties go to left and top edges), colours and texture coordinates
// interpolate linearly, textures are sampled at the nearest texel.
void SdlRenderer::RasterTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    SDL_RenderFlush(renderer_);
    int x0 = 0;
    int y0 = 0;
    int x1 = width_;
    int y1 = height_;
    if (clip_) {
        x0 = std::max(x0, clip_->x);
        y0 = std::max(y0, clip_->y);
        x1 = std::min(x1, clip_->x + clip_->w);
        y1 = std::min(y1, clip_->y + clip_->h);
    }
    if (x0 >= x1 || y0 >= y1)
        return;
    auto* pixels = static_cast<std::uint32_t*>(surface_->pixels);
    const int stride = surface_->pitch / 4;
    const Image* image = texture ? &texture->image() : nullptr;
    const int tw = image ? image->width : 0;
    const int th = image ? image->height : 0;

    auto make = [&](const Vertex& v) {
        // Corners snap to a 1/16-pixel grid so that the edge functions below are exact in
        // double precision: two triangles sharing an edge then agree on every pixel centre
        // on it, and no pixel of a shared edge is dropped by both.
        return RasterVertex{std::round(v.position.x * 16.0f) / 16.0f,
                            std::round(v.position.y * 16.0f) / 16.0f,
                            std::clamp(v.color.r, 0.0f, 1.0f) * 255.0f,
                            std::clamp(v.color.g, 0.0f, 1.0f) * 255.0f,
                            std::clamp(v.color.b, 0.0f, 1.0f) * 255.0f,
                            std::clamp(v.color.a, 0.0f, 1.0f) * 255.0f,
                            v.uv.x * static_cast<float>(tw),
                            v.uv.y * static_cast<float>(th)};
    };
    const std::size_t count = indices.empty() ? vertices.size() : indices.size();
    for (std::size_t k = 0; k + 2 < count; k += 3) {
        auto at = [&](std::size_t i) -> const Vertex& {
            std::size_t index = indices.empty() ? i : static_cast<std::size_t>(indices[i]);
            return vertices[std::min(index, vertices.size() - 1)];
        };
        RasterVertex a = make(at(k));
        RasterVertex b = make(at(k + 1));
        RasterVertex c = make(at(k + 2));
        float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (!(std::fabs(area) > 1e-12f))
            continue;
        if (area < 0.0f) {
            std::swap(b, c);
            area = -area;
        }
        int minX = std::max(x0, mathf::SaturatedInt(std::floor(std::min({a.x, b.x, c.x}))));
        int maxX = std::min(x1 - 1, mathf::SaturatedInt(std::ceil(std::max({a.x, b.x, c.x}))));
        int minY = std::max(y0, mathf::SaturatedInt(std::floor(std::min({a.y, b.y, c.y}))));
        int maxY = std::min(y1 - 1, mathf::SaturatedInt(std::ceil(std::max({a.y, b.y, c.y}))));
        if (minX > maxX || minY > maxY)
            continue;
        // Edge functions, positive inside (y grows downwards, so this is the clockwise side).
        struct Edge {
            double dx, dy, c;
            bool tie;  // a left or top edge: owns the pixels exactly on it
        };
        auto edge = [](const RasterVertex& p, const RasterVertex& q) {
            // w(x, y) = (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x)
            Edge e{-(static_cast<double>(q.y) - p.y), static_cast<double>(q.x) - p.x, 0.0, false};
            e.c = -(e.dx * p.x + e.dy * p.y);
            e.tie = (q.y < p.y) || (q.y == p.y && q.x < p.x);
            return e;
        };
        Edge e0 = edge(b, c);  // weight of a
        Edge e1 = edge(c, a);  // weight of b
        Edge e2 = edge(a, b);  // weight of c
        const float inv = 1.0f / area;
        // Every attribute is a plane over the triangle: value = ax * x + ay * y + a0.
        struct Plane {
            float ax, ay, a0;
        };
        auto plane = [&](float fa, float fb, float fc) {
            return Plane{static_cast<float>((fa * e0.dx + fb * e1.dx + fc * e2.dx) * inv),
                         static_cast<float>((fa * e0.dy + fb * e1.dy + fc * e2.dy) * inv),
                         static_cast<float>((fa * e0.c + fb * e1.c + fc * e2.c) * inv)};
        };
        const Plane pr = plane(a.r, b.r, c.r);
        const Plane pg = plane(a.g, b.g, c.g);
        const Plane pb = plane(a.b, b.b, c.b);
        const Plane pa = plane(a.a, b.a, c.a);
        const Plane pu = plane(a.u, b.u, c.u);
        const Plane pv = plane(a.v, b.v, c.v);
        const bool sameColor = a.r == b.r && a.r == c.r && a.g == b.g && a.g == c.g && a.b == b.b &&
                               a.b == c.b && a.a == b.a && a.a == c.a;
        const bool flat = !image && sameColor;
        for (int y = minY; y <= maxY; ++y) {
            float py = static_cast<float>(y) + 0.5f;
            // The span of this row inside all three edges (one pixel of slack each side for
            // rounding; the exact test below decides).
            float lo = static_cast<float>(minX);
            float hi = static_cast<float>(maxX);
            bool empty = false;
            for (const Edge* e : {&e0, &e1, &e2}) {
                double rest = e->dy * py + e->c;
                if (e->dx > 0.0)
                    lo = std::max(lo, static_cast<float>(-rest / e->dx) - 1.5f);
                else if (e->dx < 0.0)
                    hi = std::min(hi, static_cast<float>(-rest / e->dx) + 0.5f);
                else if (rest < 0.0f)
                    empty = true;
            }
            if (empty || lo > hi)
                continue;
            int sx = std::max(minX, mathf::SaturatedInt(std::floor(lo)));
            int ex = std::min(maxX, mathf::SaturatedInt(std::ceil(hi)));
            float px = static_cast<float>(sx) + 0.5f;
            double w0 = e0.dx * px + e0.dy * py + e0.c;
            double w1 = e1.dx * px + e1.dy * py + e1.c;
            double w2 = e2.dx * px + e2.dy * py + e2.c;
            auto start = [&](const Plane& q) { return q.ax * px + q.ay * py + q.a0; };
            float r = start(pr), g = start(pg), bl = start(pb), al = start(pa);
            float u = start(pu), v = start(pv);
            std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = sx; x <= ex; ++x, w0 += e0.dx, w1 += e1.dx, w2 += e2.dx, r += pr.ax,
                     g += pg.ax, bl += pb.ax, al += pa.ax, u += pu.ax, v += pv.ax) {
                bool in = (w0 > 0.0f || (w0 == 0.0f && e0.tie)) &&
                          (w1 > 0.0f || (w1 == 0.0f && e1.tie)) &&
                          (w2 > 0.0f || (w2 == 0.0f && e2.tie));
                if (!in)
                    continue;
                if (flat) {
                    row[x] = BlendArgb(row[x], static_cast<int>(a.r + 0.5f),
                                       static_cast<int>(a.g + 0.5f), static_cast<int>(a.b + 0.5f),
                                       static_cast<int>(a.a + 0.5f));
                    continue;
                }
                float sr = r, sg = g, sb = bl, sa = al;
                if (sameColor) {
                    sr = a.r;
                    sg = a.g;
                    sb = a.b;
                    sa = a.a;
                }
                if (image) {
                    int tx = std::clamp(static_cast<int>(u), 0, tw - 1);
                    int ty = std::clamp(static_cast<int>(v), 0, th - 1);
                    const std::uint8_t* t =
                        &image->pixels[(static_cast<std::size_t>(ty) * tw + tx) * 4];
                    if (t[3] == 0)
                        continue;
                    constexpr float K = 1.0f / 255.0f;
                    sr *= t[0] * K;
                    sg *= t[1] * K;
                    sb *= t[2] * K;
                    sa *= t[3] * K;
                }
                row[x] = BlendArgb(row[x], static_cast<int>(sr + 0.5f), static_cast<int>(sg + 0.5f),
                                   static_cast<int>(sb + 0.5f), static_cast<int>(sa + 0.5f));
            }
        }
    }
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
