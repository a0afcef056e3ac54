/*
 * Sets up a game world that a test can step frame by frame without a window, then puts the borders
 * and folders back. Constructing a RunnerScene changes process-wide state: paths, the random
 * generator, the tables and the character catalogue. Tests then add runners and edges, advance
 * time in frames or seconds, and read the results from the objects they were handed. The scene
 * must outlive its use of those settings, because its destructor undoes them.
 */
#pragma once

#include <unistd.h>

// A scene with the shipped runner templates, the catalogue and the character rows, and the game
// controller switched off (its start-up would load the whole game) so that tests read its books.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/EdgeCollider2D.h"
#include "game/characters/AI.h"
#include "game/characters/ChangeColor.h"
#include "game/characters/CharacterComponents.h"
#include "game/characters/CharacterManager.h"
#include "game/characters/Zombie.h"
#include "game/flow/GameManager.h"
#include "game/core/Global.h"
#include "game/drawing/DrawingComponents.h"
#include "game/drawing/Line.h"
#include "game/tables/DataManager.h"

namespace runner_test {

inline const engine::Color WHITE{1, 1, 1, 1};

struct RunnerScene {
    engine::Scene scene;
    GameManager* game = nullptr;
    CharacterManager* catalogue = nullptr;
    // These initialisers run before the constructor body, so they hold the values from before this
    // scene. Saving them after the body's assignments would restore the test's own borders and
    // folders.
    engine::Vector2 oldBorder01 = Global::BorderLine01;
    engine::Vector2 oldBorder02 = Global::BorderLine02;
    std::filesystem::path oldAssets = engine::Paths::AssetsDir();
    std::filesystem::path oldData = engine::Paths::DataDir();
    // The controller's start-up services write their records here, not in the working folder.
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("ll-runners-" + std::to_string(getpid()));

    RunnerScene() {
        engine::Paths::SetDataDir(dataDir);
        engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
        RegisterCharacterComponents(engine::ComponentRegistry::Global());
        engine::Resources::SetRoot(LL_ASSETS_DIR);
        engine::Paths::SetAssetsDir(LL_ASSETS_DIR);
        engine::Paths::SetGeneratedDir(LL_GENERATED_DIR);
        // A fixed seed starts every scene at the same point in the random sequence, so results can
        // be compared between runs.
        engine::Random::Global().Seed(14);

        // The order matters: the object is inactive while the controller is added and disabled, so
        // the controller is never enabled on an active object.
        engine::Object* g = scene.CreateObject("GameManager");
        g->SetActive(false);
        game = g->AddComponent<GameManager>();
        game->SetEnabled(false);
        g->SetActive(true);
        // A crowd large enough that losing a few runners never decides the stage.
        game->m_createCount = 1000;

        DataManager* tables = DataManager::instance();
        // The shipped character table's speed ratios.
        const float ratios[] = {1.0f, 0.9f,  1.1f,  0.8f, 1.0f, 1.05f,
                                1.1f, 1.15f, 0.95f, 1.0f, 1.0f};
        // The array takes its size from its entries, so a new character type without a ratio stops
        // the build instead of letting the loop read past the end.
        static_assert(static_cast<int>(std::size(ratios)) == EnumCount<CharacterType>());
        for (int i = 0; i < EnumCount<CharacterType>(); ++i)
            tables->characterDictionary[static_cast<CharacterType>(i)].speedRatio = ratios[i];

        catalogue = CharacterManager::instance();
        // Both lists grow in the same pass, so one index means the same character in each.
        for (auto& [type, name] : EnumNames<CharacterType>::entries) {
            catalogue->humanList.emplace_back("Prefabs/Human/" + std::string(name));
            catalogue->animationList.push_back("Animation/Characters/" + std::string(name));
        }
        for (int i = 0; i < 5; ++i)
            catalogue->emojiList.emplace_back("Prefabs/Emoji/Emoji_0" + std::to_string(i));

        Global::BorderLine01 = {-20.0f, -20.0f};
        Global::BorderLine02 = {20.0f, 20.0f};
    }
    ~RunnerScene() {
        Global::BorderLine01 = oldBorder01;
        Global::BorderLine02 = oldBorder02;
        engine::Resources::ResetRoot();
        engine::Paths::SetGeneratedDir({});
        engine::Paths::SetAssetsDir(oldAssets);
        engine::Paths::SetDataDir(oldData);
        // With an error code, remove_all reports failure without throwing a filesystem error,
        // which must not escape a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A runner of that character made from its template, initialised like a spawner does and
    // reset (idle, collider off).
    AI* Make(CharacterType type, engine::Vector2 at, float limit = 1.0f, float accel = 1.7f,
             engine::Color tint = WHITE) {
        engine::Object* o = engine::Instantiate(catalogue->GetCharacter(type),
                                                engine::Vector3{at.x, at.y, 0.0f}, 0.0f);
        // Callers get null when the template cannot be instantiated.
        if (!o)
            return nullptr;
        AI* ai = o->GetComponent<AI>();
        ai->Initialize(type, limit, accel, tint);
        ai->Reset();
        return ai;
    }

    // Builds the edge directly rather than from a template, and sets no material on it. Use Drawn
    // where the pen's own material affects the outcome.
    engine::EdgeCollider2D* Edge(std::vector<engine::Vector2> points, std::string name = "Line") {
        engine::Object* o = scene.CreateObject(std::move(name));
        auto* edge = o->AddComponent<engine::EdgeCollider2D>();
        edge->points = std::move(points);
        return edge;
    }

    // A stroke of the first pen, made from its shipped template (collider material included).
    engine::EdgeCollider2D* Drawn(std::vector<engine::Vector2> points) {
        // The constructor registers only engine and character components, so the drawing ones are
        // added before the line template is instantiated.
        RegisterDrawingComponents(engine::ComponentRegistry::Global());
        engine::Object* o = engine::Instantiate(engine::TemplateRef("Prefabs/Line/Line_Pen_00"),
                                                engine::Vector3{0.0f, 0.0f, 0.0f}, 0.0f);
        if (!o)
            return nullptr;
        if (Line* line = o->GetComponent<Line>())
            line->AddPoint(std::move(points));
        return o->GetComponent<engine::EdgeCollider2D>();
    }

    void Frames(int n) { engine::HeadlessRunner(scene).RunFrames(n); }
    // Counts 60 frames to the second, and the added half rounds to the nearest frame: 0.51 s gives
    // 30.6, then 31.1, cut to 31.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
};

// A runner without an animator gives an empty string, so tests can compare clip names without a
// null check.
inline std::string Clip(const AI& ai) {
    return ai.animator ? ai.animator->currentClip() : std::string();
}

// Compares addresses, so it finds this very runner, not one with equal values.
inline bool Contains(const std::vector<AI*>& list, const AI* ai) {
    for (const AI* a : list)
        if (a == ai)
            return true;
    return false;
}

}  // namespace runner_test
