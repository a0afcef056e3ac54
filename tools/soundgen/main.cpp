// soundgen OUTDIR: synthesises the game's sounds and music loops into OUTDIR/Sound.
#include <cmath>
#include <cstdio>
#include <exception>

#include <nlohmann/json.hpp>

#include "tools/soundgen/Sounds.h"

// Checks for its single argument, bakes everything into that directory and prints a one-line JSON
// summary, with the seconds rounded to hundredths. Errors go to stderr. The exit code is 2 for
// wrong usage, 1 for a failure or exception, otherwise 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR\n");
        return 2;
    }
    try {
        std::size_t files = 0;
        double seconds = 0.0;
        if (!soundgen::BakeAll(argv[1], &files, &seconds))
            return 1;
        nlohmann::ordered_json summary{
            {"out", argv[1]}, {"sounds", files}, {"seconds", std::round(seconds * 100.0) / 100.0}};
        std::printf("%s\n", summary.dump().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
}
