#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"

namespace engine {

Image::Image(int w, int h, Color fill) {
    if (w <= 0 || h <= 0)
        return;
    width = w;
    height = h;
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    FillRect(0, 0, w, h, fill);
}

std::uint32_t Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void Image::SetPixel(int x, int y, std::uint32_t rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

void Image::SetPixel(int x, int y, Color c) {
    SetPixel(x, y, c.ToRGBA8());
}

void Image::BlendPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    Color d = Color::FromRGBA8(GetPixel(x, y));
    float a = std::clamp(c.a, 0.0f, 1.0f);
    float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f) {
        SetPixel(x, y, Color::Clear());
        return;
    }
    auto mix = [&](float s, float t) { return (s * a + t * d.a * (1.0f - a)) / outA; };
    SetPixel(x, y, Color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

void Image::FillRect(int x, int y, int w, int h, Color c) {
    std::uint32_t v = c.ToRGBA8();
    for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx)
            SetPixel(xx, yy, v);
}

namespace png {

namespace {
bool ReadyImage() {
    static const bool ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!ready)
        log::Error("png: the PNG codec cannot start: {}", IMG_GetError());
    return ready;
}

// An SDL stream that appends what is written to a byte string, so the PNG is encoded in memory
// and written to its file by WriteWholeFile, which checks the write (SDL's file streams do not
// report a failed flush at close).
std::size_t AppendToString(SDL_RWops* rw, const void* data, std::size_t size, std::size_t count) {
    auto* bytes = static_cast<std::string*>(rw->hidden.unknown.data1);
    bytes->append(static_cast<const char*>(data), size * count);
    return count;
}
Sint64 NoSeek(SDL_RWops*, Sint64, int) {
    return -1;
}
int NoClose(SDL_RWops*) {
    return 0;
}

bool Save(const std::filesystem::path& file, const Image& image, bool alpha) {
    if (image.empty()) {
        log::Error("png: refusing to write an empty image to {}", file.string());
        return false;
    }
    if (!ReadyImage())
        return false;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, alpha ? 32 : 24,
                                       alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!s) {
        log::Error("png: cannot make a surface for {}: {}", file.string(), SDL_GetError());
        return false;
    }
    SDL_LockSurface(s);
    auto* dst = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* src = &image.pixels[static_cast<std::size_t>(y) * image.width * 4];
        std::uint8_t* row = dst + static_cast<std::ptrdiff_t>(y) * s->pitch;
        if (alpha) {
            std::memcpy(row, src, static_cast<std::size_t>(image.width) * 4);
        } else {
            for (int x = 0; x < image.width; ++x) {
                row[x * 3 + 0] = src[x * 4 + 0];
                row[x * 3 + 1] = src[x * 4 + 1];
                row[x * 3 + 2] = src[x * 4 + 2];
            }
        }
    }
    SDL_UnlockSurface(s);
    std::string bytes;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = rw != nullptr;
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->write = AppendToString;
        rw->seek = NoSeek;
        rw->close = NoClose;
        rw->hidden.unknown.data1 = &bytes;
        ok = IMG_SavePNG_RW(s, rw, 0) == 0;
        SDL_FreeRW(rw);
    }
    SDL_FreeSurface(s);
    if (!ok) {
        log::Error("png: cannot encode {}: {}", file.string(), IMG_GetError());
        return false;
    }
    std::string why;
    if (!WriteWholeFile(file, bytes, why)) {
        log::Error("png: {}: {}", file.string(), why);
        return false;
    }
    return true;
}
}  // namespace

namespace {
// The size a PNG declares in its header, read before any of it is decoded; an error when the
// file is no PNG or declares more than MAX_PIXELS.
std::string CheckHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() < static_cast<std::streamsize>(sizeof h) ||
        std::memcmp(h, SIGNATURE, sizeof SIGNATURE) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
        return "not a PNG file";
    auto big = [&](int at) {
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) |
               (std::uint32_t{h[at + 2]} << 8) | std::uint32_t{h[at + 3]};
    };
    const std::uint64_t w = big(16), ht = big(20);
    if (w == 0 || ht == 0 || w * ht > static_cast<std::uint64_t>(MAX_PIXELS))
        return fmt::format("the image is {} x {} pixels; at most {} pixels are read", w, ht,
                           MAX_PIXELS);
    return {};
}
}  // namespace

std::optional<Image> Read(const std::filesystem::path& file, std::string* whyNot) {
    auto fail = [&](std::string why) -> std::optional<Image> {
        if (whyNot)
            *whyNot = std::move(why);
        else
            log::Error("png: {}: {}", file.string(), why);
        return std::nullopt;
    };
    if (!ReadyImage())
        return fail("the PNG codec cannot start");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("no file " + file.string());
    if (std::string bad = CheckHeader(file); !bad.empty())
        return fail("cannot read " + file.string() + ": " + bad);
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!loaded)
        return fail("cannot read " + file.string() + ": " + IMG_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return fail("cannot convert " + file.string() + ": " + SDL_GetError());
    Image out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

bool Write(const std::filesystem::path& file, const Image& image) {
    return Save(file, image, true);
}

bool WriteRgb(const std::filesystem::path& file, const Image& image) {
    return Save(file, image, false);
}

}  // namespace png

}  // namespace engine
