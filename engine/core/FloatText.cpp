#include "engine/core/FloatText.h"

#include <charconv>
#include <system_error>

namespace engine {

namespace {
// Room for the longest shortest form of a float ("-1.17549435e-38").
constexpr int BUFFER = 32;
}  // namespace

std::string ShortestText(float f) {
    char buffer[BUFFER];
    auto [end, ec] = std::to_chars(buffer, buffer + BUFFER, f);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

double ShortestDouble(float f) {
    char buffer[BUFFER];
    double d = f;
    auto [end, ec] = std::to_chars(buffer, buffer + BUFFER, f);
    if (ec == std::errc())
        std::from_chars(buffer, end, d);
    return d;
}

}  // namespace engine
