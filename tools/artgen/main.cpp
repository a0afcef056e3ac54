// artgen OUTDIR: draws all of the game's art and writes the atlases and clip libraries.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/artgen/ArtBook.h"

// Runs every Bake step into one ArtBook, writes the book to the given directory and prints a
// one-line JSON summary with the sheet, sprite, library and clip counts. The exit code is 2 for a
// wrong argument count, 1 when Write returns false or a standard exception is caught, and 0 on
// success; the summary appears only after a successful write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    try {
        artgen::ArtBook book;
        artgen::BakeCharacters(book);
        artgen::BakeEmoji(book);
        artgen::BakePens(book);
        artgen::BakeEffects(book);
        artgen::BakeObstacles(book);
        artgen::BakeUi(book);
        // Must follow BakeCharacters and BakePens, since it builds its sprites from the sheets
        // already in the book.
        artgen::BakePortraits(book);
        if (!book.Write(argv[1]))
            return 1;
        std::size_t sprites = 0;
        for (const auto& [sheet, list] : book.sheets())
            sprites += list.size();
        std::size_t clips = 0;
        for (const auto& [library, list] : book.libraries())
            clips += list.size();
        nlohmann::ordered_json summary{{"out", argv[1]},
                                       {"sheets", book.sheets().size()},
                                       {"sprites", sprites},
                                       {"libraries", book.libraries().size()},
                                       {"clips", clips}};
        std::printf("%s\n", summary.dump().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
}
