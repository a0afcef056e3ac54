/*
 * Drives the devtools that watch a running stage: reloading edited files, the debug overlay, and
 * turning a recorded attempt into a replay. A fixture plays level 5 on a private copy of the
 * assets; a test edits that copy, hands the change to the reload component either through a file
 * watch or by calling Apply, runs a few frames and then looks at the stage, the screens and the
 * counters. The game reaches its managers through process-wide instances, so set-up and tear-down
 * must install and clear the shared input, path and screen state in order. The replay test stands
 * apart and needs no scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/services/FileWatch.h"
#include "engine/services/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Global.h"
#include "game/devtools/AttemptRecorder.h"
#include "game/devtools/DebugView.h"
#include "game/devtools/HotReload.h"
#include "game/drawing/LineFactory.h"
#include "game/obstacles/Goal.h"
#include "game/save/UserDataManager.h"
#include "tests/game/core/GameTestKit.h"

namespace {

namespace fs = std::filesystem;
using engine::Vector2;

constexpr const char* STAGE_FILE = "Prefabs/Stage/Stage_005.json";

// The game's own scene on a copy of the shipped assets that the test may edit, as a level
// designer edits them while the window plays, with a player on the field of level 5.
class DevToolsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name go into the folder name, so tests running at the same
        // time in different processes do not edit each other's assets.
        const fs::path copy = fs::temp_directory_path() /
                              ("ll-devtools-assets-" + std::to_string(getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(copy);
        fs::copy(LL_ASSETS_DIR, copy, fs::copy_options::recursive);
        assets = copy;
        // An ASSERT inside a helper only returns from that helper, so each one is wrapped to stop
        // SetUp as well; otherwise the lines below would run on a scene that was not made.
        ASSERT_NO_FATAL_FAILURE(environment.Enter("ll-devtools-", assets));
        engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
        engine::Screen::ResetCurrent();
        ASSERT_TRUE(engine::Screen::Current().SetSize(900, 1600));
        ASSERT_NO_FATAL_FAILURE(game_test::OpenMainScene(scene, uiSystem));
        game = GameManager::instance();
        ui = UIManager::instance();
        Run(3);
        ASSERT_TRUE(game->IsLoaded());
        UserDataManager::instance()->SetCurrentStageNo(4);  // past the tutorial
        game->SetStage(5);
        Run(2);
        ASSERT_EQ(ui->root, UIRoot::lobby);
        game->StageStart();
        Run(1);
        ASSERT_EQ(ui->root, UIRoot::inGame);
        // Added only once the stage is being played, so the frames run during set-up cannot count
        // as restarts.
        reload = scene->CreateObject("HotReload")->AddComponent<HotReload>();
    }
    void TearDown() override {
        // The UI system goes before the scene it was opened with, and the assets folder is deleted
        // last, after the environment that was entered with it has been left.
        uiSystem.reset();
        scene.reset();
        engine::Input::Instance().Reset();
        engine::Input::SetPointerOverUIHook({});
        engine::Paths::SetGeneratedDir({});
        engine::Screen::ResetCurrent();
        environment.Leave();
        fs::remove_all(assets);
    }

    // A runner is made for each call but works on the same scene, so frames add up across calls
    // and the game's state carries over.
    void Run(int frames) { engine::HeadlessRunner(*scene).RunFrames(frames); }

    std::string Read(const std::string& path) {
        std::ifstream in(assets / path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& path, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement; a
        // reload that follows reads the whole text.
        std::ofstream(assets / path, std::ios::binary | std::ios::trunc) << text;
    }
    // The file with its first `from` replaced by `to`.
    void Edit(const std::string& path, const std::string& from, const std::string& to) {
        std::string text = Read(path);
        auto at = text.find(from);
        // When the text is not found this returns before Write, leaving the file as it was. The
        // caller goes on, but the test is already marked as failed.
        ASSERT_NE(at, std::string::npos) << from << " in " << path;
        Write(path, text.replace(at, from.size(), to));
    }
    // Looks the goal up in the game's current stage at each call, so the result follows a restart;
    // null when there is no stage or it has no goal.
    Goal* StageGoal() const {
        engine::Object* stage = game->m_stage.get();
        return stage ? stage->GetComponentInChildren<Goal>() : nullptr;
    }
    // Uses the manager stored by SetUp, so it is only meaningful while the screens have not been
    // rebuilt; the layout test asks the new instance instead.
    bool Playing() const {
        return ui->root == UIRoot::inGame && LineFactory::instance()->drawing();
    }

    game_test::GameEnvironment environment;
    fs::path assets;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::ui::UiSystem> uiSystem;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    HotReload* reload = nullptr;
};

TEST_F(DevToolsTest, AnEditedStageIsReloadedThroughTheWatchAndRestartedInPlace) {
    // Only this test goes through a real file watch. The others call Apply with the changed paths,
    // which leaves out the wait for the system's notice.
    reload->watch = std::make_unique<engine::InotifyFileWatch>();
    ASSERT_TRUE(reload->watch->Watch(assets)) << reload->watch->error();
    // Kept only to compare addresses. The object may be gone after a restart, so it must not be
    // dereferenced then.
    engine::Object* before = game->m_stage.get();
    ASSERT_FLOAT_EQ(Global::BorderLine01.y, -3.8f);

    Edit(STAGE_FILE, "-3.8", "-3.5");
    Run(3);  // the change, the restart, the stage loader
    EXPECT_EQ(reload->restarts, 1);
    EXPECT_EQ(reload->lastReloaded, STAGE_FILE);
    EXPECT_TRUE(reload->errorLine.empty()) << reload->errorLine;
    EXPECT_NE(game->m_stage.get(), before) << "a new stage from the new file";
    EXPECT_FLOAT_EQ(Global::BorderLine01.y, -3.5f);
    EXPECT_EQ(game->CurrentStageNo(), 5);
    EXPECT_TRUE(Playing()) << "the player stays on the field, the stage started again";

    // An obstacle the stage places: the stage is made again with it.
    Edit("Prefabs/Obstacle/Goal.json", "\"Goal\", \"label\"", "\"Goal\",  \"label\"");
    // The edit just adds a space between two tokens, so the parsed values are the same. The second
    // restart therefore comes from the file having changed, not from a new value in it.
    Run(3);
    EXPECT_EQ(reload->restarts, 2);
    EXPECT_EQ(reload->lastReloaded, "Prefabs/Obstacle/Goal.json");

    // A template the stage does not use changes nothing on the field.
    engine::Object* current = game->m_stage.get();
    Edit("Prefabs/Stage/Stage_006.json", "-3.8", "-3.6");
    Run(3);
    EXPECT_EQ(reload->restarts, 2);
    EXPECT_EQ(game->m_stage.get(), current);
}

TEST_F(DevToolsTest, AnEditedScreensLayoutRebuildsTheScreensAndKeepsThePlayerOnTheField) {
    UIManager* before = ui;
    Edit("Layout/UI.json", "\"text\": \"PLAY\"", "\"text\": \"START\"");
    reload->Apply({"Layout/UI.json"});
    Run(4);  // the old screens go, the new ones come, the restart, the stage loader
    EXPECT_TRUE(reload->errorLine.empty()) << reload->errorLine;
    EXPECT_EQ(reload->layoutRebuilds, 1);
    // The rebuild replaces the manager, so it is fetched again; the fixture's pointer still holds
    // the old one and serves here only as an address to compare.
    UIManager* after = UIManager::instance();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "made again from the new file";
    bool found = false;
    for (auto* text : after->object().GetComponentsInChildren<engine::ui::Text>(true))
        found = found || text->text == "START";
    EXPECT_TRUE(found) << "the new layout's text is on the screens";
    EXPECT_EQ(game->CurrentStageNo(), 5);
    EXPECT_EQ(after->root, UIRoot::inGame);
    EXPECT_TRUE(LineFactory::instance()->drawing()) << "the stage started again under them";
    EXPECT_EQ(HotReload::CurrentStageTemplate(), "Prefabs/Stage/Stage_005");

    // A layout that no longer loads leaves the screens alone.
    Write("Layout/UI.json", "{");
    engine::log::Capture logs;
    reload->Apply({"Layout/UI.json"});
    Run(2);
    EXPECT_NE(reload->errorLine.find("UI.json"), std::string::npos) << reload->errorLine;
    EXPECT_EQ(UIManager::instance(), after);
}

TEST_F(DevToolsTest, AFileThatNoLongerLoadsKeepsTheOldStageAndSaysWhy) {
    engine::Object* before = game->m_stage.get();
    Goal* goal = StageGoal();
    ASSERT_NE(goal, nullptr);
    const std::string good = Read(STAGE_FILE);
    struct Case {
        const char* what;
        std::string file;
        std::string text;
        const char* error;
    };
    // Three ways to fail: JSON that ends half way, JSON that parses but names a field the
    // component does not have, and a broken template that the stage merely refers to. The 11 is
    // the length of "PassCount" with its two quotes. Each error must name the file or the field at
    // fault.
    const Case cases[] = {
        {"a stage cut short", STAGE_FILE, good.substr(0, good.size() / 2), "Stage_005.json"},
        {"an unknown field", STAGE_FILE,
         std::string(good).replace(good.find("\"PassCount\""), 11, "\"PassCont\""), "PassCont"},
        {"an obstacle that no longer parses", "Prefabs/Obstacle/Goal.json", "{", "Goal.json"},
    };
    const std::string goodGoal = Read("Prefabs/Obstacle/Goal.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.file, c.text);
        // Made anew for each case, so the expected count of one warning covers that case alone.
        engine::log::Capture logs;
        reload->Apply({c.file});
        Run(3);
        EXPECT_NE(reload->errorLine.find(c.error), std::string::npos) << reload->errorLine;
        EXPECT_EQ(logs.Count("keeps its old version", engine::log::Level::Warn), 1);
        EXPECT_EQ(reload->restarts, 0);
        EXPECT_EQ(game->m_stage.get(), before) << "the old stage plays on";
        EXPECT_EQ(StageGoal(), goal);
        EXPECT_TRUE(Playing());
        // Puts the good text back, so the next case has only its own fault and the last reload
        // finds whole files.
        Write(c.file, c.file == STAGE_FILE ? good : goodGoal);
    }
    // Mended: it loads, the error goes, and the stage restarts with it.
    reload->Apply({STAGE_FILE});
    Run(3);
    EXPECT_TRUE(reload->errorLine.empty()) << reload->errorLine;
    EXPECT_EQ(reload->restarts, 1);
    EXPECT_NE(game->m_stage.get(), before);
    EXPECT_TRUE(Playing());
}

TEST_F(DevToolsTest, TheDebugViewDrawsTheFieldsPartsOverThePictureAndChangesNothing) {
    Run(150);  // runners out on the field
    auto target = engine::SdlRenderer::CreateOffscreen(900, 1600);
    ASSERT_NE(target, nullptr);
    engine::RenderSystem render(target.get());
    DebugView view;
    // The view is captured by reference, so setting shown later changes the next frame without
    // installing the pass again; the view must live as long as frames are drawn.
    render.SetOverlayPass([&](engine::Scene& s, engine::Renderer& r) { view.Draw(s, r); });
    render.DrawFrame(*scene);
    const engine::Image plain = target->ReadPixels();
    EXPECT_EQ(view.Draw(*scene, *target).colliders, 0) << "hidden, it draws nothing";

    view.shown = true;
    render.DrawFrame(*scene);
    const engine::Image shown = target->ReadPixels();
    // Called after the pixels were read, so this extra drawing adds nothing to the picture being
    // compared; it is made only for the counts it returns.
    const DebugView::Drawn drawn = view.Draw(*scene, *target);
    EXPECT_GT(drawn.colliders, 10);
    EXPECT_GE(drawn.spawners, 1);
    EXPECT_GT(drawn.runners, 0);
    EXPECT_EQ(drawn.goals, 1);

    // The border's left edge, half way up, is drawn where the picture had none of its colour.
    const engine::Camera* camera = game->MainCamera();
    // The middle of the two corners' heights lies on the left edge, away from both corners.
    const Vector2 edge = camera->WorldToScreenPoint(
        {Global::BorderLine01.x, (Global::BorderLine01.y + Global::BorderLine02.y) * 0.5f, 0.0f});
    const int x = static_cast<int>(edge.x), y = static_cast<int>(edge.y);
    EXPECT_NE(plain.GetPixel(x, y), shown.GetPixel(x, y)) << "at " << x << "," << y;
    // Compares one pixel in sixteen: at 900 by 1600 that is 225 * 400 = 90,000 samples, of which
    // more than 500 must differ.
    int changed = 0;
    for (int py = 0; py < plain.height; py += 4)
        for (int px = 0; px < plain.width; px += 4)
            changed += plain.GetPixel(px, py) != shown.GetPixel(px, py);
    EXPECT_GT(changed, 500);

    // Drawing does not touch the game.
    const int created = game->m_createCount;
    const auto frame = scene->time.frameCount;
    view.Draw(*scene, *target);
    EXPECT_EQ(game->m_createCount, created);
    EXPECT_EQ(scene->time.frameCount, frame);
}

TEST(AttemptReplay, MovesTheAttemptToTheFreshGamesStartAndDropsTheStartButtonsRelease) {
    using Kind = engine::InputEvent::Kind;
    // The attempt's first frame, 500, becomes frame 6, so 494 is taken off each frame: 503 becomes
    // 9, 510 becomes 16 and 520 becomes 26. The release at 500 and the move at 501 have no press
    // before them and are left out, as are pause, resume and quit.
    AttemptRecorder::Attempt attempt;
    attempt.startFrame = 500;
    attempt.events = {
        {500, {Kind::PointerUp, 0, 450.0f, 1400.0f}},    // the press that started the stage
        {501, {Kind::PointerMove, 0, 450.0f, 1400.0f}},  // the mouse moving on, no button
        {503, {Kind::PointerDown, 0, 100.0f, 800.0f}},
        {504, {Kind::PointerMove, 0, 160.5f, 820.25f}},
        {510, {Kind::PointerUp, 0, 300.0f, 900.0f}},
        {512, {Kind::Pause}},
        {513, {Kind::Resume}},
        {520, {Kind::Key, 'e'}},
        {530, {Kind::Quit}},
    };
    engine::ReplayHeader header;
    header.seed = 9;
    header.screenWidth = 1080;
    header.screenHeight = 2340;
    const std::string text = AttemptRecorder::ReplayText(attempt, header, 6);
    EXPECT_EQ(text,
              "{\"format\":\"lifelines-replay\",\"version\":1,\"seed\":9,\"screen\":[1080,2340]}\n"
              "{\"frame\":9,\"kind\":\"down\",\"finger\":0,\"x\":100.0,\"y\":800.0}\n"
              "{\"frame\":10,\"kind\":\"move\",\"finger\":0,\"x\":160.5,\"y\":820.25}\n"
              "{\"frame\":16,\"kind\":\"up\",\"finger\":0,\"x\":300.0,\"y\":900.0}\n"
              "{\"frame\":26,\"kind\":\"key\",\"key\":\"e\"}\n");
    // The text is also read by the replayer, so the expected string above is known to be in the
    // form it accepts.
    engine::InputReplayer replayer;
    EXPECT_TRUE(replayer.Parse(text, "attempt")) << replayer.lastError();
}

}  // namespace
