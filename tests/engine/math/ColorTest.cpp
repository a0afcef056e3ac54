/*
 * Converts colors between hex text, packed 32-bit RGBA and float channels, and checks that each
 * route gives the same value and that interpolation stays between its two ends. The packed number,
 * red in the top byte and alpha in the lowest, is the yardstick for both the parser and the 8-bit
 * constructors.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/math/Color.h"

using engine::Color;

TEST(Color, HexParsing) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> rgba;
    };
    // Six digits imply full alpha, so #FF8000 packs to 0xFF8000FF; eight digits give alpha last. A
    // missing #, another digit count or a non-hex letter yields no color.
    const Case cases[] = {
        {"#FF8000", 0xFF8000FFu},      {"#ff8000", 0xFF8000FFu},   {"#12345678", 0x12345678u},
        {"#000000", 0x000000FFu},      {"#FFFFFF00", 0xFFFFFF00u}, {"FF8000", std::nullopt},
        {"#FF80", std::nullopt},       {"#FF8000F", std::nullopt}, {"#GG0000", std::nullopt},
        {"#FF800000FF", std::nullopt}, {"", std::nullopt},         {"#", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Color::FromHex(c.text);
        ASSERT_EQ(parsed.has_value(), c.rgba.has_value());
        if (c.rgba) {
            EXPECT_EQ(parsed->ToRGBA8(), *c.rgba);
            EXPECT_EQ(*parsed, Color::FromRGBA8(*c.rgba));
        }
    }
}

TEST(Color, EightBitConversionRoundsClampsAndRoundTrips) {
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).ToRGBA8(), 0xFF8000FFu) << "0.5 rounds to 128";
    // 0.25 * 255 = 63.75 rounds to 0x40, while 2.0 and 1.5 clamp to 0xFF.
    EXPECT_EQ(Color(2.0f, -1.0f, 0.25f, 1.5f).ToRGBA8(), 0xFF0040FFu) << "out of range clamps";
    for (int v = 0; v < 256; ++v) {
        auto b = static_cast<std::uint8_t>(v);
        Color c = Color::FromRGBA8(b, b, b, b);
        ASSERT_EQ(c.ToRGBA8(),
                  (std::uint32_t{b} << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{b} << 8) | b)
            << v;
    }
    EXPECT_EQ(Color::FromRGBA8(0x12, 0xAB, 0xCD, 0xEF).ToHex(), "#12ABCDEF");
}

TEST(Color, LerpClampsItsParameter) {
    Color from(0.0f, 0.0f, 0.0f, 0.0f);
    Color to(1.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_EQ(Color::Lerp(from, to, 0.5f), Color(0.5f, 0.25f, 0.125f, 0.5f));
    EXPECT_EQ(Color::Lerp(from, to, -1.0f), from);
    EXPECT_EQ(Color::Lerp(from, to, 2.0f), to);
    EXPECT_EQ(Color(), Color::White()) << "the neutral tint";
}
