#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/BookDifficulty.h"

using namespace app;

namespace {

// Levels first..last, each with the same clear share and the reach given per level.
std::vector<StageDifficulty> Book(int first, const std::vector<double>& reach, double clears = 0) {
    std::vector<StageDifficulty> out;
    for (std::size_t i = 0; i < reach.size(); ++i)
        out.push_back({first + static_cast<int>(i), clears, clears, reach[i], reach[i] * 2});
    return out;
}

std::vector<StageDifficulty> Join(std::vector<std::vector<StageDifficulty>> parts) {
    std::vector<StageDifficulty> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(BookDifficulty, MediansOfWholeBooksOnly) {
    // Book 1 whole (an even count: the mean of the middle two), book 2 short of its last level.
    auto stages = Join({Book(1, {0.9, 0.1, 0.5, 0.2, 0.3, 0.8, 0.4, 0.6, 0.7, 0.0}, 0.05),
                        Book(11, {0.1, 0.1, 0.1})});
    auto books = BookDifficulties(stages);
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0].book, 1);
    EXPECT_EQ(books[0].firstLevel, 1);
    EXPECT_EQ(books[0].lastLevel, 10);
    EXPECT_DOUBLE_EQ(*books[0].oneStrokeReach, 0.45);
    EXPECT_DOUBLE_EQ(*books[0].twoStrokesReach, 0.9);
    EXPECT_DOUBLE_EQ(*books[0].oneStroke, 0.05);
    EXPECT_FALSE(books[0].harderThanBefore.has_value());

    // An odd book size takes the middle value; levels out of order are found by number.
    auto odd = Book(1, {0.3, 0.1, 0.2});
    std::swap(odd[0], odd[2]);
    auto small = BookDifficulties(odd, 3);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_DOUBLE_EQ(*small[0].oneStrokeReach, 0.2);
}

TEST(BookDifficulty, MedianOfAnyValues) {
    // Also balance's median clear time; the values come in any order.
    EXPECT_FALSE(MedianOf({}).has_value());
    EXPECT_DOUBLE_EQ(*MedianOf({7.0}), 7.0);
    EXPECT_DOUBLE_EQ(*MedianOf({9.0, 1.0, 5.0}), 5.0);
    EXPECT_DOUBLE_EQ(*MedianOf({9.0, 1.0, 4.0, 2.0}), 3.0);
}

TEST(BookDifficulty, EachBookIsComparedWithTheOneJustBefore) {
    struct Case {
        const char* what;
        std::vector<StageDifficulty> stages;
        std::vector<std::optional<bool>> harder;  // per book given
    };
    const std::vector<double> easy(10, 0.3), hard(10, 0.1), harder(10, 0.05);
    const std::vector<Case> cases = {
        {"each harder", Join({Book(1, easy), Book(11, hard), Book(21, harder)}), {{}, true, true}},
        {"a book easier than the one before",
         Join({Book(1, hard), Book(11, easy), Book(21, harder)}),
         {{}, false, true}},
        {"equal is not harder", Join({Book(1, hard), Book(11, hard)}), {{}, false}},
        // Book 2 is not whole, so book 3 has nothing just before it to be compared with.
        {"a gap", Join({Book(1, easy), Book(11, {0.1}), Book(21, hard)}), {{}, {}}},
    };
    for (const Case& c : cases) {
        auto books = BookDifficulties(c.stages);
        ASSERT_EQ(books.size(), c.harder.size()) << c.what;
        for (std::size_t i = 0; i < books.size(); ++i)
            EXPECT_EQ(books[i].harderThanBefore, c.harder[i])
                << c.what << ", book " << books[i].book;
    }
}

TEST(BookDifficulty, AStageWithoutFiguresLeavesTheBookUnranked) {
    // With no attempts played a stage has no shares: its book has no medians and is not ranked,
    // neither against the book before nor as the book before the next.
    auto stages =
        Join({Book(1, std::vector<double>(10, 0.3)), Book(11, std::vector<double>(10, 0.1)),
              Book(21, std::vector<double>(10, 0.05))});
    stages[14].oneStrokeReach.reset();
    stages[14].oneStroke.reset();
    auto books = BookDifficulties(stages);
    ASSERT_EQ(books.size(), 3u);
    EXPECT_FALSE(books[1].oneStrokeReach.has_value());
    EXPECT_FALSE(books[1].oneStroke.has_value());
    EXPECT_TRUE(books[1].twoStrokesReach.has_value());
    EXPECT_FALSE(books[1].harderThanBefore.has_value());
    EXPECT_FALSE(books[2].harderThanBefore.has_value());
    EXPECT_TRUE(BookDifficulties({}).empty());
}
