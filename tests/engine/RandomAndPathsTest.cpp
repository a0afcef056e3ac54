/*
 * Checks that a seeded random generator repeats itself and respects its ranges, and in what order
 * the data folder is chosen. The first test draws from three generators in step, two of them with
 * the same seed, so one loop shows both equality and difference. The second changes state shared
 * by the whole process, the environment and the current AppIdentity, so it saves both first and
 * puts them back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "engine/core/AppIdentity.h"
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
        // These results are dropped, but the draws keep b and c level with a. Without them the
        // next whole number from b would be compared with a later one from a.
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

// The folder is named after the program (AppIdentity): unnamed, the engine's tests see "app".
TEST(Paths, DataDirPrefersFlagThenXdgThenHomeNamedAfterTheProgram) {
    // Copies the value, since a later setenv may invalidate getenv's pointer; nullopt keeps "not
    // set" apart from "set but empty".
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto oldXdg = saved("XDG_DATA_HOME");
    const auto oldHome = saved("HOME");
    const AppIdentity before = AppIdentity::Current();
    const std::filesystem::path here = std::filesystem::current_path();
    for (const std::string name : {"app", "puzzle"}) {
        // "app" has to come first, because it relies on no name having been set yet.
        if (name != "app")
            AppIdentity::Set({name, "Puzzle"});
        setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
        setenv("HOME", "/tmp/home", 1);
        EXPECT_EQ(Paths::ResolveDataDir(std::string("/tmp/flag")), "/tmp/flag");
        EXPECT_EQ(Paths::ResolveDataDir(std::string()), "/tmp/xdg/" + name) << "empty flag";
        EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/tmp/xdg/" + name);
        setenv("XDG_DATA_HOME", "", 1);
        EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), "/tmp/home/.local/share/" + name);
        unsetenv("HOME");
        EXPECT_EQ(Paths::ResolveDataDir(std::nullopt), here / (name + "-data"));
    }
    AppIdentity::Set(before);
    for (auto [name, value] : {std::pair{"XDG_DATA_HOME", oldXdg}, std::pair{"HOME", oldHome}})
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
}
