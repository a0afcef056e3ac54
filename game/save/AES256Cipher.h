#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns a text into an encrypted Base64 text and back: AES-256-CBC, PKCS#7 padding, a zero IV
// and the pass phrase's UTF-8 bytes as the key, so the same text and pass phrase always give the
// same cipher text. The save record and the exported progress text each use their own pass
// phrase (build settings).
//
// The key must be exactly 32 bytes; there is no key derivation, so any other length is refused
// (one error line giving the length, never the key): AES_encrypt then returns the empty text,
// which no real cipher text is, and AES_decrypt returns none.
class AES256Cipher {
  public:
    static constexpr size_t KEY_SIZE = 32;

    // Base64 of the encrypted UTF-8 bytes of Input; the empty text (after one error line) when
    // the key is refused or Input is not UTF-8.
    static std::string AES_encrypt(std::string_view Input, std::string_view key);
    // The decrypted text; none when Input is not strict Base64, is not a whole number of
    // 16-byte blocks, does not end in valid padding (as with a wrong pass phrase), is not UTF-8,
    // or when the key is refused.
    static std::optional<std::string> AES_decrypt(std::string_view Input, std::string_view key);

    // Standard Base64 with "=" padding and no line breaks, and its strict inverse: only the
    // alphabet, a length that is a multiple of 4, padding only at the end, unused bits zero.
    static std::string Base64Encode(std::string_view bytes);
    static std::optional<std::string> Base64Decode(std::string_view text);
};
