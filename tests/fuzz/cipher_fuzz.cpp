// The save cipher and its Base64: any text decrypts to none or to UTF-8, and what is encrypted
// or encoded comes back exactly.
#include "game/save/AES256Cipher.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr std::string_view KEY = "fuzz-key-0123456789abcdefghijklm";  // 32 bytes
static_assert(KEY.size() == AES256Cipher::KEY_SIZE);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string_view text = fuzz::Text(data, size);

    if (auto plain = AES256Cipher::AES_decrypt(text, KEY))
        fuzz::Require(fuzz::IsUtf8(*plain), "a decrypted text is UTF-8");
    if (auto bytes = AES256Cipher::Base64Decode(text))
        fuzz::Require(AES256Cipher::Base64Encode(*bytes) == text, "strict Base64 reads back");
    fuzz::Require(AES256Cipher::Base64Decode(AES256Cipher::Base64Encode(text)) == std::string(text),
                  "Base64 round trip");

    const std::string sealed = AES256Cipher::AES_encrypt(text, KEY);
    if (fuzz::IsUtf8(text))
        fuzz::Require(AES256Cipher::AES_decrypt(sealed, KEY) == std::string(text),
                      "encrypt then decrypt gives the text back");
    else
        fuzz::Require(sealed.empty(), "a text that is not UTF-8 is refused");
    // A key of the wrong length is refused, never used.
    fuzz::Require(!AES256Cipher::AES_decrypt(sealed, text.substr(0, 31)), "short keys refused");
    return 0;
}
