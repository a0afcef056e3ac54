/*
 * Checks that the random generator is repeatable and keeps to its ranges, and that the data
 * directory is chosen in a fixed order of sources. The path test changes the process environment
 * and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/core/Paths.h"
#include "engine/core/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceAndRangesStayInBounds) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        int x = a.Range(0, 100);
        EXPECT_EQ(x, b.Range(0, 100));
        differs |= x != c.Range(0, 100);
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 100);
        float f = a.Range(-2.0f, 2.0f);
        // The results are dropped, but the draws keep b and c level with a, so the next integers
        // are comparable.
        b.Range(-2.0f, 2.0f);
        c.Range(-2.0f, 2.0f);
        EXPECT_GE(f, -2.0f);
        EXPECT_LE(f, 2.0f);
    }
    EXPECT_TRUE(differs) << "another seed gives another sequence";

    std::set<int> seen;
    Random r(1);
    for (int i = 0; i < 400; ++i)
        seen.insert(r.Range(-3, 3));
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2})) << "max is exclusive, all values reached";
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Paths, DataDirPrefersFlagThenXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied to a string because setenv may invalidate the pointer that getenv returned.
    std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    // The flag's path is used as it is, while the XDG directory gets the subfolder lifelines.
    EXPECT_EQ(Paths::ResolveDataDir(std::string("/tmp/flag")), "/tmp/flag");
    EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/tmp/xdg/lifelines");
    setenv("XDG_DATA_HOME", "", 1);
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(Paths::ResolveDataDir(std::nullopt),
                  std::filesystem::path(home) / ".local/share/lifelines");
    }
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
