#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/devtools/StageDocument.h"
#include "game/devtools/StageEditor.h"
#include "game/stage/StageCheck.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using Json = StageDocument::Json;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every shipped stage, opened and saved unchanged, is the same file byte for byte: the leading
// comment, the key order, the numbers as written and the template entries all survive.
TEST(StageDocument, EveryShippedStageSavesBackByteForByte) {
    int stages = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(LL_ASSETS_DIR) / "Prefabs" / "Stage")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadFile(entry.path());
        auto doc = StageDocument::Parse(text, entry.path().filename().string());
        ASSERT_TRUE(doc) << doc.error();
        EXPECT_FALSE(doc->leadingComment().empty());
        EXPECT_EQ(doc->Format(), text)
            << "not in the house style (docs/stage-format.md, \"The file the editor writes\"); "
               "the editor writes it so: lifelines edit --level N --replay "
               "tests/app/fixtures/edit_nothing.jsonl --save FILE";
        ++stages;
    }
    EXPECT_GE(stages, 10);
}

TEST(StageDocument, RefusesWhatItCouldNotSaveBack) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"// lead\n{\n  \"name\": \"A\", // trailing\n  \"children\": []\n}\n",
         "A.json:3: a comment inside the stage's JSON would be lost on save"},
        {"// lead\n{\n  \"name\": \"A\"\n  /* block */\n}\n", "A.json:4: a comment inside"},
        {"{\"name\": \"A\",}", "A.json: JSON syntax error"},
        {"[1, 2]", "A.json: a stage is one JSON object"},
    };
    for (const Case& c : cases) {
        auto doc = StageDocument::Parse(c.text, "A.json");
        ASSERT_FALSE(doc) << c.text;
        EXPECT_NE(doc.error().find(c.error), std::string::npos) << doc.error();
    }
}

TEST(StageDocument, UndoAndRedoWalkEveryStepBackAndForth) {
    StageDocument doc = StageDocument::New("Walk");
    const Json start = doc.json();
    for (int i = 0; i < 60; ++i) {
        Json next = doc.json();
        next["children"][0]["position"] = Json::array({i + 1, 0});
        doc.Change(next);
    }
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(doc.Undo()) << i;
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(doc.json(), start);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(doc.Redo()) << i;
    EXPECT_EQ(doc.json()["children"][0]["position"], Json::array({60, 0}));
    // A new change after an undo drops what redo would have brought back.
    doc.Undo();
    Json other = doc.json();
    other["name"] = "Other";
    doc.Change(other);
    EXPECT_FALSE(doc.Redo());
}

class StageEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& registry = engine::ComponentRegistry::Global();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        engine::Resources::SetRoot(LL_ASSETS_DIR);
        engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
        scene.CreateObject("Game")->AddComponent<GameManager>()->SetEnabled(false);
        editor = scene.CreateObject("Editor")->AddComponent<StageEditor>();
        editor->holder = scene.CreateObject("Stage");
    }
    void TearDown() override {
        engine::Paths::SetGeneratedDir({});
        engine::Resources::ResetRoot();
    }
    void OpenNew(const std::string& name) {
        editor->doc = StageDocument::New(name);
        ASSERT_TRUE(editor->Open()) << editor->message;
    }
    std::string Last(const std::string& group) const {
        for (const std::string& e : editor->Selectable())
            if (e.find(group) == 0)
                return e;
        return {};
    }

    engine::Scene scene;
    engine::HeadlessRunner runner{scene};
    StageEditor* editor = nullptr;
};

// A stage from nothing: walls, a spawner and a goal, snapped to the grid, which loads back as
// the same scene and passes the stage check.
TEST_F(StageEditorTest, BuildsAStageFromNothingThatLoadsAndPassesTheCheck) {
    OpenNew("Fresh");
    EXPECT_NE(editor->palette.size(), 0u);
    EXPECT_NE(std::find(editor->palette.begin(), editor->palette.end(), "Prefabs/Obstacle/Goal"),
              editor->palette.end());
    ASSERT_TRUE(editor->AddWall({-2.0f, -3.8f}, {-2.0f, 3.8f}));
    ASSERT_TRUE(editor->AddWall({2.0f, -3.8f}, {2.0f, 3.8f}));
    ASSERT_TRUE(editor->AddSpawner({0.01f, 3.02f}));
    ASSERT_TRUE(editor->AddObstacle("Prefabs/Obstacle/Goal", {0.52f, -3.0f}));
    EXPECT_EQ(editor->Selectable().size(), 4u);

    const Json& root = editor->doc.json();
    const Json& goal = root["children"][4]["children"][0];
    EXPECT_EQ(goal["template"], "Prefabs/Obstacle/Goal") << "the template stays a reference";
    EXPECT_FALSE(goal.contains("components"));
    EXPECT_EQ(goal["position"], Json::array({0.5, -3.0}));
    EXPECT_EQ(root["children"][3]["children"][0]["position"], Json::array({0.0, 3.0}));
    Vector2 a, b;
    ASSERT_TRUE(editor->WallEnds("/children/2/children/0", a, b));
    EXPECT_NEAR(a.x, -2.0f, 1e-4f);
    EXPECT_NEAR(a.y, -3.8f, 1e-4f);
    EXPECT_NEAR(b.y, 3.8f, 1e-4f);

    // Saved and read back: the same document, and a stage that loads as the one shown.
    const fs::path file = fs::temp_directory_path() / "lifelines-editor-fresh.json";
    ASSERT_TRUE(editor->Save(file.string())) << editor->message;
    const std::string saved = ReadFile(file);
    EXPECT_EQ(saved.rfind("// Fresh: made in the stage editor.\n{\n  \"name\": \"Fresh\",", 0), 0u)
        << saved.substr(0, 80);
    auto again = StageDocument::Parse(saved, "Fresh.json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->json(), editor->doc.json());
    auto t = engine::Template::TryParse(saved, "Prefabs/Stage/Fresh.json");
    ASSERT_TRUE(t) << t.error();
    engine::Object* loaded = engine::Instantiate(*t.value());
    ASSERT_NE(loaded, nullptr);
    // The same objects in the same places (the runners the spawners make differ by their
    // random faces, so the placed objects are compared).
    for (const char* path : {"Objects/Goal01", "Spawners/Spawner01", "Walls/Wall02"}) {
        const engine::Object* read = loaded->FindPath(path);
        const engine::Object* shown = editor->stage()->FindPath(path);
        ASSERT_TRUE(read && shown) << path;
        EXPECT_EQ(read->transform().position(), shown->transform().position()) << path;
        EXPECT_EQ(read->transform().rotation(), shown->transform().rotation()) << path;
    }
    EXPECT_TRUE(CheckStage(*loaded, "Fresh.json").empty());
    fs::remove(file);
}

TEST_F(StageEditorTest, MovesTurnsStretchesDuplicatesAndDeletesWithUndo) {
    OpenNew("Shapes");
    ASSERT_TRUE(editor->AddWall({-1.0f, 0.0f}, {1.0f, 0.0f}));
    const Json before = editor->doc.json();
    const std::string wall = "/children/2/children/0";
    ASSERT_EQ(editor->Pick({0.3f, 0.05f}), wall);
    EXPECT_EQ(editor->Pick({0.3f, 1.0f}), "");

    ASSERT_TRUE(editor->Move(wall, {0.512f, 1.0f}));
    EXPECT_NEAR(editor->WorldPosition(wall).x, 0.5f, 1e-5f);
    ASSERT_TRUE(editor->Rotate(wall, 90.4f));
    EXPECT_FLOAT_EQ(editor->WorldRotation(wall), 90.0f);
    Vector2 a, b;
    ASSERT_TRUE(editor->WallEnds(wall, a, b));
    EXPECT_NEAR(a.x, 0.5f, 1e-4f);
    EXPECT_NEAR(a.y, 0.0f, 1e-4f);
    EXPECT_NEAR(b.y, 2.0f, 1e-4f);
    ASSERT_TRUE(editor->StretchWall(wall, {0.5f, 0.0f}, {0.5f, 3.0f}));
    ASSERT_TRUE(editor->WallEnds(wall, a, b));
    EXPECT_NEAR(b.y, 3.0f, 1e-4f);
    const Json& bricks = editor->doc.json()["children"][2]["children"][0]["children"][0];
    EXPECT_EQ(bricks["components"][0]["size"][0], 7.5) << "the bricks follow the length";

    editor->snap = false;
    ASSERT_TRUE(editor->Duplicate(wall));
    EXPECT_EQ(editor->selected, "/children/2/children/1");
    EXPECT_EQ(editor->doc.json()["children"][2]["children"][1]["name"], "Wall02");
    ASSERT_TRUE(editor->Delete(wall));
    EXPECT_EQ(editor->Selectable().size(), 1u);

    // Five steps back is the stage as it was before any of them.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(editor->Undo()) << i;
    EXPECT_EQ(editor->doc.json(), before);
    ASSERT_TRUE(editor->Redo());
    EXPECT_NEAR(editor->WorldPosition(wall).x, 0.5f, 1e-5f);
}

// Point-placed entries (the shipped walls, pre-drawn lines) move by their points, and a shipped
// stage moved and moved back saves as it was.
TEST_F(StageEditorTest, ShippedStageEditedAndUndoneSavesUnchanged) {
    const fs::path file = fs::path(LL_ASSETS_DIR) / "Prefabs" / "Stage" / "Stage_001.json";
    const std::string text = ReadFile(file);
    auto doc = StageDocument::Parse(text, "Prefabs/Stage/Stage_001.json");
    ASSERT_TRUE(doc);
    editor->doc = std::move(doc.value());
    ASSERT_TRUE(editor->Open()) << editor->message;
    const std::string left = editor->Pick({-2.0f, 0.5f});
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(editor->Move(left, {-1.5f, 0.0f}));
    Vector2 a, b;
    ASSERT_TRUE(editor->WallEnds(left, a, b));
    EXPECT_NEAR(a.x, -1.5f, 1e-4f);
    EXPECT_NEAR(b.x, -1.5f, 1e-4f);
    ASSERT_TRUE(editor->AddLine({{-1.0f, 0.0f}, {0.0f, -0.5f}, {1.0f, 0.0f}}, true));
    EXPECT_NE(editor->doc.Format(), text);
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(editor->doc.Format(), text);
}

TEST_F(StageEditorTest, TheInspectorRefusesBadValuesWithTheReason) {
    OpenNew("Fields");
    ASSERT_TRUE(editor->AddObstacle("Prefabs/Obstacle/Goal", {0.0f, -3.0f}));
    ASSERT_TRUE(editor->AddSpawner({0.0f, 3.0f}));
    const std::string goal = "/children/4/children/0";
    const std::string spawner = "/children/3/children/0";
    ASSERT_TRUE(editor->SetField(goal, "Goal", "PassCount", 4));
    EXPECT_EQ(editor->doc.json()[Json::json_pointer(goal)]["overrides"]["Goal"]["PassCount"], 4);
    ASSERT_TRUE(editor->SetField(spawner, "SpawnManager", "Delay", 0.2));
    const Json good = editor->doc.json();
    const std::size_t steps = editor->doc.undoSteps();

    struct Case {
        std::string entry, component, field;
        Json value;
        const char* reason;
    };
    const Case cases[] = {
        {goal, "Goal", "PassCount", 0, "Goal.PassCount must be from 1 to 1000 runners"},
        {goal, "Goal", "PassCount", "five", "expected a whole number"},
        {spawner, "SpawnManager", "Delay", true, "expected a number"},
        {spawner, "SpawnManager", "Delay", 1000, "SpawnManager.Delay must be from 0 to 60"},
        {spawner, "SpawnManager", "Dealy", 1, "unknown field 'Dealy'"},
        {spawner, "Goal", "PassCount", 1, "has no Goal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.value.dump());
        EXPECT_FALSE(editor->SetField(c.entry, c.component, c.field, c.value));
        EXPECT_TRUE(editor->messageIsError);
        EXPECT_NE(editor->message.find(c.reason), std::string::npos) << editor->message;
        EXPECT_EQ(editor->doc.json(), good) << "a refused value changes nothing";
        EXPECT_EQ(editor->doc.undoSteps(), steps);
        EXPECT_FALSE(editor->doc.Redo());
    }
}

TEST_F(StageEditorTest, SaveRefusesAStageThatFailsTheCheck) {
    OpenNew("Broken");
    ASSERT_TRUE(editor->AddSpawner({0.0f, 3.0f}));
    Json next = editor->doc.json();
    next["components"][0]["BorderLine01"] = Json::array({2, 3.8});
    next["components"][0]["BorderLine02"] = Json::array({-2, -3.8});
    editor->doc.Change(next);
    ASSERT_TRUE(editor->Rebuild());
    const fs::path file = fs::temp_directory_path() / "lifelines-editor-broken.json";
    fs::remove(file);
    EXPECT_FALSE(editor->Save(file.string()));
    EXPECT_NE(editor->message.find("not saved: the stage fails the stage check"),
              std::string::npos);
    EXPECT_NE(editor->message.find("StageManager.BorderLine01"), std::string::npos)
        << editor->message;
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
