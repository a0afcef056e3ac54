#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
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
#include "engine/services/AdMediation.h"
#include "engine/services/Analytics.h"
#include "engine/services/Attribution.h"
#include "engine/services/Haptics.h"
#include "engine/services/Preferences.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameComponents.h"
#include "game/flow/GameManager.h"
#include "game/save/UserDataManager.h"
#include "game/ui/UIManager.h"

namespace game_test {

namespace fs = std::filesystem;

// What a test that starts the game's scene sets up around it, and puts back afterwards: the
// component registry, a data folder of its own (named after the test), the shipped settings, a
// preference store in that folder, local haptics, the assets folder, and the template root.
struct GameEnvironment {
    fs::path dir;
    engine::LocalHaptics* haptics = nullptr;
    fs::path previousAssets;
    fs::path previousData;

    void Enter(const std::string& prefix, const fs::path& templates) {
        dir = fs::temp_directory_path() /
              (prefix + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        RegisterGameComponents(engine::ComponentRegistry::Global());
        previousAssets = engine::Paths::AssetsDir();
        previousData = engine::Paths::DataDir();
        engine::Paths::SetAssetsDir(LL_ASSETS_DIR);
        engine::Paths::SetDataDir(dir);
        engine::Resources::SetRoot(templates);
        engine::Settings::Clear();
        ASSERT_TRUE(engine::Settings::Load(fs::path(LL_ASSETS_DIR) / "Settings/build.json"));
        engine::Preferences::SetCurrent(
            std::make_unique<engine::PreferenceStore>(dir / "preferences.sqlite3"));
        auto made = std::make_unique<engine::LocalHaptics>();
        haptics = made.get();
        engine::Haptics::SetCurrent(std::move(made));
    }

    // Call after the scene is gone.
    void Leave() {
        engine::Preferences::SetCurrent(nullptr);
        engine::Haptics::SetCurrent(nullptr);
        engine::Analytics::SetCurrent(nullptr);
        engine::Attribution::SetCurrent(nullptr);
        engine::AdMediation::SetCurrent(nullptr);
        engine::Settings::Clear();
        engine::Resources::ResetRoot();
        if (!previousAssets.empty())
            engine::Paths::SetAssetsDir(previousAssets);
        engine::Paths::SetDataDir(previousData);
        fs::remove_all(dir);
    }
};

// The store the game writes to, counting the progress record's writes.
class CountingStore : public engine::Preferences {
  public:
    explicit CountingStore(std::unique_ptr<engine::Preferences> inner) : inner_(std::move(inner)) {}
    Read Lookup(std::string_view key) override { return inner_->Lookup(key); }
    bool Set(std::string_view key, std::string_view value) override {
        if (key == UserDataManager::GAME_DATA_KEY)
            ++progressWrites;
        return inner_->Set(key, value);
    }
    bool Delete(std::string_view key) override { return inner_->Delete(key); }
    bool IsOpen() const override { return inner_->IsOpen(); }

    int progressWrites = 0;

  private:
    std::unique_ptr<engine::Preferences> inner_;
};

// The game's one scene started as the game starts it: the shipped tables and settings, a fresh
// player in a preference store of its own, stage templates from `stages` (a folder laid out like
// assets/), and the controller through start-up until it is in the lobby.
class GameTest : public ::testing::Test {
  protected:
    void StartGame(const fs::path& stages) {
        ASSERT_NO_FATAL_FAILURE(environment.Enter("ll-game-", stages));
        dir = environment.dir;
        pulses = environment.haptics;

        scene = std::make_unique<engine::Scene>();
        engine::Object* cameraObject = scene->CreateObject("Main Camera");
        camera = cameraObject->AddComponent<engine::Camera>();
        game = GameManager::instance();
        ASSERT_NE(game, nullptr);
        game->mainCamera = camera;
        ui = UIManager::instance();
        Run(3);  // start-up, tables, save record, lobby entry, stage loader
    }

    void TearDown() override {
        scene.reset();
        environment.Leave();
    }

    void Run(int frames) { engine::HeadlessRunner(*scene).RunFrames(frames); }
    void RunSeconds(double seconds) { Run(static_cast<int>(seconds * 60.0 + 0.5)); }

    GameEnvironment environment;
    fs::path dir;  // the player's data folder
    std::unique_ptr<engine::Scene> scene;
    engine::Camera* camera = nullptr;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
    engine::LocalHaptics* pulses = nullptr;
};

// The game's own scene (assets/Scene/Main.json) made as the program makes it: a fresh scene with
// the input system and the UI system, then the scene template. Its first frame is the caller's.
inline void OpenMainScene(std::unique_ptr<engine::Scene>& scene,
                          std::unique_ptr<engine::ui::UiSystem>& uiSystem) {
    scene = std::make_unique<engine::Scene>();
    engine::Input::Instance().Reset();
    scene->AddSystem(&engine::Input::Instance());
    uiSystem = std::make_unique<engine::ui::UiSystem>();
    uiSystem->Install(*scene, nullptr);
    auto main = engine::Resources::TryLoadTemplate("Scene/Main");
    ASSERT_TRUE(main) << main.error();
    ASSERT_NE(engine::Instantiate(*main.value()), nullptr);
}

}  // namespace game_test
