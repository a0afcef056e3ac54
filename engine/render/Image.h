#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// Pixels in memory, 8-bit RGBA, rows top to bottom, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h, Color fill = Color::Clear());

    bool empty() const { return width <= 0 || height <= 0; }
    // 0xRRGGBBAA; out of range reads as 0.
    std::uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void SetPixel(int x, int y, std::uint32_t rgba);
    void FillRect(int x, int y, int w, int h, Color c);
};

// PNG reading (SDL2_image) and writing (libpng). Failures log one error naming the file and return
// nothing / false; the image given is never changed. A write that fails part way (a full disk)
// removes what it left of the file.
namespace png {
// Read refuses a file that is not a PNG, or whose header declares more pixels than this
// (8192 x 8192), before decoding any of it.
constexpr long long MAX_PIXELS = 8192LL * 8192LL;
// With whyNot, a failure is described there instead of logged (for callers that report it in
// their own message).
std::optional<Image> Read(const std::filesystem::path& file, std::string* whyNot = nullptr);
// RGBA, with alpha.
bool Write(const std::filesystem::path& file, const Image& image);
// Drops the alpha channel: the 24-bit RGB form stage snapshots use.
bool WriteRgb(const std::filesystem::path& file, const Image& image);

// The zlib level writes use, 0 to 9. The default is fast (a screenshot costs less than the
// frame it shows): level 1 with the Sub filter on every row. From 6 on, libpng picks a filter
// per row as well, for the smallest files. False, and nothing changed, outside 0 to 9.
inline constexpr int DEFAULT_LEVEL = 1;
bool SetLevel(int level);
int Level();

// The picture's size from its header alone, nothing decoded; refused as Read refuses it (not a
// PNG, more than MAX_PIXELS), so that a size given here is one Read can decode.
struct Size {
    int width = 0;
    int height = 0;
};
std::optional<Size> ReadSize(const std::filesystem::path& file, std::string* whyNot = nullptr);
}  // namespace png

}  // namespace engine
