/*
 * Turns text into textures through three layers of cache: font name to file, name and pixel size
 * to open font, and text with font, size and colour to texture. Render and Measure both go through
 * Open, which calls FindFont on a miss. Failed lookups and opens are remembered as well, so a bad
 * font costs one search and does not flood the log. SDL_ttf and fontconfig start on first need and
 * are shut down in the destructor.
 */
#include "engine/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

FontCache& FontCache::Instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    // Fonts must be closed before TTF_Quit, which tears down the library they belong to.
    Clear();
    if (ttfReady_)
        TTF_Quit();
    if (fontconfigUsed_)
        FcFini();
}

void FontCache::Clear() {
    // Textures still held by callers outlive this, being shared. Found files and unusable names
    // are kept, so a bad font stays bad after a Clear.
    texts_.clear();
    for (auto& [key, font] : fonts_)
        if (font)
            TTF_CloseFont(static_cast<TTF_Font*>(font));
    fonts_.clear();
}

std::optional<std::filesystem::path> FontCache::FindFont(const std::string& font) {
    if (auto it = files_.find(font); it != files_.end())
        return it->second;
    std::optional<std::filesystem::path> found;
    std::error_code ec;
    // A slash makes the name a path, taken as it is; anything else is a fontconfig pattern such as
    // "Sans:bold", for which the closest installed font is taken.
    bool looksLikeFile = font.find('/') != std::string::npos;
    if (looksLikeFile) {
        if (std::filesystem::is_regular_file(font, ec))
            found = font;
        else
            log::Error("text: no font file {}", font);
    } else if (FcInit()) {
        fontconfigUsed_ = true;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font.c_str()));
        if (pattern) {
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            FcChar8* file = nullptr;
            // The string belongs to the match pattern, so it is copied into a path before the
            // pattern is destroyed.
            if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                found = std::filesystem::path(reinterpret_cast<const char*>(file));
            if (match)
                FcPatternDestroy(match);
            FcPatternDestroy(pattern);
        }
        if (!found)
            log::Error("text: fontconfig finds no font for \"{}\"", font);
    } else {
        log::Error("text: fontconfig cannot start, so no font \"{}\"", font);
    }
    // A miss is stored too, so its error is logged once and later calls return empty at once.
    files_[font] = found;
    return found;
}

void* FontCache::Open(const std::string& font, int pixelSize) {
    auto key = std::pair{font, pixelSize};
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    // Start-up is tried once; after a failure each new key simply gets a null font.
    if (!ttfReady_ && !ttfFailed_) {
        ttfReady_ = TTF_Init() == 0;
        ttfFailed_ = !ttfReady_;
        if (ttfFailed_)
            log::Error("text: the font renderer cannot start: {}", TTF_GetError());
    }
    void* opened = nullptr;
    if (ttfReady_ && !unusable_.contains(font)) {
        if (auto file = FindFont(font)) {
            opened = TTF_OpenFont(file->string().c_str(), pixelSize);
            if (!opened) {
                // Said once: a label growing through many sizes must not repeat it.
                log::Error("text: cannot open font {}: {}", file->string(), TTF_GetError());
                unusable_.insert(font);
            }
        }
    }
    // Null is cached like a font, so callers must check the result. The cache keeps ownership: a
    // returned font is valid until Clear.
    fonts_[key] = opened;
    return opened;
}

std::optional<Vector2> FontCache::Measure(const std::string& font, const std::string& text,
                                          int pixelSize) {
    pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    auto* ttf = static_cast<TTF_Font*>(Open(font, pixelSize));
    if (!ttf)
        return std::nullopt;
    // Empty text has no width but still takes a line's height.
    if (text.empty())
        return Vector2{0.0f, static_cast<float>(TTF_FontLineSkip(ttf))};
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(ttf, text.c_str(), &w, &h) != 0)
        return std::nullopt;  // only for text the renderer cannot take, which Render logs
    return Vector2{static_cast<float>(w), static_cast<float>(h)};
}

int FontCache::LineHeight(const std::string& font, int pixelSize) {
    // The same clamp as in Measure and Render, so one requested size leads to the same open font
    // in all three.
    pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    auto* ttf = static_cast<TTF_Font*>(Open(font, pixelSize));
    return ttf ? TTF_FontLineSkip(ttf) : 0;
}

std::shared_ptr<Texture> FontCache::Render(const std::string& font, const std::string& text,
                                           int pixelSize, Color color) {
    if (text.empty())
        return nullptr;
    pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    TextKey key{font, text, pixelSize, color.ToRGBA8()};
    // Ticks once per call with text and stamps one entry, so no two entries share a lastUse.
    ++useClock_;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUse = useClock_;
        return it->second.texture;
    }
    auto* ttf = static_cast<TTF_Font*>(Open(font, pixelSize));
    if (!ttf)
        return nullptr;
    std::uint32_t rgba = color.ToRGBA8();
    // The packed colour holds red in its top byte: 0x11223344 gives 0x11, 0x22 and 0x33, with
    // alpha fixed at 255.
    SDL_Color fg{static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16),
                 static_cast<Uint8>(rgba >> 8), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, text.c_str(), fg);
    if (!s) {
        log::Error("text: cannot render \"{}\": {}", text, TTF_GetError());
        return nullptr;
    }
    // RGBA32 means bytes in the order R, G, B, A on any machine, four per pixel as the copy below
    // expects.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv)
        return nullptr;
    Image image(conv->w, conv->h);
    SDL_LockSurface(conv);
    // Copied row by row because a surface may pad its rows: 3 pixels need 12 bytes, while the
    // pitch may be 16.
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * conv->w * 4],
                    static_cast<const std::uint8_t*>(conv->pixels) +
                        static_cast<std::ptrdiff_t>(y) * conv->pitch,
                    static_cast<std::size_t>(conv->w) * 4);
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);

    if (texts_.size() >= MAX_TEXTS) {
        // Drop the older half: texts that change every frame (a timer) must not pile up.
        std::vector<std::uint64_t> uses;
        for (auto& [k, e] : texts_)
            uses.push_back(e.lastUse);
        // A full sort is not needed, only the middle value. With uses 3, 5, 8 and 9 the cut is 8:
        // 3 and 5 go, while 8 stays because the comparison is strict.
        std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
        std::uint64_t cut = uses[uses.size() / 2];
        std::erase_if(texts_, [&](auto& kv) { return kv.second.lastUse < cut; });
    }
    auto texture = Texture::FromPixels(std::move(image));
    // Stored after the trimming, so the new text cannot be dropped by it. Failed renders return
    // earlier and are not cached, so they are tried again on the next call.
    texts_[key] = Entry{texture, useClock_};
    return texture;
}

}  // namespace engine
