/*
 * Checks the stage editor from its document up to its panel. The document tests parse, change and
 * format stage JSON with undo and redo; the editor tests place and alter objects in a scene and
 * compare the JSON, the world positions and the saved file; the panel tests send the same kinds of
 * edit as queued keys and pointer events, one frame at a time. Entries are named by JSON pointers
 * into the document, so adding or deleting changes what a path stands for. An edit that is refused
 * must leave the JSON and the undo count as they were.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
#include "engine/input/Input.h"
#include "engine/services/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/devtools/StageDocument.h"
#include "game/devtools/StageEditor.h"
#include "game/devtools/StageEditorPanel.h"
#include "game/devtools/StageTableRows.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/stage/StageCheck.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using Json = StageDocument::Json;

// Opened in binary so that line endings are not translated; the callers compare files byte for
// byte.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every shipped stage, opened and saved unchanged, is the same file byte for byte: the leading
// comment, the key order, the numbers as written and the template entries all survive.
TEST(StageDocument, EveryShippedStageSavesBackByteForByte) {
    // Counted so that an empty folder cannot pass: the loop would then check nothing.
    int stages = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(LL_ASSETS_DIR) / "Prefabs" / "Stage")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = ReadFile(entry.path());
        auto doc = StageDocument::Parse(text, entry.path().filename().string());
        // Must stop here on failure, since the lines below use the parsed document.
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
    // Each pass stores a different position, so each Change is a step of its own: 60 undos lead
    // back to the start, a 61st is refused, and 60 redos end at position 60.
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
    // The undo above left one step to redo, so the refusal below shows that Change dropped it and
    // not that there was nothing to redo.
    Json other = doc.json();
    other["name"] = "Other";
    doc.Change(other);
    EXPECT_FALSE(doc.Redo());
}

// Puts an editor in a scene of its own, with the component types registered and the shipped assets
// as root. Each test opens a document with OpenNew, or sets one itself and calls Open. The groups
// of a new stage sit at set places under the root: 0 the ground, 2 the walls, 3 the spawners, 4
// the obstacles and 5 the lines, with the erasable lines coming at 6.
class StageEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The types are registered before anything is opened, because loading a stage looks its
        // components up by name.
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
        // The generated folder and the assets root are process-wide, so they are put back for the
        // tests that follow; the rows test relies on this after pointing the root at its own copy.
        engine::Paths::SetGeneratedDir({});
        engine::Resources::ResetRoot();
    }
    // Setting the document is not enough: Open then makes the scene objects from it, and its
    // message says why when it fails.
    void OpenNew(const std::string& name) {
        editor->doc = StageDocument::New(name);
        ASSERT_TRUE(editor->Open()) << editor->message;
    }
    // Gives the first selectable path that begins with this text, or an empty string. The tests
    // call it when the group holds a single entry, so that entry is the one they have just added.
    std::string Last(const std::string& group) const {
        for (const std::string& e : editor->Selectable())
            if (e.find(group) == 0)
                return e;
        return {};
    }

    engine::Scene scene;
    // Holds on to the scene, so it is declared after it: members are made in the order they are
    // declared.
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
    // Off the grid on purpose: 0.01 and 3.02 are stored as 0.0 and 3.0, and the goal's 0.52 below
    // as 0.5.
    ASSERT_TRUE(editor->AddSpawner({0.01f, 3.02f}));
    ASSERT_TRUE(editor->AddObstacle("Prefabs/Obstacle/Goal", {0.52f, -3.0f}));
    EXPECT_EQ(editor->Selectable().size(), 4u);

    // These are references into the editor's document and are read before any further edit, which
    // could replace what they refer to.
    const Json& root = editor->doc.json();
    const Json& goal = root["children"][4]["children"][0];
    EXPECT_EQ(goal["template"], "Prefabs/Obstacle/Goal") << "the template stays a reference";
    // A placed obstacle keeps only its template's name and its own position; had the components
    // been copied in, later edits to the template would not reach this stage.
    EXPECT_FALSE(goal.contains("components"));
    EXPECT_EQ(goal["position"], Json::array({0.5, -3.0}));
    EXPECT_EQ(root["children"][3]["children"][0]["position"], Json::array({0.0, 3.0}));
    Vector2 a, b;
    // The ends are worked out from the wall's entry, not stored as given, so they are compared
    // with a small tolerance.
    ASSERT_TRUE(editor->WallEnds("/children/2/children/0", a, b));
    EXPECT_NEAR(a.x, -2.0f, 1e-4f);
    EXPECT_NEAR(a.y, -3.8f, 1e-4f);
    EXPECT_NEAR(b.y, 3.8f, 1e-4f);

    // Saved and read back: the same document, and a stage that loads as the one shown.
    const fs::path file = fs::temp_directory_path() / "lifelines-editor-fresh.json";
    ASSERT_TRUE(editor->Save(file.string())) << editor->message;
    const std::string saved = ReadFile(file);
    // A search held to position 0 is a test of how the file begins: the comment line first, then
    // the name as the first key.
    EXPECT_EQ(saved.rfind("// Fresh: made in the stage editor.\n{\n  \"name\": \"Fresh\",", 0), 0u)
        << saved.substr(0, 80);
    auto again = StageDocument::Parse(saved, "Fresh.json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->json(), editor->doc.json());
    // The saved text is read a second time by the engine's own template loader, since a document
    // that the editor can read back need not be one the game can load.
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
    // The check is run on the objects loaded from the file, so it covers what was written and not
    // only what the editor shows.
    EXPECT_TRUE(CheckStage(*loaded, "Fresh.json").empty());
    fs::remove(file);
}

TEST_F(StageEditorTest, MovesTurnsStretchesDuplicatesAndDeletesWithUndo) {
    OpenNew("Shapes");
    ASSERT_TRUE(editor->AddWall({-1.0f, 0.0f}, {1.0f, 0.0f}));
    const Json before = editor->doc.json();
    const std::string wall = "/children/2/children/0";
    // The wall lies along y = 0, so a point 0.05 off it still hits, while one 1.0 away gives an
    // empty path.
    ASSERT_EQ(editor->Pick({0.3f, 0.05f}), wall);
    EXPECT_EQ(editor->Pick({0.3f, 1.0f}), "");

    // Takes the new position, not a distance: the wall's centre goes to (0.512, 1.0) and snaps to
    // (0.5, 1.0).
    ASSERT_TRUE(editor->Move(wall, {0.512f, 1.0f}));
    EXPECT_NEAR(editor->WorldPosition(wall).x, 0.5f, 1e-5f);
    // The angle snaps too, from 90.4 to 90. The wall is 2.0 long, so once upright around (0.5,
    // 1.0) its ends are at y = 0 and y = 2, as checked below.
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
    // The drawn bricks are a child of the wall with a size of their own. For a length of 3.0 the
    // size is 7.5, or 2.5 for each world unit, and it must change along with the wall.
    const Json& bricks = editor->doc.json()["children"][2]["children"][0]["children"][0];
    EXPECT_EQ(bricks["components"][0]["size"][0], 7.5) << "the bricks follow the length";

    editor->snap = false;
    ASSERT_TRUE(editor->Duplicate(wall));
    // The copy becomes the selection and takes the next free number in its name.
    EXPECT_EQ(editor->selected, "/children/2/children/1");
    EXPECT_EQ(editor->doc.json()["children"][2]["children"][1]["name"], "Wall02");
    // Takes out the first of the two walls, so one entry is left. Paths are positions in the list,
    // so the old path no longer stands for the wall it named before.
    ASSERT_TRUE(editor->Delete(wall));
    EXPECT_EQ(editor->Selectable().size(), 1u);

    // Five steps back is the stage as it was before any of them.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(editor->Undo()) << i;
    // The five steps are the move, the turn, the stretch, the copy and the deletion, each one undo
    // step. The redo that follows brings back only the first, so the wall is at x = 0.5 again.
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
    // The parsed document is moved into the editor, so the local one must not be used after this;
    // the original text is kept for the comparison at the end.
    editor->doc = std::move(doc.value());
    ASSERT_TRUE(editor->Open()) << editor->message;
    // Found by a point on it and not by a fixed path, so the test does not depend on the order of
    // the walls in the file.
    const std::string left = editor->Pick({-2.0f, 0.5f});
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(editor->Move(left, {-1.5f, 0.0f}));
    Vector2 a, b;
    ASSERT_TRUE(editor->WallEnds(left, a, b));
    EXPECT_NEAR(a.x, -1.5f, 1e-4f);
    EXPECT_NEAR(b.x, -1.5f, 1e-4f);
    ASSERT_TRUE(editor->AddLine({{-1.0f, 0.0f}, {0.0f, -0.5f}, {1.0f, 0.0f}}, true));
    EXPECT_NE(editor->doc.Format(), text);
    // One undo for the line and one for the move. The text is compared, not only the values, so
    // the way numbers are written must come back as well.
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
    // The goal comes from a template, so its new value is kept under the entry's overrides, by
    // component and then field. The template file is not touched.
    ASSERT_TRUE(editor->SetField(goal, "Goal", "PassCount", 4));
    EXPECT_EQ(editor->doc.json()[Json::json_pointer(goal)]["overrides"]["Goal"]["PassCount"], 4);
    ASSERT_TRUE(editor->SetField(spawner, "SpawnManager", "Delay", 0.2));
    const Json good = editor->doc.json();
    // Taken after the two good edits; the refusals below are measured against this count and the
    // JSON above.
    const std::size_t steps = editor->doc.undoSteps();

    struct Case {
        std::string entry, component, field;
        Json value;
        const char* reason;
    };
    // Covers a value out of range, a value of the wrong type, a field name the component does not
    // have, and a component the entry does not have. Each message must say which it was.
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
        // Nothing to redo either, so a refused value was not applied and then undone behind the
        // scenes.
        EXPECT_FALSE(editor->doc.Redo());
    }
}

TEST_F(StageEditorTest, SaveRefusesAStageThatFailsTheCheck) {
    OpenNew("Broken");
    ASSERT_TRUE(editor->AddSpawner({0.0f, 3.0f}));
    Json next = editor->doc.json();
    // The two corners are swapped: the first is to the right of and above the second. The JSON is
    // still sound, so Rebuild succeeds and only the stage check can object.
    next["components"][0]["BorderLine01"] = Json::array({2, 3.8});
    next["components"][0]["BorderLine02"] = Json::array({-2, -3.8});
    editor->doc.Change(next);
    ASSERT_TRUE(editor->Rebuild());
    const fs::path file = fs::temp_directory_path() / "lifelines-editor-broken.json";
    // Clears what an earlier run may have left, so that the file's absence at the end shows that
    // this Save wrote nothing.
    fs::remove(file);
    EXPECT_FALSE(editor->Save(file.string()));
    EXPECT_NE(editor->message.find("not saved: the stage fails the stage check"),
              std::string::npos);
    EXPECT_NE(editor->message.find("StageManager.BorderLine01"), std::string::npos)
        << editor->message;
    EXPECT_FALSE(fs::exists(file));
}

// The editor with its screen, driven through the engine's input as a window or a recorded run
// drives it: keys, and presses on the inspector's rows.
class StageEditorPanelTest : public StageEditorTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because it makes the editor. A stage is then opened before
        // the panel is built on that editor, and one frame is run so the panel is laid out before
        // a test asks where its rows are.
        StageEditorTest::SetUp();
        engine::Screen::ResetCurrent();
        // The reference width of the canvas is 900, so one pixel is one canvas unit and the drag
        // distances below can be read directly.
        ASSERT_TRUE(engine::Screen::Current().SetSize(900, 1600));
        engine::Input::Instance().Reset();
        // Makes the shared input part of the scene's frame; the tests queue events and then run a
        // frame to have them handled.
        scene.AddSystem(&engine::Input::Instance());
        ui.Install(scene, nullptr);
        OpenNew("Panel");
        panel = StageEditorPanel::Build(scene, *editor);
        runner.RunFrames(1);
    }
    void TearDown() override {
        // The panel's own process-wide state is cleared first and the base's after it, the reverse
        // of SetUp.
        engine::Input::Instance().Reset();
        engine::Input::SetPointerOverUIHook({});
        engine::Screen::ResetCurrent();
        StageEditorTest::TearDown();
    }
    // The inspector's row showing that field ("SpawnManager.Delay", "SpawnData[0].CreateCount").
    int RowOf(const std::string& label) const {
        // The index counts through all the fields of the selection, over all pages, and is -1 when
        // none has that label. It equals the row on the screen only while the first page is shown.
        for (std::size_t i = 0; i < panel->shown().size(); ++i)
            if (panel->shown()[i].Label() == label)
                return static_cast<int>(i);
        return -1;
    }
    // Gives the middle of a row in screen pixels, the units pointer events use. The row must be
    // one of the panel's buttons; there is no range check here.
    Vector2 RowCentre(int row) const {
        auto* rect = panel->rowButtons[static_cast<std::size_t>(row)]
                         ->object()
                         .GetComponent<engine::ui::RectTransform>();
        const auto* canvas = panel->object().GetComponent<engine::ui::Canvas>();
        const engine::RectF r = canvas->CanvasToScreen(rect->CanvasRect());
        return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    // Clicks a row as a pointer would, with the press and the release in separate frames so that
    // each is handled on its own.
    void Press(const std::string& label) {
        const int row = RowOf(label);
        ASSERT_GE(row, 0) << label;
        const Vector2 at = RowCentre(row);
        engine::Input::QueueEvent({engine::InputEvent::Kind::PointerDown, 0, at.x, at.y});
        runner.RunFrames(1);
        engine::Input::QueueEvent({engine::InputEvent::Kind::PointerUp, 0, at.x, at.y});
        runner.RunFrames(1);
    }
    void Keys(const std::string& keys) {
        for (char c : keys) {
            // Three characters stand for keys that have no handy letter: a newline is Enter, '<'
            // is Backspace and '!' is Escape. Each key gets its own frame.
            const int code = c == '\n'  ? engine::InputEvent::KEY_ENTER
                             : c == '<' ? engine::InputEvent::KEY_BACKSPACE
                             : c == '!' ? engine::InputEvent::KEY_ESCAPE
                                        : c;
            engine::Input::QueueEvent({engine::InputEvent::Kind::Key, code, 0.0f, 0.0f});
            runner.RunFrames(1);
        }
    }
    // Reads the first component of the first spawner straight from the document. The reference is
    // fetched anew for each check because an edit may replace the JSON behind it.
    const Json& Spawner() const {
        return editor->doc.json()["children"][3]["children"][0]["components"][0];
    }

    engine::ui::UiSystem ui;
    StageEditorPanel* panel = nullptr;
};

TEST_F(StageEditorPanelTest, NumbersAreTypedAndRefusedWithTheirReason) {
    ASSERT_TRUE(editor->AddSpawner({0.0f, 3.0f}));
    editor->selected = Last("/children/3");
    runner.RunFrames(1);
    Press("SpawnManager.Delay");
    Keys("19<.5\n");  // "19", a character back, ".5": 1.5
    EXPECT_EQ(Spawner()["Delay"], 1.5);
    EXPECT_FALSE(editor->keysTaken) << "Enter ends the typing";

    const Json good = editor->doc.json();
    const std::size_t steps = editor->doc.undoSteps();
    struct Case {
        const char* keys;
        const char* reason;
    };
    const Case refused[] = {
        {"999\n", "SpawnManager.Delay must be from 0 to 60"},
        {"-.\n", "'-.' is not a number"},
        {"1..2\n", "'1..2' is not a number"},
    };
    // The row is not pressed again between the cases: it stays picked after Enter, so the next
    // digits go to it. The messages quote only the new text, '-.' and not '999-.', so what was
    // typed before a refusal is gone.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.keys);
        Keys(c.keys);
        EXPECT_TRUE(editor->messageIsError);
        EXPECT_NE(editor->message.find(c.reason), std::string::npos) << editor->message;
        EXPECT_EQ(editor->doc.json(), good);
        EXPECT_EQ(editor->doc.undoSteps(), steps);
    }
    // Escape drops what was typed and keeps the selection; the editor's keys work again.
    Keys("7!");
    EXPECT_EQ(editor->doc.json(), good);
    EXPECT_FALSE(editor->selected.empty());
    // While a number is typed the keys belong to the row. Here z reaches the editor and undoes the
    // one accepted value; a default is given for the field in case the undone entry does not store
    // it.
    Keys("z");
    EXPECT_NE(Spawner().value("Delay", 0.0), 1.5) << "z undoes once the typing is over";
}

TEST_F(StageEditorPanelTest, ADragOnANumberIsOneStepAndListsTakeAndLoseEntries) {
    ASSERT_TRUE(editor->AddSpawner({0.0f, 3.0f}));
    editor->selected = Last("/children/3");
    runner.RunFrames(1);
    const std::size_t steps = editor->doc.undoSteps();
    const int row = RowOf("SpawnManager.StartDelay");
    ASSERT_GE(row, 0);
    const Vector2 at = RowCentre(row);
    // 60 canvas units to the right (the screen is the 900-wide reference): six steps of 0.05.
    engine::Input::QueueEvent({engine::InputEvent::Kind::PointerDown, 0, at.x, at.y});
    // The press gets its own frame, so the row is already held when the first move arrives.
    runner.RunFrames(1);
    // Each frame moves 10 units further, which is one step of 0.05. Six of them add 0.3, taking
    // the delay from 0.5 to 0.8.
    for (int i = 1; i <= 6; ++i) {
        engine::Input::QueueEvent(
            {engine::InputEvent::Kind::PointerMove, 0, at.x + 10.0f * i, at.y});
        runner.RunFrames(1);
    }
    engine::Input::QueueEvent({engine::InputEvent::Kind::PointerUp, 0, at.x + 60.0f, at.y});
    runner.RunFrames(2);
    EXPECT_NEAR(Spawner()["StartDelay"].get<double>(), 0.8, 1e-9);
    // The value changes along the way, yet the whole drag must count once, so that a single undo
    // goes back to 0.5 and not to the step before the last.
    EXPECT_EQ(editor->doc.undoSteps(), steps + 1) << "a drag is one undo step";
    ASSERT_TRUE(editor->Undo());
    EXPECT_NEAR(Spawner()["StartDelay"].get<double>(), 0.5, 1e-9);

    // The spawner's rows: '+' copies the last, '-' takes the last off; a member row is typed.
    editor->selected = Last("/children/3");
    runner.RunFrames(1);
    // Pressing the list's own row makes it the target of '+' and '-'; pressing one of its members,
    // as below, makes the keys type a number.
    Press("SpawnManager.SpawnData");
    Keys("+");
    ASSERT_EQ(Spawner()["SpawnData"].size(), 2u);
    Press("SpawnManager.SpawnData[1].CreateCount");
    Keys("25\n");
    // The new entry began as a copy of the first, which must still hold 10: the two share nothing
    // once the copy is made.
    EXPECT_EQ(Spawner()["SpawnData"][1]["CreateCount"], 25);
    EXPECT_EQ(Spawner()["SpawnData"][0]["CreateCount"], 10);
    Keys("2000\n");
    // 2000 is refused and the message names the field; the entry keeps its 25. No press is needed
    // before it, as the row is still picked.
    EXPECT_NE(editor->message.find("CreateCount"), std::string::npos) << editor->message;
    EXPECT_EQ(Spawner()["SpawnData"][1]["CreateCount"], 25);
    Press("SpawnManager.SpawnData");
    Keys("-");
    EXPECT_EQ(Spawner()["SpawnData"].size(), 1u);
}

// The stage's own settings are a palette entry: its controller's fields and its ground, edited
// in the inspector like any object's.
TEST_F(StageEditorPanelTest, TheStagesOwnSettingsAndItsGround) {
    // The panel's objects are found by path, so renaming them in the panel means changing these
    // tests too.
    const engine::Object* cell = scene.Find("EditorPanel")->FindPath("Safe/Palette_stage");
    ASSERT_NE(cell, nullptr);
    cell->GetComponent<engine::ui::Button>()->onClick.Invoke();
    runner.RunFrames(1);
    ASSERT_EQ(editor->selected, StageEditor::STAGE);
    // Returns a copy of the stage's first component at each call, so a check after an edit sees
    // the new state and holds no reference that the edit could spoil.
    auto manager = [this] { return editor->doc.json()["components"][0]; };
    for (const char* flag : {"ZombieMap", "PencilStart"}) {
        SCOPED_TRACE(flag);
        const int row = RowOf(std::string("StageManager.") + flag);
        ASSERT_GE(row, 0);
        // The flag's present value is read from the row, and one press must turn it over. It is
        // also the default in the check below, so a flag missing from the JSON fails instead of
        // passing by luck.
        const bool was = panel->shown()[static_cast<std::size_t>(row)].value.get<bool>();
        Press(std::string("StageManager.") + flag);
        EXPECT_EQ(manager().value(flag, was), !was);
    }
    // The rows for a corner are its separate numbers: [0] is x, so typing -1.9 leaves the y of
    // -3.8 alone.
    Press("StageManager.BorderLine01[0]");
    Keys("-1.9\n");
    EXPECT_EQ(manager()["BorderLine01"], Json::array({-1.9, -3.8}));
    // The corners' order is the stage check's: a field whose left is right of its right is
    // refused, and says so.
    Keys("3\n");
    // The 3 puts the left edge to the right of the right one. The number is valid by itself, so
    // only the rule across both corners can refuse it.
    EXPECT_NE(editor->message.find("BorderLine"), std::string::npos) << editor->message;
    EXPECT_EQ(manager()["BorderLine01"], Json::array({-1.9, -3.8}));

    ASSERT_EQ(editor->Ground(), "Background_01");
    ASSERT_GE(editor->Grounds().size(), 4u);
    // A press on this row steps to the next ground in the list; the atlas named in the document
    // must follow, as checked below.
    Press("ground");
    EXPECT_EQ(editor->Ground(), "Background_02");
    const Json& background = editor->doc.json()["children"][0]["components"][0];
    EXPECT_EQ(background["atlas"], "Image/Backgrounds/Background_02.json");
    // A ground that is not among the known ones is refused with an error message.
    EXPECT_FALSE(editor->SetGround("Background_99"));
    EXPECT_TRUE(editor->messageIsError);
}

// More fields than rows: the title turns the page, and a row then stands for its page's field.
TEST_F(StageEditorPanelTest, ALongInspectorTurnsItsPages) {
    ASSERT_TRUE(editor->AddObstacle("Prefabs/Obstacle/Press", {0.0f, 0.0f}));
    editor->selected = Last("/children/4");
    runner.RunFrames(1);
    // The rows are a fixed set of text lines, while shown() holds all the fields, which is why the
    // two counts can differ.
    const std::size_t rowsShown = panel->rows.size();
    ASSERT_GT(panel->shown().size(), rowsShown) << "the press has more fields than a page";
    EXPECT_NE(panel->title->text.find("fields 1-" + std::to_string(rowsShown)), std::string::npos)
        << panel->title->text;
    scene.Find("EditorPanel")
        ->FindPath("Safe/Inspector/Title")
        ->GetComponent<engine::ui::Button>()
        ->onClick.Invoke();
    runner.RunFrames(1);
    // First is the index of the field in the top row. With, say, 12 rows the first page covers
    // fields 0 to 11 and the second starts at 12.
    EXPECT_EQ(panel->First(), rowsShown);
    const StageEditorPanel::Row& first = panel->shown()[rowsShown];
    EXPECT_NE(panel->rows[0]->text.find(first.Label()), std::string::npos) << panel->rows[0]->text;
    // Row 0 of the second page must pick the field at First plus 0, not the field at index 0.
    panel->PressRow(0);
    EXPECT_TRUE(panel->picked);
    EXPECT_TRUE(panel->pick.SameField(first));
    // The last page turns back to the first; another selection starts on the first.
    while (panel->First() != 0) {
        panel->NextPage();
        runner.RunFrames(1);
    }
    // Moves off the first page before the selection is cleared, so the zero below comes from the
    // change of selection and not from already being there.
    panel->NextPage();
    editor->selected.clear();
    runner.RunFrames(1);
    EXPECT_EQ(panel->First(), 0u);
}

// An area (a box trigger: a river, a goal) scales by the square handle at its box's corner,
// through its entry's scale, turned with it; the template stays a reference.
TEST_F(StageEditorPanelTest, AreasScaleByTheirCornerHandle) {
    // Snapping is off so that the corner positions below are used exactly as given.
    editor->snap = false;
    ASSERT_TRUE(editor->AddObstacle("Prefabs/Obstacle/River", {0.0f, 0.0f}));
    const std::string river = Last("/children/4");
    Vector2 corner;
    ASSERT_TRUE(editor->AreaCorner(river, corner));
    EXPECT_NEAR(corner.x, 2.24f, 1e-4f);
    EXPECT_NEAR(corner.y, 0.28f, 1e-4f);
    // Takes the point where the corner should be. From (2.24, 0.28) to (1.12, 0.56) is half the
    // width and twice the height, hence a scale of 0.5 by 2.0.
    ASSERT_TRUE(editor->ScaleArea(river, {1.12f, 0.56f}));
    const Json& entry = editor->doc.json()[Json::json_pointer(river)];
    EXPECT_EQ(entry["scale"], Json::array({0.5, 2.0}));
    EXPECT_EQ(entry["template"], "Prefabs/Obstacle/River");
    EXPECT_FALSE(entry.contains("components"));

    // Turned a quarter, its corner turns too, and a drag on the handle (the editor's pointer,
    // here without a camera: screen points are world points) scales it in its own frame.
    ASSERT_TRUE(editor->Rotate(river, 90.0f));
    // The scaled corner (1.12, 0.56), turned by 90 degrees, lands at (-0.56, 1.12). The handle is
    // drawn and grabbed there, so the press below starts from this value.
    ASSERT_TRUE(editor->AreaCorner(river, corner));
    EXPECT_NEAR(corner.x, -0.56f, 1e-4f);
    EXPECT_NEAR(corner.y, 1.12f, 1e-4f);
    editor->selected = river;
    editor->tool = StageEditor::Tool::Select;
    const std::size_t steps = editor->doc.undoSteps();
    using engine::InputEvent;
    engine::Input::QueueEvent({InputEvent::Kind::PointerDown, 0, corner.x, corner.y});
    runner.RunFrames(1);
    // Two moves are sent on purpose: the scale changes twice, yet the count of undo steps must
    // grow by one.
    engine::Input::QueueEvent({InputEvent::Kind::PointerMove, 0, -0.28f, 1.5f});
    runner.RunFrames(1);
    engine::Input::QueueEvent({InputEvent::Kind::PointerMove, 0, -0.28f, 2.24f});
    runner.RunFrames(1);
    engine::Input::QueueEvent({InputEvent::Kind::PointerUp, 0, -0.28f, 2.24f});
    runner.RunFrames(1);
    // Turned back into the river's own frame, the last point (-0.28, 2.24) is (2.24, 0.28), which
    // is the corner at its unscaled place. Both factors are then 1, and equal factors are written
    // as one number instead of a pair.
    EXPECT_EQ(editor->doc.json()[Json::json_pointer(river)]["scale"], Json(1.0));
    EXPECT_EQ(editor->doc.undoSteps(), steps + 1) << "a drag is one step";
    // Never scaled through nothing: the smallest scale holds.
    ASSERT_TRUE(editor->ScaleArea(river, {0.0f, 0.0f}));
    // Both factors are held at 0.1; a scale of zero would leave a box with no corner to drag back
    // out.
    EXPECT_EQ(editor->doc.json()[Json::json_pointer(river)]["scale"], Json(0.1));
}

// A pre-drawn line is drawn as the game's pencil draws: the same sampling, fill and chaining,
// and the pen's own look; an erasable one is the eraser's and its group is the stage's.
TEST_F(StageEditorTest, LinesAreDrawnWithTheGamesPencil) {
    // A slow stroke, a point every 0.06: 120 points, chained 50, 50 and 22, each new line
    // starting where the last ended.
    std::vector<Vector2> slow;
    // Makes 121 pointer positions. The first is the press, which is not a point of the line, so
    // 120 remain; the two joins repeat a point each, giving 50 + 50 + 22 = 122.
    for (int i = 0; i <= 120; ++i)
        slow.push_back({-3.0f + 0.06f * static_cast<float>(i), 0.0f});
    const auto lines = StageEditor::PencilStrokes(slow);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 50u);
    EXPECT_EQ(lines[1].size(), 50u);
    EXPECT_EQ(lines[2].size(), 22u);
    EXPECT_EQ(lines[1].front(), lines[0].back());
    EXPECT_EQ(lines[2].front(), lines[1].back());
    // One fast move of 1.0: filled 0.07 apart (14 points), then the pointer itself; a tap and a
    // move of exactly the smallest offset leave nothing.
    const auto fast = StageEditor::PencilStrokes({{0.0f, 0.0f}, {1.0f, 0.0f}});
    // A gap of 1.0 holds 14 whole steps of 0.07, reaching 0.98, and the pointer's own position
    // makes the 15th point.
    ASSERT_EQ(fast.size(), 1u);
    EXPECT_EQ(fast[0].size(), 15u);
    EXPECT_NEAR(fast[0][1].x - fast[0][0].x, 0.07f, 1e-5f);
    EXPECT_TRUE(StageEditor::PencilStrokes({{0.0f, 0.0f}, {0.0f, 0.0f}}).empty());
    EXPECT_TRUE(StageEditor::PencilStrokes({{0.0f, 0.0f}, {0.05f, 0.0f}}).empty());

    OpenNew("Pencil");
    // A single point makes no stroke, so nothing is added and the call reports failure.
    EXPECT_FALSE(editor->AddPencilLine({{0.0f, 0.0f}}, false));
    ASSERT_TRUE(editor->AddPencilLine({{-1.0f, 0.0f}, {0.0f, -0.5f}}, false));
    // The last argument makes the line erasable. This stroke is 2.0 long: 28 whole steps of 0.07
    // reach 1.96, and the pointer's end point makes 29.
    ASSERT_TRUE(editor->AddPencilLine({{-1.0f, 1.0f}, {1.0f, 1.0f}}, true));
    const Json& root = editor->doc.json();
    const Json& fixed = root["children"][5]["children"][0];
    EXPECT_EQ(fixed["name"], "Ramp01");
    EXPECT_FALSE(fixed.contains("tag"));
    ASSERT_EQ(fixed["components"].size(), 2u) << "a fixed line is not the eraser's";
    EXPECT_EQ(fixed["components"][0]["textureSprite"], "Line_Pen_00") << "the pen's look";
    // The drawn line and the second component must hold the same points, or runners would meet
    // something other than what is seen.
    EXPECT_EQ(fixed["components"][0]["positions"], fixed["components"][1]["points"]);
    const Json& erasable = root["children"][6];
    EXPECT_EQ(erasable["name"], "ErasableLines");
    const Json& line = erasable["children"][0];
    EXPECT_EQ(line["tag"], "Line");
    EXPECT_EQ(line["components"][2]["type"], "Line");
    // 2.0 long: 28 filled-in points and the pointer's (the press itself is never a point).
    EXPECT_EQ(line["components"][2]["pointList"].size(), 29u);
    // The stage's first component refers to the erasable group by its name, so the group and this
    // reference have to change together.
    EXPECT_EQ(root["components"][0]["erasableLine"], (Json{{"ref", "ErasableLines"}}));
    const fs::path file = fs::temp_directory_path() / "lifelines-editor-pencil.json";
    EXPECT_TRUE(editor->Save(file.string())) << editor->message;
    fs::remove(file);
}

// Saving with the stage's rows writes the stage and both tables' rows at once, or nothing:
// refused with the reason when the rows exist, the stage fails the check or the file is not
// where the tables look.
TEST_F(StageEditorTest, SaveAddsTheStagesRowsAllOrNothing) {
    const fs::path assets =
        fs::temp_directory_path() / ("ll-editor-rows-" + std::to_string(getpid()));
    fs::remove_all(assets);
    fs::copy(LL_ASSETS_DIR, assets, fs::copy_options::recursive);
    // Replaces the root set by the fixture, so that the editor reads and writes the tables of this
    // copy and not the shipped ones; TearDown resets it.
    engine::Resources::SetRoot(assets);
    const fs::path stageTable = assets / "Table" / "Table_Stage.csv";
    const fs::path orderTable = assets / "Table" / "Table_StageOrder.csv";
    const std::string stageBefore = ReadFile(stageTable), orderBefore = ReadFile(orderTable);
    // The last row: level, template, reward, retry reminder.
    std::vector<std::string> last;
    {
        // Walks all the lines and keeps the last that is not empty, then splits it at its commas.
        // The split knows nothing of quoted cells, so the count of four is checked before the
        // cells are used.
        std::istringstream lines(stageBefore);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                last = {line};
        std::istringstream cells(last.front());
        last.clear();
        for (std::string cell; std::getline(cells, cell, ',');)
            last.push_back(cell);
        ASSERT_EQ(last.size(), 4u);
    }
    const int lastLevel = std::stoi(last[0]);

    OpenNew("Mine");
    const fs::path file = assets / "Prefabs" / "Stage" / "Mine.json";
    // Not where the tables look; a stage that fails the check: nothing written.
    EXPECT_FALSE(editor->SaveWithRows((assets / "Mine.json").string()));
    EXPECT_NE(editor->message.find("save the stage there"), std::string::npos) << editor->message;
    Json broken = editor->doc.json();
    broken["components"][0]["BorderLine01"] = Json::array({3, 3.8});
    editor->doc.Change(broken);
    ASSERT_TRUE(editor->Rebuild());
    EXPECT_FALSE(editor->SaveWithRows(file.string()));
    EXPECT_NE(editor->message.find("stage check"), std::string::npos) << editor->message;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(stageTable), stageBefore);
    // Takes back the broken border, so the next save is refused or accepted on what is added below
    // alone.
    ASSERT_TRUE(editor->Undo());

    ASSERT_TRUE(editor->AddSpawner({0.0f, 3.0f}));
    ASSERT_TRUE(editor->AddObstacle("Prefabs/Obstacle/Goal", {0.0f, -3.0f}));
    const fs::path replay = assets / "Replays" / "Mine.jsonl";
    // The second argument carries further files with their text, here a replay; they are written
    // in the same all-or-nothing step as the stage and the tables.
    ASSERT_TRUE(editor->SaveWithRows(file.string(), {{replay, "solution\n"}})) << editor->message;
    const int level = lastLevel + 1;
    // The table must be its old text plus one line. After a last row of 12,A,30,4, for example,
    // the new one would be 13,Mine,32,4.
    EXPECT_EQ(ReadFile(stageTable), stageBefore + std::to_string(level) + ",Mine," +
                                        std::to_string(std::stoi(last[2]) + 2) + "," + last[3] +
                                        "\n")
        << "the next level; the reward two more than the last row's, its reminder the same";
    // The old text must still be the start of the file, so the order table is only added to; the
    // new row is looked for by its first two cells.
    EXPECT_EQ(ReadFile(orderTable).rfind(orderBefore, 0), 0u);
    EXPECT_NE(ReadFile(orderTable).find("\nMine,Mine,"), std::string::npos);
    EXPECT_EQ(ReadFile(file), editor->doc.Format());
    EXPECT_EQ(ReadFile(replay), "solution\n");

    // Once the rows are there, a second save with rows is refused and changes nothing.
    const std::string stageAfter = ReadFile(stageTable), orderAfter = ReadFile(orderTable);
    // Changes the document after the save, so that the last check of this part can tell whether
    // the stage file was written again.
    ASSERT_TRUE(editor->AddSpawner({1.0f, 3.0f}));
    EXPECT_FALSE(editor->SaveWithRows(file.string()));
    EXPECT_NE(editor->message.find("Mine already has its row in Table_Stage: level " +
                                   std::to_string(level)),
              std::string::npos)
        << editor->message;
    EXPECT_EQ(ReadFile(stageTable), stageAfter);
    EXPECT_EQ(ReadFile(orderTable), orderAfter);
    EXPECT_NE(ReadFile(file), editor->doc.Format()) << "the stage file is not written either";

    // A write that cannot finish leaves the others as they were.
    std::string why;
    // The first target could be written, but the second lies in a folder that does not exist. The
    // first must then keep its old text, and no ".saving" file may be left beside it.
    EXPECT_FALSE(
        WriteAllOrNone({{stageTable, "changed\n"}, {assets / "no" / "such" / "x", "x"}}, why));
    EXPECT_NE(why.find("cannot write"), std::string::npos);
    EXPECT_EQ(ReadFile(stageTable), stageAfter);
    EXPECT_FALSE(fs::exists(stageTable.string() + ".saving"));
    fs::remove_all(assets);
}

}  // namespace
