/*
 * Converts float colours to and from hex text through one packed 32-bit value, so both directions
 * share a byte order.
 */
#include "engine/math/Color.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {
// Clamping keeps the result within 8 bits, so the channels in ToRGBA8 cannot overlap. 0.5 becomes
// 127.5 and rounds to 128.
std::uint32_t ToByte(float v) {
    return static_cast<std::uint32_t>(std::lround(mathf::Clamp01(v) * 255.0f));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}  // namespace

std::uint32_t Color::ToRGBA8() const {
    return ToByte(r) << 24 | ToByte(g) << 16 | ToByte(b) << 8 | ToByte(a);
}

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (hex.empty() || hex[0] != '#')
        return std::nullopt;
    hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : hex) {
        int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    // Six digits leave no alpha, so an opaque one is appended: "#FF8000" becomes 0xFF8000FF.
    if (hex.size() == 6)
        value = value << 8 | 0xFFu;
    return FromRGBA8(value);
}

std::string Color::ToHex() const {
    return fmt::format("#{:08X}", ToRGBA8());
}

}  // namespace engine
