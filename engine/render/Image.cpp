/*
 * Holds 8-bit RGBA pictures in memory and moves them to and from PNG files. Reading checks the
 * file's header first, then decodes through SDL_image and copies the result row by row into an
 * Image. Writing encodes the whole PNG into a string with libpng and hands that string to
 * WriteWholeFile, so a failed encode never reaches the disk. The compression level is shared by
 * both writing functions and applies to later writes.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/FileIO.h"
#include "engine/core/Log.h"

namespace engine {

// A size of zero or less leaves the image empty, with width and height still 0. The fields and the
// buffer are set before FillRect because the fill goes through SetPixel, which checks the one and
// writes into the other.
Image::Image(int w, int h, Color fill) {
    if (w <= 0 || h <= 0)
        return;
    width = w;
    height = h;
    // Widening before multiplying matters: 30000 x 30000 x 4 is 3.6 billion, more than an int
    // holds.
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    FillRect(0, 0, w, h, fill);
}

std::uint32_t Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Four bytes per pixel: with width 10, the pixel at (3, 2) is number 23 and starts at byte 92.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    // Red is the highest byte whatever the machine's byte order: bytes 12 34 56 78 (hex) give
    // 0x12345678. SetPixel takes the value apart the same way.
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

void Image::FillRect(int x, int y, int w, int h, Color c) {
    std::uint32_t v = c.ToRGBA8();
    // The bounds are clipped first, so off-image parts cost no iterations: x = -2 with w = 5 fills
    // columns 0 to 2. A negative width or height fills nothing.
    for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy)
        for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx)
            SetPixel(xx, yy, v);
}

namespace png {

namespace {
bool ReadyImage() {
    // The static runs IMG_Init once, on the first call; later calls reuse its result, so a codec
    // that failed to start is not tried again.
    static const bool ready = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!ready)
        log::Error("png: the PNG codec cannot start: {}", IMG_GetError());
    return ready;
}

int g_level = DEFAULT_LEVEL;

// libpng requires that an error handler does not return. This one stores the message in the string
// Encode registered as error pointer, then jumps back to Encode's setjmp, which cleans up.
void OnPngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = message ? message : "libpng error";
    std::longjmp(png_jmpbuf(png), 1);
}
// Warnings are dropped on purpose; with no handler given, libpng would print them to stderr.
void OnPngWarning(png_structp, png_const_charp) {}
void AppendToString(png_structp png, png_bytep data, png_size_t size) {
    auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
    bytes->append(reinterpret_cast<const char*>(data), size);
}
// The output is a string, so there is nothing to flush. It is still passed, because a null flush
// function makes libpng use its default, which treats the io pointer as a FILE*.
void NoFlush(png_structp) {}

// Encodes in memory with libpng; the file is then written by WriteWholeFile, which checks the
// write and removes what a failed one left. The rows are handed over one at a time, so an RGB
// image needs one row of scratch, not a copy of the picture.
bool Encode(const Image& image, bool alpha, int level, std::string& bytes, std::string& why) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, OnPngError, OnPngWarning);
    if (!png) {
        why = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row;
    // An error in a later libpng call lands here a second time with a nonzero result. The row
    // buffer is declared above this line so that such a jump does not skip its destructor.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        // A null info struct arrives here without any message from OnPngError, so one is supplied.
        if (why.empty())
            why = "libpng cannot start";
        return false;
    }
    png_set_write_fn(png, &bytes, AppendToString, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The fast setting: one cheap filter and light deflate. From level 6 on, libpng's own
    // choice of filter per row, for the smallest files.
    png_set_compression_level(png, level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, level >= 6 ? PNG_ALL_FILTERS : PNG_FILTER_SUB);
    png_write_info(png, info);
    if (!alpha)
        row.resize(static_cast<std::size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        // Rows are packed with no padding: in an image 100 pixels wide, row 2 starts at byte 800.
        const std::uint8_t* src = &image.pixels[static_cast<std::size_t>(y) * image.width * 4];
        if (alpha) {
            // libpng copies the row into its own buffer before filtering, so the image behind the
            // const_cast is not modified.
            png_write_row(png, const_cast<png_bytep>(src));
            continue;
        }
        // Packs four bytes into three: pixel 2 moves from bytes 8-10 of the source to bytes 6-8 of
        // the scratch row.
        for (int x = 0; x < image.width; ++x) {
            row[static_cast<std::size_t>(x) * 3 + 0] = src[x * 4 + 0];
            row[static_cast<std::size_t>(x) * 3 + 1] = src[x * 4 + 1];
            row[static_cast<std::size_t>(x) * 3 + 2] = src[x * 4 + 2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Save(const std::filesystem::path& file, const Image& image, bool alpha) {
    // Checked before encoding, since a PNG cannot have a zero dimension and Encode indexes into
    // the pixels.
    if (image.empty()) {
        log::Error("png: refusing to write an empty image to {}", file.string());
        return false;
    }
    std::string bytes;
    std::string why;
    if (!Encode(image, alpha, g_level, bytes, why)) {
        log::Error("png: cannot encode {}: {}", file.string(), why);
        return false;
    }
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
std::string ReadHeader(const std::filesystem::path& file, Size& size) {
    // The 24 bytes are the 8-byte signature, the IHDR chunk's length and type (4 each), then width
    // and height (4 each). A file that cannot be opened or is shorter yields too few bytes and is
    // reported as no PNG.
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    static constexpr unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.gcount() < static_cast<std::streamsize>(sizeof h) ||
        std::memcmp(h, SIGNATURE, sizeof SIGNATURE) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0)
        return "not a PNG file";
    // PNG stores its integers big-endian: bytes 00 00 04 00 give 1024.
    auto big = [&](int at) {
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) |
               (std::uint32_t{h[at + 2]} << 8) | std::uint32_t{h[at + 3]};
    };
    // The product needs 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass the limit. As
    // neither side is zero, passing it also means each side fits an int.
    const std::uint64_t w = big(16), ht = big(20);
    if (w == 0 || ht == 0 || w * ht > static_cast<std::uint64_t>(MAX_PIXELS))
        return fmt::format("the image is {} x {} pixels; at most {} pixels are read", w, ht,
                           MAX_PIXELS);
    size = Size{static_cast<int>(w), static_cast<int>(ht)};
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
    Size declared;
    if (std::string bad = ReadHeader(file, declared); !bad.empty())
        return fail("cannot read " + file.string() + ": " + bad);
    // The 1 makes the loader close rw, whether or not it succeeds.
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!loaded)
        return fail("cannot read " + file.string() + ": " + IMG_GetError());
    // RGBA32 names the byte order in memory, R first on any machine, which is the layout Image
    // uses. The conversion creates a new surface, so the loaded one is freed whatever the outcome.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return fail("cannot convert " + file.string() + ": " + SDL_GetError());
    Image out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied by row because a surface's pitch may exceed width * 4, while Image has no padding.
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

bool SetLevel(int level) {
    if (level < 0 || level > 9)
        return false;
    g_level = level;
    return true;
}

int Level() {
    return g_level;
}

// Needs no codec start, because only the header bytes are read.
std::optional<Size> ReadSize(const std::filesystem::path& file, std::string* whyNot) {
    // The same header check as Read: a size given here is one Read will decode later.
    auto fail = [&](std::string why) -> std::optional<Size> {
        if (whyNot)
            *whyNot = std::move(why);
        else
            log::Error("png: {}: {}", file.string(), why);
        return std::nullopt;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return fail("no file " + file.string());
    Size size;
    if (std::string bad = ReadHeader(file, size); !bad.empty())
        return fail("cannot read " + file.string() + ": " + bad);
    return size;
}

}  // namespace png

}  // namespace engine
