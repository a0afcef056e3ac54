// Runs every file of the corpus folders (or single files) given on the command line through one
// fuzz target once: how the test suite keeps every seed and every fixed crash passing without
// a fuzzing compiler. Prints how many inputs ran; a crash or a broken check fails the run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/FileIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "fuzz replay: no inputs given (corpus folders or files)\n");
        return 2;
    }
    for (const fs::path& file : files) {
        std::string bytes;
        std::string why;
        if (!engine::ReadWholeFile(file, bytes, why)) {
            std::fprintf(stderr, "fuzz replay: %s: %s\n", file.c_str(), why.c_str());
            return 2;
        }
        std::fprintf(stderr, "fuzz replay: %s\n", file.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
