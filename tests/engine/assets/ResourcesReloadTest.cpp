/*
 * Checks what happens to cached templates when a file they depend on changes. Every test gets its
 * own folder in which Outer places Stage and Stage places Goal, while Alone stands apart. Loading
 * Outer first fills the cache with the whole chain; the test then rewrites a file and calls Forget
 * or Reload. Results are read in two ways: by the speed that reaches a fresh copy, and by
 * comparing template pointers, which shows whether a cache entry was replaced.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;
namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

namespace {

// A stage placing an obstacle, an outer template placing the stage, and a template that places
// neither: what a level designer's edits touch.
class ResourcesReloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets_test::RegisterTestComponents();
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("ll-reload-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would otherwise mix its files
        // with these.
        fs::remove_all(dir);
        fs::create_directories(dir / "Prefabs/Obstacle");
        fs::create_directories(dir / "Prefabs/Stage");
        Obstacle(1.5f);
        Write("Prefabs/Stage/Stage.json",
              R"({"name": "Stage", "children": [{"template": "Prefabs/Obstacle/Goal"}]})");
        Write("Prefabs/Stage/Outer.json",
              R"({"name": "Outer", "children": [{"template": "Prefabs/Stage/Stage"}]})");
        Write("Prefabs/Stage/Alone.json", R"({"name": "Alone"})");
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        Resources::ResetRoot();
        fs::remove_all(dir);
    }

    void Write(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next load reads it.
        std::ofstream(dir / path, std::ios::binary | std::ios::trunc) << text;
    }
    void Obstacle(float speed) {
        Write("Prefabs/Obstacle/Goal.json",
              R"({"name": "Goal", "components": [{"type": "Spinner", "speed": )" +
                  std::to_string(speed) + "}]}");
    }
    // The goal's speed in a fresh copy of the cached template at `path`.
    float SpeedIn(const std::string& path) {
        auto t = Resources::LoadTemplate(path);
        EXPECT_TRUE(t) << t.error();
        if (!t)
            return -1.0f;
        Scene scene;
        Object* o = Instantiate(*t.value());
        auto* spinner = o ? o->GetComponentInChildren<assets_test::Spinner>() : nullptr;
        // -1 stands for a copy or Spinner that could not be had; the tests use positive speeds, so
        // it cannot pass for a real one.
        return spinner ? spinner->speed : -1.0f;
    }
    // Loads the template if it is not cached yet. Holding the returned pointer keeps the old
    // template alive, so a new one cannot land on its address and look unchanged.
    std::shared_ptr<const Template> Cached(const std::string& path) {
        auto t = Resources::LoadTemplate(path);
        return t ? t.value() : nullptr;
    }

    fs::path dir;
};

TEST_F(ResourcesReloadTest, ForgettingAFileForgetsTheTemplatesThatPlaceIt) {
    ASSERT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Outer"), 1.5f);
    ASSERT_TRUE(Cached("Prefabs/Stage/Alone"));
    // The path may carry its ".json" ending, but the names returned do not. The forgotten file
    // comes first, then the templates that place it, from the inside out: Stage directly, Outer
    // through Stage.
    EXPECT_EQ(Resources::Forget("Prefabs/Obstacle/Goal.json"),
              (Paths{"Prefabs/Obstacle/Goal", "Prefabs/Stage/Stage", "Prefabs/Stage/Outer"}));
    EXPECT_FALSE(Resources::IsCached("Prefabs/Stage/Outer"));
    EXPECT_TRUE(Resources::IsCached("Prefabs/Stage/Alone"));
    Obstacle(4.0f);
    EXPECT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Outer"), 4.0f) << "read from the files again";
    // A path that is not in the cache gives an empty list, not an error.
    EXPECT_TRUE(Resources::Forget("Prefabs/Nothing/Here").empty());
}

TEST_F(ResourcesReloadTest, AReloadReplacesTheFileAndEveryTemplateThatPlacesIt) {
    ASSERT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Outer"), 1.5f);
    // Kept to show below that the reload left this template as the very same object, not an equal
    // copy.
    auto alone = Cached("Prefabs/Stage/Alone");
    Obstacle(3.0f);
    auto reloaded = Resources::Reload("Prefabs/Obstacle/Goal");
    ASSERT_TRUE(reloaded) << reloaded.error();
    EXPECT_EQ(reloaded.value(),
              (Paths{"Prefabs/Obstacle/Goal", "Prefabs/Stage/Stage", "Prefabs/Stage/Outer"}));
    EXPECT_TRUE(Resources::IsCached("Prefabs/Stage/Outer")) << "loaded again at once";
    EXPECT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Stage"), 3.0f);
    EXPECT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Outer"), 3.0f);
    EXPECT_EQ(Cached("Prefabs/Stage/Alone"), alone) << "what does not place it is kept";

    // Twice in a row: the new versions know what they place too.
    Obstacle(5.0f);
    ASSERT_TRUE(Resources::Reload("Prefabs/Obstacle/Goal"));
    EXPECT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Outer"), 5.0f);
}

TEST_F(ResourcesReloadTest, AFileThatNoLongerLoadsLeavesTheCacheAsItWas) {
    ASSERT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Outer"), 1.5f);
    auto goal = Cached("Prefabs/Obstacle/Goal");
    auto outer = Cached("Prefabs/Stage/Outer");
    struct Case {
        const char* what;
        const char* file;
        std::string text;  // empty: the file is removed
        const char* error;
    };
    // Every case rewrites or removes the whole Goal file, so none builds on the one before. They
    // can run in a row because a failed reload must leave the cache untouched.
    const Case cases[] = {
        {"not JSON", "Prefabs/Obstacle/Goal.json", R"({"name": "Goal", )", "Goal.json"},
        {"an unknown field", "Prefabs/Obstacle/Goal.json",
         R"({"name": "Goal", "components": [{"type": "Spinner", "sped": 2}]})", "sped"},
        {"removed", "Prefabs/Obstacle/Goal.json", "", "not found"},
        // The obstacle loads, but the stage that places it no longer does with it.
        {"a stage override the new obstacle lacks", "Prefabs/Obstacle/Goal.json",
         R"({"name": "Goal", "components": [{"type": "Marker", "id": 1}]})", "Spinner"},
    };
    // The stage now overrides a Spinner field, so it depends on the obstacle having a Spinner. The
    // last case relies on this: its Goal has a Marker alone and loads, but the stage cannot be
    // built on it.
    Write("Prefabs/Stage/Stage.json",
          R"({"name": "Stage", "children": [{"template": "Prefabs/Obstacle/Goal",
              "overrides": {"Spinner": {"turns": 2}}}]})");
    ASSERT_TRUE(Resources::Reload("Prefabs/Stage/Stage"));
    // Fetched again because reloading the stage also replaces Outer, so the pointer taken above is
    // no longer the cached one.
    goal = Cached("Prefabs/Obstacle/Goal");
    outer = Cached("Prefabs/Stage/Outer");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text.empty())
            fs::remove(dir / c.file);
        else
            Write(c.file, c.text);
        log::Capture logs;
        auto reloaded = Resources::Reload("Prefabs/Obstacle/Goal");
        ASSERT_FALSE(reloaded);
        EXPECT_NE(reloaded.error().find(c.error), std::string::npos) << reloaded.error();
        EXPECT_TRUE(logs.lines().empty()) << "the caller says it, once";
        // The swap is all or nothing. In the last case the new Goal is valid by itself, yet it
        // must not enter the cache while the stage that places it fails.
        EXPECT_EQ(Cached("Prefabs/Obstacle/Goal"), goal);
        EXPECT_EQ(Cached("Prefabs/Stage/Outer"), outer);
        EXPECT_FLOAT_EQ(SpeedIn("Prefabs/Stage/Outer"), 1.5f) << "the old version plays on";
    }
}

}  // namespace
