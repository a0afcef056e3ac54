#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/services/Screen.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/save/UserDataManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/core/GameTestKit.h"

namespace screens_test {

namespace fs = std::filesystem;
using engine::Vector2;

// The game's own scene (assets/Scene/Main.json with the real UI layout) on a simulated screen,
// with the input and UI systems, a fresh player in a store of its own, and a scripted rewarded
// video: `videoAnswer` answers at once, or, when unset, the request waits in `pendingVideo`.
class ScreensTest : public ::testing::Test {
  protected:
    void StartGame(int width = 900, int height = 1600,
                   std::optional<engine::ScreenRect> safe = std::nullopt, bool tablet = false) {
        ASSERT_NO_FATAL_FAILURE(environment.Enter("ll-screens-", LL_ASSETS_DIR));
        dir = environment.dir;
        engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
        engine::Screen::ResetCurrent();
        ASSERT_TRUE(engine::Screen::Current().SetSize(width, height));
        if (safe) {
            ASSERT_TRUE(engine::Screen::Current().SetSafeArea(*safe));
        }
        engine::Screen::Current().SetTablet(tablet);
        ASSERT_NO_FATAL_FAILURE(OpenScene());
    }

    // The game closed and started again on the same screen and store: the same player.
    void NewRun() {
        uiSystem.reset();
        scene.reset();
        ASSERT_NO_FATAL_FAILURE(OpenScene());
    }

    // The game's scene; `afterMain` runs once it is made, before its first frame, and
    // `startFrames` frames of start-up follow.
    void OpenScene(const std::function<void()>& afterMain = {}, int startFrames = 3) {
        ASSERT_NO_FATAL_FAILURE(game_test::OpenMainScene(scene, uiSystem));
        if (afterMain)
            afterMain();
        game = GameManager::instance();
        ui = UIManager::instance();
        save = UserDataManager::instance();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(ui, nullptr);
        ASSERT_FALSE(ui->m_uiPopup.empty()) << "the manager of the layout is the one in use";
        videoTypes.clear();
        videoAnswer.reset();
        pendingVideo = nullptr;
        ui->rewardVideo = [this](AdsType type, std::function<void(int)> answer) {
            videoTypes.push_back(type);
            if (videoAnswer)
                answer(*videoAnswer);
            else
                pendingVideo = std::move(answer);
        };
        Run(startFrames);  // start-up, tables, save record, lobby entry, stage loader
        if (startFrames >= 3) {
            ASSERT_TRUE(game->IsLoaded());
        }
    }

    // A player past the tutorial, in the lobby of `level`, with `gold`.
    void EnterLobby(int level, int gold = 0) {
        save->SetCurrentStageNo(4);  // the tutorial is behind
        save->AddGold(gold - save->GetGold());
        game->SetStage(level);
        Run(2);
        ASSERT_EQ(ui->root, UIRoot::lobby);
        ASSERT_NE(game->m_stage.get(), nullptr);
    }

    void TearDown() override {
        uiSystem.reset();  // it unhooks itself from the scene, so it goes first
        scene.reset();
        engine::Input::Instance().Reset();
        engine::Input::SetPointerOverUIHook({});
        engine::Paths::SetGeneratedDir({});
        engine::Screen::ResetCurrent();
        environment.Leave();
    }

    void Run(int frames) { engine::HeadlessRunner(*scene).RunFrames(frames); }
    void RunSeconds(double seconds) { Run(static_cast<int>(seconds * 60.0 + 0.5)); }

    engine::Object* Find(const std::string& path) const { return ui->object().FindPath(path); }
    template <typename T>
    T* Get(const std::string& path) const {
        engine::Object* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const std::string& path) const {
        auto* t = Get<engine::ui::Text>(path);
        return t ? t->text : "<no text at " + path + ">";
    }
    bool Shown(const std::string& path) const {
        engine::Object* o = Find(path);
        return o && o->activeInHierarchy();
    }
    engine::ui::Canvas* canvas() const { return ui->GetComponent<engine::ui::Canvas>(); }

    // The middle of an element on the screen, in pixels from the top left.
    Vector2 ScreenCenter(const std::string& path) const {
        auto* rect = Get<engine::ui::RectTransform>(path);
        EXPECT_NE(rect, nullptr) << path;
        if (!rect)
            return {};
        engine::RectF p = canvas()->CanvasToScreen(rect->CanvasRect());
        return {p.x + p.w * 0.5f, p.y + p.h * 0.5f};
    }
    // A finger down on the element's middle and up again a frame later, as a player taps.
    void Tap(const std::string& path) {
        ASSERT_TRUE(Shown(path)) << path << " is not on the screen";
        Vector2 p = ScreenCenter(path);
        engine::Input::QueueEvent({engine::InputEvent::Kind::PointerDown, 0, p.x, p.y});
        Run(1);
        engine::Input::QueueEvent({engine::InputEvent::Kind::PointerUp, 0, p.x, p.y});
        Run(1);
    }

    void AnswerVideo(int result) {
        ASSERT_TRUE(pendingVideo) << "no video is being requested";
        auto answer = std::move(pendingVideo);
        pendingVideo = nullptr;
        answer(result);
    }

    game_test::GameEnvironment environment;
    fs::path dir;  // the player's data folder
    std::unique_ptr<engine::ui::UiSystem> uiSystem;
    std::unique_ptr<engine::Scene> scene;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    UserDataManager* save = nullptr;
    std::optional<int> videoAnswer;
    std::function<void(int)> pendingVideo;
    std::vector<AdsType> videoTypes;
};

// Paths of the layout's parts, from the UI root.
inline const std::string LOBBY = "SafeArea/Lobby";
inline const std::string PLAY = "SafeArea/Play";
inline const std::string START = "SafeArea/Lobby/StartButton";
inline const std::string CLEAR = "Popups/StageClear";
inline const std::string FAIL = "Popups/StageFail";
inline const std::string AD_RETRY = "Popups/StageFailAdRetry";
inline const std::string PAUSE = "Popups/StagePause";
inline const std::string LOADING = "Popups/Loading";

}  // namespace screens_test
