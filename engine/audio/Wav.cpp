/*
 * Converts between RIFF WAVE bytes and float samples. Parse walks the chunks, checks the format it
 * found, averages each frame to mono and resamples when the rate differs; Encode goes the other
 * way and writes 16-bit PCM only. Read and Write join these two to whole-file access. A failed
 * load returns false with a phrase in `why` that is meant to follow the file's name.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/FileIO.h"

namespace engine::wav {

namespace {

// Builds the value from little-endian bytes, so neither host byte order nor alignment matters. The
// caller must ensure four bytes exist at `at`. Going through unsigned char stops bytes from 0x80
// up being sign-extended over the others.
std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

// One sample of `bits` at `p`, as a float in [-1, 1].
float Sample(const unsigned char* p, int bits, bool isFloat) {
    switch (bits) {
        case 8:
            // 8-bit WAVE samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives
            // about 0.992.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8)) / 32768.0f;
        case 24: {
            std::int32_t v = p[0] | p[1] << 8 | p[2] << 16;
            // Bit 23 is the sign: 0xFFFFFF is 16777215, and taking off 16777216 leaves -1.
            if (v & 0x800000)
                v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            if (isFloat) {
                float f;
                std::memcpy(&f, p, 4);
                // std::clamp would let a NaN through, so non-finite values become silence first.
                return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
            }
            std::int32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(static_cast<double>(v) / 2147483648.0);
        }
    }
}

}  // namespace

bool Parse(std::string_view b, Samples& out, std::string& why) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        why = "is not a RIFF WAVE file";
        return false;
    }
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::string_view data;
    bool haveData = false;
    // Needs a whole 8-byte chunk header each time; a shorter tail is ignored.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string_view id = b.substr(at, 4);
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        // Compares with the bytes left instead of adding `size` to `body`, which could wrap where
        // size_t is 32 bits. The loop condition keeps `body` within the buffer, so the subtraction
        // cannot wrap either.
        if (size > b.size() - body) {
            // A data chunk cut short still has its samples; anything else is damage.
            if (id != "data") {
                why = "is truncated";
                return false;
            }
        }
        const std::size_t length = std::min<std::size_t>(size, b.size() - body);
        if (id == "fmt ") {
            if (length < 16) {
                why = "has a short format chunk";
                return false;
            }
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = static_cast<int>(U32(b, body + 4));
            bits = U16(b, body + 14);
            if (format == 0xFFFE && length >= 26)  // extensible: the real format follows
                format = U16(b, body + 24);
        } else if (id == "data") {
            data = b.substr(body, length);
            haveData = true;
        }
        // Chunks are padded to an even length: a 5-byte body moves `at` on by 6.
        at = body + length + (length & 1);
    }
    if (channels == 0) {
        why = "has no format chunk";
        return false;
    }
    const bool isFloat = format == 3;
    // Checked after the walk, so format and data chunks may come in either order. Past this point
    // 32 bits is the only width that reaches the default case in Sample.
    if (!(format == 1 || (isFloat && bits == 32)) ||
        !(bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        why = "is not PCM or 32-bit float (format " + std::to_string(format) + ", " +
              std::to_string(bits) + " bits)";
        return false;
    }
    if (channels < 1 || channels > 2) {
        why = "has " + std::to_string(channels) + " channels (mono or stereo only)";
        return false;
    }
    // A stored rate too big for int turned negative in the cast above and is refused here as well.
    if (rate < 8000 || rate > 192000) {
        why = "has a sample rate of " + std::to_string(rate) + " Hz (8000 to 192000 only)";
        return false;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(bits / 8 * channels);
    // Integer division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames,
    // with 2 bytes unused.
    const std::size_t frames = haveData ? data.size() / frameBytes : 0;
    if (frames == 0) {
        why = "holds no samples";
        return false;
    }
    // Decodes into a local, so `out` changes only on success.
    Samples mono(frames);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum +=
                Sample(p + i * frameBytes + static_cast<std::size_t>(c * bits / 8), bits, isFloat);
        mono[i] = sum / static_cast<float>(channels);
    }
    if (rate == SAMPLE_RATE) {
        out = std::move(mono);
        return true;
    }
    // Linear resampling: fine for effects, and only replacements at other rates need it.
    const double step = static_cast<double>(rate) / SAMPLE_RATE;
    // At 22050 Hz the step is 0.5 and 100 frames become 200; at 88200 Hz it is 2 and they become
    // 50. The minimum of 1 below keeps a very short sound from vanishing.
    const auto count = static_cast<std::size_t>(static_cast<double>(frames) / step);
    Samples resampled(std::max<std::size_t>(count, 1));
    for (std::size_t i = 0; i < resampled.size(); ++i) {
        const double at = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(at);
        const float f = static_cast<float>(at - static_cast<double>(k));
        // With a step of 0.5, output 3 sits at 1.5, halfway between inputs 1 and 2. Past the last
        // input, the clamped indices repeat it.
        const float a = mono[std::min(k, frames - 1)];
        const float c = mono[std::min(k + 1, frames - 1)];
        resampled[i] = a + (c - a) * f;
    }
    out = std::move(resampled);
    return true;
}

bool Read(const std::filesystem::path& file, Samples& out, std::string& why) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes, why))
        return false;
    return Parse(bytes, out, why);
}

std::string Encode(const Samples& interleaved, int channels, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out its own tag and size field, hence 36 of the 44 header bytes: 100
    // samples give 236.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, static_cast<std::uint16_t>(channels));
    Put32(s, static_cast<std::uint32_t>(rate));
    Put32(s, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(s, static_cast<std::uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, dataBytes);
    for (float v : interleaved) {
        const float c = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps +1 inside int16 range; 32768 would overflow it.
        Put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    return s;
}

bool Write(const std::filesystem::path& file, const Samples& interleaved, int channels,
           std::string& why, int rate) {
    return WriteWholeFile(file, Encode(interleaved, channels, rate), why);
}

}  // namespace engine::wav
