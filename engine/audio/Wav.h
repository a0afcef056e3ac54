#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::wav {

// The one sample rate of the game's audio: sounds are mixed, baked and written at it.
constexpr int SAMPLE_RATE = 44100;

// Mono samples in [-1, 1] at SAMPLE_RATE.
using Samples = std::vector<float>;

// Reads a RIFF WAVE of 8-, 16- or 24-bit PCM or 32-bit float, mono or stereo, at any rate from
// 8000 to 192000 Hz; stereo is averaged to mono and other rates are resampled to SAMPLE_RATE.
// False, with `why` as a sentence, for anything else (a truncated file, another format, no
// samples); `out` is then untouched.
bool Parse(std::string_view bytes, Samples& out, std::string& why);
bool Read(const std::filesystem::path& file, Samples& out, std::string& why);

// 16-bit PCM, mono (`channels` 1) or interleaved stereo (2), samples clipped to [-1, 1].
std::string Encode(const Samples& interleaved, int channels, int rate = SAMPLE_RATE);
bool Write(const std::filesystem::path& file, const Samples& interleaved, int channels,
           std::string& why, int rate = SAMPLE_RATE);

}  // namespace engine::wav
