// Templates made to exhaust the loader (deep nesting, includes that multiply) and numbers a
// float cannot hold: each is refused with one message naming the file, and nothing crashes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "../render/RenderTestKit.h"
#include "TestComponents.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;
using namespace assets_test;

namespace {

// {"name": "Deep", "children": [{"name": "N", "children": [ ... ]}]}: `depth` objects in one
// chain.
std::string Chain(int depth) {
    // The text is built in loops, so the helper can reach 12,000 levels without recursing itself.
    // The root is level 1 and the loops add depth - 1 children: Chain(3) opens two objects named N
    // and closes both before the last brace.
    std::string text = R"({"name": "Deep")";
    for (int i = 1; i < depth; ++i)
        text += R"(, "children": [{"name": "N")";
    for (int i = 1; i < depth; ++i)
        text += "}]";
    return text + "}";
}

// Binary mode writes the text unchanged. The temporary stream is closed at the end of the
// statement, so the file is complete before a loader opens it.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The object itself counts as one level, so a leaf gives 1 and the result compares directly with
// the argument of Chain. It recurses once per level, so it suits trees that have passed the depth
// limit.
int Depth(const Object* o) {
    int deepest = 0;
    for (int i = 0; i < o->childCount(); ++i)
        deepest = std::max(deepest, Depth(o->GetChild(i)));
    return deepest + 1;
}

}  // namespace

using TemplateLimitsTest = AssetsTest;

TEST_F(TemplateLimitsTest, NestingDeeperThanTheLimitIsRefusedWithoutExhaustingTheStack) {
    Scene scene;
    {
        // The limit is inclusive: a chain of exactly MAX_DEPTH levels parses, and its instance has
        // every one of them.
        auto t = Template::TryParse(Chain(Template::MAX_DEPTH), "Deep.json");
        ASSERT_TRUE(t) << t.error();
        Object* root = Instantiate(*t.value());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Depth(root), Template::MAX_DEPTH);
    }
    // One level more, and the 12,000 levels that used to overflow the stack.
    for (int depth : {Template::MAX_DEPTH + 1, 12000}) {
        SCOPED_TRACE(depth);
        auto t = Template::TryParse(Chain(depth), "Deep.json");
        ASSERT_FALSE(t);
        // With 0 as the position, rfind can match only at the start, which makes this a
        // starts-with check.
        EXPECT_EQ(t.error().rfind("Deep.json: Deep/", 0), 0u) << t.error();
        EXPECT_NE(t.error().find("objects are nested deeper than 256 levels"), std::string::npos)
            << t.error();
        // At 12,000 levels the 11,999 steps of "/N" alone would take 23,998 characters, so the
        // location has to be cut short.
        EXPECT_LT(t.error().size(), 200u) << "one readable line, not the whole chain";
    }
}

TEST_F(TemplateLimitsTest, NestedTemplatesCountTowardsTheDepth) {
    // Nested templates are found by resource path, so this test needs real files and moves the
    // root to a temporary folder.
    render_test::TempDir dir;
    Resources::SetRoot(dir.path);
    // Inner is 200 deep; placing it 100 deep makes 300.
    WriteFile(dir.path / "Prefabs/Inner.json", Chain(200));
    std::string outer = Chain(100);
    // The pattern is 11 characters long, and rfind picks its last occurrence, the innermost
    // object. That object becomes an instance of Inner, so the nested depth is added below the
    // whole outer chain.
    outer.replace(outer.rfind(R"("name": "N")"), 11, R"("template": "Prefabs/Inner")");
    WriteFile(dir.path / "Prefabs/Outer.json", outer);
    // Inner loads on its own, so the refusal below is due to the two depths taken together.
    ASSERT_TRUE(Resources::TryLoadTemplate("Prefabs/Inner"));
    log::Capture logs;
    auto t = Resources::LoadTemplate("Prefabs/Outer");
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().rfind("Prefabs/Outer.json: ", 0), 0u) << t.error();
    EXPECT_NE(t.error().find("template 'Prefabs/Inner': objects are nested deeper than 256"),
              std::string::npos)
        << t.error();
    // The failure arises inside the nested template but is logged once, under the name of the
    // outer file.
    EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(TemplateLimitsTest, IncludesThatMultiplyAreRefusedPastTheObjectCap) {
    render_test::TempDir dir;
    Resources::SetRoot(dir.path);
    // Level 0 is ten objects; every further level holds ten copies of the one below, so level 7
    // would be ten million objects.
    std::string level0 = R"({"children": [)";
    // Nine named children and the unnamed root make the ten objects. The conditional puts a comma
    // before every child but the first.
    for (int i = 0; i < 9; ++i)
        level0 += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + "\"}";
    WriteFile(dir.path / "Prefabs/L0.json", level0 + "]}");
    // A file at this level holds its own root and ten instances of the level below, so its size is
    // ten times the previous one plus 1.
    for (int level = 1; level <= 7; ++level) {
        std::string text = R"({"children": [)";
        for (int i = 0; i < 10; ++i)
            text += std::string(i ? "," : "") + R"({"template": "Prefabs/L)" +
                    std::to_string(level - 1) + R"(", "name": "C)" + std::to_string(i) + "\"}";
        WriteFile(dir.path / ("Prefabs/L" + std::to_string(level) + ".json"), text + "]}");
    }
    // Level 3 (1,000 copies of level 0 and their parents) is fine.
    auto fine = Resources::TryLoadTemplate("Prefabs/L3");
    ASSERT_TRUE(fine) << fine.error();
    // Starting from 10, ten times the size plus 1 gives 101, 1011 and 10111. The next step,
    // 101111, would already pass the cap of 100000.
    EXPECT_EQ(fine.value()->nodes().size(), 10111u);

    // The time limit checks that loading stops once the cap is passed instead of building millions
    // of objects first. A steady clock is not moved by changes to the system time.
    auto started = std::chrono::steady_clock::now();
    log::Capture logs;
    auto t = Resources::LoadTemplate("Prefabs/L7");
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().find("would make more than 100000 objects"), std::string::npos)
        << t.error();
    EXPECT_EQ(t.error().rfind("Prefabs/L7.json: ", 0), 0u) << t.error();
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST_F(TemplateLimitsTest, NumbersBeyondTheFloatRangeAreRefusedNamingTheField) {
    struct Case {
        const char* entry;  // keys of the object "Wheel"
        const char* says;
    };
    // These numbers fit a double but exceed the largest float, about 3.403e38. The cases cover
    // single numbers, vectors, both forms of scale and elements of lists, where the index tells
    // which one is at fault.
    const Case cases[] = {
        {R"("position": [1e39, 0])", "Inline/Wheel: position: expected [x, y] or [x, y, z]"},
        {R"("rotation": -1e39)", "Inline/Wheel: rotation: expected a number"},
        {R"("scale": 1e39)", "Inline/Wheel: scale: expected a number"},
        {R"("scale": [1, 1e300])", "Inline/Wheel: scale: expected [x, y] or [x, y, z]"},
        {R"("components": [{"type": "Spinner", "speed": 3.5e38}])",
         "Inline/Wheel: Spinner.speed: expected a number"},
        {R"("components": [{"type": "Spinner", "pivot": [0, -1e39]}])",
         "Inline/Wheel: Spinner.pivot: expected [x, y]"},
        {R"("components": [{"type": "Spinner", "curve": [[0, 1], [1e39, 2]]}])",
         "Inline/Wheel: Spinner.curve[1]: expected a key"},
        {R"("components": [{"type": "Spinner", "points": [[0, 0], [1e39, 0]]}])",
         "Inline/Wheel: Spinner.points[1]: expected [x, y]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string text = std::string(R"({"children": [{"name": "Wheel", )") + c.entry + "}]}";
        auto t = Template::TryParse(text, "Inline.json");
        ASSERT_FALSE(t);
        // The location with its usual complaint and the remark about the range are searched for
        // separately, so the wording between them is left open.
        EXPECT_NE(t.error().find(std::string("Inline.json: ") + c.says), std::string::npos)
            << t.error();
        EXPECT_NE(t.error().find("is beyond the float range"), std::string::npos) << t.error();
    }
    // The largest floats are still numbers.
    auto t = Template::TryParse(
        R"({"scale": 3.4e38, "components": [{"type": "Spinner", "speed": -3.4e38}]})", "Big.json");
    ASSERT_TRUE(t) << t.error();
    // nodes()[0] is the root, and its scale was given as one number instead of a list.
    EXPECT_EQ(t.value()->nodes()[0].scale.x, 3.4e38f);
}
