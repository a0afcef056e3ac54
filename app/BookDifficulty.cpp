/*
 * Turns per-stage shares into per-book medians and ranks each book against the one before.
 * BookDifficulties indexes the stages by level, walks the books in order and keeps the complete
 * ones, so a comparison can rely on the last book kept.
 */
#include "app/BookDifficulty.h"

#include <algorithm>
#include <map>
#include <utility>

namespace app {

namespace {

using Figure = std::optional<double> StageDifficulty::*;

// One missing value empties the median, so it is not taken over part of a book.
std::optional<double> Median(const std::vector<const StageDifficulty*>& stages, Figure figure) {
    std::vector<double> values;
    for (const StageDifficulty* s : stages) {
        if (!(s->*figure))
            return std::nullopt;
        values.push_back(*(s->*figure));
    }
    return MedianOf(std::move(values));
}

}  // namespace

std::optional<double> MedianOf(std::vector<double> values) {
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // For 1, 3, 4 and 10 it is (3 + 4) / 2 = 3.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

std::vector<BookDifficulty> BookDifficulties(const std::vector<StageDifficulty>& stages,
                                             int levelsPerBook) {
    std::vector<BookDifficulty> books;
    if (levelsPerBook < 1)
        return books;
    // Points into stages; for a repeated level the last entry wins.
    std::map<int, const StageDifficulty*> byLevel;
    for (const StageDifficulty& s : stages)
        if (s.level >= 1)
            byLevel[s.level] = &s;
    if (byLevel.empty())
        return books;
    // With ten levels per book, level 10 gives book 1 and level 11 book 2.
    const int lastBook = (byLevel.rbegin()->first - 1) / levelsPerBook + 1;
    for (int book = 1; book <= lastBook; ++book) {
        BookDifficulty b;
        b.book = book;
        b.firstLevel = (book - 1) * levelsPerBook + 1;
        b.lastLevel = book * levelsPerBook;
        std::vector<const StageDifficulty*> members;
        for (int level = b.firstLevel; level <= b.lastLevel; ++level)
            if (auto it = byLevel.find(level); it != byLevel.end())
                members.push_back(it->second);
        if (static_cast<int>(members.size()) != levelsPerBook)
            continue;
        b.oneStroke = Median(members, &StageDifficulty::oneStroke);
        b.twoStrokes = Median(members, &StageDifficulty::twoStrokes);
        b.oneStrokeReach = Median(members, &StageDifficulty::oneStrokeReach);
        b.twoStrokesReach = Median(members, &StageDifficulty::twoStrokesReach);
        // A skipped book leaves a gap, so the last one kept may not be the direct predecessor.
        if (!books.empty() && books.back().book == book - 1 && books.back().oneStrokeReach &&
            b.oneStrokeReach)
            b.harderThanBefore = *b.oneStrokeReach < *books.back().oneStrokeReach;
        books.push_back(b);
    }
    return books;
}

}  // namespace app
