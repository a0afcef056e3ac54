#pragma once

#include <optional>
#include <vector>

namespace app {

// The median of the values (the mean of the middle two for an even count); empty for none.
std::optional<double> MedianOf(std::vector<double> values);

// How hard random strokes find one stage (balance's `difficulty`): shares, the lower the harder.
struct StageDifficulty {
    int level = 0;
    std::optional<double> oneStroke, twoStrokes;            // the share of attempts that clear
    std::optional<double> oneStrokeReach, twoStrokesReach;  // the mean share of the demand
};

// The medians of a book's stages, and whether it is harder than the book before it.
struct BookDifficulty {
    int book = 0;  // from 1
    int firstLevel = 0, lastLevel = 0;
    std::optional<double> oneStroke, twoStrokes, oneStrokeReach, twoStrokesReach;
    // Harder means a lower median one-stroke reach: a clear counts 1 in the reach, so it ranks
    // as the clear share does where attempts clear, and still ranks books whose random attempts
    // never clear. Empty for the first book given, or when either median is missing.
    std::optional<bool> harderThanBefore;
};

// Books of `levelsPerBook` levels from level 1 (the stage lists' books). Only the books whose
// every level is among `stages` are given, in order; a book's median of a figure is empty when
// any of its stages lacks that figure. `harderThanBefore` compares with the book just before,
// when that book is given too.
std::vector<BookDifficulty> BookDifficulties(const std::vector<StageDifficulty>& stages,
                                             int levelsPerBook = 10);

}  // namespace app
