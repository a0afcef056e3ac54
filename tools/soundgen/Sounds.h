#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

// One baked sound: its file name under Sound/ (without ".wav") and how it is made.
struct SoundRecipe {
    std::string name;
    bool music = false;  // a loop: its end joins its start
    std::function<Buffer()> make;
};

// Every sound and music loop of the game, in name order.
std::vector<SoundRecipe> Catalogue();

// Writes <out>/Sound/<name>.wav for each, 16-bit mono at 44.1 kHz. False (the reason on
// stderr) when a file cannot be written.
bool BakeAll(const std::filesystem::path& out, std::size_t* files = nullptr,
             double* seconds = nullptr);

}  // namespace soundgen
