/*
 * Encrypts UTF-8 text into one line of Base64 and reverses it, through OpenSSL's EVP interface.
 * Both directions check the key length first and share Run for the cipher itself. Encryption
 * checks the text before the cipher and encodes the result; decryption decodes the Base64, checks
 * for whole blocks, and checks the text last. Failures come back as an empty text or as none, and
 * no state is kept between calls.
 */
#include "game/save/AES256Cipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/Log.h"

namespace {

constexpr size_t BLOCK = 16;
constexpr std::array<unsigned char, BLOCK> ZERO_IV{};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool KeyAccepted(std::string_view key) {
    if (key.size() == AES256Cipher::KEY_SIZE)
        return true;
    engine::log::Error("AES256Cipher: the pass phrase must be {} bytes, it is {}",
                       AES256Cipher::KEY_SIZE, key.size());
    return false;
}

// The pointer borrows the view's storage and carries no length, so the caller passes the size
// separately where it matters.
const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Encrypts or decrypts (with padding) in one go; none when OpenSSL refuses, which on decryption
// means the padding was wrong.
std::optional<std::string> Run(bool encrypt, std::string_view input, std::string_view key) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), ZERO_IV.data(),
                          encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes on encryption, so one spare block is enough: 5 bytes become 16,
    // and 16 become 32. The real size is set at the end.
    std::string out(input.size() + BLOCK, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int last = 0;
    // Final writes what Update held back, so its output has to start at dst + written. On
    // decryption it is also the step that checks the padding.
    if (EVP_CipherUpdate(ctx.get(), dst, &written, Bytes(input), static_cast<int>(input.size())) !=
            1 ||
        EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + last));
    return out;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes, min the smallest code point that needs this
        // length, and cp starts with the payload bits of the lead byte.
        size_t n;
        unsigned min;
        unsigned cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // i + n is the index of the last continuation byte, so a sequence cut off by the end of
        // the text is refused before it is read.
        if (i + n >= s.size())
            return false;
        for (size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The bytes C0 80 decode to 0, which is below min 0x80, and so are refused as overlong.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

std::string AES256Cipher::Base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n input bytes fill n + 1 sextets and the rest become "=". The single byte "M" (0x4D)
        // gives v = 0x4D0000, sextets 19 and 16, and so "TQ==".
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? ALPHABET[(v >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::optional<std::string> AES256Cipher::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    size_t pad = 0;
    // At most two "=" count as padding; a third one is then read as data and refused by Sextet.
    while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=')
        ++pad;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool lastQuad = i + 4 == text.size();
        size_t data = lastQuad ? 4 - pad : 4;
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int s = 0;
            if (k < data) {
                s = Sextet(text[i + k]);
                if (s < 0)
                    return std::nullopt;  // also a "=" before the end
            }
            v = (v << 6) | static_cast<unsigned>(s);
        }
        size_t bytes = data - 1;  // 4 sextets -> 3 bytes, 3 -> 2, 2 -> 1
        // The bits past the last byte must be zero, so each byte string has one encoding.
        if (bytes < 3 && (v & ((1u << (8 * (3 - bytes))) - 1)) != 0)
            return std::nullopt;
        for (size_t k = 0; k < bytes; ++k)
            out += static_cast<char>((v >> (16 - 8 * k)) & 0xFF);
    }
    return out;
}

std::string AES256Cipher::AES_encrypt(std::string_view Input, std::string_view key) {
    if (!KeyAccepted(key))
        return {};
    // Refused so that every cipher text made here decrypts again.
    if (!IsUtf8(Input)) {
        engine::log::Error("AES256Cipher: the text to encrypt is not UTF-8");
        return {};
    }
    auto encrypted = Run(true, Input, key);
    if (!encrypted) {
        engine::log::Error("AES256Cipher: encryption failed");
        return {};
    }
    return Base64Encode(*encrypted);
}

std::optional<std::string> AES256Cipher::AES_decrypt(std::string_view Input, std::string_view key) {
    if (!KeyAccepted(key))
        return std::nullopt;
    auto bytes = Base64Decode(Input);
    // Padded CBC output is at least one block and always whole blocks, so any other length cannot
    // have come from AES_encrypt.
    if (!bytes || bytes->empty() || bytes->size() % BLOCK != 0)
        return std::nullopt;
    auto plain = Run(false, *bytes, key);
    if (!plain || !IsUtf8(*plain))
        return std::nullopt;
    return plain;
}
