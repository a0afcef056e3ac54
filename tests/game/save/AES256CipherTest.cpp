/*
 * Checks a text cipher that turns UTF-8 text and a 32-byte key into one line of Base64 over
 * AES-256-CBC, and back. Known results pin the format to the standard tool first. The later tests
 * then rely on encryption to build inputs with a known size, ending or damage. The functions
 * report failure in different ways: encryption returns an empty string, decryption and Base64
 * decoding return nullopt. That keeps a refused text apart from a valid empty one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/save/AES256Cipher.h"

namespace {

// A key used only by these tests.
const std::string TEST_KEY = "0123456789abcdef0123456789ABCDEF";

// The shipped pass phrases, from the build settings rather than from this file.
std::string Shipped(const char* key) {
    // The result of Load is not looked at. A key that is not there becomes an empty string, which
    // the size checks of the calling test then stop.
    engine::Settings::Load(std::filesystem::path(LL_ASSETS_DIR) / "Settings/build.json");
    return engine::Settings::Get(key).value_or("");
}

}  // namespace

// Made once with the command-line tool, as
//   printf %s TEXT | openssl enc -aes-256-cbc -K <hex of the pass phrase>
//       -iv 00000000000000000000000000000000 -base64 -A
TEST(AES256Cipher, MatchesTheStandardToolByteForByte) {
    struct Vector {
        std::string key;
        std::string plain;
        std::string cipher;
    };
    const std::string save = Shipped("SavePassPhrase");
    const std::string exportPass = Shipped("ExportPassPhrase");
    // The lengths matter as much as the content: an empty text, one and two whole blocks, and
    // lengths in between. Length counts bytes, so the line with umlaut and emoji is 19 bytes,
    // padded to 32, which makes 44 Base64 characters.
    const Vector vectors[] = {
        {save, "", "HPHNyZ8fbut3sVBnJMGKWw=="},
        {save, "Lifelines", "gwMGDfd/GO+86mD6eCx2SQ=="},
        {save,
         R"({"currentStageType":0,"currentStageNo":1,"gold":100,"star":0,"offlineEarningSave":0,)"
         R"("loginoutTime":0,"drawLengthLv":1,"eraserLengthLv":1,"offlineEarningLv":1,)"
         R"("selectCharacter":0,"selectPen":0,"firstCharacter":false,"firstPen":false,)"
         R"("tutorial":false,"penList":[0],"characterList":[0],"stageStarList":[]})",
         "NQXVE33CrXm1CvnWrDvVD90Jzjhz2wIgt6KyEpwMoL0dJh6yVa2JOInvrZw6O9LeUAEGcCkHx86pm/CNrCjOhNH"
         "cBl0eaO4vhvoPKG4YS3FTvpD0SgqFRH/Xx3+N7OFCi4R1JSmKpwo/yGxzx58NBzAks1RBLAn4+TBIsyevVoKuD"
         "Fh+l5k2Bimq6Lct8gswq3ZgW2blhdVMk7+6CYdYu2jA0oxDN6Eiq+V19bQcpONg2k78DQYt+O3YhbPC+bHfLCcB"
         "vf73BfYv126NCwpC1t0zaBCtULvmrFgKX0TexcDUPBg3dzlu79E/rYxz8SKuRWWIvUUL0R0BEN2k+Yr3LBQsuu"
         "HgerDTEKtGUiOJxfP37Ux8zeNDg/e3L8mTVzvZpDp+AZ3GGOq1b9ftxrw7og=="},
        {exportPass, "0123456789abcdef", "8hEGw9OvNh+BPIC8MyRmryWKxEKVer1+xsgHQeBbTMk="},
        {exportPass, "Läufer 走る 🏃", "R7GI7SDsTFuVbeBl+g5R5X/ot1ux1mqFn8/F5v19IIo="},
        {TEST_KEY, std::string(100, 'x'),
         "h5/q2iUE1EirKPYdABf4NVppl8cBqPT5f8RfYb7DiFXPdDQyEAbL4IVg3xQpaL8Q/i9G1Z/2Myetq2CUGgsQKY"
         "Min/E+ojuEJltqbQgCcupMIPMatXmHaB/DdquRDnfarnHwiupRv/5vmNa16RZ0jA=="},
        {TEST_KEY, std::string(32, 'y'),
         "oO5LoVx4uExKiMVpKUE91wKtGGzw4/2KWFCdNwh/J9w4RDs48XWWhBT2GS8q37bz"},
    };
    // Checked before the loop because a key of another size encrypts to an empty string, and then
    // the rows would fail without showing why.
    ASSERT_EQ(save.size(), 32u) << "shipped pass phrases are 32 characters";
    ASSERT_EQ(exportPass.size(), 32u);
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.plain.substr(0, 20));
        // Both directions are compared with fixed text. A round trip alone would also pass if
        // encryption and decryption shared the same mistake.
        EXPECT_EQ(AES256Cipher::AES_encrypt(v.plain, v.key), v.cipher);
        EXPECT_EQ(AES256Cipher::AES_decrypt(v.cipher, v.key), v.plain);
    }
}

TEST(AES256Cipher, SizesFollowTheBlockAndPadding) {
    struct Case {
        size_t plain;
        size_t cipherBytes;
        size_t base64;
    };
    // A multiple of 16 gets a whole block of padding.
    const Case cases[] = {{0, 16, 24},  {1, 16, 24},  {15, 16, 24},
                          {16, 32, 44}, {32, 48, 64}, {100, 112, 152}};
    // For 100 bytes: the next multiple of 16 is 112, and 112 bytes need 38 groups of three, so 38
    // * 4 = 152 characters. For 16 bytes the extra block gives 32, and 11 groups make 44.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        std::string plain(c.plain, 'q');
        std::string text = AES256Cipher::AES_encrypt(plain, TEST_KEY);
        EXPECT_EQ(text.size(), c.base64);
        // A failed decode counts as size 0 here, which matches no row.
        EXPECT_EQ(AES256Cipher::Base64Decode(text).value_or("").size(), c.cipherBytes);
        EXPECT_EQ(AES256Cipher::AES_decrypt(text, TEST_KEY), plain);
    }
}

TEST(AES256Cipher, RoundTripsAnyText) {
    // The explicit length 10 keeps the bytes after the NUL; built from the literal alone, the
    // string would end after "nul".
    const std::string texts[] = {
        "a",
        "{\"gold\":1}",
        "Äöü ß — “quotes” 走る人 🏃‍♀️",
        std::string("nul\0inside", 10),
        std::string(1000, '\x7f'),
        "line\nbreaks\r\nand\ttabs",
    };
    for (const std::string& t : texts) {
        std::string once = AES256Cipher::AES_encrypt(t, TEST_KEY);
        // The result depends on text and key alone, as the fixed IV in the tool's command implies.
        // Tests that compare stored cipher texts rely on this.
        EXPECT_EQ(once, AES256Cipher::AES_encrypt(t, TEST_KEY)) << "the same text, the same cipher";
        // A line break would also make the text unreadable, since the strict Base64 decoder
        // refuses one.
        EXPECT_EQ(once.find_first_of("\r\n"), std::string::npos) << "no line breaks";
        EXPECT_EQ(AES256Cipher::AES_decrypt(once, TEST_KEY), t);
    }
}

TEST(AES256Cipher, DamagedOrForeignTextGivesNothing) {
    const std::string good = AES256Cipher::AES_encrypt("{\"gold\":1000,\"star\":12}", TEST_KEY);
    // The 23 bytes of JSON pad to 32, so 44 characters. The rows below cut and splice at fixed
    // positions and need exactly this length.
    ASSERT_EQ(good.size(), 44u);
    struct Case {
        const char* what;
        std::string text;
        std::string key;
    };
    // The cipher text carries no mark of its key, so a wrong key shows only through bad padding or
    // bytes that are not UTF-8. After changing a key or text in these rows, check that the row
    // still ends that way.
    const Case cases[] = {
        {"wrong pass phrase", good, "Pw4nXe7rTb2mQz9vHc5kSy8uLd3gFa$k"},
        {"wrong pass phrase on the empty text", AES256Cipher::AES_encrypt("", TEST_KEY),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {"last block cut off", good.substr(0, 24), TEST_KEY},
        {"truncated Base64", good.substr(0, 43), TEST_KEY},
        {"not whole blocks", AES256Cipher::Base64Encode(std::string(20, 'z')), TEST_KEY},
        {"empty", "", TEST_KEY},
        {"not Base64", "this is not base64 at all!!!", TEST_KEY},
        {"line break inside", good.substr(0, 20) + "\n" + good.substr(20), TEST_KEY},
        {"URL-safe alphabet", "-_" + good.substr(2), TEST_KEY},
        // The bytes ff fe, encrypted by the command-line tool.
        {"valid padding, not UTF-8", "7GkyLC5LRAlIo///G7/w6Q==", TEST_KEY},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AES256Cipher::AES_decrypt(c.text, c.key), std::nullopt) << c.what;
}

// A 16-byte text ending in the given bytes, encrypted with no padding block: the text's own end
// is what decryption takes for the padding. (The padding block of CBC is the last one, so it is
// dropped from a normal encryption.)
namespace {
// Encrypting a full 16-byte block yields 32 bytes, the second half being pure padding. In CBC a
// block does not depend on the ones after it, so the first 16 bytes alone still decrypt to the
// chosen block.
std::string EndingInPadding(const std::string& ending) {
    // The ending may have at most 16 bytes; a longer one would make the unsigned subtraction wrap
    // around.
    std::string block = std::string(16 - ending.size(), 'a') + ending;
    auto bytes = AES256Cipher::Base64Decode(AES256Cipher::AES_encrypt(block, TEST_KEY));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The fallback below therefore has to cope with a failed decode.
    EXPECT_TRUE(bytes && bytes->size() == 32u);
    return AES256Cipher::Base64Encode(bytes ? bytes->substr(0, 16) : std::string());
}
}  // namespace

TEST(AES256Cipher, PaddingIsCheckedWhole) {
    using namespace std::string_literals;
    // The last byte says how many bytes to drop, and that many bytes must all hold the same value.
    // Two bytes of 02 leave 14 of the 16.
    EXPECT_EQ(AES256Cipher::AES_decrypt(EndingInPadding("\x02\x02"), TEST_KEY),
              std::string(14, 'a'));
    EXPECT_EQ(AES256Cipher::AES_decrypt(EndingInPadding("\x01"), TEST_KEY), std::string(15, 'a'));
    // Sixteen bytes of 10 hex are a whole block of padding: the result is an empty text, not a
    // refusal.
    EXPECT_EQ(AES256Cipher::AES_decrypt(EndingInPadding(std::string(16, '\x10')), TEST_KEY), "");
    // In the second row the last byte 03 asks for three bytes of 03 and finds 01 between them. The
    // lone zero needs the s suffix, or the string would be empty.
    const std::string bad[] = {
        "\x02\x01\x02",                    // only the last byte is right
        "\x03\x03\x01\x03",                // one byte inside is wrong
        "\x01\x04\x04\x04",                // one byte short
        "\x00"s,                           // no padding length
        "\x11",                            // longer than a block
        "\x0f" + std::string(15, '\x10'),  // a whole block asked, one byte wrong
    };
    for (const std::string& ending : bad)
        EXPECT_EQ(AES256Cipher::AES_decrypt(EndingInPadding(ending), TEST_KEY), std::nullopt)
            << testing::PrintToString(ending);
}

TEST(AES256Cipher, Base64DecodingIsStrict) {
    struct Case {
        const char* text;
        // nullopt means refused; an empty string is the valid result for an empty text.
        std::optional<std::string> bytes;
    };
    // "Zg==" and "Zh==" both carry the byte 66 hex in their first 8 bits. The 4 bits left over are
    // 0000 for g and 0001 for h, so only the first is accepted and a byte string has a single
    // spelling.
    const Case cases[] = {
        {"", std::string()},
        {"Zg==", std::string("f")},
        {"Zm8=", std::string("fo")},
        {"Zm9v", std::string("foo")},
        {"+/+/", std::string("\xfb\xff\xbf")},
        {"Zg=", std::nullopt},   // length not a multiple of 4
        {"Zg", std::nullopt},    // padding left out
        {"Zh==", std::nullopt},  // unused bits set: not the canonical form of "f"
        {"Zm9=", std::nullopt},
        {"Z===", std::nullopt},      // too much padding
        {"Zg==Zg==", std::nullopt},  // padding inside
        {"Zm=v", std::nullopt},
        {"Zm9v\n", std::nullopt},
        {"Zm 9", std::nullopt},
        {"Zm-_", std::nullopt},
        {"Zm9v====", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AES256Cipher::Base64Decode(c.text), c.bytes) << c.text;
    // Steps of 7 run through all remainders of a division by 3, so the encodings end in no, one
    // and two padding signs. From 259 bytes on, the data holds all 256 byte values.
    for (int n = 0; n < 300; n += 7) {
        std::string bytes;
        for (int i = 0; i < n; ++i)
            bytes += static_cast<char>(i * 37 + n);
        EXPECT_EQ(AES256Cipher::Base64Decode(AES256Cipher::Base64Encode(bytes)), bytes);
    }
}

TEST(AES256Cipher, KeyOfAnotherSizeOrNonUtf8TextIsRefused) {
    // The size is counted in bytes: the last key has 32 characters but 33 bytes, because "Ä" takes
    // two.
    for (std::string key : {std::string(), std::string(16, 'k'), std::string(31, 'k'),
                            std::string(33, 'k'), std::string("Ä") + std::string(31, 'k')}) {
        engine::log::Capture capture;
        EXPECT_EQ(AES256Cipher::AES_encrypt("text", key), "") << key.size();
        EXPECT_EQ(AES256Cipher::AES_decrypt("HPHNyZ8fbut3sVBnJMGKWw==", key), std::nullopt);
        // Two lines, one from the encryption and one from the decryption.
        EXPECT_EQ(capture.Count("must be 32 bytes, it is " + std::to_string(key.size())), 2);
        // An empty key is left out because an empty string is part of any text.
        if (!key.empty()) {
            EXPECT_FALSE(capture.Contains(key)) << "the key is never logged";
        }
    }
    engine::log::Capture capture;
    // The byte ff occurs nowhere in UTF-8. The next two look like sequences but are forbidden
    // ones: c0 af would spell "/" in two bytes, ed a0 80 would be U+D800.
    EXPECT_EQ(AES256Cipher::AES_encrypt("\xff\xfe bad", TEST_KEY), "");
    EXPECT_EQ(AES256Cipher::AES_encrypt("\xc0\xaf", TEST_KEY), "") << "overlong form";
    EXPECT_EQ(AES256Cipher::AES_encrypt("\xed\xa0\x80", TEST_KEY), "") << "surrogate";
    EXPECT_EQ(capture.Count("not UTF-8"), 3);
}
